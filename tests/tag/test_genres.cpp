#include "tag/Genres.h"

#include "support/Shell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace TaggerModule;

namespace {

struct NameCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    int genre;
    const char* text;  // empty: no name
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class GenreNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(GenreNames, NameOfNumber)
{
    EXPECT_EQ(GenreName(GetParam().genre), GetParam().text);
}

// The list ends between 191, which has a name, and 192, which has none. 256 must give nothing
// either: cut to a byte it would become 0 and come back as "Blues".
INSTANTIATE_TEST_SUITE_P(
    Cases, GenreNames,
    ::testing::Values(NameCase{"First", 0, "Blues"}, NameCase{"Rock", 17, "Rock"}, NameCase{"RAndB", 14, "R&B"},
                      NameCase{"LastOfId3v1", 79, "Hard Rock"}, NameCase{"FirstOfWinamp", 80, "Folk"},
                      NameCase{"AltRock", 40, "Alt. Rock"}, NameCase{"DrumAndBass", 127, "Drum & Bass"},
                      NameCase{"Synthpop", 147, "Synthpop"}, NameCase{"Abstract", 148, "Abstract"},
                      NameCase{"AudioTheatre", 184, "Audio Theatre"}, NameCase{"Last", 191, "Psybient"},
                      NameCase{"FirstWithout", 192, ""}, NameCase{"NoGenre", 255, ""},
                      NameCase{"Negative", -1, ""}, NameCase{"AboveAByte", 256, ""}),
    [](const auto& info) { return info.param.name; });

TEST(GenreNames, EveryNameIsFoundAgainAndUnique)
{
    for (int i = 0; i < static_cast<int>(GenreNameCount); ++i) {
        ASSERT_FALSE(GenreName(i).empty()) << i;
        // Proves uniqueness as well: if two numbers shared a name, the lookup could return only
        // one of them and the other would fail here.
        EXPECT_EQ(GenreFromName(GenreName(i)), std::optional<std::uint8_t>(static_cast<std::uint8_t>(i))) << i;
    }
}

struct LookupCase {
    const char* name;
    // Not a plain pointer, so that a case can hold a NUL: "Rock" plus a NUL is built with length 5
    // and must not match.
    std::string text;
    std::optional<std::uint8_t> genre;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class GenreLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(GenreLookup, NumberOfName)
{
    EXPECT_EQ(GenreFromName(GetParam().text), GetParam().genre);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenreLookup,
    ::testing::Values(LookupCase{"Exact", "Rock", 17}, LookupCase{"Lower", "rock", 17}, LookupCase{"Upper", "ROCK", 17},
                      LookupCase{"WithPunctuation", "hip-hop", 7}, LookupCase{"Winamp", "psybient", 191},
                      LookupCase{"SpaceInsteadOfDash", "hip hop", std::nullopt},
                      // Spaces and tabs around a name are no part of it.
                      LookupCase{"LeadingSpace", " Rock", 17}, LookupCase{"TrailingSpace", "Rock ", 17},
                      LookupCase{"Tabs", "\tHard Rock\t", 79}, LookupCase{"OnlySpaces", "   ", std::nullopt},
                      LookupCase{"SpaceInside", "Hard  Rock", std::nullopt},
                      // Other taggers' spellings of the same numbers.
                      LookupCase{"AlternRock", "AlternRock", 40}, LookupCase{"AlternativeRock", "alternative rock", 40},
                      LookupCase{"Gangsta", "Gangsta", 59}, LookupCase{"PopSlashFunkSpaced", "Pop / Funk", 62},
                      LookupCase{"PopDashFunk", "Pop-Funk", 62}, LookupCase{"FastFusion", "Fast Fusion", 84},
                      LookupCase{"Bebob", "bebob", 85}, LookupCase{"ACapella", "A capella", 123},
                      LookupCase{"ACappella", "A Cappella", 123},
                      LookupCase{"Prefix", "Roc", std::nullopt},
                      LookupCase{"Empty", "", std::nullopt}, LookupCase{"Number", "17", std::nullopt},
                      LookupCase{"TrailingNul", std::string("Rock\0", 5), std::nullopt},
                      LookupCase{"NonAsciiFold", "ROCK\xC3\xA9", std::nullopt}),
    [](const auto& info) { return info.param.name; });

struct NearestCase {
    const char* name;
    const char* typed;
    const char* suggestion;  // empty: none
    friend void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }
};

class GenreNearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(GenreNearest, Suggestion)
{
    EXPECT_EQ(NearestGenreName(GetParam().typed), GetParam().suggestion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenreNearest,
    ::testing::Values(NearestCase{"Transposed", "Rokc", "Rock"}, NearestCase{"Beginning", "hip", "Hip-Hop"},
                      NearestCase{"MissingLetter", "Clasic Rock", "Classic Rock"},
                      NearestCase{"SpaceForDash", "hip hop", "Hip-Hop"}, NearestCase{"Spelling", "Audio Theater", "Audio Theatre"},
                      NearestCase{"NothingClose", "zzzzzzzzzz", ""}, NearestCase{"Empty", "", ""},
                      NearestCase{"TypoWithATrailingSpace", "Rokc ", "Rock"},
                      NearestCase{"BeginningWithSpaces", "  hip ", "Hip-Hop"}),
    [](const auto& info) { return info.param.name; });

// The list peers share, as mutagen (a peer tool) holds it.
TEST(GenreNames, SameAsMutagen)
{
    const char* command = "/usr/bin/python3 -c 'from mutagen._constants import GENRES; print(\"\\n\".join(GENRES))' 2>/dev/null";
    const TestSupport::CliResult python = TestSupport::RunShell(command);
    if (python.exitCode != 0)
        GTEST_SKIP() << "python3-mutagen is not installed (scripts/deps.sh installs it)";
    const std::string& text = python.out;
    std::size_t index = 0;
    for (std::size_t start = 0; start < text.size(); ++index) {
        const std::size_t end = text.find('\n', start);
        const std::string name = text.substr(start, end - start);
        EXPECT_EQ(GenreName(static_cast<int>(index)), name) << "genre " << index;
        // Without a last newline end is npos, and npos + 1 would wrap to 0 and read the list again
        // without end.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // Catches a peer list that stops early, which the loop alone would pass.
    EXPECT_EQ(index, GenreNameCount);
}

}  // namespace
