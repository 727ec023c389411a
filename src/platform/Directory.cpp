#include "platform/Directory.h"

#include <algorithm>

namespace Platform {

bool DirectoryListing::Open(const std::string& path, Error& error)
{
    DirectoryHandle directory;
    if (!directory.Open(path, error)) {
        id_ = {};
        entries_.clear();
        return false;
    }
    return Read(directory, error);
}

void OrderEntries(std::vector<DirectoryEntry>& entries, bool sawDot, bool sawDotDot)
{
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    // A directory changed while it is read may show a name twice; list each once.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name == b.name; }),
                  entries.end());
    const std::size_t dots = (sawDot ? 1 : 0) + (sawDotDot ? 1 : 0);
    if (dots > 0) {
        entries.insert(entries.begin(), dots, DirectoryEntry{});
        std::size_t i = 0;
        if (sawDot)
            entries[i++] = {".", EntryKind::Directory};
        if (sawDotDot)
            entries[i] = {"..", EntryKind::Directory};
    }
}

}  // namespace Platform
