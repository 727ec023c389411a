#include "platform/Terminal.h"

#include <windows.h>

namespace Platform {

bool StandardErrorIsTerminal()
{
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode);
}

// One console for both, or one file: its volume and file index. When either
// cannot be told, they are taken to share, which keeps their order.
bool OutputAndErrorShareAFile()
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!out || !err || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        return true;
    // Two consoles are one; two pipes are one only as one handle.
    if (::GetFileType(out) != FILE_TYPE_DISK || ::GetFileType(err) != FILE_TYPE_DISK)
        return out == err || (::GetFileType(out) == FILE_TYPE_CHAR && ::GetFileType(err) == FILE_TYPE_CHAR);
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    if (!::GetFileInformationByHandle(out, &a) || !::GetFileInformationByHandle(err, &b))
        return true;
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace Platform
