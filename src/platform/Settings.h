#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// The per-user store of text values by application, section and key. Text is UTF-8.
class SettingsStore {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    virtual ~SettingsStore() = default;

    // Creates or replaces an entry; a replaced key keeps its place.
    virtual bool Save(std::string_view app, std::string_view section, std::string_view key,
                      std::string_view value, std::string* message = nullptr) = 0;

    // The entries of a section, in the order their keys were first written.
    virtual Entries List(std::string_view app, std::string_view section) = 0;

    // Lists the section and saves the value under the decimal key that is the
    // number of its entries, all under one lock. Refused when the section
    // already holds maxEntries.
    virtual bool SaveAtCount(std::string_view app, std::string_view section, std::string_view value,
                             std::size_t maxEntries, std::string* message = nullptr) = 0;
};

// $XDG_CONFIG_HOME/Varnello/settings.ini (default ~/.config/Varnello/settings.ini).
std::unique_ptr<SettingsStore> OpenUserSettings();

// A store kept in the given file (tests use a temporary one).
std::unique_ptr<SettingsStore> OpenSettingsFile(const std::string& path);

}  // namespace Platform
