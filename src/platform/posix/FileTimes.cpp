/*
 * Reads and sets a file's modification time by path, following links.
 */
#include "platform/FileTimes.h"

#include "platform/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

bool GetModificationTime(const std::string& path, FileTime& time, Error& error)
{
    if (!IsUsablePath(path, error))
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = FromErrno(errno);
        return false;
    }
    time.seconds = st.st_mtim.tv_sec;
    time.nanoseconds = st.st_mtim.tv_nsec;
    error = Error::None;
    return true;
}

bool SetModificationTime(const std::string& path, const FileTime& time, Error& error)
{
    if (!IsUsablePath(path, error))
        return false;
    struct timespec times[2] {};
    // Leaves the access time as it is; the seconds of this slot are then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time.seconds);
    // Apart from its special codes, utimensat accepts only 0 to 999,999,999 here and otherwise
    // fails with EINVAL.
    times[1].tv_nsec = static_cast<long>(time.nanoseconds);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = FromErrno(errno);
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
