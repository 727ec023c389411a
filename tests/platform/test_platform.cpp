#include "platform/File.h"
#include "platform/FileTimes.h"
#include "platform/Utf.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using TestSupport::TempDir;

namespace {

struct UtfCase {
    const char* name;
    std::string bytes;
    std::u16string text;
    std::string display;
    friend void PrintTo(const UtfCase& c, std::ostream* os) { *os << c.name; }
};

class Utf : public ::testing::TestWithParam<UtfCase> {};

TEST_P(Utf, DecodesAndDisplays)
{
    const UtfCase& c = GetParam();
    EXPECT_EQ(Platform::DecodeUtf8(c.bytes), c.text);
    EXPECT_EQ(Platform::DisplayUtf8(c.bytes), c.display);
    EXPECT_EQ(Platform::EncodeUtf8(c.text), c.display);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf,
    ::testing::Values(UtfCase{"Ascii", "abc", u"abc", "abc"},
                      UtfCase{"TwoAndThreeBytes", "B\xC3\xA4r \xE2\x82\xAC", u"B\u00e4r \u20ac", "B\xC3\xA4r \xE2\x82\xAC"},
                      UtfCase{"Astral", "\xF0\x9F\x8E\xB5", u"\U0001F3B5", "\xF0\x9F\x8E\xB5"},
                      UtfCase{"Latin1Byte", "B\xE4r", u"B\ufffdr", "B\xEF\xBF\xBDr"},
                      UtfCase{"Truncated", "a\xE2\x82", u"a\ufffd", "a\xEF\xBF\xBD"},
                      UtfCase{"Overlong", "\xC0\xAF", u"\ufffd\ufffd", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      UtfCase{"Surrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      UtfCase{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)}),
    [](const auto& info) { return info.param.name; });

TEST(FileTimes, RestoresTheModificationTimeToTheNanosecond)
{
    TempDir dir;
    const std::string path = dir / "f.mp3";
    TestSupport::WriteAll(path, "x");
    Platform::Error error;
    const Platform::FileTime old{1000000000, 123456789};
    ASSERT_TRUE(Platform::SetModificationTime(path, old, error));
    Platform::FileTime now;
    ASSERT_TRUE(Platform::GetModificationTime(path, now, error));
#ifdef _WIN32
    // NTFS keeps 100 ns ticks.
    EXPECT_EQ(now, (Platform::FileTime{old.seconds, old.nanoseconds - old.nanoseconds % 100}));
#else
    EXPECT_EQ(now, old);
#endif

    EXPECT_FALSE(Platform::GetModificationTime(dir / "missing", now, error));
    EXPECT_EQ(error, Platform::Error::NotFound);
    EXPECT_FALSE(Platform::SetModificationTime(dir / "missing", old, error));
    EXPECT_EQ(error, Platform::Error::NotFound);
}

TEST(File, OpensExistingRegularFilesOnly)
{
    TempDir dir;
    const std::string path = dir / "f.mp3";
    Platform::Error error;
    EXPECT_EQ(Platform::NativeFileSystem().Open(path, Platform::Access::Write, error), nullptr);
    EXPECT_EQ(error, Platform::Error::NotFound);
    EXPECT_FALSE(std::filesystem::exists(path)) << "an open never creates a file";

    TestSupport::WriteAll(path, "0123456789");
    {
        auto file = Platform::NativeFileSystem().Open(path, Platform::Access::Write, error);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Size(), 10u);
        const std::uint8_t data[] = {'a', 'b'};
        EXPECT_EQ(file->WriteAt(12, data), 2u);
        // While it is open, a second open of the same file is refused.
        EXPECT_EQ(Platform::NativeFileSystem().Open(path, Platform::Access::Read, error), nullptr);
        EXPECT_EQ(error, Platform::Error::Locked);
        EXPECT_TRUE(file->Truncate(11));
    }
    EXPECT_EQ(TestSupport::ReadAll(path), "0123456789" + std::string(1, '\0'));
    auto file = Platform::NativeFileSystem().Open(path, Platform::Access::Read, error);
    ASSERT_NE(file, nullptr);
    std::uint8_t buf[8];
    EXPECT_EQ(file->ReadAt(8, buf), 3u);
    EXPECT_EQ(file->ReadAt(100, buf), 0u);
}

}  // namespace

// Windows has no limit on a process's handles to set.
#ifndef _WIN32
namespace {

// Out of descriptors: the reason says so, in a child whose descriptor table is full.
TEST(File, OutOfDescriptorsSaysSo)
{
    TempDir dir;
    const std::string path = dir / "f.mp3";
    TestSupport::WriteAll(path, std::string(200, 'a'));
    const std::string failure = TestSupport::ChildFailure([&]() -> std::string {
        int highest = 0;
        for (int fd = 0; fd < 1024; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1)
                highest = fd;
        }
        const rlimit limit{static_cast<rlim_t>(highest + 1), static_cast<rlim_t>(highest + 1)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return "setrlimit failed";
        while (::open("/dev/null", O_RDONLY) >= 0) {
            // the gaps below the limit are taken too (the child ends soon after)
        }
        if (errno != EMFILE)
            return std::string("filling the descriptor table: ") + std::strerror(errno);
        Platform::Error error = Platform::Error::None;
        const auto file = Platform::NativeFileSystem().Open(path, Platform::Access::Read, error);
        if (file)
            return "opened with no descriptor left";
        return std::string(Platform::Describe(error));
    });
    EXPECT_EQ(failure, "too many open files");
}

}  // namespace
#endif
