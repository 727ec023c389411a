// The copyright file of each Debian package: the project's licence, and the
// notice of every library compiled into its programs in full, in Debian's
// machine-readable format.

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CopyrightRow {
    const char* name;
    const char* file;  // under the build's data/
    std::vector<std::string> has;
    std::vector<std::string> hasNot;
};

std::ostream& operator<<(std::ostream& os, const CopyrightRow& row) { return os << row.name; }

const CopyrightRow CopyrightRows[] = {
    // CLI11 is header-only: its code is in varnello-cli, so its notice is too.
    {"varnello_cli",
     "cli/copyright",
     {"Files: *\nCopyright: 2026 The Varnello developers\nLicense: Expat\n Permission is hereby granted",
      "\nFiles: third-party/CLI11/*\n", "\nLicense: BSD-3-clause\n", " Upstream-Name: CLI11\n",
      " 2. Redistributions in binary form must reproduce the above copyright\n"},
     // Linked as Debian's shared libraries, whose packages carry their notices.
     {"third-party/xxHash", "third-party/utf8proc", "third-party/Qt"}},
    {"varnello",
     "window/copyright",
     {"Files: *\nCopyright: 2026 The Varnello developers\nLicense: Expat\n"},
     {"third-party/"}},
};

class PackageCopyright : public ::testing::TestWithParam<CopyrightRow> {};

TEST_P(PackageCopyright, HoldsTheNoticesOfWhatIsCompiledIn)
{
    const std::string path = std::string(VARNELLO_BINARY_DIR) + "/data/" + GetParam().file;
    const std::string text = TestSupport::ReadAll(path);
#ifndef VARNELLO_PATH
    if (text.empty() && std::string(GetParam().name) == "varnello")
        GTEST_SKIP() << "the window program is not built";
#endif
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_TRUE(text.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    for (const std::string& part : GetParam().has)
        EXPECT_NE(text.find(part), std::string::npos) << "no \"" << part << "\" in " << path;
    for (const std::string& part : GetParam().hasNot)
        EXPECT_EQ(text.find(part), std::string::npos) << "\"" << part << "\" in " << path;

    // The format's shape: paragraphs of "Field: value" lines, a value going on
    // in lines that start with a space, an empty line of it written " .".
    std::istringstream in(text);
    const std::regex field("^[A-Za-z-]+:( .*)?$");
    bool previousEmpty = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty()) {
            EXPECT_FALSE(previousEmpty) << "two empty lines at " << number;
            previousEmpty = true;
            continue;
        }
        previousEmpty = false;
        if (line[0] == ' ')
            EXPECT_NE(line.find_first_not_of(' '), std::string::npos) << "a blank value line at " << number;
        else
            EXPECT_TRUE(std::regex_match(line, field)) << "line " << number << " is no field: " << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "a CR at " << number;
        EXPECT_NE(line.back(), ' ') << "trailing space at " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, PackageCopyright, ::testing::ValuesIn(CopyrightRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
