// WriteTag against an in-memory file system whose writes fail or fall short.

#include "support/Fixtures.h"
#include "support/MemoryFileSystem.h"
#include "tag/TagFile.h"

#include <gtest/gtest.h>

using namespace TaggerModule;
using Platform::Access;
using Platform::Error;
using TestSupport::MemoryFileSystem;

namespace {

const std::string Path = "/music/song.mp3";

std::string OldTrailer()
{
    MP3Tag old;
    old.Title = u"Old title";
    old.Artist = u"Old artist";
    old.Genre = 9;
    const TrailerBytes b = RecordToTrailer(old);
    return std::string(b.begin(), b.end());
}

MP3Tag NewRecord()
{
    MP3Tag tag;
    tag.Title = u"New title";
    tag.Comment = u"New comment";
    return tag;
}

// One failing read or write call.
struct FaultCase {
    const char* name;
    bool overwrite;     // the file has a tag
    std::size_t limit;  // bytes the call gets through
    Error reported;     // what the failing call says
    Error expected;     // what the operation returns
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class FailingWrite : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailingWrite, RestoresThePreviousBytes)
{
    const FaultCase& c = GetParam();
    MemoryFileSystem fs;
    const std::string content = TestSupport::Audio(700) + (c.overwrite ? OldTrailer() : "");
    fs.Add(Path, content);
    fs.FailNextWrites({{c.limit, c.reported}});
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), c.expected);
    EXPECT_TRUE(fs.Bytes(Path) == content) << "size " << fs.Bytes(Path).size() << ", was " << content.size();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingWrite,
    ::testing::Values(FaultCase{"OverwriteNothing", true, 0, Error::NoSpace, Error::NoSpace},
                      FaultCase{"OverwriteOne", true, 1, Error::NoSpace, Error::NoSpace},
                      FaultCase{"OverwriteHalf", true, 64, Error::IoError, Error::IoError},
                      FaultCase{"OverwriteAllButOne", true, 127, Error::NoSpace, Error::NoSpace},
                      FaultCase{"OverwriteBareShortCount", true, 100, Error::None, Error::ShortWrite},
                      FaultCase{"AppendNothing", false, 0, Error::NoSpace, Error::NoSpace},
                      FaultCase{"AppendOne", false, 1, Error::FileTooLarge, Error::FileTooLarge},
                      FaultCase{"AppendHalf", false, 64, Error::NoSpace, Error::NoSpace},
                      FaultCase{"AppendAllButOne", false, 127, Error::NoSpace, Error::NoSpace},
                      FaultCase{"AppendBareShortCount", false, 5, Error::None, Error::ShortWrite}),
    [](const auto& info) { return info.param.name; });

TEST(Seam, FailedUndoStillReportsTheFailure)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700) + OldTrailer());
    fs.FailNextWrites({{64, Error::NoSpace}, {0, Error::IoError}});
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::NoSpace);

    MemoryFileSystem fs2;
    fs2.Add(Path, TestSupport::Audio(700));
    fs2.FailNextWrites({{64, Error::NoSpace}});
    fs2.FailTruncate(Error::IoError);
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs2), Error::NoSpace);
}

TEST(Seam, DecidesAndWritesThroughOneOpen)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700));
    ASSERT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::None);
    ASSERT_EQ(fs.Opens().size(), 1u);
    EXPECT_EQ(fs.Opens()[0].access, Access::ReadWrite);
    EXPECT_EQ(fs.WriteCalls(), 1u);
    const TrailerBytes t = RecordToTrailer(NewRecord());
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700) + std::string(t.begin(), t.end()));
}

// Another file of the same size put in place of the one read must never get
// the trailer meant for the first: the file decided on is the file written.
TEST(Seam, FileSwappedAfterTheOpenIsNotTheOneWritten)
{
    MemoryFileSystem fs;
    const std::string tagged = TestSupport::Audio(700) + OldTrailer();
    const std::string other = TestSupport::Audio(tagged.size(), 'q');
    fs.Add(Path, tagged);
    fs.OnOpen([&](std::size_t index, std::string& bytes) {
        if (index == 1)
            bytes = other;
    });
    ASSERT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::None);
    EXPECT_EQ(fs.Opens().size(), 1u);
    const TrailerBytes t = RecordToTrailer(NewRecord());
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700) + std::string(t.begin(), t.end()));
}

class ShortRead : public ::testing::TestWithParam<FaultCase> {};

// A read that stops short is a failure, never "no tag": the file is left alone
// for the write, and the reader keeps its record.
TEST_P(ShortRead, IsAnErrorAndLeavesTheFileAlone)
{
    const FaultCase& c = GetParam();
    MemoryFileSystem fs;
    const std::string content = TestSupport::Audio(700) + (c.overwrite ? OldTrailer() : "");
    fs.Add(Path, content);
    fs.FailReads(Path, c.reported, c.limit);

    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), c.expected);
    EXPECT_EQ(fs.WriteCalls(), 0u);
    EXPECT_TRUE(fs.Bytes(Path) == content);

    MP3Tag tag;
    tag.Title = u"untouched";
    const MP3Tag before = tag;
    EXPECT_EQ(ReadTagDetailed(Path, tag, fs), c.expected);
    EXPECT_TRUE(tag == before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortRead,
    ::testing::Values(FaultCase{"NothingWithAnError", false, 0, Error::IoError, Error::IoError},
                      FaultCase{"TagIdThenAnError", true, 3, Error::IoError, Error::IoError},
                      FaultCase{"HalfThenAnError", false, 64, Error::ReadFailed, Error::ReadFailed},
                      FaultCase{"AllButOneThenAnError", true, 127, Error::IoError, Error::IoError},
                      FaultCase{"BareShortCount", false, 100, Error::None, Error::ReadFailed},
                      FaultCase{"BareNothing", true, 0, Error::None, Error::ReadFailed}),
    [](const auto& info) { return info.param.name; });

TEST(Seam, RefusedOpenChangesNothing)
{
    for (const Access refused : {Access::Read, Access::Write}) {
        MemoryFileSystem fs;
        fs.Add(Path, TestSupport::Audio(700));
        fs.FailOpen(Path, refused, Error::PermissionDenied);
        EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::PermissionDenied);
        EXPECT_EQ(fs.WriteCalls(), 0u);
        EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700));
    }
}

class Recorder final : public WriteObserver {
public:
    void BeforeWrite(const TagWrite& w) override
    {
        calls++;
        sizeBefore = w.SizeBefore;
        overwrites = w.Overwrites;
        oldTrailer = std::string(w.OldTrailer.begin(), w.OldTrailer.end());
        newTrailer = std::string(w.NewTrailer.begin(), w.NewTrailer.end());
    }
    int calls = 0;
    std::uint64_t sizeBefore = 0;
    bool overwrites = false;
    std::string oldTrailer, newTrailer;
};

TEST(Seam, ObserverSeesTheWriteBeforeItHappens)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700) + OldTrailer());
    Recorder recorder;
    ASSERT_EQ(WriteTagDetailed(Path, NewRecord(), &recorder, fs), Error::None);
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.sizeBefore, 828u);
    EXPECT_TRUE(recorder.overwrites);
    EXPECT_EQ(recorder.oldTrailer, OldTrailer());
    const TrailerBytes t = RecordToTrailer(NewRecord());
    EXPECT_EQ(recorder.newTrailer, std::string(t.begin(), t.end()));
}

}  // namespace
