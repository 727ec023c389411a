#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// The code pages a trailer can be read and written in; 1252 is the default.
// 28591 is ISO-8859-1, the reading of ID3v1 that most other taggers share.
inline constexpr std::array<int, 11> SupportedCodePages = {1252, 1250, 1251, 1253, 1254, 1255,
                                                           1256, 1257, 1258, 874,  28591};
inline constexpr int DefaultCodePageNumber = SupportedCodePages[0];
inline constexpr int Latin1CodePageNumber = 28591;

// A Windows single-byte code page as a bijection between the 256 bytes and 256
// characters: bytes the code page leaves undefined map to U+00xx (or, should
// that be taken, a private-use character), so any trailer reads and writes back
// byte for byte.
class CodePage {
public:
    // 1252 (the default), 1250 to 1258, 874 and 28591; nullptr for any other number.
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

    // Whether the character has a byte here that ISO-8859-1 reads as another
    // character: in 1252, the 27 characters of bytes 0x80 to 0x9F (the euro
    // sign, curly quotes, dashes, ...), which ISO-8859-1 holds as controls.
    bool ReadOtherwiseAsLatin1(char16_t ch) const
    {
        std::uint8_t byte;
        return ch >= AsciiEnd && ToByte(ch, byte) && byte != ch;
    }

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

// The system's own code page for text in files: on Windows the ANSI code page
// (GetACP) where it is a supported one; otherwise, and on Linux, 1252.
int SystemCodePageNumber();

// The code page of trailer text for this process (the system's unless changed).
const CodePage& ActiveCodePage();
void SetActiveCodePage(const CodePage& codePage);

// Applies VARNELLO_CODEPAGE, or the system's when it is unset or empty. Returns false
// with a message when it names no supported code page; the active code page is
// then left as it was.
bool SelectCodePageFromEnvironment(std::string& message);

}  // namespace Platform
