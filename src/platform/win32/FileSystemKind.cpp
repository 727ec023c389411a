#include "platform/FileSystemKind.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace Platform {

// A mapped network drive or a UNC share (WSL's \\wsl$ among them), or a volume
// whose file system is a network one whatever drive type its driver claims:
// each operation is a round trip.
FileSystemKind KindOfFileSystem(const std::string& path)
{
    if (path.empty())
        return FileSystemKind::Local;
    std::wstring wide = Win32::Widen(path);
    std::wstring root(MAX_PATH + 1, L'\0');
    if (!::GetVolumePathNameW(wide.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return FileSystemKind::Local;
    root.resize(std::wcslen(root.c_str()));
    if (::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE)
        return FileSystemKind::Network;
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return FileSystemKind::Local;
    // The names compared are ASCII; anything else cannot match them.
    std::string ascii;
    for (const wchar_t* c = name; *c != L'\0'; ++c)
        ascii.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return KindOfVolumeFileSystemName(ascii);
}

}  // namespace Platform
