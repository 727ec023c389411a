#include "cli/Output.h"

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
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t below = (word - Ones * 0x20) & ~word;
        const std::uint64_t above = (word + Ones * 0x01) | word;
        if ((below | above) & Tops)
            return false;
    }
    for (; left > 0; ++p, --left) {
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

std::vector<Warning> RecordWarnings(const std::vector<std::string>& engineWarnings)
{
    std::vector<Warning> warnings;
    if (engineWarnings.empty())
        return warnings;  // most records: nothing to look at
    warnings.reserve(engineWarnings.size());
    for (const std::string& text : engineWarnings) {
        const std::size_t colon = text.find(':');
        const std::string kind = text.substr(0, colon);
        const std::string field = colon == std::string::npos ? "" : text.substr(colon + 1);
        if (kind == "unmatched")
            warnings.push_back({Warning::Kind::Unmatched, field, {}});
        else if (kind == "cut")
            warnings.push_back({Warning::Kind::Cut, field, {}});
        else
            warnings.push_back({Warning::Kind::Unencodable, field, {}});
    }
    return warnings;
}

std::vector<Warning> FormatWarnings(std::u16string_view format)
{
    std::vector<Warning> warnings;
    for (const TaggerModule::KeywordCaseNote& note : TaggerModule::KeywordCaseNotes(format))
        warnings.push_back({Warning::Kind::KeywordCase, Platform::EncodeUtf8(note.token), Platform::EncodeUtf8(note.meant)});
    return warnings;
}

std::string WarningText(const Warning& warning)
{
    const FieldName* field = FindField(warning.subject);
    const std::string name = field ? std::string(field->name) : warning.subject;
    switch (warning.kind) {
    case Warning::Kind::Unmatched:
        return name + " is not set: the text that should end it is not in the rest of the name";
    case Warning::Kind::Cut:
        return name + " is longer than " + std::to_string(field ? field->width : 0) + " characters and is cut";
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
    }
    return "unmatched";
}
}  // namespace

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
    static constexpr char Hex[] = "0123456789abcdef";
    const TaggerModule::TrailerBytes bytes = TaggerModule::RecordToTrailer(tag);
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex += Hex[byte >> 4];
        hex += Hex[byte & 0xF];
    }
    return hex;
}

namespace {

void FieldLine(std::ostream& out, std::string_view label, std::string_view value)
{
    std::string line = "  " + std::string(label);
    line.resize(11, ' ');
    line += value;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out << line << '\n';
}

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

void ShowRecord(std::ostream& out, std::string_view name, const TagView& tag, const std::vector<Warning>& warnings)
{
    out << DisplayPath(name) << '\n';
    ShowTagFields(out, tag);
    for (const Warning& warning : warnings)
        out << "  warning: " << WarningText(warning) << '\n';
}

}  // namespace VarnelloCli
