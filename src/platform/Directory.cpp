#include "platform/Directory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Platform {
namespace {

// Names of a smaller listing stay where they were read: pages from the system
// are worth their system calls only when there is much to hand back.
constexpr std::size_t PagedNamesFrom = 16 * SystemPages::ReleaseStep;

}  // namespace

bool DirectoryListing::Open(const std::string& path, Error& error)
{
    DirectoryHandle directory;
    if (!directory.Open(path, error)) {
        id_ = {};
        entries_.Clear();
        return false;
    }
    return Read(directory, error);
}

void DirectoryEntries::Add(std::string_view name, EntryKind kind)
{
    if (name.size() > UINT16_MAX)
        return;  // longer than any name either system makes
    Slot slot{};
    slot.offset = names_.size();
    slot.length = name.size();
    slot.kind = static_cast<std::uint8_t>(kind);
    names_.insert(names_.end(), name.begin(), name.end());
    slots_.push_back(slot);
}

void DirectoryEntries::Order(bool sawDot, bool sawDotDot)
{
    std::sort(slots_.begin(), slots_.end(), [this](const Slot& a, const Slot& b) { return NameOf(a) < NameOf(b); });
    // A directory changed while it is read may show a name twice; list each once.
    slots_.erase(std::unique(slots_.begin(), slots_.end(),
                             [this](const Slot& a, const Slot& b) { return NameOf(a) == NameOf(b); }),
                 slots_.end());
    const std::size_t dots = (sawDot ? 1 : 0) + (sawDotDot ? 1 : 0);
    if (dots > 0) {
        // ".." holds "." as its first byte: one name serves both.
        Slot dot{};
        dot.offset = names_.size();
        dot.length = 1;
        dot.kind = static_cast<std::uint8_t>(EntryKind::Directory);
        Slot dotDot = dot;
        dotDot.length = 2;
        names_.push_back('.');
        names_.push_back('.');
        slots_.insert(slots_.begin(), dots, dot);
        if (sawDotDot)
            slots_[dots - 1] = dotDot;
    }

    // The names again, in order. Without pages from the system they stay
    // where they are, and nothing is handed back.
    std::size_t total = 0;
    for (const Slot& slot : slots_)
        total += slot.length;
    if (total < PagedNamesFrom || !sorted_.Allocate(total))
        return;
    char* out = sorted_.Data();
    std::size_t offset = 0;
    for (Slot& slot : slots_) {
        std::memcpy(out + offset, names_.data() + slot.offset, slot.length);
        slot.offset = offset;
        offset += slot.length;
    }
    std::vector<char>().swap(names_);
}

void DirectoryEntries::Release(std::size_t index)
{
    if (sorted_.Data() && index < slots_.size())
        sorted_.ReleaseBefore(slots_[index].offset);
}

bool SystemPages::Allocate(std::size_t bytes)
{
    Free();
    data_ = Map(bytes);
    size_ = data_ ? bytes : 0;
    return data_ != nullptr;
}

void SystemPages::Free()
{
    if (data_)
        Unmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    released_ = 0;
}

void SystemPages::ReleaseBefore(std::size_t offset)
{
    const std::size_t to = std::min(offset, size_) / ReleaseStep * ReleaseStep;
    if (to > released_ && GiveBack(released_, to))
        released_ = to;
}

void DirectoryEntries::Clear()
{
    names_.clear();
    sorted_.Free();
    slots_.clear();
}

}  // namespace Platform
