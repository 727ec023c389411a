#include "pattern/KeywordCase.h"

#include "pattern/ParseFileName.h"

namespace TaggerModule {
namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool SameLetters(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

std::vector<KeywordCaseNote> KeywordCaseNotes(std::u16string_view format)
{
    std::vector<KeywordCaseNote> notes;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        std::size_t end = i + 1;
        while (end < format.size() && IsAsciiLetter(format[end]))
            ++end;
        if (end == i + 1)
            continue;
        const std::u16string_view letters = format.substr(i + 1, end - i - 1);
        const bool closed = end < format.size() && format[end] == u'%';
        const std::u16string_view token = format.substr(i, end - i + (closed ? 1 : 0));
        std::u16string_view meant;
        bool exact = false;
        for (int field = 0; field < ParseNotes::FieldCount; ++field) {
            const std::u16string_view keyword = KeywordText(static_cast<ParseNotes::Field>(field));
            if (token == keyword)
                exact = true;
            else if (SameLetters(letters, keyword.substr(1, keyword.size() - 2)))
                meant = keyword;
        }
        if (!exact && (closed || !meant.empty()))
            notes.push_back({token, meant});
        i = end - 1;
    }
    return notes;
}

}  // namespace TaggerModule
