#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Platform {

// A 128-bit digest (XXH3-128, its canonical big-endian bytes): strong enough
// that two different inputs of the same length never share one in practice,
// so a stored digest can stand for the bytes it was taken from.
using Digest128 = std::array<std::uint8_t, 16>;

Digest128 DigestOf(std::span<const std::uint8_t> bytes);

}  // namespace Platform
