#include "platform/Directory.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <algorithm>

namespace Platform {
namespace {

using Win32::UniqueHandle;

bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A directory's identity: the volume serial number and the file index, the
// pair that stays the same through every link and junction leading to it.
DirectoryId IdOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A link or junction counts as what it leads to; a dangling one is a file.
bool LeadsToDirectory(const std::wstring& path)
{
    UniqueHandle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    return handle && ::GetFileInformationByHandle(handle.Get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool DirectoryListing::Open(const std::string& path, Error& error)
{
    id_ = {};
    entries_.clear();
    error = Error::None;
    if (path.empty()) {
        error = Error::EmptyPath;
        return false;
    }
    // The system would stop at a NUL character and list some other directory.
    if (path.find('\0') != std::string::npos) {
        error = Error::NotFound;
        return false;
    }
    std::wstring wide = Win32::LongPath(path);
    if (wide.empty()) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    UniqueHandle handle(::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = Error::NotADirectory;
        return false;
    }
    id_ = IdOf(info);

    if (wide.back() != L'\\')
        wide += L'\\';
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW((wide + L'*').c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return true;  // an empty root directory has not even "." and ".."
        error = Win32::FromLastError(code);
        id_ = {};
        return false;
    }
    bool sawDot = false;
    bool sawDotDot = false;
    do {
        if (IsDotEntry(found.cFileName)) {
            (found.cFileName[1] == L'\0' ? sawDot : sawDotDot) = true;
            continue;
        }
        const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                                     ? LeadsToDirectory(wide + found.cFileName)
                                     : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries_.push_back({Win32::Narrow(found.cFileName), isDirectory});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);

    std::sort(entries_.begin(), entries_.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    const std::size_t dots = (sawDot ? 1 : 0) + (sawDotDot ? 1 : 0);
    if (dots > 0) {
        entries_.insert(entries_.begin(), dots, DirectoryEntry{});
        std::size_t i = 0;
        if (sawDot)
            entries_[i++] = {".", true};
        if (sawDotDot)
            entries_[i] = {"..", true};
    }
    return true;
}

}  // namespace Platform
