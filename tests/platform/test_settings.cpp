#include "platform/Settings.h"
#include "platform/SettingsFormat.h"

#include "support/Fixtures.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <cstdlib>
#include <set>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;
using Platform::FormatSettings;
using Platform::ParseSettings;
using Platform::SettingsDocument;
using Entries = Platform::SettingsStore::Entries;
using TestSupport::ReadAll;
using TestSupport::TempDir;
using TestSupport::WriteAll;

// A section that is absent reads as an empty list, so a table row can expect {} without telling a
// missing section from one with no entries.
Entries SectionOf(const SettingsDocument& document, std::string_view app, std::string_view section)
{
    const auto* found = document.Find(app, section);
    return found ? found->Entries() : Entries{};
}

// --- text form -------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    std::string key;
    std::string value;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The entry under test sits between two plain ones. A newline or bracket that leaked out of its
// value would add, hide or change a neighbour, and comparing the whole list checks the order too.
TEST_P(SettingsRoundTrip, KeyAndValueComeBackExactly)
{
    SettingsDocument document;
    document.Set("Varnello", "Formats", "0", "plain");
    document.Set("Varnello", "Formats", GetParam().key, GetParam().value);
    document.Set("Varnello", "Formats", "last", "after");
    const std::string text = FormatSettings(document);

    const Entries expected = {{"0", "plain"}, {GetParam().key, GetParam().value}, {"last", "after"}};
    EXPECT_EQ(SectionOf(ParseSettings(text), "Varnello", "Formats"), expected) << text;
    // The same text again, with Windows line ends.
    std::string crlf;
    // Every newline in the text gains a carriage return, so a newline inside a value must have
    // been written in escaped form. Left raw, it would come back as two characters here.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(SectionOf(ParseSettings(crlf), "Varnello", "Formats"), expected) << crlf;
}

// Outer blanks need care because the parser trims them from hand-written entries, yet a saved
// value must keep them. The length given with "a\0b" keeps the bytes from the nul on, which a
// string built from the bare literal would drop.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTrip,
    ::testing::Values(RoundTripCase{"NewlinesAndEquals", "1", "a=b\nc\r\nd=="},
                      RoundTripCase{"Brackets", "2", "[Varnello/Formats]"},
                      RoundTripCase{"OuterSpaces", "3", "  %Artist% - %Title%  "},
                      RoundTripCase{"OnlySpaces", "4", "   "},
                      RoundTripCase{"Empty", "5", ""},
                      RoundTripCase{"Backslashes", "6", "C:\\Music\\ \\s \\n \\"},
                      RoundTripCase{"TabsAndControls", "7", "\tx\ty\x01\x1F\x7F\t"},
                      RoundTripCase{"Nul", "8", std::string("a\0b", 3)},
                      RoundTripCase{"CommentMarks", "9", "; not a comment # either"},
                      RoundTripCase{"Unicode", "10", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
                      RoundTripCase{"InvalidUtf8", "11", "\xFF\xC3(\x80"},
                      RoundTripCase{"KeyWithSpecials", " [k=;#]/ ", "v"},
                      RoundTripCase{"KeyStartingWithComment", ";k", "v"},
                      RoundTripCase{"EmptyKey", "", "v"}),
    [](const auto& info) { return std::string(info.param.name); });

// A section is found by application and name together, and either may contain the slash or
// brackets that the header line itself uses. "Other/App" must not be split at its own slash, nor
// "Sec]tion [x]" end at its first bracket. An empty section name is a valid one.
TEST(SettingsText, SectionNamesRoundTripAndStayApart)
{
    SettingsDocument document;
    document.Set("Varnello", "Formats", "0", "a");
    document.Set("Other/App", "Sec]tion [x]", "0", "b");
    document.Set("Varnello", "", "k", "c");
    const SettingsDocument back = ParseSettings(FormatSettings(document));
    ASSERT_EQ(back.Sections().size(), 3u);
    EXPECT_EQ(SectionOf(back, "Varnello", "Formats"), (Entries{{"0", "a"}}));
    EXPECT_EQ(SectionOf(back, "Other/App", "Sec]tion [x]"), (Entries{{"0", "b"}}));
    EXPECT_EQ(SectionOf(back, "Varnello", ""), (Entries{{"k", "c"}}));
}

TEST(SettingsText, ReplacingAValueKeepsItsPlace)
{
    SettingsDocument document;
    document.Set("A", "S", "0", "a");
    document.Set("A", "S", "1", "b");
    // Setting key 0 again changes its value where it stands, so the list is 0=c, 1=b. Removing and
    // appending it would give 1=b, 0=c.
    document.Set("A", "S", "0", "c");
    EXPECT_EQ(SectionOf(document, "A", "S"), (Entries{{"0", "c"}, {"1", "b"}}));
    EXPECT_EQ(FormatSettings(document), "[A/S]\n0=c\n1=b\n");
}

struct TolerantCase {
    const char* name;
    std::string text;
    Entries expected;  // of [Varnello/Formats]
    friend void PrintTo(const TolerantCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsTolerantParse : public ::testing::TestWithParam<TolerantCase> {};

TEST_P(SettingsTolerantParse, UsesWhatParses)
{
    // A byte that would finish an escape lies just past the text, as a file's
    // next bytes would: "0" ends "\" as "\0" and "\x4" as "\x40". Nothing
    // may be read beyond the end.
    const std::string text = GetParam().text;
    const std::string padded = text + "0";
    const std::string_view exact = std::string_view(padded).substr(0, text.size());
    EXPECT_EQ(SectionOf(ParseSettings(exact), "Varnello", "Formats"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsTolerantParse,
    ::testing::Values(
        TolerantCase{"HandWrittenSpacing", "  [Varnello/Formats]  \n 0 = %Artist%  \n\t1\t=\tx y\t\n",
                     {{"0", "%Artist%"}, {"1", "x y"}}},
        TolerantCase{"ByteOrderMark", "\xEF\xBB\xBF[Varnello/Formats]\n0=a\n", {{"0", "a"}}},
        TolerantCase{"CommentsAndBlankLines", "; top\n[Varnello/Formats]\n\n# c\n0=a\n;1=b\n", {{"0", "a"}}},
        TolerantCase{"LinesWithoutEquals", "[Varnello/Formats]\ngarbage\n0=a\n=\n", {{"0", "a"}, {"", ""}}},
        TolerantCase{"EntriesBeforeAnyHeader", "0=lost\n[Varnello/Formats]\n1=b\n", {{"1", "b"}}},
        TolerantCase{"BrokenHeaderHidesItsEntries", "[Varnello/Formats]\n0=a\n[Varnello/Formats\n1=b\n", {{"0", "a"}}},
        TolerantCase{"DuplicateKeyKeepsFirstPlaceLastValue", "[Varnello/Formats]\n0=a\n1=b\n0=c\n",
                     {{"0", "c"}, {"1", "b"}}},
        TolerantCase{"SectionSplitInTwo", "[Varnello/Formats]\n0=a\n[X/Y]\n0=z\n[Varnello/Formats]\n1=b\n",
                     {{"0", "a"}, {"1", "b"}}},
        TolerantCase{"UnknownEscapesStayAsWritten", "[Varnello/Formats]\n0=\\q\\x4\\xZZ\\\n1=\\x41\\\\\n",
                     {{"0", "\\q\\x4\\xZZ\\"}, {"1", "A\\"}}},
        TolerantCase{"TextEndsInABackslash", "[Varnello/Formats]\n0=a\\", {{"0", "a\\"}}},
        TolerantCase{"TextEndsInAHalfHexEscape", "[Varnello/Formats]\n0=a\\x4", {{"0", "a\\x4"}}},
        TolerantCase{"TextEndsInAHexEscapeWithoutDigits", "[Varnello/Formats]\n0=a\\x", {{"0", "a\\x"}}},
        TolerantCase{"TextEndsInAWholeHexEscape", "[Varnello/Formats]\n0=a\\x41", {{"0", "aA"}}},
        TolerantCase{"EscapedBlankAtTheEnd", "[Varnello/Formats]\n0=a\\ \n1=b\\\\ \n", {{"0", "a\\ "}, {"1", "b\\"}}},
        TolerantCase{"NoFinalNewlineAndStrayNul", "[Varnello/Formats]\n0=a\0b\n1=c"s,
                     {{"0", "a\0b"s}, {"1", "c"}}},
        TolerantCase{"Empty", "", {}},
        TolerantCase{"OnlyNewlines", "\n\r\n\r\r", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line of the text comes back byte for byte; only the line of a changed
// value is rewritten, and a new entry goes after its section's last line.
struct KeptCase {
    const char* name;
    std::string text;
    // Applied in this order. A key the section already has gets the new value on its own line, and
    // another key gets a new line.
    Entries saves;  // into [Varnello/Formats]
    std::string expected;
    friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsKeepsTheText : public ::testing::TestWithParam<KeptCase> {};

TEST_P(SettingsKeepsTheText, OnlyWhatChangedIsWritten)
{
    const KeptCase& c = GetParam();
    SettingsDocument document = ParseSettings(c.text);
    EXPECT_EQ(FormatSettings(document), c.text) << "unchanged, the text comes back as it was";
    for (const auto& [key, value] : c.saves)
        document.Set("Varnello", "Formats", key, value);
    const std::string saved = FormatSettings(document);
    EXPECT_EQ(saved, c.expected);
    // Parsing the saved text afresh must give the entries the document holds in memory; otherwise
    // a value could look saved and be different at the next start.
    EXPECT_EQ(SectionOf(ParseSettings(saved), "Varnello", "Formats"), SectionOf(document, "Varnello", "Formats"));
}

// Where a key appears twice the last line counts on reading, so that is the one to rewrite: with
// 0=a and 0=b, saving c changes only the second. Changing the first would leave b as the value
// read back. A new line takes the line ends of the text, and a last line ending in a lone carriage
// return is completed to a full line end first. A section the text lacks is added at the end after
// a blank line.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsKeepsTheText,
    ::testing::Values(
        KeptCase{"CommentsAndUnknownLines",
                 "; my formats\n[Varnello/Formats]\n# the first\n0=a\n\x01\x02garbage\n\n[Other]\nx\n",
                 {{"1", "b"}},
                 "; my formats\n[Varnello/Formats]\n# the first\n0=a\n1=b\n\x01\x02garbage\n\n[Other]\nx\n"},
        KeptCase{"AChangedValueRewritesOnlyItsLine", "[Varnello/Formats]\n  0 = a  ; not a comment\n 1 = b \n",
                 {{"1", "B"}}, "[Varnello/Formats]\n  0 = a  ; not a comment\n1=B\n"},
        KeptCase{"TheSameValueChangesNothing", "[Varnello/Formats]\n 0 = a \n", {{"0", "a"}},
                 "[Varnello/Formats]\n 0 = a \n"},
        KeptCase{"CrlfLinesStayCrlf", "\xEF\xBB\xBF[Varnello/Formats]\r\n0=a\r\n;x\r\n", {{"0", "A"}, {"1", "b"}},
                 "\xEF\xBB\xBF[Varnello/Formats]\r\n0=A\r\n1=b\r\n;x\r\n"},
        KeptCase{"NoFinalNewline", "[Varnello/Formats]\n0=a", {{"1", "b"}}, "[Varnello/Formats]\n0=a\n1=b\n"},
        KeptCase{"LastLineEndsInACarriageReturn", "[Varnello/Formats]\r\n0=a\r", {{"1", "b"}},
                 "[Varnello/Formats]\r\n0=a\r\n1=b\r\n"},
        KeptCase{"DuplicateKeyTheLineThatCounts", "[Varnello/Formats]\n0=a\n0=b\n", {{"0", "c"}},
                 "[Varnello/Formats]\n0=a\n0=c\n"},
        KeptCase{"SectionInTwoPartsGrowsAtItsLastLine",
                 "[Varnello/Formats]\n0=a\n[X/Y]\nk=v\n[Varnello/Formats]\n1=b\n#end\n", {{"2", "c"}},
                 "[Varnello/Formats]\n0=a\n[X/Y]\nk=v\n[Varnello/Formats]\n1=b\n2=c\n#end\n"},
        KeptCase{"RandomBytesStayAndTheSectionFollows", "\x89\xFB\x13=\x02\n\xC3(\xA0\xA1\x7F\n[\xFF\n", {{"0", "a"}},
                 "\x89\xFB\x13=\x02\n\xC3(\xA0\xA1\x7F\n[\xFF\n\n[Varnello/Formats]\n0=a\n"},
        KeptCase{"EntriesUnderABrokenHeaderStay", "[Varnello/Formats]\n0=a\n[Varnello/Formats\n1=hidden\n",
                 {{"1", "b"}}, "[Varnello/Formats]\n0=a\n1=b\n[Varnello/Formats\n1=hidden\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the store -------------------------------------------------------------

class SettingsFile : public ::testing::Test {
protected:
    // Declared before path and store, which are initialised after it and depend on it. Members are
    // destroyed in reverse order, so the store is gone before the directory is.
    TempDir dir;
    std::string path = dir / "conf/Varnello/settings.ini";
    // Opened while neither the file nor its directories exist, which is no error. Tests that write
    // the file later still see its contents through this store, so it cannot rely on what it found
    // when opened.
    std::unique_ptr<Platform::SettingsStore> store = Platform::OpenSettingsFile(path);

    // Reads the file without going through the store, so a value that is only remembered in memory
    // does not pass for a saved one.
    SettingsDocument OnDisk() const { return ParseSettings(ReadAll(path)); }
};

// Key 1 is saved before key 0 and stays ahead of it, also when its value is replaced later; the
// keys are not sorted. A file that does not exist yet lists as empty, and the pointer for the
// message may be left out.
TEST_F(SettingsFile, SavesInFirstWrittenOrderAndCreatesTheDirectories)
{
    EXPECT_TRUE(store->List("Varnello", "Formats").empty());
    std::string message;
    ASSERT_TRUE(store->Save("Varnello", "Formats", "1", "b", &message)) << message;
    ASSERT_TRUE(store->Save("Varnello", "Formats", "0", "a"));
    ASSERT_TRUE(store->Save("Varnello", "Other", "x", "y"));
    ASSERT_TRUE(store->Save("Varnello", "Formats", "1", "B"));
    const Entries expected = {{"1", "B"}, {"0", "a"}};
    EXPECT_EQ(store->List("Varnello", "Formats"), expected);
    EXPECT_EQ(store->List("Varnello", "Other"), (Entries{{"x", "y"}}));
    EXPECT_TRUE(store->List("Elsewhere", "Formats").empty());
    // A second store object (another program) reads the same.
    EXPECT_EQ(Platform::OpenSettingsFile(path)->List("Varnello", "Formats"), expected);
    EXPECT_EQ(SectionOf(OnDisk(), "Varnello", "Formats"), expected);
}

// An existing key is updated where it stands, and new ones follow in the order given: 5 stays
// first with its new value, then come 0 and 1.
TEST_F(SettingsFile, SaveManyIsOneWriteInOrder)
{
    ASSERT_TRUE(store->Save("Varnello", "Formats", "5", "old"));
    ASSERT_TRUE(store->SaveMany("Varnello", "Formats", {{"0", "a"}, {"5", "new"}, {"1", "b"}}));
    EXPECT_EQ(store->List("Varnello", "Formats"), (Entries{{"5", "new"}, {"0", "a"}, {"1", "b"}}));
}

// The new key is the number of entries in the section, whatever their keys are: with "a" present
// the first value gets key 1 and the second key 2. The section then holds three entries, which is
// the limit passed in, so the third call fails with a message and leaves the file byte for byte as
// it was.
TEST_F(SettingsFile, SaveAtCountTakesTheNextKeyAndStopsAtTheLimit)
{
    ASSERT_TRUE(store->Save("Varnello", "Formats", "a", "x"));
    ASSERT_TRUE(store->SaveAtCount("Varnello", "Formats", "first", 3));
    ASSERT_TRUE(store->SaveAtCount("Varnello", "Formats", "second", 3));
    const std::string before = ReadAll(path);
    std::string message;
    EXPECT_FALSE(store->SaveAtCount("Varnello", "Formats", "third", 3, &message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(store->List("Varnello", "Formats"), (Entries{{"a", "x"}, {"1", "first"}, {"2", "second"}}));
}

// The entry 5=lost stands under a broken header and stays out of the list until a good header
// opens the section again. The two parts of the section read as one, and the save adds to the end
// of that list.
TEST_F(SettingsFile, AHandEditedFileIsReadAsFarAsItParses)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    WriteAll(path, "[Varnello/Formats]\n0=a\n\x01\x02garbage\n[broken\n5=lost\n[Varnello/Formats]\n1 = b\n");
    EXPECT_EQ(store->List("Varnello", "Formats"), (Entries{{"0", "a"}, {"1", "b"}}));
    ASSERT_TRUE(store->Save("Varnello", "Formats", "2", "c"));
    EXPECT_EQ(store->List("Varnello", "Formats"), (Entries{{"0", "a"}, {"1", "b"}, {"2", "c"}}));
}

// The new line goes directly after 0=a, the last entry the section has. At the end of the file it
// would fall under the broken header and be missing from the next read.
TEST_F(SettingsFile, ASaveKeepsTheLinesItDoesNotUnderstand)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    const std::string text = "; written by hand\n[Varnello/Formats]\n0=a\n\x01\x02garbage\n[broken\n5=lost\n";
    WriteAll(path, text);
    ASSERT_TRUE(store->Save("Varnello", "Formats", "1", "b"));
    EXPECT_EQ(ReadAll(path), "; written by hand\n[Varnello/Formats]\n0=a\n1=b\n\x01\x02garbage\n[broken\n5=lost\n");
}

// A store in UTF-16 cannot take lines in UTF-8: it is left as it is, and the save says why.
TEST_F(SettingsFile, AWideEncodedStoreIsLeftAsItIs)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    // The two bytes are the UTF-16 little-endian byte order mark. In that encoding each ASCII
    // character is its own byte followed by a zero byte, which the loop below writes.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[Varnello/Formats]\r\n0=%Artist%\r\n"))
        utf16 += std::string{c, '\0'};
    // The second text is the same without its two-byte mark, so the encoding has to be recognised
    // from the contents as well.
    for (const std::string& text : {utf16, utf16.substr(2)}) {
        WriteAll(path, text);
        std::string message;
        EXPECT_FALSE(store->Save("Varnello", "Formats", "1", "b", &message));
        EXPECT_NE(message.find("not in UTF-8"), std::string::npos) << message;
        EXPECT_EQ(ReadAll(path), text);
    }
}

// The store's links are POSIX links (read through lstat and readlink).
#ifndef _WIN32
// A link that points nowhere is not replaced by a file.
TEST_F(SettingsFile, ADanglingLinkStaysAndTheSaveSaysWhy)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    std::filesystem::create_symlink(dir / "gone/dotfiles.ini", path);
    std::string message;
    EXPECT_FALSE(store->Save("Varnello", "Formats", "0", "a", &message));
    EXPECT_NE(message.find("it is a link to " + (dir / "gone/dotfiles.ini") + ", which does not exist"),
              std::string::npos)
        << message;
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    // The directory the link points into is missing too, and a failed save must not have created
    // it on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_EQ(store->List("Varnello", "Formats"), (Entries{{"0", "a"}})) << "kept for this run";
}

TEST_F(SettingsFile, ASymbolicLinkToTheStoreStaysALink)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    WriteAll(dir / "dotfiles.ini", "[Varnello/Formats]\n0=a\n");
    std::filesystem::create_symlink(dir / "dotfiles.ini", path);
    ASSERT_TRUE(store->Save("Varnello", "Formats", "1", "b"));
    // Renaming a new file over path would replace the link with a plain file and leave the target
    // old. The link has to stay, and the entry has to reach the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(SectionOf(ParseSettings(ReadAll(dir / "dotfiles.ini")), "Varnello", "Formats"),
              (Entries{{"0", "a"}, {"1", "b"}}));
}
#endif

TEST_F(SettingsFile, AnUnwritableStoreKeepsTheSavesForThisRunAndSaysWhy)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    WriteAll(path, "[Varnello/Formats]\n0=a\n");
    const std::string before = ReadAll(path);
    // Each failed step has its own number, so the result can come back from a child process as a
    // plain code. A failed EXPECT inside the child would not count in this process.
    const auto check = [&] {
        std::string message;
        if (store->Save("Varnello", "Formats", "1", "b", &message) || message.empty())
            return 1;
        // The entry that could not be written still counts for the next key. The file holds only
        // key 0, but 1 is remembered, so "c" becomes key 2 and not a second 1.
        if (store->SaveAtCount("Varnello", "Formats", "c", 100, &message))
            return 2;
        if (store->List("Varnello", "Formats") != Entries{{"0", "a"}, {"1", "b"}, {"2", "c"}})
            return 3;
        // Another program sees only what reached the disk.
        if (Platform::OpenSettingsFile(path)->List("Varnello", "Formats") != Entries{{"0", "a"}})
            return 4;
        return 0;
    };
#ifdef _WIN32
    // Neither the file nor a new one beside it can be written: deny ACEs, which hold for this process too.
    VARNELLO_DENY_OR_SKIP(directory, dir / "conf/Varnello", TestSupport::Denied::Write);
    VARNELLO_DENY_OR_SKIP(file, path, TestSupport::Denied::Write);
    const int code = check();
#else
    // Without write permission on the directory no file can be created in it or renamed over the
    // store. Read and execute permission remain, so the existing entry can still be listed.
    std::filesystem::permissions(dir / "conf/Varnello",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    const int code = TestSupport::RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(SettingsFile, AnUnreadableStoreIsNeverOverwritten)
{
    std::filesystem::create_directories(dir / "conf/Varnello");
    // Both directories are open to every user, so the refusal comes from the file and not from the
    // way to it.
    std::filesystem::permissions(dir / "conf", std::filesystem::perms::all);
    std::filesystem::permissions(dir / "conf/Varnello", std::filesystem::perms::all);
    WriteAll(path, "[Varnello/Formats]\n0=precious\n");
    const auto check = [&] {
        std::string message;
        // The directory can be written, so a save that took an unreadable file for an empty one
        // could put a new file in its place and lose the entry. The save has to fail, and its
        // message has to name reading as the cause.
        if (store->Save("Varnello", "Formats", "1", "b", &message))
            return 1;
        return message.find("cannot read") != std::string::npos ? 0 : 2;
    };
#ifdef _WIN32
    VARNELLO_DENY_OR_SKIP(unreadable, path, TestSupport::Denied::Read);
    const int code = check();
#else
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const int code = TestSupport::RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadAll(path), "[Varnello/Formats]\n0=precious\n");
}

// Saves into the store at args[0] without end, telling the parent each one done.
VARNELLO_CHILD_ROUTINE(SettingsWriterUntilKilled)
{
    auto store = Platform::OpenSettingsFile(child.args.at(0));
    for (int i = 0;; ++i) {
        // The newline, equals sign and brackets make a value that was cut short or badly escaped
        // show up as a wrong entry when the file is read after the kill.
        const std::string value = "value " + std::to_string(i) + "\nwith = and [x]";
        if (!store->Save("Varnello", "Formats", std::to_string(i), value))
            return "save " + std::to_string(i) + " failed";
        // Told only after Save has succeeded, so each number the parent receives stands for an
        // entry that must be in the file.
        child.Tell(std::to_string(i));
    }
}

TEST_F(SettingsFile, AKilledWriterLeavesEveryCommittedEntry)
{
    TestSupport::SelfChild writer("SettingsWriterUntilKilled", {path});
    // The number of the last save told, with -1 for none. Keys start at 0, so a value of 60 stands
    // for 61 entries.
    int committed = -1;
    std::optional<std::string> told;
    // Next gives nullopt if the writer ends early. The loop then stops instead of hanging, and the
    // assertions below report it.
    while (committed < 60 && (told = writer.Next()))
        committed = std::stoi(*told);
    writer.Kill();
    while ((told = writer.Next()))
        committed = std::stoi(*told);  // saves that completed before the kill landed
    ASSERT_EQ(writer.Finish(), "child was killed");
    ASSERT_GE(committed, 60);

    const Entries listed = Platform::OpenSettingsFile(path)->List("Varnello", "Formats");
    // The writer saves before it tells, so at most one save can be in the file without having been
    // told: a last number of 75 allows 76 or 77 entries. This lower bound also keeps the index in
    // the loop below within the list.
    ASSERT_GE(listed.size(), static_cast<std::size_t>(committed + 1));
    ASSERT_LE(listed.size(), static_cast<std::size_t>(committed + 2));  // one more may have landed
    for (int k = 0; k <= committed; ++k) {
        EXPECT_EQ(listed[k].first, std::to_string(k));
        EXPECT_EQ(listed[k].second, "value " + std::to_string(k) + "\nwith = and [x]");
    }
    // A writer after the kill picks up where it stopped.
    EXPECT_TRUE(store->Save("Varnello", "Formats", "after", "x"));
    // Whatever the killed writer left behind must neither block the next save nor cost an entry,
    // so the list is longer by exactly one.
    EXPECT_EQ(store->List("Varnello", "Formats").size(), listed.size() + 1);
}

// Entries added by each of the two processes. Together they make 400, far below the limit of 32767
// passed to SaveAtCount, so no call may fail for being full.
constexpr int PerProcess = 200;

// Adds args[2] values, each args[1] and its number, to the store at args[0].
VARNELLO_CHILD_ROUTINE(SettingsAdder)
{
    // Each process has a store object of its own, so the two can only agree on keys through the
    // file.
    auto own = Platform::OpenSettingsFile(child.args.at(0));
    const int count = std::stoi(child.args.at(2));
    for (int i = 0; i < count; ++i) {
        // Counting the entries and writing the new one must be a single step across processes. If
        // both adders counted 7 entries before either wrote, both would use key 7 and one value
        // would replace the other.
        if (!own->SaveAtCount("Varnello", "Formats", child.args.at(1) + std::to_string(i), 32767))
            return "save " + std::to_string(i) + " failed";
    }
    return "";
}

TEST_F(SettingsFile, TwoProgramsAddingAtOnceNeverShareAKey)
{
    std::vector<std::unique_ptr<TestSupport::SelfChild>> adders;
    for (const char* tag : {"a", "b"})
        adders.push_back(std::make_unique<TestSupport::SelfChild>(
            "SettingsAdder", std::vector<std::string>{path, tag, std::to_string(PerProcess)}));
    // Finish waits for a child to end, so it is called only once both are started. Waiting inside
    // the loop above would run them one after the other and test no overlap.
    for (auto& adder : adders)
        EXPECT_EQ(adder->Finish(), "");
    const Entries listed = store->List("Varnello", "Formats");
    ASSERT_EQ(listed.size(), 2u * PerProcess);
    std::set<std::string> values;
    // The keys must run from 0 to 399 in order without a gap. The set then shows that all 400
    // values are different, so none was lost and none was written twice.
    for (std::size_t k = 0; k < listed.size(); ++k) {
        EXPECT_EQ(listed[k].first, std::to_string(k));
        values.insert(listed[k].second);
    }
    EXPECT_EQ(values.size(), 2u * PerProcess);
}

// --- where the user's store lives -------------------------------------------

// On Windows the profile's folder instead: see the Windows tests.
#ifndef _WIN32

class UserSettingsLocation : public ::testing::Test {
protected:
    // The values are copied because a pointer from getenv may no longer be valid after setenv.
    // nullopt records a variable that was not set, as opposed to one set to an empty text.
    void SetUp() override
    {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    // Runs after a failed assertion too, so later tests find the environment as it was. A variable
    // that was unset is removed again, not set to an empty text.
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    TempDir dir;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// XDG_CONFIG_HOME counts only when it holds an absolute path: "relative/ignored" is passed over
// and the save goes to .config under HOME. The store is opened anew after each change, so each
// step uses the environment just set.
TEST_F(UserSettingsLocation, XdgConfigHomeFirstThenHome)
{
    ::setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ASSERT_TRUE(Platform::OpenUserSettings()->Save("Varnello", "Formats", "0", "x"));
    EXPECT_TRUE(std::filesystem::exists(dir / "xdg/Varnello/settings.ini"));

    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ASSERT_TRUE(Platform::OpenUserSettings()->Save("Varnello", "Formats", "0", "y"));
    EXPECT_TRUE(std::filesystem::exists(dir / "home/.config/Varnello/settings.ini"));

    ::unsetenv("XDG_CONFIG_HOME");
    // The file under xdg still holds "x", so reading "y" shows that with the variable unset the
    // store is the one under HOME.
    EXPECT_EQ(Platform::OpenUserSettings()->List("Varnello", "Formats"), (Entries{{"0", "y"}}));
}
#endif

}  // namespace
