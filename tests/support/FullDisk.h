#pragma once

// Helpers for tests on a full file system (a small tmpfs the test mounts).

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace TestSupport {

// Fills the file system of path up to its last byte with a new file there;
// true when it ended full (no space left), as meant.
inline bool FillUp(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

}  // namespace TestSupport
