#pragma once

// Latin letters for text in other scripts, through ICU's transliteration
// rules: the same ICU release and rule data on Linux (the system's ICU) and
// on Windows (built from the same sources), so both give the same result.

#include <string>
#include <string_view>

namespace Platform {

// The text in ASCII as far as the rules reach: Russian by BGN/PCGN with "ё"
// as "yo" ("Пётр Чайковский" gives "Pyotr Chaykovskiy"), every other script
// and every accented Latin letter by ICU's "Any-Latin; Latin-ASCII" ("Ω"
// gives "O", "Ångström" "Angstrom"). What no rule covers (an emoji, the
// euro sign) stays as it is. False, with `out` a copy of `text`, when the
// rules cannot be loaded.
bool TransliterateToAscii(std::u16string_view text, std::u16string& out);

class CodePage;

// Only what the code page cannot hold, each run of such characters on its
// own: "Café Ωmega" keeps its "é" in code page 1252 and gives "Café Omega".
std::u16string TransliterateUnencodable(std::u16string_view text, const CodePage& codePage);

}  // namespace Platform
