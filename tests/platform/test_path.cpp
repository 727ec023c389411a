/*
 * Checks path helpers against tables of example paths. Each row of the first table goes through
 * both the test for an absolute path and the lookup of its parent, and each row of the second
 * through the join. The rows are picked by _WIN32 when the tests are built, so a run covers its
 * own system's spellings plus the few rows shared by both.
 */
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    std::string path;
    bool absolute;
    std::string parent;
};

class PathRules : public ::testing::TestWithParam<PathCase> {};

// The parent loses the separator before the last name unless that separator is the root itself:
// "/music/a.mp3" gives "/music", but "/a.mp3" gives "/". A path with no separator, the empty one
// included, has "." as its parent.
TEST_P(PathRules, AbsoluteAndParent)
{
    EXPECT_EQ(Platform::IsAbsolutePath(GetParam().path), GetParam().absolute);
    EXPECT_EQ(Platform::ParentPath(GetParam().path), GetParam().parent);
}

// Each system's own spellings: the journal keeps a path that is absolute as it
// is and joins any other to the working directory.
INSTANTIATE_TEST_SUITE_P(
    Native, PathRules,
    ::testing::Values(
#ifdef _WIN32
        PathCase{"DriveBackslash", "Z:\\music\\a.mp3", true, "Z:\\music"},
        PathCase{"DriveSlash", "c:/music/a.mp3", true, "c:/music"},
        PathCase{"DriveRoot", "C:\\a.mp3", true, "C:\\"},
        PathCase{"Share", "\\\\server\\share\\a.mp3", true, "\\\\server\\share"},
        PathCase{"LongPrefix", "\\\\?\\C:\\music\\a.mp3", true, "\\\\?\\C:\\music"},
        PathCase{"CurrentDriveRoot", "\\music\\a.mp3", false, "\\music"},
        PathCase{"Relative", "music\\a.mp3", false, "music"},
        PathCase{"SlashIsNotRootOnWindows", "/music/a.mp3", false, "/music"},
#else
        PathCase{"Root", "/music/a.mp3", true, "/music"},
        PathCase{"InRoot", "/a.mp3", true, "/"},
        PathCase{"Relative", "music/a.mp3", false, "music"},
        PathCase{"DriveIsAName", "Z:\\music\\a.mp3", false, "."},
#endif
        PathCase{"Bare", "a.mp3", false, "."},
        PathCase{"Empty", "", false, "."}),
    [](const auto& info) { return info.param.name; });

struct JoinCase {
    const char* name;
    std::string directory;
    std::string entry;
    std::string joined;
};

class PathJoin : public ::testing::TestWithParam<JoinCase> {};

// A separator is added only if the directory does not already end in one the system knows: "/" and
// "a.mp3" give "/a.mp3". Outside Windows a backslash belongs to the name, so a directory ending in
// one still gets its slash.
TEST_P(PathJoin, OneSeparatorBetween)
{
    EXPECT_EQ(Platform::JoinPath(GetParam().directory, GetParam().entry), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Native, PathJoin,
    ::testing::Values(
#ifdef _WIN32
        JoinCase{"Plain", "Z:\\music", "a.mp3", "Z:\\music\\a.mp3"},
        JoinCase{"EndsInSeparator", "Z:\\", "a.mp3", "Z:\\a.mp3"},
        JoinCase{"EndsInSlash", "Z:/music/", "a.mp3", "Z:/music/a.mp3"},
#else
        JoinCase{"Plain", "/music", "a.mp3", "/music/a.mp3"},
        JoinCase{"Root", "/", "a.mp3", "/a.mp3"},
        JoinCase{"BackslashIsAName", "/music\\", "a.mp3", "/music\\/a.mp3"},
#endif
        JoinCase{"Relative", "music", "a.mp3", std::string("music") + Platform::PathSeparator + "a.mp3"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
