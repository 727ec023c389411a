#include "platform/Directory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Platform {
namespace {

// Names of a smaller listing stay where they were read: pages from the system
// are worth their system calls only when there is much to hand back.
constexpr std::size_t PagedNamesFrom = 16 * SystemPages::ReleaseStep;

// Eight bytes of a name from depth on, as a number that sorts as they do.
// Past its end a name counts 0, which no name holds: a name sorts before the
// longer ones it begins.
std::uint64_t KeyAt(std::string_view name, std::size_t depth)
{
    std::uint64_t key = 0;
    if (depth + sizeof key <= name.size()) {
        for (std::size_t i = 0; i < sizeof key; ++i)
            key = key << 8 | static_cast<unsigned char>(name[depth + i]);
        return key;
    }
    for (std::size_t i = 0; i < sizeof key; ++i)
        key = key << 8 | (depth + i < name.size() ? static_cast<unsigned char>(name[depth + i]) : 0u);
    return key;
}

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
    // Eight bytes at a time: the entries sorted by a number made of their
    // first eight, then each run that shares them by the next eight, and so
    // on. Comparing numbers, not names, is most of the saving; the names are
    // read once for each eight bytes that tell them apart.
    struct Keyed {
        std::uint64_t key;
        Slot slot;
    };
    std::vector<Keyed> keyed(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i)
        keyed[i] = {0, slots_[i]};
    struct Run {
        std::size_t begin, end, depth;
    };
    std::vector<Run> runs;
    if (keyed.size() > 1)
        runs.push_back({0, keyed.size(), 0});
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        for (std::size_t i = run.begin; i < run.end; ++i)
            keyed[i].key = KeyAt(NameOf(keyed[i].slot), run.depth);
        std::sort(keyed.begin() + run.begin, keyed.begin() + run.end,
                  [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (std::size_t i = run.begin; i < run.end;) {
            std::size_t j = i + 1;
            while (j < run.end && keyed[j].key == keyed[i].key)
                ++j;
            // A last byte of 0: every name of the run ends here, and they are one name.
            if (j - i > 1 && (keyed[i].key & 0xFF) != 0)
                runs.push_back({i, j, run.depth + sizeof(std::uint64_t)});
            i = j;
        }
    }
    for (std::size_t i = 0; i < keyed.size(); ++i)
        slots_[i] = keyed[i].slot;
    std::vector<Keyed>().swap(keyed);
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
