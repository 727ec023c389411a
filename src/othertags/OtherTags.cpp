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
inline constexpr std::size_t FlagsOffset = 5;
inline constexpr std::size_t SizeOffset = 6;
inline constexpr std::uint8_t Unsynchronised = 0x80;
inline constexpr std::uint8_t Extended = 0x40;
inline constexpr std::uint8_t Footer = 0x10;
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

// The text of the frames read here, by ID (v2.2's three-letter ones too),
// as they stand in the tag: for what TagLib cannot decode.
using RawFrames = std::vector<std::pair<TagLib::ByteVector, TagLib::ByteVector>>;

bool IsReadFrame(const TagLib::ByteVector& id)
{
    static const char* const Ids[] = {"TIT2", "TPE1", "TALB", "TDRC", "TYER", "TCON", "TRCK", "COMM",
                                      "TT2",  "TP1",  "TAL",  "TYE",  "TCO",  "TRK",  "COM"};
    return std::any_of(std::begin(Ids), std::end(Ids), [&](const char* known) { return id == known; });
}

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

// UTF-16 that its writer gave no byte order mark (TagLib reads such text as
// empty): the byte order that puts the zeros of Latin text in the high byte.
// `text` starts after the encoding byte; the first string is taken.
std::optional<std::u16string> Utf16WithoutBom(const TagLib::ByteVector& text)
{
    if (text.size() < 2)
        return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(text[0]), second = static_cast<unsigned char>(text[1]);
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))
        return std::nullopt;  // it has one: TagLib's reading stands
    std::size_t zerosEven = 0, zerosOdd = 0;
    for (unsigned i = 0; i + 1 < text.size(); i += 2) {
        zerosEven += text[i] == '\0';
        zerosOdd += text[i + 1] == '\0';
    }
    const bool bigEndian = zerosEven > zerosOdd;
    std::u16string units;
    for (unsigned i = 0; i + 1 < text.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(text[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(text[bigEndian ? i + 1 : i]);
        const char16_t unit = static_cast<char16_t>(hi << 8 | lo);
        if (unit == 0)
            break;
        units += unit;
    }
    return Platform::DecodeName(Platform::EncodeUtf8(units));
}

// A field TagLib read as empty from a frame of encoding 1 without its mark.
void FillUnmarkedUtf16(const RawFrames& raw, const char* id, const char* id22, std::optional<std::u16string>& field)
{
    if (field && !field->empty())
        return;
    for (const auto& [frameId, payload] : raw) {
        if ((frameId != id && frameId != id22) || payload.isEmpty() || payload[0] != '\1')
            continue;
        TagLib::ByteVector text = payload.mid(1);
        if (frameId == "COMM" || frameId == "COM") {
            // The language, then a description that ends in two zeros.
            text = text.mid(3);
            unsigned at = 0;
            while (at + 1 < text.size() && (text[at] != '\0' || text[at + 1] != '\0'))
                at += 2;
            text = text.mid(at + 2);
        }
        if (auto decoded = Utf16WithoutBom(text))
            field = std::move(decoded);
        return;
    }
}

// The frames read here straight from their bytes, as TagLib reads them, for
// the common tag (v2.3 or v2.4, frames without flags that change their
// bytes): TagLib's reading costs a batch more than all its system calls. It
// is TagLib's twin, checked against it on every tag of the tests and the
// fuzz target; whatever it does not read as TagLib would, it leaves to
// TagLib (nullopt).
namespace Direct {

std::optional<std::u16string> Composed(std::u16string text)
{
    if (Platform::UnitsJoined(text) < 0x80)
        return text;
    return Platform::DecodeName(Platform::EncodeUtf8(text));
}

// One string of a frame in its encoding, up to its first NUL, as TagLib's
// String reads it; `order` is the byte order of UTF-16 without a mark
// (0: none known, which TagLib reads as nothing).
std::optional<std::u16string> Piece(std::string_view bytes, int encoding, int& order)
{
    std::u16string text;
    switch (encoding) {
    case 0:
        text.resize(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
        break;
    case 3:
        text = Platform::DecodeUtf8(bytes);
        if (Platform::EncodeUtf8(text) != bytes)
            return std::nullopt;  // not UTF-8: TagLib's own handling
        break;
    case 1:
    case 2: {
        std::size_t at = 0;
        bool big = encoding == 2;
        if (encoding == 1) {
            const unsigned char a = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[0]) : 0;
            const unsigned char b = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[1]) : 0;
            if (a == 0xFF && b == 0xFE) {
                big = false;
                at = 2;
            } else if (a == 0xFE && b == 0xFF) {
                big = true;
                at = 2;
            } else if (order != 0) {
                big = order > 0;
            } else {
                return std::nullopt;
            }
            if (order == 0)
                order = big ? 1 : -1;
        }
        for (; at + 1 < bytes.size(); at += 2) {
            const auto hi = static_cast<unsigned char>(bytes[big ? at : at + 1]);
            const auto lo = static_cast<unsigned char>(bytes[big ? at + 1 : at]);
            text += static_cast<char16_t>(hi << 8 | lo);
        }
        break;
    }
    default:
        return std::nullopt;
    }
    text.resize(std::min(text.find(u'\0'), text.size()));
    // An unpaired surrogate TagLib cannot turn into UTF-8: its reading of it stands.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return std::nullopt;
    }
    return text;
}

std::size_t UnitOf(int encoding)
{
    return encoding == 1 || encoding == 2 ? 2 : 1;
}

// Where the next delimiter of the encoding starts at or after `from`, on a
// boundary of its units; npos for none.
std::size_t Delimiter(std::string_view data, std::size_t from, int encoding)
{
    const std::size_t step = UnitOf(encoding);
    for (std::size_t at = from; at + step <= data.size(); at += step) {
        if (data[at] == '\0' && (step == 1 || data[at + 1] == '\0'))
            return at;
    }
    return std::string_view::npos;
}

// A text frame's values, NUL-separated, the empty ones left out.
std::optional<std::vector<std::u16string>> Values(std::string_view payload)
{
    std::vector<std::u16string> values;
    if (payload.size() < 2)
        return values;
    const int encoding = static_cast<unsigned char>(payload[0]);
    const std::size_t step = UnitOf(encoding);
    std::size_t length = payload.size() - 1;  // as TagLib: trailing zeros off, then to whole units
    while (length > 0 && payload[length] == '\0')
        --length;
    while (length % step != 0)
        ++length;
    const std::string_view data = payload.substr(1, length);
    int order = 0;
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t end = std::min(Delimiter(data, at, encoding), data.size());
        if (end > at) {
            auto value = Piece(data.substr(at, end - at), encoding, order);
            if (!value)
                return std::nullopt;
            values.push_back(std::move(*value));
        }
        at = end + step;
    }
    return values;
}

// A comment frame's description and text.
std::optional<std::pair<std::u16string, std::u16string>> Comment(std::string_view payload)
{
    if (payload.size() < 5)
        return std::pair<std::u16string, std::u16string>();
    const int encoding = static_cast<unsigned char>(payload[0]);
    const std::string_view rest = payload.substr(4);  // after the encoding and the language
    const std::size_t split = Delimiter(rest, 0, encoding);
    if (split == std::string_view::npos)
        return std::pair<std::u16string, std::u16string>();
    const std::string_view head = rest.substr(0, split);
    const std::string_view tail = rest.substr(std::min(split + UnitOf(encoding), rest.size()));
    // An empty description, marked or not, is empty.
    int order = 0;
    const bool emptyHead = head.empty() || (encoding == 1 && head.size() == 2);
    auto description = emptyHead ? std::optional<std::u16string>(u"") : Piece(head, encoding, order);
    order = 0;
    auto text = tail.empty() ? std::optional<std::u16string>(u"") : Piece(tail, encoding, order);
    if (!description || !text)
        return std::nullopt;
    return std::pair(std::move(*description), std::move(*text));
}

std::optional<OtherTagFields> Fields(const RawFrames& raw, int major)
{
    OtherTagFields fields;
    bool year = false;
    std::optional<std::u16string> comment, anyComment;
    for (const auto& [id, bytes] : raw) {
        const std::string_view payload(bytes.data(), bytes.size());
        if (id == "COMM") {
            if (comment)
                continue;
            auto parts = Comment(payload);
            if (!parts)
                return std::nullopt;
            if (parts->first.empty())
                comment = std::move(parts->second);
            else if (!anyComment && parts->first.rfind(u"iTun", 0) != 0)
                anyComment = std::move(parts->second);
            continue;
        }
        std::optional<std::u16string>* field = id == "TIT2"   ? &fields.title
                                               : id == "TPE1" ? &fields.artist
                                               : id == "TALB" ? &fields.album
                                               : id == "TRCK" ? &fields.track
                                               : id == "TCON" ? &fields.genre
                                               : id == "TDRC" || (id == "TYER" && major == 3) ? &fields.year
                                                                                              : nullptr;
        if (id == "TYER" && major == 4)
            continue;  // no year in v2.4, for TagLib as for the standard
        if (!field)
            return std::nullopt;  // a v2.2 frame: TagLib's
        if (field == &fields.year) {
            if (year)
                return std::nullopt;  // both TDRC and TYER: whichever TagLib takes first
            year = true;
        }
        if (*field)
            continue;  // the first of its kind, as TagLib's
        const auto values = Values(payload);
        if (!values)
            return std::nullopt;
        if (field == &fields.genre) {
            // "(17)" and its like TagLib reads into numbers and names itself.
            for (const std::u16string& value : *values) {
                if (value.find(u'(') != std::u16string::npos)
                    return std::nullopt;
            }
            *field = values->empty() ? std::u16string() : (*values)[0];
            continue;
        }
        std::u16string joined;
        for (std::size_t i = 0; i < values->size(); ++i) {
            if (i > 0)
                joined += u'/';
            joined += (*values)[i];
        }
        *field = std::move(joined);
    }
    fields.comment = comment ? comment : anyComment;
    for (std::optional<std::u16string>* f : {&fields.title, &fields.artist, &fields.album, &fields.year,
                                            &fields.comment, &fields.genre, &fields.track}) {
        if (*f)
            *f = Composed(std::move(**f));
    }
    return fields;
}

}  // namespace Direct

OtherTagFields Id3v2Fields(const TagLib::ID3v2::Tag& tag, const RawFrames& raw, int major)
{
    OtherTagFields fields;
    fields.title = TextFrame(tag, "TIT2");
    fields.artist = TextFrame(tag, "TPE1");
    fields.album = TextFrame(tag, "TALB");
    fields.year = TextFrame(tag, "TDRC");  // TYER of v2.3 (and TYE of v2.2) come in as TDRC
    fields.comment = CommentFrame(tag);
    fields.genre = GenreFrame(tag);
    fields.track = TextFrame(tag, "TRCK");
    FillUnmarkedUtf16(raw, "TIT2", "TT2", fields.title);
    FillUnmarkedUtf16(raw, "TPE1", "TP1", fields.artist);
    FillUnmarkedUtf16(raw, "TALB", "TAL", fields.album);
    // v2.4 has no TYER: TagLib leaves it unread, marked or not.
    if (major <= 3)
        FillUnmarkedUtf16(raw, "TYER", "TYE", fields.year);
    FillUnmarkedUtf16(raw, "TDRC", "TDRC", fields.year);
    FillUnmarkedUtf16(raw, "COMM", "COM", fields.comment);
    FillUnmarkedUtf16(raw, "TCON", "TCO", fields.genre);
    FillUnmarkedUtf16(raw, "TRCK", "TRK", fields.track);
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

// Frames whose data starts with a text encoding (0 to 3), which TagLib takes
// as it is: any other byte there is no encoding TagLib knows (its value
// would not even be one of its enumeration's).
bool HasEncodingByte(const TagLib::ByteVector& id)
{
    // Every text frame; of the URL frames only the one a user names.
    if (!id.isEmpty() && id[0] == 'T')
        return true;
    static const char* const Ids[] = {"WXXX", "COMM", "USLT", "SYLT", "APIC", "GEOB", "OWNE", "USER", "COMR",
                                      "IPLS", "WXX",  "COM",  "ULT",  "SLT",  "PIC",  "GEO",  "IPL"};
    return std::any_of(std::begin(Ids), std::end(Ids), [&](const char* known) { return id == known; });
}

// The frames as TagLib walks them, with TagLib's own frame headers: whether
// one runs past the end of the tag, which TagLib would take for the end of
// the frames and say nothing, or names a text encoding there is none of.
// `truncated`: the data is only the start of the tag, so a frame cut off at
// its end is no fault.
bool FramesOverrun(const TagLib::ByteVector& tagData, const TagLib::ID3v2::Header& header, bool truncated,
                   RawFrames& raw, bool& plain, std::vector<std::pair<unsigned, unsigned>>& kept)
{
    // Read through a const view: TagLib's writable access copies shared bytes.
    const TagLib::ByteVector data = header.unsynchronisation() && header.majorVersion() <= 3
                                        ? TagLib::ID3v2::SynchData::decode(tagData)
                                        : tagData;
    const unsigned version = header.majorVersion();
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
    plain = version == 3 || version == 4;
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
        if (!validId || frame.frameSize() == 0) {
            // iTunes writes v2.2 frames into v2.3 tags, their IDs ending in a zero: TagLib reads them.
            plain = plain && !(id.size() == 4 && id[3] == '\0');
            return false;
        }
        if (frame.frameSize() > end - position - frameHeaderSize)
            return !truncated;
        // The encoding byte where TagLib will read it: in the frame's data
        // as v2.4 unsynchronises it, after the length a data length
        // indicator (or compression) puts in front. Compressed and
        // encrypted frames TagLib keeps as they are, unread.
        if (HasEncodingByte(id) && !frame.compression() && !frame.encryption()) {
            TagLib::ByteVector fieldData =
                data.mid(static_cast<unsigned>(position + frameHeaderSize), frame.frameSize());
            if (version == 4 && (header.unsynchronisation() || frame.unsynchronisation()))
                fieldData = TagLib::ID3v2::SynchData::decode(fieldData);
            unsigned length = frame.frameSize();
            if (version == 4 && frame.dataLengthIndicator()) {
                length = TagLib::ID3v2::SynchData::toUInt(fieldData.mid(0, 4));
                fieldData = fieldData.mid(4);
            }
            fieldData = fieldData.mid(0, length);
            // Shorter than two bytes TagLib reads no field at all.
            if (fieldData.size() >= 2 && static_cast<unsigned char>(fieldData[0]) > 3)
                return true;
        }
        // The date and time of v2.3 TagLib joins to the year.
        // And v2.4's TRDC, which TagLib takes for TDRC, the recording time.
        const bool dateOrTime = id == "TDAT" || id == "TIME" || id == "TDA" || id == "TIM" || id == "TRDC";
        if (dateOrTime)
            plain = false;
        // What TagLib is given: the frames read here as they stand, no other;
        // none compressed (the system's TagLib would inflate them, the one
        // built for Windows not: both read the same without them).
        if ((dateOrTime || IsReadFrame(id)) && !frame.compression() && !frame.encryption())
            kept.emplace_back(static_cast<unsigned>(position), static_cast<unsigned>(frameHeaderSize + frame.frameSize()));
        if (IsReadFrame(id)) {
            if (frame.compression() || frame.encryption() || frame.groupingIdentity() || frame.unsynchronisation() ||
                frame.dataLengthIndicator())
                plain = false;
            TagLib::ByteVector payload =
                data.mid(static_cast<unsigned>(position + frameHeaderSize), frame.frameSize());
            if (version == 4 && (header.unsynchronisation() || frame.unsynchronisation()))
                payload = TagLib::ID3v2::SynchData::decode(payload);
            if (version == 4 && frame.dataLengthIndicator())
                payload = payload.mid(4);
            raw.emplace_back(id, payload);
        }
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
Error ReadId3v2(Platform::File& file, TagStream& stream, Id3v2Probe& probe, std::size_t truncatedTo, ReadWay way)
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
    const bool sizeIsSynchsafe = std::all_of(start.begin() + Id3v2Layout::SizeOffset,
                                             start.begin() + Id3v2Layout::HeaderSize,
                                             [](char c) { return (c & 0x80) == 0; });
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
    const std::size_t wanted =
        truncated ? std::min<std::size_t>(header.tagSize(), truncatedTo - Id3v2Layout::HeaderSize) : header.tagSize();
    TagLib::ByteVector body = stream.Peek(Id3v2Layout::HeaderSize, wanted);
    if (stream.Failed())
        return stream.ReadError();
    TagLib::ID3v2::Header shown(start);
    if (header.extendedHeader() || header.footerPresent()) {
        // TagLib takes a v2.3 extended header's size as v2.4 has it (its own
        // four bytes counted), and with an extended header or a footer it
        // stops short of the last frames. It is given the tag without
        // either: in v2.3 unsynchronised back first, as the extended header
        // is part of what v2.3 unsynchronises.
        std::uint8_t flags = static_cast<std::uint8_t>(start[Id3v2Layout::FlagsOffset]);
        if (tag.major == 3 && header.unsynchronisation()) {
            body = TagLib::ID3v2::SynchData::decode(body);
            flags &= static_cast<std::uint8_t>(~Id3v2Layout::Unsynchronised);
        }
        if (header.extendedHeader()) {
            std::size_t extended = body.size() + 1;
            if (body.size() >= 4)
                extended = tag.major == 3 ? body.toUInt(0U) + 4u : TagLib::ID3v2::SynchData::toUInt(body.mid(0, 4));
            if (extended > body.size() || extended < 4) {
                tag.error = truncated ? Error::None : Error::Id3v2Damaged;
                return Error::None;
            }
            body = body.mid(static_cast<unsigned>(extended));
        }
        flags &= static_cast<std::uint8_t>(~(Id3v2Layout::Extended | Id3v2Layout::Footer));
        TagLib::ByteVector plain = start.mid(0, Id3v2Layout::FlagsOffset);
        plain.append(static_cast<char>(flags));
        plain.append(TagLib::ID3v2::SynchData::fromUInt(body.size()));
        shown.setData(plain);
        stream.Substitute(0, plain + body);
    }
    RawFrames raw;
    bool plain = false;
    std::vector<std::pair<unsigned, unsigned>> spans;  // of the frames kept for TagLib, in the walked bytes
    if (FramesOverrun(body, shown, truncated, raw, plain, spans)) {
        tag.error = Error::Id3v2Damaged;
        return Error::None;
    }
    if (plain && way != ReadWay::TagLibAlone) {
        if (auto fields = Direct::Fields(raw, tag.major)) {
            tag.fields = std::move(*fields);
            return Error::None;
        }
    }
    {
        // TagLib is given only the frames read here: it parses no picture,
        // no volume adjustment, nothing of the rest (each frame of its own
        // kinds is more of TagLib to trust with hostile bytes, and time).
        // Up to v2.3 they stand unsynchronised back already.
        std::uint8_t flags = static_cast<std::uint8_t>(start[Id3v2Layout::FlagsOffset]);
        flags &= static_cast<std::uint8_t>(~(Id3v2Layout::Extended | Id3v2Layout::Footer));
        if (tag.major <= 3)
            flags &= static_cast<std::uint8_t>(~Id3v2Layout::Unsynchronised);
        const TagLib::ByteVector walked =
            tag.major <= 3 && shown.unsynchronisation() ? TagLib::ID3v2::SynchData::decode(body) : body;
        TagLib::ByteVector kept;
        for (const auto& [at, length] : spans)
            kept.append(walked.mid(at, length));
        TagLib::ByteVector only = start.mid(0, Id3v2Layout::FlagsOffset);
        only.append(static_cast<char>(flags));
        only.append(TagLib::ID3v2::SynchData::fromUInt(kept.size()));
        stream.Substitute(0, only + kept);
    }
    TagStream::File taglibFile(stream);
    const TagLib::ID3v2::Tag parsed(&taglibFile, 0);
    if (stream.Failed())
        return stream.ReadError();
    tag.fields = Id3v2Fields(parsed, raw, tag.major);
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

Error ReadOtherTags(Platform::File& file, bool id3v1Present, OtherTags& tags, bool all, ReadWay way)
{
    tags.tags.clear();
    try {
        TagStream stream(file, StartRead);
        Id3v2Probe probe;
        if (const Error error = ReadId3v2(file, stream, probe, std::numeric_limits<std::size_t>::max(), way);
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
        if (const Error error = ReadId3v2(file, stream, probe, StartRead, ReadWay::Fastest); error != Error::None)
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
