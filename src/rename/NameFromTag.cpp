#include "rename/NameFromTag.h"

#include "platform/Utf.h"
#include "tag/Genres.h"
#include "tag/Track.h"

#include <array>

namespace TaggerModule {
namespace {

using Platform::NameRules;

constexpr char16_t Replacement = u'_';

bool RefusedByWindows(char16_t c)
{
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'\\' || c == u'|' || c == u'?' ||
           c == u'*';
}

char16_t LowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The device names Windows keeps in every folder, with or without an extension.
bool IsReservedName(std::u16string_view stem)
{
    while (!stem.empty() && stem.back() == u' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::u16string_view, 4> Plain = {u"con", u"prn", u"aux", u"nul"};
    std::u16string lower;
    for (char16_t c : stem)
        lower += LowerAscii(c);
    for (std::u16string_view name : Plain) {
        if (lower == name)
            return true;
    }
    if (lower.size() != 4 || (lower.compare(0, 3, u"com") != 0 && lower.compare(0, 3, u"lpt") != 0))
        return false;
    const char16_t n = lower[3];
    return (n >= u'0' && n <= u'9') || n == u'\u00B9' || n == u'\u00B2' || n == u'\u00B3';
}

std::u16string_view WithoutPadding(std::u16string_view text)
{
    if (const std::size_t nul = text.find(u'\0'); nul != std::u16string_view::npos)
        text = text.substr(0, nul);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    return text;
}

// Length in the unit of the system's limit.
std::size_t UnitsOf(std::u16string_view text)
{
    if constexpr (Platform::NameLimitInUtf16)
        return text.size();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// The longest front of text within `limit` units that ends on a character boundary.
std::u16string_view CutTo(std::u16string_view text, std::size_t limit)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const std::size_t step = pair ? 2 : 1;
        const std::size_t cost = UnitsOf(text.substr(i, step));
        if (units + cost > limit)
            break;
        units += cost;
        i += step;
    }
    return text.substr(0, i);
}

void TrimEndForWindows(std::u16string& text)
{
    while (!text.empty() && (text.back() == u'.' || text.back() == u' '))
        text.pop_back();
}

}  // namespace

RenameFormat::RenameFormat(std::u16string text) : text_(std::move(text)), tokens_(SplitFormat(text_))
{
    for (const FormatToken& token : tokens_)
        hasFolders_ = hasFolders_ || token.piece == FormatPiece::Folder;
}

std::string RenameFormat::Problem() const
{
    bool keyword = false;
    for (const FormatToken& token : tokens_) {
        if (token.piece == FormatPiece::Skip)
            return "%Skip% stands for text a name has and a tag has not; a new name cannot be made from it";
        keyword = keyword || (token.piece != FormatPiece::Literal && token.piece != FormatPiece::Folder);
    }
    if (!keyword)
        return "the format has no keyword: every file would get the same name";
    if (tokens_.back().piece == FormatPiece::Folder)
        return "the format ends in \"/\": it must end in the file's name";
    return {};
}

std::u16string FieldText(const MP3Tag& tag, FormatPiece piece)
{
    switch (piece) {
    case FormatPiece::Artist: return std::u16string(WithoutPadding(tag.Artist.View()));
    case FormatPiece::Title: return std::u16string(WithoutPadding(tag.Title.View()));
    case FormatPiece::Album: return std::u16string(WithoutPadding(tag.Album.View()));
    case FormatPiece::Year: return std::u16string(WithoutPadding(tag.Year.View()));
    case FormatPiece::Comment: return std::u16string(WithoutPadding(CommentWithoutTrack(tag)));
    case FormatPiece::Track: {
        const unsigned track = TrackOf(tag);
        if (track == 0)
            return {};
        std::u16string text;
        if (track < 10)
            text += u'0';
        for (char c : std::to_string(track))
            text += static_cast<char16_t>(c);
        return text;
    }
    case FormatPiece::Genre: {
        std::u16string text;
        for (char c : GenreName(tag.Genre))
            text += static_cast<char16_t>(static_cast<unsigned char>(c));
        return text;
    }
    default: return {};
    }
}

bool SameLettersIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string_view ExtensionOf(std::string_view listedName)
{
    const std::size_t dot = listedName.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return listedName.substr(dot);
}

std::string SafeName(std::u16string_view text, std::string_view extension, NameRules rules)
{
    std::u16string name;
    name.reserve(text.size());
    for (char16_t c : text) {
        const bool refused = c == u'/' || c == u'\0' || (rules == NameRules::Windows && RefusedByWindows(c));
        name += refused ? Replacement : c;
    }
    // Windows drops dots and spaces at the end of a name; the extension, as
    // listed, already ends it.
    if (rules == NameRules::Windows && extension.empty())
        TrimEndForWindows(name);
    // "." and ".." name this folder and the one above.
    if (extension.empty() && name.find_first_not_of(u'.') == std::u16string::npos) {
        for (char16_t& c : name)
            c = Replacement;
    }
    if (name.empty())
        name = std::u16string(1, Replacement);
    if (rules == NameRules::Windows) {
        const std::u16string extensionText = Platform::DecodeUtf8(extension);
        const std::size_t stemEnd = (name + extensionText).find(u'.');
        if (IsReservedName(std::u16string_view(name + extensionText).substr(0, stemEnd)))
            name.insert(std::min(stemEnd, name.size()), 1, Replacement);
    }

    const std::size_t extensionUnits = UnitsOf(Platform::DecodeUtf8(extension));
    if (extensionUnits >= Platform::NameLimit)
        return {};
    if (UnitsOf(name) + extensionUnits > Platform::NameLimit) {
        name = std::u16string(CutTo(name, Platform::NameLimit - extensionUnits));
        // A cut between two words leaves no space at the end of the name.
        while (name.size() > 1 && name.back() == u' ')
            name.pop_back();
        if (rules == NameRules::Windows && extension.empty())
            TrimEndForWindows(name);
        if (name.empty())
            name = std::u16string(1, Replacement);
    }
    return Platform::EncodeUtf8(name).append(extension);
}

NameFromTag MakeName(const RenameFormat& format, const MP3Tag& tag, std::string_view listedName, NameRules rules)
{
    NameFromTag made;
    if (!tag.HasTag) {
        made.skip = RenameSkip::NoTag;
        return made;
    }
    std::vector<std::u16string> parts(1);
    for (const FormatToken& token : format.Tokens()) {
        switch (token.piece) {
        case FormatPiece::Literal: parts.back().append(token.text); break;
        case FormatPiece::Folder: parts.emplace_back(); break;
        default: {
            const std::u16string value = FieldText(tag, token.piece);
            if (value.empty()) {
                made.skip = RenameSkip::EmptyField;
                made.field = token.piece;
                return made;
            }
            parts.back() += value;
        }
        }
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        // A folder step the format leaves empty ("//", a leading "/") is no folder.
        if (!parts[i].empty())
            made.folders.push_back(SafeName(parts[i], {}, rules));
    }
    made.name = SafeName(parts.back(), ExtensionOf(listedName), rules);
    if (made.name.empty())
        made.skip = RenameSkip::NameTooLong;
    return made;
}

}  // namespace TaggerModule
