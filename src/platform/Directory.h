#pragma once

#include "platform/Error.h"
#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// What an entry is, as the listing tells it: a link is not followed, and some
// file systems leave the kind open (Unknown). Other: devices, FIFOs, sockets.
enum class EntryKind : std::uint8_t { Unknown, File, Directory, Link, Other };

// Memory taken straight from the system, whose front pages can be given back
// while the rest is still in use: the allocator would keep freed blocks in its
// heap, out of reach of the system. Empty when the system had none to give.
class SystemPages {
public:
    SystemPages() = default;
    ~SystemPages() { Free(); }
    SystemPages(SystemPages&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          released_(std::exchange(other.released_, 0))
    {
    }
    SystemPages& operator=(SystemPages&& other) noexcept
    {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            released_ = std::exchange(other.released_, 0);
        }
        return *this;
    }
    SystemPages(const SystemPages&) = delete;
    SystemPages& operator=(const SystemPages&) = delete;

    // False, and empty, when the system gives no memory.
    bool Allocate(std::size_t bytes);
    void Free();
    char* Data() const { return data_; }
    // Gives back the whole release steps before offset; what lies there
    // must not be looked at any more.
    void ReleaseBefore(std::size_t offset);

    // A multiple of the page size and of the allocation granularity of
    // either system: each release is a system call, and a rare one.
    static constexpr std::size_t ReleaseStep = 64 * 1024;

private:
    // Each system's own calls: null when it gives none.
    static char* Map(std::size_t bytes);
    static void Unmap(char* data, std::size_t bytes);
    bool GiveBack(std::size_t from, std::size_t to);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

// One entry of a listing, seen in place: valid as long as the entries that
// hold it are neither changed nor gone.
struct DirectoryEntry {
    std::string_view name;  // native bytes
    EntryKind kind = EntryKind::Unknown;
};

// The entries of one directory, held compactly: every name in one buffer and
// each entry a place in it with its kind, 8 bytes besides the name where a
// string apiece took 40 and a heap block of its own. A directory of a million
// files is held in a third of the memory, and sorting moves 8 bytes an entry.
class DirectoryEntries {
public:
    class Iterator {
    public:
        using difference_type = std::ptrdiff_t;
        using value_type = DirectoryEntry;
        Iterator() = default;
        Iterator(const DirectoryEntries* entries, std::size_t index) : entries_(entries), index_(index) {}
        DirectoryEntry operator*() const { return (*entries_)[index_]; }
        Iterator& operator++() { ++index_; return *this; }
        Iterator operator++(int) { Iterator before = *this; ++index_; return before; }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const DirectoryEntries* entries_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    DirectoryEntry operator[](std::size_t index) const
    {
        const Slot& slot = slots_[index];
        return {NameOf(slot), static_cast<EntryKind>(slot.kind)};
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, slots_.size()}; }

    // For the platform layer: the entries as the system lists them, then in
    // the listing's order.
    void Add(std::string_view name, EntryKind kind);
    // "." and ".." first when the system listed them, then the other names
    // sorted by their bytes, each once.
    void Order(bool sawDot, bool sawDotDot);
    void Clear();

    // After Order: the entries before index will not be looked at again. A
    // walk in order hands their names back as it goes, so that a big
    // listing shrinks while the log it feeds grows.
    void Release(std::size_t index);

private:
    // A name's place: 40 bits reach a terabyte of names, 16 the longest name
    // either system makes (255 UTF-16 units are at most 765 bytes of UTF-8).
    struct Slot {
        std::uint64_t offset : 40;
        std::uint64_t length : 16;
        std::uint64_t kind : 8;
    };
    static_assert(sizeof(Slot) == 8);

    const char* Names() const { return sorted_.Data() ? sorted_.Data() : names_.data(); }
    std::string_view NameOf(const Slot& slot) const { return {Names() + slot.offset, slot.length}; }

    // The names as listed. Not a string: a short one would keep its bytes
    // inside itself, and a move would take them away from the entries seen
    // in place.
    std::vector<char> names_;
    // Once ordered, the names in the listing's order, one after another, so
    // that those already walked are the front pages.
    SystemPages sorted_;
    std::vector<Slot> slots_;
};

// Identity of a directory, to recognise one entered twice through links.
struct DirectoryId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryId&) const = default;
};

// The rule for links, files and directories alike: a link is followed only
// when its owner is the running user, the owner of what it leads to, or the
// system's administrator (root, who may write anywhere, gives nothing away by
// a link), so that no user can point another user's writes at a file of a
// third. It is checked on the link that was read and on what was opened
// through it, on every name of every path the user gives as well as in the walk.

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

    // The directory a path names, links in it followed.
    bool Open(const std::string& path, Error& error);

    // The directory a path names, found one name at a time from the root (or
    // the working directory), every link on the way under the link rule: a
    // directory the user names, which another user's link must not turn into
    // one of a third. Where links are not looked at on the way (Windows), Open.
    bool OpenUnderLinkRule(const std::string& path, Error& error);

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
    // link rule refuses it. The open that follows checks again. target, when
    // given, is told which file it is (unknown when that cannot be seen).
    EntryKind Follow(const std::string& name, Error& error, FileIdentity* target = nullptr) const;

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

// The directories on the way to the path looked up last under the link rule,
// each checked under the rule when it was opened and held open since, so
// that the next path in the same directory, or near it, is found from there
// instead of from the root: undo goes through a run's files one directory
// after another. A directory held is the one that was checked, even if
// another one takes its name meanwhile, as for a walk. Holds at most a few
// descriptors, whatever the depth. Safe to use from several threads.
class HeldDirectories {
public:
    HeldDirectories();
    ~HeldDirectories();
    HeldDirectories(const HeldDirectories&) = delete;
    HeldDirectories& operator=(const HeldDirectories&) = delete;

    // The directory a path names, as DirectoryHandle::OpenUnderLinkRule
    // finds it; null with the reason when it cannot be opened.
    std::shared_ptr<const DirectoryHandle> Open(const std::string& path, Error& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The entries of one directory: "." and ".." first, then every other entry
// sorted by its name bytes. A read error part-way ends the listing there.
class DirectoryListing {
public:
    // False with a reason when the directory cannot be listed.
    bool Open(const std::string& path, Error& error);
    // The directory of an open handle; the handle stays open.
    bool Read(const DirectoryHandle& directory, Error& error);

    DirectoryId Id() const { return id_; }
    const DirectoryEntries& Entries() const { return entries_; }
    // Hands the entries over, leaving the listing empty.
    DirectoryEntries Take() { return std::exchange(entries_, {}); }

private:
    DirectoryId id_;
    DirectoryEntries entries_;
};

}  // namespace Platform
