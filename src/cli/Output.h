#pragma once

#include "cli/JsonWriter.h"
#include "othertags/OtherTags.h"
#include "pattern/PathFormat.h"
#include "platform/Error.h"
#include "tag/MP3Tag.h"
#include "tag/Trailer.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VarnelloCli {

struct Context;

// A native path as UTF-8 for messages: invalid bytes replaced, control
// characters shown as \xHH (the bidirectional ones as \uHHHH) so that a file
// name cannot move the cursor, end a line or reorder it.
std::string DisplayPath(std::string_view path);
// The same, appended to text (as it is for the printable ASCII of most paths).
void AppendDisplayPath(std::string& text, std::string_view path);

// Tag text as UTF-8 for people: trailing spaces and NULs (the padding) dropped,
// control characters escaped as in DisplayPath.
std::string DisplayText(std::u16string_view text);

// A tag as every command shows it, in text and in JSON alike.
struct TagView {
    // UTF-8 without the padding (trailing spaces and NULs); nullopt for a
    // field a name parse never set.
    std::optional<std::string> title, artist, album, year, comment;
    int genre = 0;
    std::string_view genreName;  // empty for a number without a name
    int track = 0;               // 0: none
};

// unsetAsNull: a field still all NUL (a record built from a name that did not
// reach it) is nullopt rather than "".
TagView ViewOfTag(const TaggerModule::MP3Tag& tag, bool unsetAsNull = false);

// What can be wrong with a record or a format, kept typed until it is shown.
struct Warning {
    enum class Kind {
        Unmatched,
        Cut,
        Unencodable,
        KeywordCase,
        Latin1,          // a character only code page 1252 has: other taggers show another
        Transliterated,  // written in Latin letters (value: as written)
        NoGenreNumber,   // the tag's genre has no ID3v1 number (value: its name)
        Id3v2Differs,    // the file's ID3v2 tag says otherwise (value: what it says)
        NoOtherTag,      // a run from tags: nothing to take values from, the file left alone
        Split,           // a plain value cut at a delimiter inside it
        NoMatch,         // an extended format does not match the path: the file is left alone
        TrackRange,      // %Track% is not from 1 to 255
        TrackRoom,       // the comment leaves no room for the track
        GenreName,       // %Genre% is neither a number from 0 to 255 nor a genre's name
        UnknownKeyword,  // an extended format's "%Word%" that is no keyword
        Adjacent,        // two keywords of an extended format with nothing between them
    };
    Kind kind = Kind::Unmatched;
    // The field ("title", ...); the token for KeywordCase and UnknownKeyword;
    // the first keyword for Adjacent; the piece that did not match for NoMatch
    // ("/" for too few levels, "%Track%", or the separator).
    std::string subject;
    // KeywordCase: the keyword meant ("%Artist%"); Adjacent: the second
    // keyword; Split: the delimiter the value ends at ("-").
    std::string keyword;
    std::string value = {};  // UTF-8: what the kind says it is; for Cut, the width where it is not the field's
    // Split: the format's text behind the keyword up to the next keyword
    // (" - "), whether nothing but the extension follows it, and whether the
    // format read with whole separators matches.
    std::string separator = {};
    bool beforeExtension = false;
    bool wholeMatches = false;
};

// The engine's record warnings ("cut:title", "id3v2-differs:artist:Old") as typed values.
std::vector<Warning> RecordWarnings(const std::vector<std::string>& engineWarnings);
// For the plain reading: a token of a format that looks like a keyword in
// the wrong case ("%artist%", "%Year"), one warning per token, in order. For
// the extended reading (any letter case is a keyword): a "%Word%" that is no
// keyword, and two keywords with nothing between them.
std::vector<Warning> FormatWarnings(std::u16string_view format, bool extended = false);

// The warning in words, as text output shows it.
std::string WarningText(const Warning& warning);

// "title": ..., the tag object of the JSON lines.
void WriteTagJson(JsonWriter& json, std::string_view key, const TagView& tag);

// A failure's reason for WriteFileResultJson: empty when there is none.
std::string_view FailureText(Platform::Error error);

// The head of a line about one file: its command, its path and its result,
// with the reason when failure is not empty. True when the file succeeded.
bool WriteFileResultJson(JsonWriter& json, std::string_view command, std::string_view path,
                         std::string_view failure);
// "warnings": [{"kind": ..., "subject": ..., "message": ...}, ...]: the
// format's warnings, then the record's.
void WriteWarningsJson(JsonWriter& json, std::span<const Warning> format, std::span<const Warning> record = {});
// The 128 bytes the record becomes, as lower-case hex: what a write writes.
std::string TrailerHex(const TaggerModule::MP3Tag& tag);
// 128 bytes as they are (the ones read from a file), as lower-case hex.
std::string BytesHex(const TaggerModule::TrailerBytes& bytes);

// The five text fields, the track when there is one and the genre, one
// labelled line each.
void ShowTagFields(std::ostream& out, const TagView& tag);

// A name or path, its fields, and its warnings in words: the text form of
// `parse` and of `batch --dry-run`.
void ShowRecord(std::ostream& out, std::string_view name, const TagView& tag, const std::vector<Warning>& warnings);

// The same for the extended reading: the fields and then what each keyword
// took from which level ("Matched:"), or, for a path that does not match,
// the name and its warnings alone.
void ShowPathRecord(std::ostream& out, std::string_view name, const TagView& tag, const TaggerModule::PathMatch& match,
                    const std::vector<Warning>& warnings);

// "match": {"failure": ..., "values": [{"keyword", "field", "level", "text"}, ...]}.
void WriteMatchJson(JsonWriter& json, const TaggerModule::PathMatch& match);

// The field a keyword sets ("artist", "track"); empty for %Skip%.
std::string_view FieldOfKeyword(TaggerModule::FormatPiece piece);

// How a format is read, for `formats`: "extended over 3 levels: %Artist% -> Artist (folder 2 up), ...".
std::string DescribeReading(std::u16string_view format);

// The other tags of a file, each headed by its kind, size and place, then
// the fields it has, `indent` spaces in; a damaged tag says why instead.
void ShowOtherTags(std::ostream& out, const TaggerModule::OtherTags& tags, std::size_t indent);
// "otherTags": [{"kind", "version", "offset", "size", "fields", "error"}, ...]
void WriteOtherTagsJson(JsonWriter& json, const TaggerModule::OtherTags& tags);
// "warning: its ID3v2 tag is damaged" on standard error, for each tag that is.
void WarnAboutOtherTags(const Context& context, std::string_view path, const TaggerModule::OtherTags& tags);

}  // namespace VarnelloCli
