#pragma once

// ID3v1 records from the other tags, and what a new ID3v1 record says
// against the file's ID3v2 tag.

#include "othertags/OtherTags.h"
#include "platform/File.h"
#include "tag/MP3Tag.h"

#include <string>
#include <vector>

namespace TaggerModule {

// How a tag's values become a record: the options of a batch run that mean
// the same for values from tags as for values from names.
struct TagRecordOptions {
    bool bTruncLastSpace = false;  // a value over its width cut at its last space
    bool bTrimSpaces = false;
    bool bSetComment = false;
    std::u16string strComment;
    bool bSetGenre = false;
    std::uint8_t genre = 0;
    bool transliterate = false;    // characters the code page cannot hold in Latin letters
};

// The record for a tag's fields: the fields the tag has set, the others
// never assigned (all NUL, as a name that does not reach them leaves them);
// a track number as ID3v1.1 has it (the comment then cut to 28 characters);
// the genre by its number or name, else ID3v1's "no genre" (255). genreSet:
// the record's genre came from the tag or the options. Warnings as in
// tag/RecordWarnings.h, when asked for.
MP3Tag RecordFromTag(const OtherTagFields& fields, const TagRecordOptions& options, bool& genreSet,
                     std::vector<std::string>* warnings = nullptr);

// The ID3v1 genre number of a genre as ID3v2 and APE tags name it ("Rock",
// "17", "(17)"); nullopt for a name ID3v1 has no number for.
std::optional<std::uint8_t> GenreNumber(std::u16string_view genre);

// "id3v2-differs:<field>:<what the ID3v2 tag says>" for each field the new
// record sets to a text the ID3v2 tag would not give (the genre only when
// genreSet). A field either leaves empty is no disagreement.
void AddId3v2Disagreements(const OtherTag& id3v2, const MP3Tag& record, bool genreSet,
                           std::vector<std::string>& warnings);

// What a write of `record` to one file (the editor's, `write`'s) tells: the
// characters other taggers read otherwise, and each value the file's ID3v2
// tag (read whole) does not say. Nothing from a file that cannot be read.
std::vector<std::string> WarningsForWrite(const std::string& path, const MP3Tag& record, bool genreSet,
                                          Platform::FileSystem& fs = Platform::NativeFileSystem());
// The same through a file the write has open already (held exclusively, so
// that no second open of it could read it).
std::vector<std::string> WarningsForWrite(Platform::File& file, const MP3Tag& record, bool genreSet);

}  // namespace TaggerModule
