#include "cli/Output.h"

#include "cli/Commands.h"

#include "platform/CodePage.h"
#include "platform/Utf.h"
#include "pattern/KeywordCase.h"
#include "pattern/ParseFileName.h"
#include "tag/Genres.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace VarnelloCli {
namespace {

// C0 controls, DEL, the C1 controls U+0080 to U+009F, and the bidirectional
// embeddings, overrides and isolates, which could reorder the rest of a line.
bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string EscapeControls(std::u16string_view text)
{
    std::u16string safe;
    safe.reserve(text.size());
    for (char16_t c : text) {
        if (IsControl(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, c <= 0xFF ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
            for (const char* p = buf; *p; ++p)
                safe += static_cast<char16_t>(*p);
        } else {
            safe += c;
        }
    }
    return Platform::EncodeUtf8(safe);
}

}  // namespace

namespace {
// Printable ASCII, what most paths are made of, shows as itself. Looked at
// eight bytes a step: a byte below 0x20, or one at 0x7F and above, sets the
// top bit of its own lane in either test, and no lane borrows from or carries
// into another where every byte is printable.
bool ShowsAsItself(std::string_view path)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Tops = 0x8080808080808080ull;
    const char* p = path.data();
    std::size_t left = path.size();
    for (; left >= sizeof(std::uint64_t); p += sizeof(std::uint64_t), left -= sizeof(std::uint64_t)) {
        std::uint64_t word;
        // Copied because the path may start at any address; the byte order does not matter, as the
        // lanes are tested alike.
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t below = (word - Ones * 0x20) & ~word;
        const std::uint64_t above = (word + Ones * 0x01) | word;
        if ((below | above) & Tops)
            return false;
    }
    for (; left > 0; ++p, --left) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        if (*p < 0x20 || *p >= 0x7F)
            return false;
    }
    return true;
}
}  // namespace

std::string DisplayPath(std::string_view path)
{
    std::string shown;
    AppendDisplayPath(shown, path);
    return shown;
}

void AppendDisplayPath(std::string& text, std::string_view path)
{
    if (ShowsAsItself(path))
        text.append(path);
    else
        text.append(EscapeControls(Platform::DecodeUtf8(path)));
}

namespace {
// Spaces and NULs may be mixed at the end, and those inside the text stay. Text that is padding
// throughout gives an empty view. The result points into the caller's characters and lives no
// longer than they do.
std::u16string_view WithoutPadding(std::u16string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\0'))
        --end;
    return text.substr(0, end);
}

// A field a name parse never reached: every character NUL, as
// most records leave three of their five fields so.
bool AllNul(std::u16string_view text)
{
    return Platform::UnitsJoined(text) == 0;
}
}  // namespace

std::string DisplayText(std::u16string_view text)
{
    return EscapeControls(WithoutPadding(text));
}

TagView ViewOfTag(const TaggerModule::MP3Tag& tag, bool unsetAsNull)
{
    // The unset test looks at the untrimmed field: with unsetAsNull, thirty NULs give nullopt but
    // thirty spaces give "". After trimming the two could not be told apart.
    auto value = [unsetAsNull](std::u16string_view text) -> std::optional<std::string> {
        if (unsetAsNull && AllNul(text))
            return std::nullopt;
        return Platform::EncodeUtf8(WithoutPadding(text));
    };
    TagView view;
    view.track = TaggerModule::TrackOf(tag);
    view.title = value(tag.Title.View());
    view.artist = value(tag.Artist.View());
    view.album = value(tag.Album.View());
    view.year = value(tag.Year.View());
    // Needs view.track from above: when there is a track, the comment is taken without it, so the
    // number is not shown twice.
    view.comment = value(view.track != 0 ? TaggerModule::CommentWithoutTrack(tag) : tag.Comment.View());
    view.genre = tag.Genre;
    view.genreName = TaggerModule::GenreName(tag.Genre);
    return view;
}

namespace {

struct FieldName {
    std::string_view key, name;
    int width;
};
constexpr FieldName FieldNames[] = {
    {"artist", "Artist", 30}, {"title", "Title", 30},     {"album", "Album", 30},
    {"year", "Year", 4},      {"comment", "Comment", 30}, {"genre", "Genre", 0},
    {"track", "Track", 0},
};

const FieldName* FindField(std::string_view key)
{
    for (const FieldName& field : FieldNames) {
        if (field.key == key)
            return &field;
    }
    return nullptr;
}

std::string KeywordList()
{
    std::string list;
    for (int field = 0; field < TaggerModule::ParseNotes::FieldCount; ++field) {
        if (!list.empty())
            list += ", ";
        list += Platform::EncodeUtf8(TaggerModule::KeywordText(static_cast<TaggerModule::ParseNotes::Field>(field)));
    }
    return list;
}

}  // namespace

namespace {

// A split's "in:<text>" or "end:<text>": where the format's text behind the
// keyword stands, and its first character other than a space, the delimiter
// the value ended at ("." when there is none: the run appends one).
void ReadSeparator(Warning& warning)
{
    const bool end = warning.value.starts_with("end:");
    std::string separator = warning.value.substr(std::min<std::size_t>(warning.value.size(), end ? 4 : 3));
    const std::u16string text = Platform::DecodeUtf8(separator);
    const std::size_t delimiter = text.find_first_not_of(u' ');
    warning.keyword = delimiter == std::u16string::npos ? "." : Platform::EncodeUtf8(text.substr(delimiter, 1));
    warning.separator = std::move(separator);
    warning.beforeExtension = end;
    warning.value.clear();
}

}  // namespace

std::vector<Warning> RecordWarnings(const std::vector<std::string>& engineWarnings)
{
    std::vector<Warning> warnings;
    if (engineWarnings.empty())
        return warnings;  // most records: nothing to look at
    warnings.reserve(engineWarnings.size());
    static const std::pair<std::string_view, Warning::Kind> Kinds[] = {
        {"unmatched", Warning::Kind::Unmatched},
        {"cut", Warning::Kind::Cut},
        {"unencodable", Warning::Kind::Unencodable},
        {"latin1", Warning::Kind::Latin1},
        {"transliterated", Warning::Kind::Transliterated},
        {"no-genre-number", Warning::Kind::NoGenreNumber},
        {"id3v2-differs", Warning::Kind::Id3v2Differs},
        {"no-other-tag", Warning::Kind::NoOtherTag},
        {"split", Warning::Kind::Split},
        {"split-only", Warning::Kind::Split},
        {"no-match", Warning::Kind::NoMatch},
        {"track-range", Warning::Kind::TrackRange},
        {"track-room", Warning::Kind::TrackRoom},
        {"genre-name", Warning::Kind::GenreName},
    };
    for (const std::string& text : engineWarnings) {
        // "kind:field" or "kind:field:value"; a value may hold colons itself.
        const std::size_t colon = text.find(':');
        const std::string_view kind = std::string_view(text).substr(0, colon);
        std::string field = colon == std::string::npos ? "" : text.substr(colon + 1);
        std::string value;
        if (const std::size_t second = field.find(':'); second != std::string::npos) {
            value = field.substr(second + 1);
            field.resize(second);
        }
        Warning::Kind found = Warning::Kind::Unencodable;
        for (const auto& [name, k] : Kinds) {
            if (name == kind)
                found = k;
        }
        Warning warning{found, std::move(field), {}, std::move(value)};
        if (found == Warning::Kind::Split) {
            warning.wholeMatches = kind == "split";
            ReadSeparator(warning);
        } else if (found == Warning::Kind::NoMatch) {
            // "no-match:path:<piece>": the piece may hold colons of its own.
            warning.subject = std::move(warning.value);
            warning.value.clear();
        }
        warnings.push_back(std::move(warning));
    }
    return warnings;
}

namespace {

// The extended reading's own notes (pattern/PathFormat.h) as warnings.
std::vector<Warning> ExtendedFormatWarnings(std::u16string_view format)
{
    std::vector<Warning> warnings;
    for (const TaggerModule::FormatNote& note : TaggerModule::ExtendedFormatNotes(format)) {
        if (note.kind == TaggerModule::FormatNote::Kind::Adjacent)
            warnings.push_back({Warning::Kind::Adjacent, Platform::EncodeUtf8(note.token), Platform::EncodeUtf8(note.next)});
        else
            warnings.push_back({Warning::Kind::UnknownKeyword, Platform::EncodeUtf8(note.token), {}});
    }
    return warnings;
}

}  // namespace

std::vector<Warning> FormatWarnings(std::u16string_view format, bool extended)
{
    if (extended)
        return ExtendedFormatWarnings(format);
    std::vector<Warning> warnings;
    for (const TaggerModule::KeywordCaseNote& note : TaggerModule::KeywordCaseNotes(format))
        warnings.push_back({Warning::Kind::KeywordCase, Platform::EncodeUtf8(note.token), Platform::EncodeUtf8(note.meant)});
    return warnings;
}

std::string WarningText(const Warning& warning)
{
    const FieldName* field = FindField(warning.subject);
    const std::string name = field ? std::string(field->name) : warning.subject;
    const std::string whole = warning.wholeMatches ? "; with whole separators (--whole-separators) the name matches the format" : "";
    switch (warning.kind) {
    case Warning::Kind::Split:
        if (warning.beforeExtension && warning.keyword == ".")
            return name + " ends at the first \".\" of the name, not at the extension's" + whole;
        if (warning.beforeExtension)
            return name + " ends at the first \"" + DisplayPath(warning.keyword) + "\" of the name, not at the \"" +
                   DisplayPath(warning.separator) + "\" before the extension" + whole;
        return name + " ends at the first \"" + DisplayPath(warning.keyword) + "\" of the name, inside the value: the format's \"" +
               DisplayPath(warning.separator) + "\" comes later" + whole;
    case Warning::Kind::NoMatch:
        if (warning.subject == "/")
            return "the path has fewer folder levels than the format; the file is left alone";
        if (const std::u16string piece = Platform::DecodeUtf8(warning.subject);
            TaggerModule::SplitFormat(piece).size() == 1 &&
            TaggerModule::SplitFormat(piece).front().piece == TaggerModule::FormatPiece::Track)
            return warning.subject + " stands where the name has no number; the file is left alone";
        if (warning.subject.empty())
            return "an empty level of the format matches no folder; the file is left alone";
        return "the separator \"" + DisplayPath(warning.subject) +
               "\" is not in the path where the format needs it; the file is left alone";
    case Warning::Kind::TrackRange:
        return "Track is not a number from 1 to 255; no track is written";
    case Warning::Kind::TrackRoom:
        return "Track has no room: the comment is longer than 28 characters; no track is written";
    case Warning::Kind::GenreName:
        return "Genre is neither a number from 0 to 255 nor a genre name; it is not set";
    case Warning::Kind::UnknownKeyword:
        return "\"" + DisplayPath(warning.subject) + "\" is not a keyword; it is matched as text";
    case Warning::Kind::Adjacent:
        return warning.subject + " is followed by " + warning.keyword + " with nothing between them; " +
               warning.subject + " stays empty";
    case Warning::Kind::Unmatched:
        return name + " is not set: the text that should end it is not in the rest of the name";
    case Warning::Kind::Cut:
        if (warning.subject == "genre")
            return name + " is not a number from 0 to 255 and is written as " +
                   std::to_string(TaggerModule::Trailer::NoGenre);
        if (warning.subject == "track")
            return "Track " + DisplayPath(warning.value) + " is more than 255, the most ID3v1.1 holds; it is not written";
        if (!warning.value.empty())  // a comment next to a track number
            return name + " is longer than " + warning.value +
                   " characters, the room a track number leaves it, and is cut";
        return name + " is longer than " + std::to_string(field ? field->width : 0) + " characters and is cut";
    case Warning::Kind::Latin1:
        return name + " has a character that only code page 1252 has (\u20AC, curly quotes, dashes, ...); most "
                      "other taggers read ID3v1 as ISO-8859-1 and show another one there";
    case Warning::Kind::Transliterated:
        return name + " is written in Latin letters: '" + DisplayPath(warning.value) + "'";
    case Warning::Kind::NoGenreNumber:
        return "Genre '" + DisplayPath(warning.value) + "' has no ID3v1 number; the genre is left unset";
    case Warning::Kind::Id3v2Differs:
        return "its ID3v2 tag still says " + name + " '" + DisplayPath(warning.value) + "'; players read that first";
    case Warning::Kind::NoOtherTag:
        return "it has no ID3v2 or APE tag to take values from; left as it is";
    case Warning::Kind::Unencodable:
        return name + " has characters that code page " + std::to_string(Platform::ActiveCodePage().Number()) +
               " cannot hold; they are written as \"?\"";
    case Warning::Kind::KeywordCase:
        if (!warning.keyword.empty())
            return "keywords are case-sensitive: " + warning.keyword + " is a keyword, \"" +
                   DisplayPath(warning.subject) + "\" is matched as text";
        return "keywords are case-sensitive: " + KeywordList() + "; \"" + DisplayPath(warning.subject) +
               "\" is matched as text";
    }
    return name;
}

namespace {
std::string_view WarningKindName(Warning::Kind kind)
{
    switch (kind) {
    case Warning::Kind::Unmatched: return "unmatched";
    case Warning::Kind::Cut: return "cut";
    case Warning::Kind::Unencodable: return "unencodable";
    case Warning::Kind::KeywordCase: return "keyword-case";
    case Warning::Kind::Latin1: return "latin1";
    case Warning::Kind::Transliterated: return "transliterated";
    case Warning::Kind::NoGenreNumber: return "no-genre-number";
    case Warning::Kind::Id3v2Differs: return "id3v2-differs";
    case Warning::Kind::NoOtherTag: return "no-other-tag";
    case Warning::Kind::Split: return "split";
    case Warning::Kind::NoMatch: return "no-match";
    case Warning::Kind::TrackRange: return "track-range";
    case Warning::Kind::TrackRoom: return "track-room";
    case Warning::Kind::GenreName: return "genre-name";
    case Warning::Kind::UnknownKeyword: return "unknown-keyword";
    case Warning::Kind::Adjacent: return "adjacent-keywords";
    }
    return "unmatched";
}
}  // namespace

// WriteFileResultJson reads an empty text as success, so None must map to one.
std::string_view FailureText(Platform::Error error)
{
    return error == Platform::Error::None ? std::string_view() : Platform::Describe(error);
}

bool WriteFileResultJson(JsonWriter& json, std::string_view command, std::string_view path,
                         std::string_view failure)
{
    json.Field("command", command);
    json.NativeField("path", path);
    if (!failure.empty()) {
        json.Field("result", "error");
        json.Field("error", failure);
        return false;
    }
    json.Field("result", "ok");
    return true;
}

// A field that is nullopt is written as null and an empty one as "", so readers can tell unset
// from blank. The keys are always present.
void WriteTagJson(JsonWriter& json, std::string_view key, const TagView& tag)
{
    json.Key(key).BeginObject();
    json.Field("title", tag.title);
    json.Field("artist", tag.artist);
    json.Field("album", tag.album);
    json.Field("year", tag.year);
    json.Field("comment", tag.comment);
    json.Field("genre", tag.genre);
    if (tag.genreName.empty())
        json.Key("genreName").Null();
    else
        json.Field("genreName", tag.genreName);
    json.Field("track", tag.track);
    json.EndObject();
}

// The array is written even when both spans are empty, giving "warnings":[].
void WriteWarningsJson(JsonWriter& json, std::span<const Warning> format, std::span<const Warning> record)
{
    json.Key("warnings").BeginArray();
    for (const std::span<const Warning> warnings : {format, record}) {
        for (const Warning& warning : warnings) {
            json.BeginObject();
            json.Field("kind", WarningKindName(warning.kind));
            json.Field("subject", Platform::DisplayUtf8(warning.subject));
            json.Field("message", WarningText(warning));
            json.EndObject();
        }
    }
    json.EndArray();
}

std::string TrailerHex(const TaggerModule::MP3Tag& tag)
{
    return BytesHex(TaggerModule::RecordToTrailer(tag));
}

std::string BytesHex(const TaggerModule::TrailerBytes& bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex += Hex[byte >> 4];
        hex += Hex[byte & 0xF];
    }
    return hex;
}

namespace {

// Values start at column 11. The longest label, "Comment:", ends at column 10 with its indent, so
// one space remains; resize would cut a label of more than nine characters. An empty value leaves
// no trailing spaces.
void FieldLine(std::ostream& out, std::string_view label, std::string_view value)
{
    std::string line = "  " + std::string(label);
    line.resize(11, ' ');
    line += value;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out << line << '\n';
}

// The view is UTF-8, so it is decoded again for the escaping. Unset and empty fields look the same
// in text.
std::string Shown(const std::optional<std::string>& value)
{
    return value ? EscapeControls(Platform::DecodeUtf8(*value)) : std::string();
}

}  // namespace

void ShowTagFields(std::ostream& out, const TagView& tag)
{
    FieldLine(out, "Title:", Shown(tag.title));
    FieldLine(out, "Artist:", Shown(tag.artist));
    FieldLine(out, "Album:", Shown(tag.album));
    FieldLine(out, "Year:", Shown(tag.year));
    FieldLine(out, "Comment:", Shown(tag.comment));
    if (tag.track != 0)
        FieldLine(out, "Track:", std::to_string(tag.track));
    std::string genre = std::to_string(tag.genre);
    if (!tag.genreName.empty())
        genre.append(" (").append(tag.genreName).append(")");
    FieldLine(out, "Genre:", genre);
}

// The name goes through DisplayPath, so a line break in it cannot pass for another record.
void ShowRecord(std::ostream& out, std::string_view name, const TagView& tag, const std::vector<Warning>& warnings)
{
    out << DisplayPath(name) << '\n';
    ShowTagFields(out, tag);
    for (const Warning& warning : warnings)
        out << "  warning: " << WarningText(warning) << '\n';
}

namespace {

std::string OtherTagVersion(const TaggerModule::OtherTag& tag)
{
    if (tag.kind == TaggerModule::OtherTagKind::Ape)
        return std::to_string(tag.major) + ".0";
    return "2." + std::to_string(tag.major) + "." + std::to_string(tag.revision);
}

std::optional<std::string> Utf8(const std::optional<std::u16string>& text)
{
    if (!text)
        return std::nullopt;
    return Platform::EncodeUtf8(*text);
}

}  // namespace

void ShowOtherTags(std::ostream& out, const TaggerModule::OtherTags& tags, std::size_t indent)
{
    const std::string in(indent, ' ');
    for (const TaggerModule::OtherTag& tag : tags.tags) {
        out << in << TaggerModule::OtherTagName(tag) << " tag: " << tag.size << " bytes at byte " << tag.offset;
        if (tag.error != Platform::Error::None) {
            out << ": " << Platform::Describe(tag.error) << '\n';
            continue;
        }
        out << '\n';
        const auto line = [&](std::string_view label, const std::optional<std::u16string>& value) {
            if (!value)
                return;
            std::string text = in + "  " + std::string(label);
            text.resize(in.size() + 11, ' ');
            text += DisplayText(*value);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out << text << '\n';
        };
        const TaggerModule::OtherTagFields& f = tag.fields;
        line("Title:", f.title);
        line("Artist:", f.artist);
        line("Album:", f.album);
        line("Year:", f.year);
        line("Comment:", f.comment);
        line("Track:", f.track);
        line("Genre:", f.genre);
    }
}

void WriteOtherTagsJson(JsonWriter& json, const TaggerModule::OtherTags& tags)
{
    json.Key("otherTags").BeginArray();
    for (const TaggerModule::OtherTag& tag : tags.tags) {
        json.BeginObject();
        json.Field("kind", tag.kind == TaggerModule::OtherTagKind::Ape ? "ape" : "id3v2");
        json.Field("version", OtherTagVersion(tag));
        json.Field("offset", static_cast<std::int64_t>(tag.offset));
        json.Field("size", static_cast<std::int64_t>(tag.size));
        if (tag.error != Platform::Error::None) {
            json.Key("fields").Null();
            json.Field("error", Platform::Describe(tag.error));
        } else {
            const TaggerModule::OtherTagFields& f = tag.fields;
            json.Key("fields").BeginObject();
            json.Field("title", Utf8(f.title));
            json.Field("artist", Utf8(f.artist));
            json.Field("album", Utf8(f.album));
            json.Field("year", Utf8(f.year));
            json.Field("comment", Utf8(f.comment));
            json.Field("genre", Utf8(f.genre));
            json.Field("track", Utf8(f.track));
            json.EndObject();
            json.Key("error").Null();
        }
        json.EndObject();
    }
    json.EndArray();
}

void WarnAboutOtherTags(const Context& context, std::string_view path, const TaggerModule::OtherTags& tags)
{
    for (const TaggerModule::OtherTag& tag : tags.tags) {
        if (tag.error != Platform::Error::None)
            context.Error(DisplayPath(path), "warning: " + std::string(Platform::Describe(tag.error)));
    }
}

}  // namespace VarnelloCli

namespace VarnelloCli {

std::string_view FieldOfKeyword(TaggerModule::FormatPiece piece)
{
    using TaggerModule::FormatPiece;
    switch (piece) {
    case FormatPiece::Artist: return "artist";
    case FormatPiece::Title: return "title";
    case FormatPiece::Album: return "album";
    case FormatPiece::Year: return "year";
    case FormatPiece::Comment: return "comment";
    case FormatPiece::Genre: return "genre";
    case FormatPiece::Track: return "track";
    default: return {};
    }
}

namespace {

// "Artist" for "artist".
std::string Capitalised(std::string_view field)
{
    std::string name(field);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// Where a level lies: "" for the file name, " (folder)", " (folder 2 up)".
std::string LevelText(std::size_t level)
{
    if (level == 0)
        return {};
    if (level == 1)
        return " (folder)";
    return " (folder " + std::to_string(level) + " up)";
}

}  // namespace

void ShowPathRecord(std::ostream& out, std::string_view name, const TagView& tag, const TaggerModule::PathMatch& match,
                    const std::vector<Warning>& warnings)
{
    out << DisplayPath(name) << '\n';
    if (match.matched) {
        ShowTagFields(out, tag);
        std::string label = "  Matched: ";
        for (const TaggerModule::PathValue& value : match.Values()) {
            const std::string_view field = FieldOfKeyword(value.piece);
            out << label << Platform::EncodeUtf8(value.keyword) << " \"" << EscapeControls(value.text) << "\""
                << LevelText(value.level) << (field.empty() ? " (not stored)" : " -> " + Capitalised(field)) << '\n';
            label = "           ";
        }
    }
    for (const Warning& warning : warnings)
        out << "  warning: " << WarningText(warning) << '\n';
}

void WriteMatchJson(JsonWriter& json, const TaggerModule::PathMatch& match)
{
    json.Key("match").BeginObject();
    if (match.matched)
        json.Key("failure").Null();
    else
        json.Field("failure", Platform::EncodeUtf8(match.piece));
    json.Key("values").BeginArray();
    for (const TaggerModule::PathValue& value : match.Values()) {
        json.BeginObject();
        json.Field("keyword", Platform::EncodeUtf8(value.keyword));
        const std::string_view field = FieldOfKeyword(value.piece);
        if (field.empty())
            json.Key("field").Null();
        else
            json.Field("field", field);
        json.Field("level", value.level);
        json.Field("text", Platform::EncodeUtf8(value.text));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

std::string DescribeReading(std::u16string_view format)
{
    const TaggerModule::PathFormat reading(format);
    std::string text = "extended reading over " + std::to_string(reading.Levels()) +
                       (reading.Levels() == 1 ? " level" : " levels") + ", separators whole";
    const char* joint = ": ";
    for (const TaggerModule::PathFormat::Keyword& keyword : reading.Keywords()) {
        const std::string_view field = FieldOfKeyword(keyword.piece);
        text += joint + Platform::EncodeUtf8(keyword.text) +
                (field.empty() ? std::string(" (not stored)") : " -> " + Capitalised(field)) + LevelText(keyword.level);
        joint = ", ";
    }
    return text;
}

}  // namespace VarnelloCli
