// varnello-cli batch with its journal: undo after a whole run, after a run
// killed part-way, and a journal that cannot be written.

#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"
#ifdef _WIN32
#include "support/WindowsAccess.h"
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

class BatchUndo : public ::testing::Test {
protected:
    std::string Music() const { return Utf8Path(tmp.Path() / "music"); }
    std::string JournalDir() const { return Utf8Path(tmp.Path() / "state/Varnello/journal"); }

    // Waits until a run has stopped growing its journal: it is stuck on a full pipe.
    void WaitUntilTheJournalStopsGrowing() const
    {
        std::uintmax_t last = 0;
        int still = 0;
        for (int i = 0; i < 3000 && still < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::uintmax_t size = 0;
            std::error_code ec;
            if (fs::exists(FsPath(JournalDir()), ec)) {
                for (const auto& e : fs::directory_iterator(FsPath(JournalDir()), ec))
                    size += e.file_size(ec);
            }
            still = size > 0 && size == last ? still + 1 : 0;
            last = size;
        }
    }

    TempDir tmp;
    ScopedEnv state{StateHomeVariable, Utf8Path(tmp.Path() / "state")};
    ScopedEnv on{"VARNELLO_JOURNAL", std::nullopt};
};

TEST_F(BatchUndo, UndoAfterABatchRunRestoresEveryFile)
{
    const auto original = MakeMixedTree(Music());
    const auto run = RunCliExecutable({"batch", Music(), "--subdirs"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [path, bytes] : original)
        ASSERT_NE(ReadAll(path), bytes) << path;

    const auto runs = CliTest::JsonLines(RunCliExecutable({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["kind"], "batch");
    EXPECT_EQ(runs[0]["target"], Music());
    EXPECT_EQ(runs[0]["format"], "%Artist% - %Title%");
    EXPECT_EQ(runs[0]["files"], original.size());

    const auto undo = RunCliExecutable({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    for (const auto& [path, bytes] : original)
        EXPECT_EQ(ReadAll(path), bytes) << path;
    EXPECT_EQ(RunCliExecutable({"undo"}).out, "Nothing left to undo.\n");
}

TEST_F(BatchUndo, DryRunBatchLeavesNoRun)
{
    MakeMixedTree(Music());
    ASSERT_EQ(RunCliExecutable({"batch", Music(), "--dry-run"}).exitCode, 0);
    EXPECT_EQ(RunCliExecutable({"history"}).out, "No runs in the journal.\n");
}

// Killed part-way: its standard output is a pipe nobody reads, so the run
// stops on a full pipe after some files; then it gets SIGKILL (on Windows
// TerminateProcess).
TEST_F(BatchUndo, KilledRunIsUndoneExactly)
{
    fs::create_directories(FsPath(Music()));
    std::map<std::string, std::string> original;
    const std::string padding(150, 'x');  // long lines fill the pipe sooner
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Artist %04d - ", i);
        const std::string path = Music() + "/" + name + padding + ".mp3";
        std::string bytes = Audio(200 + i % 7);
        if (i % 3 == 0)
            bytes += TrailerWithTitle("Old " + std::to_string(i));
        WriteAll(path, bytes);
        original[path] = bytes;
    }

#ifdef _WIN32
    StartedProcess::Options options;
    options.args = {CliExecutablePath(), "batch", Music()};
    options.errPath = "NUL";
    StartedProcess batch(options);  // its standard output a pipe nobody reads
    ASSERT_EQ(batch.Problem(), "");
    WaitUntilTheJournalStopsGrowing();
    batch.Terminate();
    ASSERT_EQ(batch.Wait(), TerminatedExitCode) << "the run ended before it was killed";
#else
    const TestSupport::ExecVector argv = TestSupport::CliArgv({"batch", Music()});
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDERR_FILENO);
        TestSupport::ExecCli(argv, environ);
    }
    ::close(out[1]);
    WaitUntilTheJournalStopsGrowing();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
#endif

    std::size_t changed = 0;
    for (const auto& [path, bytes] : original)
        changed += ReadAll(path) != bytes;
    ASSERT_GT(changed, 0u);
    ASSERT_LT(changed, original.size());

    const auto undo = RunCliExecutable({"undo", "--json"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    const auto doc = CliTest::UndoDocument(undo.out);
    std::size_t restored = 0;
    for (const auto& e : doc["entries"])
        restored += e["result"] == "restored";
    EXPECT_EQ(restored, changed);
    for (const auto& [path, bytes] : original)
        ASSERT_EQ(ReadAll(path), bytes) << path;
}

// As a user whose journal directory is closed to it: every file is still
// tagged, and the problem is one line, not one per file.
TEST_F(BatchUndo, UnwritableJournalIsToldOnce)
{
    const auto original = MakeMixedTree(Music());
    const std::string blocked = Utf8Path(tmp.Path() / "blocked");
    fs::create_directory(FsPath(blocked));
    const auto check = [&]() -> std::string {
        const auto r = RunCliExecutable({"batch", Music(), "--subdirs"}, {StateHomeSetting(blocked)});
        if (r.exitCode != 0)
            return "exit " + std::to_string(r.exitCode) + ", stderr: " + r.err;
        // Said once, first; warnings about names and the summary follow.
        std::size_t told = 0;
        for (std::size_t at = r.err.find("cannot write the journal"); at != std::string::npos;
             at = r.err.find("cannot write the journal", at + 1))
            ++told;
        if (told != 1 ||
            r.err.find("varnello-cli: " + CliTest::NativePath(blocked + "/Varnello/journal") +
                       ": cannot write the journal") != 0)
            return "stderr: " + r.err;
        return "";
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(denied, blocked, TestSupport::Denied::Write);
    const std::string failure = check();
#else
    for (const auto& [path, bytes] : original)
        ::chmod(path.c_str(), 0666);
    ::chmod(Music().c_str(), 0777);
    ::chmod((Music() + "/sub").c_str(), 0777);
    ::chmod(blocked.c_str(), 0755);
    const std::string failure = ChildFailure(check, true);
#endif
    EXPECT_EQ(failure, "");
    for (const auto& [path, bytes] : original)
        EXPECT_NE(ReadAll(path), bytes) << path;
}

#ifndef _WIN32
// A POSIX hazard: a file opened with descriptor 1 or 2 closed gets it. Windows
// hands out handles, never the lowest free number, and its folders hold no FIFOs.
// With standard output and standard error closed, the journal must not be
// opened on one of them and receive the messages: undo still covers every file.
TEST_F(BatchUndo, ClosedStandardDescriptorsKeepTheJournalWhole)
{
    const auto original = MakeMixedTree(Music());
    // Entries that cannot be tagged between the others: lines for standard error mid-run.
    ASSERT_EQ(::mkfifo((Music() + "/Q.mp3").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((Music() + "/sub/E.mp3").c_str(), 0644), 0);
    const auto run = RunShell(ShellQuote(VARNELLO_CLI_PATH) + " batch " + ShellQuote(Music()) + " --subdirs 1>&- 2>&-");
    ASSERT_EQ(run.exitCode, 1);
    for (const auto& [path, bytes] : original)
        ASSERT_NE(ReadAll(path), bytes) << path;

    const auto undo = RunCliExecutable({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.out << undo.err;
    EXPECT_NE(undo.out.find("Restored 6 of 6 files.\n"), std::string::npos) << undo.out;
    EXPECT_EQ(undo.err, "");
    for (const auto& [path, bytes] : original)
        EXPECT_EQ(ReadAll(path), bytes) << path;
}

#endif  // !_WIN32

}  // namespace
