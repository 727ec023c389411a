#include "support/Fixtures.h"
#include "tag/TagFile.h"

#include <gtest/gtest.h>

#include <functional>
#ifdef _WIN32
#include "support/WindowsProcess.h"

#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace TaggerModule;
using TestSupport::TempDir;

namespace {

constexpr std::uint64_t GiB2 = 1ull << 31;
constexpr std::uint64_t GiB4 = 1ull << 32;

#ifdef _WIN32
// The file by a handle of its own for each step: the engine opens it with
// share mode 0, which a handle kept open here would refuse.
class RawFile {
public:
    explicit RawFile(std::string path) : path_(std::move(path)) {}

    // A sparse file of size bytes; false where the file system cannot hold one.
    bool Create(std::uint64_t size) const
    {
        const HANDLE h = Open(CREATE_ALWAYS);
        DWORD returned = 0;
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        const bool made = h != INVALID_HANDLE_VALUE &&
                          ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
                          ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return made;
    }
    std::string Read(std::uint64_t at, std::size_t n) const
    {
        std::string s(n, '\0');
        const HANDLE h = Open(OPEN_EXISTING);
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (h == INVALID_HANDLE_VALUE || !::ReadFile(h, s.data(), static_cast<DWORD>(n), &got, &position))
            got = 0;
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        s.resize(got);
        return s;
    }
    bool Write(std::uint64_t at, const std::string& bytes) const
    {
        const HANDLE h = Open(OPEN_EXISTING);
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD written = 0;
        const bool ok = h != INVALID_HANDLE_VALUE &&
                        ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &position) &&
                        written == bytes.size();
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
        return ok;
    }
    std::uint64_t Size() const { return std::filesystem::file_size(TestSupport::FsPath(path_)); }

private:
    HANDLE Open(DWORD disposition) const
    {
        return ::CreateFileW(TestSupport::WideText(path_).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string path_;
};
#else
// The file by one descriptor, kept open across the engine's opens.
class RawFile {
public:
    explicit RawFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {}
    ~RawFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool Create(std::uint64_t size) const { return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }
    std::string Read(std::uint64_t at, std::size_t n) const
    {
        std::string s(n, '\0');
        const ssize_t got = ::pread(fd_, s.data(), n, static_cast<off_t>(at));
        s.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return s;
    }
    bool Write(std::uint64_t at, const std::string& bytes) const
    {
        return ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
    }
    std::uint64_t Size() const
    {
        struct stat st {};
        return ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    }

private:
    int fd_;
};
#endif

struct LargeCase {
    const char* name;
    std::uint64_t size;
    bool tagged;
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
    const RawFile file(path);
    if (!file.Create(c.size))
        GTEST_SKIP() << "the file system cannot hold a sparse file of " << c.size << " bytes";
    const std::uint64_t audioEnd = c.tagged ? c.size - 128 : c.size;
    std::vector<std::uint64_t> regions;
    for (std::uint64_t at : {std::uint64_t{0}, GiB2 - 2048, GiB4 - 2048, audioEnd - 4096})
        if (at + 4096 <= audioEnd)
            regions.push_back(at);
    for (std::uint64_t at : regions)
        ASSERT_TRUE(file.Write(at, TestSupport::Audio(4096, static_cast<char>('a' + at % 7))));
    MP3Tag old;
    old.Title = u"Old";
    if (c.tagged) {
        const TrailerBytes t = RecordToTrailer(old);
        ASSERT_TRUE(file.Write(audioEnd, std::string(t.begin(), t.end())));
    }
    auto sample = [&] {
        std::string s;
        for (std::uint64_t at : regions)
            s += file.Read(at, 4096);
        // A stretch of the hole halfway, which must stay zeros.
        s += file.Read(c.size / 2, 65536);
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

    EXPECT_EQ(file.Size(), audioEnd + 128);
    const TrailerBytes expected = RecordToTrailer(record);
    EXPECT_EQ(file.Read(audioEnd, 128), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(sample(), before) << "no earlier byte may change";

    MP3Tag back;
    ASSERT_EQ(ReadTag(path, back), 0);
    EXPECT_TRUE(back.HasTag);
    EXPECT_EQ(back.Title, record.Title);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeFile,
                         ::testing::Values(LargeCase{"Size2GiB", GiB2, false}, LargeCase{"Size2GiBTagged", GiB2, true},
                                           LargeCase{"Size4GiB", GiB4, false}, LargeCase{"Size4GiBTagged", GiB4, true},
                                           LargeCase{"Size4GiBPlus200", GiB4 + 200, false},
                                           LargeCase{"Size4GiBPlus200Tagged", GiB4 + 200, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
