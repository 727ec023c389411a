#pragma once

#include <cstdint>

namespace Platform {

// Which file an open one (or a link's target) is, to tell two names of one
// file from two files: its device and number, and how many names it has.
// Unknown (all zero, one name) where the system says nothing.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t links = 1;
    bool Known() const { return device != 0 || number != 0; }
    bool SameFile(const FileIdentity& other) const { return device == other.device && number == other.number; }
};

}  // namespace Platform
