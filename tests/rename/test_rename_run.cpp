// Rename runs over real trees: what each file is told, what the tree holds
// after the run, that a dry run tells the same, and that undo gives the tree
// back exactly.

#include "RenameFixtures.h"

#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "support/Fixtures.h"
#include "support/Links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace TaggerModule;
using namespace RenameTest;

namespace {

struct File {
    std::string path;          // relative, "/" between folders
    std::optional<Song> song;  // nullopt: no tag
};

struct RunCase {
    std::string label;
    std::u16string format;
    bool subDirs;
    std::vector<File> files;
    std::map<std::string, std::string> told;  // old path -> what the run tells of it
    std::set<std::string> after;              // every file of the tree after the run
};

std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.label; }

const Song Queen{"Queen", "Bohemian Rhapsody", "A Night at the Opera", 11};
const Song QueenToo{"Queen", "Love of My Life", "A Night at the Opera", 9};

std::string Relative(const std::string& root, const std::string& path)
{
    std::string rel = path.size() > root.size() ? path.substr(root.size() + 1) : std::string();
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    return rel;
}

std::map<std::string, std::string> Summarise(const std::string& root, const std::vector<Told>& told, bool dryRun)
{
    std::map<std::string, std::string> out;
    for (const Told& t : told) {
        std::string what;
        switch (t.result) {
        case RenameResult::Renamed: what = dryRun ? "WRONG renamed in a dry run" : "-> " + Relative(root, t.newPath); break;
        case RenameResult::WouldRename: what = dryRun ? "-> " + Relative(root, t.newPath) : "WRONG would-rename"; break;
        case RenameResult::Unchanged: what = "unchanged"; break;
        case RenameResult::Failed: what = "error: " + std::string(Platform::Describe(t.error)); break;
        case RenameResult::LeftAlone:
            what = t.skip == RenameSkip::NoTag         ? "no tag"
                   : t.skip == RenameSkip::EmptyField  ? "empty field"
                   : t.skip == RenameSkip::TakenInRun  ? "taken in run: " + Relative(root, t.newPath)
                   : t.skip == RenameSkip::Exists      ? "exists: " + Relative(root, t.newPath)
                   : t.skip == RenameSkip::NameTooLong ? "too long"
                                                       : "?";
            break;
        }
        EXPECT_TRUE(out.emplace(Relative(root, t.path), what).second) << "told twice: " << t.path;
    }
    return out;
}

std::set<std::string> FilesOf(const Tree& tree)
{
    std::set<std::string> files;
    for (const auto& [path, content] : tree)
        if (content != "/")
            files.insert(path);
    return files;
}

void Build(const std::string& root, const std::vector<File>& files)
{
    int seed = 0;
    for (const File& f : files) {
        const std::filesystem::path path = TestSupport::FsPath(root + "/" + f.path);
        std::filesystem::create_directories(path.parent_path());
        TestSupport::WriteAll(TestSupport::Utf8Path(path), Mp3Bytes(f.song, ++seed));
    }
}

const RunCase RunCases[] = {
    {"Flat",
     u"%Artist% - %Title%",
     false,
     {{"track01.mp3", Queen}, {"plain.mp3", std::nullopt}, {"untitled.mp3", Song{"Queen", "", "", 0}}, {"notes.txt", Queen}},
     {{"track01.mp3", "-> Queen - Bohemian Rhapsody.mp3"}, {"plain.mp3", "no tag"}, {"untitled.mp3", "empty field"}},
     {"Queen - Bohemian Rhapsody.mp3", "plain.mp3", "untitled.mp3", "notes.txt"}},
    {"SecondFileOfOneNameLeftAlone",
     u"%Artist% - %Title%",
     false,
     {{"a.mp3", Queen}, {"b.mp3", Queen}},
     {{"a.mp3", "-> Queen - Bohemian Rhapsody.mp3"}, {"b.mp3", "taken in run: Queen - Bohemian Rhapsody.mp3"}},
     {"Queen - Bohemian Rhapsody.mp3", "b.mp3"}},
    {"NeverOverAnExistingFile",
     u"%Title%",
     false,
     {{"a.mp3", Song{"X", "Taken", "", 0}}, {"Taken.mp3", std::nullopt}},
     {{"a.mp3", "exists: Taken.mp3"}, {"Taken.mp3", "no tag"}},
     {"a.mp3", "Taken.mp3"}},
    {"SwappedNamesBothLeftAlone",
     u"%Title%",
     false,
     {{"a.mp3", Song{"X", "b", "", 0}}, {"b.mp3", Song{"X", "a", "", 0}}},
     {{"a.mp3", "exists: b.mp3"}, {"b.mp3", "exists: a.mp3"}},
     {"a.mp3", "b.mp3"}},
    {"NameFreedEarlierInTheRun",
     u"%Title%",
     false,
     {{"a.mp3", Song{"X", "c", "", 0}}, {"b.mp3", Song{"X", "a", "", 0}}},
     {{"a.mp3", "-> c.mp3"}, {"b.mp3", "-> a.mp3"}},
     {"a.mp3", "c.mp3"}},
    {"AlreadyNamedSo",
     u"%Artist% - %Title%",
     false,
     {{"Queen - Bohemian Rhapsody.mp3", Queen}},
     {{"Queen - Bohemian Rhapsody.mp3", "unchanged"}},
     {"Queen - Bohemian Rhapsody.mp3"}},
    {"LetterCaseOnly",
     u"%Title%",
     false,
     {{"queen.mp3", Song{"X", "Queen", "", 0}}},
     {{"queen.mp3", "-> Queen.mp3"}},
     {"Queen.mp3"}},
    {"FoldersMadeUnderTheRun",
     u"%Artist%/%Album%/%Track% - %Title%",
     false,
     {{"a.mp3", Queen}, {"b.mp3", QueenToo}},
     {{"a.mp3", "-> Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3"},
      {"b.mp3", "-> Queen/A Night at the Opera/09 - Love of My Life.mp3"}},
     {"Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3", "Queen/A Night at the Opera/09 - Love of My Life.mp3"}},
    {"SubdirectoriesKeepTheirFiles",
     u"%Artist% - %Title%",
     true,
     {{"disc1/a.mp3", Queen}, {"disc2/deeper/b.mp3", QueenToo}},
     {{"disc1/a.mp3", "-> disc1/Queen - Bohemian Rhapsody.mp3"},
      {"disc2/deeper/b.mp3", "-> disc2/deeper/Queen - Love of My Life.mp3"}},
     {"disc1/Queen - Bohemian Rhapsody.mp3", "disc2/deeper/Queen - Love of My Life.mp3"}},
    // The walk meets the moved file again in a folder that was there: it is not taken twice.
    {"IntoAFolderTheWalkMeetsLater",
     u"%Artist%/%Album%/%Track% - %Title%",
     true,
     {{"a.mp3", Queen}, {"Queen/A Night at the Opera/09 - Love of My Life.mp3", QueenToo}},
     {{"a.mp3", "-> Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3"},
      {"Queen/A Night at the Opera/09 - Love of My Life.mp3", "unchanged"}},
     {"Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3", "Queen/A Night at the Opera/09 - Love of My Life.mp3"}},
    {"HostileTagsStayUnderTheRun",
     u"%Artist%/%Title%",
     false,
     {{"a.mp3", Song{"../../outside", "..", "", 0}}, {"b.mp3", Song{"..", "x/y", "", 0}}},
#ifdef _WIN32
     // Windows drops the dots that end a folder's name.
     {{"a.mp3", "-> .._.._outside/...mp3"}, {"b.mp3", "-> _/x_y.mp3"}},
     {".._.._outside/...mp3", "_/x_y.mp3"}},
#else
     {{"a.mp3", "-> .._.._outside/...mp3"}, {"b.mp3", "-> __/x_y.mp3"}},
     {".._.._outside/...mp3", "__/x_y.mp3"}},
#endif
};

class RenameRunTest : public ::testing::TestWithParam<std::tuple<RunCase, unsigned>> {};

// With jobs (files read and renamed on several threads at once) every file
// is told the same, in the same order, as with one at a time.
TEST_P(RenameRunTest, TellsEachFileRenamesAndUndoes)
{
    const RunCase& c = std::get<0>(GetParam());
    const unsigned jobs = std::get<1>(GetParam());
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    Build(root, c.files);
    const Tree before = Snapshot(root);

    RenameSettings settings;
    settings.directory = root;
    settings.format = c.format;
    settings.bSubDirs = c.subDirs;
    settings.dryRun = true;
    Keeper preview;
    RenameRun(settings).Run(preview);
    EXPECT_EQ(Summarise(root, preview.files, true), c.told) << "the dry run";
    EXPECT_EQ(Snapshot(root), before) << "a dry run moved something";

    settings.dryRun = false;
    settings.jobs = jobs;
    RenameRun run(settings);
    Keeper real;
    ASSERT_TRUE(run.Run(real));
    std::vector<std::string> order, dryOrder;
    for (const Told& t : real.files)
        order.push_back(t.path);
    for (const Told& t : preview.files)
        dryOrder.push_back(t.path);
    EXPECT_EQ(order, dryOrder) << "told in another order";
    std::map<std::string, std::string> expected = c.told;
    EXPECT_EQ(Summarise(root, real.files, false), expected);
    EXPECT_EQ(FilesOf(Snapshot(root)), c.after);

    const bool renamedAny = std::any_of(real.files.begin(), real.files.end(),
                                        [](const Told& t) { return t.result == RenameResult::Renamed; });
    // A rename that found its name taken was journaled first, and is
    // marked as not taken: undo has nothing of it to do.
    if (run.RunId().empty()) {
        EXPECT_FALSE(renamedAny);
        return;
    }
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_EQ(undo.Status, UndoStatus::Done);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(undo.Run.Files, static_cast<std::size_t>(std::count_if(real.files.begin(), real.files.end(), [](const Told& t) {
                  return t.result == RenameResult::Renamed;
              })));
    for (const EntryResult& entry : undo.Entries)
        EXPECT_EQ(entry.Outcome, EntryOutcome::Restored) << entry.Path;
    EXPECT_EQ(Snapshot(root), before) << "undo did not give the tree back";
}

INSTANTIATE_TEST_SUITE_P(Trees, RenameRunTest, ::testing::Combine(::testing::ValuesIn(RunCases), ::testing::Values(1u, 4u)),
                         [](const auto& info) {
                             return std::get<0>(info.param).label + "_jobs" + std::to_string(std::get<1>(info.param));
                         });

// What undo leaves alone, and why, after the tree changed behind the run.
struct AfterCase {
    std::string label;
    void (*change)(const std::string& root);
    std::string leftAlone;   // the path (relative) undo leaves alone
    EntryOutcome outcome;
    std::set<std::string> after;  // every file after the undo
};

std::ostream& operator<<(std::ostream& os, const AfterCase& c) { return os << c.label; }

const AfterCase AfterCases[] = {
    {"OldNameTakenMeanwhile",
     [](const std::string& root) { TestSupport::WriteAll(root + "/a.mp3", "someone else's"); },
     "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3",
     EntryOutcome::NameTaken,
     {"a.mp3", "b.mp3", "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3"}},
    {"RenamedFileReplaced",
     [](const std::string& root) {
         const std::string path = root + "/Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3";
         std::filesystem::remove(TestSupport::FsPath(path));
         TestSupport::WriteAll(path, "another file");
     },
     "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3",
     EntryOutcome::Changed,
     {"b.mp3", "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3"}},
    {"RenamedFileGone",
     [](const std::string& root) {
         std::filesystem::remove(TestSupport::FsPath(root + "/Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3"));
     },
     "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3",
     EntryOutcome::Missing,
     {"b.mp3"}},
    {"FolderHoldsAnotherFile",
     [](const std::string& root) { TestSupport::WriteAll(root + "/Queen/cover.jpg", "jpeg"); },
     "Queen",
     EntryOutcome::NotEmpty,
     {"a.mp3", "b.mp3", "Queen/cover.jpg"}},
};

class RenameUndoAfterChanges : public ::testing::TestWithParam<AfterCase> {};

TEST_P(RenameUndoAfterChanges, LeavesAloneWhatIsNotAsTheRunLeftItAndSaysWhy)
{
    const AfterCase& c = GetParam();
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    Build(root, {{"a.mp3", Queen}, {"b.mp3", QueenToo}});
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Artist%/%Album%/%Track% - %Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    c.change(root);

    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    ASSERT_EQ(undo.Status, UndoStatus::Done);
    EXPECT_FALSE(AllRestored(undo));
    std::map<std::string, EntryOutcome> leftAlone;
    for (const EntryResult& entry : undo.Entries)
        if (LeftAlone(entry.Outcome))
            leftAlone.emplace(Relative(root, entry.Path), entry.Outcome);
    // A folder that stays keeps its parent too.
    std::map<std::string, EntryOutcome> expected{{c.leftAlone, c.outcome}};
    if (c.outcome != EntryOutcome::NotEmpty)
        expected.emplace("Queen/A Night at the Opera", EntryOutcome::NotEmpty), expected.emplace("Queen", EntryOutcome::NotEmpty);
    if (c.outcome == EntryOutcome::Missing)
        expected.erase("Queen/A Night at the Opera"), expected.erase("Queen");
    EXPECT_EQ(leftAlone, expected);
    EXPECT_EQ(FilesOf(Snapshot(root)), c.after);

    // Put right, the same run is undone the rest of the way.
    if (c.outcome == EntryOutcome::NotEmpty) {
        std::filesystem::remove(TestSupport::FsPath(root + "/Queen/cover.jpg"));
        const UndoResult again = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
        EXPECT_TRUE(AllRestored(again));
        EXPECT_EQ(FilesOf(Snapshot(root)), (std::set<std::string>{"a.mp3", "b.mp3"}));
        EXPECT_EQ(Snapshot(root).count("Queen"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, RenameUndoAfterChanges, ::testing::ValuesIn(AfterCases),
                         [](const auto& info) { return info.param.label; });

TEST(RenameUndo, MovesNothingIntoAnotherDirectoryThatTookThePath)
{
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    Build(root, {{"a.mp3", Queen}});
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Artist% - %Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    std::filesystem::rename(TestSupport::FsPath(root), TestSupport::FsPath(tmp / "moved"));
    Build(root, {{"Queen - Bohemian Rhapsody.mp3", Queen}});

    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    ASSERT_EQ(undo.Entries.size(), 1u);
    EXPECT_EQ(undo.Entries[0].Outcome, EntryOutcome::Failed);
    EXPECT_EQ(undo.Entries[0].Error, Platform::Error::Replaced);
    EXPECT_EQ(FilesOf(Snapshot(root)), (std::set<std::string>{"Queen - Bohemian Rhapsody.mp3"}));
    EXPECT_EQ(FilesOf(Snapshot(tmp / "moved")), (std::set<std::string>{"Queen - Bohemian Rhapsody.mp3"}));
}

// With jobs the files in flight when the stop comes are finished (and
// journaled, so that undo takes them back); none starts after it.
TEST(RenameRun, StoppedWithFilesInFlightStartsNoRenameAfterIt)
{
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    std::vector<File> files;
    for (int i = 0; i < 400; ++i)
        files.push_back({"t" + std::to_string(1000 + i) + ".mp3", Song{"A", "Song " + std::to_string(i), "", 0}});
    Build(root, files);
    const Tree before = Snapshot(root);
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Artist% - %Title%";
    settings.jobs = 4;
    RenameRun run(settings);
    Keeper told;
    told.stopAfter = 5;
    EXPECT_FALSE(run.Run(told));
    std::size_t renamed = 0;
    for (const std::string& path : FilesOf(Snapshot(root)))
        renamed += path.starts_with("A - ") ? 1 : 0;
    EXPECT_GE(renamed, told.files.size());
    // No more than the walk had handed over when it stopped: a few per worker.
    EXPECT_LE(renamed, told.files.size() + 4 * 4 + 1);
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(undo.Entries.size(), renamed);
    EXPECT_EQ(Snapshot(root), before);
}

TEST(RenameRun, StopsAfterTheFileInHand)
{
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    std::vector<File> files;
    for (int i = 0; i < 6; ++i)
        files.push_back({"t" + std::to_string(i) + ".mp3", Song{"A", "Song " + std::to_string(i), "", 0}});
    Build(root, files);
    const Tree before = Snapshot(root);
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Artist% - %Title%";
    RenameRun run(settings);
    Keeper told;
    told.stopAfter = 2;
    EXPECT_FALSE(run.Run(told));
    ASSERT_EQ(told.files.size(), 2u);
    EXPECT_EQ(FilesOf(Snapshot(root)),
              (std::set<std::string>{"A - Song 0.mp3", "A - Song 1.mp3", "t2.mp3", "t3.mp3", "t4.mp3", "t5.mp3"}));
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(Snapshot(root), before);
}

TEST(RenameRun, NamedFilesAreRenamedInTheirOwnDirectories)
{
    TestSupport::TempDir tmp;
    Build(tmp / "one", {{"a.mp3", Queen}});
    Build(tmp / "two", {{"b.mp3", QueenToo}});
    const Tree before = Snapshot(TestSupport::Utf8Path(tmp.Path()));
    RenameSettings settings;
    settings.files = {tmp / "one/a.mp3", tmp / "two/b.mp3", tmp / "two/missing.mp3"};
    settings.format = u"%Album%/%Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    ASSERT_EQ(told.files.size(), 3u);
    EXPECT_EQ(told.files[2].result, RenameResult::Failed);
    EXPECT_EQ(told.files[2].error, Platform::Error::NotFound);
    EXPECT_EQ(FilesOf(Snapshot(TestSupport::Utf8Path(tmp.Path()))),
              (std::set<std::string>{"one/A Night at the Opera/Bohemian Rhapsody.mp3",
                                     "two/A Night at the Opera/Love of My Life.mp3"}));
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(Snapshot(TestSupport::Utf8Path(tmp.Path())), before);
}

// The run's directory is the first file's: one that is not there leaves the
// other files' steps undoable, each with its own directory.
TEST(RenameRun, NamedFilesAfterOneWhoseDirectoryIsMissing)
{
    TestSupport::TempDir tmp;
    Build(tmp / "one", {{"a.mp3", Queen}, {"b.mp3", QueenToo}});
    const Tree before = Snapshot(TestSupport::Utf8Path(tmp.Path()));
    RenameSettings settings;
    settings.files = {tmp / "gone/x.mp3", tmp / "one/a.mp3", tmp / "gone/y.mp3", tmp / "one/b.mp3"};
    settings.format = u"%Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    ASSERT_EQ(told.files.size(), 4u);
    EXPECT_EQ(told.files[0].error, Platform::Error::NotFound);
    EXPECT_EQ(told.files[1].result, RenameResult::Renamed);
    EXPECT_EQ(told.files[3].result, RenameResult::Renamed);
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo)) << static_cast<int>(undo.Status);
    ASSERT_EQ(undo.Entries.size(), 2u);
    for (const EntryResult& entry : undo.Entries)
        EXPECT_EQ(entry.Outcome, EntryOutcome::Restored) << entry.Path << ": " << Platform::Describe(entry.Error);
    EXPECT_EQ(Snapshot(TestSupport::Utf8Path(tmp.Path())), before);
}

TEST(RenameRun, ALinkIsRenamedAsItselfAndItsFileLeftWhereItIs)
{
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    Build(tmp / "store", {{"song.mp3", Queen}});
    std::filesystem::create_directories(TestSupport::FsPath(root));
    TestSupport::MakeLinkOrSkip(tmp / "store/song.mp3", root + "/link.mp3", false);
    if (::testing::Test::IsSkipped())
        return;
    const Tree before = Snapshot(TestSupport::Utf8Path(tmp.Path()));
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Title%";
    RenameRun run(settings);
    Keeper told;
    ASSERT_TRUE(run.Run(told));
    const Tree after = Snapshot(TestSupport::Utf8Path(tmp.Path()));
    EXPECT_EQ(after.count("music/Bohemian Rhapsody.mp3"), 1u);
    EXPECT_EQ(after.at("store/song.mp3"), before.at("store/song.mp3"));
    const UndoResult undo = UndoRun(Platform::DefaultJournalDirectory(), run.RunId(), false);
    EXPECT_TRUE(AllRestored(undo));
    EXPECT_EQ(Snapshot(TestSupport::Utf8Path(tmp.Path())), before);
}

TEST(RenameRun, AFormatWithAProblemRenamesNothing)
{
    TestSupport::TempDir tmp;
    const std::string root = tmp / "music";
    Build(root, {{"a.mp3", Queen}});
    const Tree before = Snapshot(root);
    RenameSettings settings;
    settings.directory = root;
    settings.format = u"%Skip% - %Title%";
    RenameRun run(settings);
    EXPECT_NE(run.Problem(), "");
    Keeper told;
    run.Run(told);
    EXPECT_TRUE(told.files.empty());
    EXPECT_EQ(Snapshot(root), before);
}

}  // namespace
