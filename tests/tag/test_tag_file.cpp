#include "support/Fixtures.h"
#include "support/Links.h"
#include "support/SelfChild.h"
#include "tag/TagFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#include "support/WindowsProcess.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace TaggerModule;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// A trailer with known fields, as another tagger would have written it.
std::string KnownTrailer()
{
    std::string t = "TAG";
    t += "Old Title" + std::string(21, ' ');
    t += "Old Artist" + std::string(20, '\0');
    t += "Old Album" + std::string(21, ' ');
    t += "1987";
    t += "Old Comment" + std::string(19, ' ');
    t += '\x11';
    return t;
}

MP3Tag NewRecord()
{
    MP3Tag tag;
    tag.Title = u"New Title";
    tag.Artist = u"New Artist";
    tag.Album = u"New Album";
    tag.Year = u"2024";
    tag.Comment = u"New Comment";
    tag.Genre = 42;
    return tag;
}

// A record the caller filled; ReadTag must leave it alone when it fails.
MP3Tag Sentinel()
{
    MP3Tag tag;
    tag.HasTag = true;
    tag.Title = u"sentinel";
    tag.Genre = 7;
    return tag;
}

std::string TrailerString(const MP3Tag& tag)
{
    const TrailerBytes b = RecordToTrailer(tag);
    return std::string(b.begin(), b.end());
}

// ---- The table of files ------------------------------------------------

struct FileCase {
    const char* name;
    std::string content;
    int readResult;
    bool hasTag;
    std::optional<std::u16string> title;  // when the tag is known
    int writeResult;
    std::size_t sizeAfterWrite;  // the trailer is its last 128 bytes
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class TagFileTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(TagFileTable, ReadThenWrite)
{
    const FileCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, c.content);

    MP3Tag tag = Sentinel();
    ASSERT_EQ(ReadTag(path, tag), c.readResult);
    if (c.readResult != 0) {
        EXPECT_EQ(tag, Sentinel()) << "a failed read leaves the record untouched";
    } else if (!c.hasTag) {
        MP3Tag expected = Sentinel();
        expected.HasTag = false;
        EXPECT_EQ(tag, expected) << "without a tag only HasTag changes";
    } else {
        EXPECT_TRUE(tag.HasTag);
        if (c.title) {
            EXPECT_EQ(tag.Title.Value(), *c.title);
        }
    }

    const MP3Tag record = NewRecord();
    ASSERT_EQ(WriteTag(path, record), c.writeResult);
    const std::string after = ReadAll(path);
    if (c.writeResult != 0) {
        EXPECT_EQ(after, c.content) << "a failed write changes nothing";
        return;
    }
    ASSERT_EQ(after.size(), c.sizeAfterWrite);
    const std::size_t at = c.sizeAfterWrite - 128;
    EXPECT_EQ(after.substr(0, at), c.content.substr(0, at)) << "no byte before the trailer changes";
    EXPECT_EQ(after.substr(at), TrailerString(record));

    MP3Tag back;
    ASSERT_EQ(ReadTag(path, back), 0);
    MP3Tag expected = record;
    expected.HasTag = true;
    EXPECT_EQ(back, expected);
}

std::string ChanceTag()
{
    std::string audio = Audio(1000);
    audio.replace(1000 - 128, 3, "TAG");
    return audio;
}

const std::u16string OldTitle = u"Old Title" + std::u16string(21, u' ');

INSTANTIATE_TEST_SUITE_P(
    Files, TagFileTable,
    ::testing::Values(
        FileCase{"Empty", "", -1, false, {}, -1, 0},
        FileCase{"OneByte", "x", -1, false, {}, -1, 0},
        FileCase{"Bytes127", Audio(127), -1, false, {}, -1, 0},
        FileCase{"Bytes127EndingInTagText", KnownTrailer().substr(0, 127), -1, false, {}, -1, 0},
        FileCase{"Bytes128AllTrailer", KnownTrailer(), 0, true, OldTitle, 0, 128},
        FileCase{"Bytes128NoTag", Audio(128), 0, false, {}, 0, 256},
        FileCase{"Bytes129Tagged", "x" + KnownTrailer(), 0, true, OldTitle, 0, 129},
        FileCase{"Bytes129NoTag", Audio(129), 0, false, {}, 0, 257},
        FileCase{"Bytes129TagOneTooEarly", KnownTrailer() + "x", 0, false, {}, 0, 257},
        FileCase{"AudioAndTag", Audio(5000) + KnownTrailer(), 0, true, OldTitle, 0, 5128},
        FileCase{"ChanceTagInAudio", ChanceTag(), 0, true, {}, 0, 1000},
        FileCase{"LowerCaseTagIsNoTag", Audio(500) + "tag" + KnownTrailer().substr(3), 0, false, {}, 0, 756},
        // "TAG" inside the header "APETAGEX" of an APEv2 tag of 131 bytes:
        // another tagger's tag, kept whole, with ours appended after it.
        FileCase{"ApeTagOf131Bytes", Audio(200) + TestSupport::ApeTagOf131Bytes(), 0, false, {}, 0, 459},
        FileCase{"OnlyAnApeTagOf131Bytes", TestSupport::ApeTagOf131Bytes(), 0, false, {}, 0, 259},
        // An ID3v1 title that begins with "EX" is a tag all the same.
        FileCase{"TitleBeginningWithEx", Audio(200) + "TAGEX Title" + std::string(22, ' ') + KnownTrailer().substr(33), 0, true,
                 u"EX Title" + std::u16string(22, u' '), 0, 328}),
    [](const auto& info) { return info.param.name; });

TEST(TagFile, WrittenTwiceGrowsOnce)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    const std::string audio = Audio(3000);
    WriteAll(path, audio);
    MP3Tag first = NewRecord();
    first.HasTag = true;  // not looked at: the file has no tag, so it is appended
    ASSERT_EQ(WriteTag(path, first), 0);
    ASSERT_EQ(ReadAll(path).size(), 3128u);
    MP3Tag second;
    second.Title = u"Second";
    second.HasTag = false;  // not looked at
    ASSERT_EQ(WriteTag(path, second), 0);
    const std::string after = ReadAll(path);
    ASSERT_EQ(after.size(), 3128u);
    EXPECT_EQ(after.substr(0, 3000), audio);
    EXPECT_EQ(after.substr(3000), TrailerString(second));
}

TEST(TagFile, NeverAssignedFieldsAreZeroBytes)
{
    TempDir dir;
    const std::string path = dir / "song.mp3";
    WriteAll(path, Audio(300));
    MP3Tag tag;
    tag.Title = u"Bar";
    ASSERT_EQ(WriteTag(path, tag), 0);
    const std::string trailer = ReadAll(path).substr(300);
    EXPECT_EQ(trailer.substr(3, 30), "Bar" + std::string(27, ' '));
    EXPECT_EQ(trailer.substr(33, 94), std::string(94, '\0'));
}

// ---- Files that are not regular files ------------------------------------

struct SpecialCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // gives the path
    Platform::Error reason;
    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }
};

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFiles, FailAtOnce)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    if (IsSkipped())
        return;
    const Platform::Error reason = GetParam().reason;
    const auto check = [&] {
        MP3Tag tag = Sentinel();
        if (ReadTag(path, tag) != -1 || !(tag == Sentinel()))
            return 10;
        if (ReadTagDetailed(path, tag) != reason)
            return 11;
        if (WriteTag(path, NewRecord()) != -1)
            return 12;
        if (WriteTagDetailed(path, NewRecord()) != reason)
            return 13;
        return 0;
    };
#ifdef _WIN32
    // Nothing here can block an open (no FIFOs).
    const int code = check();
#else
    // In a child with an alarm, so that a blocking open fails the test instead of hanging it.
    const int code = TestSupport::RunInChild([&] {
        ::alarm(10);
        return check();
    });
#endif
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFiles,
    ::testing::Values(
        SpecialCase{"Directory", [](const TempDir& d) { return d.Path().string(); }, Platform::Error::NotRegularFile},
#ifdef _WIN32
        SpecialCase{"DeviceNull", [](const TempDir&) { return std::string("\\\\.\\nul"); },
                    Platform::Error::NotRegularFile},
#else
        SpecialCase{"Fifo",
                    [](const TempDir& d) {
                        const std::string p = d / "pipe.mp3";
                        if (::mkfifo(p.c_str(), 0666) != 0)
                            throw std::runtime_error("mkfifo");
                        return p;
                    },
                    Platform::Error::NotRegularFile},
        SpecialCase{"DeviceNull", [](const TempDir&) { return std::string("/dev/null"); },
                    Platform::Error::NotRegularFile},
#endif
        SpecialCase{"Missing", [](const TempDir& d) { return d / "missing.mp3"; }, Platform::Error::NotFound},
        SpecialCase{"EmptyPath", [](const TempDir&) { return std::string(); }, Platform::Error::EmptyPath},
        SpecialCase{"LinkToItself",
                    [](const TempDir& d) {
                        TestSupport::MakeLinkOrSkip("loop.mp3", d / "loop.mp3", false);
                        return d / "loop.mp3";
                    },
                    Platform::Error::LinkLoop},
        SpecialCase{"UnderAFile",
                    [](const TempDir& d) {
                        TestSupport::WriteAll(d / "f", "x");
                        return d / "f/a.mp3";
                    },
#ifdef _WIN32
                    // Windows itself says a path through a file is not found.
                    Platform::Error::NotFound},
#else
                    Platform::Error::NotADirectory},
#endif
        // With the NUL the path names a file that does exist; it must not be the one opened.
        SpecialCase{"NulInPath",
                    [](const TempDir& d) {
                        TestSupport::WriteAll(d / "a.mp3", TestSupport::Audio(500));
                        return (d / "a.mp3") + std::string(1, '\0') + "b";
                    },
                    Platform::Error::NotFound}),
    [](const auto& info) { return info.param.name; });

// ---- Exclusive access ----------------------------------------------------

// Holds args[0] as another program would, until released: with share mode 0
// on Windows, an exclusive flock elsewhere. Tells "held" or why not.
VARNELLO_CHILD_ROUTINE(HoldTheFile)
{
#ifdef _WIN32
    const HANDLE held = ::CreateFileW(TestSupport::WideText(child.args.at(0)).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        child.Tell("cannot open it: error " + std::to_string(::GetLastError()));
        return "";
    }
    child.Tell("held");
    child.WaitForRelease();
    ::CloseHandle(held);
#else
    const int fd = ::open(child.args.at(0).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        child.Tell(std::string("cannot lock it: ") + std::strerror(errno));
        return "";
    }
    child.Tell("held");
    child.WaitForRelease();
    ::close(fd);
#endif
    return "";
}

// Another process that holds the file until destroyed.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) : child_("HoldTheFile", {path})
    {
        const auto told = child_.Next();
        locked_ = told == "held";
        if (!locked_)
            ADD_FAILURE() << told.value_or(child_.Finish());
    }
    ~LockHolder() { EXPECT_EQ(child_.Finish(), ""); }
    bool Locked() const { return locked_; }

private:
    TestSupport::SelfChild child_;
    bool locked_ = false;
};

TEST(TagFile, LockedByAnotherProcessFailsAndChangesNothing)
{
    TempDir dir;
    for (const std::string& content : {Audio(1000), Audio(1000) + KnownTrailer()}) {
        const std::string path = dir / "locked.mp3";
        WriteAll(path, content);
        {
            LockHolder holder(path);
            ASSERT_TRUE(holder.Locked());
            MP3Tag tag = Sentinel();
            EXPECT_EQ(ReadTag(path, tag), -1);
            EXPECT_EQ(tag, Sentinel());
            EXPECT_EQ(ReadTagDetailed(path, tag), Platform::Error::Locked);
            EXPECT_EQ(WriteTag(path, NewRecord()), -1);
            EXPECT_EQ(WriteTagDetailed(path, NewRecord()), Platform::Error::Locked);
#ifndef _WIN32
            EXPECT_EQ(ReadAll(path), content);
#endif
        }
        // (A share mode of 0 keeps readers out as well: the bytes are compared once it lets go.)
        EXPECT_EQ(ReadAll(path), content);
        // Once the other process lets go, the file can be tagged.
        EXPECT_EQ(WriteTag(path, NewRecord()), 0);
    }
}

// ---- Read-only file ----------------------------------------------------------

TEST(TagFile, ReadOnlyFileReadsButRefusesTheWrite)
{
    TempDir dir;
    for (const std::string& content : {Audio(1000), Audio(1000) + KnownTrailer()}) {
        const std::string path = dir / "readonly.mp3";
        const bool tagged = content.size() > 1000;
        const auto check = [&] {
            MP3Tag tag;
            if (ReadTag(path, tag) != 0 || tag.HasTag != tagged)
                return 10;
            if (WriteTag(path, NewRecord()) != -1)
                return 11;
            if (WriteTagDetailed(path, NewRecord()) != Platform::Error::PermissionDenied)
                return 12;
            return 0;
        };
#ifdef _WIN32
        // A deny ACE, which holds for this process too.
        std::filesystem::remove(TestSupport::FsPath(path));
        WriteAll(path, content);
        VARNELLO_DENY_OR_SKIP(readOnly, path, TestSupport::Denied::Write);
        const int code = check();
#else
        ::unlink(path.c_str());
        WriteAll(path, content);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // As root permission bits would not stop the write: drop to an unprivileged user.
        const int code = TestSupport::RunInChild(check, ::geteuid() == 0);
#endif
        EXPECT_EQ(code, 0);
        EXPECT_EQ(ReadAll(path), content);
    }
}

// ---- Short writes ----------------------------------------------------------

// Cut by a file-size limit, which Windows has no way to set.
#ifndef _WIN32

struct CutCase {
    bool overwrite;
    std::size_t cut;  // trailer bytes the file-size limit lets through
    friend void PrintTo(const CutCase& c, std::ostream* os)
    {
        *os << (c.overwrite ? "overwrite, " : "append, ") << c.cut << " bytes";
    }
};

class ShortWrite : public ::testing::TestWithParam<CutCase> {};

TEST_P(ShortWrite, LeavesTheFileByteIdentical)
{
    const CutCase c = GetParam();
    TempDir dir;
    const std::string path = dir / "song.mp3";
    const std::string content = c.overwrite ? Audio(4000) + KnownTrailer() : Audio(4000);
    WriteAll(path, content);
    const std::size_t writeAt = c.overwrite ? content.size() - 128 : content.size();
    const int code = TestSupport::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = writeAt + c.cut;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 20;
        if (WriteTag(path, NewRecord()) != -1)
            return 10;
        if (WriteTagDetailed(path, NewRecord()) != Platform::Error::FileTooLarge)
            return 11;
        return 0;
    });
    EXPECT_EQ(code, 0);
    const std::string after = ReadAll(path);
    EXPECT_EQ(after.size(), content.size());
    EXPECT_TRUE(after == content) << "the file must keep its exact previous bytes";
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShortWrite,
                         ::testing::Values(CutCase{false, 0}, CutCase{false, 1}, CutCase{false, 64},
                                           CutCase{false, 127}, CutCase{true, 0}, CutCase{true, 1},
                                           CutCase{true, 64}, CutCase{true, 127}),
                         [](const auto& info) {
                             return std::string(info.param.overwrite ? "Overwrite" : "Append") +
                                    std::to_string(info.param.cut);
                         });
#endif

}  // namespace
