#include "tag/Trailer.h"

#include "platform/CodePage.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TaggerModule {
namespace {

// Puts each character's low byte and tells whether all of them were ASCII
// (when not, the caller writes the field again through the code page).
bool NarrowAscii(const char16_t* chars, std::size_t n, std::uint8_t* out)
{
    constexpr std::uint16_t Beyond = static_cast<std::uint16_t>(~(Platform::CodePage::AsciiEnd - 1u));
    std::size_t i = 0;
    std::uint16_t seen = 0;
#if defined(__SSE2__)
    // Eight characters a step, packed to bytes in one instruction; the last
    // step ends at the end, over characters already done.
    if (n >= 8) {
        __m128i any = _mm_setzero_si128();
        for (std::size_t step = 0; step < n; step += 8) {
            const std::size_t at = std::min(step, n - 8);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
            any = _mm_or_si128(any, v);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(v, v));
        }
        const __m128i high = _mm_and_si128(any, _mm_set1_epi16(static_cast<short>(Beyond)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    for (; i < n; ++i) {
        seen |= chars[i];
        out[i] = static_cast<std::uint8_t>(chars[i]);
    }
    return (seen & Beyond) == 0;
}

template <std::size_t N>
void PutField(TrailerBytes& out, std::size_t offset, const FixedText<N>& field, const Platform::CodePage& cp)
{
    // Most fields are ASCII, the same bytes in every code page: one pass
    // without lookups, and the table only for a field that needs it.
    if (NarrowAscii(field.View().data(), N, out.data() + offset))
        return;
    for (std::size_t i = 0; i < N; ++i) {
        std::uint8_t b;
        out[offset + i] = cp.ToByte(field[i], b) ? b : static_cast<std::uint8_t>(Platform::CodePage::UnencodableReplacement);
    }
}

template <std::size_t N>
void GetField(const TrailerBytes& in, std::size_t offset, FixedText<N>& field, const Platform::CodePage& cp)
{
    std::uint8_t all = 0;
    for (std::size_t i = 0; i < N; ++i) {
        all |= in[offset + i];
        field[i] = in[offset + i];
    }
    if (all < Platform::CodePage::AsciiEnd)
        return;
    for (std::size_t i = 0; i < N; ++i)
        field[i] = cp.ToChar(in[offset + i]);
}

}  // namespace

std::u16string BytesToString(std::span<const std::uint8_t> bytes, std::int32_t first, std::int32_t last)
{
    if (bytes.empty())
        return {};
    if (last == 0)
        last = static_cast<std::int32_t>(bytes.size()) - 1;
    first = std::max(first, 0);
    last = std::min(last, static_cast<std::int32_t>(bytes.size()) - 1);
    if (first > last)
        return {};
    const auto& cp = Platform::ActiveCodePage();
    std::u16string text;
    text.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t i = first; i <= last; ++i)
        text += cp.ToChar(bytes[static_cast<std::size_t>(i)]);
    return text;
}

std::vector<std::uint8_t> StringToBytes(std::u16string_view text)
{
    const auto& cp = Platform::ActiveCodePage();
    std::vector<std::uint8_t> bytes(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t b;
        bytes[i] = cp.ToByte(text[i], b) ? b : static_cast<std::uint8_t>(Platform::CodePage::UnencodableReplacement);
    }
    return bytes;
}

TrailerBytes RecordToTrailer(const MP3Tag& tag)
{
    const auto& cp = Platform::ActiveCodePage();
    TrailerBytes out{};
    std::copy(Trailer::Id.begin(), Trailer::Id.end(), out.begin());
    PutField(out, Trailer::TitleOffset, tag.Title, cp);
    PutField(out, Trailer::ArtistOffset, tag.Artist, cp);
    PutField(out, Trailer::AlbumOffset, tag.Album, cp);
    PutField(out, Trailer::YearOffset, tag.Year, cp);
    PutField(out, Trailer::CommentOffset, tag.Comment, cp);
    out[Trailer::GenreOffset] = (tag.Genre >= 0 && tag.Genre <= 255) ? static_cast<std::uint8_t>(tag.Genre) : Trailer::NoGenre;
    return out;
}

void TrailerToRecord(const TrailerBytes& trailer, MP3Tag& tag)
{
    // Compared as bytes: "TAG" is the same in every supported code page.
    if (!std::equal(Trailer::Id.begin(), Trailer::Id.end(), trailer.begin())) {
        tag.HasTag = false;
        return;
    }
    const auto& cp = Platform::ActiveCodePage();
    tag.HasTag = true;
    GetField(trailer, Trailer::TitleOffset, tag.Title, cp);
    GetField(trailer, Trailer::ArtistOffset, tag.Artist, cp);
    GetField(trailer, Trailer::AlbumOffset, tag.Album, cp);
    GetField(trailer, Trailer::YearOffset, tag.Year, cp);
    GetField(trailer, Trailer::CommentOffset, tag.Comment, cp);
    tag.Genre = trailer[Trailer::GenreOffset];
}

}  // namespace TaggerModule
