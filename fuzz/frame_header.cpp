// The frame header decoder and the file information report on an arbitrary
// file (its first four bytes and its trailer): the decoder reads what the
// header bits say, the report has exactly the lines an independent
// computation gives, and the tag part shows the trailer's fields.

#include "FuzzInput.h"
#include "support/FrameOracle.h"
#include "support/MemoryFileSystem.h"

#include "mpeginfo/FrameHeader.h"
#include "mpeginfo/Report.h"
#include "platform/CodePage.h"
#include "tag/TagFile.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <array>
#include <string>

using namespace TaggerModule;

namespace {

constexpr std::array<int, 10> CodePages = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::FuzzInput in(data, size);
    const auto* cp = Platform::CodePage::Find(CodePages[in.U8() % CodePages.size()]);
    FUZZ_CHECK(cp != nullptr);
    Platform::SetActiveCodePage(*cp);
    const std::uint8_t flags = in.U8();
    const auto rest = in.Rest();
    std::string bytes(rest.begin(), rest.end());
    // Often a file long enough for a trailer, with "TAG" where it starts.
    if ((flags & 1) && bytes.size() < 200)
        bytes.resize(200, static_cast<char>(flags));
    if ((flags & 2) && bytes.size() >= Trailer::Size)
        bytes.replace(bytes.size() - Trailer::Size, 3, "TAG");

    TestSupport::MemoryFileSystem fs;
    const std::string path = "/m/info.mp3";
    fs.Add(path, bytes);

    FrameHeader header;
    FUZZ_CHECK(ReadFrameHeaderDetailed(path, header, fs) == Platform::Error::None);
    std::array<std::uint8_t, 4> head{};
    for (std::size_t i = 0; i < head.size() && i < bytes.size(); ++i)
        head[i] = static_cast<std::uint8_t>(bytes[i]);
    FUZZ_CHECK(header == TestSupport::ExpectedHeader(head[1], head[2], head[3]));

    // A missing file leaves the record as it was.
    FrameHeader untouched = header;
    FUZZ_CHECK(ReadFrameHeaderDetailed("/m/missing.mp3", untouched, fs) == Platform::Error::NotFound);
    FUZZ_CHECK(untouched == header);

    MP3Tag tag;
    const Platform::Error read = ReadTagDetailed(path, tag, fs);
    FUZZ_CHECK(read == (bytes.size() < Trailer::Size ? Platform::Error::TooShort : Platform::Error::None));
    const bool tagged = bytes.size() >= Trailer::Size && bytes.compare(bytes.size() - Trailer::Size, 3, "TAG") == 0;
    FUZZ_CHECK(tag.HasTag == tagged);
    if (tagged) {
        // The fields straight from the trailer bytes.
        const std::size_t t = bytes.size() - Trailer::Size;
        auto field = [&](std::size_t offset, std::size_t length) {
            std::u16string s;
            for (std::size_t i = 0; i < length; ++i)
                s += cp->ToChar(static_cast<std::uint8_t>(bytes[t + offset + i]));
            return s;
        };
        FUZZ_CHECK(tag.Title.View() == field(Trailer::TitleOffset, Trailer::TitleLength));
        FUZZ_CHECK(tag.Artist.View() == field(Trailer::ArtistOffset, Trailer::ArtistLength));
        FUZZ_CHECK(tag.Album.View() == field(Trailer::AlbumOffset, Trailer::AlbumLength));
        FUZZ_CHECK(tag.Year.View() == field(Trailer::YearOffset, Trailer::YearLength));
        FUZZ_CHECK(tag.Comment.View() == field(Trailer::CommentOffset, Trailer::CommentLength));
        FUZZ_CHECK(tag.Genre == static_cast<std::uint8_t>(bytes[t + Trailer::GenreOffset]));
    }

    const auto report = FileInfoReport(header, tag);
    FUZZ_CHECK(report == TestSupport::ExpectedReport(head[1], head[2], head[3], tag));
    return 0;
}
