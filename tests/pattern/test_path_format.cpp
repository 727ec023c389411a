#include "pattern/FileRecord.h"
#include "pattern/PathFormat.h"
#include "platform/Utf.h"
#include "tag/Track.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace TaggerModule;

namespace {

// A relative path as the walk hands it over: its levels, each decoded from
// its native bytes as a listed name is.
std::vector<std::u16string> Levels(const std::string& path)
{
    std::vector<std::u16string> levels;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            levels.push_back(Platform::DecodeName(path.substr(begin, i - begin)));
            begin = i + 1;
        }
    }
    return levels;
}

std::string Utf8(std::u16string_view text) { return Platform::EncodeUtf8(text); }

using Values = std::vector<std::pair<std::string, std::string>>;  // keyword as spelled, text (UTF-8)

struct MatchCase {
    std::string label;
    std::u16string format;
    std::string path;  // UTF-8 or any bytes, "/" between levels
    bool matched;
    Values values;                            // when matched
    PathMismatch mismatch = PathMismatch::None;  // when not
    std::string piece = {};                   // what did not match
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) { return os << c.label; }

const std::u16string Deep = u"%Artist%/%Album% (%Year%)/%Track% - %Title%";

std::vector<MatchCase> MatchCases()
{
    using M = PathMismatch;
    return {
        // Folders, counted from the file's end; levels above the format's are not looked at.
        {"FoldersFromTheEnd", Deep, "Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3", true,
         {{"%Artist%", "Queen"}, {"%Album%", "A Night at the Opera"}, {"%Year%", "1975"}, {"%Track%", "11"},
          {"%Title%", "Love of My Life"}}},
        {"DeeperPath", Deep, "Music/Rock/Queen/Innuendo (1991)/01 - Innuendo.mp3", true,
         {{"%Artist%", "Queen"}, {"%Album%", "Innuendo"}, {"%Year%", "1991"}, {"%Track%", "01"}, {"%Title%", "Innuendo"}}},
        {"FewerLevels", Deep, "Innuendo (1991)/01 - Innuendo.mp3", false, {}, M::TooFewLevels, "/"},
        {"NameAlone", u"%Artist%/%Title%", "Song.mp3", false, {}, M::TooFewLevels, "/"},
        {"FolderLiteral", u"Music/%Artist%/%Title%", "Music/Queen/Song.mp3", true, {{"%Artist%", "Queen"}, {"%Title%", "Song"}}},
        {"FolderLiteralDiffers", u"Music/%Artist%/%Title%", "Musik/Queen/Song.mp3", false, {}, M::Separator, "Music"},
                // The text at the level's ends is looked at first.
        {"FolderSeparatorMissing", u"%Album% (%Year%)/%Title%", "Innuendo/Song.mp3", false, {}, M::Separator, ")"},
        {"MiddleSeparatorMissing", u"%Album% (%Year%)/%Title%", "Innuendo 1991)/Song.mp3", false, {}, M::Separator, " ("},

        // Separators stand whole, at the first place from the left where the rest can still match.
        {"WholeSeparator", u"%Artist% - %Title%", "Jay-Z - Song.mp3", true, {{"%Artist%", "Jay-Z"}, {"%Title%", "Song"}}},
        {"SeparatorRepeats", u"%Artist% - %Title%", "Foo - Bar - Baz.mp3", true, {{"%Artist%", "Foo"}, {"%Title%", "Bar - Baz"}}},
        {"SeparatorNotInName", u"%Artist% - %Title%", "Foo-Bar.mp3", false, {}, M::Separator, " - "},
        {"DotInsideTitle", u"%Artist% - %Title%", "Foo - St. Elsewhere.mp3", true, {{"%Artist%", "Foo"}, {"%Title%", "St. Elsewhere"}}},
        {"LeftmostOfManyParentheses", u"%Album% (%Year%)/%Title%", "Live (Remastered) (2000)/Song.mp3", true,
         {{"%Album%", "Live"}, {"%Year%", "Remastered) (2000"}, {"%Title%", "Song"}}},
        {"HeadAndTail", u"(%Artist%) %Title%!", "(Foo) Bar!.mp3", true, {{"%Artist%", "Foo"}, {"%Title%", "Bar"}}},
        {"HeadMissing", u"(%Artist%) %Title%", "[Foo] Bar.mp3", false, {}, M::Separator, "("},
        // The tail must not overlap the head.
        {"HeadOverlapsTail", u"ab%Title%ba", "aba.mp3", false, {}, M::Separator, "ba"},
        {"OverlappingSeparator", u"%Artist%aab%Title%", "aaaab.mp3", true, {{"%Artist%", "aa"}, {"%Title%", ""}}},
        {"NothingBetweenKeywords", u"%Artist%%Title%", "FooBar.mp3", true, {{"%Artist%", ""}, {"%Title%", "FooBar"}}},
        {"LiteralOnlyLevel", u"Intro", "Intro.mp3", true, {}},

        // Empty values.
        {"EmptyTitle", u"%Artist% - %Title%", "Foo - .mp3", true, {{"%Artist%", "Foo"}, {"%Title%", ""}}},
        {"EmptyArtist", u"%Artist% - %Title%", " - Song.mp3", true, {{"%Artist%", ""}, {"%Title%", "Song"}}},
        {"OnlyExtension", u"%Title%", ".mp3", true, {{"%Title%", ""}}},
        {"NoExtension", u"%Artist% - %Title%", "Foo - Bar", true, {{"%Artist%", "Foo"}, {"%Title%", "Bar"}}},
        {"LastDotOnly", u"%Title%", "a.b.c.mp3", true, {{"%Title%", "a.b.c"}}},

        // Tracks and skips.
        {"TrackSkipTitle", u"%Track%. %Skip% - %Title%", "07. Intro - Song.mp3", true,
         {{"%Track%", "07"}, {"%Skip%", "Intro"}, {"%Title%", "Song"}}},
        {"TrackWithSpaces", u"%Track%-%Title%", " 7 -Song.mp3", true, {{"%Track%", " 7 "}, {"%Title%", "Song"}}},
        {"TrackNotANumber", u"%Track% - %Title%", "Intro - Song.mp3", false, {}, M::TrackNotNumber, "%Track%"},
        {"TrackEmpty", u"%Track% - %Title%", " - Song.mp3", false, {}, M::TrackNotNumber, "%Track%"},
        {"TrackInFolderName", u"%Track% %Album%/%Title%", "02 Innuendo/Song.mp3", true,
         {{"%Track%", "02"}, {"%Album%", "Innuendo"}, {"%Title%", "Song"}}},

        // Keywords in any letter case, spelled back as written.
        {"LowerCase", u"%artist% - %TITLE%", "Foo - Bar.mp3", true, {{"%artist%", "Foo"}, {"%TITLE%", "Bar"}}},
        {"UnknownKeywordIsText", u"%Disc%%Title%", "%Disc%Song.mp3", true, {{"%Title%", "Song"}}},

        // Text beyond ASCII: separators and values compare by character, names are composed (NFC).
        {"EnDash", u"%Artist% \u2013 %Title%", "Beyonc\xC3\xA9 \xE2\x80\x93 Halo.mp3", true,
         {{"%Artist%", "Beyonc\xC3\xA9"}, {"%Title%", "Halo"}}},
        {"HyphenIsNoEnDash", u"%Artist% - %Title%", "Beyonc\xC3\xA9 \xE2\x80\x93 Halo.mp3", false, {}, M::Separator, " - "},
        {"DecomposedFolder", u"%Artist%/%Title%", "Cafe\xCC\x81/Song.mp3", true, {{"%Artist%", "Caf\xC3\xA9"}, {"%Title%", "Song"}}},
        {"DecomposedSeparator", u"%Artist%\u00E9%Title%", "ae\xCC\x81" "b.mp3", true, {{"%Artist%", "a"}, {"%Title%", "b"}}},
        {"BeyondTheBmp", u"%Artist% \U0001D11E %Title%", "A \xF0\x9D\x84\x9E B.mp3", true, {{"%Artist%", "A"}, {"%Title%", "B"}}},
        {"InvalidUtf8", u"%Artist% - %Title%", "\xFF\xFE - Bar.mp3", true,
         {{"%Artist%", "\xEF\xBF\xBD\xEF\xBF\xBD"}, {"%Title%", "Bar"}}},
    };
}

class PathFormatTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PathFormatTable, MatchesThePathFromItsEnd)
{
    const MatchCase& c = GetParam();
    const PathFormat format(c.format);
    const std::vector<std::u16string> texts = Levels(c.path);
    std::vector<std::u16string_view> levels(texts.begin(), texts.end());
    levels.back() = StemOf(levels.back());
    PathMatch match;
    ASSERT_EQ(format.Match(levels, match), c.matched) << "mismatch " << static_cast<int>(match.mismatch) << " at \""
                                                      << Utf8(match.piece) << "\"";
    EXPECT_EQ(match.matched, c.matched);
    if (!c.matched) {
        EXPECT_EQ(match.mismatch, c.mismatch);
        EXPECT_EQ(Utf8(match.piece), c.piece);
        return;
    }
    Values got;
    for (const PathValue& value : match.Values())
        got.emplace_back(Utf8(value.keyword), Utf8(value.text));
    EXPECT_EQ(got, c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathFormatTable, ::testing::ValuesIn(MatchCases()),
                         [](const auto& info) { return info.param.label; });

TEST(PathFormat, CountsLevelsFromTheFileName)
{
    const PathFormat format(Deep);
    EXPECT_EQ(format.Levels(), 3u);
    const std::vector<std::u16string> texts = Levels("Queen/Innuendo (1991)/01 - Innuendo");
    const std::vector<std::u16string_view> levels(texts.begin(), texts.end());
    PathMatch match;
    ASSERT_TRUE(format.Match(levels, match));
    std::vector<std::size_t> got;
    for (const PathValue& value : match.Values())
        got.push_back(value.level);
    EXPECT_EQ(got, (std::vector<std::size_t>{2, 1, 1, 0, 0}));

    // A second match reuses the first one's room and forgets its values.
    const std::vector<std::u16string> shorter = Levels("A/B (2)/03 - C");
    ASSERT_TRUE(format.Match(std::vector<std::u16string_view>(shorter.begin(), shorter.end()), match));
    ASSERT_EQ(match.Values().size(), 5u);
    EXPECT_EQ(match.Values()[0].text, u"A");
    EXPECT_FALSE(format.Match(std::vector<std::u16string_view>{u"x"}, match));
    EXPECT_TRUE(match.Values().empty());
}

TEST(PathFormat, ReadingIsExtendedForFoldersTracksSkipsOrWhenAsked)
{
    EXPECT_FALSE(ReadsExtended(u"%Artist% - %Title%", false));
    EXPECT_FALSE(ReadsExtended(u"%artist% - %Title%", false));  // the plain reading and its warning stay
    EXPECT_TRUE(ReadsExtended(u"%Artist% - %Title%", true));
    EXPECT_TRUE(ReadsExtended(u"%Track% - %Title%", false));
    EXPECT_TRUE(ReadsExtended(u"%Artist%/%Title%", false));
    EXPECT_TRUE(ReadsExtended(u"%skip% %Title%", false));
    EXPECT_EQ(UserFormat(u"%Artist% - %Title%."), u"%Artist% - %Title%");
    EXPECT_EQ(StemOf(u"a.b.mp3"), u"a.b");
    EXPECT_EQ(StemOf(u"README"), u"README");
}

struct TrackCase {
    std::u16string text;
    bool number;
    unsigned value;
};

TEST(PathFormat, ReadsTrackNumbers)
{
    const std::vector<TrackCase> cases = {
        {u"07", true, 7},   {u"7", true, 7},       {u" 12 ", true, 12},      {u"255", true, 255},
        {u"256", true, 256}, {u"0", true, 0},      {u"99999999999999999999", true, 1000},
        {u"", false, 0},    {u" ", false, 0},      {u"7a", false, 0},        {u"-1", false, 0},
        {u"+3", false, 0},  {u"1 2", false, 0},    {u"\uFF17", false, 0},  // a full-width digit is no digit here
    };
    for (const TrackCase& c : cases) {
        unsigned value = 99;
        EXPECT_EQ(ReadTrackNumber(c.text, value), c.number) << Utf8(c.text);
        EXPECT_EQ(value, c.value) << Utf8(c.text);
    }
}

// The record built from a match: fields, track, genre and the warnings.
using Text = std::optional<std::u16string>;  // nullopt: never set (NULs)

struct RecordCase {
    std::string label;
    std::u16string format;
    std::string path;
    RecordOptions options;
    Text artist, title, album, year, comment;
    std::int16_t genre;
    unsigned track;
    std::vector<std::string> warnings;
};

std::ostream& operator<<(std::ostream& os, const RecordCase& c) { return os << c.label; }

RecordOptions Options(bool trunc = false, bool trim = false, std::optional<std::u16string> comment = std::nullopt)
{
    RecordOptions o;
    o.bTruncLastSpace = trunc;
    o.bTrimSpaces = trim;
    o.bSetComment = comment.has_value();
    o.strComment = comment.value_or(u"");
    return o;
}

std::vector<RecordCase> RecordCases()
{
    const std::u16string comment29 = u"A comment of 29 characters ok";
    return {
        {"Deep", Deep, "Queen/Innuendo (1991)/01 - Innuendo.mp3", Options(), u"Queen", u"Innuendo", u"Innuendo", u"1991", {}, 0, 1, {}},
        {"NoMatchSetsNothing", Deep, "Queen/01 - Innuendo.mp3", Options(), {}, {}, {}, {}, {}, 0, 0, {"no-match:path:/"}},
        {"NoMatchNamesTheSeparator", u"%Artist% - %Title%", "Foo-Bar.mp3", Options(), {}, {}, {}, {}, {}, 0, 0, {"no-match:path: - "}},
        {"NoMatchNamesTheTrackAsSpelled", u"%track% - %Title%", "Intro - Song.mp3", Options(), {}, {}, {}, {}, {}, 0, 0,
         {"no-match:path:%track%"}},
        {"SkipSetsNothing", u"%Skip% - %Title%", "Foo - Bar.mp3", Options(), {}, u"Bar", {}, {}, {}, 0, 0, {}},
        {"TrackZero", u"%Track% - %Title%", "00 - Bar.mp3", Options(), {}, u"Bar", {}, {}, {}, 0, 0, {"track-range:track"}},
        {"TrackOverByte", u"%Track% - %Title%", "300 - Bar.mp3", Options(), {}, u"Bar", {}, {}, {}, 0, 0, {"track-range:track"}},
        {"TrackBesideShortComment", u"%Track% - %Comment%", "5 - Ripped.mp3", Options(), {}, {}, {}, {}, u"Ripped", 0, 5, {}},
        {"TrackBesideLongComment", u"%Track% - %Comment%", "5 - " + Utf8(comment29) + ".mp3", Options(), {}, {}, {}, {},
         comment29, 0, 0, {"track-room:track"}},
        {"TrackWithSetComment", u"%Track% - %Title%", "9 - Bar.mp3", Options(false, false, u"Given"), {}, u"Bar", {}, {},
         u"Given", 0, 9, {}},
        {"TrackBesideLongSetComment", u"%Track% - %Title%", "9 - Bar.mp3", Options(false, false, comment29), {}, u"Bar", {},
         {}, comment29, 0, 0, {"track-room:track"}},
        {"GenreByName", u"%Artist% - %Genre%", "Foo - hard rock.mp3", Options(), u"Foo", {}, {}, {}, {}, 79, 0, {}},
        {"GenreByNumber", u"%Artist% - %Genre%", "Foo -  17 .mp3", Options(), u"Foo", {}, {}, {}, {}, 17, 0, {}},
        {"GenreOverByte", u"%Artist% - %Genre%", "Foo - 300.mp3", Options(), u"Foo", {}, {}, {}, {}, 0, 0, {"genre-name:genre"}},
        {"GenreUnknownName", u"%Artist% - %Genre%", "Foo - Rokc.mp3", Options(), u"Foo", {}, {}, {}, {}, 0, 0, {"genre-name:genre"}},
        {"SpacesKeptUntrimmed", u"%Artist%-%Title%", " Foo - Bar .mp3", Options(), u" Foo ", u" Bar ", {}, {}, {}, 0, 0, {}},
        {"LevelsAndFieldsTrimmed", u"(%Album%)/%Artist%-%Title%", " (Live) / Foo - Bar .mp3", Options(false, true), u"Foo",
         u"Bar", u"Live", {}, {}, 0, 0, {}},
        {"CutAtLastSpace", u"%Artist% - %Title%", "Foo - A title that is much longer than thirty characters.mp3",
         Options(true), u"Foo", u"A title that is much longer", {}, {}, {}, 0, 0, {"cut:title"}},
        {"CutAtWidth", u"%Artist% - %Title%", "Foo - A title that is much longer than thirty characters.mp3", Options(),
         u"Foo", u"A title that is much longer th", {}, {}, {}, 0, 0, {"cut:title"}},
        {"YearCut", u"%Artist% (%Year%)", "Foo (19999).mp3", Options(), u"Foo", {}, {}, u"1999", {}, 0, 0, {"cut:year"}},
        {"Unencodable", u"%Artist% - %Title%", "\xD0\xA4\xD1\x83 - Bar.mp3", Options(), u"\u0424\u0443", u"Bar", {}, {}, {},
         0, 0, {"unencodable:artist"}},
        {"LaterKeywordWins", u"%Artist%/%Artist% - %Title%", "Band/Guest - Song.mp3", Options(), u"Guest", u"Song", {}, {},
         {}, 0, 0, {}},
    };
}

class PathRecordTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(PathRecordTable, BuildsTheRecord)
{
    const RecordCase& c = GetParam();
    const PathFormat format(c.format);
    const std::vector<std::u16string> texts = Levels(c.path);
    const std::vector<std::u16string_view> levels(texts.begin(), texts.end());
    PathMatch match;
    std::vector<std::string> warnings;
    const MP3Tag got = BuildPathRecord(format, levels, c.options, match, &warnings);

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
    if (c.track != 0) {
        ASSERT_TRUE(SetTrack(want, static_cast<std::uint8_t>(c.track)));
    }
    EXPECT_EQ(got, want) << "artist '" << Utf8(got.Artist.View()) << "' title '" << Utf8(got.Title.View())
                         << "' comment '" << Utf8(got.Comment.View()) << "'";
    EXPECT_EQ(TrackOf(got), c.track);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_FALSE(got.HasTag);
    // Without warnings asked for, the same record.
    PathMatch again;
    EXPECT_EQ(BuildPathRecord(format, levels, c.options, again), got);
    EXPECT_EQ(again.matched, match.matched);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathRecordTable, ::testing::ValuesIn(RecordCases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
