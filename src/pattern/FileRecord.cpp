#include "pattern/FileRecord.h"

#include "tag/Genres.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include "pattern/ParseFileName.h"
#include "platform/CodePage.h"
#include "platform/Transliterate.h"
#include "platform/Utf.h"
#include "tag/RecordWarnings.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace TaggerModule {
namespace {

// Spaces only: tabs stay.
std::u16string_view TrimSpaces(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

// The field's text without the spaces that fill it up (NULs stay: they are
// no padding of an assigned value).
std::u16string_view TrimTrailingSpaces(std::u16string_view text)
{
    const std::size_t last = text.find_last_not_of(u' ');
    return last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
}

template <std::size_t N>
void TrimField(FixedText<N>& field)
{
    // Copied out before the assignment, so the field is not written from a view that may point
    // into itself.
    const std::u16string trimmed(TrimSpaces(field.View()));
    field = trimmed;
}

// Indexed by ParseNotes::Field, so the order must follow that enum.
static constexpr std::array<const char*, ParseNotes::FieldCount> FieldNames = {
    "artist", "title", "album", "year", "comment", "genre",
};

// Whether the value kept in a field of `width` loses more than spaces of
// `whole`, the value as cut from the name.
bool LosesText(std::u16string_view whole, std::u16string_view kept, std::size_t width)
{
    const std::size_t stored = kept.size() < width ? kept.size() : width;
    return whole.size() > width && whole.substr(stored).find_first_not_of(u' ') != std::u16string_view::npos;
}

// A value over 30 characters cut at its last space within them, when asked.
std::u16string_view CutAtLastSpace(std::u16string_view value, bool bTruncLastSpace)
{
    constexpr std::size_t Limit = 30;
    if (!bTruncLastSpace || value.size() <= Limit)
        return value;
    const std::size_t space = value.rfind(u' ', Limit - 1);
    return space == std::u16string_view::npos ? value : value.substr(0, space);
}

// The text fields' warnings, the same for both readings.
void WarnFields(const MP3Tag& tag, const ParseNotes& notes, std::vector<std::string>& warnings)
{
    const Platform::CodePage& codePage = Platform::ActiveCodePage();
    std::array<bool, ParseNotes::FieldCount> unencodable = {};
    unencodable[ParseNotes::Artist] = !codePage.CanEncode(tag.Artist.View());
    unencodable[ParseNotes::Title] = !codePage.CanEncode(tag.Title.View());
    unencodable[ParseNotes::Album] = !codePage.CanEncode(tag.Album.View());
    unencodable[ParseNotes::Year] = !codePage.CanEncode(tag.Year.View());
    unencodable[ParseNotes::Comment] = !codePage.CanEncode(tag.Comment.View());
    for (int field = 0; field < ParseNotes::FieldCount; ++field) {
        // The text is made only for a warning there is: most records have none.
        const auto warn = [&](const char* kind) { warnings.push_back(std::string(kind) + FieldNames[field]); };
        if (notes.unmatched[field])
            warn("unmatched:");
        if (notes.cut[field])
            warn("cut:");
        if (notes.split[field])
            warn("split:");
        if (unencodable[field])
            warn("unencodable:");
    }
}

// What a split value's warning tells of the format: the text behind the
// field's keyword up to the next keyword or "#", "in:" in front, or "end:"
// when nothing but the run's "." (the extension's) follows it.
std::string SplitSeparator(std::u16string_view format, ParseNotes::Field field)
{
    const std::u16string_view keyword = KeywordText(field);
    const std::size_t at = format.find(keyword);
    if (at == std::u16string_view::npos)
        return "in:";
    const std::u16string_view rest = format.substr(at + keyword.size());
    const std::size_t stop = rest.find_first_of(u"%#");
    return (stop == std::u16string_view::npos ? "end:" : "in:") + Platform::EncodeUtf8(rest.substr(0, stop));
}

// Characters the code page cannot hold written in Latin letters, for both readings.
void TransliterateFields(MP3Tag& tag, ParseNotes& notes, std::vector<std::string>* warnings)
{
    const Platform::CodePage& codePage = Platform::ActiveCodePage();
    auto latin = [&](auto& field, int index) {
        if (codePage.CanEncode(field.View()))
            return;
        const std::u16string text = Platform::TransliterateUnencodable(TrimTrailingSpaces(field.View()), codePage);
        if (text.size() > field.Width)
            notes.cut[index] = true;
        field = text;
        if (warnings)
            warnings->push_back(RecordWarning("transliterated", FieldNames[index],
                                              Platform::EncodeUtf8(TrimTrailingSpaces(field.View()))));
    };
    latin(tag.Artist, ParseNotes::Artist);
    latin(tag.Title, ParseNotes::Title);
    latin(tag.Album, ParseNotes::Album);
    latin(tag.Year, ParseNotes::Year);
    latin(tag.Comment, ParseNotes::Comment);
}

}  // namespace

std::u16string FormatToParse(std::u16string_view chosen)
{
    return Platform::ComposeText(chosen) + u".";
}

MP3Tag BuildFileRecord(std::u16string_view strFormat, std::u16string_view fileName, const RecordOptions& options,
                       std::vector<std::string>* warnings)
{
    const std::u16string_view name = options.bTrimSpaces ? TrimSpaces(fileName) : fileName;
    ParseNotes notes;
    notes.findSplits = warnings != nullptr;
    MP3Tag tag = ParseFileName(strFormat, name, options.bTruncLastSpace, &notes);

    if (options.bTrimSpaces) {
        TrimField(tag.Artist);
        TrimField(tag.Title);
        TrimField(tag.Album);
        TrimField(tag.Comment);
        TrimField(tag.Year);
    }
    if (options.bSetGenre) {
        tag.Genre = options.genre;
        notes.unmatched[ParseNotes::Genre] = false;
    } else if (tag.Genre < 0 || tag.Genre > 255) {
        // What the trailer gets, shown as it is written.
        tag.Genre = Trailer::NoGenre;
        notes.cut[ParseNotes::Genre] = true;
    }
    if (options.bSetComment) {
        tag.Comment = options.strComment;
        // The value cut from the name is gone; only the comment text itself can be cut.
        notes.unmatched[ParseNotes::Comment] = false;
        notes.split[ParseNotes::Comment] = false;
        notes.cut[ParseNotes::Comment] = options.strComment.size() > FixedText<30>::Width &&
            options.strComment.find_first_not_of(u' ', FixedText<30>::Width) != std::u16string::npos;
    }

    if (options.transliterate)
        TransliterateFields(tag, notes, warnings);

    if (warnings) {
        const std::size_t first = warnings->size();
        WarnFields(tag, notes, *warnings);
        // A split is rare: only then is the reading with whole separators tried.
        bool anySplit = false;
        for (const bool split : notes.split)
            anySplit = anySplit || split;
        if (anySplit) {
            const std::u16string_view format = UserFormat(strFormat);
            const PathFormat whole(format);
            const std::u16string_view level = StemOf(name);
            PathMatch match;
            const char* kind = whole.Match({&level, 1}, match) ? "split" : "split-only";
            for (std::size_t i = first; i < warnings->size(); ++i) {
                std::string& warning = (*warnings)[i];
                if (!warning.starts_with("split:"))
                    continue;
                const std::string field = warning.substr(6);
                for (int f = 0; f < ParseNotes::FieldCount; ++f)
                    if (field == FieldNames[f])
                        warning = RecordWarning(kind, field, SplitSeparator(format, static_cast<ParseNotes::Field>(f)));
            }
        }
        AddLatin1Warnings(tag, *warnings);
    }
    return tag;
}

namespace {

// The genre a value names: a number from 0 to 255, or a genre's name in any
// ASCII case, spaces around either allowed.
bool ReadGenreValue(std::u16string_view value, std::int16_t& genre)
{
    const std::u16string_view text = TrimSpaces(value);
    if (text.empty())
        return false;
    unsigned number = 0;
    bool digits = true;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            digits = false;
            break;
        }
        number = number * 10 + static_cast<unsigned>(c - u'0');
        if (number > 255)
            return false;
    }
    if (digits) {
        genre = static_cast<std::int16_t>(number);
        return true;
    }
    if (const auto named = GenreFromName(Platform::EncodeUtf8(text))) {
        genre = *named;
        return true;
    }
    return false;
}

}  // namespace

MP3Tag BuildPathRecord(const PathFormat& format, std::span<const std::u16string_view> levels,
                       const RecordOptions& options, PathMatch& match, std::vector<std::string>* warnings)
{
    MP3Tag tag;
    // Only the levels the format reaches are looked at.
    const std::size_t used = std::min(levels.size(), format.Levels());
    constexpr std::size_t InPlace = 8;
    std::array<std::u16string_view, InPlace> inPlace;
    std::vector<std::u16string_view> onHeap;
    std::u16string_view* texts = inPlace.data();
    if (used > InPlace) {
        onHeap.resize(used);
        texts = onHeap.data();
    }
    for (std::size_t i = 0; i < used; ++i) {
        const std::u16string_view level = levels[levels.size() - used + i];
        texts[i] = options.bTrimSpaces ? TrimSpaces(level) : level;
    }
    if (used > 0)
        texts[used - 1] = StemOf(texts[used - 1]);

    if (!format.Match({texts, used}, match)) {
        if (warnings)
            warnings->push_back(RecordWarning("no-match", "path", Platform::EncodeUtf8(match.piece)));
        return tag;
    }

    ParseNotes notes;
    bool genreUnread = false;
    unsigned track = 0;
    bool trackSet = false;
    auto store = [&](auto& field, ParseNotes::Field which, std::u16string_view whole) {
        const std::u16string_view value = CutAtLastSpace(whole, options.bTruncLastSpace);
        field = value;
        notes.cut[which] = LosesText(whole, value, std::remove_reference_t<decltype(field)>::Width);
    };
    for (const PathValue& value : match.Values()) {
        switch (value.piece) {
        case FormatPiece::Artist: store(tag.Artist, ParseNotes::Artist, value.text); break;
        case FormatPiece::Title: store(tag.Title, ParseNotes::Title, value.text); break;
        case FormatPiece::Album: store(tag.Album, ParseNotes::Album, value.text); break;
        case FormatPiece::Year: store(tag.Year, ParseNotes::Year, value.text); break;
        case FormatPiece::Comment: store(tag.Comment, ParseNotes::Comment, value.text); break;
        case FormatPiece::Genre:
            tag.Genre = 0;
            genreUnread = !ReadGenreValue(value.text, tag.Genre);
            break;
        case FormatPiece::Track:
            // Read when matched: the text is a number.
            ReadTrackNumber(value.text, track);
            trackSet = true;
            break;
        default: break;
        }
    }

    if (options.bTrimSpaces) {
        TrimField(tag.Artist);
        TrimField(tag.Title);
        TrimField(tag.Album);
        TrimField(tag.Comment);
        TrimField(tag.Year);
    }
    if (options.bSetGenre) {
        tag.Genre = options.genre;
        genreUnread = false;
    }
    if (options.bSetComment) {
        tag.Comment = options.strComment;
        notes.cut[ParseNotes::Comment] = options.strComment.size() > FixedText<30>::Width &&
            options.strComment.find_first_not_of(u' ', FixedText<30>::Width) != std::u16string::npos;
    }
    if (options.transliterate)
        TransliterateFields(tag, notes, warnings);
    // After the comment, which decides whether the track has room.
    const bool trackInRange = track >= 1 && track <= 255;
    const bool trackStored = trackSet && trackInRange && SetTrack(tag, static_cast<std::uint8_t>(track));

    if (warnings) {
        WarnFields(tag, notes, *warnings);
        if (genreUnread)
            warnings->push_back(RecordWarning("genre-name", "genre"));
        if (trackSet && !trackInRange)
            warnings->push_back(RecordWarning("track-range", "track"));
        else if (trackSet && !trackStored)
            warnings->push_back(RecordWarning("track-room", "track"));
        AddLatin1Warnings(tag, *warnings);
    }
    return tag;
}

namespace {
// One unit other than NUL makes the field count as set, even a space.
template <std::size_t N>
void KeepIfUnset(const FixedText<N>& current, FixedText<N>& field)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (field[i] != u'\0')
            return;
    }
    field = current;
}
}  // namespace

void KeepExistingFields(const MP3Tag& current, MP3Tag& record, bool genreSet)
{
    if (!current.HasTag)
        return;
    KeepIfUnset(current.Title, record.Title);
    KeepIfUnset(current.Artist, record.Artist);
    KeepIfUnset(current.Album, record.Album);
    KeepIfUnset(current.Year, record.Year);
    KeepIfUnset(current.Comment, record.Comment);
    // Follows the comment's turn, because the room for a track number depends on the comment the
    // record ends up with.
    KeepTrack(current, record);
    // Genre 0 is a genre in its own right, so the number cannot show whether it was set; the
    // caller has to say.
    if (!genreSet)
        record.Genre = current.Genre;
}

}  // namespace TaggerModule
