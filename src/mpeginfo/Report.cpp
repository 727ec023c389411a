#include "mpeginfo/Report.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace TaggerModule {
namespace {

// The header fields hold their bits as decimal digits (binary 10 is held as
// ten); the tables below are indexed by the plain bit value.
// Returns -1 for a number that is not such a digit number of at most width digits.
int BitsOf(std::int32_t digitNumber, int width)
{
    // Refused first because the remainder of a negative number is negative and would slip past the
    // digit test below.
    if (digitNumber < 0)
        return -1;
    int bits = 0;
    int place = 1;
    // Reads decimal digits from the right as bits: 10 with width 2 gives 0 * 1 + 1 * 2 = 2, and
    // 1011 with width 4 gives 11.
    for (int i = 0; i < width; ++i) {
        const int digit = digitNumber % 10;
        if (digit > 1)
            return -1;
        bits += digit * place;
        place *= 2;
        digitNumber /= 10;
    }
    // Digits left over mean the number is too wide: 100 with width 2 leaves 1, so the result is
    // -1.
    return digitNumber == 0 ? bits : -1;
}

// Version bits 20-19: 00 MPEG 2.5, 01 reserved, 10 MPEG 2, 11 MPEG 1.
constexpr int Mpeg25 = 0b00, Mpeg2 = 0b10, Mpeg1 = 0b11;
// Layer bits 18-17: 00 reserved, 01 Layer III, 10 Layer II, 11 Layer I.
constexpr int LayerIII = 0b01, LayerII = 0b10, LayerI = 0b11;

// By version bits 20-19.
static constexpr std::array<std::string_view, 4> VersionNames = {"2.5", "<error>", "2.0", "1.0"};
// By layer bits 18-17.
static constexpr std::array<std::string_view, 4> LayerNames = {"<error>", "3", "2", "1"};

// Hz by version bits 20-19, then sampling-rate bits 11-10; 0 is reserved.
static constexpr std::array<std::array<int, 4>, 4> SampleRates = {{
    {11025, 12000, 8000, 0},   // MPEG 2.5
    {0, 0, 0, 0},              // reserved version
    {22050, 24000, 16000, 0},  // MPEG 2
    {44100, 48000, 32000, 0},  // MPEG 1
}};

// kbit by bit-rate bits 15-12; 0 stands for the free format (0000) and the bad index (1111).
using BitRateColumn = std::array<int, 16>;
// Sixteen entries, so that every value of four bits is a valid index without a further check.
static constexpr BitRateColumn Mpeg1LayerI = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
static constexpr BitRateColumn Mpeg1LayerII = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
static constexpr BitRateColumn Mpeg1LayerIII = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
// MPEG 2 and MPEG 2.5.
static constexpr BitRateColumn Mpeg2LayerI = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
static constexpr BitRateColumn Mpeg2LayerIIandIII = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// By channel-mode bits 7-6.
static constexpr std::array<std::string_view, 4> ChannelModes = {"Stereo", "Joint Stereo", "Dual Channel Mono",
                                                          "Single Channel Mono"};

// By mode-extension bits 5-4: Layer III names its stereo coding, Layers I and II their bands.
static constexpr std::array<std::string_view, 4> StereoCodings = {"No Stereo", "Intensity Stereo", "M/S Stereo",
                                                           "Intensity & M/S Stereo"};
static constexpr std::array<std::string_view, 4> IntensityBands = {"Bands 4 to 31", "Bands 8 to 31", "Bands 12 to 31",
                                                            "Bands 16 to 31"};

// By emphasis bits 1-0.
static constexpr std::array<std::string_view, 4> Emphases = {"none", "50/15 ms", "<error>", "CCIT J.17"};

// Shown for reserved, unknown and malformed values alike.
constexpr std::string_view Error = "<error>";

// Widens each byte to one UTF-16 unit without decoding, which suits the ASCII labels and values
// used here. The step through unsigned char keeps a byte above 0x7F from being sign-extended to
// 0xFFxx.
std::u16string Line(std::string_view label, std::string_view value)
{
    std::u16string line;
    line.reserve(label.size() + value.size());
    for (char ch : label)
        line += static_cast<char16_t>(static_cast<unsigned char>(ch));
    for (char ch : value)
        line += static_cast<char16_t>(static_cast<unsigned char>(ch));
    return line;
}

// Accepts the -1 of BitsOf as well as an index past the end, so callers can pass its result
// straight on.
template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int index)
{
    return index < 0 || static_cast<std::size_t>(index) >= N ? Error : table[static_cast<std::size_t>(index)];
}

// Null for a reserved version or layer and for the -1 that BitsOf gives, so the caller must test
// it before taking an entry.
const BitRateColumn* BitRates(int version, int layer)
{
    if (version == Mpeg1) {
        switch (layer) {
        case LayerI: return &Mpeg1LayerI;
        case LayerII: return &Mpeg1LayerII;
        case LayerIII: return &Mpeg1LayerIII;
        default: return nullptr;
        }
    }
    if (version == Mpeg2 || version == Mpeg25) {
        switch (layer) {
        case LayerI: return &Mpeg2LayerI;
        case LayerII:
        case LayerIII: return &Mpeg2LayerIIandIII;
        default: return nullptr;
        }
    }
    return nullptr;
}

// 44100 -> "44,100 Hz".
std::string Hertz(int rate)
{
    // The remainder is padded to three digits: 11025 splits into 11 and 25, giving "11,025 Hz",
    // and 8000 gives "8,000 Hz". Without the padding these would read "11,25" and "8,0". The rate
    // must not be negative.
    std::string text = std::to_string(rate % 1000);
    text.insert(0, 3 - text.size(), '0');
    return std::to_string(rate / 1000) + "," + text + " Hz";
}

std::u16string TagLine(std::string_view label, std::u16string_view value)
{
    std::u16string line = Line(label, "");
    for (char16_t ch : value)
        line += ch == u'\0' ? u' ' : ch;
    return line;
}

}  // namespace

HeaderValues ValuesOfHeader(const FrameHeader& header)
{
    const int version = BitsOf(header.Version, 2);
    const int layer = BitsOf(header.Layer, 2);
    const auto value = [](std::string_view text) { return text == Error ? std::string_view() : text; };

    HeaderValues values;
    values.Version = value(Lookup(VersionNames, version));
    const std::string_view layerName = Lookup(LayerNames, layer);
    values.Layer = layerName == Error ? 0 : layerName[0] - '0';
    const int sampleIndex = BitsOf(header.SampleRate, 2);
    values.SampleRateHz = version < 0 || sampleIndex < 0 ? 0 : SampleRates[version][sampleIndex];
    const int bitRateIndex = BitsOf(header.BitRate, 4);
    const BitRateColumn* column = BitRates(version, layer);
    values.BitRateKbit = column == nullptr || bitRateIndex < 0 ? 0 : (*column)[bitRateIndex];
    values.ChannelMode = value(Lookup(ChannelModes, BitsOf(header.ChannelMode, 2)));
    const int extension = BitsOf(header.ModeExtension, 2);
    if (layer == LayerIII)
        values.ModeExtension = value(Lookup(StereoCodings, extension));
    else if (layer == LayerI || layer == LayerII)
        values.ModeExtension = value(Lookup(IntensityBands, extension));
    values.Emphasis = value(Lookup(Emphases, BitsOf(header.Emphasis, 2)));
    return values;
}

std::vector<std::u16string> FileInfoReport(const FrameHeader& header, const MP3Tag& tag)
{
    const HeaderValues values = ValuesOfHeader(header);
    const auto orError = [](std::string_view text) { return text.empty() ? Error : text; };
    const bool layerKnown = values.Layer != 0;

    std::vector<std::u16string> lines;
    lines.emplace_back();
    lines.push_back(Line("MPEG Version: ", orError(values.Version)));
    lines.push_back(Line("Layer: ", layerKnown ? std::to_string(values.Layer) : std::string(Error)));
    lines.emplace_back();

    lines.push_back(Line("Sample Rate: ", values.SampleRateHz == 0 ? std::string(Error) : Hertz(values.SampleRateHz)));
    lines.push_back(Line("Bit Rate: ", values.BitRateKbit == 0 ? std::string(Error)
                                                                : std::to_string(values.BitRateKbit) + " kbit"));
    lines.emplace_back();

    lines.push_back(Line("Channel Mode: ", orError(values.ChannelMode)));
    if (layerKnown)
        lines.push_back(Line("Mode Extension: ", orError(values.ModeExtension)));
    lines.push_back(Line("Emphasis: ", orError(values.Emphasis)));
    lines.push_back(Line("Padding: ", header.Padding == 0 ? "no" : "yes"));
    lines.emplace_back();

    lines.push_back(Line("CRC: ", header.Protection == 1 ? "no" : "yes"));
    lines.push_back(Line("Copyright: ", header.Copyright != 0 ? "yes" : "no"));
    lines.push_back(Line("Original: ", header.Original != 0 ? "yes" : "no"));
    lines.push_back(Line("Private Bit: ", std::to_string(header.PrivateBit)));
    lines.emplace_back();

    if (!tag.HasTag) {
        lines.push_back(Line("No MP3 Tag present", ""));
        return lines;
    }
    lines.push_back(TagLine("Artist: ", tag.Artist.View()));
    lines.push_back(TagLine("Title: ", tag.Title.View()));
    lines.push_back(TagLine("Album: ", tag.Album.View()));
    lines.push_back(TagLine("Year: ", tag.Year.View()));
    lines.push_back(TagLine(CommentLabel, tag.Comment.View()));
    lines.push_back(Line("Genre: ", std::to_string(tag.Genre)));
    return lines;
}

}  // namespace TaggerModule
