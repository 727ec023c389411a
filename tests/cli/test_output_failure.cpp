// Output that cannot be written: a reader that goes away, a full disk. The
// built executable is run, so that the signal a closed pipe raises is the
// real one.

#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunShell;
using TestSupport::ShellQuote;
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

    std::string Env() const
    {
        return "XDG_STATE_HOME=" + ShellQuote(dir / "state") + " XDG_CONFIG_HOME=" + ShellQuote(dir / "config") +
               " ";
    }
    std::string Cli(const std::string& args) const { return Env() + ShellQuote(VARNELLO_CLI_PATH) + " " + args; }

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
    const std::string rc = dir / "rc";
    const std::string err = dir / "err";
    const auto r = RunShell("(" + Cli("batch " + ShellQuote(music)) + " 2>" + ShellQuote(err) + "; echo $? >" +
                            ShellQuote(rc) + ") | head -1");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(ReadAll(rc), "1\n") << "killed by the closed pipe, or no failure told; stderr: " << ReadAll(err);
    EXPECT_NE(ReadAll(err).find("varnello-cli: standard output: cannot be written"), std::string::npos)
        << ReadAll(err);

    std::size_t tagged = 0;
    ExpectEveryFileWhole(tagged);
    EXPECT_GT(tagged, 0u);
    EXPECT_LT(tagged, static_cast<std::size_t>(Files)) << "stopped before the end";

    // The journal was finished and holds every write, so one undo takes them all back.
    const auto history = RunShell(Cli("history --json"));
    const auto runs = CliTest::JsonLines(history.out);
    ASSERT_EQ(runs.size(), 1u) << history.out;
    EXPECT_EQ(runs[0]["finished"], true);
    EXPECT_EQ(runs[0]["complete"], true);
    EXPECT_EQ(runs[0]["files"], tagged);
    ASSERT_EQ(RunShell(Cli("undo >/dev/null")).exitCode, 0);
    ExpectEveryFileWhole(tagged);
    EXPECT_EQ(tagged, 0u);
}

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

}  // namespace
