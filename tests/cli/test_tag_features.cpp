// Track numbers, genre names, many files in one write, and batch runs that
// keep what they cannot fill.

#include "platform/Path.h"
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
namespace fs = std::filesystem;

namespace {

// An ID3v1.1 trailer as peers write it: comment of 28 bytes, a NUL, the track.
std::string TrailerWithTrack(const std::string& comment, unsigned char track, unsigned char genre)
{
    // Adds up to 3 + 3 * 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes. The comment must fit in 28.
    std::string t = "TAG";
    t += CliTest::Pad("Title", 30, '\0');
    t += CliTest::Pad("Artist", 30, '\0');
    t += CliTest::Pad("Album", 30, '\0');
    t += "2001";
    t += CliTest::Pad(comment, 28, '\0');
    // The zero byte in front of the last comment byte is what marks that byte as a track number.
    // It is appended as a character because an empty-looking "\0" literal would add nothing.
    t += '\0';
    t += static_cast<char>(track);
    t += static_cast<char>(genre);
    return t;
}

// Reads back through the read command, so a check made with it covers both the bytes in the file
// and how they are decoded. No output gives a null value instead of an index past the end.
nlohmann::json ReadTag(const std::string& path)
{
    const auto lines = JsonLines(RunCliInProcess({"read", "--json", path}).out);
    return lines.empty() ? nlohmann::json() : lines[0]["tag"];
}

// The fields are stored padded with NULs to their full width, yet the text must end right after
// each value. The track has a line between the comment and the genre.
TEST(ReadTrack, TextShowsTheTrackAndTheGenreNameWithoutPadding)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(300) + TrailerWithTrack("Orig comment", 7, 17));
    const auto r = RunCliInProcess({"read", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, path +
                         "\n"
                         "  Title:   Title\n"
                         "  Artist:  Artist\n"
                         "  Album:   Album\n"
                         "  Year:    2001\n"
                         "  Comment: Orig comment\n"
                         "  Track:   7\n"
                         "  Genre:   17 (Rock)\n");
    const auto tag = ReadTag(path);
    EXPECT_EQ(tag["comment"], "Orig comment");
    EXPECT_EQ(tag["track"], 7);
    EXPECT_EQ(tag["genreName"], "Rock");
}

struct TrackCase {
    const char* label;
    std::vector<std::string> options;
    std::string comment;  // as read back
    // 0 means that the tag has no track number.
    int track;
};

std::ostream& operator<<(std::ostream& os, const TrackCase& c) { return os << c.label; }

class WriteTrackOption : public ::testing::TestWithParam<TrackCase> {};

// The file starts with a comment, track 7 and genre 17, and the options change only what they
// name. Genre 17 is in no row's options, so finding it afterwards shows that the old tag was the
// starting point and not an empty one.
TEST_P(WriteTrackOption, FromTheFilesOwnTag)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(300) + TrailerWithTrack("Orig comment", 7, 17));
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(path);
    const auto w = RunCliInProcess(args);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const auto tag = ReadTag(path);
    EXPECT_EQ(tag["comment"], GetParam().comment);
    EXPECT_EQ(tag["track"], GetParam().track);
    EXPECT_EQ(tag["genre"], 17);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteTrackOption,
    ::testing::Values(TrackCase{"NewTrack", {"--track", "12"}, "Orig comment", 12},
                      TrackCase{"TrackZeroRemovesIt", {"--track", "0"}, "Orig comment", 0},
                      TrackCase{"CommentAndTrack", {"--comment", std::string(28, 'c'), "--track", "255"},
                                std::string(28, 'c'), 255},
                      TrackCase{"ShortCommentKeepsTheTrack", {"--comment", "Short"}, "Short", 7},
                      TrackCase{"CommentOf28KeepsTheTrack", {"--comment", std::string(28, 'c')}, std::string(28, 'c'), 7},
                      // Asked for: the comment takes the track's place.
                      TrackCase{"CommentOf30WithTrackZero", {"--comment", std::string(30, 'c'), "--track", "0"},
                                std::string(30, 'c'), 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A track and a comment that both want the comment's last two bytes: that
// file is refused and left as it was, and the message says what to give.
struct RoomCase {
    const char* label;
    std::string trailer;
    std::vector<std::string> options;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const RoomCase& c) { return os << c.label; }

class WriteTrackRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(WriteTrackRoom, IsAnErrorForThatFile)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    const std::string bytes = Audio(300) + GetParam().trailer;
    WriteAll(path, bytes);
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(path);
    const auto w = RunCliInProcess(args);
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_EQ(w.err, "varnello-cli: " + path + ": Error writing MP3 Tag. (" + GetParam().message + ")\n");
    EXPECT_EQ(ReadAll(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteTrackRoom,
    ::testing::Values(
        RoomCase{"TrackIntoAFullComment", "TAG" + std::string(124, 'x') + '\x11', {"--track", "3"},
                 "the comment has text where the track number goes; shorten it with --comment"},
        RoomCase{"CommentOf29OverATrack", TrailerWithTrack("Orig comment", 7, 17), {"--comment", std::string(29, 'c')},
                 "the comment would take the place of the file's track number 7; give --track 0 to drop the track, "
                 "or a comment of at most 28 characters"},
        RoomCase{"CommentOf30OverATrack", TrailerWithTrack("Orig comment", 7, 17),
                 {"--comment", std::string(30, 'c'), "--title", "T"},
                 "the comment would take the place of the file's track number 7; give --track 0 to drop the track, "
                 "or a comment of at most 28 characters"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WriteGenre, ByNameInAnyCase)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(300));
    for (const auto& [name, number] : std::vector<std::pair<std::string, int>>{
             {"rock", 17}, {"CLASSIC ROCK", 1}, {"Hip-Hop", 7}, {"Rock ", 17}, {" 17 ", 17}, {"AlternRock", 40},
             {"A capella", 123}, {"191", 191}, {"255", 255}}) {
        const auto w = RunCliInProcess({"write", "--genre", name, path});
        ASSERT_EQ(w.exitCode, 0) << name << ": " << w.err;
        EXPECT_EQ(ReadTag(path)["genre"], number) << name;
    }
    EXPECT_EQ(ReadTag(path)["genreName"], nullptr);
}

// The names run from 0 to 191, which makes 192 records. Searching with the newline in front ties
// the number to the start of a line, so "117 " could not pass for "17 ".
TEST(GenresCommand, ListsTheNames)
{
    const auto r = RunCliInProcess({"genres"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.starts_with("0 Blues\n1 Classic Rock\n")) << r.out.substr(0, 40);
    EXPECT_NE(r.out.find("\n17 Rock\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n191 "), std::string::npos);
    EXPECT_EQ(r.out.find("\n192 "), std::string::npos);
    EXPECT_EQ(JsonLines(RunCliInProcess({"genres", "--json"}).out).size(), 192u);
}

// The missing file makes the run end with 1 but does not stop or roll back the other three. They
// are still one run, so a single undo restores them all.
TEST(WriteMany, OneRunThatOneUndoTakesBack)
{
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(dir / ("song" + std::to_string(i) + ".mp3"));
        // The lengths differ (300, 301 and 302 bytes), so the comparison after the undo would also
        // notice contents that ended up in the wrong file.
        WriteAll(paths.back(), Audio(300 + i));
    }
    paths.push_back(dir / "missing.mp3");
    std::vector<std::string> args = {"write", "--artist", "Band"};
    args.insert(args.end(), paths.begin(), paths.end());
    const auto w = RunCliInProcess(args);
    EXPECT_EQ(w.exitCode, 1) << "one file is missing";
    EXPECT_EQ(w.out, paths[0] + ": Tag has been written.\n" + paths[1] + ": Tag has been written.\n" + paths[2] +
                         ": Tag has been written.\n");
    EXPECT_NE(w.err.find(paths[3] + ": Error writing MP3 Tag."), std::string::npos) << w.err;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadTag(paths[static_cast<std::size_t>(i)])["artist"], "Band");

    // The first record must be the write just made, whatever may follow it in the list. It counts
    // the three files written, not the four named.
    const auto runs = JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0]["kind"], "write");
    EXPECT_EQ(runs[0]["files"], 3);
    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    // These files had no trailer to begin with, so undoing means taking the new one off
    // completely.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadAll(paths[static_cast<std::size_t>(i)]), Audio(300 + static_cast<std::size_t>(i)));
}

class BatchRunOptions : public ::testing::Test {
protected:
    // One name fits the format and one does not, and both files already carry a full tag. That
    // lets each test tell apart a value taken from the name, one kept from the old tag and one
    // cleared.
    void SetUp() override
    {
        fs::create_directory(top);
        // A name the format does not match (an en dash), with a full tag.
        WriteAll(top + "/Beyonc\xC3\xA9 \xE2\x80\x93 Halo.mp3", Audio(300) + TrailerWithTrack("Good", 4, 13));
        WriteAll(top + "/Alpha - One.mp3", Audio(300) + TrailerWithTrack("Kept", 9, 13));
    }
    // Also used to find the path in the command's messages, hence joined by the platform's own
    // rule and not with a fixed slash.
    std::string Halo() const { return Platform::JoinPath(top, "Beyonc\xC3\xA9 \xE2\x80\x93 Halo.mp3"); }
    // Must stay above top: members are initialised in the order of declaration, and top is built
    // from dir.
    TempDir dir;
    std::string top = dir / "Music";
};

// The en dash is not the format's hyphen, so the Halo name fills nothing and its tag must survive
// whole. The Alpha name fills artist and title, which replace the old values, while album and
// track stay.
TEST_F(BatchRunOptions, KeepExistingKeepsWhatTheNameCannotFill)
{
    const auto r = RunCliInProcess({"batch", "--keep-existing", top});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto halo = ReadTag(Halo());
    EXPECT_EQ(halo["title"], "Title");
    EXPECT_EQ(halo["artist"], "Artist");
    EXPECT_EQ(halo["comment"], "Good");
    EXPECT_EQ(halo["track"], 4);
    EXPECT_EQ(halo["genre"], 13);
    const auto alpha = ReadTag(top + "/Alpha - One.mp3");
    EXPECT_EQ(alpha["artist"], "Alpha");
    EXPECT_EQ(alpha["title"], "One");
    EXPECT_EQ(alpha["album"], "Album");
    EXPECT_EQ(alpha["track"], 9);
}

TEST_F(BatchRunOptions, WithoutKeepExistingTheRecordIsFreshAndTheWarningIsTold)
{
    const auto r = RunCliInProcess({"batch", top});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadTag(Halo())["title"], "");
    EXPECT_NE(r.err.find("varnello-cli: " + Halo() + ": warning: Artist is not set"), std::string::npos) << r.err;
    // The counts overlap: the Halo file is both tagged and counted with warnings, so 2 tagged and
    // 1 with warnings come from just 2 files.
    EXPECT_TRUE(r.err.ends_with("2 files: 2 tagged, 0 errors, 1 with warnings\n")) << r.err;
}

TEST_F(BatchRunOptions, GenreAndCommentForEveryFile)
{
    // "--comment=" gives an empty comment, which is not the same as giving none: it clears the
    // "Kept" that was there.
    const auto r = RunCliInProcess({"batch", "--genre", "jazz", "--comment=", top});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadTag(top + "/Alpha - One.mp3")["genre"], 8);
    EXPECT_EQ(ReadTag(top + "/Alpha - One.mp3")["comment"], "");
    EXPECT_EQ(ReadTag(Halo())["genreName"], "Jazz");

    // A genre that is nearly right is a usage error with a suggestion; the nearest name is not
    // used by itself.
    const auto bad = RunCliInProcess({"batch", "--genre", "jaz", top});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("did you mean 'Jazz'?"), std::string::npos) << bad.err;
}

TEST_F(BatchRunOptions, QuietKeepsErrorsAndTheSummary)
{
    const auto r = RunCliInProcess({"batch", "--quiet", top, "-f", "%artist% - %Title%"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // Without the count of warnings, which a quiet run does not look for.
    EXPECT_EQ(r.err, "2 files: 2 tagged, 0 errors\n");
}

TEST_F(BatchRunOptions, AKeywordInTheWrongCaseIsToldOncePerRun)
{
    const auto r = RunCliInProcess({"batch", "--dry-run", top, "-f", "%artist% - %Title%"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string warning = "varnello-cli: warning: keywords are case-sensitive: %Artist% is a keyword";
    ASSERT_NE(r.err.find(warning), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(warning), r.err.rfind(warning)) << r.err;

    const auto parse = RunCliInProcess({"parse", "-f", "%Artist% - %Disc%", "a.mp3", "b.mp3"});
    EXPECT_EQ(parse.err.find("keywords are case-sensitive"), parse.err.rfind("keywords are case-sensitive"));
    EXPECT_NE(parse.err.find("\"%Disc%\" is matched as text"), std::string::npos) << parse.err;
}

TEST(FormatsAdd, WarnsOfAKeywordInTheWrongCase)
{
    TempDir dir;
    // The run gets a configuration directory of its own, so the added format lands in the
    // temporary directory. The keyword here has the right case but lacks its closing percent sign;
    // the format draws a warning and the exit code is still 0.
    const auto r = TestSupport::RunCliExecutable({"formats", "--add", "%Year - %Title%"},
                                                 {"XDG_CONFIG_HOME=" + dir.Path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: keywords are case-sensitive: %Year% is a keyword, \"%Year\" is matched as text"),
              std::string::npos)
        << r.err;
}

// Running without a command counts as a usage error, so the help goes to standard error and the
// code is 2.
TEST(CommandLine, NoArgumentsShowTheHelp)
{
    const auto r = RunCliInProcess({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Usage: varnello-cli"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("genres"), std::string::npos) << r.err;
}

// Covers swapped letters, a missing last letter and a difference in case only. A word that is
// close to no command must get no suggestion, which the check after the loop holds.
TEST(CommandLine, AnUnknownCommandSuggestsTheNearest)
{
    for (const auto& [typed, meant] : std::vector<std::pair<std::string, std::string>>{
             {"raed", "read"}, {"bacth", "batch"}, {"histroy", "history"}, {"genre", "genres"}, {"Undo", "undo"}}) {
        const auto r = RunCliInProcess({typed, "x"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("Did you mean '" + meant + "'?"), std::string::npos) << typed << ": " << r.err;
    }
    EXPECT_EQ(RunCliInProcess({"frobnicate"}).err.find("Did you mean"), std::string::npos);
}

}  // namespace

namespace {

TEST(InfoScan, ReportsTheFirstFrameAfterAnId3v2Tag)
{
    TempDir dir;
    const std::string path = dir / "tagged.mp3";
    // An ID3v2.4 tag of 100 bytes, then MPEG-1 Layer III frames of 417 bytes.
    const std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    // The explicit length keeps the zero bytes of the ID3v2 header. Its last byte, 0x64, gives a
    // size of 100, so the first frame starts at 10 + 100 = 110. A frame is 144 * 128000 / 44100 =
    // 417 bytes, rounded down: the 4 header bytes and 413 more.
    WriteAll(path, std::string("ID3\x04\0\0\0\0\0\x64", 10) + std::string(100, 'x') + frame + frame + frame);
    const auto plain = RunCliInProcess({"info", path});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // Without --scan the first four bytes are taken for a frame header even though they are the
    // start of the ID3v2 tag. The version bits of "D" (0x44) are 00, which reads as 2.5.
    EXPECT_TRUE(plain.out.starts_with("MPEG Version: 2.5\n")) << "bytes 0-3 as ever: " << plain.out;

    const auto scan = RunCliInProcess({"info", "--scan", path});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_TRUE(scan.out.starts_with("First frame at byte 110\nMPEG Version: 1.0\nLayer: 3\n")) << scan.out;
    EXPECT_NE(scan.out.find("Sample Rate: 44,100 Hz"), std::string::npos) << scan.out;
    EXPECT_EQ(JsonLines(RunCliInProcess({"info", "--json", "--scan", path}).out).at(0)["offset"], 110);

    // No byte here is 0xFF, so nothing can start a frame. With --scan that is an error, not a
    // report on whatever the file begins with.
    WriteAll(path, std::string(2000, 'x'));
    const auto none = RunCliInProcess({"info", "--scan", path});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no MPEG audio frame found"), std::string::npos) << none.err;
}

}  // namespace

namespace {

TEST(RemoveCommand, OneRunThatOneUndoPutsBack)
{
    TempDir dir;
    const std::string tagged = dir / "tagged.mp3";
    const std::string plain = dir / "plain.mp3";
    const std::string before = Audio(500) + TrailerWithTrack("Comment", 2, 17);
    WriteAll(tagged, before);
    WriteAll(plain, Audio(500));
    const auto r = RunCliInProcess({"remove", tagged, plain});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A file that has no tag is told on standard output and does not count as a failure: the exit
    // code above is 0.
    EXPECT_EQ(r.out, tagged + ": Tag removed.\n" + plain + ": No MP3 Tag present\n");
    EXPECT_EQ(ReadAll(tagged), Audio(500));
    EXPECT_EQ(ReadAll(plain), Audio(500));

    const auto runs = JsonLines(RunCliInProcess({"history", "--json"}).out);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0]["kind"], "remove");
    // Only the file that was changed is in the run, not the one that had no tag.
    EXPECT_EQ(runs[0]["files"], 1);
    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_NE(undo.out.find(tagged + " - tag put back\n"), std::string::npos) << undo.out;
    // The trailer has to come back byte for byte, track number and genre included.
    EXPECT_EQ(ReadAll(tagged), before);

    const auto missing = RunCliInProcess({"remove", "--json", dir / "missing.mp3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(JsonLines(missing.out).at(0)["result"], "error");
}

}  // namespace

namespace {

// The last two comment bytes are a zero and the value 7. Printed as part of the comment, the 7
// would show up as an escaped control character, so the absence of "\x" proves that the track was
// taken out of the comment before it was printed.
TEST(InfoTrack, TheTrackHasALineOfItsOwn)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, std::string("\xFF\xFB\x90\x64", 4) + Audio(400) + TrailerWithTrack("Orig comment", 7, 17));
    const auto r = RunCliInProcess({"info", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\nComment: Orig comment"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nTrack: 7\nGenre: 17"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\\x"), std::string::npos) << "no escaped bytes: " << r.out;
}

}  // namespace

namespace {

// --help names where the description of the JSON lines is installed, in the
// system's own spelling of a path: /usr/share/doc/varnello-cli/docs/json.md,
// or docs\json.md beside the program in the Windows zip.
TEST(CommandLine, HelpNamesTheInstalledJsonDocument)
{
#ifdef _WIN32
    const std::string document = "(see docs\\json.md beside varnello-cli.exe)";
#else
    const std::string document = "/share/doc/varnello-cli/docs/json.md)";
#endif
    for (const char* command : {"read", "write", "remove", "info", "batch", "parse", "formats", "undo", "history",
                                "genres"}) {
        const auto r = RunCliInProcess({command, "--help"});
        EXPECT_NE(r.out.find(document), std::string::npos) << command << ":\n" << r.out;
        EXPECT_EQ(r.out.find("see docs/json.md"), std::string::npos) << command;
    }
}

}  // namespace
