// The settings store's text form: parsing arbitrary file content never fails;
// a parsed text formats back to itself byte for byte, and after a save into
// it every line without an "=" (no entry's line, so never rewritten) is still
// there in order; whatever is saved parses back to the same sections and
// entries, in the same order, both for a parsed document and for one built
// from arbitrary applications, sections, keys and values.

#include "FuzzInput.h"

#include "platform/SettingsFormat.h"

#include <cstdint>
#include <string>

using Platform::SettingsDocument;

namespace {

bool SameDocument(const SettingsDocument& a, const SettingsDocument& b)
{
    if (a.Sections().size() != b.Sections().size())
        return false;
    for (std::size_t i = 0; i < a.Sections().size(); ++i) {
        const auto& x = a.Sections()[i];
        const auto& y = b.Sections()[i];
        if (x.App() != y.App() || x.Name() != y.Name() || x.Entries() != y.Entries())
            return false;
    }
    return true;
}

void CheckRoundTrip(const SettingsDocument& document)
{
    const std::string saved = Platform::FormatSettings(document);
    const SettingsDocument back = Platform::ParseSettings(saved);
    FUZZ_CHECK(SameDocument(back, document));
    FUZZ_CHECK(Platform::FormatSettings(back) == saved);
}

// Lines that hold no "=" cannot be entries; each must still be in the saved
// text, whole and in its order.
void KeepsTheLinesWithoutEntries(const std::string& text, const std::string& saved)
{
    std::size_t at = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t eol = text.find('\n', start);
        const std::size_t end = eol == std::string::npos ? text.size() : eol + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        if (line.find('=') != std::string::npos)
            continue;
        // A last line without its newline may have gained one.
        const std::size_t found = saved.find(line, at);
        FUZZ_CHECK(found != std::string::npos);
        at = found + line.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::FuzzInput in(data, size);
    const std::uint8_t mode = in.U8();
    if (mode & 1) {
        // The input as a settings file, then (when mode asks) one save into it.
        const auto rest = in.Rest();
        const std::string text(rest.begin(), rest.end());
        SettingsDocument parsed = Platform::ParseSettings(text);
        FUZZ_CHECK(Platform::FormatSettings(parsed) == text);
        CheckRoundTrip(parsed);
        if (mode & 2) {
            const std::string key = std::to_string(mode >> 2);
            parsed.Set("Varnello", "Formats", key, text.substr(0, mode % 7));
            CheckRoundTrip(parsed);
            KeepsTheLinesWithoutEntries(text, Platform::FormatSettings(parsed));
        }
        return 0;
    }
    // The input as a series of saves: application, section, key, value, each
    // ended by a 0xFF byte (which is never valid UTF-8, so it cannot be text).
    SettingsDocument built;
    while (in.Remaining() > 0) {
        const std::string app = in.Until(0xFF);
        const std::string section = in.Until(0xFF);
        const std::string key = in.Until(0xFF);
        const std::string value = in.Until(0xFF);
        built.Set(app, section, key, value);
    }
    CheckRoundTrip(built);
    return 0;
}
