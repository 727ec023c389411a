#include "pattern/NameFormat.h"

#include <array>

namespace TaggerModule {
namespace {

struct Name {
    std::u16string_view text;  // as the tips spell it
    FormatPiece piece;
};

constexpr std::array<Name, 8> Names = {{
    {u"%Artist%", FormatPiece::Artist},
    {u"%Title%", FormatPiece::Title},
    {u"%Album%", FormatPiece::Album},
    {u"%Year%", FormatPiece::Year},
    {u"%Comment%", FormatPiece::Comment},
    {u"%Genre%", FormatPiece::Genre},
    {u"%Track%", FormatPiece::Track},
    {u"%Skip%", FormatPiece::Skip},
}};

constexpr char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool SameLetters(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The keyword that begins at `at`, if any.
const Name* KeywordAt(std::u16string_view format, std::size_t at)
{
    for (const Name& name : Names) {
        if (SameLetters(format.substr(at, name.text.size()), name.text))
            return &name;
    }
    return nullptr;
}

}  // namespace

std::vector<FormatToken> SplitFormat(std::u16string_view format)
{
    std::vector<FormatToken> tokens;
    std::size_t literal = 0;  // start of the literal run in hand
    auto endLiteral = [&](std::size_t end) {
        if (end > literal)
            tokens.push_back({FormatPiece::Literal, format.substr(literal, end - literal), literal});
    };
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] == u'/') {
            endLiteral(i);
            tokens.push_back({FormatPiece::Folder, format.substr(i, 1), i});
            literal = ++i;
        } else if (const Name* name = format[i] == u'%' ? KeywordAt(format, i) : nullptr) {
            endLiteral(i);
            tokens.push_back({name->piece, format.substr(i, name->text.size()), i});
            literal = i += name->text.size();
        } else {
            ++i;
        }
    }
    endLiteral(format.size());
    return tokens;
}

bool IsExtendedFormat(std::u16string_view format)
{
    // Through the split, so that "%Title%Track%" reads as the split reads it.
    for (const FormatToken& token : SplitFormat(format)) {
        if (token.piece == FormatPiece::Folder || token.piece == FormatPiece::Track || token.piece == FormatPiece::Skip)
            return true;
    }
    return false;
}

std::u16string_view KeywordName(FormatPiece piece)
{
    for (const Name& name : Names) {
        if (name.piece == piece)
            return name.text;
    }
    return piece == FormatPiece::Folder ? u"/" : u"";
}

}  // namespace TaggerModule
