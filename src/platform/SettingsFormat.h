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
// Parsing never fails: a line that does not parse is skipped when reading.
//
// A parsed document remembers every line of its text as it was: formatting
// it again gives the same bytes, with only the lines of changed values
// rewritten and new entries added after the last line of their section, so
// comments, layout and lines the parser does not understand survive a save.

#include "platform/Settings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform {

class SettingsDocument;
SettingsDocument ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsDocument& document);

class SettingsSection {
public:
    SettingsSection(std::string app, std::string section) : app_(std::move(app)), section_(std::move(section)) {}

    const std::string& App() const { return app_; }
    const std::string& Name() const { return section_; }
    const SettingsStore::Entries& Entries() const { return entries_; }

    // Creates the entry at the end, or replaces the value in place.
    void Set(std::string_view key, std::string_view value);

private:
    friend SettingsDocument ParseSettings(std::string_view text);
    friend std::string FormatSettings(const SettingsDocument& document);

    static constexpr std::size_t NoLine = static_cast<std::size_t>(-1);
    // An entry read from the given line (the last of its key's lines, which gives its value).
    void Read(std::string key, std::string value, std::size_t line);

    std::string app_;
    std::string section_;
    SettingsStore::Entries entries_;
    std::unordered_map<std::string, std::size_t> index_;
    // Per entry: the line its value came from (NoLine for a new entry) and
    // whether the value has changed since.
    std::vector<std::size_t> line_;
    std::vector<bool> changed_;
    std::size_t lastLine_ = NoLine;  // the section's last header or entry line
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
    friend SettingsDocument ParseSettings(std::string_view text);
    friend std::string FormatSettings(const SettingsDocument& document);

    std::vector<SettingsSection> sections_;
    std::vector<std::string> lines_;  // the parsed text, each line with its line end
};

SettingsDocument ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsDocument& document);

}  // namespace Platform
