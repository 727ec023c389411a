#include "platform/File.h"

#include "platform/Directory.h"
#include "platform/Path.h"
#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace Platform {
namespace {

using Win32::UniqueHandle;

class NativeFile final : public File {
public:
    NativeFile(UniqueHandle handle, std::uint64_t size, FILETIME modified, FileIdentity identity)
        : handle_(std::move(handle)), size_(size), modified_(modified), identity_(identity)
    {
    }

    // No other program opens the file while it is held (share mode 0): the
    // end found at the open is the end, and File::Append writes there.
    FileIdentity Identity() const override { return identity_; }

    std::uint64_t Size() const override { return size_; }

    std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
    {
        unsigned long code = 0;
        const std::size_t done = Win32::ReadAt(handle_.Get(), position, buffer.data(), buffer.size(), code);
        if (code != 0) {
            const Error error = Win32::FromLastError(code);
            last_ = error == Error::IoError ? Error::ReadFailed : error;
        }
        return done;
    }

    std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
    {
        unsigned long code = 0;
        const std::size_t done = Win32::WriteAt(handle_.Get(), position, data.data(), data.size(), code);
        if (done < data.size())
            last_ = code != 0 ? Win32::FromLastError(code) : Error::ShortWrite;
        return done;
    }

    bool Truncate(std::uint64_t size) override
    {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        if (!::SetFileInformationByHandle(handle_.Get(), FileEndOfFileInfo, &end, sizeof end)) {
            last_ = Win32::FromLastError(::GetLastError());
            return false;
        }
        return true;
    }

    bool RestoreModificationTime(Error& error) override
    {
        if (!::SetFileTime(handle_.Get(), nullptr, nullptr, &modified_)) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        error = Error::None;
        return true;
    }

    Error LastError() const override { return last_; }

private:
    UniqueHandle handle_;
    std::uint64_t size_;
    FILETIME modified_;
    FileIdentity identity_;
    Error last_ = Error::None;
};

DWORD DesiredAccess(Access access)
{
    switch (access) {
    case Access::Read:
    case Access::Peek: return GENERIC_READ;
    case Access::Write: return GENERIC_WRITE;
    case Access::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
    }
    return GENERIC_READ;
}

// Opening a directory as a file fails with "access denied"; the reason the
// user should see is what the name is.
Error OpenFailure(const std::wstring& path, DWORD code)
{
    if (code == ERROR_ACCESS_DENIED) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return Error::NotRegularFile;
    }
    return Win32::FromLastError(code);
}

class NativeFileSystemImpl final : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, Access access, Error& error) override
    {
        if (!IsUsablePath(path, error))
            return nullptr;
        const std::wstring wide = Win32::LongPath(path);
        if (wide.empty()) {
            error = Win32::FromLastError(::GetLastError());
            return nullptr;
        }
        // Share mode 0: while we hold the file no other program opens it, and
        // one that holds it already makes this open fail.
        UniqueHandle handle(::CreateFileW(wide.c_str(), DesiredAccess(access), 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            error = OpenFailure(wide, ::GetLastError());
            return nullptr;
        }
        return Win32::AdoptHandle(std::move(handle), error);
    }

    // The entry is opened as itself first: a link (a reparse point) is then
    // followed only under the link rule, and never written through as itself.
    std::unique_ptr<File> OpenAt(const DirectoryHandle& directory, const std::string& name, Access access,
                                 Error& error) override
    {
        if (!Win32::IsPlainName(name) || !directory.IsOpen()) {
            error = name.empty() ? Error::EmptyPath : Error::NotFound;
            return nullptr;
        }
        const std::wstring wide = Win32::Widen(JoinPath(directory.FullPath(), name));
        UniqueHandle entry(::CreateFileW(wide.c_str(), DesiredAccess(access) | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!entry) {
            error = OpenFailure(wide, ::GetLastError());
            return nullptr;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(entry.Get(), &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return Win32::AdoptHandle(std::move(entry), error);
        UniqueHandle target(::CreateFileW(wide.c_str(), DesiredAccess(access) | READ_CONTROL, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!target) {
            error = OpenFailure(wide, ::GetLastError());
            return nullptr;
        }
        if (!Win32::LinkMayBeFollowed(entry.Get(), target.Get())) {
            error = Error::LinkNotOwned;
            return nullptr;
        }
        return Win32::AdoptHandle(std::move(target), error);
    }
};

}  // namespace

std::unique_ptr<File> Win32::AdoptHandle(UniqueHandle handle, Error& error)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = Error::NotRegularFile;
        return nullptr;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle.Get(), &size)) {
        error = Win32::FromLastError(::GetLastError());
        return nullptr;
    }
    error = Error::None;
    return std::make_unique<NativeFile>(std::move(handle), static_cast<std::uint64_t>(size.QuadPart),
                                        info.ftLastWriteTime, Win32::IdentityOf(&info));
}

FileSystem& NativeFileSystem()
{
    static NativeFileSystemImpl fs;
    return fs;
}

// Windows hands out handles, not the lowest free number: a closed standard
// handle is never reused by the next open, so there is nothing to fill.
void OpenMissingStandardDescriptors() {}

void PrepareProcess()
{
    // No dialog box for a missing disk or a failed device: the call fails instead.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Output is UTF-8, to pipes and files as they are and to the console as text.
    ::SetConsoleOutputCP(CP_UTF8);
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace Platform
