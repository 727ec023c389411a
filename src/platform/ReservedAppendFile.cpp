#include "platform/ReservedAppendFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Platform {
namespace {

// Copied last, so that a reader at the same time finds a record's length
// still zero, the end of what was written, until the rest is there.
constexpr std::size_t LastCopied = 4;

}  // namespace

bool ReservedAppendFile::Append(std::span<const std::uint8_t> data, Error& error)
{
    if (used_ + data.size() > reserved_ && !Grow(data.size(), error))
        return false;
    if (map_) {
        std::uint8_t* at = map_ + (used_ - mapStart_);
        const std::size_t head = std::min(data.size(), LastCopied);
        std::memcpy(at + head, data.data() + head, data.size() - head);
        std::atomic_thread_fence(std::memory_order_release);
        std::memcpy(at, data.data(), head);
    } else if (!WriteAt(used_, data, error)) {
        return false;
    }
    used_ += data.size();
    Appended(used_);
    return true;
}

// Room for at least `need` more bytes, mapped from the aligned place of the
// end on, so that every append is one copy into one mapping.
bool ReservedAppendFile::Grow(std::size_t need, Error& error)
{
    const std::uint64_t want = std::max<std::uint64_t>(need, nextReserve_);
    const std::uint64_t end = (used_ + want + alignment_ - 1) / alignment_ * alignment_;
    // A mapped file cannot change its length on every system.
    DropMapping();
    if (!Reserve(reserved_, end, error))
        return false;
    reserved_ = end;
    nextReserve_ = std::min(nextReserve_ * 2, MostReserve);
    if (!mapped_)
        return true;
    const std::uint64_t start = used_ / alignment_ * alignment_;
    map_ = Map(start, static_cast<std::size_t>(end - start));
    if (!map_) {
        mapped_ = false;  // written from now on
        return true;
    }
    mapStart_ = start;
    mapSize_ = static_cast<std::size_t>(end - start);
    return true;
}

void ReservedAppendFile::DropMapping()
{
    if (map_)
        Unmap(map_, mapSize_);
    map_ = nullptr;
}

bool ReservedAppendFile::Release(Error& error)
{
    if (map_ && !Flush(map_, mapSize_, error))
        return false;
    DropMapping();
    if (reserved_ > used_) {
        if (!Truncate(used_, error))
            return false;
        reserved_ = used_;
    }
    return true;
}

}  // namespace Platform
