#include "platform/Rename.h"

#include "platform/PosixSupport.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Platform {
namespace {

// f_type of statfs for the file systems that take only the names Windows takes.
constexpr std::array<std::uint32_t, 7> WindowsNameMagics = {
    0x4d44,      // FAT (msdos, vfat)
    0x2011BAB0,  // exFAT
    0x5346544e,  // NTFS
    0x7366746e,  // NTFS (ntfs3)
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
};

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The rename refused as such (an old kernel, a file system without the
// flag): a second link cannot replace either.
bool LinkInstead(int fromFd, const char* from, int toFd, const char* to, Error& error)
{
    if (::linkat(fromFd, from, toFd, to, 0) != 0) {
        const int e = errno;
        error = e == EEXIST ? Error::Exists
                : e == EXDEV ? Error::CrossDevice
                : e == EPERM || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK ? Error::NoSafeRename
                                                                              : FromErrno(e);
        return false;
    }
    if (::unlinkat(fromFd, from, 0) != 0) {
        const int e = errno;
        // Both names lead to the file now: the new one goes again.
        ::unlinkat(toFd, to, 0);
        error = FromErrno(e);
        return false;
    }
    return true;
}

}  // namespace

NameRules NameRulesOf(const DirectoryHandle& directory)
{
    struct statfs info {};
    if (!directory.IsOpen() || ::fstatfs(directory.Descriptor(), &info) != 0)
        return NameRules::Posix;
    const auto type = static_cast<std::uint32_t>(info.f_type);
    for (std::uint32_t magic : WindowsNameMagics) {
        if (type == magic)
            return NameRules::Windows;
    }
    return NameRules::Posix;
}

bool RenameNoReplace(const DirectoryHandle& fromDir, const std::string& from, const DirectoryHandle& toDir,
                     const std::string& to, Error& error)
{
    if (!IsPlainName(from) || !IsPlainName(to) || !fromDir.IsOpen() || !toDir.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    const int fromFd = fromDir.Descriptor();
    const int toFd = toDir.Descriptor();
    if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) {
        error = Error::None;
        return true;
    }
    const int e = errno;
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) {
        if (!LinkInstead(fromFd, from.c_str(), toFd, to.c_str(), error))
            return false;
        error = Error::None;
        return true;
    }
    error = e == EEXIST ? Error::Exists : e == EXDEV ? Error::CrossDevice : FromErrno(e);
    return false;
}

bool LookAt(const DirectoryHandle& directory, const std::string& name, FileIdentity& identity, EntryKind& kind,
            Error& error)
{
    struct stat st {};
    if (!IsPlainName(name) || !directory.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    if (::fstatat(directory.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        error = FromErrno(errno);
        return false;
    }
    identity = Posix::IdentityOf(st);
    kind = S_ISREG(st.st_mode)   ? EntryKind::File
           : S_ISDIR(st.st_mode) ? EntryKind::Directory
           : S_ISLNK(st.st_mode) ? EntryKind::Link
                                 : EntryKind::Other;
    error = Error::None;
    return true;
}

bool CreateDirectoryAt(const DirectoryHandle& parent, const std::string& name, DirectoryHandle& created,
                       Error& error)
{
    if (!IsPlainName(name) || !parent.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    if (::mkdirat(parent.Descriptor(), name.c_str(), 0777) != 0) {
        error = errno == EEXIST ? Error::Exists : FromErrno(errno);
        return false;
    }
    return created.OpenAt(parent, name, error);
}

bool RemoveDirectoryAt(const DirectoryHandle& parent, const std::string& name, Error& error)
{
    if (!IsPlainName(name) || !parent.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    if (::unlinkat(parent.Descriptor(), name.c_str(), AT_REMOVEDIR) != 0) {
        const int e = errno;
        error = e == ENOTEMPTY || e == EEXIST ? Error::NotEmpty : FromErrno(e);
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
