#include "platform/win32/Win32Support.h"

#include "platform/Utf.h"

#include <windows.h>

#include <vector>

namespace Platform::Win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 on Windows");

std::wstring Widen(std::string_view utf8)
{
    const std::u16string text = DecodeUtf8(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::string Narrow(std::wstring_view wide)
{
    return EncodeUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring LongPath(const std::string& path)
{
    const std::wstring wide = Widen(path);
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return {};
        if (n < full.size()) {
            full.resize(n);
            break;
        }
        full.resize(n);
    }
    // A device (\\.\nul) keeps its own form; a share gets the UNC prefix.
    if (full.rfind(L"\\\\.\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

Error FromLastError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return Error::NotFound;
    case ERROR_DIRECTORY: return Error::NotADirectory;
    case ERROR_CANT_RESOLVE_FILENAME: return Error::LinkLoop;
    case ERROR_FILENAME_EXCED_RANGE: return Error::NameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD: return Error::PermissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Error::Locked;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Error::NoSpace;
    case ERROR_FILE_TOO_LARGE: return Error::FileTooLarge;
    default: return Error::IoError;
    }
}

UniqueHandle::UniqueHandle(void* handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void* UniqueHandle::Release()
{
    void* handle = handle_;
    handle_ = nullptr;
    return handle;
}

void UniqueHandle::Reset(void* handle)
{
    if (handle_)
        ::CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool WriteAll(void* handle, std::string_view data, unsigned long& code)
{
    while (!data.empty()) {
        const DWORD chunk = data.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(data.size());
        DWORD written = 0;
        if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) {
            code = ::GetLastError();
            return false;
        }
        if (written == 0) {
            code = ERROR_WRITE_FAULT;
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

bool ReadAll(void* handle, std::string& out, unsigned long& code)
{
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
            code = ::GetLastError();
            if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE)
                return true;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, n);
    }
}

std::string EnvironmentValue(const wchar_t* name)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), n));
        buffer.resize(n);
    }
}

}  // namespace Platform::Win32
