#include "othertags/TagStream.h"

#include "platform/File.h"

#include <algorithm>
#include <span>

namespace TaggerModule {

TagStream::TagStream(Platform::File& file, std::size_t startRead)
    : file_(file), size_(file.Size()), startRead_(startRead), windowEnd_(file.Size())
{
}

// TagLib sees the window alone, as a file of its own: its positions are
// counted from the window's start (TagLib's are a long, 32 bits on Windows).
void TagStream::SetWindow(std::uint64_t begin, std::uint64_t end)
{
    windowBegin_ = std::min(begin, size_);
    windowEnd_ = std::clamp(end, windowBegin_, size_);
    position_ = 0;
}

void TagStream::Substitute(std::uint64_t at, const TagLib::ByteVector& bytes)
{
    block_ = bytes;
    blockAt_ = at;
    windowBegin_ = at;
    windowEnd_ = at + bytes.size();
    position_ = 0;
}

TagLib::ByteVector TagStream::Peek(std::uint64_t position, std::size_t length)
{
    return Read(position, length);
}

TagLib::FileName TagStream::name() const
{
    return "";
}

TagLib::ByteVector TagStream::readBlock(unsigned long length)
{
    const std::uint64_t at = windowBegin_ + position_;
    if (at >= windowEnd_ || length == 0)
        return {};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(length, windowEnd_ - at));
    TagLib::ByteVector bytes = Read(at, n);
    position_ += bytes.size();
    return bytes;
}

void TagStream::seek(long offset, Position p)
{
    const std::uint64_t windowSize = windowEnd_ - windowBegin_;
    std::int64_t to = offset;
    if (p == Current)
        to += static_cast<std::int64_t>(position_);
    else if (p == End)
        to += static_cast<std::int64_t>(windowSize);
    position_ = to < 0 ? 0 : static_cast<std::uint64_t>(to);
}

long TagStream::tell() const
{
    return static_cast<long>(position_);
}

long TagStream::length()
{
    return static_cast<long>(windowEnd_ - windowBegin_);
}

bool TagStream::ReadInto(std::uint64_t position, std::size_t length, TagLib::ByteVector& into)
{
    into.resize(static_cast<unsigned>(length));
    if (length == 0)
        return true;
    const std::size_t got = file_.ReadAt(
        position, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(into.data()), length));
    if (got != length) {
        error_ = file_.LastError() == Platform::Error::None ? Platform::Error::ReadFailed : file_.LastError();
        into.clear();
        return false;
    }
    return true;
}

TagLib::ByteVector TagStream::Read(std::uint64_t position, std::size_t length)
{
    if (Failed() || position >= size_)
        return {};
    std::uint64_t end = position + std::min<std::uint64_t>(length, size_ - position);
    const std::uint64_t blockEnd = blockAt_ + block_.size();
    const bool meetsBlock = !block_.isEmpty() && position <= blockEnd && end >= blockAt_;
    if (!meetsBlock) {
        // The first read at the start takes the header and, in most files,
        // the whole tag at once.
        std::uint64_t readEnd = end;
        if (position < startRead_)
            readEnd = std::max<std::uint64_t>(end, std::min<std::uint64_t>(startRead_, size_));
        TagLib::ByteVector fresh;
        if (!ReadInto(position, static_cast<std::size_t>(readEnd - position), fresh))
            return {};
        block_ = fresh;
        blockAt_ = position;
    } else {
        // Grown at either end by what is missing, so that TagLib's reads of
        // a tag in pieces cost the file one read of each piece.
        if (position < blockAt_) {
            TagLib::ByteVector head;
            if (!ReadInto(position, static_cast<std::size_t>(blockAt_ - position), head))
                return {};
            head.append(block_);
            block_ = head;
            blockAt_ = position;
        }
        if (end > blockAt_ + block_.size()) {
            TagLib::ByteVector tail;
            const std::uint64_t tailAt = blockAt_ + block_.size();
            if (!ReadInto(tailAt, static_cast<std::size_t>(end - tailAt), tail))
                return {};
            block_.append(tail);
        }
    }
    end = std::min<std::uint64_t>(end, blockAt_ + block_.size());
    return block_.mid(static_cast<unsigned>(position - blockAt_), static_cast<unsigned>(end - position));
}

}  // namespace TaggerModule
