#include "tag/RecordWarnings.h"

#include "platform/CodePage.h"
#include "platform/Utf.h"
#include "tag/Track.h"

namespace TaggerModule {

std::string RecordWarning(std::string_view kind, std::string_view field, std::string_view value)
{
    std::string warning;
    warning.reserve(kind.size() + field.size() + value.size() + 2);
    warning.append(kind).append(1, ':').append(field);
    if (!value.empty())
        warning.append(1, ':').append(value);
    return warning;
}

namespace {
bool ReadOtherwise(std::u16string_view text, const Platform::CodePage& codePage)
{
    if (Platform::UnitsJoined(text) < Platform::CodePage::AsciiEnd)
        return false;  // most fields: ASCII alone
    for (const char16_t ch : text) {
        if (codePage.ReadOtherwiseAsLatin1(ch))
            return true;
    }
    return false;
}
}  // namespace

void AddLatin1Warnings(const MP3Tag& tag, std::vector<std::string>& warnings)
{
    const Platform::CodePage& codePage = Platform::ActiveCodePage();
    if (codePage.Number() != Platform::DefaultCodePageNumber)
        return;
    if (ReadOtherwise(tag.Artist.View(), codePage))
        warnings.push_back(RecordWarning("latin1", "artist"));
    if (ReadOtherwise(tag.Title.View(), codePage))
        warnings.push_back(RecordWarning("latin1", "title"));
    if (ReadOtherwise(tag.Album.View(), codePage))
        warnings.push_back(RecordWarning("latin1", "album"));
    if (ReadOtherwise(tag.Year.View(), codePage))
        warnings.push_back(RecordWarning("latin1", "year"));
    if (ReadOtherwise(CommentWithoutTrack(tag), codePage))  // a track byte is no text
        warnings.push_back(RecordWarning("latin1", "comment"));
}

}  // namespace TaggerModule
