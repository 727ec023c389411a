#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace TaggerModule {

// The genre names peers show for the numbers 0 to 191: ID3v1's 80 and the
// Winamp additions after them.
inline constexpr std::size_t GenreNameCount = 192;

// The name of a genre number; empty for a number without a name (192-255, or
// outside a byte).
std::string_view GenreName(int genre);

// The number of a name, compared exactly but without regard to ASCII case or
// to spaces and tabs around it; the spellings other taggers use for some
// numbers ("AlternRock", "Bebob", ...) are taken too.
std::optional<std::uint8_t> GenreFromName(std::string_view utf8Name);

// The name closest to a mistyped one (spaces and tabs around it aside), for a
// suggestion; empty when none is close.
std::string_view NearestGenreName(std::string_view utf8Name);

// The candidate closest to a mistyped text, without regard to ASCII case: one
// that begins with what was typed, else the one the fewest edits away when
// they leave most of what was typed; empty when none is close.
std::string_view NearestName(std::string_view typed, std::span<const std::string_view> candidates);

}  // namespace TaggerModule
