#pragma once

#include "platform/JournalStore.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Platform {

// An AppendFile that reserves its space ahead, in stretches that grow with
// the file, and where the system can map that space, takes each append as
// one copy into a shared mapping instead of a system call. What is copied is
// in the system's cache at once, so a killed program loses none of it, as
// with a write; power loss needs Sync, as with a write. Reserving first makes
// a full disk fail there, with its reason, instead of as a fault on a store.
// The space not yet used reads as zeros; Release cuts it off.
class ReservedAppendFile : public AppendFile {
public:
    bool Append(std::span<const std::uint8_t> data, Error& error) final;
    bool Rewrite(std::uint64_t position, std::span<const std::uint8_t> data, Error& error) final
    {
        return WriteAt(position, data, error);
    }

protected:
    // alignment: of a mapping's start in the file. mapped false: every append
    // is written (into the reserved space all the same).
    ReservedAppendFile(std::uint64_t alignment, bool mapped) : alignment_(alignment), mapped_(mapped) {}

    // Flushes and drops the mapping and makes the file as long as what was
    // appended; the next append reserves again. Derived destructors call it,
    // as no system call can be made from here by then.
    bool Release(Error& error);

    // What the system does.
    virtual bool WriteAt(std::uint64_t position, std::span<const std::uint8_t> data, Error& error) = 0;
    // Makes [from, to) of the file take its place on the disk.
    virtual bool Reserve(std::uint64_t from, std::uint64_t to, Error& error) = 0;
    virtual bool Truncate(std::uint64_t length, Error& error) = 0;
    // nullptr when no mapping can be made.
    virtual std::uint8_t* Map(std::uint64_t start, std::size_t size) = 0;
    virtual bool Flush(std::uint8_t* map, std::size_t size, Error& error) = 0;
    virtual void Unmap(std::uint8_t* map, std::size_t size) = 0;
    // After each append, with the bytes appended so far.
    virtual void Appended(std::uint64_t) {}

private:
    bool Grow(std::size_t need, Error& error);
    void DropMapping();

    // Small for the many runs of a few files, growing to a stretch that a
    // long run takes now and then.
    static constexpr std::uint64_t FirstReserve = 64u << 10;
    static constexpr std::uint64_t MostReserve = 1u << 20;

    std::uint64_t alignment_;
    bool mapped_;
    std::uint8_t* map_ = nullptr;
    std::uint64_t mapStart_ = 0;  // where in the file the mapping begins
    std::size_t mapSize_ = 0;
    std::uint64_t used_ = 0;      // bytes appended
    std::uint64_t reserved_ = 0;  // the file's length, with the space reserved ahead
    std::uint64_t nextReserve_ = FirstReserve;
};

}  // namespace Platform
