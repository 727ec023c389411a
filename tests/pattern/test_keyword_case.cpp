#include "pattern/KeywordCase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace TaggerModule;

namespace {

struct CaseCase {
    std::string label;
    std::u16string format;
    std::vector<std::pair<std::u16string, std::u16string>> notes;  // token, keyword meant
};

std::ostream& operator<<(std::ostream& os, const CaseCase& c) { return os << c.label; }

const CaseCase CaseCases[] = {
    {"Keywords", u"%Artist% - %Title%", {}},
    {"LowerCase", u"%artist% - %Title%", {{u"%artist%", u"%Artist%"}}},
    {"UpperCase", u"%Artist% - %TITLE%", {{u"%TITLE%", u"%Title%"}}},
    {"NoSuchKeyword", u"%Track% - %Title%", {{u"%Track%", u""}}},
    {"NotClosed", u"%Artist% - %Year", {{u"%Year", u"%Year%"}}},
    // An unclosed run of letters that is no keyword is plain text.
    {"PercentSign", u"100% - %Artist%", {}},
    {"PercentAndWord", u"%Artist% 50%off", {}},
    // The "%" closing one token opens the next.
    {"Adjacent", u"%artist%%title%", {{u"%artist%", u"%Artist%"}, {u"%title%", u"%Title%"}}},
    {"AfterAKeyword", u"%Title%%genre%", {{u"%genre%", u"%Genre%"}}},
};

class KeywordCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(KeywordCase, NamesEachTokenMatchedAsText)
{
    std::vector<std::pair<std::u16string, std::u16string>> found;
    for (const KeywordCaseNote& note : KeywordCaseNotes(GetParam().format))
        found.emplace_back(std::u16string(note.token), std::u16string(note.meant));
    EXPECT_EQ(found, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(Formats, KeywordCase, ::testing::ValuesIn(CaseCases),
                         [](const auto& info) { return info.param.label; });

}  // namespace
