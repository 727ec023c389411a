#include "rename/NameFromTag.h"

#include "platform/CodePage.h"
#include "platform/Utf.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace TaggerModule;
using Platform::NameRules;

namespace {

struct Fields {
    std::u16string artist = u"Queen", title = u"Bohemian Rhapsody", album = u"A Night at the Opera",
                   year = u"1975", comment = u"";
    std::int16_t genre = 17;
    std::uint8_t track = 11;
    bool hasTag = true;
};

MP3Tag TagOf(const Fields& f)
{
    MP3Tag tag;
    tag.HasTag = f.hasTag;
    tag.Artist = f.artist;
    tag.Title = f.title;
    tag.Album = f.album;
    tag.Year = f.year;
    tag.Comment = f.comment;
    tag.Genre = f.genre;
    SetTrack(tag, f.track);
    return tag;
}

struct NameCase {
    std::string label;
    std::u16string format;
    Fields fields;
    std::string listed;        // the name as the directory lists it
    NameRules rules;
    std::string expected;      // folders and name joined by "/"; empty when left alone
    RenameSkip skip = RenameSkip::None;
    FormatPiece field = FormatPiece::Literal;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) { return os << c.label; }

Fields With(void (*change)(Fields&))
{
    Fields f;
    change(f);
    return f;
}

const NameCase NameCases[] = {
    {"ArtistTitle", u"%Artist% - %Title%", {}, "track01.mp3", NameRules::Posix, "Queen - Bohemian Rhapsody.mp3"},
    {"KeywordsInAnyCase", u"%artist% - %TITLE%", {}, "track01.mp3", NameRules::Posix, "Queen - Bohemian Rhapsody.mp3"},
    {"TrackWithTwoDigits", u"%Track% - %Title%", With([](Fields& f) { f.track = 7; }), "x.mp3", NameRules::Posix,
     "07 - Bohemian Rhapsody.mp3"},
    {"TrackOfThreeDigits", u"%Track%", With([](Fields& f) { f.track = 123; }), "x.mp3", NameRules::Posix, "123.mp3"},
    {"GenreByName", u"%Genre%/%Title%", {}, "x.mp3", NameRules::Posix, "Rock/Bohemian Rhapsody.mp3"},
    {"FoldersUnderTheRun", u"%Artist%/%Album% (%Year%)/%Track% - %Title%", {}, "x.mp3", NameRules::Posix,
     "Queen/A Night at the Opera (1975)/11 - Bohemian Rhapsody.mp3"},
    {"EmptyFolderStepsDropped", u"/%Artist%//%Title%", {}, "x.mp3", NameRules::Posix, "Queen/Bohemian Rhapsody.mp3"},
    {"ExtensionAsListed", u"%Title%", {}, "x.Mp3", NameRules::Posix, "Bohemian Rhapsody.Mp3"},
    {"LastExtensionOnly", u"%Title%", {}, "x.tar.gz", NameRules::Posix, "Bohemian Rhapsody.gz"},
    {"NoExtension", u"%Title%", {}, "README", NameRules::Posix, "Bohemian Rhapsody"},
    {"LeadingDotIsNoExtension", u"%Title%", {}, ".hidden", NameRules::Posix, "Bohemian Rhapsody"},
    {"PaddingTrimmed", u"%Artist%-%Title%", With([](Fields& f) { f.artist = u"  Queen   "; }), "x.mp3",
     NameRules::Posix, "Queen-Bohemian Rhapsody.mp3"},
    {"UpToTheFirstNul", u"%Title%", With([](Fields& f) { f.title = std::u16string(u"Bar\0junk", 8); }), "x.mp3",
     NameRules::Posix, "Bar.mp3"},
    {"CommentWithoutTrack", u"%Comment%", With([](Fields& f) { f.comment = u"Ripped"; }), "x.mp3", NameRules::Posix,
     "Ripped.mp3"},
    {"NoTag", u"%Artist% - %Title%", With([](Fields& f) { f.hasTag = false; }), "x.mp3", NameRules::Posix, "",
     RenameSkip::NoTag},
    {"EmptyTitle", u"%Artist% - %Title%", With([](Fields& f) { f.title = u""; }), "x.mp3", NameRules::Posix, "",
     RenameSkip::EmptyField, FormatPiece::Title},
    {"SpacesOnlyAreEmpty", u"%Artist% - %Title%", With([](Fields& f) { f.artist = u"     "; }), "x.mp3",
     NameRules::Posix, "", RenameSkip::EmptyField, FormatPiece::Artist},
    {"NoTrack", u"%Track% - %Title%", With([](Fields& f) { f.track = 0; }), "x.mp3", NameRules::Posix, "",
     RenameSkip::EmptyField, FormatPiece::Track},
    {"GenreWithoutName", u"%Genre%", With([](Fields& f) { f.genre = 200; }), "x.mp3", NameRules::Posix, "",
     RenameSkip::EmptyField, FormatPiece::Genre},
    // Hostile tags: a slash never makes a folder, dots never name this folder or the one above.
    {"SlashInTag", u"%Artist% - %Title%", With([](Fields& f) { f.artist = u"AC/DC"; }), "x.mp3", NameRules::Posix,
     "AC_DC - Bohemian Rhapsody.mp3"},
    {"DotDotAsFolder", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u".."; }), "x.mp3", NameRules::Posix,
     "__/Bohemian Rhapsody.mp3"},
    {"DotAsFolder", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u"."; }), "x.mp3", NameRules::Posix,
     "_/Bohemian Rhapsody.mp3"},
    {"UpAndOverAsFolder", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u"../../etc"; }), "x.mp3",
     NameRules::Posix, ".._.._etc/Bohemian Rhapsody.mp3"},
    {"DotDotAsName", u"%Title%", With([](Fields& f) { f.title = u".."; }), "x", NameRules::Posix, "__"},
    // What each set of rules refuses.
    {"PosixKeepsWindowsCharacters", u"%Title%", With([](Fields& f) { f.title = u"a<b>c:d\"e\\f|g?h*i"; }), "x.mp3",
     NameRules::Posix, "a<b>c:d\"e\\f|g?h*i.mp3"},
    {"WindowsCharacters", u"%Title%", With([](Fields& f) { f.title = u"a<b>c:d\"e\\f|g?h*i"; }), "x.mp3",
     NameRules::Windows, "a_b_c_d_e_f_g_h_i.mp3"},
    {"WindowsControlCharacters", u"%Title%", With([](Fields& f) { f.title = u"a\tb\x1f"; }), "x.mp3",
     NameRules::Windows, "a_b_.mp3"},
    {"PosixControlCharacters", u"%Title%", With([](Fields& f) { f.title = u"a\tb"; }), "x.mp3", NameRules::Posix,
     "a\tb.mp3"},
    {"WindowsTrailingDotsOfAFolder", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u"Mr. Big."; }), "x.mp3",
     NameRules::Windows, "Mr. Big/Bohemian Rhapsody.mp3"},
    {"WindowsTrailingDotsOfAName", u"%Title%", With([](Fields& f) { f.title = u"Why. ."; }), "noext",
     NameRules::Windows, "Why"},
    {"WindowsDotsOnlyFolder", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u"..."; }), "x.mp3",
     NameRules::Windows, "_/Bohemian Rhapsody.mp3"},
    {"WindowsReservedName", u"%Title%", With([](Fields& f) { f.title = u"CON"; }), "x.mp3", NameRules::Windows,
     "CON_.mp3"},
    {"WindowsReservedInAnyCase", u"%Artist%/%Title%", With([](Fields& f) { f.artist = u"nul"; }), "x.mp3",
     NameRules::Windows, "nul_/Bohemian Rhapsody.mp3"},
    {"WindowsReservedPort", u"%Title%", With([](Fields& f) { f.title = u"com1"; }), "x.mp3", NameRules::Windows,
     "com1_.mp3"},
    {"WindowsReservedStemOnly", u"%Title%", With([](Fields& f) { f.title = u"aux.txt"; }), "x.mp3",
     NameRules::Windows, "aux_.txt.mp3"},
    {"WindowsNotReserved", u"%Title%", With([](Fields& f) { f.title = u"CONSOLE"; }), "x.mp3", NameRules::Windows,
     "CONSOLE.mp3"},
    {"PosixReservedIsAName", u"%Title%", With([](Fields& f) { f.title = u"CON"; }), "x.mp3", NameRules::Posix,
     "CON.mp3"},
};

class NameFromTagTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameFromTagTest, MakesTheNameOrSaysWhyNot)
{
    const NameCase& c = GetParam();
    const RenameFormat format(c.format);
    ASSERT_EQ(format.Problem(), "");
    const NameFromTag made = MakeName(format, TagOf(c.fields), c.listed, c.rules);
    EXPECT_EQ(made.skip, c.skip);
    EXPECT_EQ(made.field, c.field);
    if (c.skip != RenameSkip::None)
        return;
    std::string joined;
    for (const std::string& folder : made.folders)
        joined += folder + "/";
    EXPECT_EQ(joined + made.name, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, NameFromTagTest, ::testing::ValuesIn(NameCases),
                         [](const auto& info) { return info.param.label; });

// Names cut to the system's limit, at a character boundary, the extension kept.
struct LimitCase {
    std::string label;
    std::u16string text;
    std::string extension;
    std::size_t bytesLinux;    // of the result
    std::size_t unitsWindows;  // of the result
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.label; }

const LimitCase LimitCases[] = {
    {"AsciiFits", std::u16string(251, u'a'), ".mp3", 255, 255},
    {"AsciiCut", std::u16string(300, u'a'), ".mp3", 255, 255},
    // Two bytes each in UTF-8: 125 of them and no half of the 126th.
    {"TwoByteCharacters", std::u16string(300, u'\u00e9'), ".mp3", 254, 255},
    // Three bytes each: 83 of them (249 bytes).
    {"ThreeByteCharacters", std::u16string(300, u'\u6c34'), ".mp3", 253, 255},
    // A pair of UTF-16 units, four bytes: never split.
    {"SurrogatePairs", [] {
         std::u16string s;
         for (int i = 0; i < 200; ++i)
             s += u"\U0001D11E";
         return s;
     }(), ".mp3", 252, 254},
    {"NoExtension", std::u16string(400, u'b'), "", 255, 255},
};

class NameLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NameLimitTest, CutAtACharacterWithTheExtensionKept)
{
    const LimitCase& c = GetParam();
    const std::string name = SafeName(c.text, c.extension, NameRules::Posix);
    const std::u16string units = Platform::DecodeUtf8(name);
    ASSERT_EQ(Platform::EncodeUtf8(units), name) << "not cut at a character boundary";
#ifdef _WIN32
    EXPECT_EQ(units.size(), c.unitsWindows);
#else
    EXPECT_EQ(name.size(), c.bytesLinux);
#endif
    EXPECT_TRUE(name.ends_with(c.extension));
    EXPECT_NE(units.back(), u'\uFFFD');
}

INSTANTIATE_TEST_SUITE_P(Names, NameLimitTest, ::testing::ValuesIn(LimitCases),
                         [](const auto& info) { return info.param.label; });

TEST(NameLimit, AnExtensionThatFillsTheNameLeavesTheFileAlone)
{
    const RenameFormat format(u"%Title%");
    const std::string listed = "a." + std::string(Platform::NameLimit, 'x');
    const NameFromTag made = MakeName(format, TagOf({}), listed, NameRules::Posix);
    EXPECT_EQ(made.skip, RenameSkip::NameTooLong);
}

// The tag's bytes decoded through the code page in force, as a trailer is read.
TEST(NameFromTag, TagBytesAreDecodedThroughTheCodePage)
{
    const Platform::CodePage& before = Platform::ActiveCodePage();
    Platform::SetActiveCodePage(*Platform::CodePage::Find(1251));
    TrailerBytes trailer{};
    trailer[0] = 'T';
    trailer[1] = 'A';
    trailer[2] = 'G';
    // "Кино" in code page 1251, as the title.
    const std::uint8_t title[] = {0xCA, 0xE8, 0xED, 0xEE};
    std::copy(std::begin(title), std::end(title), trailer.begin() + Trailer::TitleOffset);
    MP3Tag tag;
    TrailerToRecord(trailer, tag);
    Platform::SetActiveCodePage(before);
    const NameFromTag made = MakeName(RenameFormat(u"%Title%"), tag, "x.mp3", NameRules::Posix);
    EXPECT_EQ(made.name, "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp3");
}

struct ProblemCase {
    std::string label;
    std::u16string format;
    std::string mentions;  // empty: no problem
};

std::ostream& operator<<(std::ostream& os, const ProblemCase& c) { return os << c.label; }

const ProblemCase ProblemCases[] = {
    {"Usable", u"%Artist% - %Title%", ""},
    {"Skip", u"%Skip% - %Title%", "%Skip%"},
    {"SkipInAnyCase", u"%skip%%Title%", "%Skip%"},
    {"NoKeyword", u"Track - %Disc%", "no keyword"},
    {"EndsInAFolder", u"%Artist%/", "ends in \"/\""},
    {"Empty", u"", "no keyword"},
};

class RenameFormatProblem : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(RenameFormatProblem, RefusesWhatCannotNameAFile)
{
    const ProblemCase& c = GetParam();
    const std::string problem = RenameFormat(c.format).Problem();
    if (c.mentions.empty())
        EXPECT_EQ(problem, "");
    else
        EXPECT_NE(problem.find(c.mentions), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(Formats, RenameFormatProblem, ::testing::ValuesIn(ProblemCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
