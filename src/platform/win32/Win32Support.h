#pragma once

// Small Win32 helpers shared inside the platform layer. This header stays free
// of <windows.h> (its macros collide with names used elsewhere): handles are
// void* and error codes unsigned long, as the system defines them.

#include "platform/Error.h"

#include <cstdint>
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

// Writes all of data; false with the system's error code.
bool WriteAll(void* handle, std::string_view data, unsigned long& code);

// Appends everything up to the end of the file; false with the system's error code.
bool ReadAll(void* handle, std::string& out, unsigned long& code);

// An environment variable as UTF-8, read from the process itself; empty when unset.
std::string EnvironmentValue(const wchar_t* name);

}  // namespace Platform::Win32
