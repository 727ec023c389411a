#pragma once

#include "pattern/PathFormat.h"
#include "tag/MP3Tag.h"

#include <cstdint>
#include <span>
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
// Warnings, when asked for, read "unmatched:<field>", "cut:<field>",
// "split:<field>:<where>", "split-only:<field>:<where>" or
// "unencodable:<field>" with the field in lower case ("title", "artist", ...).
// A split is a value cut at a delimiter inside it (the "-" of "Jay-Z" for
// " - "): "split" when the same format read with whole separators matches the
// name, "split-only" when not; <where> is the format's text behind the keyword
// up to the next keyword or "#", after "in:", or after "end:" when only the
// extension follows it (" - ", "end:" for "%Title%" at the format's end).
MP3Tag BuildFileRecord(std::u16string_view strFormat, std::u16string_view fileName, const RecordOptions& options,
                       std::vector<std::string>* warnings = nullptr);

// The record of one file read the extended way. `levels` are the last levels
// of its path relative to the run's directory, the file name last, extension
// included (fewer when the path has fewer). The levels are trimmed when asked,
// the name loses its extension, and the format is matched (`match`); the
// fields, trimmed when asked, then the comment, then the track are set. A path
// that does not match sets nothing: the file is to be left alone, with the
// warning "no-match:path:<piece>", the piece being "/" for too few levels,
// the keyword for a %Track% that is no number, else the literal not found.
// Other warnings as BuildFileRecord's, and "track-range:track" (a track not
// from 1 to 255), "track-room:track" (a comment longer than 28 characters
// beside it), "genre-name:genre" (neither a number from 0 to 255 nor a genre's
// name); the track and the genre are then not set.
MP3Tag BuildPathRecord(const PathFormat& format, std::span<const std::u16string_view> levels,
                       const RecordOptions& options, PathMatch& match, std::vector<std::string>* warnings = nullptr);

// For a run that keeps what it cannot fill: every text field of `record` that
// was never set (all NUL) takes the file's value, the genre too unless
// `genreSet`, and the file's track number stays where the comment leaves room.
void KeepExistingFields(const MP3Tag& current, MP3Tag& record, bool genreSet);

}  // namespace TaggerModule
