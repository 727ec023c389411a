// Every argument reaches the command byte for byte: no list splitting at
// brackets and commas, and "--opt=" is an empty value, not a request for the
// next argument.

#include "platform/Path.h"
#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

using CliTest::JsonLines;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// The label becomes the suffix of the test name, so it must be unique and made of letters, digits
// or underscores. The name is the raw argument and may hold bytes that are not UTF-8.
struct AwkwardName {
    const char* label;
    std::string name;
};

// GoogleTest prints a parameter through this, so a failure shows the label instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const AwkwardName& c) { return os << c.label; }

// The rows also serve as file and directory names below a temporary directory, so a new row must
// not contain a slash.
const std::vector<AwkwardName> AwkwardNames = {
    {"Brackets", "[Foo, Bar] - Baz.mp3"},
    {"BracketsOnly", "[a - b,c - d]"},
    {"Commas", "a,b,c - d.mp3"},
    {"LeadingDash", "-x - y.mp3"},
    {"LeadingDoubleDash", "--title=z - y.mp3"},
    {"Equals", "a=b - c.mp3"},
    {"Spaces", "  spaced - name  .mp3"},
#ifndef _WIN32
    // Windows names are UTF-16 and its arguments arrive as UTF-8: no such name there.
    {"NotUtf8", "Caf\xE9 \xFF - x.mp3"},
#endif
};

class ArgumentAsGiven : public ::testing::TestWithParam<AwkwardName> {
protected:
    TempDir dir;
    // JSON text has to be UTF-8, so an expected path is compared in its display form, which for
    // the NotUtf8 row differs from the bytes passed in.
    std::string Shown(const std::string& path) const { return Platform::DisplayUtf8(path); }
};

TEST_P(ArgumentAsGiven, Parse)
{
    const std::string& name = GetParam().name;
    // The "--" ends the options; without it "-x - y.mp3" and "--title=z - y.mp3" would be read as
    // options.
    const auto r = RunCliInProcess({"parse", "--json", "--", name});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    // A split at commas would show here: "a,b,c - d.mp3" would become three names and three
    // records.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["name"], Shown(name));
}

TEST_P(ArgumentAsGiven, ReadAndInfo)
{
    const std::string path = dir / GetParam().name;
    WriteAll(path, std::string("\xFF\xFB\x90\x64", 4) + Audio(400));
    for (const char* command : {"read", "info"}) {
        const auto r = RunCliInProcess({command, "--json", "--", path});
        ASSERT_EQ(r.exitCode, 0) << command << ": " << r.err;
        const auto lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 1u) << command << ": " << r.out;
        EXPECT_EQ(lines[0]["path"], Shown(path)) << command;
    }
}

TEST_P(ArgumentAsGiven, WriteTakesTheNameAndTheValue)
{
    const std::string path = dir / GetParam().name;
    WriteAll(path, Audio(400));
    // The awkward text is a value as well as a name.
    const std::string title = GetParam().name.substr(0, 30);
    // For the LeadingDoubleDash row the argument is "--title=--title=z - y.mp3", so the value has
    // to begin after the first equals sign and keep the second.
    const auto w = RunCliInProcess({"write", "--title=" + title, "--comment=", "--", path});
    // Decoding and encoding again gives back the same bytes only when the text was UTF-8, which
    // makes the round trip a validity test.
    if (Platform::EncodeUtf8(Platform::DecodeUtf8(title)) != title) {
        EXPECT_EQ(w.exitCode, 2) << "not UTF-8: a usage error";
        // The refusal has to come before the file is touched.
        EXPECT_EQ(ReadAll(path), Audio(400));
        return;
    }
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const auto r = JsonLines(RunCliInProcess({"read", "--json", "--", path}).out);
    ASSERT_EQ(r.size(), 1u);
    std::string shown = title;
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    // Trailing spaces are left out of the comparison, but leading ones are not: "  spaced - name
    // .mp3" must come back with its first two spaces.
    EXPECT_EQ(r[0]["tag"]["title"], shown);
    // Had "--comment=" taken the next argument, the comment would be "--".
    EXPECT_EQ(r[0]["tag"]["comment"], "");
}

TEST_P(ArgumentAsGiven, BatchWalksTheDirectoryOfThatName)
{
    const std::string top = dir / GetParam().name;
    std::filesystem::create_directory(top);
    WriteAll(top + "/A - B.mp3", Audio(400));
    const auto r = RunCliInProcess({"batch", "--json", "--", top});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["path"], Shown(Platform::JoinPath(top, "A - B.mp3")));
    // The artist comes from "A - B.mp3" alone, although a directory such as "[Foo, Bar] - Baz.mp3"
    // would itself match the format.
    EXPECT_EQ(lines[0]["tag"]["artist"], "A");
}

TEST_P(ArgumentAsGiven, UndoLooksForThatRun)
{
    const auto r = RunCliInProcess({"undo", "--json", "--", GetParam().name});
    EXPECT_EQ(r.exitCode, 1);
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    // The failure is told twice: as a record on standard output and as a message on standard
    // error.
    EXPECT_EQ(lines[0]["result"], "no-such-run");
    EXPECT_NE(r.err.find("no such run"), std::string::npos) << r.err;
}

// A format is text: the names that are UTF-8.
class FormatAsGiven : public ArgumentAsGiven {};

// Drops the NotUtf8 row where it exists, with the same round trip that the write test uses.
std::vector<AwkwardName> TextNames()
{
    std::vector<AwkwardName> names;
    for (const AwkwardName& name : AwkwardNames) {
        if (Platform::EncodeUtf8(Platform::DecodeUtf8(name.name)) == name.name)
            names.push_back(name);
    }
    return names;
}

TEST_P(FormatAsGiven, FormatsAddStoresIt)
{
    const std::string& format = GetParam().name;
    // This runs as a separate process with its own configuration directory, so the added format
    // lands in the temporary directory and not in the user's settings.
    const auto r = TestSupport::RunCliExecutable({"formats", "--json", "--add=" + format},
                                                 {"XDG_CONFIG_HOME=" + dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> formats = CliTest::FormatsOf(r.out);
    ASSERT_FALSE(formats.empty());
    // An added format goes to the end, behind those already in the list.
    EXPECT_EQ(formats.back(), format);
}

INSTANTIATE_TEST_SUITE_P(Names, ArgumentAsGiven, ::testing::ValuesIn(AwkwardNames),
                         [](const auto& info) { return std::string(info.param.label); });
// Deriving from ArgumentAsGiven shares the fixture, not its tests: this suite runs just the tests
// declared for FormatAsGiven.
INSTANTIATE_TEST_SUITE_P(Names, FormatAsGiven, ::testing::ValuesIn(TextNames()),
                         [](const auto& info) { return std::string(info.param.label); });

// Values of options, each row as the shell hands them over.
struct OptionCase {
    const char* label;
    std::vector<std::string> options;
    nlohmann::json comment;  // of the parse's record
    // A JSON null means that the field was not set, which differs from an empty string.
    nlohmann::json title;
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c) { return os << c.label; }

class OptionValueAsGiven : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionValueAsGiven, Parse)
{
    std::vector<std::string> args = {"parse", "--json"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    // The " - " separator takes one of the two spaces after the dash, so the title begins with a
    // space unless --trim-spaces is in force: " B" without it, "B" with it.
    args.push_back("A -  B .mp3");
    const auto r = RunCliInProcess(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["tag"]["comment"], GetParam().comment);
    EXPECT_EQ(lines[0]["tag"]["title"], GetParam().title);
}

// The title column shows whether --trim-spaces acted as a flag. In OptionTextAsAValue it is the
// comment's value instead, so the title keeps its space. An empty format sets neither field.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionValueAsGiven,
    ::testing::Values(
        // The empty value does not swallow the flag after it: --trim-spaces still trims.
        OptionCase{"EmptyWithEquals", {"--comment=", "--trim-spaces"}, "", "B"},
        OptionCase{"EmptySeparate", {"--comment", "", "--trim-spaces"}, "", "B"},
        OptionCase{"Brackets", {"--comment=[x,y]"}, "[x,y]", " B"},
        OptionCase{"BracketsSeparate", {"--comment", "[x, y]"}, "[x, y]", " B"},
        OptionCase{"Equals", {"--comment=a=b"}, "a=b", " B"},
        OptionCase{"LeadingDashWithEquals", {"--comment=-x"}, "-x", " B"},
        OptionCase{"OptionTextAsAValue", {"--comment", "--trim-spaces"}, "--trim-spaces", " B"},
        OptionCase{"EmptyFormat", {"--format="}, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// The report of the faulty run: an empty comment before --subdirs walked nothing
// below and wrote "--subdirs" into every comment.
TEST(ArgumentAsGivenBatch, EmptyCommentThenSubdirs)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    WriteAll(dir / "sub/A - B.mp3", Audio(400));
    const auto r = RunCliInProcess({"batch", "--json", "--comment=", "--subdirs", dir.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    // The single file lies in sub, so a record for it proves that --subdirs was still taken as a
    // flag.
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["path"], Platform::JoinPath(dir / "sub", "A - B.mp3"));
    EXPECT_EQ(lines[0]["tag"]["comment"], "");
}

}  // namespace
