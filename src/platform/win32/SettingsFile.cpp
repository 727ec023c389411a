/*
 * Finds, reads and replaces a settings file, and gives writers a lock to take turns with. New text
 * goes to a neighbouring temporary file that is then moved over the old one, so the old settings
 * stay whole until the new ones are complete. WriteText uses one fixed temporary name and does not
 * take the lock itself, so writers must hold a WriterLock around it. Failures return false with a
 * message in why.
 */
#include "platform/SettingsFile.h"

#include "platform/Path.h"
#include "platform/win32/Win32Support.h"

#include <windows.h>

namespace Platform::SettingsFile {
namespace {

using Win32::UniqueHandle;

std::string Reason(const std::string& what, const std::string& path, unsigned long code)
{
    return path + ": " + what + ": " + std::string(Describe(Win32::FromLastError(code)));
}

bool IsDirectory(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so it must be ruled out before the directory bit
    // means anything.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectoriesFrom(const std::string& dir, unsigned long& code)
{
    const std::wstring wide = Win32::LongPath(dir);
    if (wide.empty()) {
        code = ::GetLastError();
        return false;
    }
    if (IsDirectory(wide))
        return true;
    // The name is taken by something that is no directory; creating it would only report that it
    // already exists.
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) {
        code = ERROR_DIRECTORY;
        return false;
    }
    // Parents come first, since CreateDirectoryW makes one level only: for C:\a\b with neither
    // present, C:\a is made, then C:\a\b. The recursion ends at an existing directory or where a
    // path is its own parent.
    const std::string parent = ParentPath(dir);
    if (parent != dir && !MakeDirectoriesFrom(parent, code))
        return false;
    // The new levels take the ACL of %APPDATA%, which is the user's alone.
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        code = ::GetLastError();
        return false;
    }
    return true;
}

}  // namespace

const std::string_view NoPlaceText = "settings: not saved: APPDATA names no directory";

std::string UserStorePath()
{
    const std::string roaming = Win32::EnvironmentValue(L"APPDATA");
    if (!IsAbsolutePath(roaming))
        return {};
    return JoinPath(JoinPath(roaming, "Varnello"), "settings.ini");
}

bool ReadText(const std::string& path, std::string& text, std::string& why)
{
    // ReadAll appends, and a missing file returns true without reading, so old text must go first.
    text.clear();
    // Shared for deletion too, so that a writer can replace the store meanwhile.
    UniqueHandle handle(::CreateFileW(Win32::LongPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            return true;
        why = Reason("cannot read", path, code);
        return false;
    }
    unsigned long code = 0;
    if (!Win32::ReadAll(handle.Get(), text, code)) {
        why = Reason("cannot read", path, code);
        return false;
    }
    return true;
}

bool MakeDirectories(const std::string& directory, std::string& why)
{
    unsigned long code = 0;
    if (MakeDirectoriesFrom(directory, code))
        return true;
    why = Reason("cannot create", directory, code);
    return false;
}

bool WriterLock::Acquire(const std::string& lockPath, std::string& why)
{
    HANDLE handle = ::CreateFileW(Win32::LongPath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        why = Reason("cannot open", lockPath, ::GetLastError());
        return false;
    }
    // Stored before locking, so that the destructor closes the handle even when the lock fails.
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    // The whole range, waiting for another holder to let go.
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        why = Reason("cannot lock", lockPath, ::GetLastError());
        return false;
    }
    return true;
}

WriterLock::~WriterLock()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // releases the lock
}

bool WriteText(const std::string& path, const std::string& text, std::string& why)
{
    const std::string temp = path + ".new";
    const std::wstring wideTemp = Win32::LongPath(temp);
    bool ok = false;
    unsigned long code = 0;
    {
        // Share mode 0 keeps others out while the text is incomplete. The inner block must close
        // this handle before the move or delete below, which would otherwise fail with a sharing
        // violation.
        const UniqueHandle handle(::CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            why = Reason("cannot write", temp, ::GetLastError());
            return false;
        }
        ok = Win32::WriteAll(handle.Get(), text, code);
        // Flushed before the move, so that the new name does not reach the disk ahead of its
        // contents.
        if (ok && !::FlushFileBuffers(handle.Get())) {
            code = ::GetLastError();
            ok = false;
        }
    }
    if (!ok) {
        why = Reason("cannot write", temp, code);
        ::DeleteFileW(wideTemp.c_str());
        return false;
    }
    if (!::MoveFileExW(wideTemp.c_str(), Win32::LongPath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = Reason("cannot replace", path, ::GetLastError());
        ::DeleteFileW(wideTemp.c_str());
        return false;
    }
    return true;
}

}  // namespace Platform::SettingsFile
