/*
 * Turns UTF-16 text into its canonical composed form (NFC) with NormalizeString, and gives the
 * text back unchanged when it is empty or cannot be composed.
 */
#include "platform/Compose.h"

#include <windows.h>

namespace Platform {

std::u16string ComposeCanonical(const std::u16string& text)
{
    if (text.empty())
        return text;
    const auto* source = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // The first call estimates; a composition can still need more, said by
    // ERROR_INSUFFICIENT_BUFFER with a new estimate.
    int estimate = ::NormalizeString(NormalizationC, source, length, nullptr, 0);
    for (int attempt = 0; attempt < 4 && estimate > 0; ++attempt) {
        std::u16string composed(static_cast<std::size_t>(estimate), u'\0');
        const int n = ::NormalizeString(NormalizationC, source, length, reinterpret_cast<wchar_t*>(composed.data()),
                                        estimate);
        if (n > 0) {
            composed.resize(static_cast<std::size_t>(n));
            return composed;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        // A failed call returns the new estimate negated: n = -12 makes the next buffer 12 units
        // long. An n of 0 ends the loop.
        estimate = -n;
    }
    return text;
}

}  // namespace Platform
