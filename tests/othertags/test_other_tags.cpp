// Reading the ID3v2 and APE tags other programs write: every ID3v2 version
// and text encoding, unsynchronisation, extended headers, footers, APE
// before an ID3v1 trailer; and damaged or hostile tags, which are errors of
// the tag and read no more than the tag declares.

#include "othertags/OtherTags.h"

#include "TagBytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace TagBytes;
using TaggerModule::OtherTag;
using TaggerModule::OtherTagKind;
using TaggerModule::OtherTags;
using Platform::Error;

struct Expected {
    std::optional<std::u16string> title, artist, album, year, comment, genre, track;
};

struct ReadCase {
    const char* name;
    std::string file;
    bool id3v1 = false;
    OtherTagKind kind = OtherTagKind::Id3v2;
    int major = 0;
    Expected fields;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Text(int major, const char* id, Encoding e, const std::u16string& text, const std::string& utf8)
{
    return Frame(major, id, Encoded(e, text, utf8));
}

// A comment frame: the encoding, "eng", an empty description, the text.
std::string Comment(int major, Encoding e, const std::u16string& text, const std::string& utf8)
{
    const std::string encoded = Encoded(e, text, utf8);
    const bool wide = e != Encoding::Latin1 && e != Encoding::Utf8;
    std::string description = wide ? std::string(2, '\0') : std::string(1, '\0');
    if (e == Encoding::Utf16Le)
        description = std::string("\xFF\xFE", 2) + description;
    if (e == Encoding::Utf16Be)
        description = std::string("\xFE\xFF", 2) + description;
    return Frame(major, major == 2 ? "COM" : "COMM", encoded.substr(0, 1) + "eng" + description + encoded.substr(1));
}

// The five text frames and genre and track of one version in one encoding.
std::string Frames(int major, Encoding e)
{
    const bool v22 = major == 2;
    return Text(major, v22 ? "TT2" : "TIT2", e, u"Caf\u00e9 Title", "Caf\xC3\xA9 Title") +
           Text(major, v22 ? "TP1" : "TPE1", e, u"\u00c5ngstr\u00f6m", "\xC3\x85ngstr\xC3\xB6m") +
           Text(major, v22 ? "TAL" : "TALB", e, u"Album", "Album") +
           Text(major, v22 ? "TYE" : major == 4 ? "TDRC" : "TYER", e, u"1999", "1999") +
           Comment(major, e, u"Nice", "Nice") + Text(major, v22 ? "TCO" : "TCON", e, u"(17)", "(17)") +
           Text(major, v22 ? "TRK" : "TRCK", e, u"7/12", "7/12");
}

const Expected LatinFields{u"Caf\u00e9 Title", u"\u00c5ngstr\u00f6m", u"Album", u"1999", u"Nice", u"17", u"7/12"};

std::vector<ReadCase> ReadCases()
{
    std::vector<ReadCase> cases;
    auto add = [&](const char* name, std::string file, int major, Expected fields = LatinFields, bool id3v1 = false,
                   OtherTagKind kind = OtherTagKind::Id3v2) {
        cases.push_back({name, std::move(file), id3v1, kind, major, std::move(fields)});
    };
    add("v22_latin1", Id3v2(2, 0, Frames(2, Encoding::Latin1)) + Audio(), 2);
    add("v22_utf16_bom", Id3v2(2, 0, Frames(2, Encoding::Utf16Le)) + Audio(), 2);
    add("v23_latin1", Id3v2(3, 0, Frames(3, Encoding::Latin1)) + Audio(), 3);
    add("v23_utf16_bom_le", Id3v2(3, 0, Frames(3, Encoding::Utf16Le)) + Audio(), 3);
    add("v23_utf16_bom_be", Id3v2(3, 0, Frames(3, Encoding::Utf16Be)) + Audio(), 3);
    // TagLib reads such text as empty; the genre then stands as written.
    Expected withoutBom = LatinFields;
    withoutBom.genre = u"(17)";
    add("v23_utf16_without_bom", Id3v2(3, 0, Frames(3, Encoding::Utf16NoBom)) + Audio(), 3, withoutBom);
    add("v24_latin1", Id3v2(4, 0, Frames(4, Encoding::Latin1)) + Audio(), 4);
    add("v24_utf16_bom", Id3v2(4, 0, Frames(4, Encoding::Utf16Le)) + Audio(), 4);
    add("v24_utf16be", Id3v2(4, 0, Frames(4, Encoding::Utf16BeNoBom)) + Audio(), 4);
    add("v24_utf8", Id3v2(4, 0, Frames(4, Encoding::Utf8)) + Audio(), 4);
    add("v24_padding_after_frames", Id3v2(4, 0, Frames(4, Encoding::Utf8) + std::string(2048, '\0')) + Audio(), 4);
    // Unsynchronisation: the whole tag in v2.3, each frame in v2.4. "ÿ" is
    // 0xFF in ISO-8859-1; before the 0xE9 of "é" or a zero it gets a zero after it.
    {
        const std::string frames = Text(3, "TIT2", Encoding::Latin1, u"\u00ff\u00e9\u00ff", "") +
                                   Text(3, "TPE1", Encoding::Latin1, u"Artist", "");
        add("v23_unsynchronised", Id3v2(3, FlagUnsynchronisation, Unsynchronised(frames)) + Audio(), 3,
            Expected{u"\u00ff\u00e9\u00ff", u"Artist"});
        const std::string title = Encoded(Encoding::Latin1, u"\u00ff\u00e9\u00ff", "");
        const std::string frame = "TIT2" + Synchsafe(static_cast<std::uint32_t>(Unsynchronised(title).size())) +
                                  std::string("\x00\x02", 2) + Unsynchronised(title);
        add("v24_unsynchronised_frame", Id3v2(4, 0, frame + Text(4, "TPE1", Encoding::Utf8, u"", "Artist")) + Audio(),
            4, Expected{u"\u00ff\u00e9\u00ff", u"Artist"});
    }
    // Extended headers: v2.3's size leaves out its own four bytes, v2.4's counts them.
    add("v23_extended_header",
        Id3v2(3, FlagExtendedHeader, BigEndian(6, 4) + std::string(6, '\0') + Frames(3, Encoding::Latin1)) + Audio(), 3);
    add("v23_extended_header_with_crc",
        Id3v2(3, FlagExtendedHeader, BigEndian(10, 4) + std::string("\x80\0\0\0\0\0\x12\x34\x56\x78", 10) +
                                         Frames(3, Encoding::Latin1)) + Audio(), 3);
    add("v23_extended_header_unsynchronised",
        Id3v2(3, FlagExtendedHeader | FlagUnsynchronisation,
              Unsynchronised(BigEndian(6, 4) + std::string(6, '\0') + Frames(3, Encoding::Utf16Le))) + Audio(), 3);
    add("v24_extended_header",
        Id3v2(4, FlagExtendedHeader, Synchsafe(6) + std::string("\x01\x00", 2) + Frames(4, Encoding::Utf8)) + Audio(),
        4);
    {
        const std::string frames = Frames(4, Encoding::Utf8);
        add("v24_footer",
            Id3v2(4, FlagFooter, frames) + Id3v2Footer(4, FlagFooter, static_cast<std::uint32_t>(frames.size())) +
                Audio(), 4);
    }
    add("v24_several_values",
        Id3v2(4, 0, Text(4, "TPE1", Encoding::Utf8, u"", std::string("A\0B", 3)) +
                        Text(4, "TCON", Encoding::Utf8, u"", std::string("Rock\0Pop", 8))) + Audio(), 4,
        Expected{std::nullopt, u"A/B", std::nullopt, std::nullopt, std::nullopt, u"Rock"});
    add("v23_year_and_date",
        Id3v2(3, 0, Text(3, "TYER", Encoding::Latin1, u"2001", "") + Text(3, "TDAT", Encoding::Latin1, u"0305", "")) +
            Audio(), 3, Expected{std::nullopt, std::nullopt, std::nullopt, u"2001-05-03"});
    // TYER is no v2.4 frame: no year, whether its text has a byte order mark or not.
    add("v24_tyer_without_bom_is_no_year",
        Id3v2(4, 0, Text(4, "TIT2", Encoding::Latin1, u"T", "") + Text(4, "TYER", Encoding::Utf16NoBom, u"1999", "")) +
            Audio(), 4, Expected{u"T"});
    add("v23_genre_number_and_name",
        Id3v2(3, 0, Text(3, "TCON", Encoding::Latin1, u"(17)Rock", "")) + Audio(), 3,
        Expected{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"Rock"});
    // A comment with a description is a player's note; the one without is the comment.
    add("v24_comment_without_description_wins",
        Id3v2(4, 0, Frame(4, "COMM", std::string("\3eng") + "iTunNORM" + '\0' + " 0000") +
                        Frame(4, "COMM", std::string("\3eng") + '\0' + "Real comment")) + Audio(), 4,
        Expected{std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"Real comment"});
    // APE: at the end, before an ID3v1 trailer, version 1 and 2.
    const std::vector<std::pair<std::string, std::string>> items = {
        {"Title", "Caf\xC3\xA9 Title"}, {"Artist", "\xC3\x85ngstr\xC3\xB6m"}, {"Album", "Album"}, {"Year", "1999"},
        {"Comment", "Nice"},           {"Genre", "Rock"},                   {"Track", "7/12"}};
    const Expected apeFields{u"Caf\u00e9 Title", u"\u00c5ngstr\u00f6m", u"Album", u"1999", u"Nice", u"Rock", u"7/12"};
    add("ape_v2_at_the_end", Audio() + Ape(2, items), 2, apeFields, false, OtherTagKind::Ape);
    add("ape_v2_before_id3v1", Audio() + Ape(2, items) + Id3v1("Old"), 2, apeFields, true, OtherTagKind::Ape);
    add("ape_v1_before_id3v1", Audio() + Ape(1, items) + Id3v1("Old"), 1, apeFields, true, OtherTagKind::Ape);
    add("ape_keys_in_capitals", Audio() + Ape(2, {{"TITLE", "T"}, {"ARTIST", "A"}}), 2, Expected{u"T", u"A"}, false,
        OtherTagKind::Ape);
    return cases;
}

class ReadsOtherTags : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsOtherTags, FieldsAsTheTagHoldsThem)
{
    const ReadCase& c = GetParam();
    CountingFile file(c.file);
    OtherTags tags;
    ASSERT_EQ(TaggerModule::ReadOtherTags(file, c.id3v1, tags), Error::None);
    const OtherTag* tag = tags.Find(c.kind);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->error, Error::None) << Platform::Describe(tag->error);
    EXPECT_EQ(tag->major, c.major);
    EXPECT_EQ(tags.Source(), tag);
    const TaggerModule::OtherTagFields& f = tag->fields;
    EXPECT_EQ(f.title, c.fields.title);
    EXPECT_EQ(f.artist, c.fields.artist);
    EXPECT_EQ(f.album, c.fields.album);
    EXPECT_EQ(f.year, c.fields.year);
    EXPECT_EQ(f.comment, c.fields.comment);
    EXPECT_EQ(f.genre, c.fields.genre);
    EXPECT_EQ(f.track, c.fields.track);

    // The direct reading of the common tags and TagLib's own, its twin, agree.
    CountingFile again(c.file);
    OtherTags byTagLib;
    ASSERT_EQ(TaggerModule::ReadOtherTags(again, c.id3v1, byTagLib, true, TaggerModule::ReadWay::TagLibAlone),
              Error::None);
    const OtherTag* twin = byTagLib.Find(c.kind);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->fields.title, f.title);
    EXPECT_EQ(twin->fields.artist, f.artist);
    EXPECT_EQ(twin->fields.album, f.album);
    EXPECT_EQ(twin->fields.year, f.year);
    EXPECT_EQ(twin->fields.comment, f.comment);
    EXPECT_EQ(twin->fields.genre, f.genre);
    EXPECT_EQ(twin->fields.track, f.track);
}

INSTANTIATE_TEST_SUITE_P(Tags, ReadsOtherTags, testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged and hostile tags: an error of the tag, never more read than the
// tag declares (here: a few KiB at most, whatever the file's size).
struct HostileCase {
    const char* name;
    std::string bytes;
    std::uint64_t size;  // the file's, zeros after the bytes
    bool id3v1;
    OtherTagKind kind;
    Error error;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::uint64_t GiB = 1ull << 30;

std::vector<HostileCase> HostileCases()
{
    const std::string title = Text(3, "TIT2", Encoding::Latin1, u"Title", "");
    std::string overrun = "TIT2" + BigEndian(5000, 4) + std::string(2, '\0') + "\0Title";
    std::string apeOverrun = Ape(2, {{"Title", "T"}});
    apeOverrun.replace(32, 4, LittleEndian(1u << 30));  // the item's value "is" 1 GiB long
    std::string apeHuge = Ape(2, {{"Title", "T"}});
    apeHuge.replace(apeHuge.size() - 32 + 12, 4, LittleEndian(static_cast<std::uint32_t>(GiB)));
    std::string apeTooMany = Ape(2, {{"Title", "T"}});
    apeTooMany.replace(apeTooMany.size() - 32 + 16, 4, LittleEndian(1000000));
    std::string apeTooSmall = Ape(2, {{"Title", "T"}});
    apeTooSmall.replace(apeTooSmall.size() - 32 + 12, 4, LittleEndian(8));
    // Tag after tag after tag: TagLib looks for one more after the first.
    std::string chain;
    for (int i = 0; i < 1000; ++i)
        chain += Id3v2(3, 0, std::string());
    return {
        {"id3v2_size_past_the_end", Id3v2(3, 0, title).substr(0, 6) + Synchsafe(1 << 20) + title, 4096, false,
         OtherTagKind::Id3v2, Error::Id3v2PastEnd},
        // 1 GiB in plain bytes reads as 128 MiB synchsafe: more than a tag is read up to.
        {"id3v2_declares_1_gib", std::string("ID3\3\0\0", 6) + BigEndian(static_cast<std::uint32_t>(GiB), 4),
         2 * GiB, false, OtherTagKind::Id3v2, Error::Id3v2TooLarge},
        {"id3v2_size_byte_with_its_high_bit", std::string("ID3\3\0\0", 6) + std::string("\x40\x80\0\0", 4),
         2 * GiB, false, OtherTagKind::Id3v2, Error::Id3v2Damaged},
        {"id3v2_largest_declared_size_in_a_larger_file", std::string("ID3\4\0\0", 6) + Synchsafe(0x0FFFFFFF),
         2 * GiB, false, OtherTagKind::Id3v2, Error::Id3v2TooLarge},
        {"id3v2_frame_overruns_the_tag", Id3v2(3, 0, overrun) + Audio(), 0, false, OtherTagKind::Id3v2,
         Error::Id3v2Damaged},
        // An encoding byte no text encoding has, which TagLib would take as one.
        {"id3v2_text_encoding_out_of_range", Id3v2(3, 0, Frame(3, "TIT2", std::string("\x80Title"))) + Audio(), 0,
         false, OtherTagKind::Id3v2, Error::Id3v2Damaged},
        {"id3v2_unknown_version", Id3v2(5, 0, title) + Audio(), 0, false, OtherTagKind::Id3v2, Error::Id3v2Damaged},
        {"id3v2_extended_header_larger_than_the_tag", Id3v2(3, FlagExtendedHeader, BigEndian(5000, 4) + title),
         0, false, OtherTagKind::Id3v2, Error::Id3v2Damaged},
        // A 0xFF at the end of an unsynchronised tag, where a zero must follow.
        {"id3v2_bad_unsynchronisation", Id3v2(3, FlagUnsynchronisation, title + "\xFF"), 0, false,
         OtherTagKind::Id3v2, Error::None},
        {"id3v2_one_after_another", chain + Audio(), 0, false, OtherTagKind::Id3v2, Error::None},
        {"ape_size_past_the_start", Audio(16).substr(0, 0) + apeHuge.substr(apeHuge.size() - 32), 0, false,
         OtherTagKind::Ape, Error::ApePastEnd},
        {"ape_1_gib_declared_in_a_larger_file", std::string(), 2 * GiB, false, OtherTagKind::Ape, Error::ApeTooLarge},
        {"ape_item_overruns_the_tag", Audio() + apeOverrun, 0, false, OtherTagKind::Ape, Error::ApeDamaged},
        {"ape_more_items_than_fit", Audio() + apeTooMany, 0, false, OtherTagKind::Ape, Error::ApeDamaged},
        {"ape_smaller_than_its_footer", Audio() + apeTooSmall, 0, false, OtherTagKind::Ape, Error::ApeDamaged},
    };
}

class HostileTags : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileTags, AreErrorsOfTheTagAndReadLittle)
{
    HostileCase c = GetParam();
    std::string bytes = c.bytes;
    std::uint64_t size = std::max<std::uint64_t>(c.size, bytes.size());
    if (std::string(c.name) == "ape_1_gib_declared_in_a_larger_file") {
        // The footer at the very end of a 2 GiB file, declaring 1 GiB of items.
        std::string footer = Ape(2, {{"Title", "T"}});
        footer = footer.substr(footer.size() - 32);
        footer.replace(12, 4, LittleEndian(static_cast<std::uint32_t>(GiB)));
        class EndFile final : public Platform::File {
        public:
            EndFile(std::uint64_t size, std::string end) : size_(size), end_(std::move(end)) {}
            std::uint64_t Size() const override { return size_; }
            std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
            {
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - position));
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint64_t at = position + i;
                    const std::uint64_t endAt = size_ - end_.size();
                    buffer[i] = at >= endAt ? static_cast<std::uint8_t>(end_[at - endAt]) : 0;
                }
                read += n;
                return n;
            }
            std::size_t WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
            bool Truncate(std::uint64_t) override { return false; }
            Platform::Error LastError() const override { return Platform::Error::None; }
            std::uint64_t read = 0;

        private:
            std::uint64_t size_;
            std::string end_;
        };
        EndFile file(size, footer);
        OtherTags tags;
        ASSERT_EQ(TaggerModule::ReadOtherTags(file, false, tags), Error::None);
        const OtherTag* tag = tags.Find(OtherTagKind::Ape);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->error, c.error);
        EXPECT_LE(file.read, 8192u);
        return;
    }
    CountingFile file(bytes, size);
    OtherTags tags;
    ASSERT_EQ(TaggerModule::ReadOtherTags(file, c.id3v1, tags), Error::None);
    const OtherTag* tag = tags.Find(c.kind);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->error, c.error) << Platform::Describe(tag->error);
    if (c.error != Error::None) {
        EXPECT_TRUE(tag->fields.Empty());
    }
    // Never the file: what the tag declares and a little at either end.
    EXPECT_LE(file.bytesRead, bytes.size() + 8192);
    EXPECT_LE(file.bytesRead, 64u * 1024);
}

INSTANTIATE_TEST_SUITE_P(Tags, HostileTags, testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The source of an ID3v1 tag: ID3v2 first, APE where ID3v2 has nothing.
struct SourceCase {
    const char* name;
    std::string file;
    bool found;
    OtherTagKind kind;
};

void PrintTo(const SourceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PicksTheSource : public testing::TestWithParam<SourceCase> {};

TEST_P(PicksTheSource, Id3v2BeforeApe)
{
    const SourceCase& c = GetParam();
    CountingFile file(c.file);
    OtherTags tags;
    ASSERT_EQ(TaggerModule::ReadOtherTags(file, false, tags), Error::None);
    const OtherTag* source = tags.Source();
    ASSERT_EQ(source != nullptr, c.found);
    if (source)
        EXPECT_EQ(source->kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, PicksTheSource,
    testing::Values(
        SourceCase{"both_id3v2_wins", Id3v2(4, 0, Text(4, "TIT2", Encoding::Utf8, u"", "V2")) + Audio() +
                                          Ape(2, {{"Title", "Ape"}}),
                   true, OtherTagKind::Id3v2},
        SourceCase{"empty_id3v2_gives_way_to_ape",
                   Id3v2(4, 0, std::string(100, '\0')) + Audio() + Ape(2, {{"Title", "Ape"}}), true,
                   OtherTagKind::Ape},
        SourceCase{"damaged_id3v2_is_the_source_for_its_error",
                   Id3v2(4, 0, "TIT2" + Synchsafe(900) + std::string(2, '\0') + "\3x") + Audio() +
                       Ape(2, {{"Title", "Ape"}}),
                   true, OtherTagKind::Id3v2},
        SourceCase{"neither", Audio() + Id3v1("Only v1"), false, OtherTagKind::Id3v2},
        SourceCase{"picture_only_id3v2_and_nothing_else",
                   Id3v2(3, 0, Frame(3, "APIC", std::string("\0image/png\0\3\0", 13) + "PNG")) + Audio(), false,
                   OtherTagKind::Id3v2}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch from names reads only the start of the tag for its comparison: a
// tag of a large picture costs it no more than one read.
TEST(Id3v2Check, ReadsOnlyTheStartOfALargeTag)
{
    const std::string frames = Text(3, "TPE1", Encoding::Latin1, u"Old Artist", "") +
                               Frame(3, "APIC", std::string("\0image/png\0\3\0", 13) + std::string(1 << 20, 'P'));
    CountingFile file(Id3v2(3, 0, frames) + Audio());
    std::optional<OtherTag> tag;
    ASSERT_EQ(TaggerModule::ReadId3v2Tag(file, tag), Error::None);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->error, Error::None);
    EXPECT_EQ(tag->fields.artist, std::optional<std::u16string>(u"Old Artist"));
    EXPECT_EQ(file.reads, 1u);
    EXPECT_LE(file.bytesRead, 4096u);
}

}  // namespace
