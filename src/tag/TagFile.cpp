#include "tag/TagFile.h"

#include <algorithm>
#include <span>

namespace TaggerModule {
namespace {

using Platform::Access;
using Platform::Error;

// Reads the last 128 bytes; also gives the size seen, for the writer.
Error ReadTrailer(const std::string& path, Platform::FileSystem& fs, TrailerBytes& trailer, std::uint64_t& size)
{
    Error error = Error::None;
    auto file = fs.Open(path, Access::Read, error);
    if (!file)
        return error;
    size = file->Size();
    trailer.fill(0);
    if (size < Trailer::Size)
        return Error::TooShort;
    const std::size_t got = file->ReadAt(size - Trailer::Size, trailer);
    if (got == 0)
        return file->LastError() == Error::None ? Error::TooShort : file->LastError();
    return Error::None;
}

}  // namespace

Error ReadTagDetailed(const std::string& path, MP3Tag& tag, Platform::FileSystem& fs)
{
    TrailerBytes trailer;
    std::uint64_t size = 0;
    const Error error = ReadTrailer(path, fs, trailer, size);
    if (error != Error::None)
        return error;
    TrailerToRecord(trailer, tag);
    return Error::None;
}

std::int16_t ReadTag(const std::string& path, MP3Tag& tag)
{
    return ReadTagDetailed(path, tag) == Error::None ? 0 : -1;
}

Error WriteTagDetailed(const std::string& path, const MP3Tag& tag, WriteObserver* observer, Platform::FileSystem& fs)
{
    // The read decides between overwriting and appending; a file that cannot
    // be read is never opened for writing.
    TrailerBytes old;
    std::uint64_t sizeRead = 0;
    Error error = ReadTrailer(path, fs, old, sizeRead);
    if (error != Error::None)
        return error;
    // Of the scratch record only HasTag would be looked at, and that is the
    // "TAG" test alone: no need to decode the fields.
    const bool overwrite = std::equal(Trailer::Id.begin(), Trailer::Id.end(), old.begin());

    auto file = fs.Open(path, Access::Write, error);
    if (!file)
        return error;
    const std::uint64_t size = file->Size();
    // Another program changed the file between our two opens: the trailer
    // position we decided on may no longer be a trailer.
    if (size != sizeRead)
        return Error::FileChanged;
    const std::uint64_t position = overwrite ? size - Trailer::Size : size;

    const TrailerBytes bytes = RecordToTrailer(tag);
    if (observer)
        observer->BeforeWrite(TagWrite{path, size, overwrite, old, bytes});

    const std::size_t written = file->WriteAt(position, bytes);
    if (written == bytes.size())
        return Error::None;

    error = file->LastError() == Error::None ? Error::ShortWrite : file->LastError();
    if (written > 0) {
        // Never leave a torn trailer: undo the part that went out.
        // Only the bytes that went out are put back: they are the ones known
        // to be writable.
        if (overwrite)
            file->WriteAt(position, std::span<const std::uint8_t>(old).first(written));
        else
            file->Truncate(size);
    }
    return error;
}

std::int16_t WriteTag(const std::string& path, const MP3Tag& tag)
{
    return WriteTagDetailed(path, tag) == Error::None ? 0 : -1;
}

}  // namespace TaggerModule
