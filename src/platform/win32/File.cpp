#include "platform/File.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace Platform {
namespace {

using Win32::UniqueHandle;

// The most one ReadFile or WriteFile call moves.
constexpr std::size_t MaxTransfer = 1u << 30;

OVERLAPPED At(std::uint64_t position)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

class NativeFile final : public File {
public:
    NativeFile(UniqueHandle handle, std::uint64_t size) : handle_(std::move(handle)), size_(size) {}

    std::uint64_t Size() const override { return size_; }

    // A positioned read on a synchronous handle: the offset travels with the call.
    std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
    {
        std::size_t done = 0;
        while (done < buffer.size()) {
            OVERLAPPED at = At(position + done);
            const DWORD want = static_cast<DWORD>(std::min(buffer.size() - done, MaxTransfer));
            DWORD n = 0;
            if (!::ReadFile(handle_.Get(), buffer.data() + done, want, &n, &at)) {
                const DWORD code = ::GetLastError();
                if (code != ERROR_HANDLE_EOF)
                    last_ = Win32::FromLastError(code) == Error::IoError ? Error::ReadFailed
                                                                          : Win32::FromLastError(code);
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

    std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
    {
        std::size_t done = 0;
        while (done < data.size()) {
            OVERLAPPED at = At(position + done);
            const DWORD want = static_cast<DWORD>(std::min(data.size() - done, MaxTransfer));
            DWORD n = 0;
            if (!::WriteFile(handle_.Get(), data.data() + done, want, &n, &at)) {
                last_ = Win32::FromLastError(::GetLastError());
                break;
            }
            if (n == 0) {
                last_ = Error::ShortWrite;
                break;
            }
            done += n;
        }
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

    Error LastError() const override { return last_; }

private:
    UniqueHandle handle_;
    std::uint64_t size_;
    Error last_ = Error::None;
};

DWORD DesiredAccess(Access access)
{
    switch (access) {
    case Access::Read: return GENERIC_READ;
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
        if (path.empty()) {
            error = Error::EmptyPath;
            return nullptr;
        }
        // The system would stop at a NUL character and open some other file.
        if (path.find('\0') != std::string::npos) {
            error = Error::NotFound;
            return nullptr;
        }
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
        return Adopt(std::move(handle), error);
    }

    // Only a file on a disk: a device name such as nul, con or a pipe is not
    // a regular file.
    static std::unique_ptr<File> Adopt(UniqueHandle handle, Error& error)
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
        return std::make_unique<NativeFile>(std::move(handle), static_cast<std::uint64_t>(size.QuadPart));
    }
};

}  // namespace

FileSystem& NativeFileSystem()
{
    static NativeFileSystemImpl fs;
    return fs;
}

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
