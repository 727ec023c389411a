#include "platform/FileSystemKind.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Platform {
namespace {

// f_type of statfs (linux/magic.h, the CIFS and SMB2 clients, Lustre's headers).
constexpr std::array<std::uint32_t, 10> NetworkStatfsTypes = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE: sshfs, GlusterFS's native client, most NAS mounts
    0x01021997,  // 9p: WSL2's /mnt/c, virtio shares
    0x00C36400,  // Ceph
    0x5346414F,  // AFS (OpenAFS and kAFS)
    0x6B414653,  // kAFS's own
    0x0BD00BD0,  // Lustre
};

// Volume file system names of network and cluster file systems on Windows.
constexpr std::array<std::string_view, 8> NetworkVolumeNames = {
    "NFS", "9P", "Ceph", "AFS", "Lustre", "GlusterFS", "CIFS", "SMB",
};

bool SameLetters(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FileSystemKind KindOfStatfsType(std::uint32_t type)
{
    const bool network = std::find(NetworkStatfsTypes.begin(), NetworkStatfsTypes.end(), type) != NetworkStatfsTypes.end();
    return network ? FileSystemKind::Network : FileSystemKind::Local;
}

FileSystemKind KindOfVolumeFileSystemName(std::string_view name)
{
    for (std::string_view known : NetworkVolumeNames) {
        if (SameLetters(name, known))
            return FileSystemKind::Network;
    }
    return FileSystemKind::Local;
}

}  // namespace Platform
