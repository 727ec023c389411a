#include "mpeginfo/FrameScan.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace TaggerModule;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// ---- files built here -------------------------------------------------------

// MPEG-1 Layer III, 128 kbit/s, 44,100 Hz: 417 bytes, 418 with padding.
const std::string Mpeg1 = "\xFF\xFB\x90\x64";
const std::string Mpeg1Padded = "\xFF\xFB\x92\x64";
// MPEG-2 Layer III, 64 kbit/s, 22,050 Hz, mono: 208 bytes.
const std::string Mpeg2 = "\xFF\xF3\x80\xC4";
// MPEG-1 Layer III, 44,100 Hz, free format: no length in the header.
const std::string FreeFormat("\xFF\xFB\x00\x64", 4);

// `length` is the whole frame with its header and must not be below the header's size, as the
// subtraction is unsigned. The zeros that fill the rest hold no sync that could be taken for a
// frame.
std::string Frames(const std::string& header, std::size_t length, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += header + std::string(length - header.size(), '\0');
    return out;
}

// An ID3v2.4 tag holding body, its size syncsafe as in every real header.
std::string Id3v2(const std::string& body, bool footer = false)
{
    // The stored size counts the body alone, without the 10 bytes of header or of footer. It is
    // written seven bits to a byte: 834 is 6 * 128 + 66, so the bytes are 0, 0, 6, 66.
    const std::size_t n = body.size();
    std::string head = "ID3\x04";
    head += '\0';
    // This flag announces the footer. A reader that ignored it would end the tag 10 bytes early,
    // at 110 instead of 120 for a body of 100.
    head += static_cast<char>(footer ? 0x10 : 0x00);
    for (int shift = 21; shift >= 0; shift -= 7)
        head += static_cast<char>((n >> shift) & 0x7F);
    return head + body + (footer ? "3DI\x04" + std::string(6, '\0') : "");
}

// 3 + 125 gives the 128 bytes of an ID3v1 trailer.
std::string Id3v1()
{
    return "TAG" + std::string(125, ' ');
}

// The frames of Frames(header, length, count) with mark written at `at` of the first.
std::string Marked(const std::string& header, std::size_t length, int count, std::size_t at, const std::string& mark)
{
    std::string out = Frames(header, length, count);
    out.replace(at, mark.size(), mark);
    return out;
}

struct ScanCase {
    const char* name;
    std::string bytes;
    Platform::Error error;
    std::uint64_t offset;
    std::string header;  // the four bytes found
    bool freeFormat = false;
    std::string infoFrame = {};
    // GoogleTest finds this by argument-dependent lookup and prints the name, not up to several
    // thousand bytes of file.
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, FirstConfirmedFrame)
{
    const ScanCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "scan.mp3";
    WriteAll(path, c.bytes);
    FrameScan scan;
    ASSERT_EQ(ScanFirstFrame(path, scan), c.error);
    if (c.error != Platform::Error::None)
        return;
    EXPECT_EQ(scan.Offset, c.offset);
    EXPECT_EQ(std::string(scan.Bytes.begin(), scan.Bytes.end()), c.header);
    EXPECT_EQ(scan.FreeFormat, c.freeFormat);
    EXPECT_EQ(scan.InfoFrame, c.infoFrame);
    FrameHeader decoded;
    DecodeFrameHeader(scan.Bytes, decoded);
    EXPECT_EQ(scan.Header, decoded);
}

using Platform::Error;

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTable,
    ::testing::Values(
        ScanCase{"AtTheStart", Frames(Mpeg1, 417, 3), Error::None, 0, Mpeg1},
        ScanCase{"AfterAnId3v2Tag", Id3v2(std::string(100, 'x')) + Frames(Mpeg1, 417, 3), Error::None, 110, Mpeg1},
        ScanCase{"AfterATagWithAFooter", Id3v2(std::string(100, 'x'), true) + Frames(Mpeg1, 417, 3), Error::None, 120, Mpeg1},
        ScanCase{"AfterTwoTags", Id3v2(std::string(50, 'x')) + Id3v2(std::string(20, 'y')) + Frames(Mpeg1, 417, 3),
                 Error::None, 90, Mpeg1},
        ScanCase{"FramesInsideTheTagAreNotAudio", Id3v2(Frames(Mpeg1, 417, 2)) + Frames(Mpeg2, 208, 3), Error::None,
                 10 + 834, Mpeg2},
        ScanCase{"AfterJunk", std::string(37, '\0') + Frames(Mpeg1, 417, 3), Error::None, 37, Mpeg1},
        ScanCase{"UnconfirmedSyncInJunk", std::string(5, '\0') + Mpeg1 + std::string(500, '\0') + Frames(Mpeg1, 417, 3),
                 Error::None, 509, Mpeg1},
        ScanCase{"PaddedFrames", Frames(Mpeg1Padded, 418, 3), Error::None, 0, Mpeg1Padded},
        ScanCase{"NextFrameOfAnotherStream", Frames(Mpeg1, 417, 1) + Frames(Mpeg2, 208, 3), Error::None, 417, Mpeg2},
        // Free format (bit-rate index 0), as lame and twolame write it with --freeformat.
        ScanCase{"FreeFormatConfirmedByTheNextHeader", Frames(FreeFormat, 417, 3) + Frames(Mpeg2, 208, 2),
                 Error::None, 0, FreeFormat, true},
        ScanCase{"FreeFormatNextPadded", Frames(FreeFormat, 417, 1) + Frames("\xFF\xFB\x02\x64", 418, 2),
                 Error::None, 0, FreeFormat, true},
        ScanCase{"FreeFormatNextWithAnotherModeExtension", Frames(FreeFormat, 417, 1) + Frames(std::string("\xFF\xFB\x00\x54", 4), 417, 2),
                 Error::None, 0, FreeFormat, true},
        // Layer I has a free format too; sync bytes before it are junk.
        ScanCase{"FreeFormatLayer1AfterSyncJunk", std::string(40, '\xFF') + Frames(std::string("\xFF\xFF\x00\x00", 4), 26, 2),
                 Error::None, 40, std::string("\xFF\xFF\x00\x00", 4), true},
        ScanCase{"FreeFormatWithoutItsNextIsSkipped",
                 std::string(5, '\0') + FreeFormat + std::string(500, '\0') + Frames(Mpeg1, 417, 3), Error::None, 509,
                 Mpeg1},
        ScanCase{"FreeFormatNextTooFarIsSkipped",
                 FreeFormat + std::string(FreeFormatLimit, '\0') + FreeFormat + Frames(Mpeg1, 417, 2), Error::None,
                 FreeFormatLimit + 8, Mpeg1},
        // A first frame that describes the stream instead of holding audio.
        ScanCase{"XingFrame", Marked(Mpeg1, 417, 3, 36, "Xing"), Error::None, 0, Mpeg1, false, "Xing"},
        ScanCase{"InfoFrame", Marked(Mpeg1, 417, 3, 36, "Info"), Error::None, 0, Mpeg1, false, "Info"},
        ScanCase{"VbriFrame", Marked(Mpeg1, 417, 3, 36, "VBRI"), Error::None, 0, Mpeg1, false, "VBRI"},
        ScanCase{"XingOfAMonoMpeg2Frame", Marked(Mpeg2, 208, 3, 13, "Xing"), Error::None, 0, Mpeg2, false, "Xing"},
        ScanCase{"XingAfterACrc", Marked("\xFF\xFA\x90\x64", 417, 3, 38, "Xing"), Error::None, 0,
                 "\xFF\xFA\x90\x64", false, "Xing"},
        ScanCase{"InfoFrameOfFreeFormat", Marked(FreeFormat, 417, 3, 36, "Info"), Error::None, 0, FreeFormat, true,
                 "Info"},
        ScanCase{"MarkElsewhereIsAudio", Marked(Mpeg1, 417, 3, 20, "Xing"), Error::None, 0, Mpeg1},
        ScanCase{"ReservedSampleRateIsSkipped", Frames("\xFF\xFB\x9C\x64", 417, 3) + Frames(Mpeg2, 208, 2),
                 Error::None, 3 * 417, Mpeg2},
        ScanCase{"OneFrameBeforeAnId3v1Trailer", Id3v2("t") + Frames(Mpeg1, 417, 1) + Id3v1(), Error::None, 11, Mpeg1},
        ScanCase{"OneFrameToTheEnd", std::string(3, '\0') + Frames(Mpeg1, 417, 1), Error::None, 3, Mpeg1},
        ScanCase{"Empty", "", Error::NoFrameFound, 0, ""},
        ScanCase{"OnlyJunk", std::string(5000, '\x55'), Error::NoFrameFound, 0, ""},
        ScanCase{"OnlyATag", Id3v2(std::string(300, 'x')), Error::NoFrameFound, 0, ""},
        ScanCase{"TagLongerThanTheFile", Id3v2(std::string(2000, 'x')).substr(0, 100) + Frames(Mpeg1, 417, 3),
                 Error::NoFrameFound, 0, ""},
        ScanCase{"CutFrameWithoutItsNext", Frames(Mpeg1, 417, 1).substr(0, 300), Error::NoFrameFound, 0, ""},
        ScanCase{"BeyondTheBound", std::string(FrameScanLimit, '\0') + Frames(Mpeg1, 417, 3), Error::NoFrameFound, 0,
                 ""},
        ScanCase{"JustWithinTheBound", std::string(FrameScanLimit - 1, '\0') + Frames(Mpeg1, 417, 3), Error::None,
                 FrameScanLimit - 1, Mpeg1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameScan, MissingFileSaysWhy)
{
    TempDir dir;
    FrameScan scan;
    EXPECT_EQ(ScanFirstFrame(dir / "missing.mp3", scan), Platform::Error::NotFound);
}

// ---- frame lengths ------------------------------------------------------------

struct FactsCase {
    const char* name;
    std::string header;
    int version, layer, kbps, hz, channels;
    // In bytes, padding included; 0 marks a header that ReadFrameFacts must refuse.
    std::uint32_t length;
    friend void PrintTo(const FactsCase& c, std::ostream* os) { *os << c.name; }
};

class FactsTable : public ::testing::TestWithParam<FactsCase> {};

TEST_P(FactsTable, FromTheHeader)
{
    const FactsCase& c = GetParam();
    // The zeros are needed: a std::string made from a literal ends at its first zero byte, so the
    // Mpeg1Layer1 row copies only three characters and its fourth byte comes from here.
    std::array<std::uint8_t, 4> bytes{};
    std::copy(c.header.begin(), c.header.end(), bytes.begin());
    const auto facts = ReadFrameFacts(bytes);
    if (c.length == 0) {
        EXPECT_FALSE(facts.has_value());
        return;
    }
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->VersionTimesTen, c.version);
    EXPECT_EQ(facts->Layer, c.layer);
    EXPECT_EQ(facts->BitRateKbps, c.kbps);
    EXPECT_EQ(facts->SampleRateHz, c.hz);
    EXPECT_EQ(facts->Channels, c.channels);
    EXPECT_EQ(facts->Length, c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactsTable,
    ::testing::Values(FactsCase{"Mpeg1Layer3", "\xFF\xFB\x90\x64", 10, 3, 128, 44100, 2, 417},
                      FactsCase{"Mpeg1Layer3Padded", "\xFF\xFB\x92\x64", 10, 3, 128, 44100, 2, 418},
                      FactsCase{"Mpeg1Layer2At48k", "\xFF\xFD\xA4\x04", 10, 2, 192, 48000, 2, 576},
                      FactsCase{"Mpeg1Layer1", "\xFF\xFF\xE0\x00", 10, 1, 448, 44100, 2, 48 * 448000 / 44100 / 4 * 4},
                      FactsCase{"Mpeg1Layer1Padded32k", "\xFF\xFF\xEA\xC0", 10, 1, 448, 32000, 1, (12 * 448 / 32 + 1) * 4},
                      FactsCase{"Mpeg2Layer3Mono", "\xFF\xF3\x80\xC4", 20, 3, 64, 22050, 1, 208},
                      FactsCase{"Mpeg2Layer2Longest", "\xFF\xF5\xEA\x00", 20, 2, 160, 8000 * 2, 2, 1441},
                      FactsCase{"Mpeg25Layer3At8k", "\xFF\xE3\x28\xC4", 25, 3, 16, 8000, 1, 144},
                      FactsCase{"Mpeg25Layer2Longest", "\xFF\xE5\xEA\x00", 25, 2, 160, 8000, 2, 2881},
                      FactsCase{"NoSync", "\xFF\x7B\x90\x64", 0, 0, 0, 0, 0, 0},
                      FactsCase{"ReservedVersion", "\xFF\xEB\x90\x64", 0, 0, 0, 0, 0, 0},
                      FactsCase{"ReservedLayer", "\xFF\xF9\x90\x64", 0, 0, 0, 0, 0, 0},
                      FactsCase{"FreeFormat", "\xFF\xFB\x00\x64", 0, 0, 0, 0, 0, 0},
                      FactsCase{"BadBitRate", "\xFF\xFB\xF0\x64", 0, 0, 0, 0, 0, 0},
                      FactsCase{"ReservedSampleRate", "\xFF\xFB\x9C\x64", 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- files made by encoders, checked against ffprobe ---------------------------

const std::string SampleDir = std::string(VARNELLO_SOURCE_DIR) + "/tests/mpeginfo/samples";

// Fresh files from lame, twolame and ffmpeg when they are installed; the
// committed ones (made by the same script) otherwise. Either way with what
// ffprobe said of them.
// The encoders' files, made afresh when the encoders are here, else the committed copies.
class EncodedSamples : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test, so the encoders run once and not
    // for every file.
    static void SetUpTestSuite()
    {
        fresh_ = std::make_unique<TempDir>();
#ifdef _WIN32
        // The encoders and ffprobe are Linux programs: the committed samples.
        const int status = -1;
#else
        const std::string command = SampleDir + "/make-samples.sh '" + fresh_->Path().string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
#endif
        // Any status but 0 from the script falls back to the committed samples. Files and table
        // come from the same directory, so the expectations belong to the files being scanned.
        dir_ = status == 0 ? fresh_->Path().string() : SampleDir;
        std::ifstream table(dir_ + "/expected.tsv");
        std::string line;
        std::getline(table, line);  // the column names
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            Expected e;
            std::string name;
            fields >> name >> e.offset >> e.size >> e.rate >> e.channels >> e.codec >> e.bitRate;
            expected_[name] = e;
        }
    }
    // The temporary directory has to last until the final test, since dir_ may point into it.
    static void TearDownTestSuite() { fresh_.reset(); }

    struct Expected {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        int rate = 0, channels = 0;
        std::string codec;
        int bitRate = 0;
    };
    // Static because GoogleTest builds a new fixture object for each test, while these are filled
    // once for the suite.
    static inline std::unique_ptr<TempDir> fresh_;
    static inline std::string dir_;
    static inline std::map<std::string, Expected> expected_;
};

class PeerSamples : public EncodedSamples, public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerSamples, SameFrameAsFfprobe)
{
    const auto it = expected_.find(GetParam());
    // A sample without a line in the table fails here instead of passing unchecked.
    ASSERT_NE(it, expected_.end()) << "no ffprobe line for " << GetParam() << " in " << dir_;
    const Expected& e = it->second;
    FrameScan scan;
    ASSERT_EQ(ScanFirstFrame(dir_ + "/" + GetParam(), scan), Platform::Error::None);
    EXPECT_EQ(scan.Offset, e.offset);
    const auto facts = ReadFrameFacts(scan.Bytes);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->Length, e.size);
    EXPECT_EQ(facts->SampleRateHz, e.rate);
    EXPECT_EQ(facts->Channels, e.channels);
    // The table holds bits per second, the facts kilobits.
    EXPECT_EQ(facts->BitRateKbps * 1000, e.bitRate);
    EXPECT_EQ(facts->Layer, e.codec == "mp3" ? 3 : e.codec == "mp2" ? 2 : 1) << e.codec;
}

INSTANTIATE_TEST_SUITE_P(Encoders, PeerSamples,
                         ::testing::Values("lame-mpeg1-l3-id3v2.mp3", "lame-mpeg2-l3-mono.mp3",
                                           "lame-mpeg25-l3-id3v1v2.mp3", "twolame-mpeg1-l2.mp2",
                                           "ffmpeg-mpeg1-l3-id3v2.mp3", "ffmpeg-mpeg2-l2.mp2"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name: "twolame-mpeg1-l2.mp2" becomes "twolame_mpeg1_l2_mp2". The
                             // cast is needed because isalnum is undefined for negative values
                             // other than EOF.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// What the encoders' other kinds of first frame are, known from how
// make-samples.sh made them: free format, and a frame of facts about the stream.
struct KindCase {
    const char* file;
    bool freeFormat;
    const char* infoFrame;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.file; }
};

class PeerKinds : public EncodedSamples, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PeerKinds, FreeFormatAndInformationFramesAreFoundAndTold)
{
    const KindCase& c = GetParam();
    FrameScan scan;
    ASSERT_EQ(ScanFirstFrame(dir_ + "/" + c.file, scan), Platform::Error::None);
    EXPECT_EQ(scan.Offset, 0u);
    EXPECT_EQ(scan.Bytes[0], 0xFF);
    EXPECT_EQ(scan.FreeFormat, c.freeFormat);
    EXPECT_EQ(scan.InfoFrame, c.infoFrame);
}

INSTANTIATE_TEST_SUITE_P(Encoders, PeerKinds,
                         ::testing::Values(KindCase{"lame-freeformat-info.mp3", true, "Info"},
                                           KindCase{"twolame-freeformat.mp2", true, ""},
                                           KindCase{"lame-vbr-xing.mp3", false, "Xing"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
