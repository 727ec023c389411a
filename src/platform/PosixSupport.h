#pragma once

// Small POSIX helpers shared inside the platform layer.

#include "platform/Error.h"
#include "platform/FileIdentity.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace Platform::Posix {

// $HOME, else the account's home directory; empty when there is none.
// A relative value counts as none.
std::string HomeDirectory();

// Writes all of data; false with errno set (EIO when the system wrote nothing).
bool WriteAll(int fd, std::string_view data);

// Appends everything up to the end of the file; false with errno set.
bool ReadAll(int fd, std::string& out);

// What fstat says of a file, as the platform's identity.
inline FileIdentity IdentityOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_nlink), static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A descriptor closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&&) = delete;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1);

private:
    int fd_;
};

// The process's effective user, asked of the system once (and once more in
// a child after fork, which may take another user before it looks).
uid_t EffectiveUser();

// The link rule (see Directory.h): whether a link owned by linkOwner may lead
// to something owned by targetOwner (root's may lead anywhere).
bool LinkMayBeFollowed(uid_t linkOwner, uid_t targetOwner);

// Opens, with flags, what the link `name` of dirFd leads to, under the link
// rule; fileType (S_IFREG or S_IFDIR) is the only kind accepted, so that
// nothing else is ever opened. -1 with error set.
int OpenThroughLink(int dirFd, const char* name, int flags, unsigned fileType, Error& error);

// Opens, with flags, the regular file that the entry `name` of dirFd is now,
// never opening anything else: the name is held without opening it (O_PATH),
// its kind checked, and the open made through what is held. A link goes on
// to OpenThroughLink. -1 with error set.
int OpenRegularHeld(int dirFd, const char* name, int flags, Error& error);

}  // namespace Platform::Posix
