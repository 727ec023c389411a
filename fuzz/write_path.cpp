// The tag write on an arbitrary file tail and size, arbitrary field values and
// an injected fault, through an in-memory file system. Whatever happens, the
// file is either exactly as before or tagged with exactly the trailer asked for,
// and no byte in front of the trailer changed.

#include "FuzzInput.h"
#include "support/SparseFileSystem.h"

#include "platform/CodePage.h"
#include "tag/TagFile.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

using namespace TaggerModule;
using Platform::Error;
using FuzzSupport::FuzzInput;

namespace {

constexpr std::array<int, 10> CodePages = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};
// Characters with no byte in any of the code pages above.
constexpr std::array<char16_t, 4> Unencodable = {0x4E00, 0xD800, 0xFFFD, 0x0100};
const std::string Path = "/m/file.mp3";

// Kinds 5 to 7 share the default, so three picks in eight give a plain file under 1200 bytes. The
// others sit near limits. Huge sizes are practical since the content is a seed, a size and the
// bytes put in by hand.
std::uint64_t PickSize(FuzzInput& in)
{
    const std::uint8_t kind = in.U8() % 8;
    const std::uint64_t offset = in.U16();
    switch (kind) {
    case 0: return offset % 130;               // around the too-short limit
    // Gives 126 to 133, so both sides of the 128-byte trailer size are hit.
    case 1: return 126 + offset % 8;
    // From 2^31 - 256 to 2^31 + 255: the file, or only the appended trailer, can cross the signed
    // 32-bit limit. The next case does this at 2^32.
    case 2: return (1ull << 31) - 256 + offset % 512;
    case 3: return (1ull << 32) - 256 + offset % 512;
    // At least 2^32 + 200, so even an overwritten trailer starts past 2^32; an offset cut to 32
    // bits would land near the file's start, at 72 for the smallest size.
    case 4: return (1ull << 32) + 200 + offset % 64;
    default: return offset % 1200;
    }
}

// Keeps copies of what the write announced, for comparison after the call has returned. A repeated
// call would replace the values, and only the count would show it.
struct Observer final : WriteObserver {
    std::optional<TrailerBytes> oldTrailer;
    std::optional<TrailerBytes> newTrailer;
    std::uint64_t sizeBefore = 0;
    bool overwrites = false;
    int calls = 0;
    void BeforeWrite(const TagWrite& w) override
    {
        ++calls;
        sizeBefore = w.SizeBefore;
        overwrites = w.Overwrites;
        oldTrailer = w.OldTrailer;
        newTrailer = w.NewTrailer;
    }
};

// Takes one input byte per character and fills the field and its expected trailer bytes side by
// side; expected must have room for N bytes. With withUnencodable, 0xF9 picks entry 1, 0xD800, and
// expects '?' if the page has no byte for it.
template <std::size_t N>
void FillField(FuzzInput& in, FixedText<N>& field, const Platform::CodePage& cp, bool withUnencodable,
               std::uint8_t* expected)
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint8_t b = in.U8();
        if (withUnencodable && b >= 0xF8) {
            const char16_t ch = Unencodable[b & 3];
            std::uint8_t ignored;
            field[i] = ch;
            expected[i] = cp.ToByte(ch, ignored) ? ignored : static_cast<std::uint8_t>('?');
        } else {
            field[i] = cp.ToChar(b);
            expected[i] = b;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The order of the reads from here on is the input's layout. Moving, adding or dropping one
    // changes what saved corpus files test.
    FuzzInput in(data, size);
    const auto* cp = Platform::CodePage::Find(CodePages[in.U8() % CodePages.size()]);
    FUZZ_CHECK(cp != nullptr);
    // RecordToTrailer and the tag calls get no code page argument, yet are compared with bytes
    // worked out from cp, so the active page must be the same.
    Platform::SetActiveCodePage(*cp);

    TestSupport::SparseFileSystem fs;
    TestSupport::SparseContent file;
    file.seed = in.U8();
    file.size = PickSize(in);

    // The tail: up to 256 arbitrary bytes at the end, optionally with "TAG" where a trailer starts.
    const std::uint8_t tailFlags = in.U8();
    const auto tail = in.Bytes(in.U8());
    const std::uint64_t tailLen = std::min<std::uint64_t>(tail.size(), file.size);
    // Keeps the end of the tail when the file is shorter: with 200 tail bytes and a 50-byte file,
    // tail[150] to tail[199] become the whole file.
    for (std::uint64_t i = 0; i < tailLen; ++i)
        file.Put(file.size - tailLen + i, tail[tail.size() - tailLen + i]);
    if ((tailFlags & 1) && file.size >= Trailer::Size)
        for (std::size_t i = 0; i < Trailer::IdLength; ++i)
            file.Put(file.size - Trailer::Size + i, Trailer::Id[i]);

    // The fault.
    const std::uint8_t faultKind = in.U8() % 10;
    const std::uint8_t faultParam = in.U8();
    auto& faults = fs.faults;
    // At most one fault is set per input; kinds 0, 8 and 9 set none.
    switch (faultKind) {
    case 1: faults.writeOpenError = (faultParam & 1) ? Error::Locked : Error::PermissionDenied; break;
    case 2: faults.readOpenError = (faultParam & 1) ? Error::Locked : Error::NotFound; break;
    case 3:
        // 0 to 128 bytes get through. At 128 the whole trailer is written, so that case must
        // succeed.
        faults.firstWriteCut = faultParam % 129;
        faults.cutError = (faultParam & 0x80) ? Error::NoSpace : Error::IoError;
        break;
    // An append needs 128 more bytes, so remainders 0 to 127 must fail and 128 to 139 fit. An
    // overwrite fits with any of them.
    case 4: faults.sizeLimit = file.size + faultParam % 140; break;
    // Aimed at the overwrite, which ends at the present size: remainders below 128 stop it, 128
    // and up let it through. An append never fits here if the file is long enough for a trailer.
    case 5: faults.sizeLimit = file.size >= 128 ? file.size - 128 + faultParam % 140 : faultParam; break;
    case 6:
        faults.readCut = faultParam % Trailer::Size;
        faults.readError = (faultParam & 0x80) ? Error::IoError : Error::None;
        break;
    case 7: faults.swapAfterFirstOpen = true; break;
    default: break;
    }

    // The record, and the trailer it must become.
    MP3Tag tag;
    const std::uint8_t recordFlags = in.U8();
    // Varied, but no expectation about the write uses it: the file's own bytes decide between
    // overwrite and append.
    tag.HasTag = (recordFlags & 1) != 0;
    const bool withUnencodable = (recordFlags & 2) != 0;
    TrailerBytes expected{};
    std::copy(Trailer::Id.begin(), Trailer::Id.end(), expected.begin());
    FillField(in, tag.Title, *cp, withUnencodable, &expected[Trailer::TitleOffset]);
    FillField(in, tag.Artist, *cp, withUnencodable, &expected[Trailer::ArtistOffset]);
    FillField(in, tag.Album, *cp, withUnencodable, &expected[Trailer::AlbumOffset]);
    FillField(in, tag.Year, *cp, withUnencodable, &expected[Trailer::YearOffset]);
    FillField(in, tag.Comment, *cp, withUnencodable, &expected[Trailer::CommentOffset]);
    tag.Genre = static_cast<std::int16_t>(in.U16());
    // The 16 bits are read as signed, so 65535 arrives as -1 and, like 300, must be stored as
    // NoGenre, while 17 stays 17.
    expected[Trailer::GenreOffset] =
        tag.Genre >= 0 && tag.Genre <= 255 ? static_cast<std::uint8_t>(tag.Genre) : Trailer::NoGenre;
    FUZZ_CHECK(RecordToTrailer(tag) == expected);

    fs.files[Path] = file;
    const TestSupport::SparseContent before = file;
    const bool longEnough = before.size >= Trailer::Size;
    bool hadTag = false;
    // Read from the content, not from tailFlags, because the arbitrary tail can spell "TAG" by
    // itself. The size test also keeps the unsigned subtraction from wrapping.
    if (longEnough) {
        const auto id = before.Range(before.size - Trailer::Size, before.size - Trailer::Size + 3);
        hadTag = std::equal(id.begin(), id.end(), Trailer::Id.begin());
    }
    const std::uint64_t position = hadTag ? before.size - Trailer::Size : before.size;

    Observer observer;
    const Error result = WriteTagDetailed(Path, tag, (recordFlags & 4) ? nullptr : &observer, fs);
    const TestSupport::SparseContent& after = fs.files[Path];

    // The reason a failure must have, when the case must fail.
    std::optional<Error> mustFail;
    // The order matters for a short file combined with a fault: an open error comes before
    // TooShort, which comes before any read, write or size limit fault.
    if (faults.readOpenError != Error::None)
        mustFail = faults.readOpenError;
    else if (faults.writeOpenError != Error::None)
        mustFail = faults.writeOpenError;
    else if (!longEnough)
        mustFail = Error::TooShort;
    else if (faults.readCut)
        mustFail = faults.readError == Error::None ? Error::ReadFailed : faults.readError;
    else if (faults.firstWriteCut && *faults.firstWriteCut < Trailer::Size)
        mustFail = faults.cutError;
    else if (faults.sizeLimit && *faults.sizeLimit < position + Trailer::Size)
        mustFail = Error::FileTooLarge;

    // The decision and the write go through one open: a file swapped in at a
    // later open never gets the trailer.
    FUZZ_CHECK(fs.opens == 1);
    if (mustFail) {
        FUZZ_CHECK(result == *mustFail);
        // Covers partial writes too: a trailer cut after 40 bytes must leave none of them behind.
        FUZZ_CHECK(after == before);
        return 0;
    }

    // Any failure not predicted above is an error as well, so a new reason to refuse a write needs
    // its own branch there.
    FUZZ_CHECK(result == Error::None);
    FUZZ_CHECK(after.size == (hadTag ? before.size : before.size + Trailer::Size));
    FUZZ_CHECK(after.SameBelow(before, position));
    const auto written = after.Range(position, position + Trailer::Size);
    FUZZ_CHECK(std::equal(written.begin(), written.end(), expected.begin()));
    if (!(recordFlags & 4)) {
        FUZZ_CHECK(observer.calls == 1);
        FUZZ_CHECK(observer.sizeBefore == before.size);
        FUZZ_CHECK(observer.overwrites == hadTag);
        FUZZ_CHECK(*observer.newTrailer == expected);
        if (hadTag) {
            const auto old = before.Range(position, position + Trailer::Size);
            FUZZ_CHECK(std::equal(old.begin(), old.end(), observer.oldTrailer->begin()));
        }
    }

    // Read back: exactly the fields written, the genre as the stored byte.
    fs.faults = {};
    MP3Tag back;
    FUZZ_CHECK(ReadTagDetailed(Path, back, fs) == Error::None);
    MP3Tag want;
    // The wanted record comes from the expected bytes, since the tag may hold characters that
    // became '?' or a genre that became NoGenre.
    TrailerToRecord(expected, want);
    FUZZ_CHECK(back.HasTag);
    FUZZ_CHECK(back == want);
    FUZZ_CHECK(back.Genre == expected[Trailer::GenreOffset]);
    // With every character encodable, the text must survive unchanged; only HasTag and the genre
    // may differ from the record passed in.
    if (!withUnencodable) {
        MP3Tag asWritten = tag;
        asWritten.HasTag = true;
        asWritten.Genre = expected[Trailer::GenreOffset];
        FUZZ_CHECK(back == asWritten);
    }

    // A second write of the same record changes nothing.
    const TestSupport::SparseContent once = after;
    FUZZ_CHECK(WriteTagDetailed(Path, tag, nullptr, fs) == Error::None);
    FUZZ_CHECK(fs.files[Path] == once);
    return 0;
}
