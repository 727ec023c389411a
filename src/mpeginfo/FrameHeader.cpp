/*
 * Reads the first four bytes at offset 0 of a file and splits the last three into bit fields.
 * ReadFrameHeader wraps ReadFrameHeaderDetailed, which passes the bytes to DecodeFrameHeader;
 * there each byte becomes a digit string that DigitSlice cuts up. No sync pattern is checked, so
 * success says only that the file opened.
 */
#include "mpeginfo/FrameHeader.h"

#include <array>

namespace TaggerModule {
namespace {

// The header bytes read: the first is never looked at (it is all sync).
constexpr std::size_t HeaderLength = 4;
constexpr int DigitsPerByte = 8;

// A slice of the eight digits, 1-based and inclusive, read as a decimal number:
// "0110" reads as 110.
std::int16_t DigitSlice(const std::string& digits, std::size_t first, std::size_t last)
{
    std::int16_t value = 0;
    // The slice must lie within the string, and five digits (at most 11111) are the most that
    // surely fit the 16-bit result.
    for (std::size_t i = first - 1; i < last; ++i)
        value = static_cast<std::int16_t>(value * 10 + (digits[i] - '0'));
    return value;
}

}  // namespace

std::string ToBinaryDigits(std::int32_t number, int width)
{
    std::string digits;
    // Zero and negative numbers yield no digits here, so a width of 8 turns them into "00000000".
    while (number > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + number % 2));
        number /= 2;
    }
    if (width <= 0)
        return digits;
    // The error text comes back as an ordinary string; a byte has at most eight digits, so
    // DecodeFrameHeader never slices it.
    if (digits.size() > static_cast<std::size_t>(width))
        return "Error - Number exceeds specified bit size";
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

void DecodeFrameHeader(std::span<const std::uint8_t, 4> bytes, FrameHeader& header)
{
    // Digits 1 to 3 are skipped. For example, 0xFB gives "11111011": Version 11, Layer 1 (from
    // "01"), Protection 1.
    const std::string second = ToBinaryDigits(bytes[1], DigitsPerByte);
    header.Version = DigitSlice(second, 4, 5);
    header.Layer = DigitSlice(second, 6, 7);
    header.Protection = DigitSlice(second, 8, 8);

    const std::string third = ToBinaryDigits(bytes[2], DigitsPerByte);
    header.BitRate = DigitSlice(third, 1, 4);
    header.SampleRate = DigitSlice(third, 5, 6);
    header.Padding = DigitSlice(third, 7, 7);
    header.PrivateBit = static_cast<std::uint8_t>(DigitSlice(third, 8, 8));

    const std::string fourth = ToBinaryDigits(bytes[3], DigitsPerByte);
    header.ChannelMode = DigitSlice(fourth, 1, 2);
    header.ModeExtension = DigitSlice(fourth, 3, 4);
    header.Copyright = DigitSlice(fourth, 5, 5);
    header.Original = DigitSlice(fourth, 6, 6);
    header.Emphasis = DigitSlice(fourth, 7, 8);
}

Platform::Error ReadFrameHeaderDetailed(const std::string& path, FrameHeader& header, Platform::FileSystem& fs)
{
    Platform::Error error = Platform::Error::None;
    std::array<std::uint8_t, HeaderLength> bytes = {};
    {
        auto file = fs.Open(path, Platform::Access::Read, error);
        if (!file)
            return error;
        // A short file or a failed read leaves zeros, which decode like any other bytes.
        file->ReadAt(0, bytes);
    }

    DecodeFrameHeader(bytes, header);
    return Platform::Error::None;
}

std::int16_t ReadFrameHeader(const std::string& path, FrameHeader& header)
{
    return ReadFrameHeaderDetailed(path, header) == Platform::Error::None ? 0 : -1;
}

}  // namespace TaggerModule
