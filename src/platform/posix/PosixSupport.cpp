#include "platform/PosixSupport.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Posix {

std::string HomeDirectory()
{
    // A relative HOME would put the user's state wherever the program happens to run.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    // The account's entry serves programs started without a usable HOME.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero-byte write sets no errno, yet callers report errno.
            errno = EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Appends to out without clearing it; after a failure, what was read so far stays there.
bool ReadAll(int fd, std::string& out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

void UniqueFd::Reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

namespace {

// Opens again, with flags, what pathFd (O_PATH) holds, so that no name is
// resolved again; without /proc, `name` of dirFd is, and it must then still
// be what was held.
int Reopen(int pathFd, const struct stat& held, int dirFd, const char* name, int flags, Error& error)
{
    char self[48];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", pathFd);
    UniqueFd opened(::open(self, flags & ~O_NOFOLLOW));
    if (!opened && errno == ENOENT)
        opened.Reset(::openat(dirFd, name, flags));
    struct stat openedStat {};
    if (!opened || ::fstat(opened.Get(), &openedStat) != 0) {
        error = FromErrno(errno);
        return -1;
    }
    if (openedStat.st_dev != held.st_dev || openedStat.st_ino != held.st_ino) {
        error = Error::Replaced;
        return -1;
    }
    error = Error::None;
    return opened.Release();
}

}  // namespace

namespace {
// -1 until asked; a fork starts the child over (it may drop to another user next).
std::atomic<long long> knownUser{-1};

void ForgetUser()
{
    knownUser.store(-1, std::memory_order_relaxed);
}
}  // namespace

uid_t EffectiveUser()
{
    static const bool forgetInChildren = ::pthread_atfork(nullptr, nullptr, ForgetUser) == 0;
    long long user = knownUser.load(std::memory_order_relaxed);
    if (user < 0 || !forgetInChildren) {
        user = static_cast<long long>(::geteuid());
        knownUser.store(user, std::memory_order_relaxed);
    }
    return static_cast<uid_t>(user);
}

bool LinkMayBeFollowed(uid_t linkOwner, uid_t targetOwner)
{
    constexpr uid_t Root = 0;
    return linkOwner == EffectiveUser() || linkOwner == targetOwner || linkOwner == Root;
}

int OpenThroughLink(int dirFd, const char* name, int flags, unsigned fileType, Error& error)
{
    // The link itself, held open: its owner and its text come from the one
    // that is followed, whatever is renamed into its place meanwhile.
    const UniqueFd link(::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat linkStat {};
    if (!link || ::fstat(link.Get(), &linkStat) != 0) {
        error = FromErrno(errno);
        return -1;
    }
    if (!S_ISLNK(linkStat.st_mode)) {
        error = Error::Replaced;  // a link a moment ago
        return -1;
    }
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(link.Get(), "", text, sizeof text);
    if (length < 0) {
        error = FromErrno(errno);
        return -1;
    }
    if (static_cast<std::size_t>(length) >= sizeof text) {
        error = Error::NameTooLong;
        return -1;
    }
    text[length] = '\0';

    // O_PATH opens nothing (a device is not touched); the kind and the owner
    // are checked on it before the real open. A relative text is resolved
    // from the link's own directory, as the system does.
    const UniqueFd target(::openat(dirFd, text, O_PATH | O_CLOEXEC));
    struct stat targetStat {};
    if (!target || ::fstat(target.Get(), &targetStat) != 0) {
        error = FromErrno(errno);
        return -1;
    }
    if (!LinkMayBeFollowed(linkStat.st_uid, targetStat.st_uid)) {
        error = Error::LinkNotOwned;
        return -1;
    }
    if ((targetStat.st_mode & S_IFMT) != fileType) {
        error = fileType == S_IFDIR ? Error::NotADirectory : Error::NotRegularFile;
        return -1;
    }

    return Reopen(target.Get(), targetStat, dirFd, text, flags & ~O_NOFOLLOW, error);
}

int OpenRegularHeld(int dirFd, const char* name, int flags, Error& error)
{
    const UniqueFd held(::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat heldStat {};
    if (!held || ::fstat(held.Get(), &heldStat) != 0) {
        error = FromErrno(errno);
        return -1;
    }
    if (S_ISLNK(heldStat.st_mode))
        return OpenThroughLink(dirFd, name, flags, S_IFREG, error);
    if (!S_ISREG(heldStat.st_mode)) {
        error = Error::NotRegularFile;
        return -1;
    }
    return Reopen(held.Get(), heldStat, dirFd, name, flags | O_NOFOLLOW, error);
}

}  // namespace Platform::Posix
