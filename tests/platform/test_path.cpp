#include "platform/Path.h"

#include <gtest/gtest.h>

#include <string>
#ifdef _WIN32
#include <windows.h>

#include "platform/Utf.h"
#endif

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

// A typed path read as Windows reads it. On Windows the system's own full-path
// rule must agree wherever it has nothing else to do (no "..", no device
// names, no slashes to turn).
struct TypedCase {
    const char* name;
    std::string typed;
    std::string read;
    bool systemAgrees;
};

class TypedPathRule : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedPathRule, DropsWhatWindowsDrops)
{
    const TypedCase& row = GetParam();
    EXPECT_EQ(Platform::DropTrailingDotsAndSpaces(row.typed), row.read);
#ifdef _WIN32
    EXPECT_EQ(Platform::TypedPath(row.typed), row.read);
    if (row.systemAgrees) {
        // GetFullPathNameW is Windows' own rule (with "." and ".." taken out as well).
        const std::u16string typed = Platform::DecodeUtf8(row.typed);
        wchar_t full[1024];
        const DWORD n = ::GetFullPathNameW(reinterpret_cast<const wchar_t*>(typed.c_str()), 1024, full, nullptr);
        ASSERT_GT(n, 0u);
        const std::string system = Platform::EncodeUtf8(std::u16string(reinterpret_cast<const char16_t*>(full), n));
        EXPECT_EQ(system, row.read);
    }
#else
    EXPECT_EQ(Platform::TypedPath(row.typed), row.typed) << "Linux takes every name as it is";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TypedPathRule,
    ::testing::Values(
        TypedCase{"Plain", "C:\\music\\a.mp3", "C:\\music\\a.mp3", true},
        TypedCase{"TrailingSpace", "C:\\music\\a.mp3 ", "C:\\music\\a.mp3", true},
        TypedCase{"TrailingDot", "C:\\music\\a.mp3.", "C:\\music\\a.mp3", true},
        TypedCase{"TrailingDotsAndSpaces", "C:\\music\\a.mp3 . .. ", "C:\\music\\a.mp3", true},
        TypedCase{"DirectoryWithTrailingSpace", "C:\\music ", "C:\\music", true},
        TypedCase{"InnerNameLosesOneDot", "C:\\music.\\a.mp3", "C:\\music\\a.mp3", true},
        TypedCase{"InnerNameKeepsItsSpace", "C:\\music \\a.mp3", "C:\\music \\a.mp3", true},
        TypedCase{"EndingInSeparatorKeepsTheSpace", "C:\\music \\", "C:\\music \\", true},
        TypedCase{"LeadingSpaceStays", "C:\\music\\ a.mp3", "C:\\music\\ a.mp3", true},
        TypedCase{"DotInTheMiddleStays", "C:\\a. b.mp3", "C:\\a. b.mp3", true},
        TypedCase{"SlashesToo", "C:/music./a.mp3 ", "C:/music/a.mp3", false},
        TypedCase{"ParentNameIsLeftAlone", "C:\\music\\..", "C:\\music\\..", false},
        TypedCase{"DriveOnlyStays", "C:", "C:", false},
        TypedCase{"LongFormIsLiteral", "\\\\?\\C:\\music\\a.mp3 .", "\\\\?\\C:\\music\\a.mp3 .", false},
        TypedCase{"Share", "\\\\server\\share\\a.mp3.", "\\\\server\\share\\a.mp3", true},
        TypedCase{"NulDeviceNameIsJustAName", "C:\\music\\nul.mp3 ", "C:\\music\\nul.mp3", false},
        TypedCase{"Unicode", "C:\\Музыка\\曲. ", "C:\\Музыка\\曲", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
