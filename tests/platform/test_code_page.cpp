#include "platform/CodePage.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#ifndef _WIN32
#include <iconv.h>
#endif
#include <memory>
#include <set>
#include <string>
#include <vector>

using Platform::CodePage;

namespace {

class EveryCodePage : public ::testing::TestWithParam<int> {};

TEST_P(EveryCodePage, IsABijectionOnAll256Bytes)
{
    const CodePage* cp = CodePage::Find(GetParam());
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->Number(), GetParam());
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = cp->ToChar(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(ch).second) << "byte " << b << " shares its character";
        std::uint8_t back = 0;
        ASSERT_TRUE(cp->ToByte(ch, back)) << "byte " << b;
        EXPECT_EQ(back, b);
    }
    // ASCII is ASCII everywhere, so "TAG" and digits mean the same in every code page.
    for (int b = 0; b < 0x80; ++b)
        EXPECT_EQ(cp->ToChar(static_cast<std::uint8_t>(b)), static_cast<char16_t>(b));
    std::uint8_t unused;
    EXPECT_FALSE(cp->ToByte(u'\u4e00', unused)) << "a CJK character has no byte";
}

// A text can be encoded when each of its characters can: whatever the
// character, wherever it stands, among ASCII of any length.
TEST_P(EveryCodePage, CanEncodeWhenEveryCharacterHasAByte)
{
    const CodePage* cp = CodePage::Find(GetParam());
    ASSERT_NE(cp, nullptr);
    std::vector<char16_t> tried = {u'\u4e00', u'\u0100', u'\uffff', u'\u8000'};
    for (int c = 0x7E; c < 0x100; ++c)
        tried.push_back(static_cast<char16_t>(c));
    for (int b = 0x80; b < 0x100; ++b)
        tried.push_back(cp->ToChar(static_cast<std::uint8_t>(b)));
    EXPECT_TRUE(cp->CanEncode(u""));
    for (const std::size_t length : {1u, 3u, 4u, 5u, 8u, 30u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const char16_t ch : tried) {
                std::u16string text(length, u'a');
                text[at] = ch;
                std::uint8_t byte = 0;
                EXPECT_EQ(cp->CanEncode(text), cp->ToByte(ch, byte))
                    << "U+" << std::hex << static_cast<unsigned>(ch) << " at " << std::dec << at << " of " << length;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Supported, EveryCodePage,
                         ::testing::Values(1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874, 28591),
                         [](const auto& info) { return "CP" + std::to_string(info.param); });

#ifndef _WIN32  // the C runtime of Windows has no iconv
// The compiled-in tables against the system's converters, where it has them.
TEST_P(EveryCodePage, SameAsIconvForEveryByteItDefines)
{
    const CodePage* cp = CodePage::Find(GetParam());
    ASSERT_NE(cp, nullptr);
    const std::string name = GetParam() == 28591 ? "ISO-8859-1" : "CP" + std::to_string(GetParam());
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "iconv has no " << name;
    std::unique_ptr<void, int (*)(iconv_t)> owner(cd, iconv_close);
    for (int b = 0; b < 256; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        unsigned char out[16];
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        // Hebrew and Vietnamese decoders hold a base letter back until flushed.
        const bool decoded = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                             iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        const char16_t ours = cp->ToChar(static_cast<std::uint8_t>(b));
        if (decoded) {
            ASSERT_EQ(sizeof out - outLeft, 2u) << "byte " << b;
            EXPECT_EQ(ours, static_cast<char16_t>(out[0] | (out[1] << 8))) << "byte " << b;
        } else if (!(GetParam() == 1255 && b == 0xCA)) {
            // Undefined: the byte stands for U+00xx, or a private-use character when that is taken.
            EXPECT_TRUE(ours == b || ours == 0xF700 + b) << "byte " << b;
        }
    }
}
#endif

struct Mapping {
    int codePage;
    std::uint8_t byte;
    char16_t ch;
    friend void PrintTo(const Mapping& m, std::ostream* os)
    {
        *os << "CP" << m.codePage << " byte " << int(m.byte);
    }
};

class KnownMappings : public ::testing::TestWithParam<Mapping> {};

TEST_P(KnownMappings, BothWays)
{
    const Mapping& m = GetParam();
    const CodePage* cp = CodePage::Find(m.codePage);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->ToChar(m.byte), m.ch);
    std::uint8_t b = 0;
    ASSERT_TRUE(cp->ToByte(m.ch, b));
    EXPECT_EQ(b, m.byte);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownMappings,
    ::testing::Values(
        // The five bytes Windows-1252 leaves undefined stand for U+0081 and so on.
        Mapping{1252, 0x81, u'\u0081'}, Mapping{1252, 0x8D, u'\u008D'}, Mapping{1252, 0x8F, u'\u008F'},
        Mapping{1252, 0x90, u'\u0090'}, Mapping{1252, 0x9D, u'\u009D'},
        Mapping{1252, 0x80, u'\u20AC'}, Mapping{1252, 0xE9, u'\u00E9'}, Mapping{1252, 0x9F, u'\u0178'},
        Mapping{1251, 0xC0, u'\u0410'}, Mapping{1250, 0x8A, u'\u0160'}, Mapping{1253, 0xC1, u'\u0391'},
        Mapping{874, 0xA1, u'\u0E01'}, Mapping{1255, 0xE0, u'\u05D0'}, Mapping{1256, 0xC7, u'\u0627'},
        // Windows maps it; the unicode.org file and iconv leave it undefined.
        Mapping{1255, 0xCA, u'\u05BA'},
        // ISO-8859-1: every byte the character of its own value, the C1 controls included.
        Mapping{28591, 0x80, u'\u0080'}, Mapping{28591, 0x9F, u'\u009F'}, Mapping{28591, 0xE9, u'\u00E9'},
        Mapping{28591, 0xFF, u'\u00FF'}));

// The characters that 1252 holds where ISO-8859-1 has its C1 controls: what
// other taggers, which read ID3v1 as ISO-8859-1, show as something else.
TEST(ReadOtherwiseAsLatin1, TheTwentySevenOf1252AndNoneOfLatin1)
{
    for (const auto& [number, expected] : std::vector<std::pair<int, int>>{{1252, 27}, {28591, 0}}) {
        const CodePage* cp = CodePage::Find(number);
        ASSERT_NE(cp, nullptr);
        int count = 0;
        for (char32_t c = 0; c < 0x10000; ++c)
            count += cp->ReadOtherwiseAsLatin1(static_cast<char16_t>(c));
        EXPECT_EQ(count, expected) << number;
    }
    const CodePage* cp1252 = CodePage::Find(1252);
    for (const char16_t c : {u'\u20AC', u'\u2018', u'\u201D', u'\u2013', u'\u2014', u'\u2026', u'\u0160'})
        EXPECT_TRUE(cp1252->ReadOtherwiseAsLatin1(c)) << int(c);
    for (const char16_t c : {u'a', u'\u00E9', u'\u00A0', u'\u0081', u'\u0410'})
        EXPECT_FALSE(cp1252->ReadOtherwiseAsLatin1(c)) << int(c);
}

class CodePageEnvironment : public ::testing::Test {
protected:
    void TearDown() override
    {
        TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
        Platform::SetActiveCodePage(*CodePage::Find(1252));
    }
};

// Linux has no ANSI code page; on Windows the system's is the default
// (tests/windows checks it against GetACP).
#ifdef _WIN32
const int SystemDefault = Platform::SystemCodePageNumber();
#else
constexpr int SystemDefault = 1252;
#endif

TEST_F(CodePageEnvironment, DefaultIsTheSystemsAndValuesSelect)
{
    std::string message;
    TestSupport::UnsetEnvironment("VARNELLO_CODEPAGE");
    EXPECT_TRUE(Platform::SelectCodePageFromEnvironment(message));
    EXPECT_EQ(Platform::ActiveCodePage().Number(), SystemDefault);
    for (const auto& [value, number] : std::vector<std::pair<const char*, int>>{
             {"1251", 1251}, {"CP1250", 1250}, {"874", 874}, {"28591", 28591}, {"", SystemDefault}}) {
        TestSupport::SetEnvironment("VARNELLO_CODEPAGE", value);
        EXPECT_TRUE(Platform::SelectCodePageFromEnvironment(message)) << value;
        EXPECT_EQ(Platform::ActiveCodePage().Number(), number) << value;
    }
}

TEST_F(CodePageEnvironment, UnknownValuesAreRefusedAndChangeNothing)
{
    TestSupport::SetEnvironment("VARNELLO_CODEPAGE", "1251");
    std::string message;
    ASSERT_TRUE(Platform::SelectCodePageFromEnvironment(message));
    for (const char* value : {"1249", "1259", "65001", "437", "latin1", "12 52", "1252x", "CP", "-1252",
                              // Numbers that wrap round to a supported one in 32 bits.
                              "4294968548", "CP4294968548", "18446744073709552868"}) {
        TestSupport::SetEnvironment("VARNELLO_CODEPAGE", value);
        message.clear();
        EXPECT_FALSE(Platform::SelectCodePageFromEnvironment(message)) << value;
        EXPECT_NE(message.find(value), std::string::npos) << message;
        EXPECT_EQ(Platform::ActiveCodePage().Number(), 1251) << value;
    }
}

}  // namespace
