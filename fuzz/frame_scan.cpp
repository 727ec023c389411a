// The first-frame scan on an arbitrary file: it ends, and what it reports is a
// real header in the file whose frame is confirmed by the next one (or ends
// the audio), past any ID3v2 tag at the start.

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
    const auto facts = ReadFrameFacts(scan.Bytes);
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
    FrameHeader decoded;
    DecodeFrameHeader(scan.Bytes, decoded);
    FUZZ_CHECK(decoded == scan.Header);
    return 0;
}
