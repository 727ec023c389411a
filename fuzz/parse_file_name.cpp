// The name format parser and the batch run's record builder on an arbitrary
// format, name and options: no crash or hang, HasTag false, fields of keywords
// absent from the format untouched, every character of a set field either from
// the name or padding, and the notes do not change the result.

#include "FuzzInput.h"

#include "pattern/FileRecord.h"
#include "pattern/ParseFileName.h"
#include "platform/Utf.h"
#include "tag/Trailer.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>

using namespace TaggerModule;
using FuzzSupport::FuzzInput;

namespace {

// In UTF-8 mode the input is text, so the dictionary's keywords arrive whole;
// in UTF-16 mode any code unit, unpaired surrogates included, can appear.
std::u16string TakeText(FuzzInput& in, bool utf16)
{
    const std::string bytes = in.Until(0xFF);
    if (!utf16)
        return Platform::DecodeUtf8(bytes);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return text;
}

template <std::size_t N>
bool AllNul(const FixedText<N>& field)
{
    for (std::size_t i = 0; i < N; ++i)
        if (field[i] != u'\0')
            return false;
    return true;
}

template <std::size_t N>
bool FromNameOrPadding(const FixedText<N>& field, const std::unordered_set<char16_t>& nameChars)
{
    for (std::size_t i = 0; i < N; ++i)
        if (field[i] != u' ' && !nameChars.count(field[i]))
            return false;
    return true;
}

bool Has(const std::u16string& format, std::u16string_view keyword)
{
    return format.find(keyword) != std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.U8();
    const bool trunc = flags & 1;
    const bool utf16 = flags & 2;
    std::u16string format = TakeText(in, utf16);
    // The batch run always appends "."; a format without it breaks the
    // parser's precondition, which must still not crash.
    if (!(flags & 4))
        format += u'.';
    const std::u16string name = TakeText(in, utf16);
    const std::u16string comment = TakeText(in, utf16);

    ParseNotes notes;
    const MP3Tag tag = ParseFileName(format, name, trunc, &notes);
    FUZZ_CHECK(!tag.HasTag);
    FUZZ_CHECK(ParseFileName(format, name, trunc) == tag);

    if (!Has(format, u"%"))
        FUZZ_CHECK(tag == MP3Tag{});
    if (!Has(format, u"%Artist%"))
        FUZZ_CHECK(AllNul(tag.Artist));
    if (!Has(format, u"%Title%"))
        FUZZ_CHECK(AllNul(tag.Title));
    if (!Has(format, u"%Album%"))
        FUZZ_CHECK(AllNul(tag.Album));
    if (!Has(format, u"%Year%"))
        FUZZ_CHECK(AllNul(tag.Year));
    if (!Has(format, u"%Comment%"))
        FUZZ_CHECK(AllNul(tag.Comment));
    if (!Has(format, u"%Genre%"))
        FUZZ_CHECK(tag.Genre == 0);

    const std::unordered_set<char16_t> nameChars(name.begin(), name.end());
    FUZZ_CHECK(AllNul(tag.Artist) || FromNameOrPadding(tag.Artist, nameChars));
    FUZZ_CHECK(AllNul(tag.Title) || FromNameOrPadding(tag.Title, nameChars));
    FUZZ_CHECK(AllNul(tag.Album) || FromNameOrPadding(tag.Album, nameChars));
    FUZZ_CHECK(AllNul(tag.Year) || FromNameOrPadding(tag.Year, nameChars));
    FUZZ_CHECK(AllNul(tag.Comment) || FromNameOrPadding(tag.Comment, nameChars));

    // NextDelimiter at any position, the ones past the end included.
    const std::size_t position = in.U16();
    const char16_t d = NextDelimiter(format, position);
    if (position >= 1 && position <= format.size()) {
        const std::size_t at = format.find_first_not_of(u' ', position - 1);
        if (at != std::u16string::npos)
            FUZZ_CHECK(d == format[at]);
    }

    // The record the batch run builds from the same name.
    RecordOptions options;
    options.bTruncLastSpace = trunc;
    options.bTrimSpaces = flags & 8;
    options.bSetComment = flags & 16;
    options.strComment = comment;
    std::vector<std::string> warnings;
    const MP3Tag record = BuildFileRecord(format, name, options, &warnings);
    FUZZ_CHECK(!record.HasTag);
    FUZZ_CHECK(BuildFileRecord(format, name, options) == record);
    if (options.bSetComment)
        FUZZ_CHECK(record.Comment == FixedText<30>(comment));
    if (options.bTrimSpaces) {
        // Trimmed fields hold no leading space (a field of spaces only is all spaces).
        for (const auto view : {record.Artist.View(), record.Title.View(), record.Album.View(), record.Year.View()})
            FUZZ_CHECK(view.empty() || view[0] != u' ' || view.find_first_not_of(u' ') == std::u16string_view::npos);
    }
    if (!options.bTrimSpaces && !options.bSetComment) {
        // A genre the parse read outside a byte is held as the byte written for it.
        MP3Tag written = tag;
        if (written.Genre < 0 || written.Genre > 255)
            written.Genre = Trailer::NoGenre;
        FUZZ_CHECK(record == written);
    }
    for (const auto& w : warnings)
        FUZZ_CHECK(w.rfind("unmatched:", 0) == 0 || w.rfind("cut:", 0) == 0 || w.rfind("unencodable:", 0) == 0 ||
                   w.rfind("split:", 0) == 0 || w.rfind("split-only:", 0) == 0 || w.rfind("latin1:", 0) == 0);
    return 0;
}
