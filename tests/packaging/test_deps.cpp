// scripts/deps.sh asks each make target's packages and only those: a user who
// only builds and runs needs no Wine, mingw-w64, clang or lintian.

#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct DepsRow {
    const char* name;
    const char* targets;
    std::vector<std::string> asked;     // in the apt-get line
    std::vector<std::string> notAsked;  // never in it
};

std::ostream& operator<<(std::ostream& os, const DepsRow& row) { return os << row.name; }

const std::vector<std::string> ForOthers = {"wine64", "g++-mingw-w64-x86-64-posix", "clang", "lintian", "zsh",
                                             "fish", "xdotool", "kid3-cli", "zip"};

const DepsRow DepsRows[] = {
    {"build", "build", {"cmake", "libcli11-dev", "qt6-base-dev", "libgtest-dev"}, ForOthers},
    {"run_and_build_by_default", "", {"cmake", "qt6-base-dev"}, ForOthers},
    {"test", "test", {"qt6-base-dev", "xdotool", "zsh", "fish", "openbox", "id3v2"},
     {"wine64", "g++-mingw-w64-x86-64-posix", "clang", "lintian", "zip"}},
    {"fuzz", "fuzz", {"clang", "libclang-rt-14-dev", "cmake"}, {"wine64", "lintian", "xdotool", "zsh"}},
    {"package", "package", {"lintian", "fakeroot", "qt6-base-dev", "xvfb"}, {"wine64", "clang", "zsh", "fish"}},
    // Qt for mingw is built with the host's Qt tools.
    {"windows", "windows", {"wine64", "g++-mingw-w64-x86-64-posix", "zip", "libcli11-dev", "qt6-base-dev", "ninja-build"},
     {"clang", "lintian", "zsh", "fish", "libgtest-dev", "kid3-cli"}},
    {"bench", "bench", {"libbenchmark-dev", "fuse3", "kid3-cli"}, {"wine64", "clang", "lintian"}},
};

// The script run as a user who is not root, on a system where dpkg-query
// knows the packages of INSTALLED only.
TestSupport::CliResult RunDeps(const TestSupport::TempDir& dir, const std::string& targets,
                               const std::string& installed)
{
    const std::string bin = dir / "bin";
    std::filesystem::create_directories(bin);
    TestSupport::WriteAll(bin + "/id", "#!/bin/sh\necho 1000\n");
    TestSupport::WriteAll(bin + "/dpkg-query",
                          "#!/bin/sh\nfor last; do :; done\nfor p in $INSTALLED; do [ \"$p\" = \"$last\" ] && "
                          "{ echo 'install ok installed'; exit 0; }; done\nexit 1\n");
    for (const char* tool : {"/id", "/dpkg-query"})
        std::filesystem::permissions(bin + tool, std::filesystem::perms::owner_all);
    return TestSupport::RunShellWithErrors("PATH=" + TestSupport::ShellQuote(bin) + ":/usr/bin:/bin INSTALLED=" +
                                           TestSupport::ShellQuote(installed) + " " +
                                           TestSupport::ShellQuote(std::string(VARNELLO_SOURCE_DIR) +
                                                                   "/scripts/deps.sh") +
                                           " " + targets);
}

std::set<std::string> Asked(const std::string& err)
{
    std::set<std::string> asked;
    const std::size_t at = err.find("apt-get install -y ");
    if (at == std::string::npos)
        return asked;
    std::istringstream in(err.substr(at + 19, err.find('\n', at) - at - 19));
    for (std::string word; in >> word;)
        asked.insert(word);
    return asked;
}

class DepsTest : public ::testing::TestWithParam<DepsRow> {};

TEST_P(DepsTest, AsksForTheTargetsPackagesOnly)
{
    TestSupport::TempDir dir;
    const auto r = RunDeps(dir, GetParam().targets, "");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::set<std::string> asked = Asked(r.err);
    ASSERT_FALSE(asked.empty()) << r.err;
    for (const std::string& p : GetParam().asked)
        EXPECT_TRUE(asked.count(p)) << p << " is not asked for: " << r.err;
    for (const std::string& p : GetParam().notAsked)
        EXPECT_FALSE(asked.count(p)) << p << " is asked for: " << r.err;

    // With everything it asked for in place, it asks for nothing more.
    std::string all;
    for (const std::string& p : asked)
        all += p + " ";
    const auto done = RunDeps(dir, GetParam().targets, all);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_EQ(done.err, "");
}

INSTANTIATE_TEST_SUITE_P(Targets, DepsTest, ::testing::ValuesIn(DepsRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Deps, TheBenchmarksPeersAreOptional)
{
    TestSupport::TempDir dir;
    const auto everything = RunDeps(dir, "bench", "");
    std::string installed;
    for (const std::string& p : Asked(everything.err))
        if (p != "kid3-cli")
            installed += p + " ";
    const auto r = RunDeps(dir, "bench", installed);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Asked(r.err), (std::set<std::string>{"kid3-cli"})) << r.err;
}

TEST(Deps, AnUnknownTargetIsRefused)
{
    TestSupport::TempDir dir;
    const auto r = RunDeps(dir, "everything", "");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown target 'everything'"), std::string::npos) << r.err;
}

}  // namespace
