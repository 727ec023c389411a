#include "cli/Output.h"

#include "platform/CodePage.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>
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
// Printable ASCII, what most paths are made of, shows as itself.
bool ShowsAsItself(std::string_view path)
{
    return std::all_of(path.begin(), path.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}
}  // namespace

std::string DisplayPath(std::string_view path)
{
    if (ShowsAsItself(path))
        return std::string(path);
    return EscapeControls(Platform::DecodeUtf8(path));
}

void WriteDisplayPath(std::ostream& out, std::string_view path)
{
    if (ShowsAsItself(path))
        out.write(path.data(), static_cast<std::streamsize>(path.size()));
    else
        out << EscapeControls(Platform::DecodeUtf8(path));
}

std::string DisplayText(std::u16string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\0'))
        --end;
    return EscapeControls(text.substr(0, end));
}

namespace {

void FieldLine(std::ostream& out, std::string_view label, const std::string& value)
{
    std::string line = "  " + std::string(label);
    line.resize(11, ' ');
    line += value;
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out << line << '\n';
}

}  // namespace

void ShowTagFields(std::ostream& out, const TaggerModule::MP3Tag& tag)
{
    FieldLine(out, "Title:", DisplayText(tag.Title.View()));
    FieldLine(out, "Artist:", DisplayText(tag.Artist.View()));
    FieldLine(out, "Album:", DisplayText(tag.Album.View()));
    FieldLine(out, "Year:", DisplayText(tag.Year.View()));
    FieldLine(out, "Comment:", DisplayText(tag.Comment.View()));
    FieldLine(out, "Genre:", std::to_string(tag.Genre));
}

std::string WarningInWords(const std::string& warning)
{
    struct Field {
        std::string_view key, name;
        int width;
    };
    static constexpr Field Fields[] = {
        {"artist", "Artist", 30}, {"title", "Title", 30},     {"album", "Album", 30},
        {"year", "Year", 4},      {"comment", "Comment", 30}, {"genre", "Genre", 0},
    };
    const std::size_t colon = warning.find(':');
    const std::string kind = warning.substr(0, colon);
    const std::string key = colon == std::string::npos ? "" : warning.substr(colon + 1);
    std::string name = key;
    int width = 0;
    for (const Field& field : Fields) {
        if (field.key == key) {
            name = field.name;
            width = field.width;
        }
    }
    if (kind == "unmatched")
        return name + " is not set: the text that should end it is not in the rest of the name";
    if (kind == "cut")
        return name + " is longer than " + std::to_string(width) + " characters and is cut";
    if (kind == "unencodable")
        return name + " has characters that code page " + std::to_string(Platform::ActiveCodePage().Number()) +
               " cannot hold; they are written as \"?\"";
    return warning;
}

void ShowRecord(std::ostream& out, std::string_view name, const TaggerModule::MP3Tag& tag,
                const std::vector<std::string>& warnings)
{
    out << DisplayPath(name) << '\n';
    ShowTagFields(out, tag);
    for (const std::string& warning : warnings)
        out << "  warning: " << WarningInWords(warning) << '\n';
}

}  // namespace VarnelloCli
