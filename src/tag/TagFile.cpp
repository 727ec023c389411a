#include "tag/TagFile.h"

#include <algorithm>
#include <span>

namespace TaggerModule {
namespace {

using Platform::Access;
using Platform::Error;

Error WriteFailure(const Platform::File& file)
{
    return file.LastError() == Error::None ? Error::ShortWrite : file.LastError();
}

}  // namespace

// Anything short of all 128 bytes is a failure: a partial trailer would be
// taken for "no tag" and a second one appended.
Error ReadTrailer(Platform::File& file, TrailerBytes& trailer)
{
    trailer.fill(0);
    const std::uint64_t size = file.Size();
    if (size < Trailer::Size)
        return Error::TooShort;
    if (file.ReadAt(size - Trailer::Size, trailer) == Trailer::Size)
        return Error::None;
    return file.LastError() == Error::None ? Error::ReadFailed : file.LastError();
}

Error OverwriteTrailer(Platform::File& file, std::uint64_t position, const TrailerBytes& now,
                       const TrailerBytes& next)
{
    const std::size_t written = file.WriteAt(position, next);
    if (written == next.size())
        return Error::None;
    // Never leave a torn trailer: put back the part that went out. Only those
    // bytes are written again: they are the ones known to be writable.
    const Error error = WriteFailure(file);
    if (written > 0)
        file.WriteAt(position, std::span<const std::uint8_t>(now).first(written));
    return error;
}

Error ReadTagOpened(Platform::File& file, MP3Tag& tag)
{
    TrailerBytes trailer;
    const Error error = ReadTrailer(file, trailer);
    if (error == Error::None)
        TrailerToRecord(trailer, tag);
    return error;
}

Error ReadTagDetailed(const std::string& path, MP3Tag& tag, Platform::FileSystem& fs)
{
    Error error = Error::None;
    auto file = fs.Open(path, Access::Read, error);
    return file ? ReadTagOpened(*file, tag) : error;
}

std::int16_t ReadTag(const std::string& path, MP3Tag& tag)
{
    return ReadTagDetailed(path, tag) == Error::None ? 0 : -1;
}

Error WriteTagOpened(Platform::File& file, const std::string& path, const MP3Tag& tag, WriteObserver* observer)
{
    // The read decides between overwriting and appending, on the same open file
    // the write goes to: nothing can be swapped in between.
    TrailerBytes old;
    if (const Error error = ReadTrailer(file, old); error != Error::None)
        return error;
    return WriteTagOpened(file, path, tag, observer, old);
}

Error WriteTagOpened(Platform::File& file, const std::string& path, const MP3Tag& tag, WriteObserver* observer,
                     const TrailerBytes& old)
{
    // Of the scratch record only HasTag would be looked at, and that is the
    // "TAG" test alone: no need to decode the fields.
    const bool overwrite = std::equal(Trailer::Id.begin(), Trailer::Id.end(), old.begin());
    const std::uint64_t size = file.Size();
    const std::uint64_t position = overwrite ? size - Trailer::Size : size;

    const TrailerBytes bytes = RecordToTrailer(tag);
    if (observer && !observer->Admit(TagWrite{path, size, overwrite, old, bytes, false}))
        return Error::Stopped;

    if (overwrite)
        return OverwriteTrailer(file, position, old, bytes);
    const std::size_t written = file.WriteAt(position, bytes);
    if (written == bytes.size())
        return Error::None;
    // Never leave a torn trailer: cut off the part that went out.
    const Error error = WriteFailure(file);
    if (written > 0)
        file.Truncate(size);
    return error;
}

Error WriteTagDetailed(const std::string& path, const MP3Tag& tag, WriteObserver* observer, Platform::FileSystem& fs)
{
    Error error = Error::None;
    auto file = fs.Open(path, Access::ReadWrite, error);
    return file ? WriteTagOpened(*file, path, tag, observer) : error;
}

std::int16_t WriteTag(const std::string& path, const MP3Tag& tag)
{
    return WriteTagDetailed(path, tag) == Error::None ? 0 : -1;
}

Error TailBeforeTrailer(Platform::File& file, std::uint64_t size, TrailerBytes& tail)
{
    tail.fill(0);
    if (size < Trailer::Size)
        return Error::TooShort;
    const std::uint64_t end = size - Trailer::Size;
    const std::uint64_t start = end >= Trailer::Size ? end - Trailer::Size : 0;
    const std::size_t want = static_cast<std::size_t>(end - start);
    const auto into = std::span<std::uint8_t>(tail).last(want);
    if (file.ReadAt(start, into) == want)
        return Error::None;
    return file.LastError() == Error::None ? Error::ReadFailed : file.LastError();
}

Error RemoveTagDetailed(const std::string& path, bool& removed, WriteObserver* observer, Platform::FileSystem& fs)
{
    removed = false;
    Error error = Error::None;
    auto file = fs.Open(path, Access::ReadWrite, error);
    if (!file)
        return error;
    TrailerBytes old;
    if (error = ReadTrailer(*file, old); error != Error::None)
        return error == Error::TooShort ? Error::None : error;
    if (!std::equal(Trailer::Id.begin(), Trailer::Id.end(), old.begin()))
        return Error::None;
    const std::uint64_t size = file->Size();
    TrailerBytes tail;
    if (error = TailBeforeTrailer(*file, size, tail); error != Error::None)
        return error;
    if (observer)
        observer->BeforeWrite(TagWrite{path, size, false, old, tail, true});
    if (!file->Truncate(size - Trailer::Size))
        return WriteFailure(*file);
    removed = true;
    return Error::None;
}

}  // namespace TaggerModule
