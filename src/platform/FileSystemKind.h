#pragma once

#include <string>

namespace Platform {

// Where a directory's files live, as far as the cost of one operation goes:
// on a share (NFS, SMB/CIFS, or FUSE, which sshfs and most NAS mounts use)
// each operation is a round trip over the network.
enum class FileSystemKind { Local, Network };

// Local when the file system cannot be asked.
FileSystemKind KindOfFileSystem(const std::string& path);

}  // namespace Platform
