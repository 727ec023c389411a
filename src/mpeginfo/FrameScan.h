#pragma once

#include "mpeginfo/FrameHeader.h"
#include "platform/Error.h"
#include "platform/File.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace TaggerModule {

// How far past any ID3v2 tags the first frame is looked for: players give up
// on junk long before this.
inline constexpr std::uint64_t FrameScanLimit = 1024 * 1024;

// The longest free-format frame looked for: Layer III at 640 kbit/s and
// 8 kHz (MPEG 2.5) takes 5,760 bytes.
inline constexpr std::uint32_t FreeFormatLimit = 6 * 1024;

// What four header bytes say, when they are a frame header whose length can be
// known (free-format and reserved values are not).
struct FrameFacts {
    int VersionTimesTen = 0;  // 10, 20 or 25 (MPEG 2.5)
    int Layer = 0;            // 1, 2 or 3
    int BitRateKbps = 0;
    int SampleRateHz = 0;
    int Channels = 0;
    std::uint32_t Length = 0;  // of the whole frame, header included
};
std::optional<FrameFacts> ReadFrameFacts(std::span<const std::uint8_t, 4> bytes);

struct FrameScan {
    std::uint64_t Offset = 0;
    FrameHeader Header;
    std::array<std::uint8_t, 4> Bytes{};
    // A free-format frame (bit-rate index 0): its length is in no header, so
    // it was confirmed by the next header of the same stream.
    bool FreeFormat = false;
    // "Xing", "Info" or "VBRI" when the frame holds no audio but facts about
    // the stream (an encoder's first frame): its bit rate is not the stream's.
    std::string_view InfoFrame;
};

// The first frame of the audio: after any ID3v2 tags (sizes from their
// headers) and junk, the first header whose frame is followed by another frame
// of the same stream (or ends the audio); a free-format frame, by the next
// header that is the same but for padding and mode extension, within
// FreeFormatLimit bytes. Error::NoFrameFound when none starts within
// FrameScanLimit bytes.
Platform::Error ScanFirstFrame(const std::string& path, FrameScan& scan,
                               Platform::FileSystem& fs = Platform::NativeFileSystem());

}  // namespace TaggerModule
