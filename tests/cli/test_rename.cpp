// varnello-cli rename: its two forms and its lists of files, what it prints,
// its exit codes, and history and undo of its runs.

#include "cli/CliTestUtil.h"
#include "rename/RenameFixtures.h"
#include "support/CliRunner.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

using namespace TestSupport;
using RenameTest::Mp3Bytes;
using RenameTest::Snapshot;
using RenameTest::Song;

namespace {

class RenameCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(FsPath(Music()));
        WriteAll(Music() + "/track01.mp3", Mp3Bytes(Song{"Queen", "Bohemian Rhapsody", "Opera", 11}, 1));
        WriteAll(Music() + "/track02.mp3", Mp3Bytes(Song{"Queen", "Bohemian Rhapsody", "Opera", 11}, 2));
        WriteAll(Music() + "/plain.mp3", Mp3Bytes(std::nullopt, 3));
    }
    std::string Music() const { return Utf8Path(tmp.Path() / "music"); }
    std::string In(const std::string& name) const { return Native(Music() + "/" + name); }

    TempDir tmp;
    ScopedEnv state{StateHomeVariable, Utf8Path(tmp.Path() / "state")};
    ScopedEnv on{"VARNELLO_JOURNAL", std::nullopt};
};

TEST_F(RenameCommand, ALinePerFileTheSummaryAndUndo)
{
    const auto before = Snapshot(Music());
    const CliResult run = RunCliInProcess({"rename", Music(), "-f", "%Artist% - %Title%"});
    // The second file of one name is a rename not made: the run fails.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, In("plain.mp3") + " - left alone: it has no ID3v1 tag\n" + In("track01.mp3") + " -> " +
                           In("Queen - Bohemian Rhapsody.mp3") + "\n" + In("track02.mp3") +
                           " - left alone: another file of this run was given the name " +
                           In("Queen - Bohemian Rhapsody.mp3") + "\n");
    EXPECT_NE(run.err.find("3 files: 1 renamed, 0 already named so, 2 left alone, 0 errors\n"), std::string::npos)
        << run.err;

    const auto runs = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["kind"], "rename");
    EXPECT_EQ(runs[0]["format"], "%Artist% - %Title%");
    EXPECT_EQ(runs[0]["files"], 1);
    EXPECT_EQ(runs[0]["folders"], 0);

    const CliResult undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_NE(undo.out.find(" -> " + In("track01.mp3") + "\n"), std::string::npos) << undo.out;
    EXPECT_NE(undo.out.find("Moved back 1 of 1 file.\n"), std::string::npos) << undo.out;
    EXPECT_EQ(Snapshot(Music()), before);
}

TEST_F(RenameCommand, NamedFilesAndFolders)
{
    const auto before = Snapshot(Music());
    const CliResult run =
        RunCliInProcess({"rename", "-f", "%Album%/%Track% %Title%", Music() + "/track01.mp3", Music() + "/plain.mp3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(Music() + "/Opera/11 Bohemian Rhapsody.mp3").size(), ReadAll(Music() + "/track02.mp3").size() - 7);
    const CliResult undo = RunCliInProcess({"undo", "--json"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    const auto lines = CliTest::JsonLines(undo.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["action"], "move-back");
    EXPECT_EQ(lines[0]["result"], "restored");
    EXPECT_EQ(lines[1]["action"], "remove-folder");
    EXPECT_EQ(lines[2]["restored"], 2);
    EXPECT_EQ(Snapshot(Music()), before);
}

TEST_F(RenameCommand, DryRunMovesNothingAndLeavesNoRun)
{
    const auto before = Snapshot(Music());
    const CliResult run = RunCliInProcess({"rename", Music(), "-f", "%Title% (%Track%)", "--dry-run", "--json"});
    const auto lines = CliTest::JsonLines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["result"], "dry-run");
    EXPECT_EQ(lines[1]["newPath"], Native(Music() + "/Bohemian Rhapsody (11).mp3"));
    EXPECT_EQ(lines[2]["reason"], "taken-in-run");
    EXPECT_EQ(Snapshot(Music()), before);
    EXPECT_EQ(RunCliInProcess({"history"}).out, "No runs in the journal.\n");
}

TEST_F(RenameCommand, WithoutAJournalFilesAreStillRenamedAndNothingIsLeftToUndo)
{
    const ScopedEnv off("VARNELLO_JOURNAL", "off");
    const CliResult run = RunCliInProcess({"rename", Music(), "-f", "%Title% %Track%"});
    EXPECT_EQ(run.exitCode, 1) << run.err;  // the second file of one name
    EXPECT_EQ(ReadAll(Music() + "/Bohemian Rhapsody 11.mp3").size(), ReadAll(Music() + "/track02.mp3").size() - 7);
    EXPECT_EQ(RunCliInProcess({"undo"}).out, "Nothing left to undo.\n");
}

struct UsageCase {
    std::string label;
    std::vector<std::string> args;  // "@" stands for the music directory, "@/" for a file in it
    std::string mentions;
};

std::ostream& operator<<(std::ostream& os, const UsageCase& c) { return os << c.label; }

const UsageCase UsageCases[] = {
    {"NoFormat", {"rename", "@"}, "--format"},
    {"SkipHasNoMeaning", {"rename", "@", "-f", "%Skip% - %Title%"}, "%Skip%"},
    {"NoKeyword", {"rename", "@", "-f", "same"}, "no keyword"},
    {"EndsInAFolder", {"rename", "@", "-f", "%Artist%/"}, "must end in the file's name"},
    {"SubdirsWithFiles", {"rename", "-f", "%Title%", "--subdirs", "@/track01.mp3"}, "--subdirs walks a directory"},
    {"DirectoryAmongFiles", {"rename", "-f", "%Title%", "@/track01.mp3", "@"}, "is a directory"},
    {"NoPathAtAll", {"rename", "-f", "%Title%"}, "rename: no file given"},
};

class RenameUsage : public RenameCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(RenameUsage, RefusedWithTheReasonAndNothingMoved)
{
    const auto before = Snapshot(Music());
    std::vector<std::string> args;
    for (std::string arg : GetParam().args)
        args.push_back(arg == "@" ? Music() : arg.starts_with("@/") ? Music() + arg.substr(1) : arg);
    const CliResult run = RunCliInProcess(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(Music()), before);
}

INSTANTIATE_TEST_SUITE_P(Arguments, RenameUsage, ::testing::ValuesIn(UsageCases),
                         [](const auto& info) { return info.param.label; });

// A list of files (--files-from, -0) is renamed as the same FILEs would be,
// in one run that one undo takes back.
TEST_F(RenameCommand, AListOfFilesIsOneRunThatOneUndoTakesBack)
{
    const auto before = Snapshot(Music());
    const std::string input = In("track01.mp3") + '\0' + In("plain.mp3") + '\0';
    const CliResult run =
        RunCliInProcess({"rename", "-f", "%Artist% - %Title%", "--files-from", "-", "-0"}, &input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, In("track01.mp3") + " -> " + In("Queen - Bohemian Rhapsody.mp3") + "\n" + In("plain.mp3") +
                           " - left alone: it has no ID3v1 tag\n");
    const auto runs = CliTest::JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["files"], 1);
    EXPECT_EQ(RunCliInProcess({"undo"}).exitCode, 0);
    EXPECT_EQ(Snapshot(Music()), before);
}

struct ListRefusal {
    std::string label;
    std::vector<std::string> args;  // "@" as above
    std::string input;              // the list on standard input, "@" as above
    int exitCode;
    std::string mentions;  // empty: nothing said
};

std::ostream& operator<<(std::ostream& os, const ListRefusal& c) { return os << c.label; }

const ListRefusal ListRefusals[] = {
    // A directory is walked only when it is typed alone: a list of one
    // directory does not rename the whole tree.
    {"ADirectoryInTheList", {"rename", "-f", "%Title%", "--files-from", "-"}, "@\n", 2, "is a directory"},
    {"SubdirsWithAList", {"rename", "-f", "%Title%", "--subdirs", "--files-from", "-"}, "@/track01.mp3\n", 2,
     "--subdirs walks a directory"},
    {"NulWithoutAList", {"rename", "-f", "%Title%", "-0", "@/track01.mp3"}, "", 2, "-0 is for the names"},
    {"AnEmptyListIsNothingToDo", {"rename", "-f", "%Title%", "--files-from", "-"}, "", 0, ""},
};

class RenameListRefusal : public RenameCommand, public ::testing::WithParamInterface<ListRefusal> {};

TEST_P(RenameListRefusal, MovesNothingAndStartsNoRun)
{
    const auto before = Snapshot(Music());
    const auto expand = [&](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + Music().size()))
            text.replace(at, 1, Music());
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(expand(arg));
    const std::string input = expand(GetParam().input);
    const CliResult run = RunCliInProcess(args, &input);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_EQ(run.out, "");
    if (GetParam().mentions.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(GetParam().mentions), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(Music()), before);
    EXPECT_EQ(RunCliInProcess({"history"}).out, "No runs in the journal.\n");
}

INSTANTIATE_TEST_SUITE_P(Lists, RenameListRefusal, ::testing::ValuesIn(ListRefusals),
                         [](const auto& info) { return info.param.label; });

}  // namespace
