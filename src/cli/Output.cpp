#include "cli/Output.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>

namespace VarnelloCli {
namespace {

// C0 controls, DEL and the C1 controls U+0080 to U+009F.
bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string EscapeControls(std::u16string_view text)
{
    std::u16string safe;
    safe.reserve(text.size());
    for (char16_t c : text) {
        if (IsControl(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
            for (const char* p = buf; *p; ++p)
                safe += static_cast<char16_t>(*p);
        } else {
            safe += c;
        }
    }
    return Platform::EncodeUtf8(safe);
}

}  // namespace

std::string DisplayPath(std::string_view path)
{
    // Printable ASCII, what most paths are made of, shows as itself.
    if (std::all_of(path.begin(), path.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::string(path);
    return EscapeControls(Platform::DecodeUtf8(path));
}

std::string DisplayText(std::u16string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\0'))
        --end;
    return EscapeControls(text.substr(0, end));
}

}  // namespace VarnelloCli
