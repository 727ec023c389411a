#pragma once

// Small POSIX helpers shared inside the platform layer.

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform::Posix {

// $HOME, else the account's home directory; empty when there is none.
// A relative value counts as none.
std::string HomeDirectory();

// Writes all of data; false with errno set (EIO when the system wrote nothing).
bool WriteAll(int fd, std::string_view data);

// Appends everything up to the end of the file; false with errno set.
bool ReadAll(int fd, std::string& out);

}  // namespace Platform::Posix
