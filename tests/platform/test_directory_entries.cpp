#include "platform/Directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::DirectoryEntries;
using Platform::EntryKind;

using Listed = std::vector<std::pair<std::string, EntryKind>>;

constexpr EntryKind Dir = EntryKind::Directory;
constexpr EntryKind File = EntryKind::File;

Listed Read(const DirectoryEntries& entries)
{
    Listed out;
    for (const auto& e : entries)
        out.emplace_back(e.name, e.kind);
    return out;
}

struct OrderCase {
    const char* name;
    Listed added;  // as the system lists them
    bool sawDot;
    bool sawDotDot;
    Listed expected;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class EntriesOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EntriesOrder, DotsFirstThenNamesByTheirBytesEachOnce)
{
    DirectoryEntries entries;
    for (const auto& [name, kind] : GetParam().added)
        entries.Add(name, kind);
    entries.Order(GetParam().sawDot, GetParam().sawDotDot);
    EXPECT_EQ(Read(entries), GetParam().expected);
    EXPECT_EQ(entries.size(), GetParam().expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntriesOrder,
    ::testing::Values(
        OrderCase{"BytesNotLetters",
                  {{"b.mp3", File}, {"\xFF.mp3", File}, {"B.mp3", File}, {"Live", Dir}, {" lead", File}, {"\xC3\xA9t\xC3\xA9", File}},
                  true,
                  true,
                  {{".", Dir}, {"..", Dir}, {" lead", File}, {"B.mp3", File}, {"Live", Dir}, {"b.mp3", File},
                   {"\xC3\xA9t\xC3\xA9", File}, {"\xFF.mp3", File}}},
        OrderCase{"AShorterNameBeforeTheLongerItBegins",
                  {{"ab", File}, {"a b", File}, {"a", Dir}},
                  false,
                  false,
                  {{"a", Dir}, {"a b", File}, {"ab", File}}},
        // Told apart only after eight, sixteen or more bytes, or not at all.
        OrderCase{"LongSharedBeginnings",
                  {{"Artist 00001 - Title.mp3x", File}, {"Artist 00001 - Title.mp3", File}, {"Artist 00001 - Title", Dir},
                   {"Artist 00001 - Title.mp3", File}, {"Artist 0000", File}, {"Artist 00001 - Title.mp2", File},
                   {"Artist 00001", File}},
                  false,
                  false,
                  {{"Artist 0000", File}, {"Artist 00001", File}, {"Artist 00001 - Title", Dir},
                   {"Artist 00001 - Title.mp2", File}, {"Artist 00001 - Title.mp3", File},
                   {"Artist 00001 - Title.mp3x", File}}},
        OrderCase{"ANameSeenTwiceOnce", {{"x.mp3", File}, {"y.mp3", File}, {"x.mp3", File}}, true, true,
                  {{".", Dir}, {"..", Dir}, {"x.mp3", File}, {"y.mp3", File}}},
        OrderCase{"OnlyTheDotsTheSystemListed", {{"a", File}}, false, true, {{"..", Dir}, {"a", File}}},
        OrderCase{"NothingButDots", {}, true, true, {{".", Dir}, {"..", Dir}}},
        OrderCase{"Nothing", {}, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enough names for the listing to keep them in pages of their own and to hand
// pages back: every entry from the one at hand on must still read as it was.
TEST(DirectoryEntries, ReleasingWhatWasWalkedKeepsEveryLaterName)
{
    std::vector<std::string> names;
    for (int i = 0; i < 60000; ++i)
        names.push_back("Artist " + std::to_string(i) + " - Title " + std::to_string(i * 7) + ".mp3");
    std::vector<std::string> shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(17));
    DirectoryEntries entries;
    for (const auto& name : shuffled)
        entries.Add(name, File);
    entries.Order(true, true);
    std::sort(names.begin(), names.end());

    const auto expected = [&](std::size_t i) { return i == 0 ? std::string(".") : i == 1 ? std::string("..") : names[i - 2]; };
    ASSERT_EQ(entries.size(), names.size() + 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries.Release(i);
        ASSERT_EQ(entries[i].name, expected(i)) << i;
        // The last one too: what is released is never what lies ahead.
        ASSERT_EQ(entries[entries.size() - 1].name, names.back()) << i;
    }
}

// A listing handed over, as the walk takes it, keeps names short enough to
// sit inside a string.
TEST(DirectoryEntries, MovedEntriesKeepTheirNames)
{
    DirectoryEntries entries;
    for (const char* name : {"c", "a", "b"})
        entries.Add(name, File);
    entries.Order(false, false);
    std::vector<DirectoryEntries> held;
    held.push_back(std::move(entries));
    held.emplace_back();  // may move the first one again
    EXPECT_EQ(Read(held.front()), (Listed{{"a", File}, {"b", File}, {"c", File}}));
}

}  // namespace
