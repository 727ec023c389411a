#include "pattern/FileRecord.h"

#include "pattern/ParseFileName.h"
#include "pattern/PathFormat.h"
#include "platform/CodePage.h"
#include "tag/Trailer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

using Text = std::optional<std::u16string>;  // nullopt: the field stays unset (NULs)

struct RecordCase {
    std::string label;
    std::u16string format;  // the user's format; "." appended as the batch run does
    std::u16string name;
    RecordOptions options;
    Text artist, title, album, year, comment;
    std::int16_t genre;
    // Whole vectors are compared, so the order matters: in the rows it goes by field, artist
    // before title before album, and not by kind of warning.
    std::vector<std::string> warnings;
};

std::ostream& operator<<(std::ostream& os, const RecordCase& c) { return os << c.label; }

// No comment and an empty comment are different: both leave strComment empty, but u"" also sets
// bSetComment, and then the empty text replaces what %Comment% would have taken from the name.
RecordOptions Options(bool trunc, bool trim, std::optional<std::u16string> comment = std::nullopt)
{
    RecordOptions o;
    o.bTruncLastSpace = trunc;
    o.bTrimSpaces = trim;
    o.bSetComment = comment.has_value();
    o.strComment = comment.value_or(u"");
    return o;
}

RecordOptions GenreSet(RecordOptions o, std::uint8_t genre)
{
    o.bSetGenre = true;
    o.genre = genre;
    return o;
}

std::vector<RecordCase> Cases()
{
    const std::u16string longTitle = u"A title that is much longer than thirty characters";
    return {
        {"Plain", u"%Artist% - %Title%", u"Foo - Bar.mp3", Options(false, false), u"Foo", u"Bar", {}, {}, {}, 0, {}},
        // Untrimmed, the name's leading space reaches the artist.
        {"NameUntrimmed", u"%Artist% - %Title%", u" Foo - Bar.mp3 ", Options(false, false), u" Foo", u"Bar", {}, {}, {}, 0, {}},
        // Trimmed, a name with trailing spaces ends in ".mp3" again.
        {"NameTrimmed", u"%Artist% - %Title%", u"  Foo - Bar.mp3  ", Options(false, true), u"Foo", u"Bar", {}, {}, {}, 0, {}},
        {"FieldsUntrimmed", u"%Artist% -%Title%", u"Foo -   Bar.mp3", Options(false, false), u"Foo", u"   Bar", {}, {}, {}, 0, {}},
        {"FieldsTrimmed", u"%Artist% -%Title% -%Album% -%Year%", u"Foo -  Bar -  Baz -  99.mp3", Options(false, true), u"Foo", u"Bar", u"Baz", u"99", {}, 0, {}},
        // Tabs are not spaces.
        {"TabsStay", u"%Artist% - %Title%", u"Foo - \tBar.mp3", Options(false, true), u"Foo", u"\tBar", {}, {}, {}, 0, {}},
        // Unset fields stay NUL through the trim.
        {"UnsetStaysNul", u"## - %Title%", u"01 - Bar.mp3", Options(false, true), {}, u"Bar", {}, {}, {}, 0, {}},
        {"CommentSet", u"%Artist% - %Title%", u"Foo - Bar.mp3", Options(false, true, u"  ripped"), u"Foo", u"Bar", {}, {}, u"  ripped", 0, {}},
        {"CommentWinsOverKeyword", u"%Artist% - %Comment%", u"Foo - From name.mp3", Options(false, false, u"Given"), u"Foo", {}, {}, {}, u"Given", 0, {}},
        {"EmptyCommentSet", u"%Artist% - %Comment%", u"Foo - From name.mp3", Options(false, false, u""), u"Foo", {}, {}, {}, u"", 0, {}},
        {"CommentTooLong", u"%Artist%", u"Foo.mp3", Options(false, false, u"This comment is far too long for the field"), u"Foo", {}, {}, {}, u"This comment is far too long f", 0, {"cut:comment"}},
        {"CommentMissingButSet", u"%Artist% - %Comment%", u"Foo.mp3", Options(false, false, u"c"), {}, {}, {}, {}, u"c", 0, {"unmatched:artist"}},
        {"Genre", u"%Artist% - %Genre%", u"Foo - 17.mp3", Options(false, true), u"Foo", {}, {}, {}, {}, 17, {}},
        // A number the genre byte cannot hold: the record shows the 255 it is written as.
        {"GenreAboveAByte", u"%Artist% - %Genre%", u"Foo - 300.mp3", Options(false, true), u"Foo", {}, {}, {}, {}, 255, {"cut:genre"}},
        {"GenreBelowZero", u"%Artist% - %Genre%", u"Foo - -5.mp3", Options(false, true), u"Foo", {}, {}, {}, {}, 255, {"cut:genre"}},
        {"GenreOf255", u"%Artist% - %Genre%", u"Foo - 255.mp3", Options(false, true), u"Foo", {}, {}, {}, {}, 255, {}},
        {"GenreSetOverTheNames", u"%Artist% - %Genre%", u"Foo - 300.mp3", GenreSet(Options(false, true), 17), u"Foo", {}, {}, {}, {}, 17, {}},
        {"TruncAtSpace", u"%Artist% - %Title%", u"Foo - " + longTitle + u".mp3", Options(true, false), u"Foo", u"A title that is much longer", {}, {}, {}, 0, {"cut:title"}},
        {"Unmatched", u"%Artist% - %Title% - %Album%", u"Foo - Bar.mp3", Options(false, false), u"Foo", {}, {}, {}, {}, 0, {"unmatched:title", "unmatched:album"}},
        {"YearCut", u"%Artist% - %Year%", u"Foo - 19999.mp3", Options(false, false), u"Foo", {}, {}, u"1999", {}, 0, {"cut:year"}},
        {"Unencodable", u"%Artist% - %Title%", u"Фу - Bar.mp3", Options(false, false), u"Фу", u"Bar", {}, {}, {}, 0, {"unencodable:artist"}},
        {"SeveralWarnings", u"%Artist% - %Title%.%Album%", u"Ж - Very long title that never seems to end.mp3", Options(false, false), u"Ж", u"Very long title that never see", {}, {}, {}, 0, {"unencodable:artist", "cut:title", "unmatched:album"}},
        {"UnencodableComment", u"%Artist%", u"Foo.mp3", Options(false, false, u"€ and ☺"), u"Foo", {}, {}, {}, u"€ and ☺", 0, {"unencodable:comment", "latin1:comment"}},
    };
}

class BuildFileRecordTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(BuildFileRecordTable, RecordAndWarnings)
{
    const RecordCase& c = GetParam();
    MP3Tag want;
    if (c.artist)
        want.Artist = *c.artist;
    if (c.title)
        want.Title = *c.title;
    if (c.album)
        want.Album = *c.album;
    if (c.year)
        want.Year = *c.year;
    if (c.comment)
        want.Comment = *c.comment;
    want.Genre = c.genre;

    std::vector<std::string> warnings;
    // The added "." gives the last keyword a delimiter, so that %Title% ends at the dot of
    // "Bar.mp3".
    EXPECT_EQ(BuildFileRecord(c.format + u".", c.name, c.options, &warnings), want);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(BuildFileRecord(c.format + u".", c.name, c.options), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildFileRecordTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

// A format enters the parse composed, as the names do: a decomposed literal
// (a macOS shell, a settings file copied from one) still lines up with them.
struct FormatCase {
    const char* label;
    std::u16string format;  // as chosen
    std::u16string name;    // as DecodeName gives it: composed
    std::u16string artist, title;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.label; }

class FormatToParseTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatToParseTable, LinesUpWithTheComposedName)
{
    const FormatCase& c = GetParam();
    const MP3Tag tag = BuildFileRecord(FormatToParse(c.format), c.name, RecordOptions{});
    MP3Tag want;
    want.Artist = c.artist;
    want.Title = c.title;
    EXPECT_EQ(tag, want);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatToParseTable,
    ::testing::Values(FormatCase{"Ascii", u"Live - %Artist% - %Title%", u"Live - Foo - Bar.mp3", u"Foo", u"Bar"},
                      FormatCase{"Composed", u"Caf\u00E9 - %Artist% - %Title%", u"Caf\u00E9 - Foo - Bar.mp3", u"Foo",
                                 u"Bar"},
                      FormatCase{"DecomposedLiteral", u"Cafe\u0301 - %Artist% - %Title%", u"Caf\u00E9 - Foo - Bar.mp3",
                                 u"Foo", u"Bar"},
                      FormatCase{"TwoDecomposedLetters", u"A\u0308o\u0308 %Artist% - %Title%",
                                 u"\u00C4\u00F6 Foo - Bar.mp3", u"Foo", u"Bar"}),
    [](const auto& info) { return std::string(info.param.label); });

// In 1251, the Windows Cyrillic page, "Фу" can be encoded, so the warning that the Unencodable row
// expects must be gone. The artist is the same text in both cases.
TEST(BuildFileRecord, UnencodableFollowsTheActiveCodePage)
{
    const Platform::CodePage& before = Platform::ActiveCodePage();
    const Platform::CodePage* cyrillic = Platform::CodePage::Find(1251);
    // A failure here leaves the test before the active page has been changed, so nothing needs
    // restoring.
    ASSERT_NE(cyrillic, nullptr);
    Platform::SetActiveCodePage(*cyrillic);
    std::vector<std::string> warnings;
    const MP3Tag tag = BuildFileRecord(u"%Artist% - %Title%.", u"Фу - Bar.mp3", RecordOptions{}, &warnings);
    // Restored so that tests run later in the same process see the earlier page; the Unencodable
    // row would lose its warning under 1251.
    Platform::SetActiveCodePage(before);
    EXPECT_EQ(tag.Artist, FixedText<30>(u"Фу"));
    EXPECT_TRUE(warnings.empty());
}

// A plain format (the six keywords as spelled, no "/") keeps the plain
// reading's record whatever else is asked: looking for split values (the
// warnings) must not move a single cut, and the record is the parser's own,
// whose results are held against a reference elsewhere.
struct PlainCase {
    std::string label;
    std::vector<std::u16string> formatPieces;
    std::vector<std::u16string> namePieces;
    RecordOptions options;
};

std::ostream& operator<<(std::ostream& os, const PlainCase& c) { return os << c.label; }

std::vector<PlainCase> PlainCases()
{
    // Delimiters that fall inside values ("-" of "Jay-Z", the "." of "St.") are where splits are looked for.
    const std::vector<std::u16string> format = {u"%Artist%", u"%Title%", u"%Album%", u"%Year%", u"%Comment%",
                                                u"%Genre%",  u" - ",     u"-",       u".",      u" (",
                                                u")",        u"#",       u"##",      u"%artist%", u"%Disc%"};
    const std::vector<std::u16string> name = {u"Jay-Z", u" - ", u"-", u"St. Elsewhere", u"(Live)", u")", u"12", u"300",
                                              u"Foo",   u".",   u" ", u"Bar - Baz",     u"%",      u"\u00E9"};
    return {
        {"AsGiven", format, name, Options(false, false)},
        {"TruncatedAtTheLastSpace", format, name, Options(true, false)},
    };
}

class PlainFormatTable : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainFormatTable, RecordIsTheParsersWithOrWithoutWarnings)
{
    const PlainCase& c = GetParam();
    std::mt19937 random(20270102);
    auto pick = [&](const std::vector<std::u16string>& pieces, std::size_t most) {
        std::u16string text;
        for (std::size_t n = random() % (most + 1); n > 0; --n)
            text += pieces[random() % pieces.size()];
        return text;
    };
    int splits = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::u16string user = pick(c.formatPieces, 7);
        ASSERT_FALSE(ReadsExtended(user, false)) << "case " << i;
        const std::u16string format = FormatToParse(user);
        const std::u16string name = pick(c.namePieces, 8) + u".mp3";
        std::vector<std::string> warnings;
        const MP3Tag warned = BuildFileRecord(format, name, c.options, &warnings);
        const MP3Tag quiet = BuildFileRecord(format, name, c.options);
        MP3Tag parsed = ParseFileName(format, name, c.options.bTruncLastSpace);
        // A genre outside a byte is held as the byte written for it.
        if (parsed.Genre < 0 || parsed.Genre > 255)
            parsed.Genre = Trailer::NoGenre;
        ASSERT_EQ(warned, quiet) << "case " << i;
        ASSERT_EQ(warned, parsed) << "case " << i;
        for (const std::string& warning : warnings)
            splits += warning.starts_with("split") ? 1 : 0;
    }
    // The split search ran, so the comparison covered it.
    EXPECT_GT(splits, 100);
}

INSTANTIATE_TEST_SUITE_P(Generated, PlainFormatTable, ::testing::ValuesIn(PlainCases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
