/*
 * Checks the decoding of the four bytes of an MPEG frame header into a record whose fields hold
 * their bits as decimal digits, so the bits 1001 are stored as the number 1001. Files with chosen
 * first bytes are written to a temporary directory, read through ReadFrameHeader, and compared as
 * whole records with one computed here by shifts and masks. Files that are too short still decode,
 * with zeros for what is absent. Files that cannot be opened must leave the caller's record alone,
 * which the tests see by filling it beforehand. A separate table covers ToBinaryDigits.
 */
#include "mpeginfo/FrameHeader.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <sys/stat.h>
#endif

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

using namespace TaggerModule;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// A width of 0 asks for the digits without padding, where zero and negative numbers give an empty
// string. Any other width pads with zeros on the left, and a negative number gives all zeros.
struct DigitsCase {
    std::int32_t number;
    int width;
    std::string want;
};

class ToBinaryDigitsTable : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ToBinaryDigitsTable, Digits)
{
    const DigitsCase& c = GetParam();
    EXPECT_EQ(ToBinaryDigits(c.number, c.width), c.want);
}

// The refusal comes back as the returned string itself. With width 8, 255 still fits and 256,
// which needs nine digits, gives this text.
const std::string TooWide = "Error - Number exceeds specified bit size";

INSTANTIATE_TEST_SUITE_P(Cases, ToBinaryDigitsTable,
                         ::testing::Values(DigitsCase{5, 0, "101"}, DigitsCase{255, 0, "11111111"},
                                           DigitsCase{1, 0, "1"}, DigitsCase{0, 0, ""}, DigitsCase{-5, 0, ""},
                                           DigitsCase{2147483647, 0, std::string(31, '1')},
                                           DigitsCase{5, 8, "00000101"}, DigitsCase{0, 8, "00000000"},
                                           DigitsCase{-1, 8, "00000000"}, DigitsCase{255, 8, "11111111"},
                                           DigitsCase{256, 8, TooWide}, DigitsCase{1, 1, "1"},
                                           DigitsCase{2, 1, TooWide}, DigitsCase{100, 7, "1100100"}));

// The bits of a field as the number whose decimal digits they are: 0b10 -> 10.
std::int32_t DigitNumber(unsigned bits)
{
    // Takes bits from the lowest up while `place` grows tenfold: 0b110 adds 0, then 10, then 100,
    // giving 110. The header fields have at most four bits, so results stay at or below 1111.
    std::int32_t number = 0;
    std::int32_t place = 1;
    for (; bits != 0; bits >>= 1, place *= 10)
        number += static_cast<std::int32_t>(bits & 1u) * place;
    return number;
}

// Independent of the decoder: shifts and masks on the 32-bit header.
FrameHeader ByShiftAndMask(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    // No field comes from the first byte, so it is fixed. With b3 = 0x90, the four bits from bit
    // 12 up are 1001 and the two from bit 10 up are 00, giving a BitRate of 1001 and a SampleRate
    // of 0.
    const std::uint32_t h = 0xFF000000u | (std::uint32_t{b2} << 16) | (std::uint32_t{b3} << 8) | b4;
    FrameHeader f;
    f.Version = DigitNumber((h >> 19) & 0x3);
    f.Layer = DigitNumber((h >> 17) & 0x3);
    f.Protection = DigitNumber((h >> 16) & 0x1);
    f.BitRate = DigitNumber((h >> 12) & 0xF);
    f.SampleRate = DigitNumber((h >> 10) & 0x3);
    f.Padding = DigitNumber((h >> 9) & 0x1);
    f.PrivateBit = static_cast<std::uint8_t>((h >> 8) & 0x1);
    f.ChannelMode = DigitNumber((h >> 6) & 0x3);
    f.ModeExtension = DigitNumber((h >> 4) & 0x3);
    f.Copyright = DigitNumber((h >> 3) & 0x1);
    f.Original = DigitNumber((h >> 2) & 0x1);
    f.Emphasis = DigitNumber(h & 0x3);
    return f;
}

// Takes ints so that values above 0x7F can be listed without a narrowing error, and keeps zero
// bytes, at which a string built from a plain literal would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(ReadFrameHeader, EveryValueOfEachHeaderByte)
{
    TempDir dir;
    const std::string path = dir / "frame.mp3";
    // The other two bytes all zeros and all ones, so a field fed from the wrong byte shows.
    for (int fill : {0x00, 0xFF}) {
        // Index 0 is left out because it feeds no field. The two fills, three positions and 256
        // values make 1536 files.
        for (int position = 1; position <= 3; ++position) {
            for (int value = 0; value < 256; ++value) {
                std::array<std::uint8_t, 4> bytes = {0xFF, static_cast<std::uint8_t>(fill),
                                                     static_cast<std::uint8_t>(fill), static_cast<std::uint8_t>(fill)};
                bytes[position] = static_cast<std::uint8_t>(value);
                // The text after the header must not affect the result: only the first four bytes
                // count.
                WriteAll(path, std::string(bytes.begin(), bytes.end()) + "more audio");
                FrameHeader got;
                ASSERT_EQ(ReadFrameHeader(path, got), 0);
                ASSERT_EQ(got, ByShiftAndMask(bytes[1], bytes[2], bytes[3]))
                    << "byte " << position + 1 << " = " << value << ", others " << fill;
            }
        }
    }
}

// 0xFB ends in 11 01 1: version, layer and protection. 0x90 is 1001 00 0 0, and 0x64 is 01 10 0 1
// 00. Leading zeros vanish in the stored numbers, so the channel mode bits 01 read as 1 while the
// mode extension bits 10 read as 10.
TEST(ReadFrameHeader, WorkedExample)
{
    TempDir dir;
    WriteAll(dir / "a.mp3", Bytes({0xFF, 0xFB, 0x90, 0x64}) + TestSupport::Audio(400));
    FrameHeader f;
    ASSERT_EQ(ReadFrameHeader(dir / "a.mp3", f), 0);
    EXPECT_EQ(f.Version, 11);
    EXPECT_EQ(f.Layer, 1);
    EXPECT_EQ(f.Protection, 1);
    EXPECT_EQ(f.BitRate, 1001);
    EXPECT_EQ(f.SampleRate, 0);
    EXPECT_EQ(f.Padding, 0);
    EXPECT_EQ(f.PrivateBit, 0);
    EXPECT_EQ(f.ChannelMode, 1);
    EXPECT_EQ(f.ModeExtension, 10);
    EXPECT_EQ(f.Copyright, 0);
    EXPECT_EQ(f.Original, 1);
    EXPECT_EQ(f.Emphasis, 0);
}

// The decoder does not look for a sync pattern: bytes that start no frame still give 0 and a
// filled record. In 0x44 the version bits are 00, the layer bits 10 and the protection bit 0.
TEST(ReadFrameHeader, NotAFrameIsDecodedAlike)
{
    TempDir dir;
    WriteAll(dir / "a.txt", Bytes({0x00, 0x44, 0x00, 0x00}));
    FrameHeader f;
    ASSERT_EQ(ReadFrameHeader(dir / "a.txt", f), 0);
    EXPECT_EQ(f.Version, 0);
    EXPECT_EQ(f.Layer, 10);
    EXPECT_EQ(f.Protection, 0);
}

struct ShortCase {
    std::string label;
    std::string bytes;
};

class ShortFile : public ::testing::TestWithParam<ShortCase> {};

// Bytes past the end count as zeros, over whatever the record held.
TEST_P(ShortFile, MissingBytesAreZero)
{
    TempDir dir;
    WriteAll(dir / "short.mp3", GetParam().bytes);
    // Starts with every bit set, so a field the read fails to overwrite stands out against the
    // expected zeros.
    FrameHeader f = ByShiftAndMask(0xFF, 0xFF, 0xFF);
    ASSERT_EQ(ReadFrameHeader(dir / "short.mp3", f), 0);
    std::string padded = GetParam().bytes;
    // Builds the expected input: FF FB becomes FF FB 00 00. The longest row has three bytes, so
    // this never cuts anything off.
    padded.resize(4, '\0');
    EXPECT_EQ(f, ByShiftAndMask(static_cast<std::uint8_t>(padded[1]), static_cast<std::uint8_t>(padded[2]),
                                static_cast<std::uint8_t>(padded[3])));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortFile,
                         ::testing::Values(ShortCase{"Empty", ""}, ShortCase{"OneByte", Bytes({0xFF})},
                                           ShortCase{"TwoBytes", Bytes({0xFF, 0xFB})},
                                           ShortCase{"ThreeBytes", Bytes({0xFF, 0xFB, 0x90})}),
                         [](const auto& info) { return info.param.label; });

// The record's content before a read that must fail; comparing with a new one afterwards shows
// whether any field was touched.
FrameHeader Sentinel()
{
    FrameHeader f = ByShiftAndMask(0xAB, 0xCD, 0xEF);
    return f;
}

// Runs each path through both entry points: ReadFrameHeader folds every reason into -1, while
// ReadFrameHeaderDetailed names it. The record is checked after each call, so neither can hide a
// change made by the other.
TEST(ReadFrameHeader, FailedOpenLeavesTheRecord)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    struct Case {
        std::string path;
        Platform::Error reason;
    };
    for (const Case& c : {Case{dir / "missing.mp3", Platform::Error::NotFound}, Case{"", Platform::Error::EmptyPath},
                          Case{dir / "sub", Platform::Error::NotRegularFile}}) {
        FrameHeader f = Sentinel();
        EXPECT_EQ(ReadFrameHeader(c.path, f), -1) << c.path;
        EXPECT_EQ(f, Sentinel()) << c.path;
        EXPECT_EQ(ReadFrameHeaderDetailed(c.path, f), c.reason) << c.path;
        EXPECT_EQ(f, Sentinel()) << c.path;
    }
}

// Even a holder that only reads keeps others out: the second open gets Locked until the first is
// released.
TEST(ReadFrameHeader, FileHeldByAnotherOpenIsRefused)
{
    TempDir dir;
    const std::string path = dir / "held.mp3";
    WriteAll(path, Bytes({0xFF, 0xFB, 0x90, 0x64}));
    Platform::Error error = Platform::Error::None;
    auto holder = Platform::NativeFileSystem().Open(path, Platform::Access::Read, error);
    ASSERT_TRUE(holder);
    FrameHeader f = Sentinel();
    EXPECT_EQ(ReadFrameHeaderDetailed(path, f), Platform::Error::Locked);
    EXPECT_EQ(f, Sentinel());
    // Releases the file; the same read then succeeds, which shows that the refusal came from the
    // holder and not from the file.
    holder.reset();
    EXPECT_EQ(ReadFrameHeader(path, f), 0);
    EXPECT_EQ(f.BitRate, 1001);
}

TEST(ReadFrameHeader, UnreadableFileIsRefused)
{
    TempDir dir;
    const std::string path = dir / "locked.mp3";
    WriteAll(path, Bytes({0xFF, 0xFB, 0x90, 0x64}));
    // Gives a number instead of using EXPECT, since outside Windows it goes through RunInChild and
    // only the code is compared here: 1 means another result than PermissionDenied, 2 a changed
    // record, 0 success.
    const auto check = [&] {
        FrameHeader f = Sentinel();
        if (ReadFrameHeaderDetailed(path, f) != Platform::Error::PermissionDenied)
            return 1;
        return f == Sentinel() ? 0 : 2;
    };
#ifdef _WIN32
    // A deny ACE, which holds for this process too.
    VARNELLO_DENY_OR_SKIP(unreadable, path, TestSupport::Denied::Read);
    const int code = check();
#else
    ::chmod(path.c_str(), 0);
    const int code = TestSupport::RunInChild(check, true);
#endif
    EXPECT_EQ(code, 0);
}

}  // namespace
