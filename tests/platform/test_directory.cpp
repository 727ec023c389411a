/*
 * Checks what a directory listing reports, on real directories built for each test: the order and
 * kinds of its entries, the identity of the directory, and the reason when it cannot be opened.
 * Each test lays out files, folders or links in a temporary directory, opens a DirectoryListing on
 * it and compares the entries or the error. The two dot entries come first in a successful
 * listing, so the expected counts and positions allow for them. Tests that need links end early
 * where links cannot be made.
 */
#include "platform/Directory.h"

#include "support/Fixtures.h"
#include "support/Links.h"

#include <gtest/gtest.h>

#include <algorithm>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Platform::DirectoryListing;
using Platform::EntryKind;
using Platform::Error;
using TestSupport::TempDir;
using TestSupport::WriteAll;

constexpr EntryKind Dir = EntryKind::Directory;
constexpr EntryKind File = EntryKind::File;

using TestSupport::MakeLinkOrSkip;

// Turns the entries into plain pairs, so that one vector comparison covers names, kinds and order
// together.
std::vector<std::pair<std::string, EntryKind>> Listed(const DirectoryListing& listing)
{
    std::vector<std::pair<std::string, EntryKind>> out;
    for (const auto& e : listing.Entries())
        out.emplace_back(e.name, e.kind);
    return out;
}

TEST(DirectoryListing, DotEntriesFirstThenNamesSortedByBytes)
{
    TempDir dir;
#ifdef _WIN32
    // Windows names are UTF-16 and compared without case: no "\xFF", no "b.mp3" beside "B.mp3".
    for (const char* name : {"b.mp3", "a", "\xC3\xA9t\xC3\xA9.mp3", "\xE2\x82\xAC.mp3", " lead", "Zeta"})
        WriteAll(dir / name, "x");
#else
    // The names are created out of order and cover the byte range: space, capitals, small letters,
    // then bytes from 0xC3 up. The last come after 'b' only if bytes are compared as unsigned.
    // "\xFF" is not valid UTF-8 and must still come back unchanged.
    for (const char* name : {"b.mp3", "B.mp3", "a", "\xC3\xA9t\xC3\xA9.mp3", "\xFF.mp3", " lead", "Zeta"})
        WriteAll(dir / name, "x");
#endif
    std::filesystem::create_directory(dir / "Live");

    DirectoryListing listing;
    // Starts as a failure so that the check for None shows that a successful Open resets it.
    Error error = Error::IoError;
    ASSERT_TRUE(listing.Open(dir.Path().string(), error));
    EXPECT_EQ(error, Error::None);
#ifdef _WIN32
    const std::vector<std::pair<std::string, EntryKind>> expected = {
        {".", Dir},    {"..", Dir},   {" lead", File}, {"Live", Dir}, {"Zeta", File}, {"a", File}, {"b.mp3", File},
        {"\xC3\xA9t\xC3\xA9.mp3", File}, {"\xE2\x82\xAC.mp3", File},
    };
#else
    const std::vector<std::pair<std::string, EntryKind>> expected = {
        {".", Dir},       {"..", Dir},       {" lead", File}, {"B.mp3", File},
        {"Live", Dir},    {"Zeta", File},    {"a", File},     {"b.mp3", File},
        {"\xC3\xA9t\xC3\xA9.mp3", File},     {"\xFF.mp3", File},
    };
#endif
    EXPECT_EQ(Listed(listing), expected);
}

TEST(DirectoryListing, ALargeDirectoryListsEveryEntryOnce)
{
    TempDir dir;
    std::vector<std::string> names;
    // Files are made from the highest number down, so creation order cannot pass for sorted order.
    for (int i = 2999; i >= 0; --i) {
        names.push_back("file with a long name number " + std::to_string(i) + ".mp3");
        WriteAll(dir / names.back(), "");
    }
    // Sorting is by text, not by number: "10.mp3" comes before "2.mp3", and the listing must
    // agree.
    std::sort(names.begin(), names.end());
    DirectoryListing listing;
    Error error;
    ASSERT_TRUE(listing.Open(dir.Path().string(), error));
    // The 2 allows for "." and "..". With the size equal and the names compared one by one, an
    // entry missing or listed twice would be caught.
    ASSERT_EQ(listing.Entries().size(), names.size() + 2);
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(listing.Entries()[i + 2].name, names[i]) << i;
}

// Links are left for the walk to follow under its rule; devices and FIFOs are
// told apart from files, so that they are never opened.
TEST(DirectoryListing, LinksAndSpecialFilesAreListedAsWhatTheyAre)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    WriteAll(dir / "file.mp3", "x");
    MakeLinkOrSkip(dir / "real", dir / "to-dir", true);
    // A skip inside the helper returns from the helper alone, so the test has to look for it and
    // leave by itself.
    if (IsSkipped())
        return;
    MakeLinkOrSkip(dir / "file.mp3", dir / "to-file", false);
    // The target does not exist, yet the entry must appear as a Link, which shows that the listing
    // reports the link and not what it leads to.
    MakeLinkOrSkip(dir / "missing", dir / "dangling", false);
#ifdef _WIN32
    // Windows has no FIFOs in a directory.
    const std::vector<std::pair<std::string, EntryKind>> expected = {
        {".", Dir},         {"..", Dir},   {"dangling", EntryKind::Link},
        {"file.mp3", File}, {"real", Dir}, {"to-dir", EntryKind::Link}, {"to-file", EntryKind::Link},
    };
#else
    // The name ends in .mp3 like a song's, so nothing but the kind Other tells it apart.
    ASSERT_EQ(::mkfifo((dir / "fifo.mp3").c_str(), 0666), 0);
    const std::vector<std::pair<std::string, EntryKind>> expected = {
        {".", Dir},         {"..", Dir},          {"dangling", EntryKind::Link}, {"fifo.mp3", EntryKind::Other},
        {"file.mp3", File}, {"real", Dir},        {"to-dir", EntryKind::Link},   {"to-file", EntryKind::Link},
    };
#endif

    DirectoryListing listing;
    Error error;
    ASSERT_TRUE(listing.Open(dir.Path().string(), error));
    EXPECT_EQ(Listed(listing), expected);
}

TEST(DirectoryListing, IdIsTheDirectoryReachedEvenThroughALink)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    MakeLinkOrSkip(dir / "real", dir / "link", true);
    if (IsSkipped())
        return;

    DirectoryListing real, link, parent;
    Error error;
    ASSERT_TRUE(real.Open(dir / "real", error));
    ASSERT_TRUE(link.Open(dir / "link", error));
    ASSERT_TRUE(parent.Open(dir.Path().string(), error));
#ifndef _WIN32
    // (On Windows the volume's serial number and the file index: see the Windows tests.)
    struct stat st {};
    // The expected device and inode come straight from stat on the real directory, independently
    // of the listing.
    ASSERT_EQ(::stat((dir / "real").c_str(), &st), 0);
    EXPECT_EQ(real.Id().device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(real.Id().inode, static_cast<std::uint64_t>(st.st_ino));
#endif
    EXPECT_EQ(real.Id(), link.Id());
    // The parent is a different directory close by, so an Id that told apart volumes but not
    // directories would fail here.
    EXPECT_FALSE(real.Id() == parent.Id());
}

struct OpenFailureCase {
    const char* name;
    // Sets up the case inside the test's own temporary directory and returns the path to open. It
    // is a plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*make)(const TempDir&);
    Error expected;
    friend void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }
};

class DirectoryOpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(DirectoryOpenFailure, ReportsWhyAndListsNothing)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    // make may have asked for a skip when it could not create a link; its path must then not be
    // tried.
    if (IsSkipped())
        return;
    DirectoryListing listing;
    // Starting from None, the expected reason can only come from Open itself.
    Error error = Error::None;
    EXPECT_FALSE(listing.Open(path, error));
    EXPECT_EQ(error, GetParam().expected);
    EXPECT_TRUE(listing.Entries().empty());
}

// Open follows a link given as the path, so a dangling one is reported as NotFound, the same as a
// name that is absent. An empty path has a reason of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryOpenFailure,
    ::testing::Values(
        OpenFailureCase{"Missing", [](const TempDir& d) { return d / "nothing-here"; }, Error::NotFound},
        OpenFailureCase{"RegularFile",
                        [](const TempDir& d) {
                            WriteAll(d / "f.mp3", "x");
                            return d / "f.mp3";
                        },
                        Error::NotADirectory},
        OpenFailureCase{"Empty", [](const TempDir&) { return std::string(); }, Error::EmptyPath},
        // Before the NUL stands a directory that exists; it must not be the one listed.
        OpenFailureCase{"NulInPath", [](const TempDir& d) { return d.Path().string() + std::string(1, '\0') + "x"; },
                        Error::NotFound},
        OpenFailureCase{"DanglingLink",
                        [](const TempDir& d) {
                            MakeLinkOrSkip(d / "gone", d / "l", false);
                            return d / "l";
                        },
                        Error::NotFound}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DirectoryListing, UnreadableDirectoryIsRefusedForAnOrdinaryUser)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "locked");
    const std::string path = dir / "locked";
    // Returns a number because the result may have to come back from a child process: 0 is a
    // refusal for lack of permission, 1 means that the directory opened, and 2 that it failed for
    // another reason.
    const auto check = [&] {
        DirectoryListing listing;
        Error error = Error::None;
        if (listing.Open(path, error))
            return 1;
        return error == Error::PermissionDenied ? 0 : 2;
    };
#ifdef _WIN32
    // A deny ACE holds for any user, this process's too.
    VARNELLO_DENY_OR_SKIP(unreadable, path, TestSupport::Denied::List);
    const int code = check();
#else
    // Mode bits do not hold root back, so the outcome says something about them only when the
    // check runs as an ordinary user.
    std::filesystem::permissions(dir / "locked", std::filesystem::perms::none);
    const int code = TestSupport::RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
}

TEST(DirectoryListing, ReopeningReplacesTheEntries)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "one");
    WriteAll(dir / "one/a.mp3", "x");
    std::filesystem::create_directory(dir / "two");

    DirectoryListing listing;
    Error error;
    ASSERT_TRUE(listing.Open(dir / "one", error));
    // Two dot entries and a.mp3; the empty directory opened next has just the dots, so a leftover
    // from the first would show in the count.
    ASSERT_EQ(listing.Entries().size(), 3u);
    ASSERT_TRUE(listing.Open(dir / "two", error));
    EXPECT_EQ(listing.Entries().size(), 2u);
    // A failed Open must also drop the entries of the earlier success, or a caller could take them
    // for those of the new path.
    EXPECT_FALSE(listing.Open(dir / "three", error));
    EXPECT_TRUE(listing.Entries().empty());
}

}  // namespace
