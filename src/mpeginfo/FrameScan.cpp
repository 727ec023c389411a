#include "mpeginfo/FrameScan.h"

#include "tag/TagFile.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <vector>

namespace TaggerModule {
namespace {

namespace Id3v2 {
constexpr std::size_t HeaderSize = 10;
constexpr std::size_t FooterSize = 10;
constexpr std::uint8_t FooterFlag = 0x10;
constexpr std::array<std::uint8_t, 3> Id = {0x49, 0x44, 0x33};  // "ID3"
}  // namespace Id3v2

// The longest frame: Layer II at 160 kbit/s and 8 kHz with padding.
constexpr std::uint32_t MaxFrameLength = 2881;
constexpr std::size_t HeaderBytes = 4;

// Index by version bits (00 = 2.5, 10 = 2, 11 = 1), then by bit-rate index.
constexpr std::array<std::array<int, 15>, 3> BitRatesV1 = {{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // Layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // Layer III
}};
constexpr std::array<std::array<int, 15>, 3> BitRatesV2 = {{
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},  // Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // Layer II
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // Layer III
}};
// MPEG 1 rates. ReadFrameFacts halves them for version 2 and quarters them for 2.5, so 44100 also
// yields 22050 and 11025.
constexpr std::array<int, 3> SampleRatesV1 = {44100, 48000, 32000};

// Total size of an ID3v2 tag starting at bytes, or 0 when they do not start one.
std::uint64_t Id3v2Size(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < Id3v2::HeaderSize || !std::equal(Id3v2::Id.begin(), Id3v2::Id.end(), bytes.begin()))
        return 0;
    // A real tag never has 0xFF in its version bytes, so this is audio or junk that happens to
    // spell the id.
    if (bytes[3] == 0xFF || bytes[4] == 0xFF)
        return 0;
    std::uint64_t size = 0;
    // The size is four bytes of seven bits each, high byte first: 00 00 02 01 gives 2 * 128 + 1 =
    // 257. A byte with its top bit set cannot belong to such a number.
    for (std::size_t i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80)
            return 0;
        size = (size << 7) | bytes[i];
    }
    // The stored size leaves out the header and the optional footer. The 257 above makes a tag of
    // 267 bytes, or 277 with a footer.
    return Id3v2::HeaderSize + size + ((bytes[5] & Id3v2::FooterFlag) ? Id3v2::FooterSize : 0);
}

// The masks leave out the protection bit, bit rate and padding, which may differ between frames of
// one stream, as with variable bit rate.
bool SameStream(std::span<const std::uint8_t, 4> a, std::span<const std::uint8_t, 4> b)
{
    // Version, layer and sample rate stay for a whole stream.
    return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C);
}

// A header that would be a frame's but for its bit-rate index 0: the free format.
bool IsFreeFormat(std::span<const std::uint8_t, 4> bytes)
{
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && versionBits != 1 && layerBits != 0 &&
           (bytes[2] >> 4) == 0 && sampleRateIndex != 3;
}

// The next free-format header of the same stream: every bit the same but
// padding and mode extension, which change from frame to frame.
bool SameFreeFormatFrame(std::span<const std::uint8_t, 4> a, std::span<const std::uint8_t, 4> b)
{
    constexpr std::uint8_t PaddingBit = 0x02;
    constexpr std::uint8_t ModeExtensionBits = 0x30;
    return a[0] == b[0] && a[1] == b[1] && (a[2] & ~PaddingBit) == (b[2] & ~PaddingBit) &&
           (a[3] & ~ModeExtensionBits) == (b[3] & ~ModeExtensionBits);
}

// No frame is shorter than its header and the least side information.
constexpr std::size_t ShortestFreeFormatFrame = 24;

// Where an encoder's information frame carries its mark: after the side
// information in Layer III (Xing, Info), at byte 36 for VBRI.
std::string_view InfoFrameOf(std::span<const std::uint8_t> frame)
{
    const auto markAt = [&](std::size_t at, std::string_view mark) {
        return frame.size() >= at + mark.size() &&
               std::equal(mark.begin(), mark.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                          [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
    };
    const int versionBits = (frame[1] >> 3) & 3;
    const int layerBits = (frame[1] >> 1) & 3;
    if (layerBits != 1)
        return {};  // Layer III only
    const bool mono = (frame[3] >> 6) == 3;
    const bool protectedByCrc = (frame[1] & 1) == 0;
    const std::size_t sideInformation = versionBits == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t xingAt = HeaderBytes + (protectedByCrc ? 2 : 0) + sideInformation;
    if (markAt(xingAt, "Xing"))
        return "Xing";
    if (markAt(xingAt, "Info"))
        return "Info";
    if (markAt(HeaderBytes + 32, "VBRI"))
        return "VBRI";
    return {};
}

}  // namespace

// Example: FF FB 90 00 is version bits 3, layer bits 1, bit-rate index 9 and sample-rate index 0,
// so MPEG 1 Layer III at 128 kbit/s and 44100 Hz. Its length is 144 * 128000 / 44100 = 417 bytes,
// rounded down.
std::optional<FrameFacts> ReadFrameFacts(std::span<const std::uint8_t, 4> bytes)
{
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitRateIndex = bytes[2] >> 4;
    const int sampleRateIndex = (bytes[2] >> 2) & 3;
    const int padding = (bytes[2] >> 1) & 1;
    // Reserved version, layer and sample rate; free format (0) and "bad" (15).
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return std::nullopt;

    FrameFacts facts;
    facts.Layer = 4 - layerBits;
    const bool v1 = versionBits == 3;
    facts.VersionTimesTen = v1 ? 10 : versionBits == 2 ? 20 : 25;
    const auto& rates = v1 ? BitRatesV1 : BitRatesV2;
    facts.BitRateKbps = rates[static_cast<std::size_t>(facts.Layer - 1)][static_cast<std::size_t>(bitRateIndex)];
    facts.SampleRateHz = SampleRatesV1[static_cast<std::size_t>(sampleRateIndex)] / (v1 ? 1 : versionBits == 2 ? 2 : 4);
    facts.Channels = ((bytes[3] >> 6) == 3) ? 1 : 2;

    const std::uint32_t bitRate = static_cast<std::uint32_t>(facts.BitRateKbps) * 1000;
    const auto rate = static_cast<std::uint32_t>(facts.SampleRateHz);
    if (facts.Layer == 1)
        facts.Length = (12 * bitRate / rate + static_cast<std::uint32_t>(padding)) * 4;
    else if (facts.Layer == 3 && !v1)
        facts.Length = 72 * bitRate / rate + static_cast<std::uint32_t>(padding);
    else
        facts.Length = 144 * bitRate / rate + static_cast<std::uint32_t>(padding);
    return facts;
}

Platform::Error ScanFirstFrame(const std::string& path, FrameScan& scan, Platform::FileSystem& fs)
{
    Platform::Error error = Platform::Error::None;
    auto file = fs.Open(path, Platform::Access::Read, error);
    if (!file)
        return error;
    const std::uint64_t size = file->Size();

    auto readAt = [&](std::uint64_t position, std::vector<std::uint8_t>& buffer) {
        const std::size_t got = file->ReadAt(position, buffer);
        buffer.resize(got);
        return got > 0 || file->LastError() == Platform::Error::None;
    };

    // Tags may follow each other (an editor prepending to an old one).
    std::uint64_t start = 0;
    while (start < size) {
        std::vector<std::uint8_t> head(Id3v2::HeaderSize);
        if (!readAt(start, head))
            return file->LastError();
        const std::uint64_t tagSize = Id3v2Size(head);
        if (tagSize == 0)
            break;
        start += tagSize;
    }
    if (start >= size)
        return Platform::Error::NoFrameFound;

    const std::uint64_t window = std::min<std::uint64_t>(size - start, FrameScanLimit + MaxFrameLength + HeaderBytes);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(window));
    if (!readAt(start, bytes))
        return file->LastError();
    // Where the audio ends: before an ID3v1 trailer when there is one.
    std::uint64_t audioEnd = size;
    TrailerBytes trailer;
    bool tagged = false;
    if (ReadId3v1(*file, trailer, tagged) == Platform::Error::None && tagged)
        audioEnd = size - Trailer::Size;

    const std::size_t candidates = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), FrameScanLimit));
    // Each free-format candidate is looked for again up to FreeFormatLimit
    // bytes on: junk full of them must not make the scan slow.
    constexpr std::size_t FreeFormatTries = 256;
    std::size_t freeFormatTries = 0;
    for (std::size_t i = 0; i + HeaderBytes <= bytes.size() && i < candidates; ++i) {
        const std::span<const std::uint8_t, 4> header(bytes.data() + i, HeaderBytes);
        const auto facts = ReadFrameFacts(header);
        const bool freeFormat = !facts && freeFormatTries < FreeFormatTries && IsFreeFormat(header);
        if (!facts && !freeFormat)
            continue;
        freeFormatTries += freeFormat ? 1 : 0;
        bool confirmed = false;
        std::size_t next = 0;
        if (freeFormat) {
            // The length is in no header: the next one of the stream tells it.
            const std::size_t last = std::min<std::size_t>(bytes.size(), i + FreeFormatLimit + HeaderBytes);
            for (std::size_t at = i + ShortestFreeFormatFrame; at + HeaderBytes <= last; ++at) {
                if (SameFreeFormatFrame(header, std::span<const std::uint8_t, 4>(bytes.data() + at, HeaderBytes))) {
                    next = at;
                    confirmed = true;
                    break;
                }
            }
        } else {
            next = i + facts->Length;
            if (start + next == audioEnd || start + next == size) {
                confirmed = true;
            } else if (next + HeaderBytes <= bytes.size()) {
                const std::span<const std::uint8_t, 4> following(bytes.data() + next, HeaderBytes);
                confirmed = ReadFrameFacts(following) && SameStream(header, following);
            }
        }
        if (!confirmed)
            continue;
        scan.Offset = start + i;
        std::copy(header.begin(), header.end(), scan.Bytes.begin());
        DecodeFrameHeader(header, scan.Header);
        scan.FreeFormat = freeFormat;
        scan.InfoFrame = InfoFrameOf(std::span<const std::uint8_t>(bytes).subspan(i, std::min(next, bytes.size()) - i));
        return Platform::Error::None;
    }
    return Platform::Error::NoFrameFound;
}

}  // namespace TaggerModule
