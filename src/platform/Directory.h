#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// What an entry is, as the listing tells it: a link is not followed, and some
// file systems leave the kind open (Unknown). Other: devices, FIFOs, sockets.
enum class EntryKind : std::uint8_t { Unknown, File, Directory, Link, Other };

struct DirectoryEntry {
    std::string name;  // native bytes
    EntryKind kind = EntryKind::Unknown;
};

// Identity of a directory, to recognise one entered twice through links.
struct DirectoryId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryId&) const = default;
};

// The rule for links, files and directories alike: a link is followed only
// when its owner is the running user or the owner of what it leads to, so
// that no user can point another user's writes at a file of a third.
// It is checked on the link that was read and on what was opened through it.

// An open directory. What lies below it is reached relative to it, one name
// at a time, never by a path rebuilt from text. Closing (destruction) releases it.
class DirectoryHandle {
public:
    DirectoryHandle() = default;
    ~DirectoryHandle() { Close(); }
    DirectoryHandle(DirectoryHandle&& other) noexcept;
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    // The directory a path names, links in it followed: the one the user chose.
    bool Open(const std::string& path, Error& error);

    // The entry `name` of parent. A link is entered only under the link rule
    // (Error::LinkNotOwned otherwise).
    bool OpenAt(const DirectoryHandle& parent, const std::string& name, Error& error);

    // The parent of child, when that is still the directory `expected`. Not
    // for a directory entered through a link: its ".." is somewhere else.
    bool OpenParentOf(const DirectoryHandle& child, DirectoryId expected, Error& error);

    // Another descriptor of the directory other has open, for holders that
    // may outlive other's: no look at the file system.
    bool Duplicate(const DirectoryHandle& other, Error& error);

    void Close();
    bool IsOpen() const;
    DirectoryId Id() const { return id_; }
    // Whether a user other than the running one may rename entries into it
    // (it is theirs, or open to writing by others): what a name stands for
    // may then change between any look at it and an open.
    bool OthersMayRename() const { return othersMayRename_; }

    // The kind of one entry, without following a link; Unknown when it
    // cannot be looked at (the open that follows then says why).
    EntryKind KindOf(const std::string& name) const;

    // What the link `name` leads to: File, Directory or Other (a dangling link
    // counts as a file, whose open then fails). error is LinkNotOwned when the
    // link rule refuses it. The open that follows checks again.
    EntryKind Follow(const std::string& name, Error& error) const;

#ifdef _WIN32
    // For the platform layer only. Windows opens below a directory by its
    // full path, which the held handle keeps from being renamed or removed.
    const std::string& FullPath() const { return path_; }

private:
    bool Adopt(void* handle, std::string path, Error& error);

    void* handle_ = nullptr;
    std::string path_;
#else
    // For the platform layer only.
    int Descriptor() const { return fd_; }

private:
    bool Adopt(int fd, Error& error);

    int fd_ = -1;
#endif
    DirectoryId id_;
    bool othersMayRename_ = true;
};

// The listing's order, for both systems: "." and ".." first when the system
// listed them, then the other names sorted by their bytes, each once.
void OrderEntries(std::vector<DirectoryEntry>& entries, bool sawDot, bool sawDotDot);

// The entries of one directory: "." and ".." first, then every other entry
// sorted by its name bytes. A read error part-way ends the listing there.
class DirectoryListing {
public:
    // False with a reason when the directory cannot be listed.
    bool Open(const std::string& path, Error& error);
    // The directory of an open handle; the handle stays open.
    bool Read(const DirectoryHandle& directory, Error& error);

    DirectoryId Id() const { return id_; }
    const std::vector<DirectoryEntry>& Entries() const { return entries_; }
    // Hands the entries over, leaving the listing empty.
    std::vector<DirectoryEntry> Take() { return std::move(entries_); }

private:
    DirectoryId id_;
    std::vector<DirectoryEntry> entries_;
};

}  // namespace Platform
