#pragma once

// A journal store whose run files take the first appends and then fail, as a
// journal on a disk that fills up does.

#include "platform/JournalStore.h"

#include <algorithm>
#include <memory>
#include <string>

namespace TestSupport {

// Passes the first appends through, then fails every one (after putting a
// part of the failing one on disk, as a full disk may).
class FailingAppendFile final : public Platform::AppendFile {
public:
    FailingAppendFile(std::unique_ptr<Platform::AppendFile> inner, int goodAppends, std::size_t partial,
                      Platform::Error error)
        : inner_(std::move(inner)), left_(goodAppends), partial_(partial), error_(error)
    {
    }
    bool Append(std::span<const std::uint8_t> data, Platform::Error& error) override
    {
        if (left_-- > 0)
            return inner_->Append(data, error);
        if (partial_ > 0 && left_ == -1)
            inner_->Append(data.first(std::min(partial_, data.size())), error);
        error = error_;
        return false;
    }
    bool Rewrite(std::uint64_t position, std::span<const std::uint8_t> data, Platform::Error& error) override
    {
        return inner_->Rewrite(position, data, error);
    }
    bool Sync(Platform::Error& error) override { return inner_->Sync(error); }

private:
    std::unique_ptr<Platform::AppendFile> inner_;
    int left_;
    std::size_t partial_;
    Platform::Error error_;
};

class FailingStore final : public Platform::JournalStore {
public:
    FailingStore(std::string directory, int goodAppends, std::size_t partial, Platform::Error error)
        : JournalStore(std::move(directory)), goodAppends_(goodAppends), partial_(partial), error_(error)
    {
    }
    std::unique_ptr<Platform::AppendFile> Create(const std::string& name, Platform::Error& error) override
    {
        auto file = JournalStore::Create(name, error);
        if (!file)
            return file;
        return std::make_unique<FailingAppendFile>(std::move(file), goodAppends_, partial_, error_);
    }

private:
    int goodAppends_;
    std::size_t partial_;
    Platform::Error error_;
};

}  // namespace TestSupport
