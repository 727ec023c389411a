#include "platform/Utf.h"

#include "platform/Compose.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one scalar at bytes[i] and advances i past it. An ill-formed
// sequence gives one U+FFFD for its maximal subpart (the longest start of a
// well-formed sequence, or else the one byte), as Unicode recommends and as
// Python, ICU and browsers decode.
char32_t NextScalar(std::string_view bytes, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    // The second byte's range narrows for some leads: this is what rules out
    // overlong forms, surrogates and scalars above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1; cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2; cp = b0 & 0x0F;
        if (b0 == 0xE0)
            low = 0xA0;
        else if (b0 == 0xED)
            high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3; cp = b0 & 0x07;
        if (b0 == 0xF0)
            low = 0x90;
        else if (b0 == 0xF4)
            high = 0x8F;
    } else {
        ++i;
        return Replacement;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= bytes.size())
            break;
        const auto b = static_cast<unsigned char>(bytes[j]);
        if (b < low || b > high)
            break;
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    const bool complete = j == i + 1 + static_cast<std::size_t>(extra);
    i = j;
    return complete ? cp : Replacement;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

namespace {

// Also tells whether any byte was outside ASCII, so that names need one pass.
std::u16string Decode(std::string_view bytes, bool& ascii)
{
    ascii = true;
    // Every sequence consumes at least as many bytes as it gives units (a
    // four-byte one gives two), so the size of the input bounds the output.
    std::u16string out(bytes.size(), u'\0');
    char16_t* units = out.data();
    std::size_t n = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Most names begin with a long ASCII stretch: sixteen bytes widened a step.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes.size(); i += 16, n += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        if (_mm_movemask_epi8(v) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + n), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + n + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            units[n++] = b;
            ++i;
            continue;
        }
        ascii = false;
        const char32_t cp = NextScalar(bytes, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            units[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
            units[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            units[n++] = static_cast<char16_t>(cp);
        }
    }
    out.resize(n);
    return out;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes)
{
    bool ascii;
    return Decode(bytes, ascii);
}

std::u16string DecodeName(std::string_view bytes)
{
    // ASCII is its own NFC: most names take no detour through the library.
    bool ascii;
    std::u16string text = Decode(bytes, ascii);
    if (ascii)
        return text;
    return ComposeCanonical(text);
}

std::u16string ComposeText(std::u16string_view text)
{
    if (UnitsJoined(text) < 0x80)
        return std::u16string(text);
    // The composer takes no unpaired surrogate: the round through UTF-8 replaces them, as the decoder does.
    return ComposeCanonical(Platform::DecodeUtf8(Platform::EncodeUtf8(text)));
}

std::string EncodeUtf8(std::u16string_view text)
{
    // ASCII, as most tag text and paths are, is narrowed as it stands.
    if (UnitsJoined(text) < 0x80)
        return std::string(text.begin(), text.end());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string DisplayUtf8(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        AppendUtf8(out, NextScalar(bytes, i));
    }
    return out;
}

}  // namespace Platform
