#pragma once

#include "tag/MP3Tag.h"

#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

struct RecordOptions {
    bool bTruncLastSpace = false;
    bool bTrimSpaces = false;
    bool bSetComment = false;
    std::u16string strComment;
    bool transliterate = false;  // characters the code page cannot hold in Latin letters, not "?"
};

// The record the batch run hands to WriteTag for one file: the name trimmed
// when asked, parsed, the fields trimmed, then the comment set.
// Warnings, when asked for, read "unmatched:<field>", "cut:<field>" or
// "unencodable:<field>" with the field in lower case ("title", "artist", ...).
MP3Tag BuildFileRecord(std::u16string_view strFormat, std::u16string_view fileName, const RecordOptions& options,
                       std::vector<std::string>* warnings = nullptr);

// For a run that keeps what it cannot fill: every text field of `record` that
// was never set (all NUL) takes the file's value, the genre too unless
// `genreSet`, and the file's track number stays where the comment leaves room.
void KeepExistingFields(const MP3Tag& current, MP3Tag& record, bool genreSet);

}  // namespace TaggerModule
