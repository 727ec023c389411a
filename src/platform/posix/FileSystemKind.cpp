#include "platform/FileSystemKind.h"

#include <sys/vfs.h>

namespace Platform {

FileSystemKind KindOfFileSystem(const std::string& path)
{
    struct statfs info {};
    if (path.empty() || ::statfs(path.c_str(), &info) != 0)
        return FileSystemKind::Local;
    return KindOfStatfsType(static_cast<std::uint32_t>(info.f_type));
}

}  // namespace Platform
