#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

enum class SaveOutcome {
    Saved,           // in the store
    KeptForThisRun,  // the store could not be written; listed until the store object goes
    Refused,         // nothing changed
};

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

    // The same, telling a refusal apart from a store that could not be written.
    virtual SaveOutcome SaveAtCountOutcome(std::string_view app, std::string_view section, std::string_view value,
                                           std::size_t maxEntries, std::string* message = nullptr)
    {
        return SaveAtCount(app, section, value, maxEntries, message) ? SaveOutcome::Saved
                                                                     : SaveOutcome::KeptForThisRun;
    }

    // Several saves to one section as one step (one lock, one write where the
    // store can). True only when every entry was saved.
    virtual bool SaveMany(std::string_view app, std::string_view section, const Entries& entries,
                          std::string* message = nullptr)
    {
        bool ok = true;
        for (const auto& [key, value] : entries)
            ok = Save(app, section, key, value, ok ? message : nullptr) && ok;
        return ok;
    }
};

// $XDG_CONFIG_HOME/Varnello/settings.ini (default ~/.config/Varnello/settings.ini).
std::unique_ptr<SettingsStore> OpenUserSettings();

// A store kept in the given file (tests use a temporary one). A save that
// cannot reach the file still holds for the life of the store object, so the
// program can go on with what it saved; the save reports the reason.
std::unique_ptr<SettingsStore> OpenSettingsFile(const std::string& path);

}  // namespace Platform
