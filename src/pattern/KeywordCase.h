#pragma once

#include <string_view>
#include <vector>

namespace TaggerModule {

// A token of a format that looks like a keyword but is not one, and so is
// matched as literal text: a keyword in another letter case ("%artist%"), a
// keyword without its closing "%" ("%Year"), or a closed one that names no
// field ("%Track%").
struct KeywordCaseNote {
    std::u16string_view token;  // as the format spells it; views the format
    std::u16string_view meant;  // the keyword of the same letters ("%Artist%"); empty when none has them
};

// The tokens in order, one note each. A "%" that ends one token may open the
// next ("%artist%%Title%").
std::vector<KeywordCaseNote> KeywordCaseNotes(std::u16string_view format);

}  // namespace TaggerModule
