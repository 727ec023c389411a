/*
 * Hashes a span of bytes with XXH3-128 and stores the result in xxHash's canonical order, so
 * digests match between machines of either endianness.
 */
#include "platform/Digest.h"

#include <xxhash.h>

#include <cstring>

namespace Platform {

Digest128 DigestOf(std::span<const std::uint8_t> bytes)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
    Digest128 digest;
    static_assert(sizeof canonical.digest == sizeof digest);
    std::memcpy(digest.data(), canonical.digest, digest.size());
    return digest;
}

}  // namespace Platform
