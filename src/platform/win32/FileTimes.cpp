/*
 * Reads and sets a file's modification time, converting between Windows ticks and seconds with
 * nanoseconds since 1970. Both directions open the file through OpenForTimes with just the one
 * access right they need and do their arithmetic in signed 64-bit numbers.
 */
#include "platform/FileTimes.h"

#include "platform/Path.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

namespace Platform {

namespace {

// FILETIME counts 100 ns ticks from 1601; FileTime counts from 1970.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t NanosecondsPerTick = 100;
// 1601 to 1970 is 134,774 days of 86,400 seconds.
constexpr std::int64_t EpochOffsetSeconds = 11'644'473'600;

// The file itself (a link is followed), opened only to look at or set its times.
Win32::UniqueHandle OpenForTimes(const std::string& path, DWORD access, Error& error)
{
    if (!IsUsablePath(path, error))
        return {};
    const std::wstring wide = Win32::LongPath(path);
    // Sharing everything lets the open succeed beside other programs' handles that share in turn,
    // and the backup flag lets directories be opened too.
    Win32::UniqueHandle handle(
        wide.empty() ? INVALID_HANDLE_VALUE
                     : ::CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    error = handle ? Error::None : Win32::FromLastError(::GetLastError());
    return handle;
}

}  // namespace

bool GetModificationTime(const std::string& path, FileTime& time, Error& error)
{
    const Win32::UniqueHandle handle = OpenForTimes(path, FILE_READ_ATTRIBUTES, error);
    if (!handle)
        return false;
    FILETIME written{};
    if (!::GetFileTime(handle.Get(), nullptr, nullptr, &written)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    // Floor division: a time before 1970 still has its nanoseconds in [0, 1 s).
    std::int64_t seconds = ticks / TicksPerSecond;
    std::int64_t rest = ticks % TicksPerSecond;
    // C++ division rounds toward zero: -1 tick gives second 0 and rest -1, corrected here to
    // second -1 and rest 9,999,999.
    if (rest < 0) {
        --seconds;
        rest += TicksPerSecond;
    }
    time.seconds = seconds - EpochOffsetSeconds;
    time.nanoseconds = rest * NanosecondsPerTick;
    return true;
}

// Windows keeps 100 ns ticks: the nanoseconds below them are dropped.
bool SetModificationTime(const std::string& path, const FileTime& time, Error& error)
{
    const Win32::UniqueHandle handle = OpenForTimes(path, FILE_WRITE_ATTRIBUTES, error);
    if (!handle)
        return false;
    // Second 0 with 250 nanoseconds becomes 116,444,736,000,000,000 + 2 ticks, and the last 50
    // nanoseconds are lost.
    const std::int64_t ticks =
        (time.seconds + EpochOffsetSeconds) * TicksPerSecond + time.nanoseconds / NanosecondsPerTick;
    FILETIME written{};
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    // The null pointers leave the creation and access times as they are.
    if (!::SetFileTime(handle.Get(), nullptr, nullptr, &written)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
