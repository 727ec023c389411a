#include "tag/TagFile.h"

#include <algorithm>
#include <array>
#include <span>

namespace TaggerModule {
namespace {

using Platform::Access;
using Platform::Error;

// "APE" in front of "TAGEX...": the header of an APEv2 tag that is exactly
// 131 bytes long and ends the file, not an ID3v1 tag.
constexpr std::array<std::uint8_t, 3> ApeStart = {0x41, 0x50, 0x45};  // "APE"
constexpr std::array<std::uint8_t, 2> ApeRest = {0x45, 0x58};         // "EX", after "TAG"

Error WriteFailure(const Platform::File& file)
{
    return file.LastError() == Error::None ? Error::ShortWrite : file.LastError();
}

}  // namespace

Error ReadId3v1(Platform::File& file, TrailerBytes& trailer, bool& isTag)
{
    trailer.fill(0);
    isTag = false;
    const std::uint64_t size = file.Size();
    if (size < Trailer::Size)
        return Error::TooShort;
    // The three bytes before the trailer come with it, in the same read.
    std::array<std::uint8_t, ApeStart.size() + Trailer::Size> tail{};
    const std::size_t before = size >= tail.size() ? ApeStart.size() : 0;
    const std::span<std::uint8_t> into = std::span(tail).last(Trailer::Size + before);
    if (file.ReadAt(size - into.size(), into) != into.size())
        return file.LastError() == Error::None ? Error::ReadFailed : file.LastError();
    std::copy(tail.begin() + ApeStart.size(), tail.end(), trailer.begin());
    const bool apeHeader = before > 0 && std::equal(ApeStart.begin(), ApeStart.end(), tail.begin()) &&
                           std::equal(ApeRest.begin(), ApeRest.end(), trailer.begin() + Trailer::IdLength);
    isTag = std::equal(Trailer::Id.begin(), Trailer::Id.end(), trailer.begin()) && !apeHeader;
    return Error::None;
}

Error ReadTrailer(Platform::File& file, TrailerBytes& trailer)
{
    bool isTag = false;
    return ReadId3v1(file, trailer, isTag);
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

Error ReadTagOpened(Platform::File& file, MP3Tag& tag, TrailerBytes* bytes)
{
    TrailerBytes trailer;
    bool isTag = false;
    const Error error = ReadId3v1(file, trailer, isTag);
    if (error != Error::None)
        return error;
    if (bytes)
        *bytes = trailer;
    if (isTag)
        TrailerToRecord(trailer, tag);
    else
        tag.HasTag = false;
    return error;
}

Error ReadTagDetailed(const std::string& path, MP3Tag& tag, TrailerBytes* bytes, Platform::FileSystem& fs)
{
    Error error = Error::None;
    auto file = fs.Open(path, Access::Read, error);
    return file ? ReadTagOpened(*file, tag, bytes) : error;
}

Error ReadTagDetailed(const std::string& path, MP3Tag& tag, Platform::FileSystem& fs)
{
    return ReadTagDetailed(path, tag, nullptr, fs);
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
    bool isTag = false;
    if (const Error error = ReadId3v1(file, old, isTag); error != Error::None)
        return error;
    return WriteTagOpened(file, path, tag, observer, old, isTag);
}

Error WriteTagOpened(Platform::File& file, const std::string& path, const MP3Tag& tag, WriteObserver* observer,
                     const TrailerBytes& old, bool isTag)
{
    // Of the scratch record only HasTag would be looked at, and that is the
    // test for a tag alone (isTag): no need to decode the fields.
    const bool overwrite = isTag;
    const std::uint64_t size = file.Size();
    const TrailerBytes bytes = RecordToTrailer(tag);
    if (observer && !observer->Admit(TagWrite{path, size, overwrite, old, bytes, false}))
        return Error::Stopped;

    if (overwrite)
        return OverwriteTrailer(file, size - Trailer::Size, old, bytes);
    // At the end as it is when the trailer goes out: another program's
    // appends since the open stay whole. A short append is cut off again.
    Error error = Error::None;
    file.Append(bytes, error);
    return error;
}

Error WriteTagDetailed(const std::string& path, const MP3Tag& tag, WriteObserver* observer, Platform::FileSystem& fs)
{
    Error error = Error::None;
    auto file = fs.OpenUnderLinkRule(path, Access::ReadWrite, error);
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
    auto file = fs.OpenUnderLinkRule(path, Access::ReadWrite, error);
    if (!file)
        return error;
    TrailerBytes old;
    bool isTag = false;
    if (error = ReadId3v1(*file, old, isTag); error != Error::None)
        return error == Error::TooShort ? Error::None : error;
    if (!isTag)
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
