#pragma once

#include <cstdint>

namespace Platform {

// Which file an open one (or a link's target) is, to tell two names of one
// file from two files: its device and number, and how many names it has.
// Unknown (all zero, one name) where the system says nothing.
// With it, what the file holds as far as a look at it tells: its size and
// modification time (in the system's own unit: nanoseconds on Linux, 100 ns
// on Windows), which a rename keeps, so that a file renamed can be told
// again where its number cannot (FAT gives a file another after a remount,
// on Windows even after a rename).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t links = 1;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool Known() const { return device != 0 || number != 0; }
    bool SameFile(const FileIdentity& other) const { return device == other.device && number == other.number; }
};

}  // namespace Platform
