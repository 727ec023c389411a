#include "othertags/OtherTags.h"

#include "othertags/TagStream.h"
#include "platform/File.h"
#include "platform/Utf.h"

#include <taglib/apefooter.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tstringlist.h>

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace TaggerModule {
namespace {

using Platform::Error;

// The ID3v2 header at the start of the file, and the frame headers after it.
namespace Id3v2Layout {
inline constexpr std::size_t HeaderSize = 10;
inline constexpr std::size_t MajorOffset = 3;
inline constexpr std::size_t FooterSize = 10;
}  // namespace Id3v2Layout

// The APE footer: the last 32 bytes of the tag, before an ID3v1 trailer.
namespace ApeLayout {
inline constexpr std::size_t FooterSize = 32;
inline constexpr std::size_t HeaderSize = 32;
inline constexpr std::size_t ItemHeaderSize = 8;  // the value's length and the flags, both 32-bit
inline constexpr std::size_t MaxKeyLength = 255;
}  // namespace ApeLayout

// The start of the file is read at once: the ID3v2 header and the whole of
// most tags without a picture.
constexpr std::size_t StartRead = 4096;

std::u16string TextOf(const TagLib::String& text)
{
    return Platform::DecodeName(text.to8Bit(true));
}

// Several values of one frame (ID3v2.4 separates them by a NUL) read as
// "A/B", as in ID3v2.3.
std::u16string Joined(const TagLib::StringList& values)
{
    std::u16string joined;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it != values.begin())
            joined += u'/';
        joined += TextOf(*it);
    }
    return joined;
}

std::optional<std::u16string> TextFrame(const TagLib::ID3v2::Tag& tag, const char* id)
{
    const auto found = tag.frameListMap().find(id);
    if (found == tag.frameListMap().end() || found->second.isEmpty())
        return std::nullopt;
    const auto* frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(found->second.front());
    if (!frame)
        return TextOf(found->second.front()->toString());
    return Joined(frame->fieldList());
}

// The genre's first value: "(17)" has become "17" or the name of 17 when it
// read so (TagLib does that for every version).
std::optional<std::u16string> GenreFrame(const TagLib::ID3v2::Tag& tag)
{
    const auto found = tag.frameListMap().find("TCON");
    if (found == tag.frameListMap().end() || found->second.isEmpty())
        return std::nullopt;
    const auto* frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(found->second.front());
    if (!frame)
        return std::nullopt;
    for (const TagLib::String& value : frame->fieldList()) {
        if (!value.isEmpty())
            return TextOf(value);
    }
    return std::u16string();
}

// The comment without a description, as players show it; else the first
// one that is no player's private note (iTunes keeps its own in comments).
std::optional<std::u16string> CommentFrame(const TagLib::ID3v2::Tag& tag)
{
    const auto found = tag.frameListMap().find("COMM");
    if (found == tag.frameListMap().end())
        return std::nullopt;
    const TagLib::ID3v2::CommentsFrame* chosen = nullptr;
    for (const TagLib::ID3v2::Frame* frame : found->second) {
        const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(frame);
        if (!comment)
            continue;
        if (comment->description().isEmpty()) {
            chosen = comment;
            break;
        }
        if (!chosen && !comment->description().startsWith("iTun"))
            chosen = comment;
    }
    if (!chosen)
        return std::nullopt;
    return TextOf(chosen->text());
}

OtherTagFields Id3v2Fields(const TagLib::ID3v2::Tag& tag)
{
    OtherTagFields fields;
    fields.title = TextFrame(tag, "TIT2");
    fields.artist = TextFrame(tag, "TPE1");
    fields.album = TextFrame(tag, "TALB");
    fields.year = TextFrame(tag, "TDRC");  // TYER of v2.3 (and TYE of v2.2) come in as TDRC
    fields.comment = CommentFrame(tag);
    fields.genre = GenreFrame(tag);
    fields.track = TextFrame(tag, "TRCK");
    return fields;
}

std::optional<std::u16string> ApeItem(const TagLib::APE::Tag& tag, const char* key)
{
    const auto found = tag.itemListMap().find(key);
    if (found == tag.itemListMap().end() || found->second.type() != TagLib::APE::Item::Text)
        return std::nullopt;
    return Joined(found->second.values());
}

OtherTagFields ApeFields(const TagLib::APE::Tag& tag)
{
    OtherTagFields fields;
    fields.title = ApeItem(tag, "TITLE");
    fields.artist = ApeItem(tag, "ARTIST");
    fields.album = ApeItem(tag, "ALBUM");
    fields.year = ApeItem(tag, "YEAR");
    fields.comment = ApeItem(tag, "COMMENT");
    if (auto genre = ApeItem(tag, "GENRE")) {
        // Several genres: the first, as for ID3v2.
        fields.genre = genre->substr(0, std::min(genre->find(u'/'), genre->size()));
    }
    fields.track = ApeItem(tag, "TRACK");
    return fields;
}

// TagLib keeps its frame header class to frames; this names it for the walk below.
struct FrameHeaderOf final : TagLib::ID3v2::Frame {
    using Header = TagLib::ID3v2::Frame::Header;
};

// The frames as TagLib walks them, with TagLib's own frame headers: whether
// one runs past the end of the tag, which TagLib would take for the end of
// the frames and say nothing. `truncated`: the data is only the start of the
// tag, so a frame cut off at its end is no fault.
bool FramesOverrun(const TagLib::ByteVector& tagData, const TagLib::ID3v2::Header& header, bool truncated)
{
    TagLib::ByteVector data = tagData;
    const unsigned version = header.majorVersion();
    // Up to v2.3 the whole tag is unsynchronised at once; in v2.4 each frame is.
    if (header.unsynchronisation() && version <= 3)
        data = TagLib::ID3v2::SynchData::decode(data);
    std::size_t position = 0;
    std::size_t end = data.size();
    if (header.extendedHeader()) {
        const std::size_t extended = TagLib::ID3v2::SynchData::toUInt(data.mid(0, 4));
        if (extended > end)
            return !truncated;
        position = extended;
    }
    if (header.footerPresent() && !truncated && end >= Id3v2Layout::FooterSize)
        end -= Id3v2Layout::FooterSize;
    const std::size_t frameHeaderSize = TagLib::ID3v2::Frame::headerSize(version);
    while (position + frameHeaderSize <= end) {
        if (data.at(static_cast<unsigned>(position)) == 0)
            return false;  // the padding
        const FrameHeaderOf::Header frame(data.mid(static_cast<unsigned>(position)), version);
        // An ID that is no frame's ends the frames for TagLib too: whatever
        // follows is taken as padding.
        const TagLib::ByteVector id = frame.frameID();
        const bool validId = id.size() == (version < 3 ? 3u : 4u) &&
                             std::all_of(id.begin(), id.end(), [](char c) {
                                 return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                             });
        if (!validId || frame.frameSize() == 0)
            return false;
        if (frame.frameSize() > end - position - frameHeaderSize)
            return !truncated;
        position += frameHeaderSize + frame.frameSize();
    }
    return false;
}

// The items as the footer counts them: whether one runs past the end of the tag.
bool ItemsOverrun(const TagLib::ByteVector& items, unsigned itemCount)
{
    std::size_t position = 0;
    for (unsigned i = 0; i < itemCount; ++i) {
        if (items.size() - position < ApeLayout::ItemHeaderSize + 2)
            return true;
        const std::size_t valueLength = items.toUInt(static_cast<unsigned>(position), false);
        const std::size_t keyStart = position + ApeLayout::ItemHeaderSize;
        const int keyEnd = items.find('\0', static_cast<unsigned>(keyStart));
        if (keyEnd < 0 || static_cast<std::size_t>(keyEnd) - keyStart > ApeLayout::MaxKeyLength)
            return true;
        const std::size_t valueStart = static_cast<std::size_t>(keyEnd) + 1;
        if (valueLength > items.size() - valueStart)
            return true;
        position = valueStart + valueLength;
    }
    return false;
}

struct Id3v2Probe {
    bool found = false;
    OtherTag tag;
};

// truncatedTo: read at most this many bytes of the tag and take them as the
// whole (the check of a batch from names: text frames come first in practice).
Error ReadId3v2(Platform::File& file, TagStream& stream, Id3v2Probe& probe, std::size_t truncatedTo)
{
    const TagLib::ByteVector start = stream.Peek(0, Id3v2Layout::HeaderSize);
    if (stream.Failed())
        return stream.ReadError();
    if (start.size() < Id3v2Layout::HeaderSize || !start.startsWith(TagLib::ID3v2::Header::fileIdentifier()))
        return Error::None;
    probe.found = true;
    OtherTag& tag = probe.tag;
    tag.kind = OtherTagKind::Id3v2;
    tag.offset = 0;
    const TagLib::ID3v2::Header header(start);
    tag.major = static_cast<unsigned char>(start[Id3v2Layout::MajorOffset]);
    tag.revision = static_cast<int>(header.revisionNumber());
    tag.size = header.completeTagSize();
    const bool sizeIsSynchsafe =
        std::all_of(start.begin() + 6, start.begin() + 10, [](char c) { return (c & 0x80) == 0; });
    if (!sizeIsSynchsafe || tag.major < 2 || tag.major > 4 || tag.revision == 0xFF) {
        tag.error = Error::Id3v2Damaged;
        return Error::None;
    }
    if (tag.size > file.Size()) {
        tag.error = Error::Id3v2PastEnd;
        return Error::None;
    }
    if (header.tagSize() > MaxTagBytes) {
        tag.error = Error::Id3v2TooLarge;
        return Error::None;
    }
    if (header.tagSize() == 0)
        return Error::None;  // no frames
    const bool truncated = truncatedTo < tag.size;
    stream.SetWindow(0, truncated ? truncatedTo : tag.size);
    const TagLib::ByteVector body = stream.Peek(Id3v2Layout::HeaderSize, header.tagSize());
    if (stream.Failed())
        return stream.ReadError();
    if (FramesOverrun(body, header, truncated)) {
        tag.error = Error::Id3v2Damaged;
        return Error::None;
    }
    TagStream::File taglibFile(stream);
    const TagLib::ID3v2::Tag parsed(&taglibFile, 0);
    if (stream.Failed())
        return stream.ReadError();
    tag.fields = Id3v2Fields(parsed);
    return Error::None;
}

Error ReadApe(Platform::File& file, TagStream& stream, bool id3v1Present, std::vector<OtherTag>& tags)
{
    const std::uint64_t size = file.Size();
    const std::uint64_t end = id3v1Present && size >= 128 ? size - 128 : size;
    if (end < ApeLayout::FooterSize)
        return Error::None;
    const std::uint64_t footerAt = end - ApeLayout::FooterSize;
    const TagLib::ByteVector footerBytes = stream.Peek(footerAt, ApeLayout::FooterSize);
    if (stream.Failed())
        return stream.ReadError();
    if (footerBytes.size() < ApeLayout::FooterSize || !footerBytes.startsWith(TagLib::APE::Footer::fileIdentifier()))
        return Error::None;
    const TagLib::APE::Footer footer(footerBytes);
    OtherTag tag;
    tag.kind = OtherTagKind::Ape;
    tag.major = footer.version() == 1000 ? 1 : footer.version() == 2000 ? 2 : static_cast<int>(footer.version());
    const std::uint64_t tagSize = footer.tagSize();  // the items and the footer
    const std::uint64_t headerSize = footer.headerPresent() ? ApeLayout::HeaderSize : 0;
    tag.size = tagSize + headerSize;
    tag.offset = end >= tag.size ? end - tag.size : 0;
    if (tagSize < ApeLayout::FooterSize || (tag.major != 1 && tag.major != 2))
        tag.error = Error::ApeDamaged;
    else if (tag.size > end)
        tag.error = Error::ApePastEnd;
    else if (tagSize > MaxTagBytes)
        tag.error = Error::ApeTooLarge;
    if (tag.error == Error::None && tagSize > ApeLayout::FooterSize) {
        const std::uint64_t itemsAt = end - tagSize;
        stream.SetWindow(itemsAt, end);
        const TagLib::ByteVector items =
            stream.Peek(itemsAt, static_cast<std::size_t>(tagSize - ApeLayout::FooterSize));
        if (stream.Failed())
            return stream.ReadError();
        if (ItemsOverrun(items, footer.itemCount())) {
            tag.error = Error::ApeDamaged;
        } else {
            TagStream::File taglibFile(stream);
            const TagLib::APE::Tag parsed(&taglibFile, static_cast<long>(footerAt - itemsAt));
            if (stream.Failed())
                return stream.ReadError();
            tag.fields = ApeFields(parsed);
        }
    }
    tags.push_back(std::move(tag));
    return Error::None;
}

}  // namespace

const OtherTag* OtherTags::Find(OtherTagKind kind) const
{
    const auto found = std::find_if(tags.begin(), tags.end(), [kind](const OtherTag& tag) { return tag.kind == kind; });
    return found == tags.end() ? nullptr : &*found;
}

const OtherTag* OtherTags::Source() const
{
    for (const OtherTag& tag : tags) {
        if (tag.error != Error::None || !tag.fields.Empty())
            return &tag;
    }
    return nullptr;
}

Error ReadOtherTags(Platform::File& file, bool id3v1Present, OtherTags& tags, bool all)
{
    tags.tags.clear();
    try {
        TagStream stream(file, StartRead);
        Id3v2Probe probe;
        if (const Error error = ReadId3v2(file, stream, probe, std::numeric_limits<std::size_t>::max());
            error != Error::None)
            return error;
        if (probe.found)
            tags.tags.push_back(std::move(probe.tag));
        // The APE tag is looked for at the end only when it can matter.
        if (!all && tags.Source())
            return Error::None;
        return ReadApe(file, stream, id3v1Present, tags.tags);
    } catch (const std::bad_alloc&) {
        return Error::ReadFailed;
    }
}

Error ReadId3v2Tag(Platform::File& file, std::optional<OtherTag>& tag)
{
    tag.reset();
    try {
        TagStream stream(file, StartRead);
        Id3v2Probe probe;
        if (const Error error = ReadId3v2(file, stream, probe, StartRead); error != Error::None)
            return error;
        if (probe.found)
            tag = std::move(probe.tag);
        return Error::None;
    } catch (const std::bad_alloc&) {
        return Error::ReadFailed;
    }
}

std::string OtherTagName(const OtherTag& tag)
{
    if (tag.kind == OtherTagKind::Ape)
        return "APEv" + std::to_string(tag.major);
    return "ID3v2." + std::to_string(tag.major);
}

}  // namespace TaggerModule
