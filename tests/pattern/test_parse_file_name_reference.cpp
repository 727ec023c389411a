// The parse gives exactly what the first, straightforward implementation gave:
// that one re-searched and re-copied both texts for every keyword (time
// quadratic in the format's length) and is kept here as the reference.

#include "pattern/ParseFileName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace TaggerModule;

namespace {

namespace Reference {

struct Keyword {
    std::u16string_view text;
    ParseNotes::Field field;
};

// The order counts. Within one pass of Parse a keyword later in this table can match straight
// after an earlier one, before leading spaces are trimmed, while one earlier in the table waits
// for the next pass.
constexpr std::array<Keyword, 6> Keywords = {{
    {u"%Artist%", ParseNotes::Artist},
    {u"%Title%", ParseNotes::Title},
    {u"%Album%", ParseNotes::Album},
    {u"%Year%", ParseNotes::Year},
    {u"%Comment%", ParseNotes::Comment},
    {u"%Genre%", ParseNotes::Genre},
}};

// Length in UTF-16 units above which a value may be shortened at a space. A value of exactly 30 is
// left whole.
constexpr std::size_t TruncLimit = 30;

// Gives the index of the first character at or after index that is not a space, or npos when just
// spaces or nothing remain, which Parse takes to mean that the keyword has no delimiter.
std::size_t DelimiterIndex(std::u16string_view text, std::size_t index)
{
    for (std::size_t i = index; i < text.size(); ++i) {
        if (text[i] != u' ')
            return i;
    }
    return std::u16string_view::npos;
}

void TrimLeadingSpaces(std::u16string& text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    text.erase(0, first == std::u16string::npos ? text.size() : first);
}

// Accepts surrounding spaces and one sign, and leaves genre untouched when it returns false, as
// for "", "+", "--3" or "1a".
bool ReadGenre(std::u16string_view value, std::int16_t& genre)
{
    const std::size_t first = value.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return false;
    const std::size_t last = value.find_last_not_of(u' ');
    std::u16string_view number = value.substr(first, last - first + 1);
    bool negative = false;
    if (number.front() == u'+' || number.front() == u'-') {
        negative = number.front() == u'-';
        number.remove_prefix(1);
    }
    if (number.empty())
        return false;
    std::int32_t magnitude = 0;
    for (char16_t ch : number) {
        if (ch < u'0' || ch > u'9')
            return false;
        magnitude = magnitude * 10 + (ch - u'0');
        // Stopping here also keeps the 32-bit product from overflowing, since the next step starts
        // from at most 32768. The value 32768 itself must pass, because "-32768" is valid; the
        // check after the loop refuses it without the minus sign.
        if (magnitude > 32768)
            return false;
    }
    const std::int32_t result = negative ? -magnitude : magnitude;
    if (result > 32767)
        return false;
    genre = static_cast<std::int16_t>(result);
    return true;
}

// Both texts are eaten away together, so that a position in format is used as the same position in
// name. For "%Artist% - %Title%." and "Foo - Bar.mp3" the first pass takes "Foo " up to the '-'
// and leaves "- %Title%." and "- Bar.mp3"; the second finds the title at index 2 and takes "Bar"
// up to the '.'. Literal text ahead of a keyword is not compared with the name, just its length
// counts.
MP3Tag Parse(std::u16string_view strFormat, std::u16string_view fileName, bool bTruncLastSpace, ParseNotes* notes)
{
    std::u16string format(strFormat);
    std::u16string name(fileName);
    MP3Tag record;
    for (;;) {
        bool matched = false;
        const std::size_t p = format.find(u'%');
        if (p == std::u16string::npos)
            break;
        for (const Keyword& keyword : Keywords) {
            // A keyword counts only where the first '%' stood when the pass began. p is not
            // searched again after an erase, so in "%Artist% %Title%" the title moves to p and is
            // matched in the same pass.
            const std::size_t k = format.find(keyword.text);
            if (k == std::u16string::npos || k != p)
                continue;
            const std::size_t d = DelimiterIndex(format, k + keyword.text.size());
            // U+0000 stands for "no delimiter", so a U+0000 in the format is treated the same way.
            const char16_t delimiter = d == std::u16string::npos ? u'\0' : format[d];
            std::size_t f = DelimiterIndex(format, k + keyword.text.size());
            if (f == std::u16string::npos)
                f = format.size();
            // k can lie beyond the end of the name when the literal text before the keyword is
            // longer than what is left of it.
            const std::size_t e = delimiter == u'\0' || k > name.size() ? std::u16string::npos : name.find(delimiter, k);
            // The keyword and the spaces after it go, but the delimiter stays as literal text,
            // matching the delimiter that stays in the name.
            format.erase(k, f - k);
            if (e == std::u16string::npos) {
                // Without a delimiter to end the value, the rest of the name is dropped and the
                // field keeps what it had. A keyword at the very end of the format ends up here
                // too.
                name.resize(k < name.size() ? k : name.size());
                if (notes)
                    notes->unmatched[keyword.field] = true;
                matched = true;
                continue;
            }
            const std::u16string_view whole = std::u16string_view(name).substr(k, e - k);
            std::u16string_view value = whole;
            if (bTruncLastSpace && value.size() > TruncLimit) {
                // Looks for the last space at index 29 or below. "a very long value with many
                // words in it" has 39 characters and its last such space at 27, so "a very long
                // value with many" remains. With no space in that range the value stays long.
                const std::size_t space = value.rfind(u' ', TruncLimit - 1);
                if (space != std::u16string::npos)
                    value = value.substr(0, space);
            }
            switch (keyword.field) {
            case ParseNotes::Artist: record.Artist = value; break;
            case ParseNotes::Title: record.Title = value; break;
            case ParseNotes::Album: record.Album = value; break;
            case ParseNotes::Comment: record.Comment = value; break;
            case ParseNotes::Year: record.Year = value; break;
            // The result is ignored on purpose of the rule that an unreadable genre leaves
            // record.Genre as it was; no note is made of it.
            case ParseNotes::Genre: ReadGenre(value, record.Genre); break;
            default: break;
            }
            if (notes && keyword.field != ParseNotes::Genre) {
                const std::size_t width = keyword.field == ParseNotes::Year ? FixedText<4>::Width : FixedText<30>::Width;
                const std::size_t kept = value.size() < width ? value.size() : width;
                // The lost part is measured against whole, so text dropped by the shortening above
                // counts as well. A lost tail made of spaces alone is not noted as a cut.
                if (whole.size() > width && whole.substr(kept).find_first_not_of(u' ') != std::u16string::npos)
                    notes->cut[keyword.field] = true;
            }
            name.erase(k, e - k);
            matched = true;
        }
        // Just the spaces at the very start go, and each text loses its own number of them, so the
        // two need not shrink equally.
        TrimLeadingSpaces(format);
        TrimLeadingSpaces(name);
        // The first '%' starts no known keyword, and another pass would meet the same one.
        // "%Foo%%Title%" therefore yields no title. A pass that did match has shortened the
        // format, so the loop ends.
        if (!matched)
            break;
    }
    return record;
}

}  // namespace Reference

// Formats and names made of pieces, so that keywords, delimiters, spaces and
// stray percent signs meet in every order.
struct GeneratedCase {
    std::string label;
    std::vector<std::u16string> formatPieces;
    std::vector<std::u16string> namePieces;
    // Upper limit for the pieces of a format. A name drawn independently may have twice as many.
    std::size_t maxPieces;
    int count;
    bool nameFromFormat = false;  // each keyword of the format replaced by a piece, so that most names fit
};

std::ostream& operator<<(std::ostream& os, const GeneratedCase& c) { return os << c.label; }

const std::vector<std::u16string> KeywordPieces = {u"%Artist%", u"%Title%", u"%Album%",
                                                   u"%Year%",   u"%Comment%", u"%Genre%"};

// Takes pieces by value, so the shared KeywordPieces list is not changed by the additions.
std::vector<std::u16string> With(std::vector<std::u16string> pieces, const std::vector<std::u16string>& more)
{
    pieces.insert(pieces.end(), more.begin(), more.end());
    return pieces;
}

std::vector<GeneratedCase> GeneratedCases()
{
    const auto delimiters = std::vector<std::u16string>{u" - ", u"-", u"_", u" ", u"  ", u"(", u")", u"."};
    const auto words = std::vector<std::u16string>{u"Foo", u"bar baz", u"12", u"-3", u" ", u"-", u"_", u"(", u")",
                                                   u".", u"a very long value with many words in it", u"%"};
    // The 600-piece cases run 40 times instead of 4000 because the reference's cost grows so fast
    // with the format. The labels become test names, so they must be unique and hold no spaces or
    // punctuation.
    return {
        {"KeywordsAndDelimiters", With(KeywordPieces, delimiters), words, 8, 4000},
        {"LeadingSpacesEverywhere", With(KeywordPieces, {u" ", u"   ", u"-", u" _ "}), With(words, {u"   "}), 8, 4000},
        {"StrayPercentsAndUnknownKeywords", With(KeywordPieces, {u"%", u"%Foo%", u"%%", u" - ", u"."}),
         With(words, {u"%Artist%"}), 8, 4000},
        {"LiteralTextBetweenKeywords", With(KeywordPieces, {u"[", u"]", u"Disc ", u"#", u" - "}),
         With(words, {u"[", u"]", u"Disc ", u"4"}), 10, 4000},
        {"NamesThatFitTheFormat", With(KeywordPieces, delimiters), words, 8, 4000, true},
        {"LongFormats", With(KeywordPieces, delimiters), words, 600, 40},
        {"LongFormatsWithNamesThatFit", With(KeywordPieces, delimiters), words, 600, 40, true},
    };
}

class ParseMatchesReference : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(ParseMatchesReference, SameRecordAndNotes)
{
    const GeneratedCase& c = GetParam();
    // The fixed seed and the plain remainders below give the same texts on each run, so the case
    // number in a failure message is enough to find the texts again.
    std::mt19937 random(20261222);
    auto pick = [&](const std::vector<std::u16string>& pieces, std::size_t most) {
        std::u16string text;
        const std::size_t n = random() % (most + 1);
        for (std::size_t i = 0; i < n; ++i)
            text += pieces[random() % pieces.size()];
        return text;
    };
    auto fitting = [&](const std::vector<std::u16string>& formatPieces) {
        std::u16string format, name;
        for (std::size_t n = random() % (c.maxPieces + 1); n > 0; --n) {
            const std::u16string& piece = formatPieces[random() % formatPieces.size()];
            format += piece;
            // Pieces are compared whole, and one that is not a keyword is copied into the name. A
            // word put in for a keyword may itself contain the next delimiter, so a fit is likely
            // but not certain.
            const bool keyword = std::find(KeywordPieces.begin(), KeywordPieces.end(), piece) != KeywordPieces.end();
            name += keyword ? c.namePieces[random() % c.namePieces.size()] : piece;
        }
        return std::pair{format, name};
    };
    for (int i = 0; i < c.count; ++i) {
        std::u16string format, name;
        if (c.nameFromFormat) {
            std::tie(format, name) = fitting(c.formatPieces);
        } else {
            format = pick(c.formatPieces, c.maxPieces);
            name = pick(c.namePieces, c.maxPieces * 2);
        }
        // The final dot gives a keyword at the end of the format a delimiter to stop at, and the
        // name's ".mp3" supplies the same dot. Without it such a keyword would be unmatched.
        format += u".";
        name += u".mp3";
        for (const bool trunc : {false, true}) {
            ParseNotes want, got;
            const MP3Tag expected = Reference::Parse(format, name, trunc, &want);
            const MP3Tag actual = ParseFileName(format, name, trunc, &got);
            ASSERT_EQ(actual, expected) << "case " << i << ", trunc " << trunc;
            // Genre is compared too, though the reference never sets its cut flag, so a cut noted
            // there by ParseFileName fails the test.
            for (int field = 0; field < ParseNotes::FieldCount; ++field) {
                ASSERT_EQ(got.unmatched[field], want.unmatched[field]) << "case " << i << ", field " << field;
                ASSERT_EQ(got.cut[field], want.cut[field]) << "case " << i << ", field " << field;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, ParseMatchesReference, ::testing::ValuesIn(GeneratedCases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace
