// Latin letters for text the code page cannot hold: the rows the program
// promises, and every other script as ICU's own "Any-Latin; Latin-ASCII"
// gives it (the oracle, opened here straight from ICU).

#include "platform/CodePage.h"
#include "platform/Transliterate.h"

#include <gtest/gtest.h>

#include <unicode/utrans.h>

#include <string>

namespace {

std::u16string ByIcu(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UTransliterator* t = utrans_openU(u"Any-Latin; Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
    if (U_FAILURE(status))
        return u"(ICU has no Any-Latin)";
    std::u16string out = text;
    out.resize(text.size() * 8 + 16);
    int32_t length = static_cast<int32_t>(text.size());
    int32_t limit = length;
    utrans_transUChars(t, out.data(), &length, static_cast<int32_t>(out.size()), 0, &limit, &status);
    utrans_close(t);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

struct Row {
    const char* name;
    std::u16string text;
    std::u16string expected;  // empty: whatever ICU's Any-Latin; Latin-ASCII gives
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class Transliterates : public testing::TestWithParam<Row> {};

TEST_P(Transliterates, AsPromisedOrAsIcuDoes)
{
    const Row& row = GetParam();
    std::u16string out;
    ASSERT_TRUE(Platform::TransliterateToAscii(row.text, out));
    const std::u16string expected = row.expected.empty() ? ByIcu(row.text) : row.expected;
    EXPECT_EQ(out, expected);
    for (const char16_t c : out)
        EXPECT_LT(c, 0x80) << "not ASCII: " << int(c);
}

INSTANTIATE_TEST_SUITE_P(
    Text, Transliterates,
    testing::Values(
        // Russian by BGN/PCGN, "ё" as "yo": the English spellings.
        Row{"russian_name", u"\u041f\u0451\u0442\u0440 \u0427\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439",
            u"Pyotr Chaykovskiy"},
        Row{"russian_yo_first", u"\u0401\u043b\u043a\u0430", u"Yolka"},
        Row{"russian_shch", u"\u0429\u0443\u043a\u0430", u"Shchuka"},
        Row{"greek_omega", u"\u03a9", u"O"},
        // Every other script exactly as ICU's Any-Latin; Latin-ASCII.
        Row{"greek_word", u"\u0391\u03b8\u03ae\u03bd\u03b1", u""},
        Row{"accented_latin", u"Caf\u00e9 \u00c5ngstr\u00f6m \u0152uvre \u00df", u""},
        Row{"japanese_kana", u"\u3053\u3093\u306b\u3061\u306f", u""},
        Row{"chinese", u"\u6771\u4eac", u""},
        Row{"arabic", u"\u0645\u0631\u062d\u0628\u0627", u""},
        Row{"hebrew", u"\u05e9\u05dc\u05d5\u05dd", u""},
        Row{"thai", u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", u""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only what the code page cannot hold: the rest keeps its characters.
TEST(TransliterateUnencodable, KeepsWhatTheCodePageHolds)
{
    const Platform::CodePage& cp1252 = *Platform::CodePage::Find(1252);
    EXPECT_EQ(Platform::TransliterateUnencodable(u"Caf\u00e9 \u03a9mega", cp1252), u"Caf\u00e9 Omega");
    EXPECT_EQ(Platform::TransliterateUnencodable(u"\u20ac 5", cp1252), u"\u20ac 5");
    // In 1251 Cyrillic is the code page's own.
    const Platform::CodePage& cp1251 = *Platform::CodePage::Find(1251);
    EXPECT_EQ(Platform::TransliterateUnencodable(u"\u041f\u0451\u0442\u0440 \u03a9", cp1251),
              u"\u041f\u0451\u0442\u0440 O");
    // Nothing to write an emoji with: it stays, and is then "?" like any.
    EXPECT_EQ(Platform::TransliterateUnencodable(u"a\U0001F600", cp1252), u"a\U0001F600");
}

}  // namespace
