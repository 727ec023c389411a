#pragma once

#include "platform/Error.h"
#include "platform/File.h"
#include "tag/MP3Tag.h"
#include "tag/Trailer.h"

#include <cstdint>
#include <string>

namespace TaggerModule {

// What a tag write is about to change, told after the open and before the 128
// bytes go out.
struct TagWrite {
    const std::string& Path;
    std::uint64_t SizeBefore;
    bool Overwrites;                  // false: the trailer is appended
    const TrailerBytes& OldTrailer;   // the bytes being replaced; meaningful only when Overwrites
    const TrailerBytes& NewTrailer;
    // The trailer OldTrailer is cut off (Overwrites is false then); NewTrailer
    // holds the 128 bytes that end the file afterwards, zeros where the file
    // is shorter.
    bool Removes;
};

class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    virtual void BeforeWrite(const TagWrite& write) = 0;
    // Asked in place of BeforeWrite by a writer whose run can be stopped while
    // files are in flight: false leaves the file as it is (Error::Stopped).
    virtual bool Admit(const TagWrite& write)
    {
        BeforeWrite(write);
        return true;
    }
};

// 0 when the file was opened and all of its last 128 bytes read, -1 otherwise
// (the record is then untouched). HasTag tells whether a tag was found.
std::int16_t ReadTag(const std::string& path, MP3Tag& tag);

// 0 when a trailer was written (over the existing one, or appended), -1 otherwise.
std::int16_t WriteTag(const std::string& path, const MP3Tag& tag);

// The same operations with the reason of a failure (Error::None on success).
Platform::Error ReadTagDetailed(const std::string& path, MP3Tag& tag,
                                Platform::FileSystem& fs = Platform::NativeFileSystem());
// The same, with the last 128 bytes as read (what a file holds, where the
// record would show it otherwise) in bytes.
Platform::Error ReadTagDetailed(const std::string& path, MP3Tag& tag, TrailerBytes* bytes,
                                Platform::FileSystem& fs = Platform::NativeFileSystem());

// A write that falls short leaves the file with its exact previous bytes and size.
// The path is followed under the link rule (File.h), as every path a user names.
Platform::Error WriteTagDetailed(const std::string& path, const MP3Tag& tag,
                                 WriteObserver* observer = nullptr,
                                 Platform::FileSystem& fs = Platform::NativeFileSystem());

// The same on a file the caller opened (for the write: Access::ReadWrite, held
// exclusively): the last 128 bytes are read, the overwrite or append decided and
// the trailer written through that one descriptor. The path is only told to
// the observer.
// Writes `next` over the 128 bytes at `position` that read `now`. A write that
// falls short puts back the bytes that went out: the file keeps its exact
// previous bytes.
Platform::Error OverwriteTrailer(Platform::File& file, std::uint64_t position, const TrailerBytes& now,
                                 const TrailerBytes& next);

Platform::Error ReadTagOpened(Platform::File& file, MP3Tag& tag, TrailerBytes* bytes = nullptr);

// The last 128 bytes of an open file, and whether they are an ID3v1 tag:
// they begin with "TAG", and that "TAG" is not the middle of "APETAGEX", the
// header of an APEv2 tag of exactly 131 bytes that ends the file. Anything
// short of all 128 bytes is a failure (Error::TooShort for a shorter file).
Platform::Error ReadId3v1(Platform::File& file, TrailerBytes& trailer, bool& isTag);

// Cuts the ID3v1 trailer off a file, through one read-write open (the path
// under the link rule); the observer is told first. Error::None with `removed` false when the file has no tag.
Platform::Error RemoveTagDetailed(const std::string& path, bool& removed, WriteObserver* observer = nullptr,
                                  Platform::FileSystem& fs = Platform::NativeFileSystem());
// The bytes that end a file of `size` once its last 128 are cut off: the 128
// before them, zeros in front where the file is shorter.
Platform::Error TailBeforeTrailer(Platform::File& file, std::uint64_t size, TrailerBytes& tail);
Platform::Error WriteTagOpened(Platform::File& file, const std::string& path, const MP3Tag& tag,
                               WriteObserver* observer);
// The same with the last 128 bytes read already through this open
// (ReadId3v1), and whether they are a tag.
Platform::Error WriteTagOpened(Platform::File& file, const std::string& path, const MP3Tag& tag,
                               WriteObserver* observer, const TrailerBytes& last128, bool isTag);
// The last 128 bytes of an open file; TooShort for a file of fewer. Whether
// they are a tag is ReadId3v1's to say.
Platform::Error ReadTrailer(Platform::File& file, TrailerBytes& trailer);

}  // namespace TaggerModule
