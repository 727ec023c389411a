#include "othertags/TagRecord.h"

#include "platform/CodePage.h"
#include "platform/Transliterate.h"
#include "platform/Utf.h"
#include "tag/Genres.h"
#include "tag/RecordWarnings.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include <taglib/id3v1genres.h>
#include <taglib/tstring.h>

#include <algorithm>

namespace TaggerModule {
namespace {

constexpr std::size_t CommentWidthWithTrack = TrackField::MarkerIndex;

std::u16string_view TrimSpaces(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The leading decimal number ("7" of "7/12"); nullopt without one.
std::optional<unsigned> LeadingNumber(std::u16string_view text)
{
    text = TrimSpaces(text);
    unsigned value = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && IsDigit(text[digits]); ++digits) {
        value = value * 10 + static_cast<unsigned>(text[digits] - u'0');
        if (value > 100000)
            return value;
    }
    return digits == 0 ? std::nullopt : std::optional<unsigned>(value);
}

class Builder {
public:
    Builder(const TagRecordOptions& options, std::vector<std::string>* warnings)
        : options_(options), warnings_(warnings), codePage_(Platform::ActiveCodePage())
    {
    }

    // The value as the field will hold it, told when it was changed to fit.
    std::u16string Fit(std::u16string value, const char* field, std::size_t width)
    {
        if (options_.bTrimSpaces)
            value = std::u16string(TrimSpaces(value));
        if (options_.transliterate && !codePage_.CanEncode(value)) {
            value = Platform::TransliterateUnencodable(value, codePage_);
            Warn("transliterated", field, Platform::EncodeUtf8(value));
        }
        if (value.size() > width) {
            std::size_t keep = width;
            if (options_.bTruncLastSpace) {
                const std::size_t space = std::u16string_view(value).substr(0, width).rfind(u' ');
                if (space != std::u16string::npos)
                    keep = space;
            }
            // Spaces past the width are the field's own padding: nothing is lost.
            if (value.find_first_not_of(u' ', width) != std::u16string::npos)
                Warn("cut", field, width == FixedText<30>::Width ? std::string() : std::to_string(width));
            value.resize(keep);
        }
        if (!codePage_.CanEncode(value))
            Warn("unencodable", field);
        return value;
    }

    void Warn(const char* kind, const char* field, const std::string& value = {})
    {
        if (warnings_)
            warnings_->push_back(RecordWarning(kind, field, value));
    }

private:
    const TagRecordOptions& options_;
    std::vector<std::string>* warnings_;
    const Platform::CodePage& codePage_;
};

// The year of a date ("2001-05-03", "2001"); else the text, to be cut.
std::u16string YearOf(std::u16string_view text)
{
    const std::u16string_view trimmed = TrimSpaces(text);
    if (trimmed.size() >= 4 && std::all_of(trimmed.begin(), trimmed.begin() + 4, IsDigit))
        return std::u16string(trimmed.substr(0, 4));
    return std::u16string(text);
}

std::u16string WithoutPadding(std::u16string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\0'))
        --end;
    return std::u16string(TrimSpaces(text.substr(0, end)));
}

}  // namespace

std::optional<std::uint8_t> GenreNumber(std::u16string_view genre)
{
    std::u16string_view text = TrimSpaces(genre);
    // "(17)" and "(17)Rock" as ID3v2.3 writes them; TagLib has read most of
    // them into "17" or the name already.
    if (text.size() > 2 && text.front() == u'(') {
        const std::size_t close = text.find(u')');
        if (close != std::u16string_view::npos && close > 1)
            text = text.substr(1, close - 1);
    }
    if (!text.empty() && std::all_of(text.begin(), text.end(), IsDigit)) {
        const auto number = LeadingNumber(text);
        if (number && *number <= 255)
            return static_cast<std::uint8_t>(*number);
        return std::nullopt;
    }
    const std::string name = Platform::EncodeUtf8(text);
    if (const auto number = GenreFromName(name))
        return number;
    // TagLib's spellings of the same list, where they differ.
    const int index = TagLib::ID3v1::genreIndex(TagLib::String(name, TagLib::String::UTF8));
    if (index >= 0 && index < 255)
        return static_cast<std::uint8_t>(index);
    return std::nullopt;
}

MP3Tag RecordFromTag(const OtherTagFields& fields, const TagRecordOptions& options, bool& genreSet,
                     std::vector<std::string>* warnings)
{
    Builder build(options, warnings);
    MP3Tag tag;
    // The track first: a comment next to it has two characters less.
    std::uint8_t track = 0;
    if (fields.track) {
        const auto number = LeadingNumber(*fields.track);
        if (number && *number >= 1 && *number <= 255)
            track = static_cast<std::uint8_t>(*number);
        else if (number && *number > 255)
            build.Warn("cut", "track", Platform::EncodeUtf8(TrimSpaces(*fields.track)));
    }
    if (fields.title)
        tag.Title = build.Fit(*fields.title, "title", 30);
    if (fields.artist)
        tag.Artist = build.Fit(*fields.artist, "artist", 30);
    if (fields.album)
        tag.Album = build.Fit(*fields.album, "album", 30);
    if (fields.year)
        tag.Year = build.Fit(YearOf(*fields.year), "year", 4);
    const std::size_t commentWidth = track != 0 ? CommentWidthWithTrack : 30;
    if (options.bSetComment)
        tag.Comment = build.Fit(options.strComment, "comment", commentWidth);
    else if (fields.comment)
        tag.Comment = build.Fit(*fields.comment, "comment", commentWidth);
    if (track != 0)
        SetTrack(tag, track);  // the comment leaves it room: cut to 28 above

    genreSet = true;
    tag.Genre = Trailer::NoGenre;
    if (options.bSetGenre) {
        tag.Genre = options.genre;
    } else if (fields.genre && !TrimSpaces(*fields.genre).empty()) {
        if (const auto number = GenreNumber(*fields.genre))
            tag.Genre = *number;
        else
            build.Warn("no-genre-number", "genre", Platform::EncodeUtf8(TrimSpaces(*fields.genre)));
    } else {
        genreSet = false;
    }
    if (warnings)
        AddLatin1Warnings(tag, *warnings);
    return tag;
}

void AddId3v2Disagreements(const OtherTag& id3v2, const MP3Tag& record, bool genreSet,
                           std::vector<std::string>& warnings)
{
    if (id3v2.error != Platform::Error::None)
        return;
    const OtherTagFields& says = id3v2.fields;
    // What the ID3v2 text would be in the field: its first `width` characters.
    auto differ = [&](const std::optional<std::u16string>& theirs, std::u16string_view ours, std::size_t width,
                      const char* field, bool isYear = false) {
        if (!theirs)
            return;
        const std::u16string mine = WithoutPadding(ours);
        std::u16string their = isYear ? YearOf(*theirs) : *theirs;
        their = WithoutPadding(std::u16string_view(their).substr(0, std::min(width, their.size())));
        if (mine.empty() || their.empty() || mine == their)
            return;
        warnings.push_back(RecordWarning("id3v2-differs", field, Platform::EncodeUtf8(TrimSpaces(*theirs))));
    };
    differ(says.title, record.Title.View(), 30, "title");
    differ(says.artist, record.Artist.View(), 30, "artist");
    differ(says.album, record.Album.View(), 30, "album");
    differ(says.year, record.Year.View(), 4, "year", true);
    differ(says.comment, CommentWithoutTrack(record), TrackOf(record) != 0 ? CommentWidthWithTrack : 30, "comment");
    if (genreSet && says.genre && !TrimSpaces(*says.genre).empty()) {
        const auto theirs = GenreNumber(*says.genre);
        if (theirs && *theirs != record.Genre)
            warnings.push_back(RecordWarning("id3v2-differs", "genre", Platform::EncodeUtf8(TrimSpaces(*says.genre))));
    }
}

std::vector<std::string> WarningsForWrite(const std::string& path, const MP3Tag& record, bool genreSet,
                                          Platform::FileSystem& fs)
{
    Platform::Error error = Platform::Error::None;
    const auto file = fs.Open(path, Platform::Access::Read, error);
    if (!file) {
        std::vector<std::string> warnings;
        AddLatin1Warnings(record, warnings);
        return warnings;
    }
    return WarningsForWrite(*file, record, genreSet);
}

std::vector<std::string> WarningsForWrite(Platform::File& file, const MP3Tag& record, bool genreSet)
{
    std::vector<std::string> warnings;
    AddLatin1Warnings(record, warnings);
    OtherTags tags;
    if (ReadOtherTags(file, false, tags, false) != Platform::Error::None)
        return warnings;
    if (const OtherTag* id3v2 = tags.Find(OtherTagKind::Id3v2))
        AddId3v2Disagreements(*id3v2, record, genreSet, warnings);
    return warnings;
}

}  // namespace TaggerModule
