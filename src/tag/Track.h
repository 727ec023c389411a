#pragma once

#include "tag/MP3Tag.h"

#include <cstdint>
#include <string_view>

namespace TaggerModule {

// ID3v1.1: the comment's last two bytes carry a track number when the first
// of them is zero and the second is not.
namespace TrackField {
inline constexpr std::size_t MarkerIndex = 28;  // comment byte 125 of the trailer
inline constexpr std::size_t NumberIndex = 29;  // comment byte 126 of the trailer
}  // namespace TrackField

// The track number, or 0 when the comment carries none. The number is the
// byte itself, found again through the active code page (a bijection).
std::uint8_t TrackOf(const MP3Tag& tag);

// Stores a track number (0 removes one). False, with the tag unchanged, when
// the comment's last two characters are text rather than NUL or space.
bool SetTrack(MP3Tag& tag, std::uint8_t track);

// A write that starts from the file's own tag keeps its track number: when
// `previous` has one and `fresh` carries none but leaves the room free, the
// number goes into `fresh`.
void KeepTrack(const MP3Tag& previous, MP3Tag& fresh);

// The comment without the two track characters when it carries a track.
std::u16string_view CommentWithoutTrack(const MP3Tag& tag);

}  // namespace TaggerModule
