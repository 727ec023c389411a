// The extended matcher against a regular expression made from the same
// format, on generated formats and paths: ECMAScript's lazy groups take the
// shortest value that lets the rest match, keyword by keyword from the left,
// which is the first place from the left for each separator; a value never
// crosses a "/", and the expression is anchored at the path's end, so the
// format's levels are the path's last ones.

#include "pattern/PathFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

// Characters of the generated texts: the separators' usual ones, ones the
// expression must escape, a letter beyond ASCII, digits for tracks, "%".
constexpr char16_t Alphabet[] = u"ab -.1(.)[+*?\\^$|{}]\u00E9%";
constexpr std::size_t AlphabetSize = sizeof Alphabet / sizeof Alphabet[0] - 1;

constexpr std::u16string_view Keywords[] = {u"%Artist%", u"%title%", u"%ALBUM%", u"%Year%",
                                            u"%Comment%", u"%Genre%", u"%Track%", u"%Skip%"};

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string Narrow(const std::wstring& text)
{
    std::u16string out;
    for (const wchar_t c : text)
        out += static_cast<char16_t>(c);
    return out;
}

// The format as an expression over the path's levels joined by "/".
std::wstring Expression(std::u16string_view format, std::vector<bool>& isTrack)
{
    std::wstring expression = L"^(?:[\\s\\S]*/)?";
    for (const FormatToken& token : SplitFormat(format)) {
        switch (token.piece) {
        case FormatPiece::Folder: expression += L"/"; break;
        case FormatPiece::Literal:
            for (const char16_t c : token.text) {
                if (std::wstring_view(L"^$\\.*+?()[]{}|/").find(static_cast<wchar_t>(c)) != std::wstring_view::npos)
                    expression += L'\\';
                expression += static_cast<wchar_t>(c);
            }
            break;
        default:
            expression += L"([^/]*?)";
            isTrack.push_back(token.piece == FormatPiece::Track);
            break;
        }
    }
    return expression + L"$";
}

// What the expression says: the values, or nothing for a path that does not
// match (a track that is no number included).
std::optional<std::vector<std::u16string>> ByExpression(std::u16string_view format, const std::u16string& path)
{
    std::vector<bool> isTrack;
    const std::wregex expression(Expression(format, isTrack), std::regex::ECMAScript);
    const std::wstring text = Wide(path);
    std::wsmatch groups;
    if (!std::regex_search(text, groups, expression))
        return std::nullopt;
    static const std::wregex number(L"^ *[0-9]+ *$");
    std::vector<std::u16string> values;
    for (std::size_t i = 0; i < isTrack.size(); ++i) {
        const std::wstring value = groups[i + 1].str();
        if (isTrack[i] && !std::regex_match(value, number))
            return std::nullopt;
        values.push_back(Narrow(value));
    }
    return values;
}

std::optional<std::vector<std::u16string>> ByMatcher(std::u16string_view format, const std::vector<std::u16string>& levels)
{
    const PathFormat matcher(format);
    const std::vector<std::u16string_view> views(levels.begin(), levels.end());
    PathMatch match;
    if (!matcher.Match(views, match))
        return std::nullopt;
    std::vector<std::u16string> values;
    for (const PathValue& value : match.Values())
        values.push_back(value.text);
    return values;
}

std::u16string RandomText(std::mt19937& random, std::size_t maxLength, bool allowEmpty)
{
    std::uniform_int_distribution<std::size_t> length(allowEmpty ? 0 : 1, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, AlphabetSize - 1);
    std::u16string text;
    for (std::size_t n = length(random); n > 0; --n)
        text += Alphabet[pick(random)];
    return text;
}

// A format of up to five keywords, short literals and up to two folder steps.
std::u16string RandomFormat(std::mt19937& random)
{
    std::uniform_int_distribution<int> pieces(1, 9);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::size_t> keyword(0, std::size(Keywords) - 1);
    std::u16string format;
    int folders = 0;
    for (int n = pieces(random); n > 0; --n) {
        const int k = kind(random);
        if (k < 4)
            format += Keywords[keyword(random)];
        else if (k == 4 && folders < 2) {
            format += u'/';
            ++folders;
        } else
            format += RandomText(random, 3, false);
    }
    return format;
}

// Levels of a path that the format has a fair chance to match: each keyword
// filled with random text, some literals kept and some changed, extra levels
// in front now and then.
std::vector<std::u16string> RandomPath(std::mt19937& random, std::u16string_view format)
{
    std::bernoulli_distribution keep(0.85);
    std::bernoulli_distribution digits(0.7);
    std::vector<std::u16string> levels(1);
    for (const FormatToken& token : SplitFormat(format)) {
        switch (token.piece) {
        case FormatPiece::Folder: levels.emplace_back(); break;
        case FormatPiece::Literal: levels.back() += keep(random) ? std::u16string(token.text) : RandomText(random, 3, true); break;
        case FormatPiece::Track:
            levels.back() += digits(random) ? std::u16string(u"07") : RandomText(random, 3, true);
            break;
        default: levels.back() += RandomText(random, 5, true); break;
        }
    }
    std::uniform_int_distribution<int> extra(0, 3);
    const int more = extra(random);
    if (more == 1)
        levels.insert(levels.begin(), RandomText(random, 4, false));
    else if (more == 2 && levels.size() > 1)
        levels.erase(levels.begin());  // fewer levels than the format
    // The walk never hands over an empty level.
    for (std::u16string& level : levels)
        if (level.empty() || level.find(u'/') != std::u16string::npos)
            level.assign(1, u'a');
    return levels;
}

TEST(PathFormatRegex, AgreesOnGeneratedFormatsAndPaths)
{
    std::mt19937 random(20261222);
    int matched = 0;
    constexpr int Cases = 4000;
    for (int i = 0; i < Cases; ++i) {
        const std::u16string format = RandomFormat(random);
        const std::vector<std::u16string> levels = RandomPath(random, format);
        std::u16string path;
        for (const std::u16string& level : levels)
            path += (path.empty() ? u"" : u"/") + level;
        const auto want = ByExpression(format, path);
        const auto got = ByMatcher(format, levels);
        ASSERT_EQ(got.has_value(), want.has_value()) << "format " << std::string(format.begin(), format.end())
                                                     << "\npath " << std::string(path.begin(), path.end());
        if (want) {
            EXPECT_EQ(*got, *want) << "format " << std::string(format.begin(), format.end()) << "\npath "
                                   << std::string(path.begin(), path.end());
            ++matched;
        }
    }
    // Both sides of the comparison are exercised.
    EXPECT_GT(matched, Cases / 5);
    EXPECT_LT(matched, Cases - Cases / 5);
}

}  // namespace
