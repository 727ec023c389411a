#include "platform/Transliterate.h"

#include "platform/CodePage.h"

#include <unicode/utrans.h>

#include <memory>

namespace Platform {
namespace {

// "ё" first, which BGN/PCGN writes as "ë" and Latin-ASCII then as a bare "e";
// then Russian by BGN/PCGN (ICU's Cyrillic-Latin would give "Čajkovskij");
// then whatever is left, of any script, as ICU's Any-Latin and Latin-ASCII do.
constexpr char16_t Rules[] =
    u"ё > yo; Ё } [:Lowercase:] > Yo; Ё > YO;"
    u":: ru-ru_Latn/BGN; :: Any-Latin; :: Latin-ASCII;";

struct CloseTransliterator {
    void operator()(UTransliterator* transliterator) const { utrans_close(transliterator); }
};
using Transliterator = std::unique_ptr<UTransliterator, CloseTransliterator>;

// One per thread: a transliterator may not be used by two threads at once.
// Null when the rules could not be loaded.
UTransliterator* ThisThreadsTransliterator()
{
    thread_local const Transliterator transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        UTransliterator* made = utrans_openU(u"Varnello-ASCII", -1, UTRANS_FORWARD, Rules,
                                             static_cast<int32_t>(std::char_traits<char16_t>::length(Rules)),
                                             &where, &status);
        if (U_FAILURE(status)) {
            utrans_close(made);
            made = nullptr;
        }
        return Transliterator(made);
    }();
    return transliterator.get();
}

}  // namespace

bool TransliterateToAscii(std::u16string_view text, std::u16string& out)
{
    out.assign(text);
    UTransliterator* transliterator = ThisThreadsTransliterator();
    if (!transliterator || text.empty())
        return transliterator != nullptr;
    // Room for what a character becomes ("Щ" gives "Shch"): grown and tried
    // again when the result needs more.
    for (std::size_t room = text.size() * 4 + 16;; room *= 2) {
        out.assign(text);
        out.resize(room);
        int32_t length = static_cast<int32_t>(text.size());
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        utrans_transUChars(transliterator, reinterpret_cast<UChar*>(out.data()), &length,
                           static_cast<int32_t>(room), 0, &limit, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && room < text.size() * 64 + 1024)
            continue;
        if (U_FAILURE(status)) {
            out.assign(text);
            return false;
        }
        out.resize(static_cast<std::size_t>(length));
        return true;
    }
}

std::u16string TransliterateUnencodable(std::u16string_view text, const CodePage& codePage)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::uint8_t byte;
        if (codePage.ToByte(text[at], byte)) {
            out += text[at++];
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && !codePage.ToByte(text[end], byte))
            ++end;
        std::u16string latin;
        TransliterateToAscii(text.substr(at, end - at), latin);
        out += latin;
        at = end;
    }
    return out;
}

}  // namespace Platform
