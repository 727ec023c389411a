/*
 * Reads and saves the settings text under the user's configuration directory. A save replaces the
 * file by renaming a finished temporary over it. That temporary has a fixed name, so writers must
 * exclude each other with WriterLock, whose file needs its directory to exist: MakeDirectories
 * comes first, then Acquire, then WriteText. Failures come back as a sentence in why.
 */
#include "platform/SettingsFile.h"

#include "platform/Path.h"
#include "platform/PosixSupport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::SettingsFile {
namespace {

std::string Reason(const std::string& what, const std::string& path, int errnoValue)
{
    return path + ": " + what + ": " + std::strerror(errnoValue);
}

// Climbs until an existing directory is found, then creates the missing ones on the way back. With
// only /home/me present, /home/me/.config/Varnello gets .config first, then Varnello.
bool MakeDirectoriesFrom(const std::string& dir, int& err)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        err = ENOTDIR;
        return false;
    }
    const std::string parent = ParentPath(dir);
    // A path that is its own parent, such as the root, ends the climb.
    if (parent != dir && !MakeDirectoriesFrom(parent, err))
        return false;
    // EEXIST means that someone else made it since the stat.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        err = errno;
        return false;
    }
    return true;
}

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;  // relative values are to be ignored
    const std::string home = Posix::HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

// A symbolic link to the store (dotfile managers make them) stays a link:
// the save goes to the file it points to. A link that points nowhere is
// left alone rather than replaced by a file.
bool TargetPath(const std::string& path, std::string& target, std::string& why)
{
    // Holds for a plain file and for one that does not exist yet.
    target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        // Saved because readlink may overwrite errno.
        const int err = errno;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        // readlink writes no terminating NUL; its return value is the length.
        to.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        why = err == ENOENT ? path + ": not saved: it is a link to " + to + ", which does not exist"
                            : Reason("cannot follow the link", path, err);
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

}  // namespace

const std::string_view NoPlaceText = "settings: not saved: neither XDG_CONFIG_HOME nor HOME names a directory";

std::string UserStorePath()
{
    const std::string home = ConfigHome();
    return home.empty() ? std::string() : home + "/Varnello/settings.ini";
}

// A missing file is success with empty text, as on a first start.
bool ReadText(const std::string& path, std::string& text, std::string& why)
{
    text.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        why = Reason("cannot read", path, errno);
        return false;
    }
    if (!Posix::ReadAll(fd, text)) {
        // The message is built before the close, which may change errno.
        why = Reason("cannot read", path, errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool MakeDirectories(const std::string& directory, std::string& why)
{
    int err = 0;
    if (MakeDirectoriesFrom(directory, err))
        return true;
    why = Reason("cannot create", directory, err);
    return false;
}

// Waits as long as another holder has the lock. lockPath must not be the settings file itself:
// WriteText puts a new file in its place, and a lock stays with the old one.
bool WriterLock::Acquire(const std::string& lockPath, std::string& why)
{
    int fd;
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = Reason("cannot open", lockPath, errno);
        return false;
    }
    // Stored before locking, so that the destructor closes the descriptor even if flock fails.
    handle_ = fd;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            why = Reason("cannot lock", lockPath, errno);
            return false;
        }
    }
    return true;
}

WriterLock::~WriterLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));  // releases the lock
}

bool WriteText(const std::string& path, const std::string& text, std::string& why)
{
    std::string target;
    if (!TargetPath(path, target, why))
        return false;
    // Derived from the resolved target, so it lies beside the real file and the rename stays
    // within one file system. The unlink clears what an interrupted save left, which O_EXCL would
    // refuse.
    const std::string temp = target + ".new";
    ::unlink(temp.c_str());
    int fd;
    do {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = Reason("cannot write", temp, errno);
        return false;
    }
    // Carries the old permissions over, since the rename brings in a new file: 0100644 & 07777
    // gives 0644. Without an old file the mode stays at most 0600.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);

    bool ok = Posix::WriteAll(fd, text);
    // The contents must be on disk before the rename makes them the settings.
    while (ok && ::fsync(fd) != 0) {
        if (errno != EINTR)
            ok = false;
    }
    const int writeErrno = errno;
    if (::close(fd) != 0 && ok)
        ok = false;
    if (!ok) {
        why = Reason("cannot write", temp, writeErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        why = Reason("cannot replace", target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const int dirFd = ::open(ParentPath(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures are ignored from here on: the new file is already in place.
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace Platform::SettingsFile
