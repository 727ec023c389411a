#include "platform/Settings.h"

#include "platform/Path.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsFormat.h"

#include <algorithm>
#include <optional>

namespace Platform {
namespace {

struct Change {
    std::string app;
    std::string section;
    std::string key;
    std::string value;
};

class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path) : path_(std::move(path)), lockPath_(path_ + ".lock") {}

    bool Save(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
              std::string* message) override
    {
        return SaveOutcome::Saved == Commit(
            [&](const SettingsDocument&, std::vector<Change>& changes, std::string&) {
                changes.push_back({std::string(app), std::string(section), std::string(key), std::string(value)});
                return true;
            },
            message);
    }

    bool SaveMany(std::string_view app, std::string_view section, const Entries& entries,
                  std::string* message) override
    {
        return SaveOutcome::Saved == Commit(
            [&](const SettingsDocument&, std::vector<Change>& changes, std::string&) {
                for (const auto& [key, value] : entries)
                    changes.push_back({std::string(app), std::string(section), key, value});
                return true;
            },
            message);
    }

    Entries List(std::string_view app, std::string_view section) override
    {
        const SettingsDocument document = Current(nullptr);
        const SettingsSection* found = document.Find(app, section);
        return found ? found->Entries() : Entries{};
    }

    bool SaveAtCount(std::string_view app, std::string_view section, std::string_view value,
                     std::size_t maxEntries, std::string* message) override
    {
        return SaveAtCountOutcome(app, section, value, maxEntries, message) == SaveOutcome::Saved;
    }

    SaveOutcome SaveAtCountOutcome(std::string_view app, std::string_view section, std::string_view value,
                                   std::size_t maxEntries, std::string* message) override
    {
        return Commit(
            [&](const SettingsDocument& document, std::vector<Change>& changes, std::string& why) {
                const SettingsSection* found = document.Find(app, section);
                const std::size_t count = found ? found->Entries().size() : 0;
                if (count >= maxEntries) {
                    why = std::string(app) + "/" + std::string(section) + ": already holds " + std::to_string(count) +
                          " entries, the most it can hold";
                    return false;
                }
                changes.push_back({std::string(app), std::string(section), std::to_string(count), std::string(value)});
                return true;
            },
            message);
    }

private:
    // What the file holds (as far as it parses) with this object's unsaved
    // changes on top. why is set when the file must not be written over;
    // fileText, when given, receives the file's text as read.
    SettingsDocument Current(std::string* why, std::string* fileText = nullptr)
    {
        std::string text;
        std::string reason;
        const bool read = path_.empty() || SettingsFile::ReadText(path_, text, reason);
        if (!read && why)
            *why = reason;
        if (read && why && InWideEncoding(text))
            *why = path_ + ": not saved: the file is not in UTF-8 (UTF-16 or UTF-32?), so it is left as it is";
        SettingsDocument document = read ? ParseSettings(text) : SettingsDocument{};
        document.Merge(unsaved_);
        if (fileText)
            *fileText = std::move(text);
        return document;
    }

    // Text in UTF-16 or UTF-32 (a byte-order mark, or every other byte NUL):
    // its lines cannot be kept beside new ones written in UTF-8.
    static bool InWideEncoding(std::string_view text)
    {
        if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
            text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
            return true;
        const std::size_t nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
        return nuls > 0 && nuls * 4 >= text.size();
    }

    // Plans the changes on the current store under the writer lock and writes
    // the result. When the file cannot be written the changes are kept here.
    template <typename Plan>
    SaveOutcome Commit(Plan plan, std::string* message)
    {
        std::string why;
        SettingsFile::WriterLock lock;
        bool writable = false;
        if (path_.empty()) {
            why = SettingsFile::NoPlaceText;
        } else {
            writable = SettingsFile::MakeDirectories(ParentPath(path_), why) && lock.Acquire(lockPath_, why);
        }

        std::string readWhy;
        std::string before;
        SettingsDocument document = Current(&readWhy, &before);
        if (!readWhy.empty()) {
            // Writing now would drop whatever the unreadable file holds.
            if (writable)
                why = readWhy;
            writable = false;
        }

        std::vector<Change> changes;
        std::string refusal;
        if (!plan(static_cast<const SettingsDocument&>(document), changes, refusal)) {
            if (message)
                *message = refusal;
            return SaveOutcome::Refused;
        }
        for (const auto& c : changes)
            document.Set(c.app, c.section, c.key, c.value);

        const std::string text = FormatSettings(document);
        if (writable && !ReadsBackAs(text, document)) {
            // Never write a store that would lose or change an entry.
            why = path_ + ": not saved: the new text would not read back as saved";
            writable = false;
        }
        // The file already says exactly this: a listing or a start of the
        // window program costs no write, no sync and no rename.
        if (writable && text == before) {
            unsaved_ = SettingsDocument{};
            return SaveOutcome::Saved;
        }
        if (writable && SettingsFile::WriteText(path_, text, why)) {
            unsaved_ = SettingsDocument{};
            return SaveOutcome::Saved;
        }
        for (const auto& c : changes)
            unsaved_.Set(c.app, c.section, c.key, c.value);
        if (message)
            *message = why;
        return SaveOutcome::KeptForThisRun;
    }

    static bool ReadsBackAs(const std::string& text, const SettingsDocument& document)
    {
        const SettingsDocument back = ParseSettings(text);
        const Entries none;
        for (const auto& section : document.Sections()) {
            const SettingsSection* found = back.Find(section.App(), section.Name());
            if ((found ? found->Entries() : none) != section.Entries())
                return false;
        }
        return true;
    }

    std::string path_;
    std::string lockPath_;
    SettingsDocument unsaved_;
};

}  // namespace

std::unique_ptr<SettingsStore> OpenUserSettings()
{
    // Without a home the store lives in memory only; every save says so.
    return OpenSettingsFile(SettingsFile::UserStorePath());
}

std::unique_ptr<SettingsStore> OpenSettingsFile(const std::string& path)
{
    return std::make_unique<FileSettingsStore>(path);
}

}  // namespace Platform
