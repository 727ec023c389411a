#pragma once

// The tags other programs write into an MP3 file beside ID3v1: an ID3v2 tag
// at its start and an APEv2 tag at its end (before the ID3v1 trailer when
// there is one). Their frames and items are decoded by TagLib, which reads
// them only through the file the caller opened, and only the bytes a tag's
// header declares, up to MaxTagBytes.

#include "platform/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class File;
}

namespace TaggerModule {

enum class OtherTagKind : std::uint8_t { Id3v2, Ape };

// The most of a tag that is read; a tag that declares more is not read at all
// (Id3v2TooLarge, ApeTooLarge). Cover pictures make most large tags; 16 MiB
// holds the largest seen in practice many times over.
inline constexpr std::uint64_t MaxTagBytes = 16u << 20;

// The text of the fields an ID3v1 tag has room for, as the tag holds them
// (composed, NFC); nullopt where the tag has no such frame or item.
struct OtherTagFields {
    std::optional<std::u16string> title, artist, album;
    std::optional<std::u16string> year;     // ID3v2: the recording time ("2001-05-03"), its year in v2.3
    std::optional<std::u16string> comment;  // the comment without a description, else the first
    std::optional<std::u16string> genre;    // as named: "Rock", "17" or "(17)" each give Rock's name or number
    std::optional<std::u16string> track;    // "7" or "7/12"

    bool Empty() const { return !title && !artist && !album && !year && !comment && !genre && !track; }
};

struct OtherTag {
    OtherTagKind kind = OtherTagKind::Id3v2;
    // ID3v2: 2, 3 or 4 and the revision; APE: 1 or 2 and 0.
    int major = 0;
    int revision = 0;
    std::uint64_t offset = 0;  // of its first byte in the file
    std::uint64_t size = 0;    // all its bytes, headers and footer included, as declared
    // Why its fields could not be read (damaged, past the end of the file,
    // larger than MaxTagBytes); None when they were. A damaged tag has no fields.
    Platform::Error error = Platform::Error::None;
    OtherTagFields fields;
};

// What the file has, ID3v2 first. `id3v1Present`: the file's last 128 bytes
// are an ID3v1 trailer, which an APE tag then stands before.
struct OtherTags {
    std::vector<OtherTag> tags;

    const OtherTag* Find(OtherTagKind kind) const;
    // The tag an ID3v1 tag is filled from: the ID3v2 tag, or the APE tag
    // where there is no ID3v2 tag or it holds none of the fields. Null when
    // neither has a field. A damaged tag that would have been the one is
    // returned all the same, for its error.
    const OtherTag* Source() const;
};

// How ID3v2 frames are decoded: the common ones straight from their bytes,
// as TagLib would (the fastest), or every one by TagLib (its twin, for tests).
enum class ReadWay { Fastest, TagLibAlone };

// Reads the file's ID3v2 and APE tags through the open file. The error of
// the call is the file's (a read that fails); a damaged tag is told in its
// own OtherTag::error. Without `all`, the APE tag is read only where the
// ID3v2 tag cannot be the source (see Source): one read less per file.
Platform::Error ReadOtherTags(Platform::File& file, bool id3v1Present, OtherTags& tags, bool all = true,
                              ReadWay way = ReadWay::Fastest);

// Only the ID3v2 tag (for the warning that it disagrees with a new ID3v1
// tag): nullopt when the file has none.
Platform::Error ReadId3v2Tag(Platform::File& file, std::optional<OtherTag>& tag);

// "ID3v2.4", "APEv2": the kind and the version as people name them.
std::string OtherTagName(const OtherTag& tag);

}  // namespace TaggerModule
