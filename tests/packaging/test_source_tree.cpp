// The tracked tree as a Windows or macOS checkout and a packager meet it: one
// path for every name that a case-insensitive file system would merge, no tool
// output committed, and one way of naming test files.

#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

using TestSupport::RunShell;
using TestSupport::ShellQuote;

namespace {

const std::string Source = VARNELLO_SOURCE_DIR;

// The tracked paths, or nothing when the source is not a git checkout (a
// release tarball), which the caller skips.
std::vector<std::string> TrackedPaths()
{
    const auto r = RunShell("git -C " + ShellQuote(Source) + " ls-files -z 2>/dev/null");
    std::vector<std::string> paths;
    if (r.exitCode != 0)
        return paths;
    std::size_t start = 0;
    for (std::size_t i = 0; i < r.out.size(); ++i) {
        if (r.out[i] == '\0') {
            paths.push_back(r.out.substr(start, i - start));
            start = i + 1;
        }
    }
    return paths;
}

std::string Folded(std::string path)
{
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    return path;
}

// Every prefix of a path is an entry of its own: `src/UI/a.cpp` and
// `src/ui/b.cpp` collide in their folder as much as two equal file names do.
std::vector<std::string> CaseCollisions(const std::vector<std::string>& paths)
{
    std::map<std::string, std::string> seen;  // folded -> as tracked
    std::vector<std::string> collisions;
    for (const auto& path : paths) {
        for (std::size_t end = path.find('/'); ; end = path.find('/', end + 1)) {
            const std::string prefix = path.substr(0, end);
            const auto [at, fresh] = seen.emplace(Folded(prefix), prefix);
            if (!fresh && at->second != prefix)
                collisions.push_back(at->second + " / " + prefix);
            if (end == std::string::npos)
                break;
        }
    }
    std::sort(collisions.begin(), collisions.end());
    collisions.erase(std::unique(collisions.begin(), collisions.end()), collisions.end());
    return collisions;
}

}  // namespace

TEST(SourceTree, CaseCollisionsAreFound)
{
    EXPECT_EQ(CaseCollisions({"src/ui/Main.cpp", "src/ui/main.cpp"}),
              std::vector<std::string>{"src/ui/Main.cpp / src/ui/main.cpp"});
    EXPECT_EQ(CaseCollisions({"src/UI/a.cpp", "src/ui/b.cpp"}), std::vector<std::string>{"src/UI / src/ui"});
    EXPECT_TRUE(CaseCollisions({"src/ui/Main.cpp", "src/ui/Main.h", "src/uix/main.cpp"}).empty());
}

TEST(SourceTree, NoTwoTrackedPathsDifferOnlyInLetterCase)
{
    const auto paths = TrackedPaths();
    if (paths.empty())
        GTEST_SKIP() << "not a git checkout";
    for (const auto& collision : CaseCollisions(paths))
        ADD_FAILURE() << "a case-insensitive checkout keeps one of: " << collision;
}

TEST(SourceTree, NoToolOutputIsTracked)
{
    const auto paths = TrackedPaths();
    if (paths.empty())
        GTEST_SKIP() << "not a git checkout";
    const std::regex output(R"((^|/)(fuzz-[^/]*\.log|crash-[0-9a-f]+|leak-[0-9a-f]+|timeout-[0-9a-f]+|oom-[0-9a-f]+)$)");
    for (const auto& path : paths)
        EXPECT_FALSE(std::regex_search(path, output)) << path << " is a tool's output";
}

TEST(SourceTree, TestFilesAreNamedOneWay)
{
    const auto paths = TrackedPaths();
    if (paths.empty())
        GTEST_SKIP() << "not a git checkout";
    // Test programs are test_*.cpp; shared pieces live in tests/support.
    const std::regex testFile(R"(^tests/(?!support/)(.*/)?[^/]+\.cpp$)");
    const std::regex named(R"((^|/)test_[a-z0-9_]+\.cpp$)");
    for (const auto& path : paths) {
        if (std::regex_search(path, testFile)) {
            EXPECT_TRUE(std::regex_search(path, named)) << path << " is not named test_*.cpp";
        }
    }
}
