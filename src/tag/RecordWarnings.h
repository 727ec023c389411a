#pragma once

// What can be wrong with a record about to be written, as the engine tells
// it to the front ends: "kind:field" or "kind:field:value" (the field in
// lower case: "title", "artist", "album", "year", "comment", "genre",
// "track"; the value as UTF-8).
//   unmatched     the name did not reach the field
//   cut           the value is longer than the field (value: the width, when
//                 it is not the field's own: a comment next to a track)
//   unencodable   characters the code page cannot hold, written as "?"
//   latin1        characters of code page 1252 that ISO-8859-1 readers show otherwise
//   transliterated  written in Latin letters (value: as written)
//   no-genre-number  the genre has no ID3v1 number (value: its name)
//   id3v2-differs    the file's ID3v2 tag says otherwise (value: what it says)
//   no-other-tag  nothing to fill the record from: the file is left alone
//   split, split-only  a plain value cut at a delimiter inside it; "split"
//                 when the format read with whole separators matches the name
//                 (value: "in:" or "end:" and the format's text behind the keyword)
//   no-match      the extended reading: the path does not match, the file is
//                 left alone ("no-match:path:<piece>", see pattern/FileRecord.h)
//   track-range, track-room  a %Track% outside 1 to 255, or no room beside the comment
//   genre-name    a %Genre% that is neither a number from 0 to 255 nor a name

#include "tag/MP3Tag.h"

#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

std::string RecordWarning(std::string_view kind, std::string_view field, std::string_view value = {});

// "latin1:<field>" for every text field with such a character, when the
// active code page is 1252 (most other taggers read ID3v1 as ISO-8859-1:
// they show the euro sign, curly quotes and dashes as control characters).
void AddLatin1Warnings(const MP3Tag& tag, std::vector<std::string>& warnings);

}  // namespace TaggerModule
