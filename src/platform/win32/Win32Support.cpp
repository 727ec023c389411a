#include "platform/win32/Win32Support.h"

#include "platform/Path.h"
#include "platform/Utf.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <vector>

namespace Platform::Win32 {

// Widen and Narrow reinterpret one unit type as the other, which needs equal sizes.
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

namespace {

// "." and ".." taken out, as the system would before it sees the \\?\ prefix
// (after which it takes every name as it is).
std::wstring Normalised(std::wstring_view root, std::wstring_view rest)
{
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    // The bound is inclusive so that the end of the text closes the last part; start then passes
    // the size and the loop ends. With rest "a\..\b//c", a is pushed and popped, the empty part is
    // skipped, and "b\c" remains. A ".." with nothing left to pop is dropped, so the result cannot
    // climb above root.
    while (start <= rest.size()) {
        std::size_t end = rest.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos)
            end = rest.size();
        const std::wstring_view part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::wstring out(root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += L'\\';
        out += parts[i];
    }
    return out;
}

std::wstring FullPath(const std::wstring& wide)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0)
            return {};
        // On success the count leaves out the terminator and is below the size; otherwise it is
        // the size needed, terminator included. The loop asks again because the current directory
        // may change between calls.
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

bool IsSeparator(wchar_t ch)
{
    return ch == L'\\' || ch == L'/';
}

}  // namespace

// The system's own GetFullPathNameW would turn a name such as nul.mp3 in any
// directory into the device NUL; only paths it must complete (relative ones,
// "\x", "C:x") go through it, and then only the directory part of them.
std::wstring LongPath(const std::string& path)
{
    std::wstring wide = Widen(path);
    // Already in the system's own form: \\?\ or a device (\\.\nul).
    if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"\\\\.\\", 0) == 0)
        return wide;
    if (!IsAbsolutePath(path)) {
        // The directory part ends after the last separator, or after "C:" in "C:x".
        std::size_t split = wide.find_last_of(L"\\/");
        // "music\x.mp3" splits at 6 and "C:x" at 2; a bare "x" splits at 0. An empty or drive-only
        // directory part gets a dot below, so "C:" becomes "C:.", the current directory of that
        // drive.
        split = split != std::wstring::npos ? split + 1 : wide.size() >= 2 && wide[1] == L':' ? 2 : 0;
        std::wstring directory = wide.substr(0, split);
        if (directory.empty() || directory.back() == L':')
            directory += L'.';
        const std::wstring completed = FullPath(directory);
        // The shortest full directory is a drive root such as "C:\", three units. The separator
        // added next may double the one there; Normalised drops the empty part.
        if (completed.size() < 3)
            return {};
        wide = completed + L'\\' + wide.substr(split);
    }
    if (IsSeparator(wide[0]) && IsSeparator(wide[1])) {
        // \\server\share\rest
        const std::size_t server = wide.find_first_of(L"\\/", 2);
        // In \\srv\share\a the separators found are at 5 and 11, so nine units from 2 give
        // "srv\share" and the rest is "a". Without a second separator everything after the slashes
        // is the root.
        const std::size_t share = server == std::wstring::npos ? server : wide.find_first_of(L"\\/", server + 1);
        const std::wstring root = L"\\\\?\\UNC\\" + wide.substr(2, share == std::wstring::npos ? share : share - 2) + L'\\';
        return Normalised(root, share == std::wstring::npos ? std::wstring_view() : std::wstring_view(wide).substr(share + 1));
    }
    return Normalised(L"\\\\?\\" + wide.substr(0, 2) + L'\\', std::wstring_view(wide).substr(3));
}

bool IsPlainName(const std::string& name)
{
    // The explicit length 3 keeps the NUL in the set; a plain C string would end before it.
    return !name.empty() && name.find_first_of(std::string("\\/\0", 3)) == std::string::npos;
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

// CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null; folding them lets one
// test cover both. No system call is made here, so GetLastError still holds the opener's code.
UniqueHandle::UniqueHandle(void* handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}

UniqueHandle& UniqueHandle::operator=(UniqueHandle&& other) noexcept
{
    // Release empties other first, so the handle never has two owners that would both close it.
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
    // The old handle is closed before the new one is stored, so the argument must not be the
    // handle already held.
    if (handle_)
        ::CloseHandle(handle_);
    handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

namespace {

// The most one ReadFile or WriteFile call moves.
constexpr std::size_t MaxTransfer = 1u << 30;

// A position for a call on a synchronous handle: the offset travels with it.
OVERLAPPED At(std::uint64_t position)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    return at;
}

}  // namespace

namespace {

// One positioned call after another until size bytes have moved, the system
// moved none, or a call failed (code set).
template <typename Call>
std::size_t Positioned(std::uint64_t position, std::size_t size, unsigned long& code, Call call)
{
    std::size_t done = 0;
    // Cleared first, so that a short count with code 0 means no progress rather than a failed
    // call.
    code = 0;
    while (done < size) {
        OVERLAPPED at = At(position + done);
        // The cap makes the cast to DWORD lossless: 2.5 GiB goes as 1, 1 and 0.5 GiB when each
        // call moves all it is asked to.
        const DWORD want = static_cast<DWORD>(std::min(size - done, MaxTransfer));
        DWORD n = 0;
        if (!call(done, want, n, at)) {
            code = ::GetLastError();
            break;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

}  // namespace

std::size_t ReadAt(void* handle, std::uint64_t position, void* buffer, std::size_t size, unsigned long& code)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    const std::size_t done = Positioned(position, size, code, [&](std::size_t at, DWORD want, DWORD& n, OVERLAPPED& where) {
        return ::ReadFile(handle, bytes + at, want, &n, &where) != FALSE;
    });
    // Asking for 100 bytes at 50 in an 80-byte file moves 30; the next call, at 80, fails with
    // this code, and the result is 30 with code 0.
    if (code == ERROR_HANDLE_EOF)
        code = 0;  // the end of the file: a short count, no error
    return done;
}

std::size_t WriteAt(void* handle, std::uint64_t position, const void* data, std::size_t size, unsigned long& code)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Positioned(position, size, code, [&](std::size_t at, DWORD want, DWORD& n, OVERLAPPED& where) {
        return ::WriteFile(handle, bytes + at, want, &n, &where) != FALSE;
    });
}

bool WriteAll(void* handle, std::string_view data, unsigned long& code)
{
    while (!data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min(data.size(), MaxTransfer));
        DWORD written = 0;
        if (!::WriteFile(handle, data.data(), chunk, &written, nullptr)) {
            code = ::GetLastError();
            return false;
        }
        // Success without progress would repeat forever, so it is turned into an error.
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
            // A pipe whose writer has closed also counts as the end. The code stays set although
            // the result is true, so callers must go by the result.
            if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE)
                return true;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, n);
    }
}

namespace {

// The owner's SID of an open file or directory, copied out; empty when it cannot be read.
std::vector<std::uint8_t> OwnerOf(void* handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return {};
    std::vector<std::uint8_t> sid;
    // owner points into descriptor, so the SID must be copied before LocalFree.
    if (owner && ::IsValidSid(owner)) {
        sid.resize(::GetLengthSid(owner));
        ::CopySid(static_cast<DWORD>(sid.size()), sid.data(), owner);
    }
    ::LocalFree(descriptor);
    return sid;
}

std::vector<std::uint8_t> CurrentUser()
{
    std::vector<std::uint8_t> sid;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return sid;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The call above passes no buffer just to learn the size, which varies with the SID stored
    // behind the structure.
    std::vector<std::uint8_t> user(size);
    if (size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        const PSID id = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        sid.resize(::GetLengthSid(id));
        ::CopySid(static_cast<DWORD>(sid.size()), sid.data(), id);
    }
    ::CloseHandle(token);
    return sid;
}

}  // namespace

bool OwnedByCurrentUser(void* handle)
{
    const std::vector<std::uint8_t> owner = OwnerOf(handle);
    // Two failed lookups would both be empty and compare equal; the first test keeps that from
    // passing as ownership.
    return !owner.empty() && owner == CurrentUser();
}

bool LinkMayBeFollowed(void* link, void* target)
{
    std::vector<std::uint8_t> linkOwner = OwnerOf(link);
    if (linkOwner.empty())
        return false;
    // The system and the administrators may write anywhere: their links give nothing away.
    const PSID owner = linkOwner.data();
    if (::IsWellKnownSid(owner, WinLocalSystemSid) || ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid))
        return true;
    return linkOwner == CurrentUser() || linkOwner == OwnerOf(target);
}

FileIdentity IdentityOf(const void* byHandleFileInformation)
{
    const auto& info = *static_cast<const BY_HANDLE_FILE_INFORMATION*>(byHandleFileInformation);
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.number = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                                  info.ftLastWriteTime.dwLowDateTime);
    return identity;
}

bool IsReparsePoint(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string EnvironmentValue(const wchar_t* name)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD n = ::GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        // A value of 300 units first returns 301, the size needed with its terminator; the second
        // call returns 300 and fits.
        if (n < buffer.size())
            return Narrow(std::wstring_view(buffer.data(), n));
        buffer.resize(n);
    }
}

}  // namespace Platform::Win32
