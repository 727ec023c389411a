/*
 * Checks how a track number is held in the last two of a tag's thirty comment bytes: a zero byte,
 * then the number. The helpers turn given comment bytes into a record and a record back into
 * bytes, so written results are compared byte for byte. The tests cover the number under each
 * supported code page, reading it, setting or removing it, and carrying it over when the comment
 * text is replaced.
 */
#include "platform/CodePage.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include <gtest/gtest.h>

#include <string>

using namespace TaggerModule;

namespace {

constexpr std::size_t MarkerByte = Trailer::CommentOffset + TrackField::MarkerIndex;  // 125
constexpr std::size_t NumberByte = Trailer::CommentOffset + TrackField::NumberIndex;  // 126

// Sets the code page for one scope. The end of the scope sets 1252, whatever was active before, so
// scopes must not be nested. The number must be one that Find knows, as its result is
// dereferenced.
class ActiveCodePage {
public:
    explicit ActiveCodePage(int number) { Platform::SetActiveCodePage(*Platform::CodePage::Find(number)); }
    ~ActiveCodePage() { Platform::SetActiveCodePage(*Platform::CodePage::Find(1252)); }
};

// A tag read from a trailer whose 30 comment bytes are given.
MP3Tag FromComment(const std::string& comment)
{
    TrailerBytes bytes{};
    std::copy(Trailer::Id.begin(), Trailer::Id.end(), bytes.begin());
    // At most 30 bytes may be given: the comment starts at 97, and a 31st byte would overwrite the
    // genre at 127.
    std::copy(comment.begin(), comment.end(), bytes.begin() + Trailer::CommentOffset);
    MP3Tag tag;
    TrailerToRecord(bytes, tag);
    return tag;
}

// Gives exactly 30 bytes by padding or cutting the text to what the tail leaves: "abc" with a
// two-byte tail is 3 letters, 25 pads and the tail. A tail with a NUL must be built with an
// explicit length.
std::string Comment(std::string text, char pad, std::string tail)
{
    text.resize(30 - tail.size(), pad);
    return text + tail;
}

std::string CommentBytes(const MP3Tag& tag)
{
    const TrailerBytes bytes = RecordToTrailer(tag);
    return std::string(bytes.begin() + Trailer::CommentOffset, bytes.begin() + Trailer::CommentOffset + 30);
}

// ---- every number in every code page ---------------------------------------

class TrackInCodePage : public ::testing::TestWithParam<int> {};

TEST_P(TrackInCodePage, EveryNumberIsTheByteBothWays)
{
    const ActiveCodePage page(GetParam());
    // An int counter, as a std::uint8_t would wrap from 255 to 0 and never end the loop. 0 is left
    // out because it means no track.
    for (int n = 1; n <= 255; ++n) {
        const auto track = static_cast<std::uint8_t>(n);
        MP3Tag tag;
        tag.Comment = u"Comment";
        ASSERT_TRUE(SetTrack(tag, track)) << n;
        const TrailerBytes written = RecordToTrailer(tag);
        EXPECT_EQ(written[MarkerByte], 0) << n;
        EXPECT_EQ(written[NumberByte], track) << n;

        const MP3Tag read = FromComment(Comment("Comment", ' ', std::string{'\0', static_cast<char>(track)}));
        EXPECT_EQ(TrackOf(read), track) << n;
        // Seven letters and 21 spaces make 28: the marker and the number are taken off, the
        // padding stays.
        EXPECT_EQ(CommentWithoutTrack(read), u"Comment" + std::u16string(21, u' ')) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, TrackInCodePage, ::testing::ValuesIn(Platform::SupportedCodePages),
                         [](const auto& info) { return "CP" + std::to_string(info.param); });

// ---- reading ----------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string comment;  // the 30 bytes
    int track;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class TrackRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TrackRead, TrackOf)
{
    EXPECT_EQ(TrackOf(FromComment(GetParam().comment)), GetParam().track);
}

// A number counts only behind a NUL marker: with a space there, 7 reads as no track. After a NUL a
// letter cannot be told from a number, so 'a' reads as 97.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackRead,
    ::testing::Values(ReadCase{"NulPadded", Comment("Orig comment", '\0', std::string("\0\x07", 2)), 7},
                      ReadCase{"SpacePadded", Comment("x", ' ', std::string("\0\xFF", 2)), 255},
                      ReadCase{"EmptyComment", Comment("", '\0', std::string("\0\x01", 2)), 1},
                      ReadCase{"NoMarker", Comment("x", ' ', std::string(" \x07", 2)), 0},
                      ReadCase{"BothNul", Comment("x", '\0', std::string("\0\0", 2)), 0},
                      ReadCase{"FullComment", std::string(30, 'c'), 0},
                      ReadCase{"TextAfterNul", Comment("x", '\0', std::string("\0a", 2)), 'a'}),
    [](const auto& info) { return info.param.name; });

// ---- writing ----------------------------------------------------------------

struct SetCase {
    const char* name;
    std::string comment;  // the 30 bytes before
    int track;
    bool stored;
    std::string after;  // the 30 bytes written
    friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class TrackSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(TrackSet, SetTrack)
{
    MP3Tag tag = FromComment(GetParam().comment);
    EXPECT_EQ(SetTrack(tag, static_cast<std::uint8_t>(GetParam().track)), GetParam().stored);
    EXPECT_EQ(CommentBytes(tag), GetParam().after);
}

// 29 letters fill the marker's place, so the call returns false and the bytes stay as they were.
// Zero returns true even on a full comment, which it leaves alone; over a track it leaves two
// NULs, not spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackSet,
    ::testing::Values(
        SetCase{"IntoSpaces", Comment("abc", ' ', ""), 5, true, Comment("abc", ' ', std::string("\0\x05", 2))},
        SetCase{"IntoNuls", Comment("abc", '\0', ""), 9, true, Comment("abc", '\0', std::string("\0\x09", 2))},
        SetCase{"Replaces", Comment("abc", ' ', std::string("\0\x05", 2)), 6, true, Comment("abc", ' ', std::string("\0\x06", 2))},
        SetCase{"ZeroRemoves", Comment("abc", ' ', std::string("\0\x05", 2)), 0, true, Comment("abc", ' ', std::string("\0\0", 2))},
        SetCase{"ZeroWithoutTrack", std::string(30, 'c'), 0, true, std::string(30, 'c')},
        SetCase{"TwentyNineCharacters", Comment(std::string(29, 'c'), ' ', ""), 5, false, Comment(std::string(29, 'c'), ' ', "")},
        SetCase{"ThirtyCharacters", std::string(30, 'c'), 5, false, std::string(30, 'c')}),
    [](const auto& info) { return info.param.name; });

// ---- the mend of a write that starts from the file's own tag ------------------

struct KeepCase {
    const char* name;
    std::string previous;   // the file's 30 comment bytes
    std::u16string fresh;   // the comment about to be written
    std::string written;    // the 30 bytes that go out
    friend void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }
};

class TrackKeep : public ::testing::TestWithParam<KeepCase> {};

TEST_P(TrackKeep, KeepTrack)
{
    const MP3Tag previous = FromComment(GetParam().previous);
    MP3Tag fresh = previous;
    // The track is part of the comment, so the new text and its padding replace it too; KeepTrack
    // then puts it back from the previous tag.
    fresh.Comment = GetParam().fresh;
    KeepTrack(previous, fresh);
    EXPECT_EQ(CommentBytes(fresh), GetParam().written);
}

// 28 letters leave just the two bytes needed. At 29 the text wins: byte 28 is a letter, the number
// is dropped and byte 29 is padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackKeep,
    ::testing::Values(
        KeepCase{"SameText", Comment("Orig", '\0', std::string("\0\x07", 2)), u"Orig", Comment("Orig", ' ', std::string("\0\x07", 2))},
        KeepCase{"NewText", Comment("Orig", '\0', std::string("\0\x81", 2)), u"New", Comment("New", ' ', std::string("\0\x81", 2))},
        KeepCase{"TwentyEight", Comment("Orig", '\0', std::string("\0\x07", 2)), std::u16string(28, u'c'),
                 std::string(28, 'c') + std::string("\0\x07", 2)},
        KeepCase{"TwentyNineLosesIt", Comment("Orig", '\0', std::string("\0\x07", 2)), std::u16string(29, u'c'),
                 std::string(29, 'c') + " "},
        KeepCase{"NoTrackToKeep", Comment("Orig", '\0', ""), u"New", Comment("New", ' ', "")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
