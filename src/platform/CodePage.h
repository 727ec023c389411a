#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// The code pages a trailer can be read and written in; 1252 is the default.
inline constexpr std::array<int, 10> SupportedCodePages = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};

// A Windows single-byte code page as a bijection between the 256 bytes and 256
// characters: bytes the code page leaves undefined map to U+00xx (or, should
// that be taken, a private-use character), so any trailer reads and writes back
// byte for byte.
class CodePage {
public:
    // 1252 (the default), 1250 to 1258 and 874; nullptr for any other number.
    static const CodePage* Find(int number);

    int Number() const { return number_; }

    char16_t ToChar(std::uint8_t byte) const { return toChar_[byte]; }

    // False when the character has no byte in this code page. Inline for the
    // characters below U+0100: every character of every trailer passes here.
    bool ToByte(char16_t ch, std::uint8_t& byte) const
    {
        if (ch >= 0x100)
            return ToByteAbove(ch, byte);
        if (latin_[ch] < 0)
            return false;
        byte = static_cast<std::uint8_t>(latin_[ch]);
        return true;
    }

    bool CanEncode(std::u16string_view text) const;

    static constexpr char16_t UnencodableReplacement = u'?';
    // Below this, every supported code page maps a byte to the character of
    // the same value and back (checked where the tables are built): ASCII
    // text needs no lookup at all.
    static constexpr char16_t AsciiEnd = 0x80;

private:
    explicit CodePage(int number);
    bool ToByteAbove(char16_t ch, std::uint8_t& byte) const;

    int number_;
    std::array<char16_t, 256> toChar_{};
    std::array<std::int16_t, 256> latin_{};                 // for characters below U+0100, -1 = none
    std::vector<std::pair<char16_t, std::uint8_t>> other_;  // sorted by character
};

// The code page of trailer text for this process (1252 unless changed).
const CodePage& ActiveCodePage();
void SetActiveCodePage(const CodePage& codePage);

// Applies VARNELLO_CODEPAGE, or 1252 when it is unset or empty. Returns false
// with a message when it names no supported code page; the active code page is
// then left as it was.
bool SelectCodePageFromEnvironment(std::string& message);

}  // namespace Platform
