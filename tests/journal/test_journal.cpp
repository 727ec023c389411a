#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "support/JournalFixtures.h"
#include "support/SelfChild.h"
#include "support/UserDirectories.h"
#ifdef _WIN32
#include "support/WindowsAccess.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

using namespace TaggerModule;
using namespace TestSupport;

namespace {

// Lists every name in the directory, not only run files, so a count taken from it also catches
// markers and temporary leftovers. The order is whatever the file system gives: callers compare
// the size, or a list of one.
std::vector<std::string> RunFiles(const std::string& dir)
{
    std::vector<std::string> names;
    // directory_iterator throws on a path that does not exist, and a journal directory that was
    // never created is an expected result here.
    if (!std::filesystem::exists(dir))
        return names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

#ifndef _WIN32
// The profile's folder on Windows: tests/windows.
TEST(JournalPlace, FollowsXdgStateHome)
{
    {
        // Each case sits in a block of its own, so its two guards are destroyed before the next
        // case sets the same variables.
        ScopedEnv state("XDG_STATE_HOME", "/srv/state");
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(Platform::DefaultJournalDirectory(), "/srv/state/Varnello/journal");
    }
    {
        ScopedEnv state("XDG_STATE_HOME", std::nullopt);
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(Platform::DefaultJournalDirectory(), "/home/u/.local/state/Varnello/journal");
    }
    {
        // A relative value does not count.
        ScopedEnv state("XDG_STATE_HOME", "relative/state");
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(Platform::DefaultJournalDirectory(), "/home/u/.local/state/Varnello/journal");
    }
    {
        // Nor does a relative HOME: the journal would follow the working directory.
        ScopedEnv state("XDG_STATE_HOME", std::nullopt);
        ScopedEnv home("HOME", "relative/home");
        const std::string directory = Platform::DefaultJournalDirectory();
        // With both variables unusable the result depends on the account running the test, so only
        // its shape is checked: empty, or an absolute path.
        EXPECT_TRUE(directory.empty() || directory.front() == '/') << directory;
        EXPECT_EQ(directory.find("relative/home"), std::string::npos) << directory;
    }
}
#endif  // !_WIN32

// Two journals use the same directory in turn: one finishes without a write and must leave
// nothing, the other writes once and must be on disk at once.
TEST(Journal, RunFileAppearsWithTheFirstWrite)
{
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    {
        // No write came through this journal, so Finish has no run to close: the id stays empty
        // and no file is made.
        Journal journal(RunKind::SingleFile, file, "", dir);
        journal.Finish();
        EXPECT_TRUE(journal.RunId().empty());
    }
    EXPECT_TRUE(RunFiles(dir).empty());

    Journal journal(RunKind::SingleFile, file, "", dir);
    ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
    // Already on disk before the end of the run.
    EXPECT_EQ(RunFiles(dir), std::vector<std::string>{journal.RunId() + ".run"});
    // The run is listed while its journal is still open. History therefore has to accept a run
    // file that has no end yet.
    Platform::Error error = Platform::Error::None;
    auto runs = ListRuns(dir, error);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Files, 1u);
    EXPECT_EQ(runs[0].Header.Kind, RunKind::SingleFile);
    EXPECT_EQ(runs[0].Header.Target, file);
    EXPECT_FALSE(runs[0].Undone);
    journal.Finish();
    EXPECT_FALSE(journal.Failed());
#ifndef _WIN32
    // The directory is the user's own. (Windows gives a new folder the
    // access list of the profile folder it is made in.)
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode, leaving the permission bits to compare.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
}

TEST(Journal, SwitchedOffByEnvironment)
{
    TempDir tmp;
    // The default directory is steered into the temporary folder, so that a journal written in
    // spite of the switch would show up in the last check.
    ScopedEnv state(StateHomeVariable, Utf8Path(tmp.Path()));
    ScopedEnv off("VARNELLO_JOURNAL", "off");
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    Journal journal(RunKind::SingleFile, file);
    EXPECT_TRUE(journal.SwitchedOff());
    ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
    journal.Finish();
    // The tag was still written: 400 bytes of audio and a trailer of 128 make 528.
    EXPECT_EQ(ReadAll(file).size(), 528u);
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "Varnello"));
}

// The counterpart of the test above: the same constructor without a directory, but with the switch
// unset, has to leave one run file under the state directory.
TEST(Journal, OnByDefaultInTheStateDirectory)
{
    TempDir tmp;
    ScopedEnv state(StateHomeVariable, Utf8Path(tmp.Path()));
    ScopedEnv off("VARNELLO_JOURNAL", std::nullopt);
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    Journal journal(RunKind::SingleFile, file);
    ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
    journal.Finish();
    EXPECT_EQ(RunFiles(tmp / "Varnello/journal").size(), 1u);
}

TEST(Journal, KeepsTheLastFiftyRuns)
{
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    std::vector<std::string> ids;
    // Five runs more than are kept. Each has its own Journal, since one Journal stands for one
    // run.
    for (int i = 0; i < 55; ++i) {
        Journal journal(RunKind::SingleFile, file, "", dir);
        ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
        journal.Finish();
        ids.push_back(journal.RunId());
        // Run 2 is among the five that are dropped (0 to 4), so both of its markers have to be
        // gone at the end.
        if (i == 2) {  // a marker goes with its run, and so does one an undo left half-written
            ASSERT_EQ(UndoRun(dir, ids.back(), false).Status, UndoStatus::Done);
            WriteAll(dir + "/." + ids.back() + ".undone.tmp-999", "0\n");
        }
    }
    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(dir, error);
    ASSERT_EQ(runs.size(), KeptRuns);
    // ListRuns gives the newest run first. With 55 runs made and 50 kept, the oldest one left is
    // ids[5].
    EXPECT_EQ(runs.front().Id, ids.back());
    EXPECT_EQ(runs.back().Id, ids[5]);
    EXPECT_EQ(RunFiles(dir).size(), KeptRuns);  // no stray markers
}

// One byte limit, expressed through the sizes of real runs, so that the cases hold whatever a run
// file weighs.
struct LimitCase {
    const char* name;
    int newestSummed;   // the limit: the bytes of this many of the newest older runs...
    long extra;         // ...plus this
    // The run being written is not counted here: the test expects kept + 1 runs in all.
    std::size_t kept;   // older runs left when the next run starts
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
inline void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class JournalLimit : public ::testing::TestWithParam<LimitCase> {};

// Makes five older runs, works out a limit from their sizes on disk, and starts a sixth run under
// that limit. The sixth run's start is what drops older ones.
TEST_P(JournalLimit, DropsTheOldestRunsFirstAndKeepsTheNewestWhole)
{
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    constexpr int Older = 5;
    std::vector<std::string> ids;
    // The text passed to the journal grows from 0 to 400 bytes, so the newest older run is also
    // the one with the longest text.
    for (int i = 0; i < Older; ++i) {
        // Runs of different sizes, so that a limit falls between them.
        Journal journal(RunKind::Batch, file, std::string(static_cast<std::size_t>(100 * i), 'f'), dir);
        ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
        journal.Finish();
        ids.push_back(journal.RunId());
    }
    ASSERT_EQ(UndoRun(dir, ids.back(), false).Status, UndoStatus::Done);  // its marker counts too
    const Platform::JournalStore store(dir);
    std::uint64_t limit = 0;
    // Sums from the newest backwards: with newestSummed 3 it adds ids[4], ids[3] and ids[2].
    for (int i = 0; i < GetParam().newestSummed; ++i)
        limit += RunBytes(store, ids[static_cast<std::size_t>(Older - 1 - i)]);
    // An extra of -1 becomes the largest 64-bit value, and the unsigned addition wraps round, so
    // the limit ends up one byte lower.
    limit += static_cast<std::uint64_t>(GetParam().extra);
    // Shows that RunBytes counts the undo marker as well as the run file. Without that, the limits
    // above would not test the marker's share.
    EXPECT_GT(RunBytes(store, ids.back()), store.SizeOf(ids.back() + ".run"));

    Journal next(RunKind::SingleFile, file, "", dir);
    // Has to come before the first write, because that write starts the run and the older runs are
    // measured then.
    next.LimitBytes(limit);
    ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"U"), &next), Platform::Error::None);
    next.Finish();

    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(dir, error);
    ASSERT_EQ(runs.size(), GetParam().kept + 1);
    EXPECT_EQ(runs.front().Id, next.RunId());
    // Newest first after the new run: runs[1] is ids[4], runs[2] is ids[3], so the runs left are
    // the newest without a gap.
    for (std::size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].Id, ids[Older - i]);
    EXPECT_EQ(RunFiles(dir).size(), runs.size() + 1);  // the runs and the newest older one's marker
}

// The limit is inclusive: exactly three runs' bytes keep three, one byte less keeps two. The
// newest older run stays even when it alone is over the limit, or the limit is 0.
INSTANTIATE_TEST_SUITE_P(Limits, JournalLimit,
                         ::testing::Values(LimitCase{"AllFit", 5, 0, 5}, LimitCase{"ExactlyThree", 3, 0, 3},
                                           LimitCase{"OneByteShortOfThree", 3, -1, 2},
                                           LimitCase{"NewestAloneIsTooBig", 1, -1, 1},
                                           LimitCase{"Zero", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// One value of the variable with the limit it has to give. Text that is refused gives the default
// limit and a problem message.
struct SizeTextCase {
    const char* name;
    std::optional<std::string> value;  // VARNELLO_JOURNAL_MAX; nullopt: unset
    std::uint64_t bytes;
    bool problem;
};

inline void PrintTo(const SizeTextCase& c, std::ostream* os) { *os << c.name; }

class JournalLimitSetting : public ::testing::TestWithParam<SizeTextCase> {};

TEST_P(JournalLimitSetting, IsReadFromTheEnvironment)
{
#ifdef _WIN32
    if (GetParam().value && GetParam().value->empty())
        GTEST_SKIP() << "the C runtime removes a variable set to nothing";
#endif
    ScopedEnv max("VARNELLO_JOURNAL_MAX", GetParam().value);
    const auto limit = JournalLimitFromEnvironment();
    EXPECT_EQ(limit.Bytes, GetParam().bytes);
    EXPECT_EQ(!limit.Problem.empty(), GetParam().problem) << limit.Problem;
    if (GetParam().problem) {
        EXPECT_NE(limit.Problem.find("\"" + *GetParam().value + "\" is not a size"), std::string::npos) << limit.Problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, JournalLimitSetting,
    ::testing::Values(SizeTextCase{"Unset", std::nullopt, DefaultJournalMax, false},
                      SizeTextCase{"Bytes", "4096", 4096, false}, SizeTextCase{"Zero", "0", 0, false},
                      SizeTextCase{"Kilo", "512K", 512u << 10, false}, SizeTextCase{"MegaLower", "3m", 3u << 20, false},
                      SizeTextCase{"Giga", "2G", std::uint64_t{2} << 30, false},
                      SizeTextCase{"Word", "lots", DefaultJournalMax, true},
                      // Set, but to nothing: no size either.
                      SizeTextCase{"Empty", "", DefaultJournalMax, true},
                      SizeTextCase{"Negative", "-1", DefaultJournalMax, true},
                      SizeTextCase{"UnitOnly", "G", DefaultJournalMax, true},
                      SizeTextCase{"TwoUnits", "1KB", DefaultJournalMax, true},
                      SizeTextCase{"Spaces", " 1G", DefaultJournalMax, true},
                      SizeTextCase{"TooManyDigits", "99999999999999999999", DefaultJournalMax, true},
                      SizeTextCase{"TooBigWithItsUnit", "17179869184G", DefaultJournalMax, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Journal, LimitFromTheEnvironmentAppliesToTheUsersJournal)
{
    TempDir tmp;
    ScopedEnv state(StateHomeVariable, Utf8Path(tmp.Path()));
    ScopedEnv off("VARNELLO_JOURNAL", std::nullopt);
    ScopedEnv max("VARNELLO_JOURNAL_MAX", "1");
    const std::string file = tmp / "a.mp3";
    WriteAll(file, Audio(400));
    // A limit of one byte is below any run, so from the third run on each start drops all older
    // runs but the newest: the count goes 1, 2, 2, 2.
    for (int i = 0; i < 4; ++i) {
        Journal journal(RunKind::SingleFile, file);
        ASSERT_EQ(WriteTagDetailed(file, TagWithTitle(u"T"), &journal), Platform::Error::None);
    }
    EXPECT_EQ(RunFiles(tmp / "Varnello/journal").size(), 2u);  // the newest older run and the last
}

// Tagging goes on when the journal cannot be written, and the problem is told once.
TEST(Journal, UnwritableDirectoryNeverStopsTagging)
{
    TempDir tmp;
    const std::string locked = tmp / "state";
    std::filesystem::create_directory(FsPath(locked));
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(tmp / ("f" + std::to_string(i) + ".mp3"));
        WriteAll(files.back(), Audio(300 + i));
    }
    const auto check = [&] {
        int problems = 0;
        std::string where;
        Journal journal(RunKind::Batch, Utf8Path(tmp.Path()), "", locked + "/Varnello/journal");
        journal.OnProblem([&](const std::string& w, std::string_view, std::uint64_t) {
            ++problems;
            where = w;
        });
        for (const auto& f : files) {
            if (WriteTagDetailed(f, TagWithTitle(u"T"), &journal) != Platform::Error::None)
                return 10;
        }
        journal.Finish();
        if (!journal.Failed())
            return 11;
        if (where.find(locked) != 0)
            return 12;
        return problems;
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, locked, TestSupport::Denied::Write);
    const int code = check();
#else
    ::chmod(locked.c_str(), 0755);  // root's: user 65534 cannot create in it
    for (const auto& f : files)
        ::chmod(f.c_str(), 0666);
    const int code = RunInChild(check, true);
#endif
    EXPECT_EQ(code, 1);
    for (const auto& f : files)
        EXPECT_EQ(ReadAll(f).substr(ReadAll(f).size() - 128, 3), "TAG") << f;
}

// The text a child routine tells once its run is where it is to be killed.
const std::string ReadyToBeKilled = "ready to be killed";

// Holds a run after the entry of one write is out and the write itself is
// not, until the parent kills the process.
class StopBefore final : public WriteObserver {
public:
    // Keeps references to the inner observer and the child context, so both have to outlive it.
    // entries counts from 1: with 3, two writes complete and the third is held.
    StopBefore(WriteObserver& inner, int entries, const ChildContext& child)
        : inner_(inner), left_(entries), child_(child)
    {
    }
    void BeforeWrite(const TagWrite& write) override
    {
        // The inner observer goes first. Its entry has to be on disk before the process is held,
        // or the kill would not leave an entry without its write.
        inner_.BeforeWrite(write);
        if (--left_ == 0) {
            child_.Tell(ReadyToBeKilled);
            child_.WaitForRelease();
        }
    }

private:
    WriteObserver& inner_;
    int left_;
    const ChildContext& child_;
};

// args: the run's target, the journal directory, the entry to stop at, then
// the files to write in turn.
VARNELLO_CHILD_ROUTINE(JournalledRunStoppedBeforeAWrite)
{
    // The writes get stop as their observer, which passes each call on to the journal. The text at
    // the end is only reached if there were fewer writes than the entry to stop at.
    Journal journal(RunKind::Batch, child.args.at(0), "", child.args.at(1));
    StopBefore stop(journal, std::stoi(child.args.at(2)), child);
    for (std::size_t i = 3; i < child.args.size(); ++i)
        WriteTagDetailed(child.args[i], TagWithTitle(u"T"), &stop);
    return "the run was never stopped";
}

struct KillCase {
    const char* name;
    int killAtEntry;  // the write of this entry never happens
};

inline void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class JournalKilled : public ::testing::TestWithParam<KillCase> {};

// Killed part-way through a run (SIGKILL, or TerminateProcess on Windows).
TEST_P(JournalKilled, UndoRestoresExactlyTheFilesItWrote)
{
    // The child is killed between recording an entry and writing its file, so the journal holds
    // one entry more than there are changed files. Undo has to tell that entry from the others.
    TempDir tmp;
    const std::string dir = tmp / "j";
    auto original = MakeMixedTree(tmp.Path() / "music");
    std::vector<std::string> paths;
    std::vector<std::string> args = {tmp / "music", dir, std::to_string(GetParam().killAtEntry)};
    // paths and args are filled in the same order, because the child writes in the order of args
    // and the check below tells written files by their index.
    for (const auto& [path, bytes] : original) {
        paths.push_back(path);
        args.push_back(path);
    }

    SelfChild writer("JournalledRunStoppedBeforeAWrite", args);
    const std::optional<std::string> told = writer.Next();
    ASSERT_EQ(told, ReadyToBeKilled) << writer.Finish();
    writer.Kill();
    // Only once the child has ended is it certain that no file changes any more, so this comes
    // before the files are read.
    ASSERT_EQ(writer.Finish(), "child was killed");
    // Stopped at entry 3, the child wrote two files: indexes 0 and 1 must differ from the
    // original, the rest must not.
    const std::size_t written = static_cast<std::size_t>(GetParam().killAtEntry - 1);
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(ReadAll(paths[i]) != original[paths[i]], i < written) << paths[i];

    const UndoResult result = UndoRun(dir, "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    // The extra entry is the one whose write never happened. It is not counted as restored, but it
    // does not make AllRestored false either, since its file already has its old bytes.
    ASSERT_EQ(result.Entries.size(), written + 1);
    std::size_t restored = 0;
    for (const auto& entry : result.Entries)
        restored += entry.Outcome == EntryOutcome::Restored;
    EXPECT_EQ(restored, written);
    EXPECT_TRUE(AllRestored(result));
    for (const auto& [path, bytes] : original)
        EXPECT_EQ(ReadAll(path), bytes) << path;
}

// The last point needs at least six files from MakeMixedTree. With fewer, the child would reach
// its end without telling that it is ready.
INSTANTIATE_TEST_SUITE_P(Points, JournalKilled,
                         ::testing::Values(KillCase{"BeforeAnyWrite", 1}, KillCase{"AfterTwo", 3},
                                           KillCase{"BeforeTheLast", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
