#pragma once

#include "tag/MP3Tag.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

struct RecordOptions {
    bool bTruncLastSpace = false;
    bool bTrimSpaces = false;
    bool bSetComment = false;
    std::u16string strComment;
    bool bSetGenre = false;  // every record gets `genre`, whatever the name says
    std::uint8_t genre = 0;
    bool transliterate = false;  // characters the code page cannot hold in Latin letters, not "?"
};

// The format a user chose as the plain parse takes it: composed (NFC), as the
// names it is laid over are, and with the "." the batch run appends. Every
// front end's format enters the engine here.
std::u16string FormatToParse(std::u16string_view chosen);

// The record the batch run hands to WriteTag for one file: the name trimmed
// when asked, parsed, the fields trimmed, then the comment and the genre set.
// A genre read from the name outside 0 to 255 has no byte: the record holds
// the 255 that is written for it, with a "cut:genre" warning.
// Warnings, when asked for, read "unmatched:<field>", "cut:<field>" or
// "unencodable:<field>" with the field in lower case ("title", "artist", ...).
MP3Tag BuildFileRecord(std::u16string_view strFormat, std::u16string_view fileName, const RecordOptions& options,
                       std::vector<std::string>* warnings = nullptr);

// For a run that keeps what it cannot fill: every text field of `record` that
// was never set (all NUL) takes the file's value, the genre too unless
// `genreSet`, and the file's track number stays where the comment leaves room.
void KeepExistingFields(const MP3Tag& current, MP3Tag& record, bool genreSet);

}  // namespace TaggerModule
