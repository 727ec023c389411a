#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct DirectoryEntry {
    std::string name;          // native bytes
    bool isDirectory = false;  // following links
};

// Identity of a directory, to recognise one entered twice through links.
struct DirectoryId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryId&) const = default;
};

// The entries of one directory: "." and ".." first, then every other entry
// sorted by its name bytes. A read error part-way ends the listing there.
class DirectoryListing {
public:
    // False with a reason when the directory cannot be listed.
    bool Open(const std::string& path, Error& error);

    DirectoryId Id() const { return id_; }
    const std::vector<DirectoryEntry>& Entries() const { return entries_; }

private:
    DirectoryId id_;
    std::vector<DirectoryEntry> entries_;
};

}  // namespace Platform
