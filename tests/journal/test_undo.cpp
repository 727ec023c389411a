#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/File.h"
#include "support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using namespace TaggerModule;
using namespace TestSupport;

namespace {

class UndoTest : public ::testing::Test {
protected:
    std::string JournalDir() const { return tmp / "state/Varnello/journal"; }

    // One batch run over the files, each given a tag named after it.
    std::string RunBatch(const std::vector<std::string>& paths)
    {
        Journal journal(RunKind::Batch, (tmp.Path() / "music").string(), "%Artist% - %Title%", JournalDir());
        int n = 0;
        // The titles go New A, New B and so on, one for each path, so two writes in a run leave
        // different tags even when both paths lead to one file.
        for (const auto& path : paths)
            EXPECT_EQ(WriteTagDetailed(path, TagWithTitle(u"New " + std::u16string(1, u'A' + n++)), &journal),
                      Platform::Error::None)
                << path;
        journal.Finish();
        EXPECT_FALSE(journal.Failed());
        EXPECT_EQ(journal.Entries(), paths.size());
        return journal.RunId();
    }

    // The map keeps its keys sorted, so an index such as paths[0] means the same file in each
    // call.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : original)
            paths.push_back(path);
        return paths;
    }

    void ExpectOriginal(const std::string& path) const
    {
        EXPECT_EQ(ReadAll(path), original.at(path)) << path;
    }

    // Must stay declared before original: members are set up in this order, and original builds
    // its tree inside this directory.
    TempDir tmp;
    std::map<std::string, std::string> original = MakeMixedTree(tmp.Path() / "music");
};

TEST_F(UndoTest, RestoresEveryFileByteForByte)
{
    const std::string id = RunBatch(Paths());
    ASSERT_FALSE(id.empty());
    // Without this, a run that wrote nothing would pass the checks after the undo as well.
    for (const auto& [path, bytes] : original)
        ASSERT_NE(ReadAll(path), bytes) << "the run did not change " << path;

    const UndoResult result = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    EXPECT_EQ(result.Run.Id, id);
    ASSERT_EQ(result.Entries.size(), original.size());
    for (const auto& entry : result.Entries)
        EXPECT_EQ(entry.Outcome, EntryOutcome::Restored) << entry.Path;
    EXPECT_TRUE(AllRestored(result));
    for (const auto& [path, bytes] : original)
        ExpectOriginal(path);
}

TEST_F(UndoTest, UndoTwiceFindsNothingLeft)
{
    const std::string id = RunBatch(Paths());
    ASSERT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::Done);
    // Unnamed, an undone run is passed over; named, it is recognised and reported as already
    // undone, with no entries gone through.
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::NothingToUndo);
    const UndoResult named = UndoRun(JournalDir(), id, false);
    EXPECT_EQ(named.Status, UndoStatus::AlreadyUndone);
    EXPECT_TRUE(named.Entries.empty());
    for (const auto& [path, bytes] : original)
        ExpectOriginal(path);

    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(JournalDir(), error);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Undone);
    EXPECT_EQ(runs[0].Restored, original.size());
}

TEST_F(UndoTest, NewestRunFirstAndUnknownRun)
{
    const auto paths = Paths();
    const std::string first = RunBatch({paths[0]});
    const std::string second = RunBatch({paths[1]});
    // Ids compare as text in the order the runs were made, even for two runs made one right after
    // the other.
    ASSERT_LT(first, second);
    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(JournalDir(), error);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Id, second);
    EXPECT_EQ(runs[1].Id, first);
    EXPECT_EQ(runs[0].Header.Kind, RunKind::Batch);
    EXPECT_EQ(runs[0].Header.Detail, "%Artist% - %Title%");

    // Each call takes one run: this one undoes second, which then no longer counts, so the next
    // call reaches first.
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Run.Id, second);
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Run.Id, first);
    EXPECT_EQ(UndoRun(JournalDir(), "20000101-000000-000000", false).Status, UndoStatus::NoSuchRun);
    ExpectOriginal(paths[0]);
    ExpectOriginal(paths[1]);
}

struct ChangeCase {
    const char* name;
    void (*change)(const std::string& path);
    const char* victim = nullptr;  // the file's name in the tree; the second file (an appended tag) when null
};

inline void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// Adds only the parameter interface, since TestWithParam would bring in a second ::testing::Test
// base beside the one from UndoTest.
class UndoChangedFile : public UndoTest, public ::testing::WithParamInterface<ChangeCase> {};

// A file that changed since the run is the user's newer state: undo must not touch it.
TEST_P(UndoChangedFile, IsLeftAlone)
{
    const auto paths = Paths();
    RunBatch(paths);
    const std::string victim =
        GetParam().victim ? Utf8Path(tmp.Path() / "music" / GetParam().victim) : paths[1];
    ASSERT_TRUE(original.count(victim)) << victim;
    GetParam().change(victim);
    const std::string changed = ReadAll(victim);

    const UndoResult result = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    EXPECT_FALSE(AllRestored(result));
    for (const auto& entry : result.Entries) {
        if (entry.Path == victim)
            EXPECT_EQ(entry.Outcome, EntryOutcome::Changed);
        else
            EXPECT_EQ(entry.Outcome, EntryOutcome::Restored) << entry.Path;
    }
    EXPECT_EQ(ReadAll(victim), changed);
    for (const auto& path : paths) {
        if (path != victim)
            ExpectOriginal(path);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoChangedFile,
    ::testing::Values(
        ChangeCase{"Retagged", [](const std::string& p) { WriteTagDetailed(p, TagWithTitle(u"Later")); }},
        ChangeCase{"Grown", [](const std::string& p) { WriteAll(p, ReadAll(p) + "more"); }},
        ChangeCase{"Shrunk", [](const std::string& p) { WriteAll(p, ReadAll(p).substr(0, 200)); }},
        ChangeCase{"SameSizeOtherBytes", [](const std::string& p) {
            std::string b = ReadAll(p);
            b[b.size() - 1] ^= 0x55;
            WriteAll(p, b);
        }},
        // An overwritten tag: the size is the one before the run as well, so
        // only the bytes tell a change from a file already as before.
        ChangeCase{"SameSizeOtherBytesOverAnOldTag",
                   [](const std::string& p) {
                       std::string b = ReadAll(p);
                       b[b.size() - 1] ^= 0x55;
                       WriteAll(p, b);
                   },
                   "Tagged - Two.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, LockedFileIsReportedAndCanBeRetried)
{
    const auto paths = Paths();
    const std::string id = RunBatch(paths);
    const std::string locked = paths[0];
    const std::string afterRun = ReadAll(locked);
    {
        Platform::Error error = Platform::Error::None;
        // This open handle is what makes undo report the file as locked. The block ends its life
        // before the retry, which would otherwise meet the same lock.
        auto holder = Platform::NativeFileSystem().Open(locked, Platform::Access::Read, error);
        ASSERT_TRUE(holder);
        const UndoResult result = UndoRun(JournalDir(), "", false);
        ASSERT_EQ(result.Status, UndoStatus::Done);
        for (const auto& entry : result.Entries)
            EXPECT_EQ(entry.Outcome, entry.Path == locked ? EntryOutcome::Locked : EntryOutcome::Restored)
                << entry.Path;
    }
    // Read once the holder has gone: on Windows it kept readers out too.
    EXPECT_EQ(ReadAll(locked), afterRun);
    // Partly undone: not picked again by itself, but the named run retries what is left.
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::NothingToUndo);
    // Files already restored are not gone through again, so one entry is left; after it the run
    // counts as wholly undone.
    const UndoResult retry = UndoRun(JournalDir(), id, false);
    ASSERT_EQ(retry.Status, UndoStatus::Done);
    ASSERT_EQ(retry.Entries.size(), 1u);
    EXPECT_EQ(retry.Entries[0].Path, locked);
    EXPECT_EQ(retry.Entries[0].Outcome, EntryOutcome::Restored);
    for (const auto& path : paths)
        ExpectOriginal(path);
    EXPECT_EQ(UndoRun(JournalDir(), id, false).Status, UndoStatus::AlreadyUndone);
}

TEST_F(UndoTest, MissingFileIsReported)
{
    const auto paths = Paths();
    RunBatch(paths);
    std::filesystem::remove(FsPath(paths[2]));
    const UndoResult result = UndoRun(JournalDir(), "", false);
    for (const auto& entry : result.Entries)
        EXPECT_EQ(entry.Outcome, entry.Path == paths[2] ? EntryOutcome::Missing : EntryOutcome::Restored);
    EXPECT_FALSE(std::filesystem::exists(FsPath(paths[2])));
}

TEST_F(UndoTest, DryRunChangesNothing)
{
    const auto paths = Paths();
    RunBatch(paths);
    std::map<std::string, std::string> afterRun;
    for (const auto& path : paths)
        afterRun[path] = ReadAll(path);

    // The last argument asks for a dry run, which reports WouldRestore where a real one would
    // write.
    const UndoResult dry = UndoRun(JournalDir(), "", true);
    ASSERT_EQ(dry.Status, UndoStatus::Done);
    for (const auto& entry : dry.Entries)
        EXPECT_EQ(entry.Outcome, EntryOutcome::WouldRestore);
    for (const auto& path : paths)
        EXPECT_EQ(ReadAll(path), afterRun[path]);
    // Not marked: the real undo still finds it.
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::Done);
    for (const auto& path : paths)
        ExpectOriginal(path);
}

// The same file written twice in one run (say, through a hard link): undone
// newest first, it gets back its very first state.
TEST_F(UndoTest, SameFileTwiceInOneRun)
{
    const std::string path = Paths()[0];
    const std::string link = tmp / "music/link.mp3";
    std::filesystem::create_hard_link(FsPath(path), FsPath(link));
    // The first entry leads from the original to New A, the second from New A to New B. Undone in
    // reverse, each finds the contents it recorded; in the other order the first would meet New B
    // and take the file for changed.
    RunBatch({path, link});
    EXPECT_EQ(UndoRun(JournalDir(), "", false).Status, UndoStatus::Done);
    ExpectOriginal(path);
}

// An entry goes out before its write; a write that then never happened
// leaves the file as it was, which undo accepts without complaint.
TEST_F(UndoTest, EntryWithoutItsWrite)
{
    const std::string path = Paths()[0];
    {
        // The block ends the journal's life before UndoRun reads the run. The entry is announced
        // through BeforeWrite, and no call writes the tag.
        Journal journal(RunKind::SingleFile, path, "", JournalDir());
        const TrailerBytes none{};
        const TrailerBytes fresh = RecordToTrailer(TagWithTitle(u"Never"));
        journal.BeforeWrite(TagWrite{path, original.at(path).size(), false, none, fresh, false});
    }
    const UndoResult result = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(result.Entries.size(), 1u);
    EXPECT_EQ(result.Entries[0].Outcome, EntryOutcome::AlreadyAsBefore);
    // AllRestored accepts AlreadyAsBefore too, since the file is in the state the undo aims for.
    EXPECT_TRUE(AllRestored(result));
    ExpectOriginal(path);
}

// What stands at a journalled path now is not a file undo may write.
TEST_F(UndoTest, PathThatIsNoLongerARegularFile)
{
    const auto paths = Paths();
    RunBatch(paths);
    std::filesystem::remove(FsPath(paths[0]));
    std::filesystem::create_directory(FsPath(paths[0]));
    std::vector<std::string> notRegular = {paths[0]};
#ifndef _WIN32
    // A FIFO too; Windows folders hold none.
    ASSERT_EQ(::mkfifo(paths[0].c_str(), 0644) == 0, false);  // the directory is in the way
    // mkfifo fails on a path that exists, so the file goes first. A plain open of a FIFO for
    // reading blocks until a writer comes, so an undo that did this would hang here.
    std::filesystem::remove(paths[1]);
    ASSERT_EQ(::mkfifo(paths[1].c_str(), 0644), 0);
    notRegular.push_back(paths[1]);
#endif

    const UndoResult result = UndoRun(JournalDir(), "", false);
    for (const auto& entry : result.Entries) {
        if (std::find(notRegular.begin(), notRegular.end(), entry.Path) != notRegular.end()) {
            EXPECT_EQ(entry.Outcome, EntryOutcome::Failed) << entry.Path;
            EXPECT_EQ(entry.Error, Platform::Error::NotRegularFile) << entry.Path;
        } else {
            EXPECT_EQ(entry.Outcome, EntryOutcome::Restored) << entry.Path;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(FsPath(paths[0])));
#ifndef _WIN32
    EXPECT_TRUE(std::filesystem::is_fifo(paths[1]));
#endif
}

}  // namespace

namespace {

// A front end whose output failed stops the undo between two files; the run
// is then partly undone, and naming it again puts back the rest.
TEST_F(UndoTest, StopEndsItBetweenTwoFilesAndTheRestCanBeTriedAgain)
{
    const std::string id = RunBatch(Paths());
    std::size_t seen = 0;
    UndoProgress progress;
    progress.Entry = [&](const EntryResult&) { ++seen; };
    // Becomes true once Entry has been called for the second file, so the undo stops before the
    // third. Both callbacks share seen by reference, so it must outlive the UndoRun call.
    progress.Stop = [&] { return seen == 2; };
    const UndoResult stopped = UndoRun(JournalDir(), "", false, progress);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(stopped.Done, 2u);
    std::size_t asBefore = 0;
    // Counts files instead of naming them, so it holds whichever two were undone first.
    for (const auto& [path, bytes] : original)
        asBefore += ReadAll(path) == bytes;
    EXPECT_EQ(asBefore, 2u);

    const UndoResult rest = UndoRun(JournalDir(), id, false);
    EXPECT_FALSE(rest.Stopped);
    // Done covers this call alone, not the two files put back before.
    EXPECT_EQ(rest.Done, original.size() - 2);
    for (const auto& [path, bytes] : original)
        ExpectOriginal(path);
}

}  // namespace
