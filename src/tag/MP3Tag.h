/*
 * Keeps one song's tag in memory at the fixed widths of the ID3v1 fields, so that padding is part
 * of each value and comparisons see it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace TaggerModule {

// Text of exactly N characters. Assigning pads with spaces or cuts; a fresh
// field holds NUL characters; reading yields every character.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t Width = N;

    FixedText() { chars_.fill(u'\0'); }
    explicit FixedText(std::u16string_view text) { Assign(text); }

    FixedText& operator=(std::u16string_view text)
    {
        Assign(text);
        return *this;
    }

    void Assign(std::u16string_view text)
    {
        // With N = 4, "99" becomes "99" and two spaces, while "20015" is cut to "2001".
        const std::size_t n = text.size() < N ? text.size() : N;
        for (std::size_t i = 0; i < n; ++i)
            chars_[i] = text[i];
        for (std::size_t i = n; i < N; ++i)
            chars_[i] = u' ';
    }

    // Points into this object, so it must not outlive the field.
    std::u16string_view View() const { return {chars_.data(), N}; }
    std::u16string Value() const { return std::u16string(View()); }
    char16_t operator[](std::size_t i) const { return chars_[i]; }
    char16_t& operator[](std::size_t i) { return chars_[i]; }

    bool operator==(const FixedText&) const = default;

private:
    std::array<char16_t, N> chars_;
};

struct MP3Tag {
    // When TrailerToRecord clears this, the other fields keep whatever they held before.
    bool HasTag = false;
    FixedText<30> Artist;
    FixedText<30> Title;
    FixedText<30> Album;
    FixedText<30> Comment;
    FixedText<4> Year;
    // Wider than the stored byte: RecordToTrailer writes -1 or 300 as Trailer::NoGenre.
    std::int16_t Genre = 0;

    bool operator==(const MP3Tag&) const = default;
};

}  // namespace TaggerModule
