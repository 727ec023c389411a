#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// Where a directory's files live, as far as the cost of one operation goes:
// on a share or a cluster file system (NFS, SMB/CIFS, 9p, Ceph, AFS, Lustre,
// or FUSE, which sshfs, GlusterFS and most NAS mounts use) each operation is a
// round trip over the network.
enum class FileSystemKind { Local, Network };

// Local when the file system cannot be asked.
FileSystemKind KindOfFileSystem(const std::string& path);

// The kind of a file system by the type Linux's statfs reports (f_type).
FileSystemKind KindOfStatfsType(std::uint32_t type);

// The kind of a file system by the name Windows reports for its volume
// (GetVolumeInformation), in any letter case: a mount a driver presents as a
// local disk (Ceph's, Dokan's) still names its file system.
FileSystemKind KindOfVolumeFileSystemName(std::string_view name);

}  // namespace Platform
