#pragma once

#include "platform/Error.h"
#include "platform/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Platform {

class DirectoryHandle;
class HeldDirectories;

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

    // Writes all of data at the end of the file as it is at this moment,
    // after whatever another program appended since the open, none of which
    // is overwritten; false with the reason when it falls short, the part
    // that went out cut off again where the file still ends with it.
    virtual bool Append(std::span<const std::uint8_t> data, Error& error)
    {
        const std::size_t written = WriteAt(Size(), data);
        error = written == data.size() ? Error::None : LastError() == Error::None ? Error::ShortWrite : LastError();
        if (written > 0 && written < data.size())
            Truncate(Size());
        return error == Error::None;
    }

    // As taken with the open, at no cost of its own.
    virtual FileIdentity Identity() const { return {}; }

    // Puts back the modification time the file had when it was opened, on the
    // open file itself. A file held in memory has none to put back.
    virtual bool RestoreModificationTime(Error& error)
    {
        error = Error::None;
        return true;
    }

    virtual Error LastError() const = 0;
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
    // A path the user named, or one recorded earlier and found again (undo):
    // resolved one name at a time, every link on the way under the link rule,
    // so that nobody's link (put there before or since) leads the write to a
    // third user's file, and a path of any length opens. Where there are no
    // links to follow, the same as Open.
    virtual std::unique_ptr<File> OpenUnderLinkRule(const std::string& path, Access access, Error& error)
    {
        return Open(path, access, error);
    }
    // The same for one of many paths (undo's), the directories on the way
    // found from those held for the paths before, and held for the next.
    virtual std::unique_ptr<File> OpenUnderLinkRule(const std::string& path, Access access, Error& error,
                                                    HeldDirectories& /*held*/)
    {
        return OpenUnderLinkRule(path, access, error);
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
