#pragma once

// A name format split into its pieces, for the readings that see keywords in
// any letter case, folder steps and literal separators as whole texts: the
// matcher of paths and the renamer. The plain reading of a format is
// ParseFileName's own and does not go through this.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TaggerModule {

enum class FormatPiece : std::uint8_t {
    Literal,  // text between keywords, compared whole
    Folder,   // "/": one directory level
    Artist,
    Title,
    Album,
    Year,
    Comment,
    Genre,
    Track,
    Skip,
};

struct FormatToken {
    FormatPiece piece;
    std::u16string_view text;  // as the format spells it: the literal, "/" or the keyword in its letter case
    std::size_t position;      // 0-based offset of `text` in the format
};

// The format as keywords, folder steps and literal text, in order. A keyword
// is "%" one of the eight names "%" in any letter case; every other "%" is
// literal. Neighbouring literal characters form one token. The tokens view
// the format, which must outlive them.
std::vector<FormatToken> SplitFormat(std::u16string_view format);

// Whether a format can only be read the extended way: it holds a "/" or one
// of the keywords the plain reading does not have (%Track%, %Skip%, in any
// letter case). Other formats keep their plain reading unless the user asks
// for whole separators.
bool IsExtendedFormat(std::u16string_view format);

// The keyword's name as the tips and messages spell it ("%Track%").
std::u16string_view KeywordName(FormatPiece piece);

}  // namespace TaggerModule
