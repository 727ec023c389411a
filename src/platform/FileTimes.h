#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <string>

namespace Platform {

// A modification time to the nanosecond, as the file system holds it.
struct FileTime {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileTime&) const = default;
};

// The file's modification time (the file itself, not a link to it).
bool GetModificationTime(const std::string& path, FileTime& time, Error& error);

// Sets the modification time and leaves the access time alone.
bool SetModificationTime(const std::string& path, const FileTime& time, Error& error);

}  // namespace Platform
