#pragma once

#include "tag/MP3Tag.h"

#include <cstddef>
#include <string_view>

namespace TaggerModule {

// What a parse could not carry out, for front ends that warn before tagging.
struct ParseNotes {
    // Per keyword, in the order Artist, Title, Album, Year, Comment, Genre.
    enum Field { Artist, Title, Album, Year, Comment, Genre, FieldCount };
    bool unmatched[FieldCount] = {};  // its delimiter was not found in the name
    bool cut[FieldCount] = {};        // its value was longer than the field
    // Asked for with findSplits: the value ends at a delimiter that the rest
    // of the format's literal text does not follow in the name ("-" of
    // "Jay-Z - Song" for " - "), or at a "." before the extension's.
    bool findSplits = false;
    bool split[FieldCount] = {};
};

// Fills a zeroed record from a file name laid under a name format (the format
// as the batch run passes it, with its "." appended).
MP3Tag ParseFileName(std::u16string_view strFormat, std::u16string_view fileName, bool bTruncLastSpace,
                     ParseNotes* notes = nullptr);

// The first character at or after the 1-based position that is not a space;
// NUL when there is none.
char16_t NextDelimiter(std::u16string_view strFormat, std::size_t position);

}  // namespace TaggerModule

namespace TaggerModule {

// The keyword of a field as a format spells it ("%Artist%").
std::u16string_view KeywordText(ParseNotes::Field field);

}  // namespace TaggerModule
