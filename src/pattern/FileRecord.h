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
};

// The record the batch run hands to WriteTag for one file: the name trimmed
// when asked, parsed, the fields trimmed, then the comment set.
// Warnings, when asked for, read "unmatched:<field>", "cut:<field>" or
// "unencodable:<field>" with the field in lower case ("title", "artist", ...).
MP3Tag BuildFileRecord(std::u16string_view strFormat, std::u16string_view fileName, const RecordOptions& options,
                       std::vector<std::string>* warnings = nullptr);

}  // namespace TaggerModule
