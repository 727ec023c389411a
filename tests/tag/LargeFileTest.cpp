#include "support/Fixtures.h"
#include "tag/TagFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace TaggerModule;
using TestSupport::TempDir;

namespace {

constexpr std::uint64_t GiB2 = 1ull << 31;
constexpr std::uint64_t GiB4 = 1ull << 32;

std::string ReadRegion(int fd, std::uint64_t at, std::size_t n)
{
    std::string s(n, '\0');
    const ssize_t got = ::pread(fd, s.data(), n, static_cast<off_t>(at));
    s.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return s;
}

void WriteRegion(int fd, std::uint64_t at, const std::string& bytes)
{
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
}

struct LargeCase {
    const char* name;
    // The size before the write under test, including the 128 byte trailer when tagged is true.
    std::uint64_t size;
    bool tagged;
    // GoogleTest finds this function by its name and prints the case's name instead of its bytes.
    friend void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }
};

class LargeFile : public ::testing::TestWithParam<LargeCase> {};

// Sparse files: only the regions written here hold data. They cover the
// places that 32-bit size arithmetic would hit (the low 32 bits of the size,
// near the start) and the bytes just before the trailer.
TEST_P(LargeFile, TrailerAtTheTrueEnd)
{
    const LargeCase c = GetParam();
    TempDir dir;
    const std::string path = dir / "large.mp3";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, static_cast<off_t>(c.size)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the file system cannot hold a sparse file of " << c.size << " bytes";
    }
    const std::uint64_t audioEnd = c.tagged ? c.size - 128 : c.size;
    std::vector<std::uint64_t> regions;
    for (std::uint64_t at : {std::uint64_t{0}, GiB2 - 2048, GiB4 - 2048, audioEnd - 4096})
        if (at + 4096 <= audioEnd)
            regions.push_back(at);
    for (std::uint64_t at : regions)
        WriteRegion(fd, at, TestSupport::Audio(4096, static_cast<char>('a' + at % 7)));
    MP3Tag old;
    old.Title = u"Old";
    if (c.tagged) {
        const TrailerBytes t = RecordToTrailer(old);
        WriteRegion(fd, audioEnd, std::string(t.begin(), t.end()));
    }
    auto sample = [&] {
        std::string s;
        for (std::uint64_t at : regions)
            s += ReadRegion(fd, at, 4096);
        // A stretch of the hole halfway, which must stay zeros.
        s += ReadRegion(fd, c.size / 2, 65536);
        return std::hash<std::string>{}(s);
    };
    const std::size_t before = sample();

    MP3Tag record;
    record.Title = u"Large";
    record.Genre = 3;
    MP3Tag read;
    ASSERT_EQ(ReadTag(path, read), 0);
    EXPECT_EQ(read.HasTag, c.tagged);
    ASSERT_EQ(WriteTagDetailed(path, record), Platform::Error::None);

    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), audioEnd + 128);
    const TrailerBytes expected = RecordToTrailer(record);
    EXPECT_EQ(ReadRegion(fd, audioEnd, 128), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(sample(), before) << "no earlier byte may change";

    MP3Tag back;
    ASSERT_EQ(ReadTag(path, back), 0);
    EXPECT_TRUE(back.HasTag);
    EXPECT_EQ(back.Title, record.Title);
    ::close(fd);
}

// Cut to 32 bits, 4 GiB becomes 0 and 4 GiB + 200 becomes 200, where a trailer would seem to fit
// at 72; 2 GiB is the first size that a signed 32 bit number cannot hold.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeFile,
                         ::testing::Values(LargeCase{"Size2GiB", GiB2, false}, LargeCase{"Size2GiBTagged", GiB2, true},
                                           LargeCase{"Size4GiB", GiB4, false}, LargeCase{"Size4GiBTagged", GiB4, true},
                                           LargeCase{"Size4GiBPlus200", GiB4 + 200, false},
                                           LargeCase{"Size4GiBPlus200Tagged", GiB4 + 200, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
