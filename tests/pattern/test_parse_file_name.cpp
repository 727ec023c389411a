/*
 * Checks how ParseFileName splits a file name into the fields of an MP3Tag by a format, and how
 * NextDelimiter finds the character that ends a value. A table row holds the format, the name and
 * the expected fields; Expected turns it into a record, which is compared with the parse both with
 * and without notes. The notes tell which fields found no delimiter and which were shortened, and
 * a row must name them exactly. Show serves the failure message. NextDelimiter has a small table
 * of its own.
 */
#include "pattern/ParseFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

using Text = std::optional<std::u16string>;  // nullopt: the field stays unset (NULs)

struct ParseCase {
    std::string label;
    std::u16string format;  // the user's format; the test appends "." as the batch run does
    std::u16string name;
    // With the flag an over-long value is cut at the last space inside the field's width, without
    // it at the width itself. Where there is no such space the width applies in both cases:
    // ThirtyOne keeps its first 30 characters.
    bool trunc;
    Text artist, title, album, year, comment;
    // A number must make up the whole value, apart from spaces around it, and fit 16 signed bits;
    // otherwise 0 is expected. So " 17 " gives 17, +7 gives 7 and 32767 is kept, but 32768, 1.5,
    // 0x11 and "- 5" give 0. Numbers outside a byte, such as 300 and -5, are kept as they are, and
    // a rejected one leaves no note.
    std::int16_t genre;
    // A missing delimiter marks the keyword that needed it and those after it: in
    // LaterKeywordsUnset the title finds no second '-', so title and album are both listed and
    // only the artist is set. An unknown keyword ends the parse too but marks nothing, as in
    // KeywordUpperCase, where the title stays unset without a note.
    std::vector<ParseNotes::Field> unmatched;
    // A value that fills its field exactly is not a cut: Thirty has no note, ThirtyOne has one.
    // The year holds four characters, so 19999 becomes 1999 and is listed.
    std::vector<ParseNotes::Field> cut;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.label; }

// Starts from a default record and assigns only what the row gives, so the comparison also covers
// the fields that the parse must leave alone.
MP3Tag Expected(const ParseCase& c)
{
    MP3Tag tag;
    if (c.artist)
        tag.Artist = *c.artist;
    if (c.title)
        tag.Title = *c.title;
    if (c.album)
        tag.Album = *c.album;
    if (c.year)
        tag.Year = *c.year;
    if (c.comment)
        tag.Comment = *c.comment;
    tag.Genre = c.genre;
    return tag;
}

// Prints one character per UTF-16 unit: NUL as '~', other ASCII as itself, the rest as '?', so F,
// NUL, Ф shows as 'F~?'. NULs thus stay apart from spaces. Two different non-ASCII texts can look
// alike in the message although the comparison tells them apart.
std::string Show(std::u16string_view text)
{
    std::string s;
    // NUL has to be tested first, since it is also below 0x80 and would otherwise go into the
    // message as itself.
    for (char16_t ch : text)
        s += ch == u'\0' ? '~' : ch < 0x80 ? static_cast<char>(ch) : '?';
    return "'" + s + "'";
}

std::string Show(const MP3Tag& t)
{
    return "artist " + Show(t.Artist.View()) + " title " + Show(t.Title.View()) + " album " + Show(t.Album.View()) +
        " year " + Show(t.Year.View()) + " comment " + Show(t.Comment.View()) + " genre " + std::to_string(t.Genre) +
        (t.HasTag ? " hasTag" : "");
}

constexpr auto A = ParseNotes::Artist;
constexpr auto T = ParseNotes::Title;
constexpr auto B = ParseNotes::Album;
constexpr auto Y = ParseNotes::Year;

// 50 characters: the first 30 end in "longer th", and the last space among them is the 28th, which
// leaves 27 when the flag is on.
const std::u16string Long = u"A title that is much longer than thirty characters";
const std::u16string Thirty = u"abcdefghijklmnopqrstuvwxyz0123";            // 30, no space
// By itself this fits and stays whole even with the flag. In front of " - " the space before the
// hyphen makes the value 31 long: with the flag the artist is shortened to "abcdefghij klmnopqrs"
// and noted as cut, without it all 30 characters remain and no note is expected.
const std::u16string ThirtySpaced = u"abcdefghij klmnopqrs tuvwxyz01";     // 30, spaces at 11 and 21
const std::u16string ThirtyOne = u"abcdefghijklmnopqrstuvwxyz01234";        // 31, no space
const std::u16string ThirtyOneSpaced = u"abcdefghij klmnopqrs tuvwxyz012";  // 31, last space at 21
// The space lies just past the width, so it is no place to cut, and the first 30 characters are
// kept even with the flag.
const std::u16string SpaceAt31 = u"abcdefghijklmnopqrstuvwxyz0123 456789";  // 37, only space at 31

// A value runs to the first occurrence of the first non-space character that follows its keyword
// in the format. The rest of the literal is then skipped by length, without comparing it: for
// "T-Pain - Sprung" under "%Artist% - %Title%" the '-' ends the artist T, the format's space
// swallows the P, and the title is "ain - Sprung". This is also how ## passes over 01.
std::vector<ParseCase> Cases()
{
    // NameShorterThanLiteral skips 13 characters in a name of 6, so the start of a value can lie
    // beyond the end; the title is then unmatched. In KeywordsSeparatedBySpaceOnly the artist's
    // delimiter is the '%' of %Title%, which "Foo Bar.mp3" lacks. DotEndsTitle shows the price of
    // the appended ".": "St. Elsewhere" ends at its first dot.
    return {
        // Examples of the format language.
        {"ArtistTrackTitle", u"%Artist% - ## - %Title%", u"Foo - 01 - Bar.mp3", false, u"Foo", u"Bar", {}, {}, {}, 0, {}, {}},
        {"ParenthesisedArtist", u"(%Artist%) - %Title%", u"(Foo) - Bar.mp3", false, u"Foo", u"Bar", {}, {}, {}, 0, {}, {}},
        {"BracketedTrack", u"%Artist% - [##] - %Title%", u"Foo - [01] - Bar.mp3", false, u"Foo", u"Bar", {}, {}, {}, 0, {}, {}},
        {"TrackThenTitle", u"## - %Title%", u"01 - Bar.mp3", false, {}, u"Bar", {}, {}, {}, 0, {}, {}},
        {"DelimiterInsideValue", u"%Artist% - %Title%", u"Foo - Bar - Baz.mp3", false, u"Foo", u"Bar - Baz", {}, {}, {}, 0, {}, {}},
        {"DotEndsTitle", u"%Artist% - %Title%", u"Foo - St. Elsewhere.mp3", false, u"Foo", u"St", {}, {}, {}, 0, {}, {}},
        {"EmptyTitle", u"%Artist% - %Title%", u"Foo - .mp3", false, u"Foo", u"", {}, {}, {}, 0, {}, {}},
        {"ValueEndsAtFirstDelimiter", u"%Artist% - %Title%", u"T-Pain - Sprung.mp3", false, u"T", u"ain - Sprung", {}, {}, {}, 0, {}, {}},
        {"LiteralBeforeFirstKeyword", u"X%Artist% - %Title%", u"XFoo - Bar.mp3", false, u"Foo", u"Bar", {}, {}, {}, 0, {}, {}},
        {"TitleBeforeArtist", u"%Title% - %Artist%", u"Bar - Foo.mp3", false, u"Foo", u"Bar", {}, {}, {}, 0, {}, {}},
        {"LeadingSpacesKept", u"%Artist% -%Title%", u"Foo -  Bar.mp3", false, u"Foo", u"  Bar", {}, {}, {}, 0, {}, {}},

        // Over-long values and the truncation flag.
        {"LongTitleCutAtSpace", u"%Artist% - %Title%", u"Foo - " + Long + u".mp3", true, u"Foo", u"A title that is much longer", {}, {}, {}, 0, {}, {T}},
        {"LongTitleCutAtWidth", u"%Artist% - %Title%", u"Foo - " + Long + u".mp3", false, u"Foo", u"A title that is much longer th", {}, {}, {}, 0, {}, {T}},
        {"Thirty", u"%Artist% - %Title%", u"Foo - " + Thirty + u".mp3", true, u"Foo", Thirty, {}, {}, {}, 0, {}, {}},
        {"ThirtyWithSpaces", u"%Artist% - %Title%", u"Foo - " + ThirtySpaced + u".mp3", true, u"Foo", ThirtySpaced, {}, {}, {}, 0, {}, {}},
        {"ThirtyOneNoSpace", u"%Artist% - %Title%", u"Foo - " + ThirtyOne + u".mp3", true, u"Foo", ThirtyOne.substr(0, 30), {}, {}, {}, 0, {}, {T}},
        {"ThirtyOneWithSpaceFlagOn", u"%Artist% - %Title%", u"Foo - " + ThirtyOneSpaced + u".mp3", true, u"Foo", u"abcdefghij klmnopqrs", {}, {}, {}, 0, {}, {T}},
        {"ThirtyOneWithSpaceFlagOff", u"%Artist% - %Title%", u"Foo - " + ThirtyOneSpaced + u".mp3", false, u"Foo", ThirtyOneSpaced.substr(0, 30), {}, {}, {}, 0, {}, {T}},
        {"OnlySpaceAt31", u"%Artist% - %Title%", u"Foo - " + SpaceAt31 + u".mp3", true, u"Foo", SpaceAt31.substr(0, 30), {}, {}, {}, 0, {}, {T}},
        // The space in front of " - " is the separator's: a 30-character artist fits and is not cut.
        // The space in front of " - " makes the value 31 characters long.
        {"ThirtyArtistBeforeSeparator", u"%Artist% - %Title%", ThirtySpaced + u" - Bar.mp3", true, u"abcdefghij klmnopqrs", u"Bar", {}, {}, {}, 0, {}, {A}},
        {"ThirtyArtistBeforeSeparatorNoFlag", u"%Artist% - %Title%", ThirtySpaced + u" - Bar.mp3", false, ThirtySpaced, u"Bar", {}, {}, {}, 0, {}, {}},
        {"ThirtyOneArtistBeforeSeparator", u"%Artist% - %Title%", ThirtyOneSpaced + u" - Bar.mp3", true, u"abcdefghij klmnopqrs", u"Bar", {}, {}, {}, 0, {}, {A}},
        {"YearCutToFour", u"%Artist% - %Year%", u"Foo - 19999.mp3", false, u"Foo", {}, {}, u"1999", {}, 0, {}, {Y}},

        // Genre numbers.
        {"Genre", u"%Artist% - %Genre%", u"Foo - 17.mp3", false, u"Foo", {}, {}, {}, {}, 17, {}, {}},
        {"GenreWithSpaces", u"%Artist% - %Genre%", u"Foo -  17 .mp3", false, u"Foo", {}, {}, {}, {}, 17, {}, {}},
        {"GenreWord", u"%Artist% - %Genre%", u"Foo - Rock.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreAboveByte", u"%Artist% - %Genre%", u"Foo - 300.mp3", false, u"Foo", {}, {}, {}, {}, 300, {}, {}},
        {"GenreNegative", u"%Artist% - %Genre%", u"Foo - -5.mp3", false, u"Foo", {}, {}, {}, {}, -5, {}, {}},
        {"GenrePlus", u"%Artist% - %Genre%", u"Foo - +7.mp3", false, u"Foo", {}, {}, {}, {}, 7, {}, {}},
        {"GenreMax", u"%Artist% - %Genre%", u"Foo - 32767.mp3", false, u"Foo", {}, {}, {}, {}, 32767, {}, {}},
        {"GenreMin", u"%Artist% - %Genre%", u"Foo - -32768.mp3", false, u"Foo", {}, {}, {}, {}, -32768, {}, {}},
        {"GenreTooLarge", u"%Artist% - %Genre%", u"Foo - 32768.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreTooSmall", u"%Artist% - %Genre%", u"Foo - -32769.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreManyDigits", u"%Artist% - %Genre%", u"Foo - 99999999999999999999.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreFraction", u"%Genre% - %Title%", u"1.5 - Bar.mp3", false, {}, u"Bar", {}, {}, {}, 0, {}, {}},
        {"GenreThousands", u"%Artist% - %Genre%", u"Foo - 1,000.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreHex", u"%Artist% - %Genre%", u"Foo - 0x11.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreEmpty", u"%Artist% - %Genre%", u"Foo - .mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreSignOnly", u"%Artist% - %Genre%", u"Foo - -.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"GenreSpaceAfterSign", u"%Artist% - %Genre%", u"Foo - - 5.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},

        // Formats that end the parse.
        {"UnknownKeyword", u"%Track% - %Title%", u"01 - Bar.mp3", false, {}, {}, {}, {}, {}, 0, {}, {}},
        {"KeywordLowerCase", u"%artist% - %Title%", u"Foo - Bar.mp3", false, {}, {}, {}, {}, {}, 0, {}, {}},
        {"KeywordUpperCase", u"%Artist% - %TITLE%", u"Foo - Bar.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},
        {"NoKeyword", u"Just text", u"Foo - Bar.mp3", false, {}, {}, {}, {}, {}, 0, {}, {}},
        {"EmptyFormat", u"", u"Foo - Bar.mp3", false, {}, {}, {}, {}, {}, 0, {}, {}},
        {"LonePercent", u"%", u"Foo - Bar.mp3", false, {}, {}, {}, {}, {}, 0, {}, {}},
        {"LonePercentBetweenKeywords", u"%Artist% % %Title%", u"Foo % Bar.mp3", false, u"Foo", {}, {}, {}, {}, 0, {}, {}},

        // A delimiter missing from the rest of the name.
        {"NoDelimiterInName", u"%Artist% - %Title%", u"Foo.mp3", false, {}, {}, {}, {}, {}, 0, {A, T}, {}},
        {"LaterKeywordsUnset", u"%Artist% - %Title% - %Album%", u"Foo - Bar.mp3", false, u"Foo", {}, {}, {}, {}, 0, {T, B}, {}},
        {"KeywordsSeparatedBySpaceOnly", u"%Artist% %Title%", u"Foo Bar.mp3", false, {}, {}, {}, {}, {}, 0, {A, T}, {}},
        {"NameShorterThanLiteral", u"########## - %Title%", u"01.mp3", false, {}, {}, {}, {}, {}, 0, {T}, {}},

        // The twenty default formats, each on a name made for it.
        {"Default0", u"%Artist% - %Title%", u"Some Band - Long Song Name.mp3", false, u"Some Band", u"Long Song Name", {}, {}, {}, 0, {}, {}},
        {"Default1", u"%Artist% - %Title% - %Album%", u"Some Band - Song - The Album.mp3", false, u"Some Band", u"Song", u"The Album", {}, {}, 0, {}, {}},
        {"Default2", u"%Artist% - ## - %Title%", u"Band - 07 - A Song.mp3", false, u"Band", u"A Song", {}, {}, {}, 0, {}, {}},
        {"Default3", u"%Artist% - %Title% - ##", u"The Band - Song - 07.mp3", false, u"The Band", u"Song", {}, {}, {}, 0, {}, {}},
        {"Default4", u"%Artist% - %Title% - ## - %Album%", u"Band - The Song - 07 - Album.mp3", false, u"Band", u"The Song", u"Album", {}, {}, 0, {}, {}},
        {"Default5", u"(%Artist%) - %Title%", u"(Some Band) - Song.mp3", false, u"Some Band", u"Song", {}, {}, {}, 0, {}, {}},
        {"Default6", u"(%Artist%) - %Title% - %Album%", u"(Band) - Long Song - Album.mp3", false, u"Band", u"Long Song", u"Album", {}, {}, 0, {}, {}},
        {"Default7", u"(%Artist%) - ## - %Title%", u"(Some Band) - 12 - Song.mp3", false, u"Some Band", u"Song", {}, {}, {}, 0, {}, {}},
        {"Default8", u"(%Artist%) - %Title% - ##", u"(Band) - Song Title - 12.mp3", false, u"Band", u"Song Title", {}, {}, {}, 0, {}, {}},
        {"Default9", u"(%Artist%) - %Title% - ## - %Album%", u"(Band) - Song - 03 - Live Album.mp3", false, u"Band", u"Song", u"Live Album", {}, {}, 0, {}, {}},
        {"Default10", u"%Artist% - (%Title%)", u"Band - (Song).mp3", false, u"Band", u"Song", {}, {}, {}, 0, {}, {}},
        {"Default11", u"%Artist% - (%Title%) - %Album%", u"Some Band - (Song) - Album.mp3", false, u"Some Band", u"Song", u"Album", {}, {}, 0, {}, {}},
        {"Default12", u"%Artist% - [##] - %Title%", u"The Band - [03] - Song.mp3", false, u"The Band", u"Song", {}, {}, {}, 0, {}, {}},
        {"Default13", u"%Artist% - %Title% - [##]", u"Band - A Song - [03].mp3", false, u"Band", u"A Song", {}, {}, {}, 0, {}, {}},
        {"Default14", u"%Artist% - %Title% - [##] - %Album%", u"Band - Song - [03] - The Album.mp3", false, u"Band", u"Song", u"The Album", {}, {}, 0, {}, {}},
        {"Default15", u"(%Artist%) - %Title%", u"(A) - B.mp3", false, u"A", u"B", {}, {}, {}, 0, {}, {}},
        {"Default16", u"(%Artist%) - %Title% - %Album%", u"(The Band) - S - Album Name.mp3", false, u"The Band", u"S", u"Album Name", {}, {}, 0, {}, {}},
        {"Default17", u"(%Artist%) - ## - %Title%", u"(X) - 99 - Song Name.mp3", false, u"X", u"Song Name", {}, {}, {}, 0, {}, {}},
        {"Default18", u"(%Artist%) - %Title% - ##", u"(Longer Band) - S - 01.mp3", false, u"Longer Band", u"S", {}, {}, {}, 0, {}, {}},
        {"Default19", u"%Artist% - %Title% - %Year% - %Album% - %Comment%", u"Band - Song - 1999 - Album - Live take.mp3", false, u"Band", u"Song", u"Album", u"1999", u"Live take", 0, {}, {}},
    };
}

class ParseFileNameTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFileNameTable, FillsTheRecord)
{
    const ParseCase& c = GetParam();
    ParseNotes notes;
    const MP3Tag got = ParseFileName(c.format + u".", c.name, c.trunc, &notes);
    const MP3Tag want = Expected(c);
    EXPECT_EQ(got, want) << "got  " << Show(got) << "\nwant " << Show(want);
    EXPECT_FALSE(got.HasTag);

    // Goes through every field and not just the listed ones, so a note that the row does not name
    // fails as well. The field values serve as indexes from 0 to FieldCount - 1.
    for (int field = 0; field < ParseNotes::FieldCount; ++field) {
        const bool wantUnmatched = std::find(c.unmatched.begin(), c.unmatched.end(), field) != c.unmatched.end();
        const bool wantCut = std::find(c.cut.begin(), c.cut.end(), field) != c.cut.end();
        EXPECT_EQ(notes.unmatched[field], wantUnmatched) << "unmatched, field " << field;
        EXPECT_EQ(notes.cut[field], wantCut) << "cut, field " << field;
    }
    // The notes are optional and change nothing.
    EXPECT_EQ(ParseFileName(c.format + u".", c.name, c.trunc), want);
}

// The labels become parts of the test names, so a new row needs a unique one made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseFileNameTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

TEST(ParseFileName, LeavesTheCallersTextsAlone)
{
    // The texts are kept in variables so that a change made through the arguments would show up in
    // the comparisons after the call.
    const std::u16string format = u"%Artist% - %Title%.";
    const std::u16string name = u"Foo - Bar.mp3";
    const MP3Tag tag = ParseFileName(format, name, true);
    EXPECT_EQ(format, u"%Artist% - %Title%.");
    EXPECT_EQ(name, u"Foo - Bar.mp3");
    EXPECT_EQ(tag.Artist, FixedText<30>(u"Foo"));
}

struct DelimiterCase {
    std::u16string format;
    // Counted from 1, and the character at the position itself is looked at: in "%Artist% -
    // %Title%." position 9 is the space after the keyword and gives '-', and position 1 in "abc"
    // gives 'a'.
    std::size_t position;
    // NUL is the answer when there is no delimiter. Positions past the end, such as 4 and 40 in
    // "abc", must give it too instead of reading outside the text.
    char16_t want;
};

class NextDelimiterTable : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(NextDelimiterTable, FirstNonSpace)
{
    const DelimiterCase& c = GetParam();
    EXPECT_EQ(NextDelimiter(c.format, c.position), c.want);
}

// There is no name generator here, so gtest numbers the cases from 0, and a row put in the middle
// renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Cases, NextDelimiterTable,
                         ::testing::Values(DelimiterCase{u"%Artist% - %Title%.", 9, u'-'},
                                           DelimiterCase{u"%Artist% - %Title%.", 19, u'.'},
                                           DelimiterCase{u"%Artist%%Title%.", 9, u'%'},
                                           DelimiterCase{u"abc", 1, u'a'},
                                           DelimiterCase{u"a   b", 2, u'b'},
                                           // Nothing but spaces, or nothing, behind the position.
                                           DelimiterCase{u"a   ", 2, u'\0'},
                                           DelimiterCase{u"abc", 4, u'\0'},
                                           DelimiterCase{u"abc", 40, u'\0'},
                                           DelimiterCase{u"", 1, u'\0'}));

}  // namespace
