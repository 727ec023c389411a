/*
 * Finds the home directory and moves whole buffers through descriptors, hiding interrupted and
 * partial calls. WriteAll and ReadAll leave the reason of a failure in errno, to be read before
 * another call changes it.
 */
#include "platform/PosixSupport.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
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

}  // namespace Platform::Posix
