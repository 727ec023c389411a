#include "pattern/ParseFileName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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

// A text edited only at one position: what lies in front of it is the head,
// the rest the tail. Erasing at the front of the tail and trimming the head's
// leading spaces move offsets instead of characters, and the tail stays a
// view of the text it was given until an edit needs a copy. Characters only
// ever move between head and tail or go, so the head never outgrows the text:
// it lives in place for any file name, on the heap only for a longer text.
class CursorText {
public:
    explicit CursorText(std::u16string_view text) : tail_(text)
    {
        if (text.size() > inPlace_.size()) {
            onHeap_ = std::make_unique<char16_t[]>(text.size());
            head_ = onHeap_.get();
        }
    }
    CursorText(const CursorText&) = delete;  // the head and the tail may point into it
    CursorText& operator=(const CursorText&) = delete;

    std::size_t HeadSize() const { return headEnd_ - headBegin_; }
    std::size_t Size() const { return HeadSize() + tail_.size() - tailBegin_; }
    std::u16string_view Tail() const { return tail_.substr(tailBegin_); }

    // Puts the edit position at k, or at the end when the text is shorter.
    void SplitAt(std::size_t k)
    {
        if (HeadSize() > k) {
            // Only a leading trim moves the position back; rare, so a copy will do.
            owned_ = std::u16string(head_ + headBegin_ + k, head_ + headEnd_) + std::u16string(Tail());
            tail_ = owned_;
            tailBegin_ = 0;
            headEnd_ = headBegin_ + k;
            return;
        }
        const std::size_t n = std::min(k - HeadSize(), tail_.size() - tailBegin_);
        std::copy_n(tail_.data() + tailBegin_, n, head_ + headEnd_);
        headEnd_ += n;
        tailBegin_ += n;
    }

    // Moves the tail's characters into the head up to the first stop, or all of them.
    void MoveHeadUntil(char16_t stop)
    {
        const std::size_t at = Tail().find(stop);
        SplitAt(HeadSize() + (at == std::u16string_view::npos ? Tail().size() : at));
    }

    void EraseFromTail(std::size_t n) { tailBegin_ += n; }

    void TrimLeadingSpaces()
    {
        while (headBegin_ < headEnd_ && head_[headBegin_] == u' ')
            ++headBegin_;
        if (headBegin_ == headEnd_) {
            while (tailBegin_ < tail_.size() && tail_[tailBegin_] == u' ')
                ++tailBegin_;
        }
    }

private:
    // A name has at most 255 bytes, so at most 255 UTF-16 units.
    std::array<char16_t, 256> inPlace_;
    std::unique_ptr<char16_t[]> onHeap_;
    char16_t* head_ = inPlace_.data();
    std::size_t headBegin_ = 0;
    std::size_t headEnd_ = 0;
    std::u16string_view tail_;
    std::u16string owned_;  // what tail_ views once it is no longer the given text
    std::size_t tailBegin_ = 0;
};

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

// Whether a value cut in front of `after` (the rest of the name, beginning
// with the delimiter) ends inside the text it was meant to cover: the format's
// literal text from the delimiter on (`rest`, up to its next keyword or "#"
// placeholder) does not stand there, or the format's closing "." is not the
// name's last one, the extension's.
bool FallsInside(std::u16string_view rest, std::u16string_view after)
{
    const std::size_t stop = rest.find_first_of(u"%#");
    const std::u16string_view literal = rest.substr(0, stop);
    if (!after.starts_with(literal))
        return true;
    return stop == std::u16string_view::npos && literal.ends_with(u'.') &&
           after.find(u'.', literal.size()) != std::u16string_view::npos;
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
    // Both texts are changed only at the position of the keyword in hand, and
    // that position never moves back once the first pass has trimmed them, so
    // each character is looked at a bounded number of times.
    CursorText format(strFormat);
    CursorText name(fileName);
    MP3Tag record;

    for (;;) {
        bool matched = false;
        format.MoveHeadUntil(u'%');
        if (format.Tail().empty())
            break;
        const std::size_t k = format.HeadSize();

        for (const Keyword& keyword : Keywords) {
            // Every keyword begins with "%": its second character tells most of them apart at once.
            const std::u16string_view tail = format.Tail();
            if (tail.size() < keyword.text.size() || tail[1] != keyword.text[1] || !tail.starts_with(keyword.text))
                continue;

            // The first non-space behind the keyword is the delimiter; the spaces go with the keyword.
            std::size_t f = format.Tail().find_first_not_of(u' ', keyword.text.size());
            if (f == std::u16string_view::npos)
                f = format.Tail().size();
            const char16_t delimiter = f < format.Tail().size() ? format.Tail()[f] : u'\0';
            name.SplitAt(k);
            // NUL never stands in a name, so a format with nothing behind the keyword never matches.
            const std::size_t e = delimiter == u'\0' || k > name.Size() ? std::u16string_view::npos
                                                                        : name.Tail().find(delimiter);

            // Both texts go on with the delimiter at position k; the spaces in front of it go from both.
            format.EraseFromTail(f);
            if (e == std::u16string_view::npos) {
                // No value can be cut: the field keeps its value and the rest of the name is dropped.
                name.EraseFromTail(name.Tail().size());
                if (notes)
                    notes->unmatched[keyword.field] = true;
                matched = true;
                continue;
            }

            // The format now begins at the delimiter.
            if (notes && notes->findSplits && FallsInside(format.Tail(), name.Tail().substr(e)))
                notes->split[keyword.field] = true;

            // Views into the name: the field takes its copy before the value leaves the name.
            const std::u16string_view whole = name.Tail().substr(0, e);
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
            name.EraseFromTail(e);
            matched = true;
        }

        format.TrimLeadingSpaces();
        name.TrimLeadingSpaces();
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
