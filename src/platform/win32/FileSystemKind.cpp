#include "platform/FileSystemKind.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace Platform {

// A mapped network drive or a UNC share: each operation is a round trip.
FileSystemKind KindOfFileSystem(const std::string& path)
{
    if (path.empty())
        return FileSystemKind::Local;
    std::wstring wide = Win32::Widen(path);
    std::wstring root(MAX_PATH + 1, L'\0');
    if (!::GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return FileSystemKind::Local;
    root.resize(std::wcslen(root.c_str()));
    return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE ? FileSystemKind::Network : FileSystemKind::Local;
}

}  // namespace Platform
