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

// This is only a key into the in-memory file system; nothing on disk is opened.
const std::string Path = "/music/song.mp3";

// Gives the 128 bytes that a tagged file ends with before the operation under test. Its title,
// artist and genre differ from those of NewRecord, so new bytes left behind in those ranges show
// up in a comparison. Building the string from two iterators keeps the zero bytes of the fields
// that were never assigned.
std::string OldTrailer()
{
    MP3Tag old;
    old.Title = u"Old title";
    old.Artist = u"Old artist";
    old.Genre = 9;
    const TrailerBytes b = RecordToTrailer(old);
    return std::string(b.begin(), b.end());
}

// Artist, album, year and genre stay unassigned on purpose: they must still replace what the old
// trailer held, because the trailer is written whole.
MP3Tag NewRecord()
{
    MP3Tag tag;
    tag.Title = u"New title";
    tag.Comment = u"New comment";
    return tag;
}

struct FaultCase {
    const char* name;
    bool overwrite;
    std::size_t limit;
    Error reported;  // what the failing write call says
    Error expected;  // what WriteTagDetailed returns
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class FailingWrite : public ::testing::TestWithParam<FaultCase> {};

// The undo differs with the file. A tagged file has 828 bytes and is written from offset 700: if
// 64 bytes get through, 700 to 763 are new and 764 to 827 old, so the old trailer must be written
// back. An untagged file that gained 1 byte has 701 and must be cut back to 700.
TEST_P(FailingWrite, RestoresThePreviousBytes)
{
    const FaultCase& c = GetParam();
    MemoryFileSystem fs;
    const std::string content = TestSupport::Audio(700) + (c.overwrite ? OldTrailer() : "");
    fs.Add(Path, content);
    // Only one fault is queued, so it hits the trailer write and leaves the write that restores
    // the old bytes free to succeed.
    fs.FailNextWrites({{c.limit, c.reported}});
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), c.expected);
    // Comparing inside EXPECT_TRUE makes a failure print the two sizes rather than hundreds of
    // unreadable bytes.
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
    // The first fault stops the trailer write, the second the attempt to put the old trailer back.
    // The caller must get NoSpace, the original cause, and not the IoError of the undo.
    fs.FailNextWrites({{64, Error::NoSpace}, {0, Error::IoError}});
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::NoSpace);

    // Without a tag the undo is a truncation, so that is the call made to fail here; again the
    // first error wins.
    MemoryFileSystem fs2;
    fs2.Add(Path, TestSupport::Audio(700));
    fs2.FailNextWrites({{64, Error::NoSpace}});
    fs2.FailTruncate(Error::IoError);
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs2), Error::NoSpace);
}

TEST(Seam, ReadsThenWritesWithOneHandleAtATime)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700));
    ASSERT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::None);
    ASSERT_EQ(fs.Opens().size(), 2u);
    EXPECT_EQ(fs.Opens()[0].access, Access::Read);
    EXPECT_EQ(fs.Opens()[1].access, Access::Write);
    EXPECT_EQ(fs.WriteCalls(), 1u);
    const TrailerBytes t = RecordToTrailer(NewRecord());
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700) + std::string(t.begin(), t.end()));
}

TEST(Seam, UnreadableFileIsNeverOpenedForWriting)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700));
    fs.FailReads(Path, Error::IoError);
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::IoError);
    ASSERT_EQ(fs.Opens().size(), 1u);
    EXPECT_EQ(fs.Opens()[0].access, Access::Read);
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700));
}

TEST(Seam, RefusedWriteOpenChangesNothing)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700));
    fs.FailOpen(Path, Access::Write, Error::PermissionDenied);
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::PermissionDenied);
    EXPECT_EQ(fs.WriteCalls(), 0u);
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700));
}

TEST(Seam, FileThatChangedBetweenTheOpensIsNotWritten)
{
    MemoryFileSystem fs;
    fs.Add(Path, TestSupport::Audio(700) + OldTrailer());
    fs.OnOpen([](std::size_t index, std::string& bytes) {
        if (index == 1)
            bytes += "more audio";
    });
    EXPECT_EQ(WriteTagDetailed(Path, NewRecord(), nullptr, fs), Error::FileChanged);
    EXPECT_EQ(fs.WriteCalls(), 0u);
    EXPECT_EQ(fs.Bytes(Path), TestSupport::Audio(700) + OldTrailer() + "more audio");
}

// Copies what it is shown into its own strings during the call, so the test can look at it after
// WriteTagDetailed has returned.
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
    // The size includes the old trailer: 700 bytes of audio plus 128.
    EXPECT_EQ(recorder.sizeBefore, 828u);
    EXPECT_TRUE(recorder.overwrites);
    EXPECT_EQ(recorder.oldTrailer, OldTrailer());
    const TrailerBytes t = RecordToTrailer(NewRecord());
    EXPECT_EQ(recorder.newTrailer, std::string(t.begin(), t.end()));
}

}  // namespace
