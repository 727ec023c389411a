#pragma once

// ID3v2 and APE tags as bytes, laid out by hand for the cases no peer tool
// writes (ID3v2.2, unsynchronisation, extended headers, UTF-16 without a
// byte order mark, damaged tags), and a file in memory that counts what is
// read of it.

#include "platform/File.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace TagBytes {

inline std::string BigEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string LittleEndian(std::uint32_t value)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string Synchsafe(std::uint32_t value)
{
    std::string out;
    for (int i = 3; i >= 0; --i)
        out += static_cast<char>((value >> (7 * i)) & 0x7F);
    return out;
}

// Text in an ID3v2 text encoding: 0 ISO-8859-1, 1 UTF-16 with its BOM, 2
// UTF-16BE, 3 UTF-8; the encoding byte first. `u16` is the text as UTF-16.
enum class Encoding { Latin1, Utf16Le, Utf16Be, Utf16NoBom, Utf16BeNoBom, Utf8 };

inline std::string Encoded(Encoding encoding, const std::u16string& text, const std::string& utf8)
{
    std::string out;
    switch (encoding) {
    case Encoding::Latin1:
        out += '\0';
        for (char16_t c : text)
            out += static_cast<char>(c);
        break;
    case Encoding::Utf16Le:
        out += '\1';
        out += "\xFF\xFE";
        for (char16_t c : text)
            out += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        break;
    case Encoding::Utf16Be:
        out += '\1';
        out += "\xFE\xFF";
        for (char16_t c : text)
            out += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        break;
    case Encoding::Utf16NoBom:  // encoding 1 without its BOM: big-endian, as TagLib and mutagen read it
        out += '\1';
        for (char16_t c : text)
            out += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        break;
    case Encoding::Utf16BeNoBom:
        out += '\2';
        for (char16_t c : text)
            out += std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        break;
    case Encoding::Utf8:
        out += '\3';
        out += utf8;
        break;
    }
    return out;
}

// One frame: its ID (3 characters in v2.2), size and flags as the version has them.
inline std::string Frame(int major, const std::string& id, const std::string& payload, std::uint16_t flags = 0)
{
    if (major == 2)
        return id + BigEndian(static_cast<std::uint32_t>(payload.size()), 3) + payload;
    const std::string size = major == 4 ? Synchsafe(static_cast<std::uint32_t>(payload.size()))
                                        : BigEndian(static_cast<std::uint32_t>(payload.size()), 4);
    return id + size + BigEndian(flags, 2) + payload;
}

// The unsynchronisation scheme: a 0 after every 0xFF that a byte of 0xE0 or
// more, or a 0, follows (and after a last 0xFF).
inline std::string Unsynchronised(const std::string& data)
{
    std::string out;
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += data[i];
        const unsigned char c = static_cast<unsigned char>(data[i]);
        const bool last = i + 1 == data.size();
        if (c == 0xFF && (last || static_cast<unsigned char>(data[i + 1]) >= 0xE0 || data[i + 1] == '\0'))
            out += '\0';
    }
    return out;
}

inline constexpr std::uint8_t FlagUnsynchronisation = 0x80;
inline constexpr std::uint8_t FlagExtendedHeader = 0x40;
inline constexpr std::uint8_t FlagFooter = 0x10;

// A whole ID3v2 tag around a body (frames, extended header, padding).
inline std::string Id3v2(int major, std::uint8_t flags, const std::string& body)
{
    return std::string("ID3") + static_cast<char>(major) + '\0' + static_cast<char>(flags) +
           Synchsafe(static_cast<std::uint32_t>(body.size())) + body;
}

inline std::string Id3v2Footer(int major, std::uint8_t flags, std::uint32_t bodySize)
{
    return std::string("3DI") + static_cast<char>(major) + '\0' + static_cast<char>(flags) + Synchsafe(bodySize);
}

// An APE tag of text items, footer (and for v2 a header) included.
inline std::string Ape(int version, const std::vector<std::pair<std::string, std::string>>& items,
                       bool header = true)
{
    std::string body;
    for (const auto& [key, value] : items)
        body += LittleEndian(static_cast<std::uint32_t>(value.size())) + LittleEndian(0) + key + '\0' + value;
    const std::uint32_t tagSize = static_cast<std::uint32_t>(body.size() + 32);
    const std::uint32_t versionNumber = version == 1 ? 1000 : 2000;
    const bool withHeader = header && version == 2;
    auto block = [&](bool isHeader) {
        std::uint32_t flags = withHeader ? 0x80000000u : 0;
        if (isHeader)
            flags |= 0x20000000u;
        return std::string("APETAGEX") + LittleEndian(versionNumber) + LittleEndian(tagSize) +
               LittleEndian(static_cast<std::uint32_t>(items.size())) + LittleEndian(flags) + std::string(8, '\0');
    };
    return (withHeader ? block(true) : std::string()) + body + block(false);
}

// An ID3v1 trailer with a title, the rest zero.
inline std::string Id3v1(const std::string& title)
{
    std::string trailer = "TAG" + title;
    trailer.resize(128, '\0');
    return trailer;
}

// Some MPEG audio: a frame header and silence.
inline std::string Audio(std::size_t size = 417)
{
    std::string audio = "\xFF\xFB\x90\x64";
    audio.resize(size, '\0');
    return audio;
}

// A file in memory of any size: the bytes given, zeros after them up to the
// size. It counts the reads and the bytes they took.
class CountingFile final : public Platform::File {
public:
    explicit CountingFile(std::string bytes, std::uint64_t size = 0)
        : bytes_(std::move(bytes)), size_(std::max<std::uint64_t>(size, bytes_.size()))
    {
    }

    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
    {
        ++reads;
        if (position >= size_)
            return 0;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size_ - position));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t at = position + i;
            buffer[i] = at < bytes_.size() ? static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(at)]) : 0;
        }
        bytesRead += n;
        return n;
    }
    std::size_t WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
    bool Truncate(std::uint64_t) override { return false; }
    Platform::Error LastError() const override { return Platform::Error::None; }

    std::size_t reads = 0;
    std::uint64_t bytesRead = 0;

private:
    std::string bytes_;
    std::uint64_t size_;
};

}  // namespace TagBytes
