#pragma once

// An in-memory file system behind Platform::FileSystem for fuzzing and fault
// tests of the write path. A file can be of any size (4 GiB and more) without
// the memory: every byte never written reads as a function of its position, and
// only written bytes are stored. Faults are injected per file system.

#include "platform/File.h"
#include "support/PathFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

struct SparseContent {
    std::uint64_t size = 0;
    std::uint8_t seed = 0;                          // the background pattern
    std::map<std::uint64_t, std::uint8_t> written;  // bytes that differ from the background

    static std::uint8_t Background(std::uint8_t seed, std::uint64_t position)
    {
        // Never 'T' at every position of a window, so a background alone holds no "TAG".
        return static_cast<std::uint8_t>((position * 131u + seed * 7u + (position >> 9)) & 0x7f);
    }

    std::uint8_t At(std::uint64_t position) const
    {
        const auto it = written.find(position);
        return it != written.end() ? it->second : Background(seed, position);
    }

    void Put(std::uint64_t position, std::uint8_t byte)
    {
        if (byte == Background(seed, position))
            written.erase(position);
        else
            written[position] = byte;
    }

    // Bytes [from, to) as they read now.
    std::vector<std::uint8_t> Range(std::uint64_t from, std::uint64_t to) const
    {
        std::vector<std::uint8_t> out;
        for (std::uint64_t p = from; p < to; ++p)
            out.push_back(At(p));
        return out;
    }

    // Whether every byte below the limit reads the same in both.
    bool SameBelow(const SparseContent& other, std::uint64_t limit) const
    {
        if (seed != other.seed)
            return false;
        auto differs = [&](const std::map<std::uint64_t, std::uint8_t>& m) {
            for (const auto& [pos, byte] : m) {
                if (pos >= limit)
                    break;
                if (At(pos) != other.At(pos))
                    return true;
            }
            return false;
        };
        return !differs(written) && !differs(other.written);
    }

    bool operator==(const SparseContent& other) const
    {
        return size == other.size && SameBelow(other, size);
    }
};

struct SparseFaults {
    // Refuse the open for writing with this reason (an open for reading and
    // writing is refused when either is).
    Platform::Error writeOpenError = Platform::Error::None;
    // Refuse the open for reading with this reason.
    Platform::Error readOpenError = Platform::Error::None;
    // Like a file-size limit: no byte at or past this position is written.
    std::optional<std::uint64_t> sizeLimit;
    // The first WriteAt stores only this many bytes and fails.
    std::optional<std::size_t> firstWriteCut;
    Platform::Error cutError = Platform::Error::NoSpace;
    // ReadAt delivers at most this many bytes and then reports readError
    // (None: a bare short count).
    std::optional<std::size_t> readCut;
    Platform::Error readError = Platform::Error::ReadFailed;
    // At the next open after this one, another file of the same size has taken
    // the place of the file, as a rename by another program would do.
    bool swapAfterFirstOpen = false;
};

class SparseFileSystem final : public PathFileSystem {
public:
    std::map<std::string, SparseContent> files;
    SparseFaults faults;
    int writeCalls = 0;
    int opens = 0;

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access,
                                         Platform::Error& error) override
    {
        if (path.empty()) {
            error = Platform::Error::EmptyPath;
            return nullptr;
        }
        const auto it = files.find(path);
        if (it == files.end()) {
            error = Platform::Error::NotFound;
            return nullptr;
        }
        if (opens++ > 0 && faults.swapAfterFirstOpen) {
            it->second = SparseContent{it->second.size, static_cast<std::uint8_t>(it->second.seed + 1), {}};
            faults.swapAfterFirstOpen = false;
        }
        if (access != Platform::Access::Write && faults.readOpenError != Platform::Error::None) {
            error = faults.readOpenError;
            return nullptr;
        }
        if (access != Platform::Access::Read && faults.writeOpenError != Platform::Error::None) {
            error = faults.writeOpenError;
            return nullptr;
        }
        error = Platform::Error::None;
        return std::make_unique<OpenFile>(*this, it->second);
    }

private:
    class OpenFile final : public Platform::File {
    public:
        OpenFile(SparseFileSystem& fs, SparseContent& content) : fs_(fs), content_(content), size_(content.size) {}

        std::uint64_t Size() const override { return size_; }

        std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
        {
            std::size_t wanted = buffer.size();
            if (fs_.faults.readCut && *fs_.faults.readCut < wanted) {
                wanted = *fs_.faults.readCut;
                last_ = fs_.faults.readError;
            }
            std::size_t n = 0;
            while (n < wanted && position + n < content_.size) {
                buffer[n] = content_.At(position + n);
                ++n;
            }
            return n;
        }

        std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
        {
            std::size_t allowed = data.size();
            Platform::Error failure = Platform::Error::None;
            if (fs_.writeCalls++ == 0 && fs_.faults.firstWriteCut && *fs_.faults.firstWriteCut < allowed) {
                allowed = *fs_.faults.firstWriteCut;
                failure = fs_.faults.cutError;
            }
            if (fs_.faults.sizeLimit) {
                const std::uint64_t room = position >= *fs_.faults.sizeLimit ? 0 : *fs_.faults.sizeLimit - position;
                if (room < allowed) {
                    allowed = static_cast<std::size_t>(room);
                    failure = Platform::Error::FileTooLarge;
                }
            }
            for (std::size_t i = 0; i < allowed; ++i)
                content_.Put(position + i, data[i]);
            if (allowed > 0)
                content_.size = std::max(content_.size, position + allowed);
            if (failure != Platform::Error::None)
                last_ = failure;
            return allowed;
        }

        bool Truncate(std::uint64_t size) override
        {
            for (auto it = content_.written.lower_bound(size); it != content_.written.end();)
                it = content_.written.erase(it);
            content_.size = size;
            return true;
        }

        Platform::Error LastError() const override { return last_; }

    private:
        SparseFileSystem& fs_;
        SparseContent& content_;
        std::uint64_t size_;
        Platform::Error last_ = Platform::Error::None;
    };
};

}  // namespace TestSupport
