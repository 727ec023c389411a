#pragma once

// The text form of the settings store, kept apart from the file handling so
// that it can be tested (and fuzzed) as pure functions.
//
//   [Varnello/Formats]
//   0=%Artist% - %Title%
//
// A header names the application and the section, split at the first "/".
// Keys and values are escaped so that any bytes round-trip: "\\", "\n", "\r",
// "\t", "\0", "\xHH" for other control bytes, "\s" for a space at either end,
// and "\=", "\[", "\]", "\;", "\#", "\/" where the character would mean
// something to the reader. Unescaped spaces and tabs around keys and values
// are ignored, as are blank lines and lines starting with ";" or "#".
// Parsing never fails: a line that does not parse is skipped.

#include "platform/Settings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

class SettingsSection {
public:
    SettingsSection(std::string app, std::string section) : app_(std::move(app)), section_(std::move(section)) {}

    const std::string& App() const { return app_; }
    const std::string& Name() const { return section_; }
    const SettingsStore::Entries& Entries() const { return entries_; }

    // Creates the entry at the end, or replaces the value in place.
    void Set(std::string_view key, std::string_view value);

private:
    std::string app_;
    std::string section_;
    SettingsStore::Entries entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

class SettingsDocument {
public:
    // Sections in the order they first appeared.
    const std::vector<SettingsSection>& Sections() const { return sections_; }
    const SettingsSection* Find(std::string_view app, std::string_view section) const;
    SettingsSection& Section(std::string_view app, std::string_view section);

    void Set(std::string_view app, std::string_view section, std::string_view key, std::string_view value)
    {
        Section(app, section).Set(key, value);
    }
    // Every entry of other, set on top of this one, in other's order.
    void Merge(const SettingsDocument& other);

private:
    std::vector<SettingsSection> sections_;
};

SettingsDocument ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsDocument& document);

}  // namespace Platform
