#include "platform/WholeInput.h"

#include "platform/PosixSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

Error ReadToEnd(int fd, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return Error::None;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EISDIR ? Error::NotRegularFile : FromErrno(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

Error ReadWholeInput(const std::string& path, std::string& bytes)
{
    bytes.clear();
    if (path.empty())
        return Error::EmptyPath;
    const Posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return FromErrno(errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return FromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return Error::NotRegularFile;
    return ReadToEnd(fd.Get(), bytes);
}

Error ReadWholeStandardInput(std::string& bytes)
{
    bytes.clear();
    return ReadToEnd(STDIN_FILENO, bytes);
}

}  // namespace Platform
