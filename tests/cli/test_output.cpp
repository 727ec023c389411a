// How text output shows names and tag texts that hold characters a terminal
// would act on.

#include "cli/Output.h"
#include "platform/Utf.h"
#include "support/BytePlaces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct ShownCase {
    const char* name;
    std::u16string text;
    std::string shown;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class TextOutput : public ::testing::TestWithParam<ShownCase> {};

TEST_P(TextOutput, EscapesWhatATerminalWouldActOn)
{
    const ShownCase& c = GetParam();
    EXPECT_EQ(VarnelloCli::DisplayText(c.text), c.shown);
    EXPECT_EQ(VarnelloCli::DisplayPath(Platform::EncodeUtf8(c.text)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextOutput,
    ::testing::Values(ShownCase{"Plain", u"Foo - Bar.mp3", "Foo - Bar.mp3"},
                      ShownCase{"NonAsciiLetters", u"Caf\u00e9 \u20ac.mp3", "Caf\xC3\xA9 \xE2\x82\xAC.mp3"},
                      ShownCase{"Escape", u"a\x1b[2Jb", "a\\x1B[2Jb"},
                      ShownCase{"C1Control", u"a\u009bb", "a\\x9Bb"},
                      // A right-to-left override would show "3pm.exe" for "exe.mp3" and the like.
                      ShownCase{"RightToLeftOverride", u"song\u202Egpj.mp3", "song\\u202Egpj.mp3"},
                      ShownCase{"EmbeddingsAndPop", u"\u202A\u202B\u202Cx\u202D", "\\u202A\\u202B\\u202Cx\\u202D"},
                      ShownCase{"Isolates", u"\u2066a\u2067b\u2068c\u2069", "\\u2066a\\u2067b\\u2068c\\u2069"},
                      ShownCase{"MarksBesideTheRangeShow", u"\u2029\u206A", "\xE2\x80\xA9\xE2\x81\xAA"}),
    [](const auto& info) { return std::string(info.param.name); });

// A field as every command shows it: without its padding, and never set
// (all NUL, the name did not reach it) apart from set to nothing.
struct FieldCase {
    const char* name;
    std::u16string stored;              // the field's characters as the record holds them
    std::optional<std::string> shown;   // unsetAsNull
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

class TagViewField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TagViewField, DropsThePaddingAndTellsUnsetFromEmpty)
{
    const FieldCase& c = GetParam();
    TaggerModule::MP3Tag tag;
    std::u16string stored = c.stored;
    stored.resize(30, u'\0');
    for (std::size_t i = 0; i < stored.size(); ++i)
        tag.Album[i] = stored[i];
    EXPECT_EQ(VarnelloCli::ViewOfTag(tag, true).album, c.shown);
    EXPECT_EQ(VarnelloCli::ViewOfTag(tag, false).album, c.shown.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagViewField,
    ::testing::Values(FieldCase{"NeverSet", u"", std::nullopt}, FieldCase{"Spaces", u"   ", ""},
                      FieldCase{"OneSpaceAtTheEnd", std::u16string(29, u'\0') + u" ", ""},
                      FieldCase{"TextThenNuls", u"Album", "Album"}, FieldCase{"TextThenSpaces", u"Album   ", "Album"},
                      FieldCase{"NulsBeforeText", std::u16string(5, u'\0') + u"Album", std::string(5, '\0') + "Album"},
                      FieldCase{"NotAscii", u"Caf\u00e9 \u20ac", "Caf\xC3\xA9 \xE2\x82\xAC"},
                      FieldCase{"WholeWidth", u"123456789012345678901234567890", "123456789012345678901234567890"}),
    [](const auto& info) { return std::string(info.param.name); });

// A path is looked at eight bytes a step, then byte by byte: every byte value
// must be caught in every place, and nothing printable taken for a control.
class PathBytes : public ::testing::TestWithParam<TestSupport::BytePlace> {};

TEST_P(PathBytes, ShowEachByteValueWherePlaced)
{
    const TestSupport::BytePlace& place = GetParam();
    for (int value = 0; value < 256; ++value) {
        const std::string path = TestSupport::WithByteAt(place, static_cast<char>(value));
        std::string shown;
        if (value >= 0x20 && value < 0x7F)
            shown = std::string(1, static_cast<char>(value));
        else if (value < 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(value));
            shown = escaped;
        } else
            shown = "\xEF\xBF\xBD";  // a lone byte that is no UTF-8: U+FFFD
        const std::string expected = path.substr(0, place.position) + shown + path.substr(place.position + 1);
        EXPECT_EQ(VarnelloCli::DisplayPath(path), expected) << "byte " << value;
        std::string appended = "before ";
        VarnelloCli::AppendDisplayPath(appended, path);
        EXPECT_EQ(appended, "before " + expected) << "byte " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, PathBytes, TestSupport::BytePlaces(), TestSupport::BytePlaceName);

}  // namespace
