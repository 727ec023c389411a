#include "platform/Rename.h"

#include "platform/Path.h"
#include "platform/win32/Win32Support.h"

#include <windows.h>

namespace Platform {
namespace {

using Win32::UniqueHandle;

bool IsPlainName(const std::string& name)
{
    return Win32::IsPlainName(name) && name != "." && name != "..";
}

std::wstring EntryPath(const DirectoryHandle& directory, const std::string& name)
{
    return Win32::Widen(JoinPath(directory.FullPath(), name));
}

Error RenameFailure(DWORD code)
{
    switch (code) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return Error::Exists;
    case ERROR_NOT_SAME_DEVICE: return Error::CrossDevice;
    case ERROR_DIR_NOT_EMPTY: return Error::NotEmpty;
    default: return Win32::FromLastError(code);
    }
}

}  // namespace

NameRules NameRulesOf(const DirectoryHandle&)
{
    return NameRules::Windows;
}

bool RenameNoReplace(const DirectoryHandle& fromDir, const std::string& from, const DirectoryHandle& toDir,
                     const std::string& to, Error& error)
{
    if (!IsPlainName(from) || !IsPlainName(to) || !fromDir.IsOpen() || !toDir.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    // No MOVEFILE_REPLACE_EXISTING: a taken name fails the move. No
    // MOVEFILE_COPY_ALLOWED either: a move is a rename, never a copy.
    if (!::MoveFileExW(EntryPath(fromDir, from).c_str(), EntryPath(toDir, to).c_str(), 0)) {
        error = RenameFailure(::GetLastError());
        return false;
    }
    error = Error::None;
    return true;
}

bool LookAt(const DirectoryHandle& directory, const std::string& name, FileIdentity& identity, EntryKind& kind,
            Error& error)
{
    if (!IsPlainName(name) || !directory.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    const UniqueHandle entry(::CreateFileW(EntryPath(directory, name).c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!entry || !::GetFileInformationByHandle(entry.Get(), &info)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    identity = Win32::IdentityOf(&info);
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::Link
           : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)   ? EntryKind::Directory
           : ::GetFileType(entry.Get()) == FILE_TYPE_DISK         ? EntryKind::File
                                                                  : EntryKind::Other;
    error = Error::None;
    return true;
}

bool CreateDirectoryAt(const DirectoryHandle& parent, const std::string& name, DirectoryHandle& created,
                       Error& error)
{
    if (!IsPlainName(name) || !parent.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    if (!::CreateDirectoryW(EntryPath(parent, name).c_str(), nullptr)) {
        error = RenameFailure(::GetLastError());
        return false;
    }
    return created.OpenAt(parent, name, error);
}

bool RemoveDirectoryAt(const DirectoryHandle& parent, const std::string& name, Error& error)
{
    FileIdentity identity;
    EntryKind kind = EntryKind::Unknown;
    if (!LookAt(parent, name, identity, kind, error))
        return false;
    // RemoveDirectoryW takes a junction or a link to a folder away as well.
    if (kind != EntryKind::Directory) {
        error = Error::NotADirectory;
        return false;
    }
    if (!::RemoveDirectoryW(EntryPath(parent, name).c_str())) {
        error = RenameFailure(::GetLastError());
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
