/*
 * Runs whole tagging batches over small trees built on disk and compares the log text, the yield
 * count and the files' bytes with what is expected. Tests lay out files under a temporary
 * directory, hand its path to StartTagging together with a LogSink, and then read back what the
 * sink recorded. The sink's onYield hook lets a test act in the middle of a run, to stop it or to
 * start another. Where access rights decide the outcome, RunRestricted makes the run instead and
 * returns its log and yields. Expected logs depend on the order of listing, which is byte order,
 * and on one yield being made before an entry is handled.
 */
#include "batch/TagAllFiles.h"

#include "platform/Utf.h"
#include "tag/TagFile.h"

#include "support/Fixtures.h"
#include "support/Links.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace TaggerModule;
using Platform::DecodeUtf8;
using TestSupport::Audio;
using TestSupport::Native;
using TestSupport::ReadAll;
using TestSupport::TempDir;
namespace fs = std::filesystem;

// The length Touch gives a file. HasTrailer finds the record by this offset, so both must use the
// same number: 1000 bytes of audio and a 128-byte record make 1128.
constexpr std::size_t AudioSize = 1000;

// A file an unprivileged child may tag.
void Touch(const std::string& path, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::group_write |
                                                      fs::perms::others_read | fs::perms::others_write)
{
    // Written before the permissions are set, because perms may take away the right to write.
    // Setting them explicitly also keeps the process's umask from deciding who may write the file.
    TestSupport::WriteAll(path, Audio(AudioSize));
    fs::permissions(TestSupport::FsPath(path), perms);
}

// The exact size also rules out a second record appended to the first. It is tested before
// compare, which throws when its start lies beyond the end of a shorter file.
bool HasTrailer(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    return bytes.size() == AudioSize + 128 && bytes.compare(AudioSize, 3, "TAG") == 0;
}

// Compares the whole content and not just the length, so a changed byte within the audio would
// show as well. It relies on Audio giving the same bytes for the same size.
bool Untouched(const std::string& path)
{
    return ReadAll(path) == Audio(AudioSize);
}

// The log as the batch view keeps it: one text, lines joined by CR LF.
class LogSink : public BatchSink {
public:
    std::u16string log;
    int yields = 0;
    std::function<bool(int)> onYield;  // given the yield's number, from 1
    // This and the next three vectors grow together in FileDone, so index i stands for the same
    // file in each of them. Tests pair errors, warnings and tags with paths that way.
    std::vector<std::string> files;    // paths handed to FileDone
    std::vector<Platform::Error> fileErrors;
    std::vector<std::vector<std::string>> fileWarnings;
    std::vector<MP3Tag> fileTags;
    std::vector<std::pair<std::string, Platform::Error>> failedDirectories;

    void ReplaceLog(std::u16string_view text) override { log = text; }
    void AppendLogLine(std::u16string_view line) override
    {
        // The separator goes in front of the line, even when the log is empty. After "Progress..."
        // that gives one line below another; on a log that was never reset, the text starts with
        // CR LF.
        log += u"\r\n";
        log += line;
    }
    bool LogIs(std::u16string_view text) const override { return log == text; }
    bool Yield() override
    {
        // Counted before the hook is asked, so the hook sees 1 for the first yield. A run started
        // inside the hook on the same sink goes on with the same count.
        ++yields;
        return onYield ? onYield(yields) : true;
    }
    void FileDone(const FileOutcome& outcome) override
    {
        files.push_back(outcome.path);
        fileErrors.push_back(outcome.error);
        fileWarnings.push_back(outcome.warnings);
        fileTags.push_back(outcome.tag);
    }
    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        failedDirectories.emplace_back(path, error);
    }
};

// Builds an expected log the way the sink joins its lines. The separator depends on text already
// being there, so the list has to begin with a line that is not empty, such as "Progress...".
std::u16string Lines(const std::vector<std::string>& lines)
{
    std::u16string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += u"\r\n";
        text += DecodeUtf8(line);
    }
    return text;
}

BatchOptions Options(bool allFiles, bool subDirs, std::u16string format = u"%Artist% - %Title%")
{
    BatchOptions o;
    // The dot ends the last field where the extension begins: "%Artist% - %Title%." on "Alpha -
    // One.mp3" gives the title "One", not "One.mp3".
    o.strFormat = format + u".";
    o.bAllFiles = allFiles;
    o.bSubDirs = subDirs;
    return o;
}

struct ChildRun {
    std::u16string log;
    // Stays -1 when no result could be read back. No run can count that, so the caller's
    // comparison of yields fails too.
    int yields = -1;
};

#ifdef _WIN32
// A deny ACE holds for this process too: the run needs no child.
ChildRun RunRestricted(const TempDir&, const BatchOptions& options, const std::string& strPath)
{
    LogSink sink;
    StartTagging(options, strPath, sink);
    return ChildRun{sink.log, sink.yields};
}
#else
// Runs in a child that drops to an unprivileged user, so that permission bits
// count even when the tests run as root; the log comes back through a file.
ChildRun RunRestricted(const TempDir& dir, const BatchOptions& options, const std::string& strPath)
{
    // Written after the run has ended, so the walk cannot come across it even if it lists this
    // directory.
    const std::string out = dir / "child-log";
    const int code = TestSupport::RunInChild(
        [&] {
            LogSink sink;
            StartTagging(options, strPath, sink);
            // The sink lives in the child's memory, which the parent cannot see. The count goes
            // first on a line of its own, and the log follows as UTF-8.
            TestSupport::WriteAll(out, std::to_string(sink.yields) + "\n" + Platform::EncodeUtf8(sink.log));
            return 0;
        },
        true);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a ChildRun.
    EXPECT_EQ(code, 0);
    ChildRun run;
    const std::string text = ReadAll(out);
    // Splits at the first newline alone, because the log has line breaks of its own:
    // "10\nProgress...\r\n" and so on gives 10 yields, and all the rest is the log.
    const std::size_t nl = text.find('\n');
    if (nl == std::string::npos)
        return run;
    run.yields = std::stoi(text.substr(0, nl));
    run.log = DecodeUtf8(text.substr(nl + 1));
    std::remove(out.c_str());
    return run;
}
#endif

// --- the Music example --------------------------------------------------------

struct MusicCase {
    const char* name;
    bool allFiles;
    bool subDirs;
    // In the order of listing, with a directory's lines standing where the directory does:
    // Live/Delta comes before cover.jpg because "L" sorts before "c" in byte order.
    std::vector<std::string> lines;  // after "Progress...", relative to Music
    // One for each entry listed, whether or not it qualifies: Music has seven with its dot entries
    // and Live three, so 10. Without subdirectories Live is still an entry of Music but is not
    // entered, which leaves 7. Taking all files changes the lines, not this count.
    int yields;
    friend void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }
};

class MusicExample : public ::testing::TestWithParam<MusicCase> {};

// Music: Alpha - One.mp3, cover.jpg, Live/Delta - Four.mp3, Beta - Two.MP3
// (write-protected) and Gamma - Three.mp3.txt. Listed in byte order: ".", "..",
// Alpha, Beta, Gamma, Live, cover.jpg; Live: ".", "..", Delta.
TEST_P(MusicExample, LogHoldsExactlyTheseLines)
{
    TempDir dir;
    const std::string music = dir / "Music";
    fs::create_directory(music);
    fs::create_directory(music + "/Live");
    Touch(music + "/Alpha - One.mp3");
    Touch(music + "/cover.jpg");
    Touch(music + "/Live/Delta - Four.mp3");
#ifdef _WIN32
    Touch(music + "\\Beta - Two.MP3");
    VARNELLO_DENY_OR_SKIP(writeProtected, music + "\\Beta - Two.MP3", TestSupport::Denied::Write);
#else
    // Read-only for everyone, the owner included, so opening it for writing fails in the
    // unprivileged child. The name still qualifies by its extension, and so gets an Error line
    // rather than being passed over.
    Touch(music + "/Beta - Two.MP3", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#endif
    Touch(music + "/Gamma - Three.mp3.txt");

    // Music is listed, not dir itself, which keeps the walk to the files laid out above.
    const ChildRun run = RunRestricted(dir, Options(GetParam().allFiles, GetParam().subDirs), music);

    std::vector<std::string> expected = {"Progress..."};
    for (const auto& line : GetParam().lines)
        expected.push_back(Native(music + "/" + line));
    EXPECT_EQ(run.log, Lines(expected));
    EXPECT_EQ(run.yields, GetParam().yields);

    MP3Tag tag;
    ASSERT_EQ(ReadTag(music + "/Alpha - One.mp3", tag), 0);
    EXPECT_TRUE(tag.HasTag);
    EXPECT_EQ(tag.Artist, FixedText<30>(u"Alpha"));
    EXPECT_EQ(tag.Title, FixedText<30>(u"One"));
    // The failed write must leave no partial record behind: the file has to equal its first
    // content byte for byte.
    EXPECT_TRUE(Untouched(music + "/Beta - Two.MP3"));
    // The parameter is itself the expected value: Delta carries a record exactly when
    // subdirectories are walked, and the two files below exactly when all files are taken.
    EXPECT_EQ(HasTrailer(music + "/Live/Delta - Four.mp3"), GetParam().subDirs);
    EXPECT_EQ(HasTrailer(music + "/cover.jpg"), GetParam().allFiles);
    EXPECT_EQ(HasTrailer(music + "/Gamma - Three.mp3.txt"), GetParam().allFiles);
}

INSTANTIATE_TEST_SUITE_P(
    Variations, MusicExample,
    ::testing::Values(
        MusicCase{"SubdirectoriesOnly", false, true,
                  {"Alpha - One.mp3 - Success", "Beta - Two.MP3 - Error", "Live/Delta - Four.mp3 - Success"}, 10},
        MusicCase{"TagAllFiles", true, true,
                  {"Alpha - One.mp3 - Success", "Beta - Two.MP3 - Error", "Gamma - Three.mp3.txt - Success",
                   "Live/Delta - Four.mp3 - Success", "cover.jpg - Success"},
                  10},
        MusicCase{"WithoutSubdirectories", false, false, {"Alpha - One.mp3 - Success", "Beta - Two.MP3 - Error"}, 7},
        MusicCase{"AllFilesWithoutSubdirectories", true, false,
                  {"Alpha - One.mp3 - Success", "Beta - Two.MP3 - Error", "Gamma - Three.mp3.txt - Success",
                   "cover.jpg - Success"},
                  7}),
    [](const auto& info) { return std::string(info.param.name); });

// --- which names qualify ------------------------------------------------------

struct QualifyCase {
    const char* label;
    std::string name;
    bool allFiles;
    bool tagged;
    friend void PrintTo(const QualifyCase& c, std::ostream* os) { *os << c.label; }
};

class QualifyingName : public ::testing::TestWithParam<QualifyCase> {};

// The directory holds a single file, so a name that does not qualify leaves the log at
// "Progress..." and the run ends with "No Files Found!" in its place. No line tells of the file
// passed over.
TEST_P(QualifyingName, TaggedOrPassedOverWithoutALine)
{
#ifdef _WIN32
    if (GetParam().name.back() == ' ')
        GTEST_SKIP() << "Windows drops a trailing space from a name it is given";
#endif
    TempDir dir;
    Touch(dir / GetParam().name);
    LogSink sink;
    StartTagging(Options(GetParam().allFiles, false), dir.Path().string(), sink);
    if (GetParam().tagged) {
        EXPECT_EQ(sink.log, Lines({"Progress...", (dir / GetParam().name) + " - Success"}));
        EXPECT_TRUE(HasTrailer(dir / GetParam().name));
    } else {
        EXPECT_EQ(sink.log, NoFilesFoundText);
        EXPECT_TRUE(Untouched(dir / GetParam().name));
    }
}

// The rows sit around the edge of the rule. ".mp3" is just the four characters needed, while "mp3"
// is one short. "a.mp3 " ends in "mp3 " and fails, and capitals make no difference. With all files
// taken, even "x" qualifies.
INSTANTIATE_TEST_SUITE_P(
    Names, QualifyingName,
    ::testing::Values(QualifyCase{"Lower", "a - b.mp3", false, true},
                      QualifyCase{"Capitals", "A - B.MP3", false, true},
                      QualifyCase{"Mixed", "a - b.mP3", false, true},
                      QualifyCase{"NothingButTheExtension", ".mp3", false, true},
                      QualifyCase{"ShorterThanFour", "mp3", false, false},
                      QualifyCase{"Backup", "a.mp3.bak", false, false},
                      QualifyCase{"ShortExtension", "a.mp", false, false},
                      QualifyCase{"TrailingSpace", "a.mp3 ", false, false},
                      QualifyCase{"OtherExtension", "a.mp4", false, false},
                      QualifyCase{"NoDot", "amp3", false, false},
                      QualifyCase{"BackupWithAllFiles", "a.mp3.bak", true, true},
                      QualifyCase{"NoExtensionWithAllFiles", "README", true, true},
                      QualifyCase{"ShortWithAllFiles", "x", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// --- trim and comment ---------------------------------------------------------

struct RecordCase {
    const char* label;
    std::string name;
    std::u16string format;
    bool trim;
    bool setComment;
    std::u16string comment;
    std::optional<std::u16string> artist, title, commentField;  // nullopt: left unset (NULs)
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.label; }
};

// As stored: padded with spaces to the width, or NULs when never set.
std::u16string Field(const std::optional<std::u16string>& text)
{
    // An empty text differs from none: u"" gives thirty spaces and nullopt thirty NULs.
    // EmptyCommentTextStillSet depends on this to tell a comment set to nothing from one never
    // set.
    return text ? FixedText<30>(*text).Value() : FixedText<30>().Value();
}

class TrimAndComment : public ::testing::TestWithParam<RecordCase> {};

// The name goes to the parser trimmed, but names the file in the path and the log.
TEST_P(TrimAndComment, FieldsAsStoredAndTheFileByItsOwnName)
{
    const RecordCase& c = GetParam();
#ifdef _WIN32
    if (Platform::DisplayUtf8(c.name) != c.name)
        GTEST_SKIP() << "a Windows name is UTF-16: it holds no bytes that are not UTF-8";
#endif
    TempDir dir;
    Touch(dir / c.name);
    BatchOptions options = Options(false, false, c.format);
    options.bTrimSpaces = c.trim;
    options.bSetComment = c.setComment;
    options.strComment = c.comment;
    LogSink sink;
    StartTagging(options, dir.Path().string(), sink);
    // The log must show the name as it is on disk, leading spaces included, even when the parser
    // was given the trimmed one. A path built from the trimmed name would miss the file.
    EXPECT_EQ(sink.log, Lines({"Progress...", (dir / c.name) + " - Success"}));
    MP3Tag tag;
    ASSERT_EQ(ReadTag(dir / c.name, tag), 0);
    EXPECT_EQ(tag.Artist.Value(), Field(c.artist));
    EXPECT_EQ(tag.Title.Value(), Field(c.title));
    EXPECT_EQ(tag.Comment.Value(), Field(c.commentField));
}

// "  Foo -  Bar.mp3" splits at " - ", which leaves "  Foo" and " Bar" untrimmed. Trimming works on
// what comes from the name and not on strComment, so "  ripped" keeps its spaces. A given comment
// replaces the one parsed from the name, even when it is empty. The cut-off sequence E2 82 counts
// as one bad character, so "Foo" is followed by a single "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimAndComment,
    ::testing::Values(
        RecordCase{"Untrimmed", "  Foo -  Bar.mp3", u"%Artist% - %Title%", false, false, u"", u"  Foo", u" Bar", {}},
        RecordCase{"Trimmed", "  Foo -  Bar.mp3", u"%Artist% - %Title%", true, false, u"", u"Foo", u"Bar", {}},
        RecordCase{"TrimKeepsTheCommentTextsOwnSpaces", "  Foo - Bar.mp3", u"%Artist% - %Title%", true, true,
                   u"  ripped", u"Foo", u"Bar", u"  ripped"},
        RecordCase{"CommentTextWinsOverTheName", "Foo - From name.mp3", u"%Artist% - %Comment%", false, true,
                   u"Given", u"Foo", {}, u"Given"},
        RecordCase{"EmptyCommentTextStillSet", "Foo - From name.mp3", u"%Artist% - %Comment%", true, true, u"",
                   u"Foo", {}, u""},
        RecordCase{"TruncatedSequenceIsOneReplacement", "Foo\xE2\x82 - Bar.mp3", u"%Artist% - %Title%", false, false,
                   u"", u"Foo?", u"Bar", {}}),
    [](const auto& info) { return std::string(info.param.label); });

// As macOS and some sync tools write names: "e" and a combining accent.
TEST(TagAllFiles, ADecomposedNameIsParsedComposed)
{
    TempDir dir;
    // CC 81 and CC 80 are the combining acute and grave accents in UTF-8, each following a plain
    // "e". The file is created under these bytes, while the log and the record are expected with
    // single accented letters.
    const std::string name = "Cafe\xCC\x81 - Cre\xCC\x80me.mp3";
    Touch(dir / name);
    LogSink sink;
    StartTagging(Options(false, false), dir.Path().string(), sink);
    EXPECT_EQ(sink.log, u"Progress...\r\n" + DecodeUtf8(dir.Path().string() + Native("/")) +
                            u"Caf\u00E9 - Cr\u00E8me.mp3 - Success");
    const std::string bytes = ReadAll(dir / name);
    ASSERT_EQ(bytes.size(), AudioSize + 128);
    // The title starts 3 bytes into the record, after "TAG", and the artist 30 bytes later.
    // Composed, each accented letter takes one byte, so "Crème" fills 5 of the 30 and "Café" 4,
    // with spaces after them. An accent left apart would take up a place of its own.
    EXPECT_EQ(bytes.substr(AudioSize + 3, 30), "Cr\xE8me" + std::string(25, ' '));
    EXPECT_EQ(bytes.substr(AudioSize + 33, 30), "Caf\xE9" + std::string(26, ' '));
}

// Windows drops a trailing space from a name it is given.
#ifndef _WIN32
TEST(TagAllFiles, ANameThatEndsInASpaceDoesNotQualifyEvenWhenTrimmed)
{
    // Whether a name qualifies is decided on the name as listed, before trimming. If it were
    // trimmed first, this one would end in ".mp3" and be tagged.
    TempDir dir;
    Touch(dir / "Foo - Bar.mp3 ");
    BatchOptions options = Options(false, false);
    options.bTrimSpaces = true;
    LogSink sink;
    StartTagging(options, dir.Path().string(), sink);
    EXPECT_EQ(sink.log, NoFilesFoundText);
}
#endif

// --- directories that cannot be listed ----------------------------------------

TEST(TagAllFiles, ASubdirectoryThatCannotBeListedReplacesTheLogAndTheWalkGoesOn)
{
    TempDir dir;
    const std::string top = dir / "top";
    fs::create_directory(top);
    Touch(top + "/A - one.mp3");
    fs::create_directory(top + "/B locked");
    Touch(top + "/B locked/hidden.mp3");
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(locked, top + "\\B locked", TestSupport::Denied::List);
#else
    // Done once hidden.mp3 is inside, since after this an unprivileged process can neither list
    // the directory nor add to it.
    fs::permissions(top + "/B locked", fs::perms::none);
#endif
    // Sorts after "B locked", as D does, so both are handled after the error text has replaced the
    // log. Their lines are therefore still there at the end, below the error.
    Touch(top + "/C - two.mp3");
    fs::create_directory(top + "/D");
    Touch(top + "/D/E - three.mp3");

    const ChildRun run = RunRestricted(dir, Options(false, true), top);
    // The error stands where "Progress..." did. The lines that follow show that one unreadable
    // subdirectory does not end the run.
    EXPECT_EQ(run.log, Lines({"Error Opening Directory!", Native(top + "/C - two.mp3 - Success"),
                              Native(top + "/D/E - three.mp3 - Success")}));
    EXPECT_TRUE(HasTrailer(top + "/A - one.mp3"));  // tagged; its line went with the old log
}

struct FailureCase {
    const char* label;
    // A function rather than a text, because the temporary directory does not exist yet when the
    // cases are listed. It may also create what the path names, as AFile does.
    std::string (*path)(const TempDir&);
    Platform::Error error;
    int yields;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }
};

class TopLevelFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TopLevelFailure, LogReadsErrorOpeningDirectoryNotNoFilesFound)
{
    TempDir dir;
    const std::string path = GetParam().path(dir);
    LogSink sink;
    StartTagging(Options(true, true), path, sink);
    EXPECT_EQ(sink.log, ErrorOpeningDirectoryText);
    // The failure comes before there is an entry to yield for, so the expected count is 0.
    EXPECT_EQ(sink.yields, GetParam().yields);
    ASSERT_EQ(sink.failedDirectories.size(), 1u);
    // The path is reported just as it was passed in, which for EmptyText means an empty string.
    // One report is expected, and no file outcome with it.
    EXPECT_EQ(sink.failedDirectories[0].first, path);
    EXPECT_EQ(sink.failedDirectories[0].second, GetParam().error);
    EXPECT_TRUE(sink.files.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopLevelFailure,
    ::testing::Values(FailureCase{"Missing", [](const TempDir& d) { return d / "missing"; }, Platform::Error::NotFound, 0},
                      FailureCase{"AFile",
                                  [](const TempDir& d) {
                                      Touch(d / "f.mp3");
                                      return d / "f.mp3";
                                  },
                                  Platform::Error::NotADirectory, 0},
                      // Never the working directory or the root: nothing is listed at all.
                      FailureCase{"EmptyText", [](const TempDir&) { return std::string(); }, Platform::Error::EmptyPath, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TagAllFiles, TopLevelDirectoryWithoutAccess)
{
    TempDir dir;
    fs::create_directory(dir / "locked");
    Touch(dir / "locked/a.mp3");
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(locked, dir / "locked", TestSupport::Denied::List);
#else
    // Has to follow the making of a.mp3: with no permission bits left, the test itself could not
    // create the file unless it runs as root.
    fs::permissions(dir / "locked", fs::perms::none);
#endif
    const ChildRun run = RunRestricted(dir, Options(false, false), dir / "locked");
    EXPECT_EQ(run.log, ErrorOpeningDirectoryText);
    EXPECT_EQ(run.yields, 0);
}

TEST(TagAllFiles, EmptyDirectoryYieldsForTheDotEntriesAndFindsNothing)
{
    TempDir dir;
    fs::create_directory(dir / "empty");
    fs::create_directory(dir / "empty/sub");
    LogSink sink;
    StartTagging(Options(true, true), dir / "empty", sink);
    EXPECT_EQ(sink.log, NoFilesFoundText);
    // Three entries in "empty", namely ".", ".." and "sub", and two more in "sub". A directory
    // does not count as a file found, even when all files are taken, so the log still ends as "No
    // Files Found!".
    EXPECT_EQ(sink.yields, 3 + 2);
    EXPECT_TRUE(sink.failedDirectories.empty());
}

TEST(TagAllFiles, DotEntriesAreNeverWalked)
{
    TempDir dir;
    fs::create_directory(dir / "walked");
    // Lies in the parent of the directory walked, within reach only through "..". With
    // subdirectories and all files both on, following that entry would tag it.
    Touch(dir / "outside.mp3");
    LogSink sink;
    StartTagging(Options(true, true), dir / "walked", sink);
    EXPECT_EQ(sink.log, NoFilesFoundText);
    EXPECT_TRUE(Untouched(dir / "outside.mp3"));
}

TEST(TagAllFiles, DirectoryTextEndingInASlashGivesTwoSlashes)
{
    TempDir dir;
    fs::create_directory(dir / "Live");
    Touch(dir / "Live/a - b.mp3");
    Touch(dir / "c - d.mp3");
    // The separator is added to the directory text whatever it ends in, so a text that ends in one
    // gives two in the paths. Tests of the log must expect the text as given, not a tidied form.
    const std::string top = dir.Path().string() + Native("/");
    LogSink sink;
    StartTagging(Options(false, true), top, sink);
    EXPECT_EQ(sink.log, Lines({"Progress...", Native(top + "/Live/a - b.mp3 - Success"),
                               Native(top + "/c - d.mp3 - Success")}));
    // The paths handed to FileDone carry the doubled separator too, so they agree with the log.
    // Live comes first since capitals sort before small letters.
    EXPECT_EQ(sink.files, (std::vector<std::string>{Native(top + "/Live/a - b.mp3"), Native(top + "/c - d.mp3")}));
}

// --- runs inside runs, and stopping -------------------------------------------

struct NestedCase {
    const char* label;
    bool secondFindsFiles;
    friend void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.label; }
};

class SecondRunDuringAYield : public ::testing::TestWithParam<NestedCase> {};

// first: ".", "..", "A.mp3", "B.mp3"; the second run starts in the yield before B.
TEST_P(SecondRunDuringAYield, FirstRunContinuesFromTheLogAsItThenStands)
{
    TempDir dir;
    fs::create_directory(dir / "first");
    fs::create_directory(dir / "second");
    Touch(dir / "first/A.mp3");
    Touch(dir / "first/B.mp3");
    if (GetParam().secondFindsFiles)
        Touch(dir / "second/X.mp3");

    LogSink sink;
    const BatchOptions options = Options(false, false);
    bool started = false;
    sink.onYield = [&](int n) {
        // The fourth yield is the one before B.mp3. The count is shared, so the second run's own
        // yields start at 5, and the flag makes sure that it is started once.
        if (n == 4 && !started) {
            started = true;
            StartTagging(options, dir / "second", sink);
        }
        return true;
    };
    StartTagging(options, dir / "first", sink);

    // B's line goes below whatever the second run left. If that was "No Files Found!", the first
    // run's final test no longer sees "Progress..." and leaves the text alone.
    const std::string b = dir / "first/B.mp3 - Success";
    if (GetParam().secondFindsFiles)
        EXPECT_EQ(sink.log, Lines({"Progress...", (dir / "second/X.mp3") + " - Success", b}));
    else
        EXPECT_EQ(sink.log, Lines({"No Files Found!", b}));
    // A's line was lost when the second run reset the log, but its record was written before that
    // and stays.
    EXPECT_TRUE(HasTrailer(dir / "first/A.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondRunDuringAYield,
                         ::testing::Values(NestedCase{"SecondTagsAFile", true}, NestedCase{"SecondFindsNothing", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TagAllFiles, AYieldThatSaysStopEndsTheRunAtOnce)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    Touch(dir / "a.mp3");
    Touch(dir / "sub/b.mp3");
    Touch(dir / "sub/c.mp3");
    Touch(dir / "z.mp3");
    // ".", "..", a.mp3, sub: ".", "..", b.mp3, then stop in the yield before c.mp3.
    LogSink sink;
    sink.onYield = [](int n) { return n < 8; };
    StartTagging(Options(false, true), dir.Path().string(), sink);
    // Exactly 8: the stop must pass from the listing of sub up to the one above it. If only the
    // inner walk ended, there would be one more yield before z.mp3.
    EXPECT_EQ(sink.yields, 8);
    EXPECT_EQ(sink.log, Lines({"Progress...", (dir / "a.mp3") + " - Success", (dir / "sub/b.mp3") + " - Success"}));
    EXPECT_TRUE(Untouched(dir / "sub/c.mp3"));
    EXPECT_TRUE(Untouched(dir / "z.mp3"));

    // Stopped before anything was found: no "No Files Found!" either.
    LogSink early;
    // The tree already has tags from the first run, which does not matter here: the very first
    // yield, for ".", ends this one before it reaches a file.
    early.onYield = [](int) { return false; };
    StartTagging(Options(false, true), dir.Path().string(), early);
    EXPECT_EQ(early.log, ProgressText);
    EXPECT_EQ(early.yields, 1);
}

// --- links, odd files, odd names ----------------------------------------------

void DirectoryLink(const std::string& target, const std::string& link)
{
    // The flag says that the target is a directory; the dangling file link further down passes
    // false.
    TestSupport::MakeLinkOrSkip(target, Native(link), true);
}

#ifdef _WIN32
// A junction, the other link to a directory Windows has.
void Junction(const std::string& target, const std::string& link)
{
    if (const std::string why = TestSupport::MakeJunction(target, Native(link)); !why.empty())
        GTEST_SKIP() << "no junction here: " << why;
}
#endif

using LinkMaker = void (*)(const std::string& target, const std::string& link);

struct LinkCase {
    const char* label;
    // Takes the link maker as an argument, so that the same tree can be built with symbolic links
    // or, on Windows, with junctions.
    void (*make)(const std::string& top, LinkMaker link);
    std::vector<std::string> realFiles;  // relative to top, each to be tagged once
    LinkMaker link = DirectoryLink;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.label; }
};

class LinkTree : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTree, EndsAndTagsEachRealFileOnce)
{
    TempDir dir;
    const std::string top = dir / "top";
    fs::create_directory(top);
    GetParam().make(top, GetParam().link);
    // A skip inside the link maker returns from that function alone, so the test has to ask before
    // it walks a tree that lacks its link.
    if (IsSkipped())
        return;
    LogSink sink;
    StartTagging(Options(true, true), top, sink);

    std::map<std::string, int> timesTagged;
    for (std::size_t i = 0; i < sink.files.size(); ++i) {
        ASSERT_EQ(sink.fileErrors[i], Platform::Error::None) << sink.files[i];
        // A file may be reached by several paths, such as a.mp3 and self/a.mp3. The canonical path
        // brings them together, so a file tagged by two routes counts 2 and not 1 twice.
        ++timesTagged[fs::canonical(sink.files[i]).string()];
    }
    std::map<std::string, int> expected;
    for (const auto& f : GetParam().realFiles)
        expected[fs::canonical(top + "/" + f).string()] = 1;
    // Comparing the maps catches a file tagged twice, one left out and one that should not be
    // there. By which path a file was reached is left open: y/2.mp3 may come through x/to-y.
    EXPECT_EQ(timesTagged, expected);
    for (const auto& f : GetParam().realFiles)
        EXPECT_TRUE(HasTrailer(top + "/" + f)) << f;
}

const std::vector<LinkCase> LinkTrees = {
    LinkCase{"LinkToItself",
             [](const std::string& top, LinkMaker link) {
                 Touch(top + "/a.mp3");
                 link(".", top + "/self");
             },
             {"a.mp3"}},
    LinkCase{"LinkToItsParent",
             [](const std::string& top, LinkMaker link) {
                 Touch(top + "/a.mp3");
                 fs::create_directory(top + "/sub");
                 Touch(top + "/sub/b.mp3");
                 link("..", top + "/sub/up");
             },
             {"a.mp3", "sub/b.mp3"}},
    LinkCase{"TwoDirectoriesLinkingToEachOther",
             [](const std::string& top, LinkMaker link) {
                 fs::create_directory(top + "/x");
                 fs::create_directory(top + "/y");
                 Touch(top + "/x/1.mp3");
                 Touch(top + "/y/2.mp3");
                 link("../y", top + "/x/to-y");
                 link("../x", top + "/y/to-x");
             },
             {"x/1.mp3", "y/2.mp3"}},
    LinkCase{"LinkToATreeOutside",
             [](const std::string& top, LinkMaker link) {
                 // Beside top, not in it, so c.mp3 can only be found by going through the link.
                 // This shows that links to directories are followed, where the other trees show
                 // that doing so comes to an end.
                 fs::create_directory(top + "/../outside");
                 Touch(top + "/../outside/c.mp3");
                 link("../outside", top + "/out");
             },
             {"out/c.mp3"}},
};

INSTANTIATE_TEST_SUITE_P(Trees, LinkTree, ::testing::ValuesIn(LinkTrees),
                         [](const auto& info) { return std::string(info.param.label); });

#ifdef _WIN32
std::vector<LinkCase> WithJunctions()
{
    // A copy, because the first suite uses LinkTrees as it stands with the default link maker.
    // Only the way of linking changes; trees and expected files stay the same.
    std::vector<LinkCase> cases = LinkTrees;
    for (LinkCase& c : cases)
        c.link = Junction;
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Junctions, LinkTree, ::testing::ValuesIn(WithJunctions()),
                         [](const auto& info) { return std::string(info.param.label); });
#endif

TEST(TagAllFiles, ADanglingLinkIsAFileThatFails)
{
    TempDir dir;
    Touch(dir / "a.mp3");
    TestSupport::MakeLinkOrSkip(dir / "gone.mp3", dir / "b.mp3", false);
    if (IsSkipped())
        return;
    LogSink sink;
    StartTagging(Options(false, true), dir.Path().string(), sink);
    EXPECT_EQ(sink.log,
              Lines({"Progress...", (dir / "a.mp3") + " - Success", (dir / "b.mp3") + " - Error"}));
    ASSERT_EQ(sink.fileErrors.size(), 2u);
    EXPECT_EQ(sink.fileErrors[1], Platform::Error::NotFound);
    // Opening the link in a way that creates files would have made its target. The run must report
    // NotFound and leave nothing new behind.
    EXPECT_FALSE(fs::exists(dir / "gone.mp3"));
}

// Windows has no FIFOs in a directory, and its names are UTF-16: none holds
// bytes that are not UTF-8.
#ifndef _WIN32
TEST(TagAllFiles, AFifoIsAnErrorAndNeverBlocks)
{
    TempDir dir;
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here, so a run that simply opened it would hang. y.mp3 sorts after it and shows that
    // the walk goes on.
    ASSERT_EQ(::mkfifo((dir / "x.mp3").c_str(), 0666), 0);
    Touch(dir / "y.mp3");
    LogSink sink;
    StartTagging(Options(true, false), dir.Path().string(), sink);
    EXPECT_EQ(sink.log, Lines({"Progress...", (dir / "x.mp3") + " - Error", (dir / "y.mp3") + " - Success"}));
    ASSERT_EQ(sink.fileErrors.size(), 2u);
    EXPECT_EQ(sink.fileErrors[0], Platform::Error::NotRegularFile);
}

TEST(TagAllFiles, NamesThatAreNotUtf8AreTaggedThroughTheirBytes)
{
    TempDir dir;
    const std::string sub = "D\xE9j\xE0";           // Latin-1 bytes
    const std::string name = "Caf\xE9 - Cr\xE8me.mp3";
    fs::create_directory(dir / sub);
    Touch(dir / (sub + "/" + name));
    LogSink sink;
    StartTagging(Options(false, true), dir.Path().string(), sink);

    EXPECT_TRUE(HasTrailer(dir / (sub + "/" + name)));
    // Each byte that is not UTF-8 becomes one U+FFFD in the log: "Caf\xE9" reads as "Caf" and a
    // replacement. That text no longer names the file, so the walk has to keep the raw bytes for
    // opening it.
    EXPECT_EQ(sink.log, u"Progress...\r\n" + DecodeUtf8(dir.Path().string()) +
                            u"/D\uFFFDj\uFFFD/Caf\uFFFD - Cr\uFFFDme.mp3 - Success");
    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files[0], dir / (sub + "/" + name));
}
#endif

// --- dry run and the write observer -------------------------------------------

TEST(TagAllFiles, DryRunBuildsTheRecordsAndWritesNothing)
{
    TempDir dir;
    Touch(dir / "Foo - Bar.mp3");
    Touch(dir / "Lonely.mp3");
    BatchOptions options = Options(false, false);
    options.dryRun = true;
    LogSink sink;
    StartTagging(options, dir.Path().string(), sink);
    EXPECT_TRUE(Untouched(dir / "Foo - Bar.mp3"));
    EXPECT_TRUE(Untouched(dir / "Lonely.mp3"));
    // In a dry run the line is the path alone, with neither " - Success" nor " - Error", since
    // nothing was tried.
    EXPECT_EQ(sink.log, Lines({"Progress...", dir / "Foo - Bar.mp3", dir / "Lonely.mp3"}));
    ASSERT_EQ(sink.fileTags.size(), 2u);
    EXPECT_EQ(sink.fileTags[0].Artist, FixedText<30>(u"Foo"));
    EXPECT_EQ(sink.fileTags[0].Title, FixedText<30>(u"Bar"));
    EXPECT_TRUE(sink.fileWarnings[0].empty());
    EXPECT_FALSE(sink.fileWarnings[1].empty());  // "Lonely" has no " - "
    // A name that does not fit the format is a warning, not an error: Lonely.mp3 still gets a
    // record and an outcome.
    EXPECT_EQ(sink.fileErrors, (std::vector<Platform::Error>{Platform::Error::None, Platform::Error::None}));
}

TEST(TagAllFiles, WithoutWarningsTheRecordsAreTheSame)
{
    TempDir dir;
    Touch(dir / "Foo - Bar.mp3");
    Touch(dir / "Lonely.mp3");
    BatchOptions options = Options(false, false);
    options.dryRun = true;
    LogSink with;
    StartTagging(options, dir.Path().string(), with);
    // The one option that differs between the two runs. As both are dry, the second finds the
    // files just as the first did, so any difference would come from this setting.
    options.withWarnings = false;
    LogSink without;
    StartTagging(options, dir.Path().string(), without);
    // FileDone is still called for both files, with an empty list of warnings. The check on the
    // other sink below shows that Lonely.mp3 does have something to warn about.
    ASSERT_EQ(without.fileWarnings.size(), 2u);
    EXPECT_TRUE(without.fileWarnings[1].empty());
    EXPECT_FALSE(with.fileWarnings[1].empty());
    EXPECT_EQ(without.fileTags, with.fileTags);
    EXPECT_EQ(without.log, with.log);
}

class CountingObserver : public WriteObserver {
public:
    std::vector<std::string> paths;
    void BeforeWrite(const TagWrite& write) override { paths.push_back(write.Path); }
};

TEST(TagAllFiles, EveryWriteIsToldToTheObserverFirst)
{
    TempDir dir;
    Touch(dir / "a.mp3");
    Touch(dir / "b.mp3");
    CountingObserver observer;
    BatchOptions options = Options(false, false);
    // The options hold just the address, so the observer has to live until the run is over.
    options.observer = &observer;
    LogSink sink;
    TagAllFiles(options, dir.Path().string(), sink);
    EXPECT_EQ(observer.paths, (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3"}));
    // The walk alone neither resets the log nor makes the final test.
    EXPECT_EQ(sink.log, DecodeUtf8("\r\n" + dir / "a.mp3 - Success" + "\r\n" + dir / "b.mp3 - Success"));
}

}  // namespace
