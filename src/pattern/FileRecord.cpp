#include "pattern/FileRecord.h"

#include "tag/Track.h"
#include "tag/Trailer.h"

#include "pattern/ParseFileName.h"
#include "platform/CodePage.h"
#include "platform/Transliterate.h"
#include "platform/Utf.h"
#include "tag/RecordWarnings.h"

#include <array>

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
    const std::u16string trimmed(TrimSpaces(field.View()));
    field = trimmed;
}

static constexpr std::array<const char*, ParseNotes::FieldCount> FieldNames = {
    "artist", "title", "album", "year", "comment", "genre",
};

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
        notes.cut[ParseNotes::Comment] = options.strComment.size() > FixedText<30>::Width &&
            options.strComment.find_first_not_of(u' ', FixedText<30>::Width) != std::u16string::npos;
    }

    if (options.transliterate) {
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

    if (warnings) {
        const Platform::CodePage& codePage = Platform::ActiveCodePage();
        std::array<bool, ParseNotes::FieldCount> unencodable = {};
        unencodable[ParseNotes::Artist] = !codePage.CanEncode(tag.Artist.View());
        unencodable[ParseNotes::Title] = !codePage.CanEncode(tag.Title.View());
        unencodable[ParseNotes::Album] = !codePage.CanEncode(tag.Album.View());
        unencodable[ParseNotes::Year] = !codePage.CanEncode(tag.Year.View());
        unencodable[ParseNotes::Comment] = !codePage.CanEncode(tag.Comment.View());
        for (int field = 0; field < ParseNotes::FieldCount; ++field) {
            // The text is made only for a warning there is: most records have none.
            const auto warn = [&](const char* kind) { warnings->push_back(std::string(kind) + FieldNames[field]); };
            if (notes.unmatched[field])
                warn("unmatched:");
            if (notes.cut[field])
                warn("cut:");
            if (unencodable[field])
                warn("unencodable:");
        }
        AddLatin1Warnings(tag, *warnings);
    }
    return tag;
}

namespace {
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
    KeepTrack(current, record);
    if (!genreSet)
        record.Genre = current.Genre;
}

}  // namespace TaggerModule
