// Runs of the built varnello-cli, and interoperability with Debian's id3v2.

#include "CliTestUtil.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <cstdio>

using CliTest::JsonLines;
using CliTest::Pad;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliExecutable;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

TEST(Executable, VersionAndHelp)
{
    const auto v = RunCliExecutable({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.rfind("varnello-cli ", 0), 0u) << v.out;
    const auto h = RunCliExecutable({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("read"), std::string::npos);
    EXPECT_NE(h.out.find("write"), std::string::npos);
}

TEST(Executable, WriteThenRead)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(1000));
    const auto w = RunCliExecutable({"write", path, "--title", "Caf\xC3\xA9", "--genre", "8"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    EXPECT_EQ(w.out, "Tag has been written.\n");
    const auto r = RunCliExecutable({"read", "--json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["tag"]["title"], "Caf\xC3\xA9");
    EXPECT_EQ(lines[0]["tag"]["genre"], 8);
    EXPECT_EQ(lines[0]["tag"]["genreName"], "Jazz");
    EXPECT_EQ(ReadAll(path).size(), 1128u);
}

TEST(Executable, ExitCodes)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(1000));
    EXPECT_EQ(RunCliExecutable({"write", path, "--year", "12345"}).exitCode, 2);
    EXPECT_EQ(RunCliExecutable({"read", "--bogus", path}).exitCode, 2);
    const auto cp = RunCliExecutable({"read", path}, {"VARNELLO_CODEPAGE=65001"});
    EXPECT_EQ(cp.exitCode, 2);
    EXPECT_NE(cp.err.find("VARNELLO_CODEPAGE"), std::string::npos) << cp.err;
    const auto missing = RunCliExecutable({"read", path, dir / "missing.mp3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("No MP3 Tag present"), std::string::npos) << "goes on past a failed file";
    EXPECT_EQ(ReadAll(path), Audio(1000));
}

#ifndef _WIN32
// Beside the Linux peer tool id3v2, run through /bin/sh: neither is there on Windows.
using TestSupport::ShellQuote;

// Standard error joins standard output.
TestSupport::CliResult Shell(const std::string& command)
{
    return TestSupport::RunShell(command + " 2>&1");
}

bool HaveId3v2()
{
    return Shell("command -v id3v2").exitCode == 0;
}

TEST(Interop, Id3v2ReadsOurTags)
{
    if (!HaveId3v2())
        GTEST_SKIP() << "id3v2 is not installed";
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(1000));
    const auto w = RunCliExecutable({"write", path, "--title", "Our Title", "--artist", "Our Artist", "--album",
                                     "Our Album", "--year", "2003", "--comment", "Our Comment", "--genre", "17"});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const auto l = Shell("id3v2 -l " + ShellQuote(path));
    ASSERT_EQ(l.exitCode, 0) << l.out;
    EXPECT_NE(l.out.find("id3v1 tag info"), std::string::npos) << l.out;
    for (const char* part : {"Title  : Our Title", "Artist: Our Artist", "Album  : Our Album", "Year: 2003",
                             "Genre: Rock (17)", "Comment: Our Comment"})
        EXPECT_NE(l.out.find(part), std::string::npos) << part << " in\n" << l.out;
}

TEST(Interop, WeReadId3v2Tags)
{
    if (!HaveId3v2())
        GTEST_SKIP() << "id3v2 is not installed";
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(1000));
    const auto t = Shell("id3v2 -1 -t 'Their Title' -a 'Their Artist' -A 'Their Album' -y 1999 -c 'Their Comment' "
                         "-g 12 " + ShellQuote(path));
    ASSERT_EQ(t.exitCode, 0) << t.out;
    const std::string bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 1128u);
    const std::string trailer = bytes.substr(bytes.size() - 128);
    ASSERT_EQ(trailer.substr(0, 3), "TAG");

    const auto r = RunCliExecutable({"read", "--json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["hasTag"], true);
    const auto& j = lines[0]["tag"];
    // The values without the padding, whatever id3v2 pads with.
    EXPECT_EQ(j["title"], "Their Title");
    EXPECT_EQ(j["artist"], "Their Artist");
    EXPECT_EQ(j["album"], "Their Album");
    EXPECT_EQ(j["year"], "1999");
    EXPECT_EQ(j["genre"], 12);
    EXPECT_EQ(j["title"].get<std::string>().rfind("Their Title", 0), 0u);
    EXPECT_EQ(j["artist"].get<std::string>().rfind("Their Artist", 0), 0u);
    EXPECT_EQ(j["album"].get<std::string>().rfind("Their Album", 0), 0u);
    EXPECT_EQ(j["comment"].get<std::string>().rfind("Their Comment", 0), 0u);

    const auto text = RunCliExecutable({"read", path});
    EXPECT_NE(text.out.find("  Title:   Their Title\n"), std::string::npos) << text.out;
}

// Both streams into one file or one pipe: every warning right after the
// line of its file, over far more than one buffer of output.
struct SharedCase {
    const char* name;
    const char* redirect;  // after the command; OUT is the file read back
};

std::ostream& operator<<(std::ostream& os, const SharedCase& c) { return os << c.name; }

class OneFileForBoth : public ::testing::TestWithParam<SharedCase> {};

TEST_P(OneFileForBoth, EachWarningStaysAfterItsFilesLine)
{
    TempDir dir;
    const std::string music = dir / "music";
    std::filesystem::create_directory(music);
    constexpr int Files = 600;
    for (int i = 0; i < Files; ++i) {
        const std::string n = std::to_string(1000 + i);
        WriteAll(music + "/Artist " + n + " - Short " + n + ".mp3", Audio(200));
        WriteAll(music + "/Artist " + n + " - A Title Far Longer Than Thirty Characters " + n + ".mp3", Audio(200));
    }
    std::string redirect = GetParam().redirect;
    const std::string out = dir / "out.txt";
    if (const std::size_t at = redirect.find("OUT"); at != std::string::npos)
        redirect.replace(at, 3, ShellQuote(out));
    const auto r = TestSupport::RunShell(ShellQuote(VARNELLO_CLI_PATH) + " batch " + ShellQuote(music) + " " + redirect);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string text = redirect.find('>') != std::string::npos && redirect.find('|') == std::string::npos
                                 ? ReadAll(out)
                                 : r.out;
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    int warnings = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t mark = lines[i].find(": warning: ");
        if (!lines[i].starts_with("varnello-cli: ") || mark == std::string::npos)
            continue;
        ++warnings;
        const std::string file = lines[i].substr(14, mark - 14);
        ASSERT_GT(i, 0u);
        ASSERT_EQ(lines[i - 1], file + " - Success") << "line " << i;
    }
    EXPECT_EQ(warnings, Files);
}

INSTANTIATE_TEST_SUITE_P(Redirects, OneFileForBoth,
                         ::testing::Values(SharedCase{"AFile", ">OUT 2>&1"}, SharedCase{"APipe", "2>&1 | cat"}),
                         [](const auto& info) { return std::string(info.param.name); });
#endif  // !_WIN32

}  // namespace
