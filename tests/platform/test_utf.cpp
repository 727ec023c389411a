/*
 * Feeds byte strings to the UTF-8 decoders and compares the UTF-16 that comes back. One shared
 * table serves two tests: the first holds each row against its stored text and checks the display
 * form too, while the second sends the same bytes to Python and compares the results as hex. That
 * second check doesn't use the stored text, so the decoder is measured against a separate
 * implementation as well. Name decoding has its own table, because it also composes combining
 * marks.
 */
#include "platform/Utf.h"

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Not each row is malformed: MaxScalar, FirstThreeByte and BeforeSurrogates are valid sequences at
// the edges of the allowed ranges, and must decode without a replacement.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

// One U+FFFD per maximal subpart, as Python's decode(errors="replace") gives.
const std::vector<DecodeCase> IllFormed = {
    {"TruncatedTwo", "a\xC3", u"a\uFFFD"},
    {"TruncatedThree", "a\xE2\x82", u"a\uFFFD"},
    {"TruncatedThreeThenAscii", "\xE2\x82z", u"\uFFFDz"},
    {"TruncatedFour", "\xF0\x9F\x8E", u"\uFFFD"},
    {"TruncatedFourTwice", "\xF0\x9F\xF0\x9F\x8E", u"\uFFFD\uFFFD"},
    {"OverlongTwo", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"OverlongThree", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"OverlongFour", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"SurrogateHigh", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"SurrogateLow", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD"},
    {"SurrogatePair", "\xED\xA0\xBD\xED\xB2\xA9", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadF5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"LeadFF", "\xFF", u"\uFFFD"},
    {"LoneContinuation", "\x80", u"\uFFFD"},
    {"ContinuationRun", "\x80\xBF\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"LeadThenLead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
    {"MaxScalar", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"FirstThreeByte", "\xE0\xA0\x80", u"\u0800"},
    {"BeforeSurrogates", "\xED\x9F\xBF", u"\uD7FF"},
    {"UnicodeExample", "a\xF1\x80\x80\xE1\x80\xC2" "b\x80" "c\x80\xBF" "d",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
};

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, MaximalSubparts)
{
    EXPECT_EQ(Platform::DecodeUtf8(GetParam().bytes), GetParam().text);
    // The display form must equal the decoded text encoded again, so 61 C3 has to give 61 EF BF
    // BD.
    EXPECT_EQ(Platform::DisplayUtf8(GetParam().bytes), Platform::EncodeUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode, ::testing::ValuesIn(IllFormed),
                         [](const auto& info) { return std::string(info.param.name); });

std::string Hex(const std::string& bytes)
{
    std::string out;
    char digits[3];
    // The unsigned type matters: a signed char holding C3 would be widened to ffffffc3, and the
    // buffer would keep only "ff".
    for (const unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

// The same table decoded by Python, a peer that follows the recommendation.
TEST(Utf8Decode, SameAsPython)
{
    std::string script = "import sys\nfor h in sys.argv[1:]:\n"
                         "    print(bytes.fromhex(h).decode('utf-8', 'replace').encode('utf-16-le').hex())\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\"";
    // Hex digits need no shell quoting. An empty row would vanish as an argument and shift the
    // later output lines against the table, so rows must hold at least one byte.
    for (const DecodeCase& c : IllFormed)
        command += " " + Hex(c.bytes);
    const TestSupport::CliResult python = TestSupport::RunShell(command);
    // The shell returns 127 when it can't find the command.
    if (python.exitCode == 127)
        GTEST_SKIP() << "no /usr/bin/python3";
    ASSERT_EQ(python.exitCode, 0) << python.out;
    const std::string& output = python.out;
    std::size_t start = 0;
    for (const DecodeCase& c : IllFormed) {
        const std::size_t end = output.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "python gave no line for " << c.name << ": " << output;
        const std::u16string& text = Platform::DecodeUtf8(c.bytes);
        // Takes the code units in memory order, which matches Python's utf-16-le on a
        // little-endian machine: 61 C3 gives 6100fdff on both sides.
        const std::string ours = Hex(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
        EXPECT_EQ(ours, output.substr(start, end - start)) << c.name;
        start = end + 1;
    }
}

struct NameCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class NameText : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameText, ComposedForParsing)
{
    EXPECT_EQ(Platform::DecodeName(GetParam().bytes), GetParam().text);
}

// TwoMarksReordered expects the dot below to sort before the acute and join the e, leaving the
// acute separate. NulKept passes explicit lengths because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameText,
    ::testing::Values(NameCase{"Ascii", "Foo - Bar.mp3", u"Foo - Bar.mp3"},
                      NameCase{"Empty", "", u""},
                      NameCase{"DecomposedAcute", "Cafe\xCC\x81.mp3", u"Caf\u00E9.mp3"},
                      NameCase{"AlreadyComposed", "Caf\xC3\xA9.mp3", u"Caf\u00E9.mp3"},
                      NameCase{"TwoMarksReordered", "e\xCC\x81\xCC\xA3", u"\u1EB9\u0301"},
                      NameCase{"HangulJamo", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", u"\uD55C"},
                      NameCase{"MarkWithoutComposition", "q\xCC\x81", u"q\u0301"},
                      NameCase{"InvalidBytesStayReplaced", "Cafe\xCC\x81 \xE9", u"Caf\u00E9 \uFFFD"},
                      NameCase{"NulKept", std::string("a\0e\xCC\x81", 5), std::u16string(u"a\0\u00E9", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
