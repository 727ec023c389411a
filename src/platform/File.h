#pragma once

#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Platform {

class DirectoryHandle;

// What tells one file from another across a rename: where it lives (the
// device and inode, on Windows the volume and file index) and what it holds
// (its size and modification time, in the system's own unit: nanoseconds on
// Linux, 100 ns on Windows). FAT gives a file other numbers after a remount
// (on Windows even after a rename); the size and time stay.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileIdentity&) const = default;
    bool SamePlace(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// ReadWrite is for checking and changing a file under one lock (a tag write, undo).
// Peek reads without holding the file: a look that changes nothing in it (a
// rename reads the tag it names the file by), as cheap as a read can be.
enum class Access { Read, Write, ReadWrite, Peek };

// An open, exclusively held regular file (but for Peek). Closing (destruction) releases it.
class File {
public:
    virtual ~File() = default;

    // The size as taken right after the open.
    virtual std::uint64_t Size() const = 0;

    // Reads up to buffer.size() bytes at an absolute position; returns the count
    // read (less at the end of the file). On a failure LastError() says why.
    virtual std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) = 0;

    // Writes at an absolute position; returns the count written. A count short
    // of data.size() comes with LastError().
    virtual std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) = 0;

    virtual bool Truncate(std::uint64_t size) = 0;

    // Puts back the modification time the file had when it was opened, on the
    // open file itself. A file held in memory has none to put back.
    virtual bool RestoreModificationTime(Error& error)
    {
        error = Error::None;
        return true;
    }

    virtual Error LastError() const = 0;

    // As taken right after the open; zero for a file held in memory.
    virtual FileIdentity Identity() const { return {}; }
};

// Opens existing files; never creates one. The open is exclusive: it fails while
// another program holds the file, and only regular files open.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual std::unique_ptr<File> Open(const std::string& path, Access access, Error& error) = 0;
    // The entry `name` of an open directory, resolved relative to it alone. A
    // link is followed only under the link rule (Directory.h).
    virtual std::unique_ptr<File> OpenAt(const DirectoryHandle& directory, const std::string& name, Access access,
                                         Error& error) = 0;
    // A path recorded earlier and found again (undo): resolved one name at a
    // time, every link on the way under the link rule, so that nobody's link
    // put there since leads the write elsewhere, and a path of any length
    // opens. Where there are no links to follow, the same as Open.
    virtual std::unique_ptr<File> OpenUnderLinkRule(const std::string& path, Access access, Error& error)
    {
        return Open(path, access, error);
    }
};

FileSystem& NativeFileSystem();

// A File over a regular file the caller opened and checked: it owns fd from
// here on. Writes fail when fd was opened for reading only.
std::unique_ptr<File> AdoptDescriptor(int fd, std::uint64_t size);

// Process-wide set-up for programs that write files: a file-size limit must
// fail a write (EFBIG) instead of killing the process halfway through a trailer,
// and standard descriptors that were closed are opened on /dev/null.
void PrepareProcess();

// A closed descriptor 0, 1 or 2 would be the number the next open gets: the
// journal would then be written through std::cerr. Each closed one is opened
// on /dev/null.
void OpenMissingStandardDescriptors();

}  // namespace Platform
