// varnello-cli batch and formats.

#include "CliTestUtil.h"
#include "platform/File.h"
#include "platform/FileTimes.h"
#include "platform/Utf.h"
#include "support/CliRunner.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"

#include "tag/TagFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
#ifdef _WIN32
#include <windows.h>
#include "support/WindowsAccess.h"
#else
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using CliTest::JsonLines;
using CliTest::NativePath;
using CliTest::Pad;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliExecutable;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

namespace {

// Kept apart from the tag's 128 bytes so that a test can tell a tagged file by its size: 1000
// bytes before, 1128 after.
constexpr std::size_t AudioSize = 1000;

bool Tagged(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    // The size is checked first because compare throws when its start lies beyond the end of the
    // string. An ID3v1 tag is the last 128 bytes of a file and starts with "TAG".
    return bytes.size() == AudioSize + 128 && bytes.compare(AudioSize, 3, "TAG") == 0;
}

// A file of a listing that cannot be tagged: a FIFO, not a regular file; on
// Windows, which has none in its folders, a file another program holds.
#ifdef _WIN32
const std::string UntaggableName = "held.mp3";
const std::string UntaggableReason = "locked by another program";
#else
const std::string UntaggableName = "fifo.mp3";
// The tests expect this exact text both on standard error and in the JSON "error" field, so it has
// to follow the program's wording.
const std::string UntaggableReason = "not a regular file";
#endif

// top: "Alpha - One.mp3", "cover.jpg", UntaggableName, "Live/Delta - Four.mp3".
class BatchCommand : public ::testing::Test {
protected:
    // The picture gets the same bytes as the songs, so its name alone can keep it out of a run.
    // The files stay readable and regular here; a test that needs a failure calls AddUntaggable.
    void SetUp() override
    {
        fs::create_directory(top);
        fs::create_directory(top + "/Live");
        WriteAll(top + "/Alpha - One.mp3", Audio(AudioSize));
        WriteAll(top + "/cover.jpg", Audio(AudioSize));
        WriteAll(top + "/Live/Delta - Four.mp3", Audio(AudioSize));
    }
    // Called by the tests that need a failing file, before their run. A failed ASSERT in here
    // returns from this helper and not from the test that called it.
    void AddUntaggable()
    {
        const std::string path = Platform::JoinPath(top, UntaggableName);
#ifdef _WIN32
        WriteAll(path, Audio(AudioSize));
        Platform::Error error = Platform::Error::None;
        // The handle goes into the fixture and not into a local variable, because the file is held
        // only as long as it stays open.
        holder = Platform::NativeFileSystem().Open(path, Platform::Access::Read, error);
        ASSERT_TRUE(holder) << Platform::Describe(error);
#else
        ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
#endif
    }
    // Our top as the program shows a path under it.
    std::string In(const std::string& rel) const { return NativePath(top + "/" + rel); }

    TempDir dir;
    // Built from dir, so it must be declared after it: members are initialized in the order of
    // their declaration.
    std::string top = dir / "Music";
    // Declared last and so destroyed first: the held file is closed before the temporary directory
    // goes, since Windows may refuse to delete an open file.
    std::unique_ptr<Platform::File> holder;
};

TEST_F(BatchCommand, PrintsTheLogLinesAndTags)
{
    const auto r = RunCliInProcess({"batch", top, "--subdirs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Files of a subdirectory are listed where the walk reaches it, with their path below top.
    EXPECT_EQ(r.out, In("Alpha - One.mp3") + " - Success\n" + In("Live/Delta - Four.mp3") + " - Success\n");
    // The summary goes to standard error, which leaves standard output with one line per file.
    EXPECT_EQ(r.err, "2 files: 2 tagged, 0 errors, 0 with warnings\n");
    EXPECT_TRUE(Tagged(top + "/Alpha - One.mp3"));
    EXPECT_TRUE(Tagged(top + "/Live/Delta - Four.mp3"));
    // Without --all-files the picture is passed over and must not change by a byte.
    EXPECT_EQ(ReadAll(top + "/cover.jpg"), Audio(AudioSize));

    TaggerModule::MP3Tag tag;
    // Reading the tag back checks what was stored, which Tagged does not: it looks at the size and
    // the marker alone.
    ASSERT_EQ(TaggerModule::ReadTag(top + "/Live/Delta - Four.mp3", tag), 0);
    EXPECT_EQ(tag.Artist, TaggerModule::FixedText<30>(u"Delta"));
    EXPECT_EQ(tag.Title, TaggerModule::FixedText<30>(u"Four"));
}

TEST_F(BatchCommand, OptionsReachTheWalk)
{
    // The empty comment stands as an argument of its own in front of another option, so it must be
    // taken as the value and --trim-spaces must stay an option. Without --subdirs the file in Live
    // stays out of the output.
    const auto r = RunCliInProcess({"batch", top, "--all-files", "-f", "%Title% - %Album%", "--comment", "",
                                    "--trim-spaces", "--trunc-last-space"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, In("Alpha - One.mp3") + " - Success\n" + In("cover.jpg") + " - Success\n");
    TaggerModule::MP3Tag tag;
    ASSERT_EQ(TaggerModule::ReadTag(top + "/Alpha - One.mp3", tag), 0);
    // The format given with -f replaces the default: "Alpha - One" would otherwise give the artist
    // Alpha and the title One.
    EXPECT_EQ(tag.Title, TaggerModule::FixedText<30>(u"Alpha"));
    EXPECT_EQ(tag.Album, TaggerModule::FixedText<30>(u"One"));
    EXPECT_EQ(tag.Comment, TaggerModule::FixedText<30>(u""));  // set: spaces, not NULs
}

TEST_F(BatchCommand, AFailedFileIsAnErrorLineAndExitCodeOne)
{
    AddUntaggable();
    const auto r = RunCliInProcess({"batch", top});
    EXPECT_EQ(r.exitCode, 1);
    // Standard output says just that the file failed; the reason is on standard error. The failing
    // file comes second, so the song before it is tagged all the same.
    EXPECT_EQ(r.out, In("Alpha - One.mp3") + " - Success\n" + In(UntaggableName) + " - Error\n");
    // A file that fails still counts as a file: 1 tagged and 1 error make 2 files.
    EXPECT_EQ(r.err, "varnello-cli: " + In(UntaggableName) + ": " + UntaggableReason +
                         "\n2 files: 1 tagged, 1 error, 0 with warnings\n");
}

// One row of the table for BatchDirectory: how to make the directory argument, and what the run
// must print and return for it.
struct DirectoryCase {
    const char* label;
    // A function and not a string, because the temporary directory does not exist yet when the
    // table is built. It may also create what the case needs. Lambdas without captures convert to
    // this pointer type.
    std::string (*path)(const TempDir&);
    std::string out;    // "" means the path itself is in the message
    // Left empty for a run without errors, which then must end with the summary of zero files.
    std::string error;  // in the message on standard error
    int exitCode;
    friend void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.label; }
};

class BatchDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(BatchDirectory, OutcomeOfTheRun)
{
    TempDir dir;
    // This call can also fill the directory, so it has to come before the run.
    const std::string path = GetParam().path(dir);
    const auto r = RunCliInProcess({"batch", path, "--subdirs"});
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_EQ(r.out, GetParam().out);
    if (GetParam().error.empty()) {
        EXPECT_EQ(r.err, "0 files: 0 tagged, 0 errors, 0 with warnings\n");
    } else {
        // An empty path would leave a gap in the message, so the program shows it as a pair of
        // quotes.
        EXPECT_NE(r.err.find("varnello-cli: " + (path.empty() ? std::string("\"\"") : path) + ": "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(GetParam().error), std::string::npos) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchDirectory,
    ::testing::Values(DirectoryCase{"Missing", [](const TempDir& d) { return d / "missing"; },
                                    "Error Opening Directory!\n", "no such file or directory", 1},
                      DirectoryCase{"EmptyText", [](const TempDir&) { return std::string(); },
                                    "Error Opening Directory!\n", "empty path", 1},
                      DirectoryCase{"NothingToTag",
                                    [](const TempDir& d) {
                                        // The directory is readable and holds a file, but none
                                        // with a name that batch tags. That is not a failure,
                                        // hence exit code 0.
                                        fs::create_directory(d / "sub");
                                        WriteAll(d / "sub/notes.txt", "x");
                                        return TestSupport::Utf8Path(d.Path());
                                    },
                                    "No Files Found!\n", "", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BatchCommand, JsonOnePerFileThenTheEnd)
{
    AddUntaggable();
    // This directory is simply empty, whatever its name says. It adds no record to the first run
    // and is the target of the second.
    fs::create_directory(top + "/Live/locked");
    // With "%Artist%" alone no text ends the field, so the artist takes the whole name without its
    // extension, "Alpha - One", and the title stays null.
    const auto r = RunCliInProcess({"batch", top, "--json", "--subdirs", "-f", "%Artist%"});
    EXPECT_EQ(r.exitCode, 1);
    const auto lines = JsonLines(r.out);
    // The records stand for the three files; there is no further record for the summary.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["path"], In("Alpha - One.mp3"));
    EXPECT_EQ(lines[0]["result"], "ok");
    EXPECT_EQ(lines[0]["tag"]["artist"], "Alpha - One");
    EXPECT_EQ(lines[0]["tag"]["title"], nullptr);
    EXPECT_EQ(lines[0]["tag"]["genre"], 0);
    EXPECT_EQ(lines[0]["warnings"], nlohmann::json::array());
    EXPECT_FALSE(lines[0].contains("error"));
    EXPECT_EQ(lines[1]["path"], In("Live/Delta - Four.mp3"));
    EXPECT_EQ(lines[1]["result"], "ok");
    // The expected order is Alpha, then the content of Live, then the lowercase name, so capitals
    // sort before small letters and a directory is walked in its place among the files.
    EXPECT_EQ(lines[2]["path"], In(UntaggableName));
    EXPECT_EQ(lines[2]["result"], "error");
    EXPECT_EQ(lines[2]["error"], UntaggableReason);

    const auto none = RunCliInProcess({"batch", top + "/Live/locked", "--json"});
    EXPECT_EQ(none.exitCode, 0);
    // Compared as text and not as parsed JSON, which also fixes the order of the keys and the
    // closing newline. dump() adds the quotes and escapes the path where needed.
    EXPECT_EQ(none.out, "{\"schema\":1,\"command\":\"batch\",\"path\":" + nlohmann::json(top + "/Live/locked").dump() +
                            ",\"result\":\"no-files-found\"}\n");

    const auto missing = RunCliInProcess({"batch", top + "/gone", "--json"});
    EXPECT_EQ(missing.exitCode, 1);
    const auto m = JsonLines(missing.out);
    ASSERT_EQ(m.size(), 1u);
    // A directory that cannot be opened is shown as it was given on the command line.
    EXPECT_EQ(m[0]["path"], top + "/gone");
    EXPECT_EQ(m[0]["result"], "error-opening-directory");
    EXPECT_EQ(m[0]["error"], "no such file or directory");
}

TEST_F(BatchCommand, AListingThatFailsInTheMiddleIsReportedAndTheRunGoesOn)
{
    // Sorts after Live, so it is reached only if the run goes on after the listing has failed.
    WriteAll(top + "/Zeta - Last.mp3", Audio(AudioSize));
    TestSupport::CliResult r;
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, In("Live"), TestSupport::Denied::List);
    const TestSupport::ScopedEnv off("VARNELLO_JOURNAL", "off");  // the journal has tests of its own
    r = RunCliInProcess({"batch", top, "--subdirs"});
#else
    // The run below happens under another user, who must be able to write to these two songs.
    for (const char* name : {"/Alpha - One.mp3", "/Zeta - Last.mp3"})
        fs::permissions(top + name, fs::perms::all);
    // Without read permission the directory is still seen as an entry of top, but its own content
    // cannot be listed.
    fs::permissions(top + "/Live", fs::perms::none);
    // Permission bits count only for an ordinary user.
    const std::string out = dir / "out.txt";
    const std::string err = dir / "err.txt";
    // The child is a process of its own: its exit code comes back directly, its output through the
    // two files. Variables it sets do not reach the other tests.
    r.exitCode = TestSupport::RunInChild(
        [&] {
            ::setenv("VARNELLO_JOURNAL", "off", 1);  // the journal has tests of its own
            const auto run = RunCliInProcess({"batch", top, "--subdirs"});
            WriteAll(out, run.out);
            WriteAll(err, run.err);
            return run.exitCode;
        },
        true);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
#endif
    EXPECT_EQ(r.exitCode, 1);
    // The error line stands where the files of Live would have been, between the two songs.
    EXPECT_EQ(r.out, In("Alpha - One.mp3") + " - Success\nError Opening Directory!\n" + In("Zeta - Last.mp3") +
                         " - Success\n");
    // A directory that fails adds an error but no file: 2 files, both tagged, and still 1 error.
    EXPECT_EQ(r.err, "varnello-cli: " + In("Live") +
                         ": cannot list the directory: permission denied\n2 files: 2 tagged, 1 error, 0 "
                         "with warnings\n");
    EXPECT_TRUE(Tagged(top + "/Zeta - Last.mp3"));
}

#ifndef _WIN32
// Links owned by other users, and ownership given away: POSIX's, run as root.
// As root, on a directory that user 65534 owns and has put links in.
struct RefusedLinkCase {
    const char* name;
    bool json;
    friend void PrintTo(const RefusedLinkCase& c, std::ostream* os) { *os << c.name; }
};

// BatchCommand is a plain fixture; the second base adds the parameter, so these tests get the same
// music directory as the others.
class RefusedLinks : public BatchCommand, public ::testing::WithParamInterface<RefusedLinkCase> {};

TEST_P(RefusedLinks, EachRefusalIsReportedWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the directory to another user";
    // A sibling of Music, so that the links in it lead out of the directory that batch is given.
    const std::string user = dir / "user";
    const std::string secret = dir / "Music/Alpha - One.mp3";
    fs::create_directory(user);
    // The new owner matters: the links below belong to the same user, and the refusal is about a
    // link's owner.
    ASSERT_EQ(::chown(user.c_str(), TestSupport::NobodyId, TestSupport::NobodyId), 0);
    // A relative link is resolved from the directory it lies in, so "../Music" in user names top.
    // One link leads to a directory and one to a file, because the two are refused at different
    // steps and with different messages.
    for (const auto& [target, name] : {std::pair<std::string, std::string>{"../Music", "music"},
                                       {"../Music/Alpha - One.mp3", "steal - it.mp3"}}) {
        const std::string link = user + "/" + name;
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        // lchown changes the link itself; chown would follow it and give away the music instead.
        ASSERT_EQ(::lchown(link.c_str(), TestSupport::NobodyId, TestSupport::NobodyId), 0);
    }
    ::setenv("VARNELLO_JOURNAL", "off", 1);
    std::vector<std::string> args = {"batch", user, "--subdirs"};
    if (GetParam().json)
        args.push_back("--json");
    const auto r = RunCliInProcess(args);
    ::unsetenv("VARNELLO_JOURNAL");

    EXPECT_EQ(r.exitCode, 1);
    const std::string reason = "link owned by another user";
    // Text runs end with their summary; JSON lines stand for it.
    const std::string summary = GetParam().json ? "" : "1 file: 0 tagged, 2 errors, 0 with warnings\n";
    // The refused directory counts as an error but not as a file, hence 1 file with 2 errors. Both
    // reasons go to standard error in JSON mode as well.
    EXPECT_EQ(r.err, "varnello-cli: " + user + "/music: cannot list the directory: " + reason +
                         "\nvarnello-cli: " + user + "/steal - it.mp3: " + reason + "\n" + summary);
    if (GetParam().json) {
        const auto lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["path"], user + "/music");
        EXPECT_EQ(lines[0]["result"], "error-opening-directory");
        EXPECT_EQ(lines[0]["error"], reason);
        EXPECT_EQ(lines[1]["path"], user + "/steal - it.mp3");
        EXPECT_EQ(lines[1]["result"], "error");
        EXPECT_EQ(lines[1]["error"], reason);
    } else {
        EXPECT_EQ(r.out, "Error Opening Directory!\n" + user + "/steal - it.mp3 - Error\n");
    }
    // The targets of both links are compared byte for byte: a run that followed a link would have
    // added a tag to them.
    EXPECT_EQ(ReadAll(secret), Audio(AudioSize));
    EXPECT_EQ(ReadAll(top + "/Live/Delta - Four.mp3"), Audio(AudioSize));
}

INSTANTIATE_TEST_SUITE_P(Output, RefusedLinks,
                         ::testing::Values(RefusedLinkCase{"Text", false}, RefusedLinkCase{"Json", true}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif  // !_WIN32

TEST_F(BatchCommand, DryRunShowsTheRecordsAndWritesNothing)
{
    // This name has no " - ", so the default format finds no end for the artist. The title behind
    // it then stays unset too, which gives two warnings for one file.
    WriteAll(top + "/Lonely.mp3", Audio(AudioSize));
    const auto r = RunCliInProcess({"batch", top, "--dry-run", "--comment", "Ripped"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The whole output is compared, so this also fixes the layout: a field without a value keeps
    // its label, with no space after the colon.
    EXPECT_EQ(r.out, In("Alpha - One.mp3") + "\n"
                           "  Title:   One\n"
                           "  Artist:  Alpha\n"
                           "  Album:\n"
                           "  Year:\n"
                           "  Comment: Ripped\n"
                           "  Genre:   0 (Blues)\n" +
                         In("Lonely.mp3") + "\n"
                               "  Title:\n"
                               "  Artist:\n"
                               "  Album:\n"
                               "  Year:\n"
                               "  Comment: Ripped\n"
                               "  Genre:   0 (Blues)\n"
                               "  warning: Artist is not set: the text that should end it is not in the rest of the name\n"
                               "  warning: Title is not set: the text that should end it is not in the rest of the name\n");
    EXPECT_EQ(ReadAll(top + "/Alpha - One.mp3"), Audio(AudioSize));
    EXPECT_EQ(ReadAll(top + "/Lonely.mp3"), Audio(AudioSize));

    // Run on the same files again; they can still be used because the first dry run left them as
    // they were.
    const auto j = RunCliInProcess({"batch", top, "--dry-run", "--json"});
    const auto lines = JsonLines(j.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["result"], "dry-run");
    // The same two warnings as in the text output, now split into a kind and the field concerned.
    ASSERT_EQ(lines[1]["warnings"].size(), 2u);
    EXPECT_EQ(lines[1]["warnings"][0]["kind"], "unmatched");
    EXPECT_EQ(lines[1]["warnings"][0]["subject"], "artist");
    EXPECT_EQ(lines[1]["warnings"][1]["subject"], "title");
    EXPECT_EQ(ReadAll(top + "/Lonely.mp3"), Audio(AudioSize));
}

TEST_F(BatchCommand, PreserveMtimeKeepsTheModificationTime)
{
    // One file for each half of the test: this one is tagged with the option, the one in Live
    // without it.
    const std::string kept = top + "/Alpha - One.mp3";
    const std::string moved = top + "/Live/Delta - Four.mp3";
    // Whole seconds: std::filesystem of mingw sets no finer time.
    const auto old =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    // A year back is far enough from the present that a write without the option cannot leave the
    // same time by chance.
    fs::last_write_time(kept, old);
    fs::last_write_time(moved, old);

    // Without --subdirs this run does not enter Live, so the second file keeps its old time for
    // the next step.
    ASSERT_EQ(RunCliInProcess({"batch", top, "--preserve-mtime"}).exitCode, 0);
    EXPECT_TRUE(Tagged(kept));
    EXPECT_EQ(fs::last_write_time(kept), old);

    ASSERT_EQ(RunCliInProcess({"batch", top + "/Live"}).exitCode, 0);
    EXPECT_TRUE(Tagged(moved));
    // The counterpart shows that tagging normally moves the time, without which the first half
    // would prove nothing.
    EXPECT_NE(fs::last_write_time(moved), old);
}

#ifndef _WIN32
// Windows names are UTF-16: a name is always text there.
TEST_F(BatchCommand, NamesThatAreNotUtf8ShowReplacementCharacters)
{
    const std::string name = "Caf\xE9 - X.mp3";
    WriteAll(top + "/Live/" + name, Audio(AudioSize));
    const auto r = RunCliInProcess({"batch", top + "/Live", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    // The single byte E9 is not UTF-8 by itself and shows as U+FFFD, which is the three bytes EF
    // BF BD.
    EXPECT_EQ(lines[0]["path"], top + "/Live/Caf\xEF\xBF\xBD - X.mp3");
    // The replacement is for display alone: the file is opened and tagged under its real bytes.
    EXPECT_TRUE(Tagged(top + "/Live/" + name));
}
#endif  // !_WIN32

TEST_F(BatchCommand, ARunLandsInTheJournalAndADryRunDoesNot)
{
    // The journal may already hold runs, so the test counts from what is there instead of
    // expecting an empty list.
    const auto before = JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(RunCliInProcess({"batch", top, "--dry-run"}).exitCode, 0);
    ASSERT_EQ(RunCliInProcess({"batch", top, "--subdirs", "-f", "%Artist% - %Title%"}).exitCode, 0);
    const auto runs = JsonLines(RunCliInProcess({"history", "--json"}).out);
    // Two runs were made, but just the second one wrote to files, so the list grows by one.
    ASSERT_EQ(runs.size(), before.size() + 1);
    // The newest run comes first in the history.
    EXPECT_EQ(runs[0]["kind"], "batch");
    EXPECT_EQ(runs[0]["target"], top);
    EXPECT_EQ(runs[0]["files"], 2);

    // Without a name, undo takes the latest run, which is the batch run just made.
    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    // Undo restores the exact bytes, so the file is back to 1000 bytes with no trace of the tag.
    EXPECT_EQ(ReadAll(top + "/Alpha - One.mp3"), Audio(AudioSize));
    EXPECT_EQ(ReadAll(top + "/Live/Delta - Four.mp3"), Audio(AudioSize));
}

TEST(BatchUsage, MissingDirectoryIsAUsageError)
{
    const auto r = RunCliInProcess({"batch"});
    // Exit code 2 is for a wrong command line; a run that started and then failed gives 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("DIR"), std::string::npos) << r.err;
}

TEST_F(BatchCommand, NoProgressLineWhenStandardErrorIsNotATerminal)
{
    // Runs the real program, whose standard error is captured here and not shown on a terminal.
    // The comparison is exact, so any progress text in front of the summary would fail it.
    const auto r = RunCliExecutable({"batch", top, "--subdirs"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "2 files: 2 tagged, 0 errors, 0 with warnings\n");
}

#ifndef _WIN32
// A terminal is a pseudo-terminal here; a Windows console is no such device.

// What a batch run writes to standard error on a terminal of the given TERM.
std::string StandardErrorOnATerminal(const std::string& top, const char* term)
{
    // Prepared before the fork, so that the child has little left to do before it becomes the
    // program.
    const TestSupport::ExecVector argv = TestSupport::CliArgv({"batch", top, "--subdirs"});
    int master = -1;
    // The child starts with the new terminal as its standard input, output and error; the parent
    // reads from master whatever is written there.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return "forkpty failed";
    if (pid == 0) {
        // Standard output away from the terminal, so that only standard error reaches it.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("TERM", term, 1);
        // environ is read after setenv, so the program sees the TERM chosen above.
        TestSupport::ExecCli(argv, environ);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        // Waits at most ten seconds for more output, so a program that hangs ends the loop and
        // does not block the tests forever.
        if (::poll(&p, 1, 10000) <= 0)
            break;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;  // EIO once the child has gone
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A bad exit is added to the text, so the comparisons of the callers fail and show the code. A
    // child ended by a signal shows as -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        seen += "[exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "]";
    return seen;
}

// The program writes a plain newline; the terminal turns it into a carriage return and a newline
// on the way out.
constexpr std::string_view Summary = "2 files: 2 tagged, 0 errors, 0 with warnings\r\n";

// On a terminal a progress line appears on standard error, drawn over itself.
TEST_F(BatchCommand, ProgressLineOnATerminal)
{
    const std::string seen = StandardErrorOnATerminal(top, "xterm");
    // The first line is drawn before a file has been tagged: one entry seen, none done. The
    // carriage return takes the cursor back to the start, so that the next state overwrites it.
    EXPECT_NE(seen.find("\r1 entries seen, 0 files tagged, 0 errors"), std::string::npos) << seen;
    // Cleared again before the summary, so that it starts on a clean line.
    EXPECT_TRUE(seen.ends_with("\r\x1b[K" + std::string(Summary))) << seen;
}

TEST_F(BatchCommand, NoEscapeSequencesOnADumbTerminal)
{
    // Exact equality means no progress line at all here, not merely one without escape sequences.
    EXPECT_EQ(StandardErrorOnATerminal(top, "dumb"), Summary);
}
#endif  // !_WIN32

// --- formats ------------------------------------------------------------------

const std::vector<std::string> Defaults = {
    "%Artist% - %Title%",
    "%Artist% - %Title% - %Album%",
    "%Artist% - ## - %Title%",
    "%Artist% - %Title% - ##",
    "%Artist% - %Title% - ## - %Album%",
    "(%Artist%) - %Title%",
    "(%Artist%) - %Title% - %Album%",
    "(%Artist%) - ## - %Title%",
    "(%Artist%) - %Title% - ##",
    "(%Artist%) - %Title% - ## - %Album%",
    "%Artist% - (%Title%)",
    "%Artist% - (%Title%) - %Album%",
    "%Artist% - [##] - %Title%",
    "%Artist% - %Title% - [##]",
    "%Artist% - %Title% - [##] - %Album%",
    "(%Artist%) - %Title%",
    "(%Artist%) - %Title% - %Album%",
    "(%Artist%) - ## - %Title%",
    "(%Artist%) - %Title% - ##",
    "%Artist% - %Title% - %Year% - %Album% - %Comment%",
};

// Gives the text output of the formats command: one format to a line, with an empty format as an
// empty line.
std::string AsLines(const std::vector<std::string>& list)
{
    std::string text;
    for (const auto& s : list)
        text += s + "\n";
    return text;
}

class FormatsCommand : public ::testing::Test {
protected:
    TempDir dir;
    // Points the program to a configuration directory inside dir, so dir must be declared first.
    // It starts without settings, so a test's first run is a first start.
    std::vector<std::string> env = {TestSupport::ConfigHomeSetting(TestSupport::Utf8Path(dir.Path()))};
};

TEST_F(FormatsCommand, FirstStartListsTheDefaultsThenAddedFormatsStay)
{
    const auto first = RunCliExecutable({"formats"}, env);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, AsLines(Defaults));
    // Even a plain listing creates the settings file on the first start.
    EXPECT_TRUE(fs::exists(dir / "Varnello/settings.ini"));

    auto expected = Defaults;
    // The same format twice and then an empty one: the list neither drops duplicates nor refuses
    // empty text. Every add is a process of its own, so the earlier additions must have come back
    // from the file.
    for (const std::string added : {"%Album% - %Title%", "%Album% - %Title%", ""}) {
        const auto r = RunCliExecutable({"formats", "--add", added}, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        expected.push_back(added);
        EXPECT_EQ(r.out, AsLines(expected));
    }
    const auto json = RunCliExecutable({"formats", "--json"}, env);
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(CliTest::FormatsOf(json.out), expected);
}

TEST_F(FormatsCommand, AFullListRefusesTheAdd)
{
    std::string text = "[Varnello/Formats]\n";
    // Fills the list to its limit with the keys 0 to 32766, so that one more format has no place.
    for (int k = 0; k < 32767; ++k)
        text += std::to_string(k) + "=f" + std::to_string(k) + "\n";
    fs::create_directories(dir / "Varnello");
    WriteAll(dir / "Varnello/settings.ini", text);

    const auto r = RunCliExecutable({"formats", "--add", "one too many", "--json"}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "varnello-cli: formats: the list already holds 32767 formats, the most it can hold\n");
    // The refusal does not stop the listing: the list is printed next to exit code 1.
    const auto list = CliTest::FormatsOf(r.out);
    ASSERT_EQ(list.size(), 32767u);
    // The 20 defaults take the places 0 to 19 whatever the file says there, so "f0" is gone and
    // "f20" is the first stored format to appear.
    EXPECT_EQ(list[0], Defaults[0]);
    EXPECT_EQ(list[20], "f20");
    EXPECT_EQ(list[32766], "f32766");
}

TEST_F(FormatsCommand, AStoreThatCannotBeWrittenStillLists)
{
    // A regular file where a directory is needed makes creation fail for every user, root
    // included, which permission bits would not do.
    WriteAll(dir / "not-a-directory", "x");
    const std::vector<std::string> blocked = {TestSupport::ConfigHomeSetting(dir / "not-a-directory")};
    const auto r = RunCliExecutable({"formats", "--add", "mine"}, blocked);
    EXPECT_EQ(r.exitCode, 1);
    auto expected = Defaults;
    // The new format is in the list of this run although it could not be saved; exit code 1 and
    // the message tell of the failure.
    expected.push_back("mine");
    EXPECT_EQ(r.out, AsLines(expected));
    EXPECT_NE(r.err.find("varnello-cli: " + NativePath(dir / "not-a-directory/Varnello") + ": cannot create"),
              std::string::npos)
        << r.err;
}

// A settings file that is left alone on save: the reason is told once, and
// the file stays exactly as it was.
struct LeftAloneCase {
    const char* name;
    // Puts the unusual settings file in place; the directory around it exists by then.
    void (*make)(const std::string& file);
    friend void PrintTo(const LeftAloneCase& c, std::ostream* os) { *os << c.name; }
};

class FormatsLeftAlone : public FormatsCommand, public ::testing::WithParamInterface<LeftAloneCase> {};

TEST_P(FormatsLeftAlone, SaysWhyOnceAndKeepsTheFile)
{
    fs::create_directories(dir / "Varnello");
    const std::string file = dir / "Varnello/settings.ini";
    GetParam().make(file);
    // A link to nothing has no content to read, so for a link the target is compared instead. This
    // also notices a link that was replaced by a regular file.
    const bool link = fs::is_symlink(file);
    const std::string before = link ? fs::read_symlink(file).string() : ReadAll(file);

    const auto r = RunCliExecutable({"formats", "--add", "mine"}, env);
    EXPECT_EQ(r.exitCode, 1);
    // One newline means one message, though the file is met both on reading and on saving.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
    EXPECT_EQ(link ? fs::read_symlink(file).string() : ReadAll(file), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FormatsLeftAlone,
    ::testing::Values(LeftAloneCase{"Utf16",
                                    [](const std::string& f) {
                                        // The length is given because the text contains NUL bytes;
                                        // without it the string would end at the first one.
                                        WriteAll(f, std::string("\xff\xfe[\0V\0]\0\n\0", 10));
                                    }}
#ifndef _WIN32
                      // Symbolic links are an administrator's on Windows.
                      ,
                      LeftAloneCase{"LinkToNothing",
                                    [](const std::string& f) { fs::create_symlink(f + ".gone", f); }}
#endif
                      ),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Which file a path names, and when it was last written: a copy renamed over
// a file is another file.
struct FileIdentity {
    std::uint64_t file = 0;  // the inode; on Windows the file index
    Platform::FileTime written;
};

// Uses EXPECT throughout, because ASSERT returns without a value and cannot stand in a function
// that returns one.
FileIdentity IdentityOf(const std::string& path)
{
    FileIdentity identity;
    Platform::Error error = Platform::Error::None;
    EXPECT_TRUE(Platform::GetModificationTime(path, identity.written, error)) << Platform::Describe(error);
#ifdef _WIN32
    const std::u16string wide = Platform::DecodeUtf8(path);
    // Asks for the attributes alone and shares everything, so that looking at the file does not
    // get in the way of other users of it.
    const HANDLE h = ::CreateFileW(std::wstring(wide.begin(), wide.end()).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path;
    // The handle is tested again because the failed EXPECT above does not stop the function.
    EXPECT_TRUE(h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info)) << path;
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    // The high half is widened to 64 bits before the shift; in 32 bits a shift by 32 would be
    // undefined. High 1 and low 2 give 0x100000002.
    identity.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
#else
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    identity.file = st.st_ino;
#endif
    return identity;
}

// A listing that changes nothing leaves the store as it is: the same file, not
// a copy renamed over it.
TEST(FormatsListing, LeavesAnUnchangedStoreUntouched)
{
    TempDir dir;
    const std::vector<std::string> env = {TestSupport::ConfigHomeSetting(TestSupport::Utf8Path(dir.Path()))};
    // The first start writes the defaults, so the store exists before its identity is taken.
    ASSERT_EQ(RunCliExecutable({"formats"}, env).exitCode, 0);
    const std::string store = dir / "Varnello/settings.ini";
    const FileIdentity before = IdentityOf(store);
    const auto again = RunCliExecutable({"formats"}, env);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const FileIdentity after = IdentityOf(store);
    // Two checks for two ways of writing: a renamed copy changes the file number, a write in place
    // changes the time.
    EXPECT_EQ(after.file, before.file);
    EXPECT_EQ(after.written.nanoseconds, before.written.nanoseconds);
    EXPECT_EQ(after.written.seconds, before.written.seconds);

    // An added format still is written.
    ASSERT_EQ(RunCliExecutable({"formats", "--add", "%Title%"}, env).exitCode, 0);
    // The counterpart: a real change replaces the file, so its number differs. This also shows
    // that the comparison above can notice a save.
    EXPECT_NE(IdentityOf(store).file, before.file);
}

}  // namespace
