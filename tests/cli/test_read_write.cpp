#include "CliTestUtil.h"
#include "platform/CodePage.h"
#include "platform/FileTimes.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using CliTest::JsonLines;
using CliTest::NulPaddedTrailer;
using CliTest::Pad;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// ---- Usage errors ------------------------------------------------------

struct UsageCase {
    const char* name;
    std::vector<std::string> args;  // "FILE" stands for a tagged file
    std::string message;            // part of what standard error says
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoAndWriteNothing)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    const std::string content = Audio(500) + NulPaddedTrailer();
    WriteAll(path, content);
    std::vector<std::string> args = GetParam().args;
    for (auto& a : args)
        if (a == "FILE")
            a = path;
    const auto r = RunCliInProcess(args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Tag has been written."), std::string::npos);
    EXPECT_TRUE(ReadAll(path) == content);
}

const std::string Long30 = std::string(31, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "Usage: varnello-cli"}, UsageCase{"UnknownCommand", {"frobnicate", "FILE"}, "unknown command 'frobnicate'"},
        UsageCase{"UnknownTopLevelOption", {"--bogus"}, "unknown option '--bogus'"},
        // Empty and bracketed values are marked inside; messages show them as typed.
        UsageCase{"UnknownEmptyValueOption", {"--bogus="}, "unknown option '--bogus='\n"},
        UsageCase{"UnexpectedEmptyValueOption", {"read", "FILE", "--bogus="}, "--bogus=\n"},
        UsageCase{"ReadWithoutFile", {"read"}, "FILE"}, UsageCase{"ReadUnknownOption", {"read", "--xml", "FILE"}, "--xml"},
        UsageCase{"WriteWithoutFile", {"write", "--title", "x"}, "FILE"},
        UsageCase{"WriteUnknownOption", {"write", "FILE", "--tracks", "3"}, "--tracks"},
        UsageCase{"TrackTooHigh", {"write", "FILE", "--track", "256"}, "--track: must be a number from 1 to 255"},
        UsageCase{"CommentTooLongForTrack", {"write", "FILE", "--track", "3", "--comment", std::string(29, 'c')},
                  "--comment: longer than 28 characters"},
        UsageCase{"UnknownGenreName", {"write", "FILE", "--genre", "Rokc"}, "did you mean 'Rock'?"},
        UsageCase{"WriteMissingValue", {"write", "FILE", "--title"}, "--title"},
        UsageCase{"TitleTooLong", {"write", "FILE", "--title", Long30}, "--title: longer than 30 characters"},
        UsageCase{"ArtistTooLong", {"write", "FILE", "--artist", Long30}, "--artist: longer than 30"},
        UsageCase{"AlbumTooLong", {"write", "FILE", "--album", Long30}, "--album: longer than 30"},
        UsageCase{"CommentTooLong", {"write", "FILE", "--comment", Long30}, "--comment: longer than 30"},
        UsageCase{"YearTooLong", {"write", "FILE", "--year", "19999"}, "--year: longer than 4 characters"},
        UsageCase{"ThirtyUmlautsTooLong", {"write", "FILE", "--title", "\xC3\xA4" + std::string(30, 'a')},
                  "--title: longer than 30"},
        UsageCase{"NoByteInCodePage", {"write", "FILE", "--artist", "\xE6\x97\xA5"},
                  "--artist: the character U+65E5 has no byte in code page 1252"},
        UsageCase{"AstralCharacter", {"write", "FILE", "--comment", "\xF0\x9F\x8E\xB5"},
                  "--comment: the character U+1F3B5 has no byte"},
        UsageCase{"NotUtf8", {"write", "FILE", "--album", "B\xE4r"}, "--album: not valid UTF-8"},
        UsageCase{"GenreTooHigh", {"write", "FILE", "--genre", "256"}, "--genre: a number must be from 0 to 255"},
        UsageCase{"GenreNegative", {"write", "FILE", "--genre=-1"}, "--genre"},
        UsageCase{"GenreNotANumberNorAName", {"write", "FILE", "--genre", "12x"}, "--genre: no genre is called '12x'"},
        UsageCase{"GenreFraction", {"write", "FILE", "--genre", "1.5"}, "--genre"},
        UsageCase{"GenreEmpty", {"write", "FILE", "--genre", ""}, "--genre"},
        // A bad value among good ones still stops the whole write.
        UsageCase{"OneBadAmongGood", {"write", "FILE", "--title", "ok", "--year", "12345"}, "--year"}),
    [](const auto& info) { return info.param.name; });

TEST(Cli, UnknownCodePageIsAUsageError)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(500));
    TestSupport::SetEnvironment("VARNELLO_CODEPAGE", "1259");
    const auto r = RunCliInProcess({"write", path, "--title", "x"});
    TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("VARNELLO_CODEPAGE"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(path), Audio(500));
}

// Help and the version need no code page.
TEST(Cli, HelpAndVersionWithAnUnknownCodePage)
{
    TestSupport::SetEnvironment("VARNELLO_CODEPAGE", "1259");
    const auto help = RunCliInProcess({"--help"});
    const auto version = RunCliInProcess({"--version"});
    const auto commandHelp = RunCliInProcess({"write", "--help"});
    const auto read = RunCliInProcess({"read", "/nonexistent.mp3"});
    TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("varnello-cli"), std::string::npos) << help.out;
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out.rfind("varnello-cli ", 0), 0u) << version.out;
    EXPECT_EQ(commandHelp.exitCode, 0) << commandHelp.err;
    EXPECT_NE(commandHelp.out.find("--title"), std::string::npos) << commandHelp.out;
    EXPECT_EQ(read.exitCode, 2);
    EXPECT_NE(read.err.find("VARNELLO_CODEPAGE"), std::string::npos) << read.err;
}

TEST(Cli, HelpAndVersion)
{
    for (const std::string command : {"read", "write"}) {
        const auto r = RunCliInProcess({command, "--help"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("varnello-cli " + command), std::string::npos) << r.out;
    }
    const auto w = RunCliInProcess({"write", "--help"});
    for (const char* option : {"--title", "--artist", "--album", "--year", "--comment", "--genre", "--preserve-mtime"})
        EXPECT_NE(w.out.find(option), std::string::npos) << option;
    const auto v = RunCliInProcess({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.rfind("varnello-cli ", 0), 0u) << v.out;
}

// ---- read ------------------------------------------------------------

TEST(Read, TextShowsValuesWithoutPadding)
{
    TempDir dir;
    const std::string tagged = dir / "tagged.mp3";
    const std::string plain = dir / "plain.mp3";
    const std::string missing = dir / "missing.mp3";
    WriteAll(tagged, Audio(300) + NulPaddedTrailer());
    WriteAll(plain, Audio(300));
    const auto r = RunCliInProcess({"read", tagged, missing, plain});
    EXPECT_EQ(r.exitCode, 1) << "one file failed";
    EXPECT_EQ(r.out, tagged + "\n"
                              "  Title:   Song\n"
                              "  Artist:  Band\n"
                              "  Album:   Re\\x00cord\n"
                              "  Year:    1999\n"
                              "  Comment: Nice\n"
                              "  Genre:   17 (Rock)\n"
                              "\n" +
                         plain + "\n  No MP3 Tag present\n");
    EXPECT_EQ(r.err, "varnello-cli: " + missing + ": no such file or directory\n");
}

TEST(Read, TextEscapesControlCharacters)
{
    // The tag's text everywhere; a name only where it can hold a newline
    // (Windows names cannot hold control characters).
#ifdef _WIN32
    const std::string name = "ab.mp3";
    const std::string shownName = "ab.mp3\n";
#else
    const std::string name = "a\nb.mp3";
    const std::string shownName = "a\\x0Ab.mp3\n";
#endif
    TempDir dir;
    const std::string path = dir / name;
    std::string trailer = NulPaddedTrailer();
    trailer.replace(3, 4, "\x1b[2J");
    WriteAll(path, Audio(300) + trailer);
    const auto r = RunCliInProcess({"read", path});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(shownName), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Title:   \\x1B[2J\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST(Read, JsonHoldsEveryCharacter)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: there is no name that is not valid UTF-8";
#endif
    TempDir dir;
    const std::string tagged = dir / "tagged.mp3";
    const std::string plain = dir / "plain.mp3";
    const std::string shortFile = dir / "short.mp3";
    const std::string badName = dir / "B\xE4r.mp3";
    WriteAll(tagged, Audio(300) + NulPaddedTrailer());
    WriteAll(plain, Audio(300));
    WriteAll(shortFile, Audio(100));
    std::string trailer = NulPaddedTrailer();
    trailer.replace(3, 4, "\xC4\x80\x81\x9D");  // in 1252: A-umlaut, euro, and two undefined bytes
    WriteAll(badName, Audio(300) + trailer);

    const auto r = RunCliInProcess({"read", "--json", tagged, plain, shortFile, badName});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\"Re\\u0000cord\""), std::string::npos) << "a NUL inside a value written as \\u0000";
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 4u);

    const nlohmann::json expectedTagged = {
        {"schema", 1}, {"command", "read"}, {"path", tagged}, {"result", "ok"}, {"hasTag", true},
        {"tag",
         {{"title", "Song"}, {"artist", "Band"}, {"album", std::string("Re\0cord", 7)}, {"year", "1999"},
          {"comment", "Nice"}, {"genre", 17}, {"genreName", "Rock"}, {"track", 0}}},
        {"trailer", CliTest::Hex(NulPaddedTrailer())},
        {"otherTags", nlohmann::json::array()}};
    EXPECT_EQ(lines[0], expectedTagged);
    EXPECT_EQ(lines[1], (nlohmann::json{{"schema", 1}, {"command", "read"}, {"path", plain}, {"result", "ok"},
                                        {"hasTag", false}, {"otherTags", nlohmann::json::array()}}));
    EXPECT_EQ(lines[2], (nlohmann::json{{"schema", 1}, {"command", "read"}, {"path", shortFile}, {"result", "error"},
                                        {"error", "file is shorter than 128 bytes"}}));
    EXPECT_EQ(lines[3]["path"], dir / "B\xEF\xBF\xBDr.mp3");
    EXPECT_EQ(lines[3]["tag"]["title"], "\xC3\x84\xE2\x82\xAC\xC2\x81\xC2\x9D");
    // The keys come in the documented order.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')).find("{\"schema\":1,\"command\":\"read\",\"path\":"), 0u);
    EXPECT_LT(r.out.find("\"hasTag\""), r.out.find("\"title\""));
    EXPECT_NE(r.err.find(shortFile + ": file is shorter than 128 bytes"), std::string::npos) << r.err;
}

TEST(Read, CodePageFromTheEnvironment)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    std::string trailer = NulPaddedTrailer();
    trailer.replace(3, 4, "\xC0\xC1\xC2\xC3");
    WriteAll(path, Audio(300) + trailer);
    TestSupport::SetEnvironment("VARNELLO_CODEPAGE", "1251");
    const auto r = RunCliInProcess({"read", "--json", path});
    TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(JsonLines(r.out).at(0)["tag"]["title"], "\xD0\x90\xD0\x91\xD0\x92\xD0\x93");
    // Without the variable the next run is back to 1252.
    const auto again = RunCliInProcess({"read", "--json", path});
    EXPECT_EQ(JsonLines(again.out).at(0)["tag"]["title"], "\xC3\x80\xC3\x81\xC3\x82\xC3\x83");
}

// `trailer` is the file's last 128 bytes as they were read, in every code
// page: never the record written back, which would show a decoding fault as
// bytes the file does not hold.
class ReadTrailerBytes : public ::testing::TestWithParam<int> {};

TEST_P(ReadTrailerBytes, AreTheFilesOwn)
{
    TempDir dir;
    // Every byte value, each once in a field (first, last, after a NUL), over
    // two files; then fields of one byte from 0x80 on alone, the rest zero.
    for (int part = 0; part < 3; ++part) {
        std::string trailer = "TAG";
        for (int i = 0; i < 124; ++i)
            trailer += static_cast<char>(part < 2 ? (part * 124 + i) % 256 : i % 30 == 0 ? 0x80 + i / 30 : 0);
        trailer += static_cast<char>(200 + part);
        const std::string path = dir / ("song" + std::to_string(part) + ".mp3");
        WriteAll(path, Audio(300) + trailer);
        TestSupport::SetEnvironment("VARNELLO_CODEPAGE", std::to_string(GetParam()));
        const auto r = RunCliInProcess({"read", "--json", path});
        const auto info = RunCliInProcess({"info", "--json", path});
        TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(JsonLines(r.out).at(0)["trailer"], CliTest::Hex(trailer)) << "read";
        EXPECT_EQ(JsonLines(info.out).at(0)["trailer"], CliTest::Hex(trailer)) << "info";
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, ReadTrailerBytes, ::testing::Values(1252, 1250, 1251, 1253, 1255, 1256, 874),
                         [](const auto& info) { return std::to_string(info.param); });

// ---- write -------------------------------------------------------------

TEST(Write, WithoutATagFieldsNotGivenAreEmpty)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(400));
    const auto r = RunCliInProcess({"write", path, "--artist", "Bj\xC3\xB6rk", "--year", "1993"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Tag has been written.\n");
    EXPECT_EQ(r.err, "");
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 528u);
    EXPECT_EQ(bytes.substr(0, 400), Audio(400));
    EXPECT_EQ(bytes.substr(400), "TAG" + Pad("", 30) + Pad("Bj\xF6rk", 30) + Pad("", 30) + "1993" + Pad("", 30) +
                                     std::string(1, '\0'));
}

TEST(Write, WithATagFieldsNotGivenKeepTheirBytes)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(400) + NulPaddedTrailer());
    const auto r = RunCliInProcess({"write", path, "--title", "New", "--comment", "", "--genre", "255"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Tag has been written.\n");
    std::string expected = NulPaddedTrailer();
    expected.replace(3, 30, Pad("New", 30));
    expected.replace(97, 30, Pad("", 30));
    expected[127] = '\xFF';
    EXPECT_TRUE(ReadAll(path) == Audio(400) + expected);

    // With no field given the trailer is written back byte for byte.
    const auto same = RunCliInProcess({"write", path});
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_TRUE(ReadAll(path) == Audio(400) + expected);
}

// ---- write keeps an ID3v1.1 track number ---------------------------------

struct TrackCase {
    const char* name;
    std::vector<std::string> options;
    std::string comment;  // the 30 comment bytes written
    friend void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }
};

class WriteTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(WriteTrack, KeptWhenTheCommentLeavesRoom)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    std::string trailer = "TAG" + Pad("Title", 30) + Pad("Artist", 30) + Pad("Album", 30) + "2001" +
                          std::string("Orig comment") + std::string(16, '\0') + std::string("\0\x07", 2) + "\x11";
    WriteAll(path, Audio(400) + trailer);
    std::vector<std::string> args = {"write", path};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const auto r = RunCliInProcess(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    trailer.replace(97, 30, GetParam().comment);
    EXPECT_TRUE(ReadAll(path) == Audio(400) + trailer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteTrack,
    ::testing::Values(
        TrackCase{"NoComment", {"--year", "2001"}, std::string("Orig comment") + std::string(16, '\0') + std::string("\0\x07", 2)},
        TrackCase{"NewComment", {"--comment", "New"}, Pad("New", 28) + std::string("\0\x07", 2)},
        TrackCase{"EmptyComment", {"--comment", ""}, Pad("", 28) + std::string("\0\x07", 2)},
        TrackCase{"TwentyEight", {"--comment", std::string(28, 'c')}, std::string(28, 'c') + std::string("\0\x07", 2)},
        // Without --track 0 the file is refused (WriteTrackRoom): the track goes only when asked.
        TrackCase{"TwentyNineWithTrackZero", {"--comment", std::string(29, 'c'), "--track", "0"},
                  Pad(std::string(29, 'c'), 30)}),
    [](const auto& info) { return info.param.name; });

TEST(Write, FailureSaysSoAndChangesNothing)
{
    TempDir dir;
    const std::string shortFile = dir / "short.mp3";
    WriteAll(shortFile, Audio(20));
    const auto r = RunCliInProcess({"write", shortFile, "--title", "x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "varnello-cli: " + shortFile + ": Error writing MP3 Tag. (file is shorter than 128 bytes)\n");
    EXPECT_EQ(ReadAll(shortFile), Audio(20));

    const auto missing = RunCliInProcess({"write", dir / "missing.mp3", "--title", "x"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Error writing MP3 Tag. (no such file or directory)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.mp3"));

    const auto directory = RunCliInProcess({"write", dir.Path().string(), "--title", "x"});
    EXPECT_EQ(directory.exitCode, 1);
    EXPECT_NE(directory.err.find("not a regular file"), std::string::npos);
}

TEST(Write, PreserveMtime)
{
    TempDir dir;
    const Platform::FileTime old{946684800, 500};
    for (const bool preserve : {true, false}) {
        const std::string path = dir / (preserve ? "kept.mp3" : "changed.mp3");
        WriteAll(path, Audio(400));
        Platform::Error error;
        ASSERT_TRUE(Platform::SetModificationTime(path, old, error));
        std::vector<std::string> args = {"write", path, "--title", "T"};
        if (preserve)
            args.push_back("--preserve-mtime");
        const auto r = RunCliInProcess(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Platform::FileTime now;
        ASSERT_TRUE(Platform::GetModificationTime(path, now, error));
        if (preserve)
            EXPECT_EQ(now, old);
        else
            EXPECT_NE(now, old);
        EXPECT_EQ(ReadAll(path).size(), 528u);
    }
}

TEST(Write, CodePageFromTheEnvironment)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(400));
    TestSupport::SetEnvironment("VARNELLO_CODEPAGE", "1251");
    const auto r = RunCliInProcess({"write", path, "--title", "\xD0\x90\xD0\x91"});
    const auto refused = RunCliInProcess({"write", path, "--title", "\xC3\xA4"});  // no a-umlaut in 1251
    TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(path).substr(403, 30), Pad("\xC0\xC1", 30));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("code page 1251"), std::string::npos) << refused.err;
}

}  // namespace
