#include "pattern/NameFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

struct Piece {
    FormatPiece piece;
    std::u16string text;
    bool operator==(const Piece&) const = default;
};

struct SplitCase {
    std::string label;
    std::u16string format;
    std::vector<Piece> pieces;
    bool extended;
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.label; }

using P = FormatPiece;

const SplitCase SplitCases[] = {
    {"Plain", u"%Artist% - %Title%", {{P::Artist, u"%Artist%"}, {P::Literal, u" - "}, {P::Title, u"%Title%"}}, false},
    {"AnyLetterCase", u"%artist%-%TITLE%", {{P::Artist, u"%artist%"}, {P::Literal, u"-"}, {P::Title, u"%TITLE%"}},
     false},
    {"Folders", u"%Artist%/%Album% (%Year%)/%Track% - %Title%",
     {{P::Artist, u"%Artist%"}, {P::Folder, u"/"}, {P::Album, u"%Album%"}, {P::Literal, u" ("}, {P::Year, u"%Year%"},
      {P::Literal, u")"}, {P::Folder, u"/"}, {P::Track, u"%Track%"}, {P::Literal, u" - "}, {P::Title, u"%Title%"}},
     true},
    {"TrackMakesItExtended", u"%track% - %Title%", {{P::Track, u"%track%"}, {P::Literal, u" - "}, {P::Title, u"%Title%"}},
     true},
    {"SkipMakesItExtended", u"%Skip%-%Genre%", {{P::Skip, u"%Skip%"}, {P::Literal, u"-"}, {P::Genre, u"%Genre%"}}, true},
    // A "%" that begins no keyword is text, and text around it stays one piece.
    {"LonePercent", u"100% %Comment%", {{P::Literal, u"100% "}, {P::Comment, u"%Comment%"}}, false},
    {"UnknownKeyword", u"%Disc%%Title%", {{P::Literal, u"%Disc%"}, {P::Title, u"%Title%"}}, false},
    // The keyword that takes a "%" first keeps it, and the extended test reads the same pieces.
    {"SharedPercent", u"%Title%Track%", {{P::Title, u"%Title%"}, {P::Literal, u"Track%"}}, false},
    {"FolderOnly", u"/", {{P::Folder, u"/"}}, true},
    {"Empty", u"", {}, false},
    {"NonAscii", u"%ARTİST%·%Title%", {{P::Literal, u"%ARTİST%·"}, {P::Title, u"%Title%"}}, false},
};

class SplitFormatTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFormatTest, GivesItsPiecesInOrder)
{
    const SplitCase& c = GetParam();
    std::vector<Piece> got;
    std::size_t expectedPosition = 0;
    for (const FormatToken& token : SplitFormat(c.format)) {
        got.push_back({token.piece, std::u16string(token.text)});
        // The pieces cover the format end to end, each where it stands.
        EXPECT_EQ(token.position, expectedPosition);
        EXPECT_EQ(c.format.substr(token.position, token.text.size()), token.text);
        expectedPosition += token.text.size();
    }
    EXPECT_EQ(expectedPosition, c.format.size());
    EXPECT_EQ(got, c.pieces);
    EXPECT_EQ(IsExtendedFormat(c.format), c.extended);
}

INSTANTIATE_TEST_SUITE_P(Formats, SplitFormatTest, ::testing::ValuesIn(SplitCases),
                         [](const auto& info) { return info.param.label; });

TEST(KeywordName, SpellsEachKeywordAsTheTipsDo)
{
    EXPECT_EQ(KeywordName(FormatPiece::Track), u"%Track%");
    EXPECT_EQ(KeywordName(FormatPiece::Artist), u"%Artist%");
    EXPECT_EQ(KeywordName(FormatPiece::Folder), u"/");
}

}  // namespace
