#pragma once

// TagLib's view of a file the caller opened: a read-only TagLib::IOStream
// over Platform::File, so that TagLib never opens a file by name and reads
// nothing the caller did not open, lock and check. Inside othertags/ only.

#include "platform/Error.h"

#include <taglib/tfile.h>
#include <taglib/tiostream.h>

#include <cstddef>
#include <cstdint>

namespace Platform {
class File;
}

namespace TaggerModule {

class TagStream final : public TagLib::IOStream {
public:
    // Reads at the start of the file take at least `startRead` bytes at once.
    TagStream(Platform::File& file, std::size_t startRead);

    // What TagLib may read: [begin, end) of the file. Anything outside reads
    // as the end of the file, so no walk of TagLib's (a search for another
    // tag, say) reads on through the file.
    void SetWindow(std::uint64_t begin, std::uint64_t end);

    // TagLib reads `bytes` as the file's bytes from `at` on, and nothing
    // else (the window is theirs): for a tag put into a form TagLib reads.
    void Substitute(std::uint64_t at, const TagLib::ByteVector& bytes);

    // Bytes at a position for the caller's own look, whatever the window;
    // fewer at the end of the file.
    TagLib::ByteVector Peek(std::uint64_t position, std::size_t length);

    // A read of the file failed; what was read after it is empty.
    bool Failed() const { return error_ != Platform::Error::None; }
    Platform::Error ReadError() const { return error_; }

    // TagLib's tags are read from a TagLib::File: this one is only the stream.
    class File final : public TagLib::File {
    public:
        explicit File(TagStream& stream) : TagLib::File(&stream) {}
        TagLib::Tag* tag() const override { return nullptr; }
        TagLib::AudioProperties* audioProperties() const override { return nullptr; }
        bool save() override { return false; }
    };

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override;
    long tell() const override;
    long length() override;
    void truncate(long) override {}

private:
    // The bytes [position, position + length) of the file, through the one
    // block of the file kept (grown when a read meets it, else replaced).
    TagLib::ByteVector Read(std::uint64_t position, std::size_t length);
    bool ReadInto(std::uint64_t position, std::size_t length, TagLib::ByteVector& into);

    Platform::File& file_;
    std::uint64_t size_;
    std::size_t startRead_;
    std::uint64_t windowBegin_ = 0;
    std::uint64_t windowEnd_;
    std::uint64_t position_ = 0;
    TagLib::ByteVector block_;
    std::uint64_t blockAt_ = 0;
    Platform::Error error_ = Platform::Error::None;
};

}  // namespace TaggerModule
