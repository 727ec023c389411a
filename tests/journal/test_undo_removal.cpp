// A removed tag: cut off through one open, journaled with the bytes it leaves
// at the end, and put back by undo only where the file still ends that way.

#include "journal/Journal.h"
#include "journal/JournalFormat.h"
#include "journal/Undo.h"
#include "support/JournalFixtures.h"
#include "tag/TagFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

using namespace TaggerModule;
using namespace TestSupport;

namespace {

struct RemovalCase {
    const char* label;
    std::string bytes;  // the file before the removal
    bool removed;       // whether it had a tag to remove
};

// GoogleTest prints a parameter through this operator, so a failing row shows its label instead of
// a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const RemovalCase& c) { return os << c.label; }

// The song and the journal live under one temporary directory that belongs to a single test, so an
// undo with an empty run id meets only the runs that test made.
class Removal : public ::testing::TestWithParam<RemovalCase> {
protected:
    std::string JournalDir() const { return tmp / "state/Varnello/journal"; }

    // Removes the tag of `path` in a run of its own.
    bool RemoveInARun(const std::string& path)
    {
        // The journal lives only inside this function: its run is finished and the object gone
        // before a caller starts an undo.
        Journal journal(RunKind::SingleFile, path, "remove", JournalDir());
        bool removed = false;
        EXPECT_EQ(RemoveTagDetailed(path, removed, &journal), Platform::Error::None);
        journal.Finish();
        EXPECT_FALSE(journal.Failed());
        return removed;
    }

    // Must stay above `path`, which is built from it: members are initialised in declaration
    // order.
    TempDir tmp;
    std::string path = tmp / "song.mp3";
};

TEST_P(Removal, CutsTheTrailerAndUndoPutsItBack)
{
    const std::string& before = GetParam().bytes;
    WriteAll(path, before);
    ASSERT_EQ(RemoveInARun(path), GetParam().removed);
    // A run that removed nothing gives undo nothing to work on, so there is no entry to look at
    // and the test ends here.
    if (!GetParam().removed) {
        EXPECT_EQ(ReadAll(path), before) << "a file without a tag is left alone";
        EXPECT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::NothingToUndo);
        return;
    }
    // A trailer is 128 bytes: the row of 1000 audio bytes goes from 1128 to 1000, and the row with
    // only a tag becomes an empty file.
    EXPECT_EQ(ReadAll(path), before.substr(0, before.size() - 128));

    // The dry run has to come first and leave the file cut. Had it written the tag back, the real
    // undo below would meet a file already as before and not report Restored.
    const UndoResult dry = UndoRun(JournalDir(), "", true);
    ASSERT_EQ(dry.Entries.size(), 1u);
    EXPECT_TRUE(dry.Entries[0].Removes);
    EXPECT_EQ(dry.Entries[0].Outcome, EntryOutcome::WouldRestore);
    EXPECT_EQ(ReadAll(path), before.substr(0, before.size() - 128));

    const UndoResult undo = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(undo.Entries.size(), 1u);
    EXPECT_EQ(undo.Entries[0].Outcome, EntryOutcome::Restored);
    EXPECT_EQ(ReadAll(path), before);
}

// The rows with a tag to remove.
class RemovalOfATag : public Removal {};

// What another program did to the file since the removal; nullopt when it
// cannot do that to this file.
struct ChangeSinceRemoval {
    const char* label;
    std::optional<std::string> (*change)(const std::string& left);
};

std::ostream& operator<<(std::ostream& os, const ChangeSinceRemoval& c) { return os << c.label; }

const ChangeSinceRemoval ChangesSinceRemoval[] = {
    // Another tagger appended a tag of its own.
    {"ATagAppended", [](const std::string& left) -> std::optional<std::string> {
         return left + TrailerWithTitle("Theirs");
     }},
    // The same size as the removal left, other bytes at its end: only the
    // digest of those bytes tells them apart.
    {"SameSizeOtherBytes", [](const std::string& left) -> std::optional<std::string> {
         if (left.empty())
             return std::nullopt;
         std::string changed = left;
         changed.back() = static_cast<char>(changed.back() ^ 0x55);
         return changed;
     }},
};

class RemovedTagChangedSince
    : public ::testing::TestWithParam<std::tuple<RemovalCase, ChangeSinceRemoval>> {
protected:
    TempDir tmp;
    std::string path = tmp / "song.mp3";
    std::string JournalDir() const { return tmp / "state/Varnello/journal"; }
};

TEST_P(RemovedTagChangedSince, IsLeftAlone)
{
    const auto& [file, change] = GetParam();
    WriteAll(path, file.bytes);
    {
        Journal journal(RunKind::SingleFile, path, "remove", JournalDir());
        bool removed = false;
        ASSERT_EQ(RemoveTagDetailed(path, removed, &journal), Platform::Error::None);
        ASSERT_TRUE(removed);
    }
    const std::optional<std::string> changed = change.change(ReadAll(path));
    ASSERT_TRUE(changed);
    WriteAll(path, *changed);
    const UndoResult undo = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(undo.Entries.size(), 1u);
    EXPECT_EQ(undo.Entries[0].Outcome, EntryOutcome::Changed);
    EXPECT_EQ(ReadAll(path), *changed);
}

TEST_P(RemovalOfATag, AFilePutBackMeanwhileIsAlreadyAsBefore)
{
    WriteAll(path, GetParam().bytes);
    ASSERT_TRUE(RemoveInARun(path));
    WriteAll(path, GetParam().bytes);
    const UndoResult undo = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(undo.Entries.size(), 1u);
    EXPECT_EQ(undo.Entries[0].Outcome, EntryOutcome::AlreadyAsBefore);
    EXPECT_EQ(ReadAll(path), GetParam().bytes);
}

// The short rows matter because undo checks the bytes left at the end: after the cut, 40 bytes
// remain in one and none in the other, both fewer than the 128 of a trailer.
const std::vector<RemovalCase> TaggedFiles = {
    {"AudioAndATag", Audio(1000) + TrailerWithTitle("Old"), true},
    {"LessAudioThanATrailer", Audio(40) + TrailerWithTitle("Old"), true},
    {"OnlyATag", TrailerWithTitle("Old"), true},
};

std::vector<RemovalCase> AllFiles()
{
    std::vector<RemovalCase> files = TaggedFiles;
    files.push_back({"NoTag", Audio(1000), false});
    files.push_back({"ShorterThanATrailer", Audio(100), false});
    // Another tagger's APEv2 tag, whose header puts "TAG" where an ID3v1 tag would begin.
    files.push_back({"ApeTagOf131Bytes", Audio(200) + ApeTagOf131Bytes(), false});
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, Removal, ::testing::ValuesIn(AllFiles()),
                         [](const auto& info) { return std::string(info.param.label); });
INSTANTIATE_TEST_SUITE_P(Files, RemovalOfATag, ::testing::ValuesIn(TaggedFiles),
                         [](const auto& info) { return std::string(info.param.label); });
// Every tagged file with every change it can take: a file that was all tag
// has no byte left to change.
std::vector<std::tuple<RemovalCase, ChangeSinceRemoval>> FilesAndChanges()
{
    std::vector<std::tuple<RemovalCase, ChangeSinceRemoval>> rows;
    for (const RemovalCase& file : TaggedFiles)
        for (const ChangeSinceRemoval& change : ChangesSinceRemoval)
            if (change.change(file.bytes.substr(0, file.bytes.size() - 128)))
                rows.emplace_back(file, change);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(FilesAndChanges, RemovedTagChangedSince, ::testing::ValuesIn(FilesAndChanges()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
                         });

TEST(RemovalFormat, AnEntryReadsBackAsARemoval)
{
    JournalEntry entry;
    entry.Sequence = 3;
    entry.Path = "/music/a.mp3";
    entry.SizeBefore = 1128;
    entry.Removes = true;
    // The two fills differ, so the old trailer and the bytes behind the digest cannot be mistaken
    // for each other when they are read back.
    entry.OldTrailer.fill(0x54);
    TrailerBytes tail;
    tail.fill(0x61);
    entry.NewDigest = DigestOfTrailer(tail);
    const RunHeader header{1, RunKind::SingleFile, "/music/a.mp3", "remove"};
    const std::vector<std::uint8_t> bytes = EncodeEntry(entry, header.Target);

    // The parser is given a run as a header followed directly by its entry, built in memory with
    // no file involved.
    std::vector<std::uint8_t> file = EncodeHeader(header);
    file.insert(file.end(), bytes.begin(), bytes.end());
    const std::vector<JournalEntry> back =
        ParseRun(std::string_view(reinterpret_cast<const char*>(file.data()), file.size())).Entries;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].Removes);
    EXPECT_FALSE(back[0].Overwrites);
    EXPECT_EQ(back[0].SizeBefore, 1128u);
    EXPECT_EQ(back[0].OldTrailer, entry.OldTrailer);
    EXPECT_EQ(back[0].NewDigest, entry.NewDigest);
}

}  // namespace
