#pragma once

// An in-memory FileSystem for tests and fuzzing: files are byte strings, opens
// are exclusive as on disk, and single calls can be made to fail or fall short.

#include "platform/Error.h"
#include "platform/File.h"
#include "support/PathFileSystem.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TestSupport {

class MemoryFileSystem final : public PathFileSystem {
public:
    // What the next write call does: it stores at most `limit` bytes and then
    // reports `error` (None: a bare short count, as a full disk may give).
    struct WriteFault {
        std::size_t limit = 0;
        Platform::Error error = Platform::Error::NoSpace;
    };

    struct Call {
        Platform::Access access;
        std::string path;
    };

    void Add(const std::string& path, std::string bytes) { files_[path].bytes = std::move(bytes); }
    bool Exists(const std::string& path) const { return files_.count(path) != 0; }
    const std::string& Bytes(const std::string& path) const { return files_.at(path).bytes; }

    // Every open of `path` with `access` fails with `error`; an open for reading
    // and writing fails when either is refused.
    void FailOpen(const std::string& path, Platform::Access access, Platform::Error error)
    {
        (access == Platform::Access::Read ? files_[path].readOpenError : files_[path].writeOpenError) = error;
    }
    // Reads of `path` deliver at most `limit` bytes and then report `error`
    // (None: a bare short count).
    void FailReads(const std::string& path, Platform::Error error, std::size_t limit = 0)
    {
        files_[path].readError = error;
        files_[path].readLimit = limit;
    }
    // Faults for the next write calls, one per call, in order.
    void FailNextWrites(std::vector<WriteFault> faults) { writeFaults_.assign(faults.begin(), faults.end()); }
    void FailTruncate(Platform::Error error) { truncateError_ = error; }
    // Runs at every open, before the file is opened, with the number of opens
    // so far: a stand-in for another program changing or replacing the file
    // between two opens.
    void OnOpen(std::function<void(std::size_t openIndex, std::string& bytes)> hook) { onOpen_ = std::move(hook); }

    const std::vector<Call>& Opens() const { return opens_; }
    std::size_t WriteCalls() const { return writeCalls_; }

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access,
                                         Platform::Error& error) override
    {
        opens_.push_back({access, path});
        if (path.empty()) {
            error = Platform::Error::EmptyPath;
            return nullptr;
        }
        auto it = files_.find(path);
        if (it == files_.end()) {
            error = Platform::Error::NotFound;
            return nullptr;
        }
        Entry& entry = it->second;
        if (onOpen_)
            onOpen_(opens_.size() - 1, entry.bytes);
        const Platform::Error refused = access == Platform::Access::Read  ? entry.readOpenError
                                        : access == Platform::Access::Write ? entry.writeOpenError
                                        : entry.readOpenError != Platform::Error::None ? entry.readOpenError
                                                                                       : entry.writeOpenError;
        if (refused != Platform::Error::None) {
            error = refused;
            return nullptr;
        }
        if (entry.open) {
            error = Platform::Error::Locked;
            return nullptr;
        }
        error = Platform::Error::None;
        return std::make_unique<MemoryFile>(*this, entry, access);
    }

private:
    struct Entry {
        std::string bytes;
        bool open = false;
        Platform::Error readOpenError = Platform::Error::None;
        Platform::Error writeOpenError = Platform::Error::None;
        Platform::Error readError = Platform::Error::None;
        std::optional<std::size_t> readLimit;
    };

    class MemoryFile final : public Platform::File {
    public:
        MemoryFile(MemoryFileSystem& fs, Entry& entry, Platform::Access access)
            : fs_(fs), entry_(entry), access_(access), size_(entry.bytes.size())
        {
            entry_.open = true;
        }
        ~MemoryFile() override { entry_.open = false; }

        std::uint64_t Size() const override { return size_; }

        std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
        {
            if (access_ == Platform::Access::Write) {
                last_ = Platform::Error::ReadFailed;
                return 0;
            }
            const std::string& bytes = entry_.bytes;
            if (position >= bytes.size())
                return 0;
            std::size_t n = std::min<std::size_t>(buffer.size(), bytes.size() - position);
            if (entry_.readLimit && *entry_.readLimit < n) {
                n = *entry_.readLimit;
                last_ = entry_.readError;
            }
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), n, buffer.begin());
            return n;
        }

        std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
        {
            ++fs_.writeCalls_;
            if (access_ == Platform::Access::Read) {
                last_ = Platform::Error::PermissionDenied;
                return 0;
            }
            std::size_t n = data.size();
            std::optional<WriteFault> fault;
            if (!fs_.writeFaults_.empty()) {
                fault = fs_.writeFaults_.front();
                fs_.writeFaults_.pop_front();
                n = std::min(n, fault->limit);
            }
            std::string& bytes = entry_.bytes;
            if (n > 0 && bytes.size() < position + n)
                bytes.resize(position + n, '\0');
            for (std::size_t i = 0; i < n; ++i)
                bytes[position + i] = static_cast<char>(data[i]);
            if (fault && n < data.size())
                last_ = fault->error == Platform::Error::None ? last_ : fault->error;
            return n;
        }

        bool Truncate(std::uint64_t size) override
        {
            if (access_ == Platform::Access::Read || fs_.truncateError_ != Platform::Error::None) {
                last_ = fs_.truncateError_ != Platform::Error::None ? fs_.truncateError_
                                                                   : Platform::Error::PermissionDenied;
                return false;
            }
            entry_.bytes.resize(size, '\0');
            return true;
        }

        Platform::Error LastError() const override { return last_; }

    private:
        MemoryFileSystem& fs_;
        Entry& entry_;
        Platform::Access access_;
        std::uint64_t size_;
        Platform::Error last_ = Platform::Error::None;
    };

    std::map<std::string, Entry> files_;
    std::deque<WriteFault> writeFaults_;
    Platform::Error truncateError_ = Platform::Error::None;
    std::function<void(std::size_t, std::string&)> onOpen_;
    std::vector<Call> opens_;
    std::size_t writeCalls_ = 0;
};

}  // namespace TestSupport
