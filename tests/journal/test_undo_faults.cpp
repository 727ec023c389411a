// Undo through an in-memory file system whose writes fail or fall short: a
// file undo could not put back is left exactly as the run left it.

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "support/JournalFixtures.h"
#include "support/MemoryFileSystem.h"

#include <gtest/gtest.h>

using namespace TaggerModule;
using namespace TestSupport;
using Platform::Error;

namespace {

const std::string Path = "/music/song.mp3";

class UndoFaults : public ::testing::Test {
protected:
    std::string JournalDir() const { return tmp / "journal"; }

    // One run that tags the file; gives its id, with the file as the run left it in `tagged`.
    std::string RunOver(const std::string& content)
    {
        fs.Add(Path, content);
        original = content;
        Journal journal(RunKind::Batch, "/music", "%Title%", JournalDir());
        EXPECT_EQ(WriteTagDetailed(Path, TagWithTitle(u"New"), &journal, fs), Error::None);
        journal.Finish();
        EXPECT_EQ(journal.Entries(), 1u);
        tagged = fs.Bytes(Path);
        EXPECT_NE(tagged, original);
        return journal.RunId();
    }

    // The failed entry is reported as such, and a later undo still puts the file back.
    void ExpectFailedThenRetried(const UndoResult& failed, Error reason, const std::string& id)
    {
        ASSERT_EQ(failed.Entries.size(), 1u);
        EXPECT_EQ(failed.Entries[0].Outcome, EntryOutcome::Failed);
        EXPECT_EQ(failed.Entries[0].Error, reason);
        EXPECT_FALSE(AllRestored(failed));
        EXPECT_TRUE(fs.Bytes(Path) == tagged) << "size " << fs.Bytes(Path).size() << ", run left " << tagged.size();

        const UndoResult retry = UndoRun(JournalDir(), id, false, fs);
        ASSERT_EQ(retry.Entries.size(), 1u);
        EXPECT_EQ(retry.Entries[0].Outcome, EntryOutcome::Restored);
        EXPECT_TRUE(fs.Bytes(Path) == original);
    }

    TempDir tmp;
    MemoryFileSystem fs;
    std::string original;
    std::string tagged;
};

class UndoCut : public UndoFaults, public ::testing::WithParamInterface<std::size_t> {};

// Whatever part of the old trailer went out before the write failed, the
// run's trailer is back in full.
TEST_P(UndoCut, LeavesTheTrailerTheRunWrote)
{
    const std::string id = RunOver(Audio(700) + TrailerWithTitle("Old"));
    fs.FailNextWrites({{GetParam(), Error::NoSpace}});
    ExpectFailedThenRetried(UndoRun(JournalDir(), "", false, fs), Error::NoSpace, id);
}

INSTANTIATE_TEST_SUITE_P(EveryCut, UndoCut, ::testing::Range(std::size_t{0}, std::size_t{Trailer::Size}),
                         [](const auto& info) { return "Cut" + std::to_string(info.param); });

TEST_F(UndoFaults, BareShortCountIsAShortWrite)
{
    const std::string id = RunOver(Audio(700) + TrailerWithTitle("Old"));
    fs.FailNextWrites({{100, Error::None}});
    ExpectFailedThenRetried(UndoRun(JournalDir(), "", false, fs), Error::ShortWrite, id);
}

TEST_F(UndoFaults, FailedCutOfAnAppendedTrailerLeavesIt)
{
    const std::string id = RunOver(Audio(700));
    fs.FailTruncate(Error::IoError);
    const UndoResult failed = UndoRun(JournalDir(), "", false, fs);
    fs.FailTruncate(Error::None);
    ExpectFailedThenRetried(failed, Error::IoError, id);
}

}  // namespace

namespace {

class UndoRemovalCut : public UndoFaults, public ::testing::WithParamInterface<std::size_t> {};

// Putting a removed tag back appends it: whatever part of it went out before
// the write failed is cut off again, and a later undo puts it back whole.
TEST_P(UndoRemovalCut, LeavesTheFileAsTheRemovalLeftIt)
{
    original = Audio(700) + TrailerWithTitle("Old");
    fs.Add(Path, original);
    Journal journal(RunKind::SingleFile, Path, "remove", JournalDir());
    bool removed = false;
    ASSERT_EQ(RemoveTagDetailed(Path, removed, &journal, fs), Error::None);
    journal.Finish();
    ASSERT_TRUE(removed);
    tagged = fs.Bytes(Path);
    ASSERT_EQ(tagged, Audio(700));

    fs.FailNextWrites({{GetParam(), Error::NoSpace}});
    ExpectFailedThenRetried(UndoRun(JournalDir(), "", false, fs), Error::NoSpace, journal.RunId());
}

INSTANTIATE_TEST_SUITE_P(EveryCut, UndoRemovalCut, ::testing::Range(std::size_t{0}, std::size_t{Trailer::Size}),
                         [](const auto& info) { return "Cut" + std::to_string(info.param); });

}  // namespace
