/*
 * Composes UTF-16 text by way of UTF-8, the form utf8proc works on: EncodeUtf8, utf8proc_map, then
 * DecodeUtf8 on the result.
 */
#include "platform/Compose.h"

#include "platform/Utf.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

namespace Platform {

std::u16string ComposeCanonical(const std::u16string& text)
{
    const std::string valid = EncodeUtf8(text);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), static_cast<utf8proc_ssize_t>(valid.size()),
                     &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc allocates the result with malloc, so free has to release it, on the early return
    // too.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
    if (length < 0)
        return text;
    return DecodeUtf8(std::string_view(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length)));
}

}  // namespace Platform
