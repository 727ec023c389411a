/*
 * Three header bytes are cut into bit fields once, by SplitHeader, and both expectations start
 * from that split. ExpectedHeader turns the fields into numbers that show their binary digits,
 * while ExpectedReport uses the same fields as indexes into text tables and adds the lines for the
 * tag it is given. The functions keep no state, so calls may come in any order. Reserved bit
 * patterns are ordinary input here and come out as "<error>" in the report, without a failure
 * path.
 */
#pragma once

// An independent computation of the frame header record and of the file
// information report, from the raw header bits by shifts and masks and from
// tables written out by value, for the exhaustive test and the fuzz target to
// check the decoder and the report against.

#include "mpeginfo/FrameHeader.h"
#include "tag/MP3Tag.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

// Each member holds its field shifted down to bit 0, so a two-bit field is 0 to 3 and bitRate is 0
// to 15. The tables below are indexed with these values unchecked and rely on those ranges.
struct HeaderBits {
    unsigned version, layer, protection, bitRate, sampleRate, padding, privateBit, channelMode, modeExtension,
        copyright, original, emphasis;
};

// Bytes 2 to 4 of the file; byte 1 (the sync) plays no part.
inline HeaderBits SplitHeader(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    const std::uint32_t h = (static_cast<std::uint32_t>(b2) << 16) | (static_cast<std::uint32_t>(b3) << 8) | b4;
    // The top three bits of b2 are masked away with the sync. For example FB 90 64 gives version
    // 3, layer 1, protection 1, bitRate 9, sampleRate 0, channelMode 1, modeExtension 2 and
    // original 1, with the other fields 0.
    return {(h >> 19) & 3u, (h >> 17) & 3u, (h >> 16) & 1u, (h >> 12) & 15u, (h >> 10) & 3u, (h >> 9) & 1u,
            (h >> 8) & 1u,  (h >> 6) & 3u,  (h >> 4) & 3u,  (h >> 3) & 1u,   (h >> 2) & 1u,  h & 3u};
}

// The bits as a number whose decimal digits are the bits: 0b10 -> 10.
inline std::int32_t DigitNumber(unsigned bits)
{
    std::int32_t n = 0, place = 1;
    // The lowest bit is taken first and place grows tenfold per bit: 9 is 0b1001, so 1 + 1000 =
    // 1001. Leading zeros vanish (0b01 gives 1) and zero skips the loop. The widest field has four
    // bits, which keeps place far from overflow.
    for (; bits != 0; bits >>= 1, place *= 10)
        n += static_cast<std::int32_t>(bits & 1u) * place;
    return n;
}

inline TaggerModule::FrameHeader ExpectedHeader(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    const HeaderBits b = SplitHeader(b2, b3, b4);
    TaggerModule::FrameHeader h;
    h.Layer = DigitNumber(b.layer);
    h.Version = DigitNumber(b.version);
    h.Protection = DigitNumber(b.protection);
    h.Padding = DigitNumber(b.padding);
    h.ChannelMode = DigitNumber(b.channelMode);
    h.ModeExtension = DigitNumber(b.modeExtension);
    h.Original = DigitNumber(b.original);
    h.SampleRate = DigitNumber(b.sampleRate);
    // This is the four-bit index written as digits, not a rate: index 9 becomes 1001, although for
    // MPEG 1 Layer III it means 128 kbit.
    h.BitRate = DigitNumber(b.bitRate);
    h.PrivateBit = static_cast<std::uint8_t>(b.privateBit);
    h.Copyright = DigitNumber(b.copyright);
    h.Emphasis = DigitNumber(b.emphasis);
    return h;
}

// Widens byte by byte without decoding UTF-8. The step through unsigned char keeps a byte such as
// 0xE9 at 0x00E9; where char is signed, a direct cast would give 0xFFE9.
inline std::u16string Widen(std::string_view s)
{
    std::u16string out;
    for (char c : s)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
    return out;
}

// The kbit rate, or 0 for "<error>". Version bits: 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5, 1 reserved;
// layer bits: 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved. MPEG 2 and 2.5 share their rates.
inline int ExpectedKbit(unsigned version, unsigned layer, unsigned index)
{
    // Index 0 and index 15 hold 0 in every table, so both end as "<error>" in the report.
    static constexpr std::array<int, 16> v1l1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
    static constexpr std::array<int, 16> v1l2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    static constexpr std::array<int, 16> v1l3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr std::array<int, 16> v2l1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
    static constexpr std::array<int, 16> v2l23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    // Reserved values must leave here, since the choices below would otherwise take layer 0 for
    // Layer III and version 1 for MPEG 2.
    if (layer == 0 || version == 1)
        return 0;
    if (version == 3)
        return layer == 3 ? v1l1[index] : layer == 2 ? v1l2[index] : v1l3[index];
    return layer == 3 ? v2l1[index] : v2l23[index];
}

inline std::u16string TagValue(std::string_view label, std::u16string_view value)
{
    std::u16string line = Widen(label);
    for (char16_t c : value)
        line += c == u'\0' ? u' ' : c;  // the report shows a NUL as a space
    return line;
}

// The order of the lines and the empty ones between groups are part of the expectation. There are
// 18 lines without a tag and 23 with one, each one fewer when the layer is reserved.
inline std::vector<std::u16string> ExpectedReport(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
                                                  const TaggerModule::MP3Tag& tag)
{
    const HeaderBits b = SplitHeader(b2, b3, b4);
    static constexpr std::array<std::string_view, 4> versions = {"2.5", "<error>", "2.0", "1.0"};
    static constexpr std::array<std::string_view, 4> layers = {"<error>", "3", "2", "1"};
    // The row is the version and the column the sample rate index; row 1 is the reserved version,
    // so it is an error whatever the index.
    static constexpr std::array<std::array<std::string_view, 4>, 4> rates = {{
        {"11,025 Hz", "12,000 Hz", "8,000 Hz", "<error>"},
        {"<error>", "<error>", "<error>", "<error>"},
        {"22,050 Hz", "24,000 Hz", "16,000 Hz", "<error>"},
        {"44,100 Hz", "48,000 Hz", "32,000 Hz", "<error>"},
    }};
    static constexpr std::array<std::string_view, 4> channels = {"Stereo", "Joint Stereo", "Dual Channel Mono",
                                                                 "Single Channel Mono"};
    static constexpr std::array<std::string_view, 4> layer3Ext = {"No Stereo", "Intensity Stereo", "M/S Stereo",
                                                                  "Intensity & M/S Stereo"};
    static constexpr std::array<std::string_view, 4> bands = {"Bands 4 to 31", "Bands 8 to 31", "Bands 12 to 31",
                                                              "Bands 16 to 31"};
    static constexpr std::array<std::string_view, 4> emphases = {"none", "50/15 ms", "<error>", "CCIT J.17"};

    std::vector<std::u16string> lines;
    auto add = [&](std::string_view label, std::string_view value) {
        lines.push_back(Widen(label) + Widen(value));
    };
    lines.emplace_back();
    add("MPEG Version: ", versions[b.version]);
    add("Layer: ", layers[b.layer]);
    lines.emplace_back();
    add("Sample Rate: ", rates[b.version][b.sampleRate]);
    const int kbit = ExpectedKbit(b.version, b.layer, b.bitRate);
    // Both branches must be std::string to share a type. The temporary outlives the call, and add
    // copies the text before returning.
    add("Bit Rate: ", kbit == 0 ? std::string("<error>") : std::to_string(kbit) + " kbit");
    lines.emplace_back();
    add("Channel Mode: ", channels[b.channelMode]);
    // The layer alone picks the wording, so the line appears even when the channel mode is not
    // joint stereo. A reserved layer has no such line.
    if (b.layer == 1)
        add("Mode Extension: ", layer3Ext[b.modeExtension]);
    else if (b.layer != 0)
        add("Mode Extension: ", bands[b.modeExtension]);
    add("Emphasis: ", emphases[b.emphasis]);
    add("Padding: ", b.padding ? "yes" : "no");
    lines.emplace_back();
    // The protection bit is inverted: a set bit means that no CRC follows the header.
    add("CRC: ", b.protection ? "no" : "yes");
    add("Copyright: ", b.copyright ? "yes" : "no");
    add("Original: ", b.original ? "yes" : "no");
    add("Private Bit: ", b.privateBit ? "1" : "0");
    lines.emplace_back();
    if (!tag.HasTag) {
        add("No MP3 Tag present", "");
        return lines;
    }
    lines.push_back(TagValue("Artist: ", tag.Artist.View()));
    lines.push_back(TagValue("Title: ", tag.Title.View()));
    lines.push_back(TagValue("Album: ", tag.Album.View()));
    lines.push_back(TagValue("Year: ", tag.Year.View()));
    lines.push_back(TagValue("Comment: ", tag.Comment.View()));
    // The genre is expected as its number, not as a name.
    add("Genre: ", std::to_string(tag.Genre));
    return lines;
}

}  // namespace TestSupport
