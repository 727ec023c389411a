#pragma once

// Small Win32 helpers shared inside the platform layer. This header stays free
// of <windows.h> (its macros collide with names used elsewhere): handles are
// void* and error codes unsigned long, as the system defines them.

#include "platform/Error.h"
#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Win32 {

// UTF-8 (the platform layer's path bytes on Windows) to UTF-16 and back.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The absolute form with the \\?\ prefix, so that neither MAX_PATH nor the
// reserved device names (nul.mp3, con, ...) apply. Empty when the path cannot
// be made absolute.
std::wstring LongPath(const std::string& path);

// One name of a directory: never a path that leads anywhere else.
bool IsPlainName(const std::string& name);

// Maps a GetLastError() value to a reason.
Error FromLastError(unsigned long code);

// A handle closed when it goes out of scope.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(void* handle);
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept;
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    void* Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void* Release();
    void Reset(void* handle = nullptr);

private:
    void* handle_ = nullptr;  // nullptr, never INVALID_HANDLE_VALUE
};

// A File over an open regular file on a disk; nullptr with NotRegularFile for
// anything else (a device such as nul or con, a pipe, a directory).
std::unique_ptr<File> AdoptHandle(UniqueHandle handle, Error& error);

// Whether the file or directory is owned by the running user. What others may
// write is left to its ACL: the directories it is asked about lie under the
// user's profile, whose ACL already keeps other users out.
bool OwnedByCurrentUser(void* handle);

// Reads up to size bytes at position (the handle's own file position is not
// used); returns the count read, less at the end of the file. A read error
// sets code.
std::size_t ReadAt(void* handle, std::uint64_t position, void* buffer, std::size_t size, unsigned long& code);

// The link rule (Directory.h) on Windows, where links are reparse points
// (symbolic links and junctions): true when the link's owner is the running
// user, the owner of what it leads to, the system or the administrators.
// Both handles need READ_CONTROL.
bool LinkMayBeFollowed(void* link, void* target);

// What GetFileInformationByHandle says of a file (a BY_HANDLE_FILE_INFORMATION,
// passed as void* to keep <windows.h> out), as the platform's identity.
FileIdentity IdentityOf(const void* byHandleFileInformation);

// Whether the entry at a long path is a reparse point (a link), not following it.
bool IsReparsePoint(const std::wstring& path);

// Writes size bytes at position (the handle's own file position is not used);
// returns the count written. A short count comes with code set, or 0 when the
// system wrote nothing and said no reason.
std::size_t WriteAt(void* handle, std::uint64_t position, const void* data, std::size_t size, unsigned long& code);

// Writes all of data; false with the system's error code.
bool WriteAll(void* handle, std::string_view data, unsigned long& code);

// Appends everything up to the end of the file; false with the system's error code.
bool ReadAll(void* handle, std::string& out, unsigned long& code);

// An environment variable as UTF-8, read from the process itself; empty when unset.
std::string EnvironmentValue(const wchar_t* name);

}  // namespace Platform::Win32
