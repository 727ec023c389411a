#include "cli/JournalCli.h"
#include "journal/Journal.h"
#include "platform/File.h"
#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/FailingJournalStore.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"
#ifdef _WIN32
#include "support/WindowsAccess.h"
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

using namespace TestSupport;
using CliTest::NativePath;
using TaggerModule::RunKind;
namespace fs = std::filesystem;

namespace {

// Counts overlapping matches too, because the search resumes one character after the last hit:
// "aa" occurs twice in "aaa". The callers use it to prove that a message appears exactly once,
// which a plain find cannot show.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Member order matters here: state and original are initialised from tmp, so tmp has to be
// declared before them. The tree is built once per test, and original keeps the bytes from before
// any run.
class CliUndo : public ::testing::Test {
protected:
    // A batch run over the whole tree, journalled where the CLI looks.
    std::string Batch()
    {
        TaggerModule::Journal journal(RunKind::Batch, Music(), "%Artist% - %Title%");
        // A map iterates in path order, so the files are journalled as Exact.mp3, Plain, Tagged
        // and so on, with sub/ last because lower case sorts after upper case. Tests that expect
        // messages in a fixed order depend on this. EXPECT is used because an ASSERT cannot return
        // from a function that has a result.
        for (const auto& [path, bytes] : original)
            EXPECT_EQ(TaggerModule::WriteTagDetailed(path, TagWithTitle(u"New"), &journal), Platform::Error::None);
        journal.Finish();
        return journal.RunId();
    }

    std::string Music() const { return Utf8Path(tmp.Path() / "music"); }
    // A file below Music() as the program shows it.
    std::string InMusic(const std::string& rel) const { return NativePath(Music() + "/" + rel); }
    // Has to match the directory the program derives from the state home set below; tests use it
    // to open, damage or close the journal behind the program's back.
    std::string JournalDir() const { return Utf8Path(tmp.Path() / "state/Varnello/journal"); }

    // Compares whole files, not tags, so an undo that restores the title but leaves a different
    // length or stray bytes behind still fails.
    void ExpectAllOriginal() const
    {
        for (const auto& [path, bytes] : original)
            EXPECT_EQ(ReadAll(path), bytes) << path;
    }

    TempDir tmp;
    ScopedEnv state{StateHomeVariable, Utf8Path(tmp.Path() / "state")};
    // No value at all, so a setting in the environment of whoever runs the tests cannot switch the
    // journal off.
    ScopedEnv on{"VARNELLO_JOURNAL", std::nullopt};
    std::map<std::string, std::string> original = MakeMixedTree(tmp.Path() / "music");
};

TEST_F(CliUndo, HistoryOfAnEmptyJournal)
{
    const auto r = RunCliInProcess({"history"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "No runs in the journal.\n");
    const auto j = RunCliInProcess({"history", "--json"});
    EXPECT_EQ(j.exitCode, 0);
    // Without runs the JSON form prints nothing, not an empty array, since its output is one
    // document per line.
    EXPECT_EQ(j.out, "");
}

TEST_F(CliUndo, UndoRestoresTheRunAndThenFindsNothingLeft)
{
    const std::string id = Batch();
    const auto r = RunCliInProcess({"undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Undoing run " + id + " (batch " + Music()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(InMusic("Plain - One.mp3") + " - tag removed\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(InMusic("Tagged - Two.mp3") + " - old tag restored\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Restored 6 of 6 files.\n"), std::string::npos) << r.out;
    ExpectAllOriginal();

    // A repeated undo counts as success, with or without an id, but the wording differs: a named
    // run is reported as already undone, while the plain form has no run left to choose. The files
    // must also survive both calls untouched.
    const auto again = RunCliInProcess({"undo"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "Nothing left to undo.\n");
    const auto named = RunCliInProcess({"undo", id});
    EXPECT_EQ(named.exitCode, 0);
    EXPECT_EQ(named.out, "Run " + id + " is already undone; nothing left to undo.\n");
    ExpectAllOriginal();
}

// Two runs overlap on Exact.mp3: the batch writes six files, then a single write changes that one
// again. Undoing the batch therefore restores 5 and leaves 1, which gives the history one
// untouched and one partly undone run to describe.
TEST_F(CliUndo, HistoryListsRunsNewestFirst)
{
    const std::string first = Batch();
    std::string second;
    {
        const std::string one = InMusic("Exact.mp3");
        TaggerModule::Journal journal(RunKind::SingleFile, one);
        ASSERT_EQ(TaggerModule::WriteTagDetailed(one, TagWithTitle(u"Again"), &journal), Platform::Error::None);
        journal.Finish();
        second = journal.RunId();
    }
    // Has to come before the history call, because it creates the .undone marker whose size is
    // added below.
    ASSERT_EQ(RunCliInProcess({"undo", first}).exitCode, 1);  // Exact.mp3 changed since

    const auto r = RunCliInProcess({"history"});
    EXPECT_EQ(r.exitCode, 0);
    // The two spaces are the column gap after an id in the listing. If the second id were absent,
    // at2 would be npos, the largest value, and the comparison with at1 would fail as well.
    const std::size_t at2 = r.out.find(second + "  ");
    const std::size_t at1 = r.out.find(first + "  ");
    ASSERT_NE(at1, std::string::npos) << r.out;
    ASSERT_LT(at2, at1) << r.out;
    // Each run's size: its run file and its undo marker.
    const fs::path journal = FsPath(JournalDir());
    const auto secondBytes = fs::file_size(journal / (second + ".run"));
    const auto firstBytes = fs::file_size(journal / (first + ".run")) + fs::file_size(journal / (first + ".undone"));
    // Repeats the program's size format for the expected text: 1023 gives "1023 bytes" and 1536
    // gives "1.5 KiB".
    auto sizeText = [](std::uintmax_t bytes) {
        if (bytes < 1024)
            return std::to_string(bytes) + " bytes";
        char kib[32];
        std::snprintf(kib, sizeof kib, "%.1f KiB", static_cast<double>(bytes) / 1024);
        return std::string(kib);
    };
    // The helper above has no unit beyond KiB, so its text can only be relied on below 1 MiB.
    ASSERT_LT(firstBytes, 1024u * 1024);
    EXPECT_NE(r.out.find("write " + InMusic("Exact.mp3") + "  1 file  " + sizeText(secondBytes) + "\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("batch " + Music() + " \"%Artist% - %Title%\"  6 files  partly undone (1 left)  " +
                         sizeText(firstBytes) + "\n"),
              std::string::npos)
        << r.out;

    const auto j = RunCliInProcess({"history", "--json"});
    ASSERT_EQ(j.exitCode, 0);
    const auto runs = CliTest::JsonLines(j.out);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]["id"], second);
    EXPECT_EQ(runs[0]["kind"], "write");
    EXPECT_EQ(runs[0]["files"], 1);
    EXPECT_EQ(runs[0]["undone"], false);
    EXPECT_EQ(runs[1]["id"], first);
    EXPECT_EQ(runs[1]["kind"], "batch");
    EXPECT_EQ(runs[1]["target"], Music());
    EXPECT_EQ(runs[1]["format"], "%Artist% - %Title%");
    EXPECT_EQ(runs[1]["files"], 6);
    // True as soon as the run has been undone in part; the restored count of 5 against 6 files
    // shows that one is left.
    EXPECT_EQ(runs[1]["undone"], true);
    EXPECT_EQ(runs[1]["restored"], 5);
    EXPECT_EQ(runs[0]["bytes"], secondBytes);
    EXPECT_EQ(runs[1]["bytes"], firstBytes);
    EXPECT_EQ(runs[1]["time"].get<std::string>().size(), 20u);  // 2026-12-22T04:45:32Z
}

TEST_F(CliUndo, ChangedAndLockedFilesAreLeftAloneWithALine)
{
    Batch();
    const std::string changed = InMusic("Plain - One.mp3");
    const std::string locked = InMusic("sub/Deep - Three.mp3");
    // One extra byte is enough for the file to differ from what the run left, so undo must not
    // overwrite it.
    WriteAll(changed, ReadAll(changed) + "x");
    const std::string changedBytes = ReadAll(changed);
    const std::string lockedBytes = ReadAll(locked);

    Platform::Error error = Platform::Error::None;
    // A handle opened for reading in this same process is enough for undo to treat the file as
    // held by another program. It has to stay open across the command and is released before the
    // bytes are read again.
    auto holder = Platform::NativeFileSystem().Open(locked, Platform::Access::Read, error);
    ASSERT_TRUE(holder);
    const auto r = RunCliInProcess({"undo"});
    holder.reset();
    EXPECT_EQ(r.exitCode, 1);
    // The file in sub/ is named first although the batch wrote it after Plain: undo works through
    // the run from its last write back to its first.
    EXPECT_EQ(r.err, "varnello-cli: " + locked + ": locked by another program, left alone\n"
                     "varnello-cli: " + changed + ": changed since the run, left alone\n");
    EXPECT_NE(r.out.find("Restored 4 of 6 files; 2 left alone.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Once they are free, try again with: varnello-cli undo "), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(changed), changedBytes);
    EXPECT_EQ(ReadAll(locked), lockedBytes);
}

// Trying again helps only with files another program held; a changed file stays changed.
TEST_F(CliUndo, NoRetryHintWhenNoFileWasLocked)
{
    Batch();
    const std::string changed = InMusic("Plain - One.mp3");
    WriteAll(changed, ReadAll(changed) + "x");
    // The changed file alone makes the exit code 1, with 5 of the 6 files restored.
    const auto r = RunCliInProcess({"undo"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("Restored 5 of 6 files; 1 left alone.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("try again"), std::string::npos) << r.out;
}

TEST_F(CliUndo, DryRunSaysWhatWouldBeDone)
{
    Batch();
    // The state after the run, not the original one, is what a dry run has to leave in place.
    std::map<std::string, std::string> afterRun;
    for (const auto& [path, bytes] : original)
        afterRun[path] = ReadAll(path);
    const auto r = RunCliInProcess({"undo", "--dry-run"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(InMusic("Plain - One.mp3") + " - would remove the tag\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(InMusic("Tagged - Two.mp3") + " - would restore the old tag\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Would restore 6 of 6 files.\n"), std::string::npos) << r.out;
    for (const auto& [path, bytes] : afterRun)
        EXPECT_EQ(ReadAll(path), bytes) << path;
    // A real undo still finds all the work to do, which shows that the dry run did not mark the
    // run as undone.
    EXPECT_EQ(RunCliInProcess({"undo"}).exitCode, 0);
    ExpectAllOriginal();
}

TEST_F(CliUndo, JsonOutcome)
{
    const std::string id = Batch();
    // Deleted after the run, so the journal holds an entry whose file no longer exists.
    std::filesystem::remove(FsPath(InMusic("Exact.mp3")));
    const auto r = RunCliInProcess({"undo", "--json"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Count(r.err, "missing, left alone"), 1u) << r.err;
    const auto doc = CliTest::UndoDocument(r.out);
    // The result describes the command as a whole and stays "ok" even though a file was left alone
    // and the exit code is 1. Scripts have to look at leftAlone or the entries for that.
    EXPECT_EQ(doc["result"], "ok");
    EXPECT_EQ(doc["run"], id);
    EXPECT_EQ(doc["restored"], 5);
    EXPECT_EQ(doc["leftAlone"], 1);
    ASSERT_EQ(doc["entries"].size(), 6u);
    std::size_t missing = 0;
    for (const auto& e : doc["entries"]) {
        if (e["result"] == "missing") {
            ++missing;
            EXPECT_EQ(e["path"], InMusic("Exact.mp3"));
            // The action comes from the journal entry, so it is reported although there is no file
            // left to apply it to.
            EXPECT_EQ(e["action"], "restore-tag");
        }
    }
    EXPECT_EQ(missing, 1u);
    // A missing file does not keep the run open: after 5 restored and 1 missing, the next undo has
    // nothing to do.
    EXPECT_EQ(CliTest::UndoDocument(RunCliInProcess({"undo", "--json"}).out)["result"], "nothing-to-undo");
}

TEST_F(CliUndo, UnknownRun)
{
    Batch();
    const auto r = RunCliInProcess({"undo", "19990101-000000-000000"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "varnello-cli: 19990101-000000-000000: no such run in the journal (see varnello-cli history)\n");
    // Two ids are wrong usage and give 2, while a well-formed request for an unknown run gives 1.
    const auto extra = RunCliInProcess({"undo", "a", "b"});
    EXPECT_EQ(extra.exitCode, 2);
}

// The journal cannot be written: the command's writes go on and standard
// error carries one line about it, however many files follow.
TEST_F(CliUndo, JournalProblemIsToldOnce)
{
    const std::string blocked = Utf8Path(tmp.Path() / "blocked");
    std::filesystem::create_directory(FsPath(blocked));
    // Reports by return code because it may run in a child process: 10 means a tag write failed,
    // 11 means the message was wrong, 0 means both were right. The state directory is redirected
    // inside, before StartJournal, so the journal lands in the blocked directory without affecting
    // the rest of the test.
    const auto check = [&] {
        ScopedEnv inside(StateHomeVariable, blocked);
        std::ostringstream out, err;
        VarnelloCli::Context context{out, err};
        auto journal = VarnelloCli::StartJournal(context, RunKind::Batch, Music());
        for (const auto& [path, bytes] : original) {
            if (TaggerModule::WriteTagDetailed(path, TagWithTitle(u"T"), journal.get()) != Platform::Error::None)
                return 10;
        }
        journal->Finish();
        const std::string text = err.str();
        // Exactly one newline after six writes proves the single message, and a match at position
        // 0 proves that nothing precedes it.
        if (Count(text, "\n") != 1 ||
            text.find("varnello-cli: " + NativePath(blocked + "/Varnello/journal") + ": ") != 0 ||
            text.find("cannot be undone") == std::string::npos)
            return 11;
        return 0;
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, blocked, TestSupport::Denied::Write);
    const int code = check();
#else
    ::chmod(blocked.c_str(), 0755);
    // The child is a different user, so the music files and folders are opened to everyone;
    // otherwise the tag writes would fail too and the check would end with 10.
    for (const auto& [path, bytes] : original)
        ::chmod(path.c_str(), 0666);
    ::chmod((tmp.Path() / "music").c_str(), 0777);
    ::chmod((tmp.Path() / "music/sub").c_str(), 0777);
    const int code = RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
    // Read by the parent from disk, so this confirms that the writes took effect although the
    // journal did not.
    for (const auto& [path, bytes] : original)
        EXPECT_NE(ReadAll(path), bytes) << path;
}

// `write` is a run of its own; a relative path is journalled so that undo
// finds the file from anywhere.
TEST_F(CliUndo, WriteLandsInTheJournal)
{
    const std::string file = InMusic("Tagged - Two.mp3");
    const fs::path before = fs::current_path();
    fs::current_path(FsPath(Music()));
    const int code = RunCliInProcess({"write", "Tagged - Two.mp3", "--title", "Written"}).exitCode;
    // Put back before the first ASSERT, which would leave the test early and let later tests run
    // in the wrong directory.
    fs::current_path(before);
    ASSERT_EQ(code, 0);
    ASSERT_NE(ReadAll(file), original.at(file));

    const auto runs = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["kind"], "write");
    // The target is the full path although the command was given a relative one.
    EXPECT_EQ(runs[0]["target"], file);
    EXPECT_EQ(runs[0]["files"], 1);

    const auto r = RunCliInProcess({"undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(file + " - old tag restored\n"), std::string::npos) << r.out;
    ExpectAllOriginal();
}

// A limit that is not a size is said once; the run is still journalled, under the default.
TEST_F(CliUndo, UnreadableJournalLimitIsToldAndTheDefaultKept)
{
    ScopedEnv max("VARNELLO_JOURNAL_MAX", "lots");
    const std::string file = InMusic("Plain - One.mp3");
    const auto w = RunCliInProcess({"write", file, "--title", "Written"});
    EXPECT_EQ(w.exitCode, 0);
    // Compares the whole of standard error, so a second copy of the warning would fail the test.
    EXPECT_EQ(w.err, "varnello-cli: VARNELLO_JOURNAL_MAX: \"lots\" is not a size in bytes (digits, then K, M or G if "
                     "wanted); keeping at most 1G\n");
    const auto runs = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["target"], file);
}

// Every command that writes says so of a limit that is not a size, once,
// and journals its run under the default.
struct LimitCase {
    const char* name;
    const char* command;  // write, remove or batch
    const char* value;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class CliJournalLimit : public CliUndo, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(CliJournalLimit, IsToldOnceAndTheDefaultKept)
{
    const LimitCase& c = GetParam();
#ifdef _WIN32
    if (!*c.value)
        GTEST_SKIP() << "the C runtime removes a variable set to nothing";
#endif
    ScopedEnv max("VARNELLO_JOURNAL_MAX", std::string(c.value));
    const std::string file = InMusic("Tagged - Two.mp3");
    std::vector<std::string> args = {c.command};
    if (std::string(c.command) == "write")
        args.insert(args.end(), {"--title", "Written", file});
    else if (std::string(c.command) == "remove")
        args.push_back(file);
    else
        args.insert(args.end(), {"-q", Music()});
    const auto r = RunCliInProcess(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string told = "varnello-cli: VARNELLO_JOURNAL_MAX: \"" + std::string(c.value) +
                             "\" is not a size in bytes (digits, then K, M or G if wanted); keeping at most 1G\n";
    EXPECT_EQ(r.err.find(told), 0u) << r.err;
    EXPECT_EQ(r.err.find(told, told.size()), std::string::npos) << "once: " << r.err;
    const auto runs = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["kind"], c.command);
}

INSTANTIATE_TEST_SUITE_P(Values, CliJournalLimit,
                         ::testing::Values(LimitCase{"WriteWord", "write", "bogus"},
                                           LimitCase{"RemoveNegative", "remove", "-5"},
                                           LimitCase{"BatchWord", "batch", "bogus"},
                                           LimitCase{"BatchNegative", "batch", "-5"},
                                           LimitCase{"BatchUnknownUnit", "batch", "12X"},
                                           LimitCase{"BatchEmpty", "batch", ""},
                                           LimitCase{"WriteEmpty", "write", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run file that holds nothing: its run could not write its journal from the
// start. It is no damage: history says what it is and goes on, undo passes
// over it to the older run and says so, and naming it says why nothing is done.
struct EmptyRunCase {
    const char* name;
    std::size_t zeros;  // the run file: this many zero bytes (space reserved, never written)
    friend void PrintTo(const EmptyRunCase& c, std::ostream* os) { *os << c.name; }
};

class CliRunNotRecorded : public CliUndo, public ::testing::WithParamInterface<EmptyRunCase> {};

TEST_P(CliRunNotRecorded, IsToldAndPassedOver)
{
    Batch();
    const std::string id = "29991231-235959-000001";  // newer than the batch
    WriteAll(JournalDir() + "/" + id + ".run", std::string(GetParam().zeros, '\0'));
    const std::string told = std::string("this run recorded nothing (its journal could not be written), so none of "
                                         "its files can be undone");

    const auto h = RunCliInProcess({"history"});
    EXPECT_EQ(h.exitCode, 0) << h.err;
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.out.find(id + "  2999-12-31 23:59:59 UTC  not recorded: " + told + "\n"), 0u) << h.out;
    EXPECT_NE(h.out.find("batch " + Music()), std::string::npos) << h.out;
    const auto j = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["result"], "not-recorded");
    EXPECT_EQ(j[0]["time"], "2999-12-31T23:59:59Z");

    const auto named = RunCliInProcess({"undo", id});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.err, "varnello-cli: " + id + ": " + told + "\n");
    const auto u = RunCliInProcess({"undo"});
    EXPECT_EQ(u.exitCode, 0) << u.err;
    EXPECT_EQ(u.err, "varnello-cli: " + id + ": " + told + "; passed over\n");
    EXPECT_NE(u.out.find("Restored 6 of 6 files."), std::string::npos) << u.out;
    ExpectAllOriginal();
}

INSTANTIATE_TEST_SUITE_P(Files, CliRunNotRecorded,
                         ::testing::Values(EmptyRunCase{"Empty", 0}, EmptyRunCase{"OnlyReservedSpace", 65536}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run still going is never undone: undo says so and changes nothing, by
// name or as the newest, and history says it is being written.
TEST_F(CliUndo, RunStillBeingWrittenIsNotUndone)
{
    TaggerModule::Journal journal(RunKind::Batch, Music(), "%Artist% - %Title%");
    for (const auto& [path, bytes] : original)
        ASSERT_EQ(TaggerModule::WriteTagDetailed(path, TagWithTitle(u"New"), &journal), Platform::Error::None);
    const std::string id = journal.RunId();
    std::map<std::string, std::string> written;
    for (const auto& [path, bytes] : original)
        written[path] = ReadAll(path);

    for (const std::vector<std::string>& args : {std::vector<std::string>{"undo"}, {"undo", id}, {"undo", "--json"}}) {
        const auto r = RunCliInProcess(args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_EQ(r.err, "varnello-cli: " + id +
                             ": this run is still being written; undo it once it has ended (nothing was undone)\n");
        for (const auto& [path, bytes] : written)
            EXPECT_EQ(ReadAll(path), bytes) << path;
    }
    const auto h = RunCliInProcess({"history"});
    EXPECT_NE(h.out.find("6 files recorded  being written  "), std::string::npos) << h.out;
    EXPECT_EQ(CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out).at(0)["beingWritten"], true);

    journal.Finish();
    const auto u = RunCliInProcess({"undo"});
    EXPECT_EQ(u.exitCode, 0) << u.err;
    ExpectAllOriginal();
}

// A run that was stopped counts what it recorded: each write is recorded
// before it is made, so the last one recorded may not have been made.
TEST_F(CliUndo, RunThatDidNotFinishCountsWhatItRecorded)
{
    std::string bytes;
    std::string id;
    {
        TaggerModule::Journal journal(RunKind::Batch, Music(), "%Artist% - %Title%");
        for (const auto& [path, before] : original)
            ASSERT_EQ(TaggerModule::WriteTagDetailed(path, TagWithTitle(u"New"), &journal), Platform::Error::None);
        id = journal.RunId();
        // As a killed run leaves it: never ended.
        bytes = ReadAll(JournalDir() + "/" + id + ".run");
    }
    WriteAll(JournalDir() + "/" + id + ".run", bytes);
    const auto h = RunCliInProcess({"history"});
    EXPECT_EQ(h.exitCode, 0) << h.err;
    EXPECT_NE(h.out.find("6 files recorded  not finished  "), std::string::npos) << h.out;
}

// A journal directory that is a file: the write still happens, and the reason is the right one.
TEST_F(CliUndo, JournalPathThatIsAFileIsNotADirectory)
{
    const std::string journal = JournalDir();
    // Creates just the parent, leaving the last path component free for the plain file written
    // next.
    fs::create_directories(FsPath(journal).parent_path());
    WriteAll(journal, "not a directory");
    const std::string file = InMusic("Plain - One.mp3");
    const auto r = RunCliInProcess({"write", file, "--title", "Written"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("varnello-cli: " + NativePath(journal) + ": cannot write the journal (not a directory);"), 0u)
        << r.err;
    EXPECT_NE(ReadAll(file), original.at(file));
}

TEST_F(CliUndo, WriteWithTheJournalSwitchedOff)
{
    // Overrides the fixture's unset variable for this test. The write must stay silent about it,
    // and history and undo then behave as with an empty journal.
    ScopedEnv off("VARNELLO_JOURNAL", "off");
    const std::string file = InMusic("Plain - One.mp3");
    const auto w = RunCliInProcess({"write", file, "--title", "Written"});
    EXPECT_EQ(w.exitCode, 0);
    EXPECT_EQ(w.err, "");
    EXPECT_EQ(RunCliInProcess({"history"}).out, "No runs in the journal.\n");
    EXPECT_EQ(RunCliInProcess({"undo"}).out, "Nothing left to undo.\n");
    EXPECT_NE(ReadAll(file), original.at(file));
}

// The executable, as a user whose journal directory is closed to it.
TEST_F(CliUndo, WriteWithAnUnwritableJournalStillTags)
{
    const std::string blocked = Utf8Path(tmp.Path() / "blocked");
    std::filesystem::create_directory(FsPath(blocked));
    const std::string file = InMusic("Plain - One.mp3");
    // Returns an empty text on success and otherwise what went wrong, so that the parent can show
    // the child's output in its own failure message.
    const auto check = [&]() -> std::string {
        const auto r = RunCliExecutable({"write", file, "--title", "Written"}, {StateHomeSetting(blocked)});
        if (r.exitCode != 0 || r.out != "Tag has been written.\n")
            return "exit " + std::to_string(r.exitCode) + ", stdout: " + r.out + "stderr: " + r.err;
        if (Count(r.err, "\n") != 1 ||
            r.err.find("varnello-cli: " + NativePath(blocked + "/Varnello/journal") +
                       ": cannot write the journal (permission denied)") != 0)
            return "stderr: " + r.err;
        return "";
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, blocked, TestSupport::Denied::Write);
    const std::string failure = check();
#else
    ::chmod(blocked.c_str(), 0755);
    ::chmod(file.c_str(), 0666);
    const std::string failure = ChildFailure(check, true);
#endif
    EXPECT_EQ(failure, "");
    EXPECT_NE(ReadAll(file), original.at(file));
}

// The files are put back but the run cannot be marked: said, and exit 1.
TEST_F(CliUndo, RunThatCannotBeMarkedUndone)
{
    Batch();
    const std::string journal = JournalDir();
    // Code 10 is a wrong exit code and 11 a wrong message. The comparison is exact, so a complaint
    // about any of the files would also give 11.
    const auto check = [&] {
        const auto r = RunCliInProcess({"undo"});
        if (r.exitCode != 1)
            return 10;
        if (r.err != "varnello-cli: " + NativePath(journal) + ": cannot mark the run undone (permission denied)\n")
            return 11;
        return 0;
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, journal, TestSupport::Denied::Write);
    const int code = check();
#else
    // The journal must belong to the user who runs undo, or it would be refused as not owned by
    // them before a file is restored. Changing the owner needs root. Write permission is taken
    // from the directory only afterwards: the run can then still be read, but no marker can be
    // created beside it.
    for (const auto& p : {tmp.Path() / "state", tmp.Path() / "state/Varnello", fs::path(journal)})
        ASSERT_EQ(::chown(p.c_str(), NobodyId, NobodyId), 0);
    for (const auto& e : fs::directory_iterator(journal))
        ASSERT_EQ(::chown(e.path().c_str(), NobodyId, NobodyId), 0);
    ::chmod(journal.c_str(), 0500);
    // Undo itself has to succeed for the child, so the music files are made writable for it; the
    // marker should be the one thing that fails.
    for (const auto& [path, bytes] : original)
        ::chmod(path.c_str(), 0666);
    ::chmod(Music().c_str(), 0777);
    ::chmod((Music() + "/sub").c_str(), 0777);
    const int code = RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
    ExpectAllOriginal();
}

// One damaged byte in the middle of the run file: history and undo both say
// which part of the run is lost, and undo ends with 1.
TEST_F(CliUndo, DamagedRunIsIncompleteAndUndoSaysSo)
{
    const std::string id = Batch();
    const std::string runFile = JournalDir() + "/" + id + ".run";
    std::string bytes = ReadAll(runFile);
    // The run file stores native paths, hence the platform's separator. The run's target is the
    // music folder itself, so the match lies in the entry for Exact.mp3.
    const std::size_t at = bytes.find(Platform::PathSeparator + std::string("Exact.mp3"));
    ASSERT_NE(at, std::string::npos);
    // Counting from the separator, offset 3 is the "a" of "Exact"; flipping 0x20 turns 0x61 into
    // 0x41, "A". The length stays the same and the path still looks plausible, so the damage has
    // to be detected and not merely end in a file that cannot be found.
    bytes[at + 3] ^= 0x20;
    WriteAll(runFile, bytes);
    const std::string exact = InMusic("Exact.mp3");
    // With its entry lost, this file must keep the bytes the run gave it.
    const std::string afterRun = ReadAll(exact);

    const auto h = RunCliInProcess({"history"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("6 files  incomplete (5 can be undone, 1 not recorded)  "), std::string::npos) << h.out;
    const auto j = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    // The run still counts 6 files: 5 that can be undone plus 1 not recorded.
    EXPECT_EQ(j[0]["files"], 6);
    EXPECT_EQ(j[0]["undoable"], 5);
    EXPECT_EQ(j[0]["complete"], false);
    EXPECT_EQ(j[0]["notRecorded"], 1);

    const auto u = RunCliInProcess({"undo"});
    EXPECT_EQ(u.exitCode, 1);
    // The total covers the readable entries, so it says 5 of 5; the lost one is told on standard
    // error and accounts for the exit code 1.
    EXPECT_NE(u.out.find("Restored 5 of 5 files.\n"), std::string::npos) << u.out;
    EXPECT_EQ(u.err, "varnello-cli: " + id +
                         ": the journal of this run is incomplete (1 not recorded); those files cannot be undone\n");
    EXPECT_EQ(ReadAll(exact), afterRun);
    for (const auto& [path, bytes] : original) {
        if (path != exact) {
            EXPECT_EQ(ReadAll(path), bytes) << path;
        }
    }
}

// The journal's disk filled up after two entries: the run still tags every file,
// and its history and undo tell how many writes were never recorded.
TEST_F(CliUndo, JournalThatFailedPartWayIsIncomplete)
{
    // Kept outside the block so that the journal object is gone before the CLI reads its run.
    std::string id;
    {
        // With this limit of 3 the store takes two entries before it reports a full disk. The six
        // files then split into 2 that can be undone and 4 not recorded.
        TaggerModule::Journal journal(
            RunKind::Batch, Music(), "%Artist% - %Title%",
            std::make_unique<FailingStore>(Platform::DefaultJournalDirectory(), 3, 0, Platform::Error::NoSpace));
        for (const auto& [path, bytes] : original)
            EXPECT_EQ(TaggerModule::WriteTagDetailed(path, TagWithTitle(u"New"), &journal), Platform::Error::None);
        journal.Finish();
        // The failure shows here and not in the tag writes, each of which returned no error above.
        EXPECT_TRUE(journal.Failed());
        id = journal.RunId();
    }
    const auto h = RunCliInProcess({"history"});
    EXPECT_NE(h.out.find("6 files  incomplete (2 can be undone, 4 not recorded)  "), std::string::npos) << h.out;
    const auto u = RunCliInProcess({"undo"});
    EXPECT_EQ(u.exitCode, 1);
    EXPECT_NE(u.out.find("Restored 2 of 2 files.\n"), std::string::npos) << u.out;
    EXPECT_NE(u.err.find(id + ": the journal of this run is incomplete (4 not recorded)"), std::string::npos) << u.err;
}

#ifndef _WIN32
// A journal directory others may write to is not believed, and nothing is
// undone from it. (On Windows what is believed is what the user owns, and
// only an administrator can give a directory to another owner.)
TEST_F(CliUndo, UntrustedJournalIsNotUsed)
{
    Batch();
    std::map<std::string, std::string> afterRun;
    for (const auto& [path, bytes] : original)
        afterRun[path] = ReadAll(path);
    // Asks the program for its directory, since the messages below must contain exactly that
    // spelling.
    const std::string dir = Platform::DefaultJournalDirectory();
    // Ownership stays right, so the write permission for others is by itself enough to have the
    // journal refused.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);

    const auto h = RunCliInProcess({"history"});
    EXPECT_EQ(h.exitCode, 1);
    EXPECT_EQ(h.err, "varnello-cli: " + dir + ": not owned by you, or writable by others\n");
    const auto u = RunCliInProcess({"undo"});
    EXPECT_EQ(u.exitCode, 1);
    EXPECT_EQ(u.err, "varnello-cli: " + dir + ": not owned by you, or writable by others; the journal is not used, "
                     "nothing was undone\n");
    // Compared with the state after the run: a refused journal must not lead to even a partial
    // undo.
    for (const auto& [path, bytes] : afterRun)
        EXPECT_EQ(ReadAll(path), bytes) << path;
}

#endif  // !_WIN32

}  // namespace
