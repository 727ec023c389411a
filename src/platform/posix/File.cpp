#include "platform/File.h"

#include "platform/Path.h"

#include "platform/Directory.h"
#include "platform/PosixSupport.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Platform {
namespace {

class NativeFile final : public File {
public:
    // Without a time from the open, there is none to put back.
    NativeFile(int fd, std::uint64_t size, const timespec& modified = {0, UTIME_OMIT}, FileIdentity identity = {})
        : fd_(fd), size_(size), modified_(modified), identity_(identity)
    {
    }
    ~NativeFile() override { ::close(fd_); }
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(position + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                last_ = errno == EIO ? Error::IoError : Error::ReadFailed;
                break;
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
    {
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                                 static_cast<off_t>(position + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                last_ = FromErrno(errno);
                break;
            }
            if (n == 0) {
                last_ = Error::ShortWrite;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    bool Append(std::span<const std::uint8_t> data, Error& error) override
    {
        std::size_t done = 0;
        error = Error::None;
        while (done < data.size()) {
            // One append at the end as it is now (RWF_APPEND), as O_APPEND
            // would do for this write alone: a ripper or a download that
            // appended since the open keeps every byte.
            iovec piece{const_cast<std::uint8_t*>(data.data() + done), data.size() - done};
            const ssize_t n = ::pwritev2(fd_, &piece, 1, 0, RWF_APPEND);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && done == 0 && (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS))
                return File::Append(data, error);  // a system without it: at the end the open found
            if (n <= 0) {
                error = last_ = n < 0 ? FromErrno(errno) : Error::ShortWrite;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // The part that went out is cut off where nothing was appended after it.
        struct stat st {};
        if (done > 0 && done < data.size() && ::fstat(fd_, &st) == 0 &&
            static_cast<std::uint64_t>(st.st_size) == size_ + done && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
            last_ = FromErrno(errno);
        return error == Error::None;
    }

    FileIdentity Identity() const override { return identity_; }

    bool Truncate(std::uint64_t size) override
    {
        while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            if (errno != EINTR) {
                last_ = FromErrno(errno);
                return false;
            }
        }
        return true;
    }

    bool RestoreModificationTime(Error& error) override
    {
        const timespec times[2] = {{0, UTIME_OMIT}, modified_};
        if (::futimens(fd_, times) != 0) {
            error = FromErrno(errno);
            return false;
        }
        error = Error::None;
        return true;
    }

    Error LastError() const override { return last_; }

private:
    int fd_;
    std::uint64_t size_;
    timespec modified_;
    FileIdentity identity_;
    Error last_ = Error::None;
};

// O_NONBLOCK: a FIFO or device must fail at once, never wait for a peer.
int OpenFlags(Access access)
{
    const int mode = access == Access::Read || access == Access::Peek ? O_RDONLY
                     : access == Access::Write                      ? O_WRONLY
                                                                    : O_RDWR;
    return mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
}

// The lock and the one fstat every open ends with.
std::unique_ptr<File> Held(int fd, Error& error, Access access = Access::Read)
{
    if (fd < 0) {
        error = FromErrno(errno);
        return nullptr;
    }
    if (access == Access::Peek) {
        struct stat st {};
        const bool looked = ::fstat(fd, &st) == 0;
        if (!looked || !S_ISREG(st.st_mode)) {
            error = looked ? Error::NotRegularFile : FromErrno(errno);
            ::close(fd);
            return nullptr;
        }
        error = Error::None;
        return std::make_unique<NativeFile>(fd, static_cast<std::uint64_t>(st.st_size), st.st_mtim,
                                            Posix::IdentityOf(st));
    }
    // One fstat, under the lock, so that the size is the one we own. A
    // lock refused on a FIFO or device must not hide the real reason, so
    // a refusal looks at the kind of file first.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockErrno = errno;
        error = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) ? Error::NotRegularFile
                : lockErrno == EWOULDBLOCK                    ? Error::Locked
                                                              : FromErrno(lockErrno);
        ::close(fd);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0) {
        error = FromErrno(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Error::NotRegularFile;
        ::close(fd);
        return nullptr;
    }
    error = Error::None;
    return std::make_unique<NativeFile>(fd, static_cast<std::uint64_t>(st.st_size), st.st_mtim, Posix::IdentityOf(st));
}

class NativeFileSystemImpl final : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, Access access, Error& error) override
    {
        if (!IsUsablePath(path, error))
            return nullptr;
        return Held(::open(path.c_str(), OpenFlags(access)), error, access);
    }

    std::unique_ptr<File> OpenAt(const DirectoryHandle& directory, const std::string& name, Access access,
                                 Error& error) override
    {
        if (name.empty() || name.find('\0') != std::string::npos || name.find('/') != std::string::npos) {
            error = Error::NotFound;
            return nullptr;
        }
        const int flags = OpenFlags(access);
        // Where another user may rename a device into the name after the
        // listing, the name is held and looked at before anything is opened.
        if (directory.OthersMayRename()) {
            const int held = Posix::OpenRegularHeld(directory.Descriptor(), name.c_str(), flags, error);
            if (held < 0)
                return nullptr;
            return Held(held, error, access);
        }
        const int fd = ::openat(directory.Descriptor(), name.c_str(), flags | O_NOFOLLOW);
        // A link, listed as one or swapped in since the listing.
        if (fd < 0 && errno == ELOOP) {
            const int linked = Posix::OpenThroughLink(directory.Descriptor(), name.c_str(), flags, S_IFREG, error);
            if (linked < 0)
                return nullptr;
            return Held(linked, error, access);
        }
        return Held(fd, error, access);
    }

    std::unique_ptr<File> OpenUnderLinkRule(const std::string& path, Access access, Error& error) override
    {
        if (!IsUsablePath(path, error))
            return nullptr;
        DirectoryHandle directory;
        if (!directory.OpenUnderLinkRule(ParentOf(path), error))
            return nullptr;
        return OpenAt(directory, NameOf(path), access, error);
    }

    std::unique_ptr<File> OpenUnderLinkRule(const std::string& path, Access access, Error& error,
                                            HeldDirectories& held) override
    {
        if (!IsUsablePath(path, error))
            return nullptr;
        const std::shared_ptr<const DirectoryHandle> directory = held.Open(ParentOf(path), error);
        if (!directory)
            return nullptr;
        return OpenAt(*directory, NameOf(path), access, error);
    }

private:
    static std::string ParentOf(const std::string& path)
    {
        const std::size_t lastSlash = path.rfind('/');
        return lastSlash == std::string::npos ? "." : lastSlash == 0 ? "/" : path.substr(0, lastSlash);
    }

    static std::string NameOf(const std::string& path)
    {
        const std::size_t lastSlash = path.rfind('/');
        const std::string name = lastSlash == std::string::npos ? path : path.substr(lastSlash + 1);
        return name.empty() ? "." : name;
    }
};

}  // namespace

FileSystem& NativeFileSystem()
{
    static NativeFileSystemImpl fs;
    return fs;
}

std::unique_ptr<File> AdoptDescriptor(int fd, std::uint64_t size)
{
    return std::make_unique<NativeFile>(fd, size);
}

void OpenMissingStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, as every lower one is open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

void PrepareProcess()
{
    OpenMissingStandardDescriptors();
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace Platform
