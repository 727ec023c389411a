// Output that cannot be written: a reader that goes away, a full disk. The
// built executable is run, so that the signal a closed pipe raises is the
// real one.

#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/UserDirectories.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliExecutable;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

class OutputFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(music);
        // Far more output than a pipe holds, so that the run outlives its reader.
        for (int i = 0; i < Files; ++i)
            WriteAll(music + "/Artist " + std::to_string(i) + " - Title.mp3", Audio(200));
    }

    std::vector<std::string> Env() const
    {
        return {TestSupport::StateHomeSetting(dir / "state"), TestSupport::ConfigHomeSetting(dir / "config")};
    }

#ifndef _WIN32
    // A shell line that runs the executable with Env().
    std::string Cli(const std::string& args) const
    {
        using TestSupport::ShellQuote;
        std::string line;
        for (const std::string& setting : Env())
            line += setting.substr(0, setting.find('=') + 1) + ShellQuote(setting.substr(setting.find('=') + 1)) + " ";
        return line + ShellQuote(VARNELLO_CLI_PATH) + " " + args;
    }
#endif

    struct ClosedReader {
        long lines = 0;     // what the reader took before it went away
        int exitCode = -1;  // -1: none, the program was killed
        std::string err;
    };

    // A batch run whose reader takes one line of its output and goes away.
    ClosedReader BatchIntoAClosedReader() const
    {
        ClosedReader run;
        const std::string err = dir / "err";
#ifdef _WIN32
        TestSupport::StartedProcess::Options options;
        options.args = {TestSupport::CliExecutablePath(), "batch", music};
        options.env = Env();
        options.errPath = err;
        TestSupport::StartedProcess batch(options);
        if (!batch.Problem().empty()) {
            run.err = batch.Problem();
            return run;
        }
        run.lines = batch.ReadLines(1);
        batch.CloseOutput();
        run.exitCode = batch.Wait();
#else
        using TestSupport::ShellQuote;
        const std::string rc = dir / "rc";
        const auto r = TestSupport::RunShell("(" + Cli("batch " + ShellQuote(music)) + " 2>" + ShellQuote(err) +
                                             "; echo $? >" + ShellQuote(rc) + ") | head -1");
        run.lines = std::count(r.out.begin(), r.out.end(), '\n');
        const std::string code = ReadAll(rc);
        run.exitCode = code.empty() ? -1 : std::stoi(code);
#endif
        run.err += ReadAll(err);
        return run;
    }

    // Every file is either as it was or tagged whole: its audio, then one trailer.
    void ExpectEveryFileWhole(std::size_t& tagged) const
    {
        tagged = 0;
        for (int i = 0; i < Files; ++i) {
            const std::string bytes = ReadAll(music + "/Artist " + std::to_string(i) + " - Title.mp3");
            if (bytes == Audio(200))
                continue;
            ASSERT_EQ(bytes.size(), 200u + 128u) << i;
            EXPECT_EQ(bytes.substr(0, 200), Audio(200)) << i;
            EXPECT_EQ(bytes.substr(200, 3), "TAG") << i;
            ++tagged;
        }
    }

    static constexpr int Files = 4000;
    TempDir dir;
    std::string music = dir / "Music";
};

TEST_F(OutputFailure, BatchIntoAReaderThatGoesAwayStopsCleanly)
{
    const ClosedReader r = BatchIntoAClosedReader();
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.exitCode, 1) << "killed by the closed pipe, or no failure told; stderr: " << r.err;
    EXPECT_NE(r.err.find("varnello-cli: standard output: cannot be written"), std::string::npos) << r.err;

    std::size_t tagged = 0;
    ExpectEveryFileWhole(tagged);
    EXPECT_GT(tagged, 0u);
    EXPECT_LT(tagged, static_cast<std::size_t>(Files)) << "stopped before the end";

    // The journal was finished and holds every write, so one undo takes them all back.
    const auto history = RunCliExecutable({"history", "--json"}, Env());
    const auto runs = CliTest::JsonLines(history.out);
    ASSERT_EQ(runs.size(), 1u) << history.out;
    EXPECT_EQ(runs[0]["finished"], true);
    EXPECT_EQ(runs[0]["complete"], true);
    EXPECT_EQ(runs[0]["files"], tagged);
    ASSERT_EQ(RunCliExecutable({"undo"}, Env()).exitCode, 0);
    ExpectEveryFileWhole(tagged);
    EXPECT_EQ(tagged, 0u);
}

#ifndef _WIN32
// A full device (/dev/full) is Linux's; Windows has none to write into.
using TestSupport::RunShell;
using TestSupport::ShellQuote;

struct FullCase {
    const char* label;
    std::string args;  // after the executable; "MUSIC" is the tree
};

std::ostream& operator<<(std::ostream& os, const FullCase& c) { return os << c.label; }

class OutputToAFullDisk : public OutputFailure, public ::testing::WithParamInterface<FullCase> {};

TEST_P(OutputToAFullDisk, ExitsOneWithTheReason)
{
    std::string args = GetParam().args;
    if (const std::size_t at = args.find("MUSIC"); at != std::string::npos)
        args.replace(at, 5, ShellQuote(music));
    // history needs a run to list.
    ASSERT_EQ(RunShell(Cli("write --title x " + ShellQuote(music + "/Artist 0 - Title.mp3") + " >/dev/null")).exitCode,
              0);
    const std::string err = dir / "err";
    const auto r = RunShell(Cli(args) + " >/dev/full 2>" + ShellQuote(err));
    EXPECT_EQ(r.exitCode, 1) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("varnello-cli: standard output: cannot be written (no space left on device)"),
              std::string::npos)
        << ReadAll(err);
}

INSTANTIATE_TEST_SUITE_P(Commands, OutputToAFullDisk,
                         ::testing::Values(FullCase{"Batch", "batch MUSIC"},
                                           FullCase{"BatchJson", "batch --json MUSIC"},
                                           FullCase{"Read", "read MUSIC/'Artist 0 - Title.mp3'"},
                                           FullCase{"FormatsJson", "formats --json"},
                                           FullCase{"History", "history"},
                                           FullCase{"Undo", "undo"},
                                           FullCase{"UndoJson", "undo --json"},
                                           FullCase{"Genres", "genres"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Messages that cannot be written fail the run too, though they wait in a
// buffer until its end: a batch whose every warning was lost is no success.
TEST_F(OutputFailure, WarningsIntoAFullDiskExitOne)
{
    WriteAll(music + "/Artist - A Title Far Longer Than Thirty Characters.mp3", Audio(200));
    const auto r = RunShell(Cli("batch " + ShellQuote(music)) + " >/dev/null 2>/dev/full");
    EXPECT_EQ(r.exitCode, 1) << "a warning lost, the run told as a success";
}
#endif  // !_WIN32

}  // namespace
