#pragma once

// Canonical composition (NFC), from each system's own Unicode tables: utf8proc
// on Linux, NormalizeString on Windows. Inside the platform layer only.

#include <string>

namespace Platform {

// text composed; text as it is when it cannot be composed. text holds no
// unpaired surrogate (the decoder has replaced them).
std::u16string ComposeCanonical(const std::u16string& text);

}  // namespace Platform
