#pragma once

#include "pattern/PathFormat.h"
#include "tag/MP3Tag.h"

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
    bool transliterate = false;  // characters the code page cannot hold in Latin letters, not "?"
};

// The record the batch run hands to WriteTag for one file: the name trimmed
// when asked, parsed, the fields trimmed, then the comment set.
// Warnings, when asked for, read "unmatched:<field>", "cut:<field>",
// "split:<field>", "split-only:<field>" or "unencodable:<field>" with the
// field in lower case ("title", "artist", ...). A split is a value cut at a
// delimiter inside it (the "-" of "Jay-Z" for " - "): "split" when the same
// format read with whole separators matches the name, "split-only" when not.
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
