#include "journal/JournalFormat.h"

#include <array>
#include <algorithm>
#include <cstring>

namespace TaggerModule {
namespace {

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), sliced by eight:
// table k gives the CRC of a byte value followed by k zero bytes, so that
// eight bytes are folded in per step (every batch entry is checksummed).
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
// Table 0 is worked out bit by bit. For n = 0x80, seven shifts bring the set bit down to bit 0 and
// the eighth step yields the polynomial itself, 0xEDB88320.
constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Appending one zero byte is the single-byte step of Crc32 with a data byte of 0, so table k
    // follows from table k - 1. The outer loop must therefore run over k.
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::uint32_t n = 0; n < 256; ++n)
            tables[k][n] = tables[0][tables[k - 1][n] & 0xFFu] ^ (tables[k - 1][n] >> 8);
    return tables;
}
static constexpr CrcTables CrcTable = MakeCrcTables();

// Builds a payload in memory. Numbers are taken apart by shifts, low byte first, so the result
// does not depend on the byte order of the machine: 0x12345678 becomes 78 56 34 12.
class Writer {
public:
    explicit Writer(std::size_t capacity = 0) { bytes_.reserve(capacity); }
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void Bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void String(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t>& Result() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a payload it does not own. Each read checks what is left and returns false on a shortage,
// but Varint and String may have consumed some bytes by then, so a caller gives up at the first
// false.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool U8(std::uint8_t& v)
    {
        if (Left() < 1)
            return false;
        v = bytes_[at_++];
        return true;
    }
    bool U32(std::uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(bytes_[at_++]) << (8 * i);
        return true;
    }
    bool U64(std::uint64_t& v)
    {
        if (Left() < 8)
            return false;
        v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
        return true;
    }
    // Unsigned LEB128, at most the ten bytes 64 bits take.
    bool Varint(std::uint64_t& v)
    {
        v = 0;
        // Seven bits are added per byte until one has its high bit clear: AC 02 gives 0x2C + (2 <<
        // 7) = 300. The tenth byte lands at shift 63, where only one bit fits, so anything above 1
        // there is refused, a further continuation bit included.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!U8(b) || (shift == 63 && b > 1))
                return false;
            v |= static_cast<std::uint64_t>(b & 0x7Fu) << shift;
            if (!(b & 0x80u))
                return true;
        }
        return false;
    }
    template <std::size_t N>
    bool Trailer(std::array<std::uint8_t, N>& t)
    {
        if (Left() < t.size())
            return false;
        std::memcpy(t.data(), bytes_.data() + at_, t.size());
        at_ += t.size();
        return true;
    }
    bool String(std::string& s)
    {
        std::uint32_t n = 0;
        s.clear();
        return U32(n) && Append(s, n);
    }
    // Adds to s without clearing it, because ParseEntry has already put the shared part of the
    // path there.
    bool Append(std::string& s, std::size_t n)
    {
        if (Left() < n)
            return false;
        s.append(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return true;
    }
    // Cannot wrap: at_ moves forward only after a check that enough bytes are left.
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The length counts the payload alone, while the CRC also covers the type byte. An 18-byte status
// payload thus becomes a record of 4 + 1 + 18 + 4 = 27 bytes.
std::vector<std::uint8_t> Frame(std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    Writer w(JournalFormat::LengthWidth + JournalFormat::TypeWidth + payload.size() + JournalFormat::CrcWidth);
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.U8(type);
    w.Bytes(payload);
    const auto& sofar = w.Result();
    w.U32(Crc32(std::span(sofar).subspan(JournalFormat::LengthWidth)));
    return std::move(w.Result());
}

// The fourth version is a rename run's, and only a rename run's header
// carries the directory's identity.
bool ParseHeader(std::span<const std::uint8_t> payload, bool renameRun, RunHeader& header)
{
    Reader r(payload);
    std::uint64_t time = 0;
    std::uint8_t kind = 0;
    if (!r.U64(time) || !r.U8(kind) || !r.String(header.Target) || !r.String(header.Detail))
        return false;
    if (renameRun && (!r.U64(header.DirectoryDevice) || !r.U64(header.DirectoryInode)))
        return false;
    if (r.Left() != 0)
        return false;
    if (renameRun ? kind != static_cast<std::uint8_t>(RunKind::Rename)
                  : kind != static_cast<std::uint8_t>(RunKind::Batch) &&
                        kind != static_cast<std::uint8_t>(RunKind::SingleFile))
        return false;
    header.Time = static_cast<std::int64_t>(time);
    header.Kind = static_cast<RunKind>(kind);
    return true;
}

// The two counts are stored before the flags are checked, so a refused status can leave numbers
// behind. They mean something only when this returned true, which RunReader keeps in hasStatus_.
bool ParseStatus(std::span<const std::uint8_t> payload, RunStatus& status)
{
    Reader r(payload);
    std::uint8_t ended = 0, failed = 0;
    if (!r.U8(ended) || !r.U8(failed) || !r.U64(status.Recorded) || !r.U64(status.Announced) || r.Left() != 0 ||
        ended > 1 || failed > 1)
        return false;
    status.Ended = ended == 1;
    status.Failed = failed == 1;
    return true;
}

// What the overwrites byte says: the first two versions know no overwrite with the same bytes.
enum OverwriteKind : std::uint8_t { Appended = 0, Overwritten = 1, OverwrittenSame = 2, Removed = 3 };

bool ParseOverwrite(Reader& r, bool sameKnown, JournalEntry& entry)
{
    // The highest value allowed is 1 for the old versions and 3 for the current one. All the flags
    // and the old trailer are set anew here, since callers reuse one entry and would otherwise see
    // remains of the one before.
    std::uint8_t overwrites = 0;
    if (!r.U8(overwrites) || overwrites > (sameKnown ? Removed : Overwritten))
        return false;
    entry.Overwrites = overwrites == Overwritten || overwrites == OverwrittenSame;
    entry.OldIsNew = overwrites == OverwrittenSame;
    entry.Removes = overwrites == Removed;
    entry.OldTrailer.fill(0);
    // Only kinds 1 and 3 store an old trailer. For the others the next bytes already belong to the
    // new trailer or its digest, so nothing may be read here.
    return (overwrites != Overwritten && overwrites != Removed) || r.Trailer(entry.OldTrailer);
}

// The first two versions: fixed-width numbers, the whole path and new trailer.
bool ParseOldEntry(std::span<const std::uint8_t> payload, bool withSequence, JournalEntry& entry)
{
    // Without a stored sequence, entry.Sequence is left as it was; RunReader::Next numbers such
    // entries itself.
    Reader r(payload);
    if (withSequence && !r.U64(entry.Sequence))
        return false;
    if (!r.String(entry.Path) || !r.U64(entry.SizeBefore) || !ParseOverwrite(r, false, entry))
        return false;
    TrailerBytes newTrailer;
    if (!r.Trailer(newTrailer) || r.Left() != 0 || entry.Path.empty())
        return false;
    // The full trailer is reduced to its digest, so that users of an entry need not know which
    // version it came from.
    entry.NewDigest = DigestOfTrailer(newTrailer);
    return true;
}

// Rebuilds the path from the target: with target "/m/a", shared 4 and rest "/x.mp3" it is
// "/m/a/x.mp3". Both lengths are checked as 64-bit values before they are narrowed to size_t,
// which could drop high bits on a 32-bit system.
bool ParseEntry(std::span<const std::uint8_t> payload, std::string_view target, JournalEntry& entry)
{
    Reader r(payload);
    std::uint64_t shared = 0, rest = 0;
    if (!r.Varint(entry.Sequence) || !r.Varint(shared) || shared > target.size() || !r.Varint(rest) ||
        rest > r.Left())
        return false;
    entry.Path.assign(target.substr(0, static_cast<std::size_t>(shared)));
    if (!r.Append(entry.Path, static_cast<std::size_t>(rest)) || !r.Varint(entry.SizeBefore) ||
        !ParseOverwrite(r, true, entry))
        return false;
    return r.Trailer(entry.NewDigest) && r.Left() == 0 && !entry.Path.empty();
}

// Flags of a rename run's step.
constexpr std::uint8_t OwnBase = 1;
constexpr std::uint8_t WithVia = 2;
constexpr std::uint8_t OfFolder = 4;

bool ParseBytes(Reader& r, std::string& out)
{
    std::uint64_t n = 0;
    out.clear();
    return r.Varint(n) && n <= r.Left() && r.Append(out, static_cast<std::size_t>(n));
}

bool ParseRename(std::uint8_t type, std::span<const std::uint8_t> payload, RenameRecord& record)
{
    Reader r(payload);
    std::uint8_t flags = 0;
    record = RenameRecord{};
    if (type == JournalFormat::NotTakenType) {
        record.NotTaken = true;
        if (!r.Varint(record.Sequence) || !r.U8(flags) || (flags & ~OfFolder) != 0 || !r.Varint(record.Cancels) ||
            record.Cancels >= record.Sequence || r.Left() != 0)
            return false;
        record.CancelsFolder = (flags & OfFolder) != 0;
        return true;
    }
    record.Folder = type == JournalFormat::FolderType;
    if (!r.Varint(record.Sequence) || !r.U8(flags) || (flags & ~(OwnBase | WithVia)) != 0 ||
        (record.Folder && (flags & WithVia)))
        return false;
    if ((flags & OwnBase) &&
        (!ParseBytes(r, record.Base) || record.Base.empty() || !r.Varint(record.BaseDevice) ||
         !r.Varint(record.BaseInode)))
        return false;
    if (record.Folder)
        return ParseBytes(r, record.To) && !record.To.empty() && r.Left() == 0;
    if (!ParseBytes(r, record.From) || !ParseBytes(r, record.To) || record.From.empty() || record.To.empty())
        return false;
    if ((flags & WithVia) && (!ParseBytes(r, record.Via) || record.Via.empty()))
        return false;
    std::uint64_t modified = 0;
    return r.Varint(record.Identity.device) && r.Varint(record.Identity.number) && r.Varint(record.Identity.size) &&
           r.U64(modified) && (record.Identity.modified = static_cast<std::int64_t>(modified), true) &&
           r.Trailer(record.TailDigest) && r.Left() == 0;
}

// Takes the first four bytes and ignores what follows. With fewer than four the result is 0.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes)
{
    std::uint32_t v = 0;
    Reader(bytes).U32(v);
    return v;
}

// A run file held in memory, read through the same reader as one on disk.
class BytesFile final : public Platform::File {
public:
    // The bytes are only viewed, so they must outlive this object.
    explicit BytesFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
    {
        if (position >= bytes_.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(buffer.size(), bytes_.size() - position);
        std::memcpy(buffer.data(), bytes_.data() + position, n);
        return n;
    }
    std::size_t WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
    bool Truncate(std::uint64_t) override { return false; }
    // With no error to report, a short read makes RunReader::Window take the file as shorter, not
    // as unreadable.
    Platform::Error LastError() const override { return Platform::Error::None; }

private:
    std::span<const std::uint8_t> bytes_;
};

// How much of the file the reader holds at once, besides a record longer than this.
constexpr std::size_t WindowSize = 64 * 1024;
// How much of a zero tail is looked at a time.
constexpr std::size_t ZeroScanPiece = 4096;

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    // Starts from all ones and is inverted at the end, so empty input gives 0. For "123456789" the
    // result is 0xCBF43926: the first eight characters go through the sliced loop, the last one
    // through the byte loop.
    std::uint32_t c = 0xFFFFFFFFu;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; p += 8, n -= 8) {
        // The CRC so far is mixed into the first four bytes only. Of the eight, p[0] has seven
        // bytes after it and so uses table 7, down to p[7] with table 0. Putting the word together
        // by shifts works for any alignment and byte order.
        const std::uint32_t low = c ^ (static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                       static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
        c = CrcTable[7][low & 0xFFu] ^ CrcTable[6][(low >> 8) & 0xFFu] ^ CrcTable[5][(low >> 16) & 0xFFu] ^
            CrcTable[4][low >> 24] ^ CrcTable[3][p[4]] ^ CrcTable[2][p[5]] ^ CrcTable[1][p[6]] ^ CrcTable[0][p[7]];
    }
    for (; n > 0; ++p, --n)
        c = CrcTable[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodeHeader(const RunHeader& header)
{
    Writer p;
    const bool renameRun = header.Kind == RunKind::Rename;
    p.U64(static_cast<std::uint64_t>(header.Time));
    p.U8(static_cast<std::uint8_t>(header.Kind));
    p.String(header.Target);
    p.String(header.Detail);
    if (renameRun) {
        p.U64(header.DirectoryDevice);
        p.U64(header.DirectoryInode);
    }
    const std::string_view magic = renameRun ? JournalFormat::RenameMagic : JournalFormat::Magic;
    std::vector<std::uint8_t> out(magic.begin(), magic.end());
    const auto record = Frame(JournalFormat::HeaderType, p.Result());
    out.insert(out.end(), record.begin(), record.end());
    const auto status = EncodeStatus(RunStatus{});
    out.insert(out.end(), status.begin(), status.end());
    return out;
}

std::vector<std::uint8_t> EncodeStatus(const RunStatus& status)
{
    Writer p(JournalFormat::StatusPayload);
    p.U8(status.Ended ? 1 : 0);
    p.U8(status.Failed ? 1 : 0);
    p.U64(status.Recorded);
    p.U64(status.Announced);
    return Frame(JournalFormat::StatusType, p.Result());
}

TrailerDigest DigestOfTrailer(const TrailerBytes& trailer)
{
    return Platform::DigestOf(trailer);
}

// The target must be the one in the run's header, because ParseEntry takes the shared part of the
// path from there.
std::vector<std::uint8_t> EncodeEntry(const JournalEntry& entry, std::string_view target)
{
    std::vector<std::uint8_t> out;
    AppendEntry(out, entry.Sequence, entry.Path, entry.SizeBefore, entry.Overwrites, entry.OldTrailer,
                entry.OldIsNew, entry.NewDigest, target, entry.Removes);
    return out;
}

void AppendEntry(std::vector<std::uint8_t>& out, std::uint64_t sequence, std::string_view path,
                 std::uint64_t sizeBefore, bool overwrites, const TrailerBytes& oldTrailer, bool oldIsNew,
                 const TrailerDigest& newDigest, std::string_view target, bool removes)
{
    // Removal is decided first, whatever the overwrite flag says, and oldIsNew matters only for an
    // overwrite.
    const std::uint8_t kind = removes ? Removed : !overwrites ? Appended : oldIsNew ? OverwrittenSame : Overwritten;
    const bool withOld = kind == Overwritten || kind == Removed;
    const auto put = [](std::uint8_t*& at, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            *at++ = static_cast<std::uint8_t>(value >> (8 * i));
    };
    // Must agree with varint below, as the buffer is sized from it before anything is written: 127
    // takes one byte, 128 and 300 take two.
    const auto varintSize = [](std::uint64_t value) {
        std::size_t n = 1;
        for (; value >= 0x80u; value >>= 7)
            ++n;
        return n;
    };
    const auto varint = [](std::uint8_t*& at, std::uint64_t value) {
        for (; value >= 0x80u; value >>= 7)
            *at++ = static_cast<std::uint8_t>(value | 0x80u);
        *at++ = static_cast<std::uint8_t>(value);
    };
    // A batch run's paths all begin with its directory: one compare for them.
    const std::size_t shared =
        path.starts_with(target)
            ? target.size()
            : static_cast<std::size_t>(
                  std::mismatch(path.begin(), path.begin() + std::min(path.size(), target.size()), target.begin())
                      .first -
                  path.begin());
    // With target "/music/a" and path "/music/b.mp3" the first seven characters are shared and
    // "b.mp3" is stored. The shared part need not end at a directory boundary.
    const std::string_view rest = path.substr(shared);
    // The length stands in front of the payload, so it is worked out first. Sequence 5, target
    // "/music", path "/music/a.mp3" and size 300, appended, give 1 + 1 + 1 + 6 + 2 + 1 + 16 = 28
    // bytes, and 37 with the frame.
    const std::size_t payload = varintSize(sequence) + varintSize(shared) + varintSize(rest.size()) + rest.size() +
                                varintSize(sizeBefore) + 1 + (withOld ? Trailer::Size : 0) +
                                newDigest.size();
    // Records already in out stay in front. The resize may move the buffer, so the write pointer
    // is taken after it, and path and the trailer arguments must not refer to memory inside out.
    const std::size_t start = out.size();
    out.resize(start + JournalFormat::FrameWidth + payload);
    std::uint8_t* at = out.data() + start;
    put(at, payload, 4);
    *at++ = JournalFormat::EntryType;
    varint(at, sequence);
    varint(at, shared);
    varint(at, rest.size());
    std::memcpy(at, rest.data(), rest.size());
    at += rest.size();
    varint(at, sizeBefore);
    *at++ = kind;
    if (withOld) {
        std::memcpy(at, oldTrailer.data(), Trailer::Size);
        at += Trailer::Size;
    }
    std::memcpy(at, newDigest.data(), newDigest.size());
    at += newDigest.size();
    // The checksum skips the length field. By now at stands on the last four bytes of the record,
    // which were left for it.
    const std::uint8_t* typed = out.data() + start + JournalFormat::LengthWidth;
    put(at, Crc32(std::span(typed, JournalFormat::TypeWidth + payload)), 4);
}

void AppendRename(std::vector<std::uint8_t>& out, const RenameRecord& record, std::uint64_t sequence)
{
    Writer p(64 + record.Base.size() + record.From.size() + record.To.size() + record.Via.size());
    auto varint = [&](std::uint64_t value) {
        for (; value >= 0x80u; value >>= 7)
            p.U8(static_cast<std::uint8_t>(value | 0x80u));
        p.U8(static_cast<std::uint8_t>(value));
    };
    auto bytes = [&](std::string_view text) {
        varint(text.size());
        p.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    if (record.NotTaken) {
        varint(sequence);
        p.U8(record.CancelsFolder ? OfFolder : 0);
        varint(record.Cancels);
        const auto framed = Frame(JournalFormat::NotTakenType, p.Result());
        out.insert(out.end(), framed.begin(), framed.end());
        return;
    }
    const bool via = !record.Folder && !record.Via.empty();
    varint(sequence);
    p.U8(static_cast<std::uint8_t>((record.Base.empty() ? 0 : OwnBase) | (via ? WithVia : 0)));
    if (!record.Base.empty()) {
        bytes(record.Base);
        varint(record.BaseDevice);
        varint(record.BaseInode);
    }
    if (!record.Folder) {
        bytes(record.From);
        bytes(record.To);
        if (via)
            bytes(record.Via);
        varint(record.Identity.device);
        varint(record.Identity.number);
        varint(record.Identity.size);
        p.U64(static_cast<std::uint64_t>(record.Identity.modified));
        p.Bytes(record.TailDigest);
    } else {
        bytes(record.To);
    }
    const auto framed = Frame(record.Folder ? JournalFormat::FolderType : JournalFormat::RenameType, p.Result());
    out.insert(out.end(), framed.begin(), framed.end());
}

std::vector<std::uint8_t> EncodeRename(const RenameRecord& record)
{
    std::vector<std::uint8_t> out;
    AppendRename(out, record, record.Sequence);
    return out;
}

// The size is taken once: what a writer appends later is not seen, and Window can only lower it.
RunReader::RunReader(Platform::File& file) : file_(file), size_(file.Size()) {}

// Gives a view of count bytes, loading the file only when they are not all in the window. The view
// holds until the next load. False means the range passes the end or the read came up short;
// readFailed_ tells an error apart.
bool RunReader::Window(std::uint64_t position, std::size_t count, std::span<const std::uint8_t>& bytes)
{
    if (position + count > size_)
        return false;
    if (position < windowStart_ || position + count > windowStart_ + window_.size()) {
        // Reads ahead up to the window size, but not past the end: at position 90000 of a
        // 100000-byte file, a request for 9 bytes loads 10000.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, WindowSize), size_ - position));
        // A window grown for one long record goes back to its usual size after it.
        if (window_.capacity() > 2 * std::max(want, WindowSize))
            window_ = {};
        window_.resize(want);
        windowStart_ = position;
        const std::size_t got = file_.ReadAt(position, window_);
        // Cut to what really arrived, so that no later request is answered from bytes that were
        // not read.
        window_.resize(got);
        if (got < count) {
            // Shorter without an error: its writer cut off the zero tail meanwhile.
            if (file_.LastError() == Platform::Error::None)
                size_ = std::min(size_, position + got);
            else
                readFailed_ = true;
            return false;
        }
    }
    bytes = std::span<const std::uint8_t>(window_).subspan(static_cast<std::size_t>(position - windowStart_), count);
    return true;
}

// End means there is no room for even an empty record, or the file turned out shorter. None means
// the bytes here form no record, or could not be read. type and payload are set only for Record.
RunReader::Found RunReader::RecordAt(std::uint64_t position, std::uint8_t& type,
                                     std::span<const std::uint8_t>& payload)
{
    std::span<const std::uint8_t> bytes;
    if (position + JournalFormat::FrameWidth > size_)
        return Found::End;
    if (!Window(position, JournalFormat::LengthWidth, bytes))
        return position + JournalFormat::FrameWidth > size_ ? Found::End : Found::None;
    const std::uint32_t length = ReadU32(bytes);
    // Checked before the record is loaded, so that a damaged length cannot make the window grow to
    // gigabytes.
    if (length > JournalFormat::MaxPayload || position + JournalFormat::FrameWidth + length > size_)
        return Found::None;
    if (!Window(position, JournalFormat::FrameWidth + length, bytes))
        return position + JournalFormat::FrameWidth > size_ ? Found::End : Found::None;
    const auto typed = bytes.subspan(JournalFormat::LengthWidth, JournalFormat::TypeWidth + length);
    if (ReadU32(bytes.subspan(JournalFormat::LengthWidth + typed.size())) != Crc32(typed))
        return Found::None;
    type = typed[0];
    payload = typed.subspan(JournalFormat::TypeWidth);
    return Found::Record;
}

bool RunReader::Start()
{
    std::span<const std::uint8_t> magic;
    if (!Window(0, JournalFormat::Magic.size(), magic))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(magic.data()), magic.size());
    version_ = text == JournalFormat::RenameMagic   ? 4
               : text == JournalFormat::Magic       ? 3
               : text == JournalFormat::SecondMagic ? 2
               : text == JournalFormat::FirstMagic  ? 1
                                                    : 0;
    if (version_ == 0)
        return false;
    std::uint8_t type = 0;
    std::span<const std::uint8_t> payload;
    at_ = JournalFormat::Magic.size();
    if (RecordAt(at_, type, payload) != Found::Record || type != JournalFormat::HeaderType ||
        !ParseHeader(payload, IsRenameRun(), header_))
        return false;
    at_ += JournalFormat::FrameWidth + payload.size();
    if (HasStatusRecord()) {
        hasStatus_ = RecordAt(at_, type, payload) == Found::Record && type == JournalFormat::StatusType &&
                     ParseStatus(payload, status_);
        // Fixed in size, so a damaged one is stepped over all the same.
        tornTail_ = at_ + JournalFormat::StatusRecordSize > size_;
        at_ = std::min(at_ + JournalFormat::StatusRecordSize, size_);
    }
    entriesStart_ = at_;
    nextIndex_ = 0;
    return true;
}

// firstIndex matters in every version: from the second on, Plausible refuses entries whose
// sequence is below it. Damage flags found so far are kept.
void RunReader::Seek(std::uint64_t position, std::uint64_t firstIndex)
{
    at_ = position;
    nextIndex_ = firstIndex;
}

// Where the zero bytes that end the file begin (the file's size when it ends
// in another byte), found once, from the end back.
std::uint64_t RunReader::ZeroTail()
{
    if (zeroTailKnown_)
        return zeroTail_;
    // Set before the scan, so that a scan ended by a failed read is not repeated either.
    zeroTailKnown_ = true;
    zeroTail_ = size_;
    std::vector<std::uint8_t> piece(ZeroScanPiece);
    while (zeroTail_ > 0) {
        // Pieces are taken from the end back: a file of 10000 bytes is looked at from 5904, then
        // from 1808, then from 0, for as long as the pieces are all zero.
        const std::uint64_t from = zeroTail_ - std::min<std::uint64_t>(zeroTail_, piece.size());
        const auto count = static_cast<std::size_t>(zeroTail_ - from);
        if (file_.ReadAt(from, std::span(piece).first(count)) != count)
            return zeroTail_;  // an unreadable stretch is left to the reading itself
        // The search starts at the last byte filled, as the final piece may be shorter than the
        // buffer. If the last nonzero byte has index 99 in a piece read from 5904, rend() - last
        // is 100 and the zero tail begins at 6004.
        const auto last = std::find_if(piece.rbegin() + static_cast<std::ptrdiff_t>(piece.size() - count),
                                       piece.rend(), [](std::uint8_t b) { return b != 0; });
        zeroTail_ = from + static_cast<std::uint64_t>(piece.rend() - last);
        if (last != piece.rend())
            break;
    }
    return zeroTail_;
}

template <typename Parser>
bool RunReader::NextRecord(Parser parse, std::uint64_t& sequence)
{
    bool skipping = false;
    // No record begins with a zero length, so from there on nothing was
    // written: the space its writer reserved and had not used when it stopped.
    const std::uint64_t written = ZeroTail();
    while (at_ < std::min(size_, written)) {
        std::uint8_t type = 0;
        std::span<const std::uint8_t> payload;
        const Found found = RecordAt(at_, type, payload);
        if (readFailed_)
            return false;
        if (found == Found::End)
            break;
        if (found == Found::Record && parse(type, payload) && Plausible(sequence)) {
            if (version_ == 1)
                sequence = nextIndex_;
            nextIndex_ = sequence + 1;
            damagedInside_ = damagedInside_ || skipping;
            recordStart_ = at_;
            at_ += JournalFormat::FrameWidth + payload.size();
            return true;
        }
        skipping = true;
        ++at_;
    }
    tornTail_ = tornTail_ || skipping || at_ < std::min(size_, written);
    at_ = std::max(at_, std::min(size_, written));
    return false;
}

bool RunReader::Next(JournalEntry& entry)
{
    return NextRecord(
        [&](std::uint8_t type, std::span<const std::uint8_t> payload) {
            return type == JournalFormat::EntryType && !IsRenameRun() && Parse(payload, entry);
        },
        entry.Sequence);
}

bool RunReader::NextRename(RenameRecord& record)
{
    return NextRecord(
        [&](std::uint8_t type, std::span<const std::uint8_t> payload) {
            return (type == JournalFormat::RenameType || type == JournalFormat::FolderType ||
                    type == JournalFormat::NotTakenType) &&
                   IsRenameRun() &&
                   ParseRename(type, payload, record);
        },
        record.Sequence);
}

bool RunReader::Parse(std::span<const std::uint8_t> payload, JournalEntry& entry) const
{
    return version_ >= 3 ? ParseEntry(payload, header_.Target, entry) : ParseOldEntry(payload, version_ == 2, entry);
}

// After damage the reader looks for the next record at every byte, and a file
// name may hold bytes that look like one. Sequences only grow, and none goes
// past the count the status gives: so the bytes after an entry cut short on a
// full disk (the one case another user can bring about) never yield an entry.
bool RunReader::Plausible(std::uint64_t sequence) const
{
    if (version_ == 1)
        return true;
    if (sequence < nextIndex_)
        return false;
    return !(hasStatus_ && (status_.Ended || status_.Failed) && sequence >= status_.Recorded);
}

ParsedRun ParseRun(std::string_view text)
{
    ParsedRun run;
    BytesFile file(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    RunReader reader(file);
    if (!reader.Start())
        return run;
    run.Valid = true;
    run.Header = reader.Header();
    run.HasStatus = reader.HasStatus();
    run.Status = reader.Status();
    if (reader.IsRenameRun()) {
        RenameRecord record;
        while (reader.NextRename(record))
            run.Renames.push_back(record);
    } else {
        JournalEntry entry;
        while (reader.Next(entry))
            run.Entries.push_back(entry);
    }
    run.TornTail = reader.TornTail();
    run.Damaged = reader.DamagedInside();
    return run;
}

}  // namespace TaggerModule
