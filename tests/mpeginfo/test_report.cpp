/*
 * Checks the lines that FileInfoReport builds from a frame header and a tag against literal
 * expected text. The plain tests compare a whole report or the tag lines of one, and two
 * parameterized suites cover the cells of the rate tables and the wording of single lines. Header
 * fields hold their bits written as decimal digits, so the bits 10 are the number ten, and the
 * case generators fill them in that form. Most comparisons go through Lines, which turns the
 * UTF-16 report into byte strings. Line positions count from 0, and the mode-extension line shifts
 * what follows it when it is present.
 */
#include "mpeginfo/Report.h"

#include "mpeginfo/FrameHeader.h"
#include "support/Fixtures.h"
#include "tag/TagFile.h"
#include "tag/Trailer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

// Gives one byte for each UTF-16 unit, so the width of a padded field survives the conversion. A
// unit of 0x80 or more becomes '?', and a character outside the BMP becomes two of them, so a test
// about such text has to compare the UTF-16 report itself.
std::string Ascii(const std::u16string& s)
{
    std::string out;
    for (char16_t ch : s)
        out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

std::vector<std::string> Lines(const FrameHeader& header, const MP3Tag& tag)
{
    std::vector<std::string> lines;
    for (const auto& line : FileInfoReport(header, tag))
        lines.push_back(Ascii(line));
    return lines;
}

// Needs a text no longer than width: the subtraction is unsigned, so a longer one would wrap to a
// huge count and the string constructor would throw. Pad("Foo", 30) adds 30 - 3 = 27 spaces.
std::string Pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

// Takes the whole path from file to text: the tag becomes a trailer, the file is written as
// header, audio and trailer, and both records are read back from it before they are formatted.
TEST(FileInfoReport, WorkedExample)
{
    TestSupport::TempDir dir;
    const std::string path = dir / "song.mp3";
    MP3Tag written;
    written.Artist = u"Foo";
    written.Title = u"Bar";
    written.Album = u"Baz";
    written.Year = u"1999";
    written.Comment = u"Qux";
    written.Genre = 17;
    const TrailerBytes trailer = RecordToTrailer(written);
    TestSupport::WriteAll(path, std::string("\xFF\xFB\x90\x64", 4) + TestSupport::Audio(1000) +
                                    std::string(trailer.begin(), trailer.end()));

    FrameHeader header;
    MP3Tag tag;
    // Both checks are fatal, because the comparison below means nothing unless both records were
    // read.
    ASSERT_EQ(ReadFrameHeader(path, header), 0);
    ASSERT_EQ(ReadTag(path, tag), 0);
    // The three-letter texts come back at the fixed width of 30, filled with spaces, while the
    // year fills its four places exactly.
    const std::vector<std::string> want = {
        "",
        "MPEG Version: 1.0",
        "Layer: 3",
        "",
        "Sample Rate: 44,100 Hz",
        "Bit Rate: 128 kbit",
        "",
        "Channel Mode: Joint Stereo",
        "Mode Extension: M/S Stereo",
        "Emphasis: none",
        "Padding: no",
        "",
        "CRC: no",
        "Copyright: no",
        "Original: yes",
        "Private Bit: 0",
        "",
        "Artist: " + Pad("Foo", 30),
        "Title: " + Pad("Bar", 30),
        "Album: " + Pad("Baz", 30),
        "Year: 1999",
        "Comment: " + Pad("Qux", 30),
        "Genre: 17",
    };
    EXPECT_EQ(Lines(header, tag), want);
}

// Zero is a real value for several fields: version 00 is MPEG 2.5, its sample-rate index 0 is
// 11,025 Hz, and protection bit 0 means that a CRC is present. Layer 00 is reserved, so the layer
// and the bit rate give <error> and the mode-extension line is left out. Without a tag, its part
// shrinks to one line.
TEST(FileInfoReport, AllZeroRecords)
{
    const std::vector<std::string> want = {
        "",
        "MPEG Version: 2.5",
        "Layer: <error>",
        "",
        "Sample Rate: 11,025 Hz",
        "Bit Rate: <error>",
        "",
        "Channel Mode: Stereo",
        "Emphasis: none",
        "Padding: no",
        "",
        "CRC: yes",
        "Copyright: no",
        "Original: no",
        "Private Bit: 0",
        "",
        "No MP3 Tag present",
    };
    EXPECT_EQ(Lines(FrameHeader{}, MP3Tag{}), want);
}

// Layer 0 leaves out the mode-extension line, so the blank line before the tag is at 15 and the
// six tag lines are at 16 to 21, 22 lines in all.
TEST(FileInfoReport, NulAndPaddingInTagValues)
{
    MP3Tag tag;  // fields zeroed: all NUL
    tag.HasTag = true;
    tag.Title[0] = u'A';
    tag.Title[2] = u'B';
    tag.Genre = -1;
    const std::vector<std::string> lines = Lines(FrameHeader{}, tag);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[15], "");
    EXPECT_EQ(lines[16], "Artist: " + std::string(30, ' '));
    // The title holds A, NUL, B and 27 more NULs. Each NUL shows as a space, even the one between
    // the letters, so the text must not end at the first NUL.
    EXPECT_EQ(lines[17], "Title: A B" + std::string(27, ' '));
    EXPECT_EQ(lines[18], "Album: " + std::string(30, ' '));
    EXPECT_EQ(lines[19], "Year: " + std::string(4, ' '));
    EXPECT_EQ(lines[20], "Comment: " + std::string(30, ' '));
    EXPECT_EQ(FileInfoReport(FrameHeader{}, tag).back(), u"Genre: -1");
}

// Compares UTF-16 directly, since Lines would turn the non-ASCII characters into '?' and hide a
// loss. The expected value passes through the same FixedText<30>, so this test is about the
// characters and leaves the exact padding to the others.
TEST(FileInfoReport, NonAsciiTagTextIsKept)
{
    MP3Tag tag;
    tag.HasTag = true;
    tag.Artist = u"Björk ☺";
    const auto lines = FileInfoReport(FrameHeader{}, tag);
    EXPECT_EQ(lines[16], u"Artist: " + FixedText<30>(u"Björk ☺").Value());
}

// The bits of a table index as the digit number the header fields hold.
std::int32_t DigitNumber(unsigned bits)
{
    // Works from the lowest bit up, each place worth ten times the one before: 9 is 1001 in binary
    // and gives 1 + 0 + 0 + 1000 = 1001. The input must stay within nine bits, as place would
    // overflow after the tenth; the callers pass four at most.
    std::int32_t number = 0;
    for (std::int32_t place = 1; bits != 0; bits >>= 1, place *= 10)
        number += static_cast<std::int32_t>(bits & 1u) * place;
    return number;
}

// The header selects a table cell, and want is the full text of the line at that position. Both
// positions come before the mode-extension line, so they hold for every layer.
struct CellCase {
    std::string label;
    FrameHeader header;
    std::size_t line;  // 4: sample rate, 5: bit rate
    std::string want;
};

// GoogleTest prints the parameter of a failed case with this operator, so the message shows the
// label instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CellCase& c) { return os << c.label; }

// Every cell of the sample-rate and bit-rate tables, with the published rates
// for the combinations outside the MPEG 1 and MPEG 2 Layer I columns.
std::vector<CellCase> RateCells()
{
    std::vector<CellCase> cells;
    struct RateColumn {
        std::string name;
        int version, layer;  // bits
        std::array<const char*, 16> rates;
    };
    const char* e = "<error>";
    // Each column is indexed by the four bits of the bit-rate field. Index 0 and index 15 give
    // <error> in all of them, and the columns with a reserved version or layer hold nothing else.
    const std::vector<RateColumn> columns = {
        {"Mpeg1LayerI", 0b11, 0b11, {e, "32", "64", "96", "128", "160", "192", "224", "256", "288", "320", "352", "384", "416", "448", e}},
        {"Mpeg1LayerII", 0b11, 0b10, {e, "32", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256", "320", "384", e}},
        {"Mpeg1LayerIII", 0b11, 0b01, {e, "32", "40", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256", "320", e}},
        {"Mpeg2LayerI", 0b10, 0b11, {e, "32", "48", "56", "64", "80", "96", "112", "128", "144", "160", "176", "192", "224", "256", e}},
        {"Mpeg25LayerI", 0b00, 0b11, {e, "32", "48", "56", "64", "80", "96", "112", "128", "144", "160", "176", "192", "224", "256", e}},
        {"Mpeg2LayerII", 0b10, 0b10, {e, "8", "16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128", "144", "160", e}},
        {"Mpeg2LayerIII", 0b10, 0b01, {e, "8", "16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128", "144", "160", e}},
        {"Mpeg25LayerII", 0b00, 0b10, {e, "8", "16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128", "144", "160", e}},
        {"Mpeg25LayerIII", 0b00, 0b01, {e, "8", "16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128", "144", "160", e}},
        {"Mpeg1ReservedLayer", 0b11, 0b00, {e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e}},
        {"Mpeg2ReservedLayer", 0b10, 0b00, {e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e}},
        {"Mpeg25ReservedLayer", 0b00, 0b00, {e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e}},
        {"ReservedVersionLayerI", 0b01, 0b11, {e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e}},
        {"ReservedVersionLayerIII", 0b01, 0b01, {e, e, e, e, e, e, e, e, e, e, e, e, e, e, e, e}},
    };
    for (const RateColumn& column : columns) {
        for (unsigned index = 0; index < 16; ++index) {
            CellCase c;
            // GoogleTest needs names that are unique and made of letters, digits and underscores,
            // so the label joins the column name and the index, as in BitRate_Mpeg1LayerIII_9.
            c.label = "BitRate_" + column.name + "_" + std::to_string(index);
            c.header.Version = DigitNumber(static_cast<unsigned>(column.version));
            c.header.Layer = DigitNumber(static_cast<unsigned>(column.layer));
            c.header.BitRate = DigitNumber(index);
            c.line = 5;
            const std::string rate = column.rates[index];
            // Only a real rate gets the unit. As rate is a std::string, == compares the text and
            // not the addresses.
            c.want = "Bit Rate: " + (rate == e ? rate : rate + " kbit");
            cells.push_back(c);
        }
    }

    struct SampleRow {
        std::string name;
        int version;
        std::array<const char*, 4> rates;
    };
    // These entries carry their unit and thousands separator already, unlike the bit rates. Index
    // 3 gives <error> for every version.
    const std::vector<SampleRow> rows = {
        {"Mpeg1", 0b11, {"44,100 Hz", "48,000 Hz", "32,000 Hz", e}},
        {"Mpeg2", 0b10, {"22,050 Hz", "24,000 Hz", "16,000 Hz", e}},
        {"Mpeg25", 0b00, {"11,025 Hz", "12,000 Hz", "8,000 Hz", e}},
        {"ReservedVersion", 0b01, {e, e, e, e}},
    };
    for (const SampleRow& row : rows) {
        for (unsigned index = 0; index < 4; ++index) {
            CellCase c;
            c.label = "SampleRate_" + row.name + "_" + std::to_string(index);
            c.header.Version = DigitNumber(static_cast<unsigned>(row.version));
            // Layer III serves for all rows, because the expected sample rate depends only on the
            // version and the index.
            c.header.Layer = 1;
            c.header.SampleRate = DigitNumber(index);
            c.line = 4;
            c.want = std::string("Sample Rate: ") + row.rates[index];
            cells.push_back(c);
        }
    }
    return cells;
}

class RateTables : public ::testing::TestWithParam<CellCase> {};

// The size check is fatal because lines[c.line] would read past the end of a report that is too
// short.
TEST_P(RateTables, Cell)
{
    const CellCase& c = GetParam();
    const std::vector<std::string> lines = Lines(c.header, MP3Tag{});
    ASSERT_GT(lines.size(), c.line);
    EXPECT_EQ(lines[c.line], c.want);
}

// The label becomes the last part of the test name, as in
// Cells/RateTables.Cell/SampleRate_Mpeg1_0, so a filter can run a single cell.
INSTANTIATE_TEST_SUITE_P(Cells, RateTables, ::testing::ValuesIn(RateCells()),
                         [](const auto& info) { return info.param.label; });

// The line is looked up by its prefix and not by position, which lets a case demand that it is
// absent.
struct LineCase {
    std::string label;
    FrameHeader header;
    std::string prefix;
    std::optional<std::string> want;  // nullopt: no line with that prefix
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.label; }

// The chosen field is written last, so a case about Version or Layer overrides the base values:
// With(&FrameHeader::Layer, 0) ends with layer 0, not 1.
FrameHeader With(std::int32_t FrameHeader::*field, std::int32_t value, std::int32_t layer = 1)
{
    FrameHeader h;
    h.Version = 11;
    h.Layer = layer;
    h.*field = value;
    return h;
}

std::vector<LineCase> LineCases()
{
    // This header does not come from With, so its version and layer keep the defaults of
    // FrameHeader instead of 11 and 1.
    FrameHeader privateBit;
    privateBit.PrivateBit = 1;
    // The meaning of the mode extension depends on the layer: 11 is "Intensity & M/S Stereo" for
    // Layer III (1) but "Bands 16 to 31" for Layers I (11) and II (10), so those cases pass the
    // layer too. The last three cases hold a digit above 1, five digits for a four-bit field, and
    // a negative number.
    return {
        {"Version1", With(&FrameHeader::Version, 11), "MPEG Version: ", "MPEG Version: 1.0"},
        {"Version2", With(&FrameHeader::Version, 10), "MPEG Version: ", "MPEG Version: 2.0"},
        {"Version25", With(&FrameHeader::Version, 0), "MPEG Version: ", "MPEG Version: 2.5"},
        {"VersionReserved", With(&FrameHeader::Version, 1), "MPEG Version: ", "MPEG Version: <error>"},
        {"LayerI", With(&FrameHeader::Layer, 11), "Layer: ", "Layer: 1"},
        {"LayerII", With(&FrameHeader::Layer, 10), "Layer: ", "Layer: 2"},
        {"LayerIII", With(&FrameHeader::Layer, 1), "Layer: ", "Layer: 3"},
        {"LayerReserved", With(&FrameHeader::Layer, 0), "Layer: ", "Layer: <error>"},
        {"Stereo", With(&FrameHeader::ChannelMode, 0), "Channel Mode: ", "Channel Mode: Stereo"},
        {"JointStereo", With(&FrameHeader::ChannelMode, 1), "Channel Mode: ", "Channel Mode: Joint Stereo"},
        {"DualChannel", With(&FrameHeader::ChannelMode, 10), "Channel Mode: ", "Channel Mode: Dual Channel Mono"},
        {"SingleChannel", With(&FrameHeader::ChannelMode, 11), "Channel Mode: ", "Channel Mode: Single Channel Mono"},
        {"LayerIIINoStereo", With(&FrameHeader::ModeExtension, 0, 1), "Mode Extension: ", "Mode Extension: No Stereo"},
        {"LayerIIIIntensity", With(&FrameHeader::ModeExtension, 1, 1), "Mode Extension: ", "Mode Extension: Intensity Stereo"},
        {"LayerIIIMS", With(&FrameHeader::ModeExtension, 10, 1), "Mode Extension: ", "Mode Extension: M/S Stereo"},
        {"LayerIIIBoth", With(&FrameHeader::ModeExtension, 11, 1), "Mode Extension: ", "Mode Extension: Intensity & M/S Stereo"},
        {"LayerIBands4", With(&FrameHeader::ModeExtension, 0, 11), "Mode Extension: ", "Mode Extension: Bands 4 to 31"},
        {"LayerIBands8", With(&FrameHeader::ModeExtension, 1, 11), "Mode Extension: ", "Mode Extension: Bands 8 to 31"},
        {"LayerIBands12", With(&FrameHeader::ModeExtension, 10, 11), "Mode Extension: ", "Mode Extension: Bands 12 to 31"},
        {"LayerIBands16", With(&FrameHeader::ModeExtension, 11, 11), "Mode Extension: ", "Mode Extension: Bands 16 to 31"},
        {"LayerIIBands4", With(&FrameHeader::ModeExtension, 0, 10), "Mode Extension: ", "Mode Extension: Bands 4 to 31"},
        {"LayerIIBands16", With(&FrameHeader::ModeExtension, 11, 10), "Mode Extension: ", "Mode Extension: Bands 16 to 31"},
        {"ReservedLayerNoExtension", With(&FrameHeader::ModeExtension, 11, 0), "Mode Extension: ", std::nullopt},
        {"EmphasisNone", With(&FrameHeader::Emphasis, 0), "Emphasis: ", "Emphasis: none"},
        {"Emphasis5015", With(&FrameHeader::Emphasis, 1), "Emphasis: ", "Emphasis: 50/15 ms"},
        {"EmphasisReserved", With(&FrameHeader::Emphasis, 10), "Emphasis: ", "Emphasis: <error>"},
        {"EmphasisCcit", With(&FrameHeader::Emphasis, 11), "Emphasis: ", "Emphasis: CCIT J.17"},
        {"NotPadded", With(&FrameHeader::Padding, 0), "Padding: ", "Padding: no"},
        {"Padded", With(&FrameHeader::Padding, 1), "Padding: ", "Padding: yes"},
        {"Protected", With(&FrameHeader::Protection, 0), "CRC: ", "CRC: yes"},
        {"Unprotected", With(&FrameHeader::Protection, 1), "CRC: ", "CRC: no"},
        {"Copyright", With(&FrameHeader::Copyright, 1), "Copyright: ", "Copyright: yes"},
        {"NoCopyright", With(&FrameHeader::Copyright, 0), "Copyright: ", "Copyright: no"},
        {"Original", With(&FrameHeader::Original, 1), "Original: ", "Original: yes"},
        {"Copy", With(&FrameHeader::Original, 0), "Original: ", "Original: no"},
        {"PrivateBit", privateBit, "Private Bit: ", "Private Bit: 1"},
        // Fields that no decoded header can hold still give a line, never a crash.
        {"NotADigitNumber", With(&FrameHeader::ChannelMode, 2), "Channel Mode: ", "Channel Mode: <error>"},
        {"TooManyDigits", With(&FrameHeader::BitRate, 11111), "Bit Rate: ", "Bit Rate: <error>"},
        {"Negative", With(&FrameHeader::SampleRate, -1), "Sample Rate: ", "Sample Rate: <error>"},
    };
}

class ReportLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReportLines, Line)
{
    const LineCase& c = GetParam();
    const std::vector<std::string> lines = Lines(c.header, MP3Tag{});
    std::vector<std::string> found;
    for (const auto& line : lines) {
        // With position 0, rfind tries a match at the start of the line only, so the same words
        // further on do not count.
        if (line.rfind(c.prefix, 0) == 0)
            found.push_back(line);
    }
    // Comparing the whole list of matches also catches a line that appears twice.
    if (c.want) {
        EXPECT_EQ(found, std::vector<std::string>{*c.want});
    } else {
        EXPECT_TRUE(found.empty());
    }
    // The layout around the lines never changes: the blank lines and the tag part;
    // only the reserved layer goes without its mode-extension line.
    const std::size_t n = lines.size();
    // Plain stereo is expected to keep its mode-extension line too, so the layer alone decides
    // between 17 and 18. The check is fatal because the lookups below rely on the size.
    ASSERT_EQ(n, c.header.Layer == 0 ? 17u : 18u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[6], "");
    // Counted from the end, because the mode-extension line moves both: they are at 15 and 16 of
    // 17 lines, or at 16 and 17 of 18.
    EXPECT_EQ(lines[n - 2], "");
    EXPECT_EQ(lines[n - 1], "No MP3 Tag present");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportLines, ::testing::ValuesIn(LineCases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
