#include "pattern/ParseFileName.h"

#include <array>
#include <cstdint>
#include <string>

namespace TaggerModule {
namespace {

struct Keyword {
    std::u16string_view text;
    ParseNotes::Field field;
};

// Tried in this order in every pass.
static constexpr std::array<Keyword, 6> Keywords = {{
    {u"%Artist%", ParseNotes::Artist},
    {u"%Title%", ParseNotes::Title},
    {u"%Album%", ParseNotes::Album},
    {u"%Year%", ParseNotes::Year},
    {u"%Comment%", ParseNotes::Comment},
    {u"%Genre%", ParseNotes::Genre},
}};

// A value longer than this is cut at its last space when asked, for every keyword.
constexpr std::size_t TruncLimit = 30;

// 0-based index of the first non-space at or after index; npos when none.
std::size_t DelimiterIndex(std::u16string_view text, std::size_t index)
{
    for (std::size_t i = index; i < text.size(); ++i) {
        if (text[i] != u' ')
            return i;
    }
    return std::u16string_view::npos;
}

void TrimLeadingSpaces(std::u16string& text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    text.erase(0, first == std::u16string::npos ? text.size() : first);
}

// An optionally signed run of decimal digits with spaces around it, within 16 bits.
bool ReadGenre(std::u16string_view value, std::int16_t& genre)
{
    const std::size_t first = value.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return false;
    const std::size_t last = value.find_last_not_of(u' ');
    std::u16string_view number = value.substr(first, last - first + 1);

    bool negative = false;
    if (number.front() == u'+' || number.front() == u'-') {
        negative = number.front() == u'-';
        number.remove_prefix(1);
    }
    if (number.empty())
        return false;
    std::int32_t magnitude = 0;
    for (char16_t ch : number) {
        if (ch < u'0' || ch > u'9')
            return false;
        magnitude = magnitude * 10 + (ch - u'0');
        if (magnitude > 32768)
            return false;  // stops the growth long before it could overflow
    }
    const std::int32_t result = negative ? -magnitude : magnitude;
    if (result > 32767)
        return false;
    genre = static_cast<std::int16_t>(result);
    return true;
}

}  // namespace

char16_t NextDelimiter(std::u16string_view strFormat, std::size_t position)
{
    const std::size_t i = DelimiterIndex(strFormat, position == 0 ? 0 : position - 1);
    return i == std::u16string_view::npos ? u'\0' : strFormat[i];
}

MP3Tag ParseFileName(std::u16string_view strFormat, std::u16string_view fileName, bool bTruncLastSpace,
                     ParseNotes* notes)
{
    std::u16string format(strFormat);
    std::u16string name(fileName);
    MP3Tag record;

    for (;;) {
        bool matched = false;
        const std::size_t p = format.find(u'%');
        if (p == std::u16string::npos)
            break;

        for (const Keyword& keyword : Keywords) {
            const std::size_t k = format.find(keyword.text);
            if (k == std::u16string::npos || k != p)
                continue;

            const char16_t delimiter = NextDelimiter(format, k + keyword.text.size() + 1);
            std::size_t f = DelimiterIndex(format, k + keyword.text.size());
            if (f == std::u16string::npos)
                f = format.size();
            // NUL never stands in a name, so a format with nothing behind the keyword never matches.
            const std::size_t e = delimiter == u'\0' || k > name.size() ? std::u16string::npos : name.find(delimiter, k);

            // Both texts go on with the delimiter at position k; the spaces in front of it go from both.
            format.erase(k, f - k);
            if (e == std::u16string::npos) {
                // No value can be cut: the field keeps its value and the rest of the name is dropped.
                name.resize(k < name.size() ? k : name.size());
                if (notes)
                    notes->unmatched[keyword.field] = true;
                matched = true;
                continue;
            }

            // Views into the name: the field takes its copy before the value leaves the name.
            const std::u16string_view whole = std::u16string_view(name).substr(k, e - k);
            std::u16string_view value = whole;
            // The spaces in front of the delimiter count as part of the value here, as
            // they do everywhere else in the parse.
            if (bTruncLastSpace && value.size() > TruncLimit) {
                const std::size_t space = value.rfind(u' ', TruncLimit - 1);
                if (space != std::u16string::npos)
                    value = value.substr(0, space);
            }

            switch (keyword.field) {
            case ParseNotes::Artist: record.Artist = value; break;
            case ParseNotes::Title: record.Title = value; break;
            case ParseNotes::Album: record.Album = value; break;
            case ParseNotes::Comment: record.Comment = value; break;
            case ParseNotes::Year: record.Year = value; break;
            case ParseNotes::Genre: ReadGenre(value, record.Genre); break;
            default: break;
            }
            if (notes && keyword.field != ParseNotes::Genre) {
                const std::size_t width = keyword.field == ParseNotes::Year ? FixedText<4>::Width : FixedText<30>::Width;
                // Kept: the value as cut at the space, then to the width; spaces lost are no loss.
                const std::size_t kept = value.size() < width ? value.size() : width;
                if (whole.size() > width && whole.substr(kept).find_first_not_of(u' ') != std::u16string::npos)
                    notes->cut[keyword.field] = true;
            }
            name.erase(k, e - k);
            matched = true;
        }

        TrimLeadingSpaces(format);
        TrimLeadingSpaces(name);
        if (!matched)
            break;
    }
    return record;
}

}  // namespace TaggerModule

namespace TaggerModule {

std::u16string_view KeywordText(ParseNotes::Field field)
{
    for (const Keyword& keyword : Keywords) {
        if (keyword.field == field)
            return keyword.text;
    }
    return {};
}

}  // namespace TaggerModule
