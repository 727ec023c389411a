#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 bytes to UTF-16 code units; invalid bytes become U+FFFD. For display
// and parsing only: a path is never rebuilt from its decoded text.
std::u16string DecodeUtf8(std::string_view bytes);

// A file name as text for parsing: decoded as DecodeUtf8 does, then composed
// (NFC), so that a decomposed name ("e" and a combining accent, as macOS and
// some sync tools write it) gives the characters a code page holds.
std::u16string DecodeName(std::string_view bytes);

// Text composed (NFC), as DecodeName composes a name: a format typed on a
// system that decomposes, or copied from one, then lines up with the names.
std::u16string ComposeText(std::u16string_view text);

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// Native bytes shown as valid UTF-8 (invalid sequences replaced).
std::string DisplayUtf8(std::string_view bytes);

// Every code unit of text joined by OR, four a step: zero for a text of
// NUL only, below 0x80 for ASCII. Most tag text is one or the other.
inline char16_t UnitsJoined(std::u16string_view text)
{
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        std::uint64_t four;
        std::memcpy(&four, text.data() + at, sizeof four);
        seen |= four;
    }
    for (; at < text.size(); ++at)
        seen |= text[at];
    return static_cast<char16_t>(seen | seen >> 16 | seen >> 32 | seen >> 48);
}

// No byte of 0x80 and above, eight a step: the text is the same in UTF-8
// whatever the system's names are.
inline bool IsAscii(std::string_view bytes)
{
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + sizeof seen <= bytes.size(); at += sizeof seen) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes.data() + at, sizeof eight);
        seen |= eight;
    }
    for (; at < bytes.size(); ++at)
        seen |= static_cast<unsigned char>(bytes[at]);
    return (seen & 0x8080808080808080ull) == 0;
}

}  // namespace Platform
