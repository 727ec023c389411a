#include "platform/Terminal.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

namespace Platform {

namespace {

HANDLE HandleOf(StandardStream stream)
{
    return ::GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

}  // namespace

// The bytes as they are: the console takes UTF-8 once the program has set
// its output code page, and pipes and files get what was written.
bool WriteStandardStream(StandardStream stream, std::string_view data, Error& error)
{
    const HANDLE handle = HandleOf(stream);
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        error = Error::IoError;
        return false;
    }
    while (!data.empty()) {
        const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        if (written == 0) {
            error = Error::IoError;
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

bool StandardStreamIsTerminal(StandardStream stream)
{
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode);
}

void UseStartingConsole()
{
    const auto missing = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return !handle || handle == INVALID_HANDLE_VALUE;
    };
    if (!missing(STD_OUTPUT_HANDLE) && !missing(STD_ERROR_HANDLE))
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;  // started from Explorer: no console, and none is made
    for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (!missing(which))
            continue;
        // Lives as long as the process, as a console handle of its own would.
        const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE)
            ::SetStdHandle(which, console);
    }
}

// Windows has no SIGPIPE: a write to a closed pipe fails with its error.
void IgnoreBrokenPipes() {}

bool StandardErrorTakesEscapes()
{
    // Consoles take escape sequences only when asked to; plain text is safe everywhere.
    return false;
}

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
