#pragma once

#include "platform/Error.h"
#include "platform/File.h"
#include "tag/MP3Tag.h"
#include "tag/Trailer.h"

#include <cstdint>
#include <string>

namespace TaggerModule {

// What a tag write is about to change, told after the open for writing and
// before the 128 bytes go out.
struct TagWrite {
    const std::string& Path;
    std::uint64_t SizeBefore;
    bool Overwrites;                  // false: the trailer is appended
    const TrailerBytes& OldTrailer;   // the bytes being replaced; meaningful only when Overwrites
    const TrailerBytes& NewTrailer;
};

class WriteObserver {
public:
    virtual ~WriteObserver() = default;
    virtual void BeforeWrite(const TagWrite& write) = 0;
};

// 0 when the file was opened and its trailer position read, -1 otherwise (the
// record is then untouched). HasTag tells whether a tag was found.
std::int16_t ReadTag(const std::string& path, MP3Tag& tag);

// 0 when a trailer was written (over the existing one, or appended), -1 otherwise.
std::int16_t WriteTag(const std::string& path, const MP3Tag& tag);

// The same operations with the reason of a failure (Error::None on success).
Platform::Error ReadTagDetailed(const std::string& path, MP3Tag& tag,
                                Platform::FileSystem& fs = Platform::NativeFileSystem());

// A write that falls short leaves the file with its exact previous bytes and size.
Platform::Error WriteTagDetailed(const std::string& path, const MP3Tag& tag,
                                 WriteObserver* observer = nullptr,
                                 Platform::FileSystem& fs = Platform::NativeFileSystem());

}  // namespace TaggerModule
