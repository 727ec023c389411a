#include "platform/FileSystemKind.h"

#include <sys/vfs.h>

#include <array>
#include <cstdint>

namespace Platform {
namespace {

// f_type of statfs (linux/magic.h and the CIFS and SMB2 clients).
constexpr std::array<std::uint32_t, 5> NetworkMagics = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE
};

}  // namespace

FileSystemKind KindOfFileSystem(const std::string& path)
{
    struct statfs info {};
    if (path.empty() || ::statfs(path.c_str(), &info) != 0)
        return FileSystemKind::Local;
    const auto type = static_cast<std::uint32_t>(info.f_type);
    for (std::uint32_t magic : NetworkMagics) {
        if (type == magic)
            return FileSystemKind::Network;
    }
    return FileSystemKind::Local;
}

}  // namespace Platform
