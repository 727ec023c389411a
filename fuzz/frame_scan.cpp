// The first-frame scan on an arbitrary file: it ends, and what it reports is a
// real header in the file whose frame is confirmed by the next one (or ends
// the audio), past any ID3v2 tag at the start; a free-format frame, by the
// next header of its stream.

#include "FuzzInput.h"
#include "support/MemoryFileSystem.h"

#include "mpeginfo/FrameScan.h"

#include <algorithm>
#include <array>
#include <string>

using namespace TaggerModule;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::FuzzInput in(data, size);
    const std::uint8_t flags = in.U8();
    const auto rest = in.Rest();
    std::string bytes(rest.begin(), rest.end());
    // Often an ID3v2 header in front, with a small syncsafe size.
    if (flags & 1)
        bytes.insert(0, std::string("ID3\x04\x00", 5) + static_cast<char>(flags & 0x10) + std::string(3, '\0') +
                            static_cast<char>(flags >> 1 & 0x7F));

    TestSupport::MemoryFileSystem fs;
    const std::string path = "/m/scan.mp3";
    fs.Add(path, bytes);

    FrameScan scan;
    const Platform::Error error = ScanFirstFrame(path, scan, fs);
    FUZZ_CHECK(error == Platform::Error::None || error == Platform::Error::NoFrameFound);
    if (error != Platform::Error::None)
        return 0;
    FUZZ_CHECK(scan.Offset + 4 <= bytes.size());
    FUZZ_CHECK(std::equal(scan.Bytes.begin(), scan.Bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(scan.Offset),
                          [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); }));
    FrameHeader decoded;
    DecodeFrameHeader(scan.Bytes, decoded);
    FUZZ_CHECK(decoded == scan.Header);
    const auto facts = ReadFrameFacts(scan.Bytes);
    if (scan.FreeFormat) {
        // A free-format frame has no length in its header, so no facts: it is
        // a frame's header but for bit-rate index 0, and the same header (but
        // for padding and mode extension) follows within the longest such frame.
        FUZZ_CHECK(!facts.has_value() && (scan.Bytes[2] >> 4) == 0);
        std::array<std::uint8_t, 4> withARate = scan.Bytes;
        withARate[2] |= 0x10;
        FUZZ_CHECK(ReadFrameFacts(withARate).has_value());
        bool followed = false;
        for (std::uint64_t at = scan.Offset + 24; !followed && at <= scan.Offset + FreeFormatLimit && at + 4 <= bytes.size();
             ++at) {
            const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at) + k]); };
            followed = b(0) == scan.Bytes[0] && b(1) == scan.Bytes[1] && (b(2) & 0xFD) == (scan.Bytes[2] & 0xFD) &&
                       (b(3) & 0xCF) == (scan.Bytes[3] & 0xCF);
        }
        FUZZ_CHECK(followed);
        return 0;
    }
    FUZZ_CHECK(facts.has_value());
    const std::uint64_t next = scan.Offset + facts->Length;
    const bool endsTheFile = next == bytes.size() ||
                             (next + 128 == bytes.size() && bytes.compare(bytes.size() - 128, 3, "TAG") == 0);
    if (!endsTheFile) {
        FUZZ_CHECK(next + 4 <= bytes.size());
        std::array<std::uint8_t, 4> following{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(next), 4, following.begin());
        FUZZ_CHECK(ReadFrameFacts(following).has_value());
    }
    return 0;
}
