#include "platform/Directory.h"

#include "platform/Path.h"
#include "platform/PosixSupport.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool IsDotEntry(const char* name)
{
    // The tests stop at the first mismatch, so no byte past the NUL is read: ".a" fails at
    // name[1], "..a" at name[2].
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

EntryKind KindOfType(unsigned char type)
{
    switch (type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Directory;
    case DT_LNK: return EntryKind::Link;
    // Some file systems do not fill in d_type; KindOf finds the kind with a stat.
    case DT_UNKNOWN: return EntryKind::Unknown;
    default: return EntryKind::Other;
    }
}

EntryKind KindOfMode(mode_t mode)
{
    return S_ISREG(mode) ? EntryKind::File : S_ISDIR(mode) ? EntryKind::Directory : S_ISLNK(mode) ? EntryKind::Link
                                                                                                   : EntryKind::Other;
}

int OpenRetrying(int dirFd, const char* name, int flags)
{
    int fd;
    do {
        fd = ::openat(dirFd, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

DirectoryHandle::DirectoryHandle(DirectoryHandle&& other) noexcept
    : fd_(other.fd_), id_(other.id_), othersMayRename_(other.othersMayRename_)
{
    // Only one handle may own the descriptor, or both destructors would close it; the source keeps
    // its id but is no longer open.
    other.fd_ = -1;
}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        id_ = other.id_;
        othersMayRename_ = other.othersMayRename_;
        other.fd_ = -1;
    }
    return *this;
}

bool DirectoryHandle::IsOpen() const
{
    return fd_ >= 0;
}

void DirectoryHandle::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Closes the current descriptor before copying, so other must be a different object.
bool DirectoryHandle::Duplicate(const DirectoryHandle& other, Error& error)
{
    Close();
    const int fd = ::fcntl(other.fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    fd_ = fd;
    id_ = other.id_;
    othersMayRename_ = other.othersMayRename_;
    error = Error::None;
    return true;
}

bool DirectoryHandle::Adopt(int fd, Error& error)
{
    Close();
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    id_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    othersMayRename_ = st.st_uid != Posix::EffectiveUser() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    error = Error::None;
    return true;
}

bool DirectoryHandle::Open(const std::string& path, Error& error)
{
    Close();
    if (!IsUsablePath(path, error))
        return false;
    return Adopt(OpenRetrying(AT_FDCWD, path.c_str(), DirectoryFlags), error);
}

bool DirectoryHandle::OpenUnderLinkRule(const std::string& path, Error& error)
{
    Close();
    if (!IsUsablePath(path, error))
        return false;
    // Two directories open at a time, whatever the depth.
    const bool absolute = path.front() == '/';
    DirectoryHandle at;
    if (!at.Open(absolute ? "/" : ".", error))
        return false;
    for (std::size_t from = absolute ? 1 : 0; from < path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".")
            continue;
        DirectoryHandle next;
        if (!next.OpenAt(at, name, error))
            return false;
        at = std::move(next);
    }
    *this = std::move(at);
    error = Error::None;
    return true;
}

bool DirectoryHandle::OpenAt(const DirectoryHandle& parent, const std::string& name, Error& error)
{
    Close();
    if (name.empty() || name.find('\0') != std::string::npos || name.find('/') != std::string::npos) {
        error = Error::NotFound;
        return false;
    }
    // O_NOFOLLOW makes a link fail here, so that it goes through OpenThroughLink below instead of
    // being followed silently.
    const int fd = OpenRetrying(parent.fd_, name.c_str(), DirectoryFlags | O_NOFOLLOW);
    // The fstatat below may overwrite errno.
    const int openErrno = errno;
    // A link, listed as one or swapped in since the listing. With O_DIRECTORY
    // the system may call a link "not a directory".
    struct stat st {};
    if (fd < 0 && (openErrno == ELOOP || (openErrno == ENOTDIR &&
                                         ::fstatat(parent.fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                         S_ISLNK(st.st_mode)))) {
        const int linked = Posix::OpenThroughLink(parent.fd_, name.c_str(), DirectoryFlags, S_IFDIR, error);
        if (linked < 0)
            return false;
        return Adopt(linked, error);
    }
    // Adopt reads the reason of a failed open from errno.
    errno = openErrno;
    return Adopt(fd, error);
}

// Checks that ".." is still the directory the walk came from: if child was moved meanwhile, its
// parent has another id and the handle is closed with Replaced. The open runs before Adopt closes
// anything, so child may be this same object.
bool DirectoryHandle::OpenParentOf(const DirectoryHandle& child, DirectoryId expected, Error& error)
{
    if (!Adopt(OpenRetrying(child.fd_, "..", DirectoryFlags), error))
        return false;
    if (id_ == expected)
        return true;
    Close();
    error = Error::Replaced;
    return false;
}

EntryKind DirectoryHandle::KindOf(const std::string& name) const
{
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Unknown;
    return KindOfMode(st.st_mode);
}

EntryKind DirectoryHandle::Follow(const std::string& name, Error& error, FileIdentity* identity) const
{
    error = Error::None;
    struct stat link {};
    struct stat target {};
    if (::fstatat(fd_, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::File;
    if (!S_ISLNK(link.st_mode))
        return KindOfMode(link.st_mode);
    if (::fstatat(fd_, name.c_str(), &target, 0) != 0)
        return EntryKind::File;
    if (!Posix::LinkMayBeFollowed(link.st_uid, target.st_uid))
        error = Error::LinkNotOwned;
    if (identity)
        *identity = {static_cast<std::uint64_t>(target.st_dev), static_cast<std::uint64_t>(target.st_ino),
                     static_cast<std::uint64_t>(target.st_nlink)};
    return KindOfMode(target.st_mode);
}

// The path looked up last, name by name, and the directory of each of its
// first k names (k = 0: the root, or the working directory), where held.
struct HeldDirectories::State {
    std::mutex mutex;
    bool absolute = false;
    std::vector<std::string> names;
    std::vector<std::shared_ptr<const DirectoryHandle>> held;  // names.size() + 1 once used; null: let go
};

namespace {

// Held at once besides the start: the deepest few, as a walk holds them.
constexpr std::size_t HeldDeepest = 4;

// The names of a path as OpenUnderLinkRule takes them, one at a time.
std::vector<std::string> NamesOf(const std::string& path)
{
    std::vector<std::string> names;
    for (std::size_t from = 0; from < path.size();) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        std::string name = path.substr(from, slash - from);
        from = slash + 1;
        if (!name.empty() && name != ".")
            names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

HeldDirectories::HeldDirectories() : state_(std::make_unique<State>()) {}

HeldDirectories::~HeldDirectories() = default;

std::shared_ptr<const DirectoryHandle> HeldDirectories::Open(const std::string& path, Error& error)
{
    if (!IsUsablePath(path, error))
        return nullptr;
    const bool absolute = path.front() == '/';
    const std::vector<std::string> names = NamesOf(path);
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (state.held.empty() || state.absolute != absolute) {
        auto start = std::make_shared<DirectoryHandle>();
        if (!start->Open(absolute ? "/" : ".", error))
            return nullptr;
        state.absolute = absolute;
        state.names.clear();
        state.held.assign(1, std::move(start));
    }
    // From the deepest directory held on the way; the start always is.
    std::size_t from = 0;
    while (from < names.size() && from < state.names.size() && names[from] == state.names[from])
        ++from;
    while (from > 0 && !state.held[from])
        --from;
    state.names.resize(from);
    state.held.resize(from + 1);
    for (std::size_t i = from; i < names.size(); ++i) {
        auto next = std::make_shared<DirectoryHandle>();
        if (!next->OpenAt(*state.held[i], names[i], error))
            return nullptr;
        state.names.push_back(names[i]);
        state.held.push_back(std::move(next));
        if (state.held.size() > HeldDeepest + 1)
            state.held[state.held.size() - 1 - HeldDeepest].reset();
    }
    error = Error::None;
    return state.held.back();
}

char* SystemPages::Map(std::size_t bytes)
{
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : static_cast<char*>(data);
}

void SystemPages::Unmap(char* data, std::size_t bytes)
{
    ::munmap(data, bytes);
}

// Drops the pages' contents but keeps the address range mapped: later reads there find zeros. from
// must lie on a page boundary.
bool SystemPages::GiveBack(std::size_t from, std::size_t to)
{
    return ::madvise(data_ + from, to - from, MADV_DONTNEED) == 0;
}

bool DirectoryListing::Read(const DirectoryHandle& directory, Error& error)
{
    // Cleared first, so that a failed read leaves neither an old identity nor old entries.
    id_ = {};
    entries_.Clear();
    // The stream takes its own descriptor: the handle stays open for the
    // opens relative to it.
    const int fd = ::fcntl(directory.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    // On success the stream owns fd and closedir closes it; on failure fd is still ours to close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }
    id_ = directory.Id();
    error = Error::None;

    bool sawDot = false;
    bool sawDotDot = false;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;  // the end, or a read error: either way the listing stops here
        if (IsDotEntry(entry->d_name)) {
            (entry->d_name[1] == '\0' ? sawDot : sawDotDot) = true;
            continue;
        }
        entries_.Add(entry->d_name, KindOfType(entry->d_type));
    }
    ::closedir(dir);

    entries_.Order(sawDot, sawDotDot);
    return true;
}

}  // namespace Platform
