#include "platform/JournalStore.h"

#include "platform/PosixSupport.h"
#include "platform/ReservedAppendFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {
namespace {

// Neither mode has a group or other write bit, so what is created here passes Trusted; a umask can
// only take bits away.
constexpr mode_t PrivateDirectory = 0700;
constexpr mode_t PrivateFile = 0600;

bool WriteWhole(int fd, std::string_view data, Error& error)
{
    if (Posix::WriteAll(fd, data))
        return true;
    error = FromErrno(errno);
    return false;
}

using Descriptor = Posix::UniqueFd;

// As ssh treats its directory: the user's own, and no one else may write to it.
bool Trusted(const struct stat& st)
{
    return st.st_uid == Posix::EffectiveUser() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The journal directory itself, never through a link, checked on what was opened.
Descriptor OpenDirectory(const std::string& directory, Error& error)
{
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        // ELOOP means that the last component is itself a link, which counts as not being a
        // directory.
        error = errno == ELOOP ? Error::NotADirectory : FromErrno(errno);
        return fd;
    }
    struct stat st {};
    // Asked of the descriptor, not the path: a path could name something else by now.
    if (::fstat(fd.Get(), &st) != 0) {
        error = FromErrno(errno);
        // Leaving drops fd and closes it, so errno is converted first.
        return Descriptor();
    }
    if (!Trusted(st)) {
        error = Error::Untrusted;
        return Descriptor();
    }
    error = Error::None;
    return fd;
}

// A file of the directory opened for reading, with the same trust as the directory.
Descriptor OpenTrustedFile(const std::string& directory, const std::string& name, Error& error)
{
    // On success this also sets error to None, which stays so for the caller if the file opens
    // too.
    const Descriptor dir = OpenDirectory(directory, error);
    if (!dir)
        return Descriptor();
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer before the check for
    // a regular file could refuse it.
    Descriptor fd(::openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        error = FromErrno(errno);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        error = FromErrno(errno);
        return Descriptor();
    }
    if (!S_ISREG(st.st_mode)) {
        error = Error::NotRegularFile;
        return Descriptor();
    }
    if (!Trusted(st)) {
        error = Error::Untrusted;
        return Descriptor();
    }
    return fd;
}

bool SyncDirectory(const std::string& directory, Error& error)
{
    const Descriptor fd = OpenDirectory(directory, error);
    if (!fd)
        return false;
    // Some file systems cannot sync a directory and answer EINVAL; this counts as done, since
    // nothing more can be asked of them.
    const bool ok = ::fsync(fd.Get()) == 0 || errno == EINVAL;
    if (!ok)
        error = FromErrno(errno);
    return ok;
}

// A run stopped before its end leaves the space reserved after its last
// record zero-filled; the end of a run cuts it off.
class NativeAppendFile final : public ReservedAppendFile {
public:
    // Takes ownership of fd. The page size goes to the base class because offsets given to mmap
    // must be multiples of it.
    NativeAppendFile(int fd, std::string directory, bool mapped)
        : ReservedAppendFile(static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)), mapped), fd_(fd),
          directory_(std::move(directory))
    {
    }
    ~NativeAppendFile() override
    {
        Error ignored = Error::None;
        // Must run here, while fd_ is open and the overrides of this class still apply; in the
        // base destructor they would not. A failure cannot be reported from a destructor.
        Release(ignored);
        ::close(fd_);
    }
    NativeAppendFile(const NativeAppendFile&) = delete;
    NativeAppendFile& operator=(const NativeAppendFile&) = delete;

    bool Sync(Error& error) override
    {
        // The space reserved ahead goes first, so that the file's true length
        // is made durable with its bytes.
        if (!Release(error))
            return false;
        if (::fsync(fd_) != 0) {
            error = FromErrno(errno);
            return false;
        }
        // The new name must survive too, not only the bytes.
        if (!synced_) {
            if (!SyncDirectory(directory_, error))
                return false;
            // Set only on success, so a failed directory sync is tried again by the next Sync. One
            // success is enough, since later appends do not change the name.
            synced_ = true;
        }
        return true;
    }

private:
    // 1,048,576 bytes.
    static constexpr std::uint64_t WritebackStretch = 1u << 20;

    // Writes at a fixed offset without moving a file position, going on after partial writes: if
    // 60 of 100 bytes at 4096 are taken, the next call writes 40 at 4156.
    bool WriteAt(std::uint64_t position, std::span<const std::uint8_t> data, Error& error) override
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                       static_cast<off_t>(position + done));
            if (n < 0 && errno == EINTR)
                continue;
            // A write of zero bytes sets no errno and could repeat forever, so it ends as
            // ShortWrite.
            if (n <= 0) {
                error = n < 0 ? FromErrno(errno) : Error::ShortWrite;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Allocates the range and lengthens the file to at least to, so that later writes there do not
    // run out of space. to must be above from: a length of zero is refused.
    bool Reserve(std::uint64_t from, std::uint64_t to, Error& error) override
    {
        // posix_fallocate returns its error code and does not set errno.
        const int code = ::posix_fallocate(fd_, static_cast<off_t>(from), static_cast<off_t>(to - from));
        if (code != 0)
            error = FromErrno(code);
        return code == 0;
    }

    bool Truncate(std::uint64_t length, Error& error) override
    {
        if (::ftruncate(fd_, static_cast<off_t>(length)) == 0)
            return true;
        error = FromErrno(errno);
        return false;
    }

    // start must be a multiple of the page size. MAP_SHARED carries stores through to the file; a
    // private mapping would keep them in memory. Null means that mapping failed.
    std::uint8_t* Map(std::uint64_t start, std::size_t size) override
    {
        void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(start));
        return map == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(map);
    }

    bool Flush(std::uint8_t* map, std::size_t size, Error& error) override
    {
        if (::msync(map, size, MS_SYNC) == 0)
            return true;
        error = FromErrno(errno);
        return false;
    }

    void Unmap(std::uint8_t* map, std::size_t size) override { ::munmap(map, size); }

    // Start the writeback of every full stretch without waiting for it, so
    // that the sync at the end of a long run (which the window waits for)
    // finds little left to write. Durability still comes from that sync.
    void Appended(std::uint64_t used) override
    {
        // With started_ at 0, a used of 1,000,000 does nothing and 1,048,576 starts the whole
        // range. used must not be below started_: the unsigned difference would wrap to a huge
        // number.
        if (used - started_ >= WritebackStretch) {
            ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(used - started_),
                              SYNC_FILE_RANGE_WRITE);
            started_ = used;
        }
    }

    int fd_;
    std::string directory_;
    bool synced_ = false;
    std::uint64_t started_ = 0;  // bytes whose writeback has been started
};

}  // namespace

std::string DefaultJournalDirectory()
{
    // Relative values are to be ignored, as if unset.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/Varnello/journal";
    const std::string home = Posix::HomeDirectory();
    // Empty tells the caller that there is no place; Prepare refuses an empty directory with
    // EmptyPath.
    if (home.empty())
        return {};
    return home + "/.local/state/Varnello/journal";
}

// Doubles the buffer from 4096 bytes as long as getcwd says ERANGE. Another failure, such as a
// directory that was removed, gives an empty string.
std::string CurrentDirectory()
{
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.data()));
            return buffer;
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

// Only the exact text "off" counts; "OFF" or "0" leaves the journal on.
bool JournalSwitchedOff()
{
    const char* value = std::getenv("VARNELLO_JOURNAL");
    return value && std::strcmp(value, "off") == 0;
}

std::optional<std::string> JournalMaxSetting()
{
    const char* value = std::getenv("VARNELLO_JOURNAL_MAX");
    if (!value)
        return std::nullopt;
    return std::string(value);
}

bool JournalStore::Prepare(Error& error)
{
    if (directory_.empty()) {
        error = Error::EmptyPath;
        return false;
    }
    // Every missing component in turn, from the root down.
    for (std::size_t slash = directory_.find('/', 1);; slash = directory_.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? directory_ : directory_.substr(0, slash);
        // EEXIST is the usual case for the upper components. It also comes for a plain file of
        // that name, which the next mkdir or the final open reports.
        if (!part.empty() && ::mkdir(part.c_str(), PrivateDirectory) != 0 && errno != EEXIST) {
            error = FromErrno(errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    // The directory may have existed before with another owner or a wider mode, so it is checked
    // even when nothing was made.
    return static_cast<bool>(OpenDirectory(directory_, error));
}

std::unique_ptr<AppendFile> JournalStore::Create(const std::string& name, Error& error)
{
    const Descriptor dir = OpenDirectory(directory_, error);
    if (!dir)
        return nullptr;
    // No O_APPEND: Rewrite writes in place with pwrite, which O_APPEND would
    // turn into an append. Read as well: a mapping needs it.
    Descriptor fd(::openat(dir.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFile));
    if (!fd) {
        error = FromErrno(errno);
        return nullptr;
    }
    // Held shared while the run is written, as readers hold it: pruning
    // leaves a file alone that anyone holds. The writer alone also holds a
    // write lock on it (an open file description's own, gone with the close
    // or the writer), so that undo can tell a run still being written.
    ::flock(fd.Get(), LOCK_SH | LOCK_NB);
    struct flock writing {};
    writing.l_type = F_WRLCK;
    writing.l_whence = SEEK_SET;
    ::fcntl(fd.Get(), F_OFD_SETLK, &writing);
    error = Error::None;
    return std::make_unique<NativeAppendFile>(fd.Release(), directory_, mapAppends_);
}

std::vector<std::string> JournalStore::List(Error& error) const
{
    std::vector<std::string> names;
    error = Error::None;
    Descriptor fd = OpenDirectory(directory_, error);
    if (!fd) {
        // A directory not made yet is an empty journal, not a failure.
        if (error == Error::NotFound)
            error = Error::None;
        return names;
    }
    DIR* dir = ::fdopendir(fd.Get());
    if (!dir) {
        error = FromErrno(errno);
        return names;
    }
    // Given up only after fdopendir succeeded, when the stream owns the descriptor; earlier, a
    // failure would leak it, and keeping it would close it twice.
    fd.Release();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

// After a failed read, bytes may hold the part that was read.
bool JournalStore::Read(const std::string& name, std::string& bytes, Error& error) const
{
    bytes.clear();
    const Descriptor fd = OpenTrustedFile(directory_, name, error);
    if (!fd)
        return false;
    if (!Posix::ReadAll(fd.Get(), bytes)) {
        error = FromErrno(errno);
        return false;
    }
    error = Error::None;
    return true;
}

// Tries for an exclusive lock, which fails while Create's or Open's shared lock is held elsewhere.
// If it is granted, closing fd on return drops it at once. A file that cannot be opened counts as
// not in use.
bool JournalStore::InUse(const std::string& name) const
{
    Error error = Error::None;
    const Descriptor fd = OpenTrustedFile(directory_, name, error);
    return fd && ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool JournalStore::BeingWritten(const std::string& name) const
{
    Error error = Error::None;
    const Descriptor fd = OpenTrustedFile(directory_, name, error);
    if (!fd)
        return false;
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd.Get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

std::unique_ptr<File> JournalStore::Open(const std::string& name, Error& error) const
{
    Descriptor fd = OpenTrustedFile(directory_, name, error);
    if (!fd)
        return nullptr;
    // See InUse; a file being removed meanwhile is read all the same.
    ::flock(fd.Get(), LOCK_SH | LOCK_NB);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        error = FromErrno(errno);
        return nullptr;
    }
    error = Error::None;
    // The size is the one at this moment; a run still being written may grow past it.
    return AdoptDescriptor(fd.Release(), static_cast<std::uint64_t>(st.st_size));
}

// Swaps in new contents by writing a temporary file and renaming it, so that a reader finds the
// old file or the new one, not a mixture.
bool JournalStore::Replace(const std::string& name, std::string_view bytes, Error& error)
{
    const Descriptor dir = OpenDirectory(directory_, error);
    if (!dir)
        return false;
    // In the same directory, since a rename cannot cross file systems. For "index" and process
    // 4711 this is ".index.tmp-4711".
    const std::string temporary = "." + name + ".tmp-" + std::to_string(::getpid());
    bool ok = false;
    {
        const Descriptor fd(::openat(dir.Get(), temporary.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, PrivateFile));
        if (!fd) {
            error = FromErrno(errno);
            return false;
        }
        ok = WriteWhole(fd.Get(), bytes, error);
        // Before the rename: otherwise a crash could leave the final name on contents that had not
        // reached the disk.
        if (ok && ::fsync(fd.Get()) != 0) {
            error = FromErrno(errno);
            ok = false;
        }
    }
    if (ok && ::renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) != 0) {
        error = FromErrno(errno);
        ok = false;
    }
    if (!ok) {
        ::unlinkat(dir.Get(), temporary.c_str(), 0);
        return false;
    }
    // A failure here returns false although the new contents are already in place; only their
    // durability is in doubt.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        error = FromErrno(errno);
        return false;
    }
    return true;
}

bool JournalStore::Remove(const std::string& name, Error& error)
{
    const Descriptor dir = OpenDirectory(directory_, error);
    if (!dir)
        return false;
    // A file already gone is what the caller wanted, so two processes may remove the same name.
    if (::unlinkat(dir.Get(), name.c_str(), 0) != 0 && errno != ENOENT) {
        error = FromErrno(errno);
        return false;
    }
    error = Error::None;
    return true;
}

// Zero stands for an empty file, a missing one and anything not regular, links included, so it
// does not prove that the file exists.
std::uint64_t JournalStore::SizeOf(const std::string& name) const
{
    struct stat st {};
    if (::lstat(PathOf(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace Platform
