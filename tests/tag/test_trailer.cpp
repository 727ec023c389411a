#include "platform/CodePage.h"
#include "tag/Trailer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace TaggerModule;

namespace {

std::u16string Repeat(char16_t c, std::size_t n)
{
    return std::u16string(n, c);
}

TrailerBytes Bytes(const std::string& text)
{
    TrailerBytes b{};
    for (std::size_t i = 0; i < text.size() && i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(text[i]);
    return b;
}

std::string Range(const TrailerBytes& b, std::size_t offset, std::size_t length)
{
    return std::string(b.begin() + offset, b.begin() + offset + length);
}

// ---- FixedText ----------------------------------------------------------

struct AssignCase {
    const char* name;
    std::u16string text;
    std::u16string expected;  // what a 30-character field holds afterwards
    friend void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }
};

class FixedTextAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(FixedTextAssign, PadsWithSpacesOrCuts)
{
    FixedText<30> field;
    field = GetParam().text;
    EXPECT_EQ(field.Value(), GetParam().expected);
    EXPECT_EQ(field.Value().size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextAssign,
    ::testing::Values(AssignCase{"Empty", u"", Repeat(u' ', 30)},
                      AssignCase{"Short", u"Bar", u"Bar" + Repeat(u' ', 27)},
                      AssignCase{"Exact", Repeat(u'x', 30), Repeat(u'x', 30)},
                      AssignCase{"OneTooLong", Repeat(u'y', 30) + u"z", Repeat(u'y', 30)},
                      AssignCase{"KeepsNulAndTrailingSpaces", std::u16string(u"a\0b  ", 5),
                                 std::u16string(u"a\0b", 3) + Repeat(u' ', 27)}),
    [](const auto& info) { return info.param.name; });

TEST(FixedText, ZeroedHoldsNulAndYearCuts)
{
    MP3Tag tag;
    EXPECT_EQ(tag.Title.Value(), Repeat(u'\0', 30));
    EXPECT_EQ(tag.Year.Value(), Repeat(u'\0', 4));
    EXPECT_FALSE(tag.HasTag);
    EXPECT_EQ(tag.Genre, 0);
    tag.Year = u"19999";
    EXPECT_EQ(tag.Year.Value(), u"1999");
}

// ---- Record to trailer --------------------------------------------------

struct RecordCase {
    const char* name;
    std::function<void(MP3Tag&)> fill;
    std::string title, artist, album, year, comment;  // expected bytes of each range
    std::uint8_t genre;
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class RecordToTrailerLayout : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordToTrailerLayout, PutsEachFieldAtItsOffset)
{
    const RecordCase& c = GetParam();
    MP3Tag tag;
    c.fill(tag);
    const TrailerBytes b = RecordToTrailer(tag);
    EXPECT_EQ(Range(b, 0, 3), "TAG");
    EXPECT_EQ(Range(b, Trailer::TitleOffset, 30), c.title);
    EXPECT_EQ(Range(b, Trailer::ArtistOffset, 30), c.artist);
    EXPECT_EQ(Range(b, Trailer::AlbumOffset, 30), c.album);
    EXPECT_EQ(Range(b, Trailer::YearOffset, 4), c.year);
    EXPECT_EQ(Range(b, Trailer::CommentOffset, 30), c.comment);
    EXPECT_EQ(b[127], c.genre);
}

const std::string Z30(30, '\0');
const std::string S30(30, ' ');

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordToTrailerLayout,
    ::testing::Values(
        RecordCase{"Zeroed", [](MP3Tag&) {}, Z30, Z30, Z30, std::string(4, '\0'), Z30, 0},
        RecordCase{"TitleOnly", [](MP3Tag& t) { t.Title = u"Bar"; }, "Bar" + std::string(27, ' '), Z30, Z30,
                   std::string(4, '\0'), Z30, 0},
        RecordCase{"EmptyTextIsSpaces",
                   [](MP3Tag& t) {
                       t.Title = u"";
                       t.Artist = u"";
                       t.Album = u"";
                       t.Year = u"";
                       t.Comment = u"";
                   },
                   S30, S30, S30, "    ", S30, 0},
        RecordCase{"AllFields",
                   [](MP3Tag& t) {
                       t.Title = u"Title";
                       t.Artist = u"Artist";
                       t.Album = u"Album";
                       t.Year = u"1999";
                       t.Comment = u"Comment";
                       t.Genre = 17;
                   },
                   "Title" + std::string(25, ' '), "Artist" + std::string(24, ' '), "Album" + std::string(25, ' '),
                   "1999", "Comment" + std::string(23, ' '), 17},
        RecordCase{"Latin1Letters", [](MP3Tag& t) { t.Artist = u"Bj\u00f6rk \u20ac"; }, Z30,
                   "Bj\xF6rk \x80" + std::string(23, ' '), Z30, std::string(4, '\0'), Z30, 0},
        RecordCase{"UnencodableIsQuestionMark", [](MP3Tag& t) { t.Album = u"\u65e5x"; }, Z30, Z30,
                   "?x" + std::string(28, ' '), std::string(4, '\0'), Z30, 0},
        // Each position of a field is looked at, whether the rest is ASCII or not.
        RecordCase{"LetterInTheLastCharacter", [](MP3Tag& t) { t.Title = std::u16string(29, u'x') + u"\u00e9"; },
                   std::string(29, 'x') + "\xE9", Z30, Z30, std::string(4, '\0'), Z30, 0},
        RecordCase{"EuroInTheYear", [](MP3Tag& t) { t.Year = u"19\u20ac9"; }, Z30, Z30, Z30, "19\x80" "9", Z30, 0},
        // Its low byte is an ASCII letter: a character above U+00FF is never cut to it.
        RecordCase{"AboveLatin1IsNeverItsLowByte", [](MP3Tag& t) { t.Comment = std::u16string(20, u'c') + u"\u0141"; },
                   Z30, Z30, Z30, std::string(4, '\0'), std::string(20, 'c') + "?" + std::string(9, ' '), 0},
        RecordCase{"Genre255", [](MP3Tag& t) { t.Genre = 255; }, Z30, Z30, Z30, std::string(4, '\0'), Z30, 255},
        RecordCase{"Genre300IsNoGenre", [](MP3Tag& t) { t.Genre = 300; }, Z30, Z30, Z30, std::string(4, '\0'), Z30,
                   255},
        RecordCase{"GenreNegativeIsNoGenre", [](MP3Tag& t) { t.Genre = -5; }, Z30, Z30, Z30, std::string(4, '\0'),
                   Z30, 255}),
    [](const auto& info) { return info.param.name; });

// ---- Trailer to record --------------------------------------------------

TEST(TrailerToRecord, TakesEveryByteOfEachRange)
{
    // Artist 'Foo' and 27 zero bytes; a byte after a zero byte still counts.
    std::string raw = "TAG" + std::string("Title") + std::string(25, ' ') + "Foo" + std::string(27, '\0') +
                      std::string("Al\0bum", 6) + std::string(24, ' ') + "20x1" + "Com" + std::string(27, ' ');
    raw += '\x0c';
    ASSERT_EQ(raw.size(), 128u);
    const TrailerBytes b = Bytes(raw);
    MP3Tag tag;
    TrailerToRecord(b, tag);
    EXPECT_TRUE(tag.HasTag);
    EXPECT_EQ(tag.Title.Value(), u"Title" + Repeat(u' ', 25));
    EXPECT_EQ(tag.Artist.Value(), u"Foo" + Repeat(u'\0', 27));
    EXPECT_EQ(tag.Album.Value(), std::u16string(u"Al\0bum", 6) + Repeat(u' ', 24));
    EXPECT_EQ(tag.Year.Value(), u"20x1");
    EXPECT_EQ(tag.Comment.Value(), u"Com" + Repeat(u' ', 27));
    EXPECT_EQ(tag.Genre, 12);
    EXPECT_EQ(RecordToTrailer(tag), b) << "writing the record again must store the same bytes";
}

TEST(TrailerToRecord, ReadThenWriteReproducesAll128BytesInEveryCodePage)
{
    const Platform::CodePage& saved = Platform::ActiveCodePage();
    for (int number : {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874}) {
        Platform::SetActiveCodePage(*Platform::CodePage::Find(number));
        TrailerBytes b{};
        b[0] = 'T';
        b[1] = 'A';
        b[2] = 'G';
        // Every byte value appears, in the text ranges and as the genre.
        for (std::size_t i = 3; i < 128; ++i)
            b[i] = static_cast<std::uint8_t>((i * 37 + number) & 0xFF);
        MP3Tag tag;
        TrailerToRecord(b, tag);
        EXPECT_EQ(RecordToTrailer(tag), b) << "code page " << number;
        for (int v = 0; v < 256; ++v) {
            b[3] = static_cast<std::uint8_t>(v);
            TrailerToRecord(b, tag);
            EXPECT_EQ(RecordToTrailer(tag)[3], v) << "code page " << number << " byte " << v;
        }
    }
    Platform::SetActiveCodePage(saved);
}

// One field's bytes in code page 1252: ASCII is read as it stands, anything
// from 0x80 on through the code page, and both write back the same bytes.
struct FieldBytesCase {
    const char* name;
    std::string bytes;    // of the title, zeros after them
    std::u16string text;  // the title's characters up to those zeros
    friend void PrintTo(const FieldBytesCase& c, std::ostream* os) { *os << c.name; }
};

class FieldBytes : public ::testing::TestWithParam<FieldBytesCase> {};

TEST_P(FieldBytes, ReadThroughTheCodePageAndWrittenBack)
{
    const FieldBytesCase& c = GetParam();
    const Platform::CodePage& saved = Platform::ActiveCodePage();
    Platform::SetActiveCodePage(*Platform::CodePage::Find(1252));
    const TrailerBytes b = Bytes("TAG" + c.bytes);
    MP3Tag tag;
    TrailerToRecord(b, tag);
    const std::u16string expected = c.text + Repeat(u'\0', 30 - c.text.size());
    EXPECT_EQ(tag.Title.Value(), expected);
    EXPECT_EQ(RecordToTrailer(tag), b);
    Platform::SetActiveCodePage(saved);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage1252, FieldBytes,
    ::testing::Values(FieldBytesCase{"Ascii", "Halo", u"Halo"},
                      FieldBytesCase{"LastAsciiByte", "\x7F", u"\x7F"},
                      // The lowest byte the code page changes, alone in its field.
                      FieldBytesCase{"OnlyTheEuroSign", "\x80", u"\u20AC"},
                      FieldBytesCase{"EuroAfterAscii", "5 \x80", u"5 \u20AC"},
                      FieldBytesCase{"HighestByte", "\xFF", u"\u00FF"},
                      FieldBytesCase{"ByteTheCodePageLeavesOpen", "\x81", u"\u0081"}),
    [](const auto& info) { return std::string(info.param.name); });

class NotATag : public ::testing::TestWithParam<std::string> {};

TEST_P(NotATag, SetsOnlyHasTag)
{
    TrailerBytes b = Bytes(GetParam() + "Title");
    MP3Tag tag;
    tag.HasTag = true;
    tag.Title = u"kept";
    tag.Year = u"1234";
    tag.Genre = 99;
    MP3Tag before = tag;
    TrailerToRecord(b, tag);
    EXPECT_FALSE(tag.HasTag);
    before.HasTag = false;
    EXPECT_EQ(tag, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotATag, ::testing::Values(std::string("tag"), std::string("TAg"), std::string("Tag"),
                                                     std::string("TA "), std::string("XTAG"), std::string(3, '\0')));

// ---- BytesToString / StringToBytes -------------------------------------

struct RangeCase {
    const char* name;
    std::int32_t first, last;
    std::size_t length;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class BytesToStringRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(BytesToStringRange, OneCharacterPerElement)
{
    std::array<std::uint8_t, 128> a{};
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<std::uint8_t>(i);
    const RangeCase& c = GetParam();
    const std::u16string s = BytesToString(a, c.first, c.last);
    ASSERT_EQ(s.size(), c.length);
    for (std::size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s[i], static_cast<char16_t>(c.first + i));  // bytes below 0x80 are ASCII in 1252
}

INSTANTIATE_TEST_SUITE_P(Cases, BytesToStringRange,
                         ::testing::Values(RangeCase{"LastZeroMeansUpperBound", 3, 0, 125},
                                           RangeCase{"FirstThree", 0, 2, 3}, RangeCase{"One", 5, 5, 1},
                                           RangeCase{"FirstAfterLast", 10, 9, 0},
                                           RangeCase{"ZeroByteIsNulCharacter", 0, 0, 128}),
                         [](const auto& info) { return info.param.name; });

TEST(StringToBytes, OneElementMoreThanCharacters)
{
    EXPECT_EQ(StringToBytes(u""), std::vector<std::uint8_t>{0});
    EXPECT_EQ(StringToBytes(std::u16string(u"a\0", 2)), (std::vector<std::uint8_t>{'a', 0, 0}));
    EXPECT_EQ(StringToBytes(u"\u20ac\u65e5"), (std::vector<std::uint8_t>{0x80, '?', 0}));
    const std::vector<std::uint8_t> full = StringToBytes(Repeat(u'x', 127));
    ASSERT_EQ(full.size(), 128u);
    EXPECT_EQ(full[126], 'x');
    EXPECT_EQ(full[127], 0);
}

}  // namespace
