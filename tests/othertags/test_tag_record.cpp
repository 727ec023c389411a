// ID3v1 records from a tag's fields, with what does not fit told; and what
// a new record says against the file's ID3v2 tag.

#include "othertags/TagRecord.h"

#include "platform/CodePage.h"
#include "tag/Track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using TaggerModule::MP3Tag;
using TaggerModule::OtherTagFields;
using TaggerModule::TagRecordOptions;

std::u16string Shown(std::u16string_view field)
{
    std::size_t end = field.size();
    while (end > 0 && (field[end - 1] == u' ' || field[end - 1] == u'\0'))
        --end;
    return std::u16string(field.substr(0, end));
}

struct RecordCase {
    const char* name;
    OtherTagFields fields;
    TagRecordOptions options;
    std::u16string title, artist, year, comment;  // as shown, without padding
    int genre;
    int track;
    std::vector<std::string> warnings;  // in order
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordFromTag : public testing::TestWithParam<RecordCase> {
protected:
    void SetUp() override { Platform::SetActiveCodePage(*Platform::CodePage::Find(1252)); }
};

TEST_P(RecordFromTag, FieldsFittedAndTold)
{
    const RecordCase& c = GetParam();
    bool genreSet = false;
    std::vector<std::string> warnings;
    const MP3Tag tag = TaggerModule::RecordFromTag(c.fields, c.options, genreSet, &warnings);
    EXPECT_EQ(Shown(tag.Title.View()), c.title);
    EXPECT_EQ(Shown(tag.Artist.View()), c.artist);
    EXPECT_EQ(Shown(tag.Year.View()), c.year);
    EXPECT_EQ(Shown(TaggerModule::CommentWithoutTrack(tag)), c.comment);
    EXPECT_EQ(tag.Genre, c.genre);
    EXPECT_EQ(TaggerModule::TrackOf(tag), c.track);
    EXPECT_EQ(warnings, c.warnings);
}

OtherTagFields Fields(std::optional<std::u16string> title, std::optional<std::u16string> artist = std::nullopt,
                      std::optional<std::u16string> year = std::nullopt,
                      std::optional<std::u16string> comment = std::nullopt,
                      std::optional<std::u16string> genre = std::nullopt,
                      std::optional<std::u16string> track = std::nullopt)
{
    OtherTagFields f;
    f.title = std::move(title);
    f.artist = std::move(artist);
    f.year = std::move(year);
    f.comment = std::move(comment);
    f.genre = std::move(genre);
    f.track = std::move(track);
    return f;
}

TagRecordOptions With(bool truncLastSpace, bool trim = false, bool transliterate = false)
{
    TagRecordOptions o;
    o.bTruncLastSpace = truncLastSpace;
    o.bTrimSpaces = trim;
    o.transliterate = transliterate;
    return o;
}

const std::u16string Long = u"A title that is much longer than thirty characters";

INSTANTIATE_TEST_SUITE_P(
    Tags, RecordFromTag,
    testing::Values(
        RecordCase{"plain", Fields(u"Bar", u"Foo", u"1999"), {}, u"Bar", u"Foo", u"1999", u"", 255, 0, {}},
        RecordCase{"date_gives_its_year", Fields(u"T", std::nullopt, u"2001-05-03T10:00"), {}, u"T", u"", u"2001",
                   u"", 255, 0, {}},
        RecordCase{"long_value_cut_at_its_width", Fields(Long), {}, u"A title that is much longer th", u"", u"", u"",
                   255, 0, {"cut:title"}},
        RecordCase{"long_value_cut_at_its_last_space", Fields(Long), With(true), u"A title that is much longer",
                   u"", u"", u"", 255, 0, {"cut:title"}},
        RecordCase{"trailing_spaces_past_the_width_are_no_cut",
                   Fields(u"Exactly thirty characters long" + std::u16string(5, u' ')), {},
                   u"Exactly thirty characters long", u"", u"", u"", 255, 0, {}},
        RecordCase{"trimmed", Fields(u"  Bar  ", u" Foo"), With(false, true), u"Bar", u"Foo", u"", u"", 255, 0, {}},
        RecordCase{"unencodable_told", Fields(u"\u03a9mega"), {}, u"\u03a9mega", u"", u"", u"", 255, 0,
                   {"unencodable:title"}},
        RecordCase{"transliterated_told_with_what_is_written",
                   Fields(u"\u03a9mega",
                          u"\u041f\u0451\u0442\u0440 \u0427\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439"),
                   With(false, false, true), u"Omega", u"Pyotr Chaykovskiy", u"", u"", 255, 0,
                   {"transliterated:title:Omega", "transliterated:artist:Pyotr Chaykovskiy"}},
        RecordCase{"characters_only_1252_has", Fields(u"\u201cQuoted\u201d \u2013 \u20ac5"), {},
                   u"\u201cQuoted\u201d \u2013 \u20ac5", u"", u"", u"", 255, 0, {"latin1:title"}},
        RecordCase{"track_of_a_total", Fields(u"T", std::nullopt, std::nullopt, u"Nice", std::nullopt, u"7/12"), {},
                   u"T", u"", u"", u"Nice", 255, 7, {}},
        RecordCase{"comment_next_to_a_track_cut_to_28",
                   Fields(u"T", std::nullopt, std::nullopt, u"A comment of thirty characters", std::nullopt, u"3"),
                   {}, u"T", u"", u"", u"A comment of thirty characte", 255, 3, {"cut:comment:28"}},
        RecordCase{"track_over_255_not_written", Fields(u"T", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                        u"300"),
                   {}, u"T", u"", u"", u"", 255, 0, {"cut:track:300"}},
        RecordCase{"genre_by_name", Fields(u"T", std::nullopt, std::nullopt, std::nullopt, u"rock"), {}, u"T", u"",
                   u"", u"", 17, 0, {}},
        RecordCase{"genre_by_number", Fields(u"T", std::nullopt, std::nullopt, std::nullopt, u"17"), {}, u"T", u"",
                   u"", u"", 17, 0, {}},
        RecordCase{"genre_in_brackets", Fields(u"T", std::nullopt, std::nullopt, std::nullopt, u"(80)"), {}, u"T",
                   u"", u"", u"", 80, 0, {}},
        RecordCase{"genre_without_a_number", Fields(u"T", std::nullopt, std::nullopt, std::nullopt, u"Synthwave"),
                   {}, u"T", u"", u"", u"", 255, 0, {"no-genre-number:genre:Synthwave"}},
        RecordCase{"options_set_comment_and_genre",
                   Fields(u"T", std::nullopt, std::nullopt, u"From the tag", u"Jazz"),
                   [] {
                       TagRecordOptions o;
                       o.bSetComment = true;
                       o.strComment = u"Mine";
                       o.bSetGenre = true;
                       o.genre = 2;
                       return o;
                   }(),
                   u"T", u"", u"", u"Mine", 2, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A field the tag does not have stays never assigned, as a name that does
// not reach it leaves it: --keep-existing then keeps the file's value.
TEST(RecordFromTagUnset, FieldsTheTagLacksStayNul)
{
    bool genreSet = true;
    const MP3Tag tag = TaggerModule::RecordFromTag(Fields(u"Bar"), {}, genreSet);
    EXPECT_FALSE(genreSet);
    EXPECT_TRUE(std::all_of(tag.Artist.View().begin(), tag.Artist.View().end(), [](char16_t c) { return c == 0; }));
    EXPECT_TRUE(std::all_of(tag.Album.View().begin(), tag.Album.View().end(), [](char16_t c) { return c == 0; }));
}

struct DifferCase {
    const char* name;
    OtherTagFields id3v2;
    std::u16string title, artist, year;
    int genre;
    bool genreSet;
    std::vector<std::string> warnings;
};

void PrintTo(const DifferCase& c, std::ostream* os)
{
    *os << c.name;
}

class Id3v2Disagrees : public testing::TestWithParam<DifferCase> {};

TEST_P(Id3v2Disagrees, EachFieldItSaysOtherwise)
{
    const DifferCase& c = GetParam();
    MP3Tag record;
    if (!c.title.empty())
        record.Title = c.title;
    if (!c.artist.empty())
        record.Artist = c.artist;
    if (!c.year.empty())
        record.Year = c.year;
    record.Genre = static_cast<std::int16_t>(c.genre);
    TaggerModule::OtherTag id3v2;
    id3v2.fields = c.id3v2;
    std::vector<std::string> warnings;
    TaggerModule::AddId3v2Disagreements(id3v2, record, c.genreSet, warnings);
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, Id3v2Disagrees,
    testing::Values(
        DifferCase{"artist_differs", Fields(u"Bar", u"Old Artist"), u"Bar", u"Foo", u"", 0, false,
                   {"id3v2-differs:artist:Old Artist"}},
        DifferCase{"same_values", Fields(u"Bar", u"Foo"), u"Bar", u"Foo", u"", 0, false, {}},
        DifferCase{"a_long_id3v2_value_whose_first_30_match", Fields(Long), u"A title that is much longer th", u"",
                   u"", 0, false, {}},
        DifferCase{"date_and_year_agree", Fields(std::nullopt, std::nullopt, u"2001-05-03"), u"", u"", u"2001", 0,
                   false, {}},
        DifferCase{"year_differs", Fields(std::nullopt, std::nullopt, u"2001"), u"", u"", u"1999", 0, false,
                   {"id3v2-differs:year:2001"}},
        DifferCase{"an_empty_new_field_says_nothing", Fields(u"Old Title"), u"", u"Foo", u"", 0, false, {}},
        DifferCase{"a_field_the_id3v2_tag_lacks", Fields(std::nullopt), u"Bar", u"", u"", 0, false, {}},
        DifferCase{"case_matters", Fields(u"bar"), u"Bar", u"", u"", 0, false, {"id3v2-differs:title:bar"}},
        DifferCase{"genre_only_when_set", Fields(u"Bar", std::nullopt, std::nullopt, std::nullopt, u"Rock"), u"Bar",
                   u"", u"", 0, false, {}},
        DifferCase{"genre_set_and_different", Fields(u"Bar", std::nullopt, std::nullopt, std::nullopt, u"Rock"),
                   u"Bar", u"", u"", 8, true, {"id3v2-differs:genre:Rock"}},
        DifferCase{"genre_set_and_the_same", Fields(u"Bar", std::nullopt, std::nullopt, std::nullopt, u"(17)"),
                   u"Bar", u"", u"", 17, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
