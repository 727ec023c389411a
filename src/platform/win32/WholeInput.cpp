#include "platform/WholeInput.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

namespace Platform {
namespace {

// A pipe's writer that closes its end ends the input, as the end of a file does.
Error ReadToEnd(HANDLE handle, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
                return Error::None;
            return Win32::FromLastError(code);
        }
        if (n == 0)
            return Error::None;
        bytes.append(buffer, n);
    }
}

}  // namespace

Error ReadWholeInput(const std::string& path, std::string& bytes)
{
    bytes.clear();
    if (path.empty())
        return Error::EmptyPath;
    const std::wstring wide = Win32::LongPath(path);
    if (wide.empty())
        return Error::NotFound;
    // Others may go on writing the list (a log a script appends to).
    Win32::UniqueHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return Win32::FromLastError(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle.Get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Error::NotRegularFile;
    return ReadToEnd(handle.Get(), bytes);
}

Error ReadWholeStandardInput(std::string& bytes)
{
    bytes.clear();
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return Error::None;  // no standard input: an empty list
    return ReadToEnd(input, bytes);
}

}  // namespace Platform
