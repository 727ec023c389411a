// --files-from and -0: the files of read, write, remove and info named in a
// list (a file, a pipe, standard input), byte for byte, after the arguments,
// all in one run of the journal.

#include "cli/FileList.h"
#include "CliTestUtil.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using CliTest::JsonLines;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

struct SplitRow {
    const char* name;
    std::string bytes;
    bool nul;
    std::vector<std::string> names;
};

std::ostream& operator<<(std::ostream& os, const SplitRow& row) { return os << row.name; }

const SplitRow SplitRows[] = {
    {"lines", "a.mp3\nb c.mp3\n", false, {"a.mp3", "b c.mp3"}},
    {"last_line_without_its_end", "a.mp3\nb.mp3", false, {"a.mp3", "b.mp3"}},
    {"windows_line_ends", "a.mp3\r\nb.mp3\r\n", false, {"a.mp3", "b.mp3"}},
    {"empty_lines_skipped", "\n\na.mp3\n\n\nb.mp3\n", false, {"a.mp3", "b.mp3"}},
    {"a_cr_inside_a_line_stays", "a\r.mp3\n", false, {"a\r.mp3"}},
    {"nul_ended", std::string("a\nb.mp3\0 c\r\0", 12), true, {"a\nb.mp3", " c\r"}},
    {"nul_ended_without_the_last_nul", std::string("a.mp3\0b.mp3", 11), true, {"a.mp3", "b.mp3"}},
    {"nul_empty_names_skipped", std::string("\0\0a.mp3\0", 8), true, {"a.mp3"}},
    {"nothing", "", false, {}},
    {"only_line_ends", "\n\r\n\n", false, {}},
};

class SplitFileListTest : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitFileListTest, GivesTheNamesByteForByte)
{
    EXPECT_EQ(VarnelloCli::SplitFileList(GetParam().bytes, GetParam().nul), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Lists, SplitFileListTest, ::testing::ValuesIn(SplitRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The paths the JSON lines of a command name, in their order.
std::vector<std::string> PathsOf(const std::string& out)
{
    std::vector<std::string> paths;
    for (const auto& line : JsonLines(out))
        paths.push_back(line["path"].get<std::string>());
    return paths;
}

std::size_t RunsInTheJournal()
{
    return JsonLines(RunCliInProcess({"history", "--json"}).out).size();
}

class FileLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string name : {"a.mp3", "b c.mp3", "d.mp3"})
            WriteAll(dir / name, Audio(300));
    }
    TempDir dir;
};

// Each command takes the list after its arguments, as if they were given there.
TEST_F(FileLists, EachCommandTakesTheListAfterItsArguments)
{
    const std::string list = dir / "list.txt";
    WriteAll(list, dir / "a.mp3" + "\n" + dir / "b c.mp3" + "\n");
    const std::vector<std::string> expected = {dir / "d.mp3", dir / "a.mp3", dir / "b c.mp3"};
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"write", "--album", "Box"}, {"read"}, {"info"}, {"remove"}}) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args = command;
        for (const std::string& more : {std::string("--json"), dir / "d.mp3", std::string("--files-from"), list})
            args.push_back(more);
        const auto r = RunCliInProcess(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(PathsOf(r.out), expected);
    }
    // write then remove: every file is as it was.
    for (const std::string& path : expected)
        EXPECT_EQ(ReadAll(path), Audio(300)) << path;
}

TEST_F(FileLists, AListFromStandardInputIsOneRunThatOneUndoTakesBack)
{
#ifdef _WIN32
    const std::string weird = dir / "semi;colon, \xC3\xA9.mp3";  // Windows takes no control characters in names
#else
    const std::string weird = dir / "new\nline.mp3";
#endif
    WriteAll(weird, Audio(300));
    const std::string input = dir / "a.mp3" + '\0' + weird + '\0' + dir / "b c.mp3" + '\0';
    const std::size_t before = RunsInTheJournal();
    const auto r = RunCliInProcess({"write", "--artist", "Band", "--files-from", "-", "-0", "--json"}, &input);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(PathsOf(r.out), (std::vector<std::string>{dir / "a.mp3", weird, dir / "b c.mp3"}));
    EXPECT_EQ(RunsInTheJournal(), before + 1);
    const auto runs = JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0]["files"], 3);

    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    for (const std::string& path : {dir / "a.mp3", weird, dir / "b c.mp3"})
        EXPECT_EQ(ReadAll(path), Audio(300)) << path;
}

TEST_F(FileLists, AFileOfTheListThatFailsIsToldAndTheOthersAreDone)
{
    const std::string input = dir / "a.mp3" + "\n" + dir / "missing.mp3" + "\n" + dir / "d.mp3" + "\n";
    const auto r = RunCliInProcess({"write", "--title", "T", "--files-from", "-"}, &input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(dir / "missing.mp3" + ": Error writing MP3 Tag."), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "a.mp3").size(), 428u);
    EXPECT_EQ(ReadAll(dir / "d.mp3").size(), 428u);
}

struct RefusalRow {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for the test's directory
    const char* input;              // standard input, or nullptr
    int exitCode;
    const char* said;               // in standard error; empty: nothing said
};

std::ostream& operator<<(std::ostream& os, const RefusalRow& row) { return os << row.name; }

const RefusalRow RefusalRows[] = {
    {"no_file_at_all", {"write", "--album", "X"}, nullptr, 2, "write: no file given (FILE... or --files-from LIST)"},
    {"a_list_that_does_not_exist", {"write", "--album", "X", "--files-from", "DIR/none.txt"}, nullptr, 2,
     "--files-from: DIR/none.txt: "},
    {"a_list_that_is_a_directory", {"read", "--files-from", "DIR"}, nullptr, 2, "--files-from: DIR: "},
    {"nul_without_a_list", {"remove", "-0", "DIR/a.mp3"}, nullptr, 2, "-0 is for the names of --files-from"},
    // As xargs -r: a selection that found nothing is nothing to do.
    {"an_empty_list_is_nothing_to_do", {"write", "--album", "X", "--files-from", "-"}, "", 0, ""},
    {"a_list_of_empty_lines_is_nothing_to_do", {"info", "--files-from", "-"}, "\n\n", 0, ""},
};

class FileListRefusals : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(FileListRefusals, ChangeNothing)
{
    TempDir dir;
    WriteAll(dir / "a.mp3", Audio(300));
    const std::string top = dir.Path().string();
    const auto expand = [&](std::string text) {
        for (std::size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + top.size()))
            text.replace(at, 3, top);
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args)
        args.push_back(expand(arg));
    const std::size_t before = RunsInTheJournal();
    const std::string input = GetParam().input ? GetParam().input : "";
    const auto r = RunCliInProcess(args, GetParam().input ? &input : nullptr);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string said = expand(GetParam().said);
    if (said.empty())
        EXPECT_EQ(r.err, "");
    else
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "a.mp3"), Audio(300));
    EXPECT_EQ(RunsInTheJournal(), before) << "a refused command started a run";
}

INSTANTIATE_TEST_SUITE_P(Refusals, FileListRefusals, ::testing::ValuesIn(RefusalRows),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The built program reads a pipe on its standard input and the pipe a shell's
// <(...) names, as find and xargs users hand them over.
TEST_F(FileLists, TheProgramReadsPipes)
{
    const std::string cli = TestSupport::ShellQuote(VARNELLO_CLI_PATH);
    const std::string names = "printf '%s\\0' " + TestSupport::ShellQuote(dir / "a.mp3") + " " +
                              TestSupport::ShellQuote(dir / "b c.mp3");
    const auto piped = TestSupport::RunShellWithErrors(names + " | " + cli + " read --json --files-from - -0");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(PathsOf(piped.out), (std::vector<std::string>{dir / "a.mp3", dir / "b c.mp3"}));

    const auto substituted = TestSupport::RunShellWithErrors(
        "bash -c " + TestSupport::ShellQuote(cli + " info --json -0 --files-from <(" + names + ")"));
    EXPECT_EQ(substituted.exitCode, 0) << substituted.err;
    EXPECT_EQ(PathsOf(substituted.out), (std::vector<std::string>{dir / "a.mp3", dir / "b c.mp3"}));
}
#endif

}  // namespace
