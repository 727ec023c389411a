#include "platform/FileTimes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

namespace {

// The system would stop at a NUL byte and name some other file.
bool Refused(const std::string& path, Error& error)
{
    if (path.empty())
        error = Error::EmptyPath;
    else if (path.find('\0') != std::string::npos)
        error = Error::NotFound;
    else
        return false;
    return true;
}

}  // namespace

bool GetModificationTime(const std::string& path, FileTime& time, Error& error)
{
    if (Refused(path, error))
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
    if (Refused(path, error))
        return false;
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time.seconds);
    times[1].tv_nsec = static_cast<long>(time.nanoseconds);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        error = FromErrno(errno);
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
