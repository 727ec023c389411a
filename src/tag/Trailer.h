#pragma once

#include "tag/MP3Tag.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// The ID3v1 trailer: the last 128 bytes of the file.
namespace Trailer {
inline constexpr std::size_t Size = 128;
inline constexpr std::size_t IdOffset = 0;
inline constexpr std::size_t IdLength = 3;
inline constexpr std::size_t TitleOffset = 3;
inline constexpr std::size_t TitleLength = 30;
inline constexpr std::size_t ArtistOffset = 33;
inline constexpr std::size_t ArtistLength = 30;
inline constexpr std::size_t AlbumOffset = 63;
inline constexpr std::size_t AlbumLength = 30;
inline constexpr std::size_t YearOffset = 93;
inline constexpr std::size_t YearLength = 4;
inline constexpr std::size_t CommentOffset = 97;
inline constexpr std::size_t CommentLength = 30;
inline constexpr std::size_t GenreOffset = 127;
inline constexpr std::array<std::uint8_t, 3> Id = {0x54, 0x41, 0x47};  // "TAG"
// What a genre outside 0-255 is stored as: ID3v1's "no genre".
inline constexpr std::uint8_t NoGenre = 255;
}  // namespace Trailer

using TrailerBytes = std::array<std::uint8_t, Trailer::Size>;

// One character per byte, through the active code page, from first through last
// inclusive; a last of 0 means the last element.
std::u16string BytesToString(std::span<const std::uint8_t> bytes, std::int32_t first, std::int32_t last);

// One byte per character, plus a trailing 0 element.
std::vector<std::uint8_t> StringToBytes(std::u16string_view text);

// "TAG", the five fields at full width, and the genre byte. A character with no
// byte becomes "?", a genre outside 0-255 becomes 255.
TrailerBytes RecordToTrailer(const MP3Tag& tag);

// Without "TAG" only HasTag is set (false); otherwise every field comes from the bytes.
void TrailerToRecord(const TrailerBytes& trailer, MP3Tag& tag);

}  // namespace TaggerModule
