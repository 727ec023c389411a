#pragma once

#include "platform/Error.h"
#include "platform/File.h"

#include <cstdint>
#include <span>
#include <string>

namespace TaggerModule {

// Each field holds its header bits as a number whose decimal digits are those
// bits: the bits 1,0 are held as ten.
struct FrameHeader {
    std::int32_t Layer = 0;
    std::int32_t Version = 0;
    std::int32_t Protection = 0;
    std::int32_t Padding = 0;
    std::int32_t ChannelMode = 0;
    std::int32_t ModeExtension = 0;
    std::int32_t Original = 0;
    std::int32_t SampleRate = 0;
    std::int32_t BitRate = 0;
    std::uint8_t PrivateBit = 0;
    std::int32_t Copyright = 0;
    std::int32_t Emphasis = 0;

    bool operator==(const FrameHeader&) const = default;
};

// Binary digits of a number; with a width > 0, zero-padded to it, or the error
// text when the digits do not fit.
std::string ToBinaryDigits(std::int32_t number, int width = 0);

// The fields of the four header bytes as ReadFrameHeader reports them.
void DecodeFrameHeader(std::span<const std::uint8_t, 4> bytes, FrameHeader& header);

// 0 when the file was opened (missing bytes of a short file count as 0),
// -1 when it could not be opened; the record is then untouched.
std::int16_t ReadFrameHeader(const std::string& path, FrameHeader& header);

// The same with the reason of a failure to open (Error::None otherwise).
Platform::Error ReadFrameHeaderDetailed(const std::string& path, FrameHeader& header,
                                        Platform::FileSystem& fs = Platform::NativeFileSystem());

}  // namespace TaggerModule
