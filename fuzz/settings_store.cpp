// The settings store's text form: parsing arbitrary file content never fails,
// and whatever is saved parses back to the same sections and entries, in the
// same order, both for a parsed document and for one built from arbitrary
// applications, sections, keys and values.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::FuzzInput in(data, size);
    const std::uint8_t mode = in.U8();
    if (mode & 1) {
        // The input as a settings file.
        const auto rest = in.Rest();
        const SettingsDocument parsed = Platform::ParseSettings(std::string(rest.begin(), rest.end()));
        CheckRoundTrip(parsed);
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
