// The walk on trees that another user controls, and on trees deeper than any
// path: links under the ownership rule, entries swapped between the listing
// and the open, devices, and depth without a limit; and undo, which finds
// the files of such a walk again.

#include "batch/TagAllFiles.h"
#include "journal/Journal.h"
#include "journal/Undo.h"

#include "platform/Utf.h"

#include "support/Fixtures.h"
#include "support/Links.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using namespace TaggerModule;
using Platform::Error;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;
namespace fs = std::filesystem;

constexpr std::size_t AudioSize = 1000;

// The log's lines, and what each file and directory came to.
class RecordingSink : public BatchSink {
public:
    std::vector<std::u16string> lines;  // the log, split at CR LF
    std::vector<std::pair<std::string, Error>> files;
    std::vector<std::pair<std::string, Error>> directories;
    std::function<void(int)> onYield;  // given the yield's number, from 1
    int yields = 0;

    void ReplaceLog(std::u16string_view text) override { lines.assign(1, std::u16string(text)); }
    void AppendLogLine(std::u16string_view line) override { lines.emplace_back(line); }
    bool LogIs(std::u16string_view text) const override { return lines.size() == 1 && lines[0] == text; }
    bool Yield() override
    {
        if (onYield)
            onYield(++yields);
        return true;
    }
    void FileDone(const FileOutcome& outcome) override { files.emplace_back(outcome.path, outcome.error); }
    void DirectoryFailed(const std::string& path, Error error) override { directories.emplace_back(path, error); }
};

BatchOptions Options(bool subDirs)
{
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.bSubDirs = subDirs;
    return options;
}

// Trees of another user's, FIFOs and devices, and chains of directories
// deeper than Windows paths go (32767 characters) are for POSIX systems; on
// Windows a process can give no file to another owner without the privilege
// to restore backups.
#ifndef _WIN32
using TestSupport::NobodyId;

void MakeAudio(const std::string& path, uid_t owner)
{
    TestSupport::WriteAll(path, Audio(AudioSize));
    if (::chown(path.c_str(), owner, owner) != 0)
        throw std::runtime_error("chown " + path);
}

void MakeLink(const std::string& target, const std::string& path, uid_t owner)
{
    if (::symlink(target.c_str(), path.c_str()) != 0 || ::lchown(path.c_str(), owner, owner) != 0)
        throw std::runtime_error("symlink " + path);
}

bool Untouched(const std::string& path)
{
    return ReadAll(path) == Audio(AudioSize);
}

bool Tagged(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    return bytes.size() == AudioSize + 128 && bytes.compare(AudioSize, 3, "TAG") == 0;
}

// As root: a directory of root's ("root", with root-owned files) beside one
// that belongs to the unprivileged user ("user"), who may put links in it.
class HostileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to give the tree to another user";
        fs::create_directory(Root());
        MakeAudio(Root() + "/secret.mp3", 0);
        fs::create_directory(User());
        if (::chown(User().c_str(), NobodyId, NobodyId) != 0)
            FAIL() << "chown";
        MakeAudio(User() + "/theirs.dat", NobodyId);
    }

    std::string Root() const { return dir_ / "root"; }
    std::string User() const { return dir_ / "user"; }

    TempDir dir_;
};

// --- links to files, one per row ---------------------------------------------------

struct FileLinkCase {
    const char* name;
    std::string target;  // relative to the user's directory, or absolute
    bool userOwnsLink;   // otherwise root, the running user, owns it
    Error expected;
    friend void PrintTo(const FileLinkCase& c, std::ostream* os) { *os << c.name; }
};

class FileLink : public HostileTree, public ::testing::WithParamInterface<FileLinkCase> {};

TEST_P(FileLink, FollowedOnlyUnderTheRule)
{
    const FileLinkCase& c = GetParam();
    MakeLink(c.target, User() + "/link.mp3", c.userOwnsLink ? NobodyId : 0);
    RecordingSink sink;
    StartTagging(Options(false), User(), sink);

    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files[0], std::make_pair(User() + "/link.mp3", c.expected));
    const std::u16string suffix(c.expected == Error::None ? SuccessSuffix : ErrorSuffix);
    EXPECT_EQ(sink.lines.back(), Platform::DecodeUtf8(User() + "/link.mp3") + suffix);
    EXPECT_TRUE(Untouched(Root() + "/secret.mp3"));
    if (c.expected == Error::None)
        EXPECT_TRUE(Tagged(User() + "/theirs.dat"));
    else
        EXPECT_TRUE(Untouched(User() + "/theirs.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLink,
    ::testing::Values(FileLinkCase{"AnotherUsersLinkToRootsFile", "../root/secret.mp3", true, Error::LinkNotOwned},
                      FileLinkCase{"AnotherUsersLinkToADevice", "/dev/zero", true, Error::LinkNotOwned},
                      FileLinkCase{"TheUsersLinkToTheirOwnFile", "theirs.dat", true, Error::None},
                      FileLinkCase{"TheRunningUsersOwnLink", "theirs.dat", false, Error::None},
                      FileLinkCase{"TheRunningUsersLinkToADevice", "/dev/zero", false, Error::NotRegularFile}),
    [](const auto& info) { return std::string(info.param.name); });

// --- links to directories ----------------------------------------------------------

TEST_F(HostileTree, AnotherUsersLinkToRootsDirectoryIsNotEntered)
{
    MakeLink("../root", User() + "/music", NobodyId);
    RecordingSink sink;
    StartTagging(Options(true), User(), sink);

    EXPECT_TRUE(sink.files.empty());
    ASSERT_EQ(sink.directories.size(), 1u);
    EXPECT_EQ(sink.directories[0], std::make_pair(User() + "/music", Error::LinkNotOwned));
    EXPECT_EQ(sink.lines, std::vector<std::u16string>{std::u16string(ErrorOpeningDirectoryText)});
    EXPECT_TRUE(Untouched(Root() + "/secret.mp3"));
}

TEST_F(HostileTree, TheUsersLinkToTheirOwnDirectoryIsEntered)
{
    const std::string library = dir_ / "library";
    fs::create_directory(library);
    ASSERT_EQ(::chown(library.c_str(), NobodyId, NobodyId), 0);
    MakeAudio(library + "/a - b.mp3", NobodyId);
    MakeLink("../library", User() + "/music", NobodyId);
    RecordingSink sink;
    StartTagging(Options(true), User(), sink);

    EXPECT_TRUE(sink.directories.empty());
    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files[0], std::make_pair(User() + "/music/a - b.mp3", Error::None));
    EXPECT_TRUE(Tagged(library + "/a - b.mp3"));
}

// --- an entry replaced by a link after the listing -----------------------------------

struct SwapCase {
    const char* name;
    bool directory;  // otherwise the file "a.mp3" is swapped
    friend void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }
};

class SwappedForALink : public HostileTree, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwappedForALink, IsCaughtAtTheOpen)
{
    const bool directory = GetParam().directory;
    const std::string entry = User() + (directory ? "/a" : "/a.mp3");
    if (directory) {
        fs::create_directory(entry);
        ASSERT_EQ(::chown(entry.c_str(), NobodyId, NobodyId), 0);
    } else {
        MakeAudio(entry, NobodyId);
    }
    RecordingSink sink;
    // Yields 1 and 2 are "." and ".."; the third comes after the listing and
    // before the entry is opened.
    sink.onYield = [&](int n) {
        if (n != 3)
            return;
        fs::rename(entry, User() + "/moved");
        MakeLink(directory ? "../root" : "../root/secret.mp3", entry, NobodyId);
    };
    StartTagging(Options(true), User(), sink);

    if (directory) {
        EXPECT_TRUE(sink.files.empty());
        ASSERT_EQ(sink.directories.size(), 1u);
        EXPECT_EQ(sink.directories[0], std::make_pair(entry, Error::LinkNotOwned));
    } else {
        ASSERT_EQ(sink.files.size(), 1u);
        EXPECT_EQ(sink.files[0], std::make_pair(entry, Error::LinkNotOwned));
    }
    EXPECT_TRUE(Untouched(Root() + "/secret.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SwappedForALink,
                         ::testing::Values(SwapCase{"File", false}, SwapCase{"Directory", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A directory another user may rename entries into: theirs, or one of
// root's that the group or everyone else may write to.
struct OpenDirectoryCase {
    const char* name;
    uid_t owner;
    mode_t mode;
    friend void PrintTo(const OpenDirectoryCase& c, std::ostream* os) { *os << c.name; }
};

class OthersMayRename : public HostileTree, public ::testing::WithParamInterface<OpenDirectoryCase> {};

// A device renamed into a listed file's name before the open is never opened.
TEST_P(OthersMayRename, DeviceRenamedInAfterTheListingIsNeverOpened)
{
    const OpenDirectoryCase& c = GetParam();
    const std::string top = dir_ / "open";
    fs::create_directory(top);
    ASSERT_EQ(::chown(top.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(top.c_str(), c.mode), 0);
    const std::string entry = top + "/a.mp3";
    MakeAudio(entry, c.owner);
    const std::string device = dir_ / "device";
    // The null device's numbers: opening it would do nothing, but it must not be opened.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, device.c_str(), IN_OPEN), 0);
    RecordingSink sink;
    sink.onYield = [&](int n) {
        if (n != 3)
            return;
        fs::rename(entry, top + "/moved");
        fs::rename(device, entry);
    };
    StartTagging(Options(false), top, sink);

    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files[0], std::make_pair(entry, Error::NotRegularFile));
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the walk opened the device";
    ::close(watch);
}

INSTANTIATE_TEST_SUITE_P(Directories, OthersMayRename,
                         ::testing::Values(OpenDirectoryCase{"AnotherUsers", NobodyId, 0755},
                                           OpenDirectoryCase{"WritableByTheGroup", 0, 0775},
                                           OpenDirectoryCase{"WritableByOthersNotTheGroup", 0, 0757}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- devices and FIFOs are never opened ------------------------------------------------

struct SpecialCase {
    const char* name;
    bool (*make)(const std::string& path);  // false when it cannot be made here
    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }
};

class SpecialFile : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFile, IsAnErrorAndIsNeverOpened)
{
    TempDir dir;
    const std::string path = dir / "x.mp3";
    if (!GetParam().make(path))
        GTEST_SKIP() << "cannot make it here";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);

    RecordingSink sink;
    StartTagging(Options(false), dir.Path().string(), sink);

    ASSERT_EQ(sink.files.size(), 1u);
    EXPECT_EQ(sink.files[0], std::make_pair(path, Error::NotRegularFile));
    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the walk opened it";
    ::close(watch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFile,
    ::testing::Values(SpecialCase{"Fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
                      // The null device's numbers: opening it would do nothing, but it must not be opened.
                      SpecialCase{"CharacterDevice",
                                  [](const std::string& p) {
                                      return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

#endif  // !_WIN32

// --- depth --------------------------------------------------------------------------

#ifdef _WIN32
// A chain of directories `levels` deep, by \\?\ paths: longer than MAX_PATH.
class DeepChain {
public:
    DeepChain(const std::string& top, std::size_t levels, std::string name) : top_(top), levels_(levels), name_(name)
    {
        std::string path = top_;
        for (std::size_t i = 0; i < levels; ++i) {
            path += "\\" + name_;
            if (!TestSupport::CreateLongDirectory(path))
                throw std::runtime_error("cannot make the chain");
        }
        if (!TestSupport::WriteLongFile(BottomPath(), Audio(AudioSize)))
            throw std::runtime_error("cannot write the bottom file");
    }

    ~DeepChain()
    {
        TestSupport::DeleteLongFile(BottomPath());
        std::string path = LevelPath();
        for (std::size_t i = 0; i < levels_; ++i) {
            TestSupport::RemoveLongDirectory(path);
            path.resize(path.rfind('\\'));
        }
    }

    std::string BottomBytes() const { return TestSupport::ReadLongFile(BottomPath()); }

    // The log line the bottom file gets.
    std::u16string Line() const { return Platform::DecodeUtf8(BottomPath()) + std::u16string(SuccessSuffix); }

    static constexpr const char* Bottom = "bottom - deep.mp3";

private:
    std::string LevelPath() const
    {
        std::string path = top_;
        for (std::size_t i = 0; i < levels_; ++i)
            path += "\\" + name_;
        return path;
    }
    std::string BottomPath() const { return LevelPath() + "\\" + Bottom; }

    std::string top_;
    std::size_t levels_;
    std::string name_;
};

class ScratchDir {
public:
    std::string operator/(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};
#else
// A chain of directories `levels` deep, made and removed one name at a time:
// its paths are far longer than the system takes.
class DeepChain {
public:
    DeepChain(const std::string& top, std::size_t levels, std::string name) : top_(top), levels_(levels), name_(name)
    {
        int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < levels && fd >= 0; ++i) {
            const int next = ::mkdirat(fd, name_.c_str(), 0755) == 0
                                 ? ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : -1;
            ::close(fd);
            fd = next;
        }
        if (fd < 0)
            throw std::runtime_error("cannot make the chain");
        const std::string audio = Audio(AudioSize);
        const int file = ::openat(fd, Bottom, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool written = file >= 0 && ::write(file, audio.data(), audio.size()) == static_cast<ssize_t>(audio.size());
        if (file >= 0)
            ::close(file);
        ::close(fd);
        if (!written)
            throw std::runtime_error("cannot write the bottom file");
    }

    ~DeepChain()
    {
        // Down to the bottom, then up through "..", removing each level behind.
        int fd = OpenBottom();
        if (fd < 0)
            return;
        ::unlinkat(fd, Bottom, 0);
        for (std::size_t i = 0; i < levels_; ++i) {
            const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            if (up < 0)
                return;
            ::unlinkat(up, name_.c_str(), AT_REMOVEDIR);
            fd = up;
        }
        ::close(fd);
    }

    // The bottom file's bytes.
    std::string BottomBytes() const
    {
        std::string bytes;
        const int fd = OpenBottom();
        const int file = fd >= 0 ? ::openat(fd, Bottom, O_RDONLY | O_CLOEXEC) : -1;
        char buffer[4096];
        for (ssize_t n; file >= 0 && (n = ::read(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        if (file >= 0)
            ::close(file);
        if (fd >= 0)
            ::close(fd);
        return bytes;
    }

    // The log line the bottom file gets.
    std::u16string Line() const
    {
        std::string path = top_;
        for (std::size_t i = 0; i < levels_; ++i)
            path.append(1, '/').append(name_);
        return Platform::DecodeUtf8(path + "/" + Bottom) + std::u16string(SuccessSuffix);
    }

    static constexpr const char* Bottom = "bottom - deep.mp3";

private:
    int OpenBottom() const
    {
        int fd = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; i < levels_ && fd >= 0; ++i) {
            const int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        return fd;
    }

    std::string top_;
    std::size_t levels_;
    std::string name_;
};

// A deep chain is made and removed far faster in memory than on a disk.
class ScratchDir {
public:
    ScratchDir()
    {
        const bool memory = ::access("/dev/shm", W_OK | X_OK) == 0;
        std::string pattern = (memory ? fs::path("/dev/shm") : fs::temp_directory_path()) / "varnello-deep-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
#endif

struct DepthCase {
    const char* name;
    std::size_t levels;
    const char* directoryName;
    bool tightLimits;  // 16 descriptors and a 1 MiB stack, in a child
    friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class DeepTree : public ::testing::TestWithParam<DepthCase> {};

// What failed, as the child saw it; empty when all was well.
std::string WalkDeepTree(const std::string& top, const DeepChain& chain)
{
    RecordingSink sink;
    StartTagging(Options(true), top, sink);
    if (!sink.directories.empty())
        return "a directory failed: " + sink.directories[0].first.substr(0, 200) + ": " +
               std::string(Platform::Describe(sink.directories[0].second));
    if (sink.files.size() != 1)
        return "files tagged: " + std::to_string(sink.files.size());
    if (sink.files[0].second != Error::None)
        return "the bottom file: " + std::string(Platform::Describe(sink.files[0].second));
    if (sink.lines.size() != 2 || sink.lines[1] != chain.Line())
        return "the log line is not the whole path";
    return {};
}

TEST_P(DeepTree, IsWalkedToTheBottom)
{
    const DepthCase& c = GetParam();
    const ScratchDir dir;
    const std::string top = dir / "top";
    fs::create_directory(top);
    const DeepChain chain(top, c.levels, c.directoryName);

    std::string failure;
    if (!c.tightLimits) {
        failure = WalkDeepTree(top, chain);
    } else {
#ifdef _WIN32
        FAIL() << "Windows has no limits on a process's handles and stack to set";
#else
        const std::string report = dir / "report";
        const int code = TestSupport::RunInChild([&] {
            const rlimit files{16, 16};
            const rlimit stack{1 << 20, 1 << 20};
            std::string what = ::setrlimit(RLIMIT_NOFILE, &files) != 0   ? "setrlimit RLIMIT_NOFILE failed"
                               : ::setrlimit(RLIMIT_STACK, &stack) != 0 ? "setrlimit RLIMIT_STACK failed"
                                                                         : WalkDeepTree(top, chain);
            TestSupport::WriteAll(report, what.empty() ? "ok" : what);
            return 0;
        });
        failure = ReadAll(report);
        if (failure.empty())
            failure = "the child wrote no report; it ended with code " + std::to_string(code);
        else if (failure == "ok")
            failure.clear();
#endif
    }
    EXPECT_EQ(failure, "");
    const std::string bytes = chain.BottomBytes();
    EXPECT_TRUE(bytes.size() == AudioSize + 128 && bytes.compare(AudioSize, 3, "TAG") == 0);
}

#ifdef _WIN32
// A deep chain's levels: its paths go ten times beyond MAX_PATH (260), and
// stay within what Wine can hand to Linux in one call (4096 bytes).
constexpr std::size_t DeepLevels = 150;
INSTANTIATE_TEST_SUITE_P(Cases, DeepTree,
                         ::testing::Values(DepthCase{"DeeperThanMaxPath", DeepLevels, "a-directory", false}),
                         [](const auto& info) { return std::string(info.param.name); });
#else
constexpr std::size_t DeepLevels = 3000;
INSTANTIATE_TEST_SUITE_P(
    Cases, DeepTree,
    ::testing::Values(DepthCase{"HundredThousandLevels", 100000, "d", false},
                      DepthCase{"DeeperThanPathMaxWithSixteenDescriptorsAndASmallStack", 3000, "a-directory-name", true}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// top/a/b/c/d/l leads to top/elsewhere/x, made by the function given (a
// test skips where it cannot).
void MakeDeepLinkTree(const std::string& top, void (*link)(const std::string& target, const std::string& link))
{
    fs::create_directories(TestSupport::FsPath(top + "/a/b/c/d"));
    fs::create_directories(TestSupport::FsPath(top + "/elsewhere/x/y/z"));
    TestSupport::WriteAll(top + "/elsewhere/x/y/z/in - side.mp3", Audio(AudioSize));
    TestSupport::WriteAll(top + "/a/b/c/d/z - after.mp3", Audio(AudioSize));
    TestSupport::WriteAll(top + "/a/m - later.mp3", Audio(AudioSize));
    link("../../../../elsewhere/x", TestSupport::Native(top + "/a/b/c/d/l"));
}

void DeepSymbolicLink(const std::string& target, const std::string& link)
{
    TestSupport::MakeLinkOrSkip(target, link, true);
}

#ifdef _WIN32
void DeepJunction(const std::string& target, const std::string& link)
{
    if (const std::string why = TestSupport::MakeJunction(target, link); !why.empty())
        GTEST_SKIP() << "no junction here: " << why;
}
#endif

// A directory entered through a link has another "..": once its parent's
// descriptor was closed on the way down, the parent is found again from above.
void WalkOnAfterADeepLink(void (*link)(const std::string& target, const std::string& link))
{
    TempDir dir;
    const std::string top = dir / "top";
    MakeDeepLinkTree(top, link);
    if (::testing::Test::IsSkipped())
        return;
    RecordingSink sink;
    StartTagging(Options(true), top, sink);

    using TestSupport::Native;
    const std::vector<std::u16string> expected = {
        u"Progress...",
        Platform::DecodeUtf8(Native(top + "/a/b/c/d/l/y/z/in - side.mp3 - Success")),
        Platform::DecodeUtf8(Native(top + "/a/b/c/d/z - after.mp3 - Success")),
        Platform::DecodeUtf8(Native(top + "/a/m - later.mp3 - Success")),
    };
    EXPECT_EQ(sink.lines, expected);
    EXPECT_TRUE(sink.directories.empty());
}

TEST(DeepTree, TheWalkGoesOnAfterADeepLinkedDirectory)
{
    WalkOnAfterADeepLink(DeepSymbolicLink);
}

#ifdef _WIN32
TEST(DeepTree, TheWalkGoesOnAfterADeepJunction)
{
    WalkOnAfterADeepLink(DeepJunction);
}
#endif

// --- undo finds the files again under the same rules ------------------------------

// A journalled run over top; the id of its run.
std::string JournalledRun(const std::string& top, const std::string& journal, bool subDirs)
{
    Journal observer(RunKind::Batch, top, "%Artist% - %Title%", journal);
    BatchOptions options = Options(subDirs);
    options.observer = &observer;
    RecordingSink sink;
    StartTagging(options, top, sink);
    observer.Finish();
    return observer.RunId();
}

#ifndef _WIN32
struct UndoLinkCase {
    const char* name;
    bool directory;        // the directory "d" is swapped, otherwise the file in it
    bool toTheUsersOwn;    // the link leads to the moved original, otherwise to root's copy
    EntryOutcome expected;
    Error error;
    friend void PrintTo(const UndoLinkCase& c, std::ostream* os) { *os << c.name; }
};

class UndoThroughALink : public HostileTree, public ::testing::WithParamInterface<UndoLinkCase> {};

// After the run the user puts a link where their file (or its directory)
// was; root's copy ends in the very bytes the run wrote, so an undo that
// followed the link would change it.
TEST_P(UndoThroughALink, FollowsItOnlyUnderTheRule)
{
    const UndoLinkCase& c = GetParam();
    const std::string journal = dir_ / "journal";
    const std::string d = User() + "/d";
    fs::create_directory(d);
    ASSERT_EQ(::chown(d.c_str(), NobodyId, NobodyId), 0);
    const std::string file = d + "/a - b.mp3";
    MakeAudio(file, NobodyId);
    ASSERT_FALSE(JournalledRun(User(), journal, true).empty());
    ASSERT_TRUE(Tagged(file));
    const std::string tagged = ReadAll(file);

    const std::string rootCopy = Root() + "/a - b.mp3";
    TestSupport::WriteAll(rootCopy, tagged);
    const std::string swapped = c.directory ? d : file;
    const std::string moved = User() + "/moved";
    fs::rename(swapped, moved);
    const char* target = c.toTheUsersOwn ? (c.directory ? "moved" : "../moved")
                                         : (c.directory ? "../root" : "../../root/a - b.mp3");
    MakeLink(target, swapped, NobodyId);

    const UndoResult result = UndoRun(journal, "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    ASSERT_EQ(result.Entries.size(), 1u);
    EXPECT_EQ(result.Entries[0].Outcome, c.expected);
    EXPECT_EQ(result.Entries[0].Error, c.error);
    EXPECT_TRUE(ReadAll(rootCopy) == tagged) << "root's file was changed";
    const std::string original = c.directory ? moved + "/a - b.mp3" : moved;
    if (c.toTheUsersOwn)
        EXPECT_TRUE(Untouched(original));
    else
        EXPECT_TRUE(ReadAll(original) == tagged) << "the user's file was undone through the refused link";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoThroughALink,
    ::testing::Values(
        UndoLinkCase{"FileSwappedForALinkToRootsFile", false, false, EntryOutcome::Failed, Error::LinkNotOwned},
        UndoLinkCase{"DirectorySwappedForALinkToRootsDirectory", true, false, EntryOutcome::Failed,
                     Error::LinkNotOwned},
        UndoLinkCase{"FileSwappedForTheUsersLinkToTheirOwnFile", false, true, EntryOutcome::Restored, Error::None},
        UndoLinkCase{"DirectorySwappedForTheUsersLinkToTheirOwn", true, true, EntryOutcome::Restored, Error::None}),
    [](const auto& info) { return std::string(info.param.name); });
#endif  // !_WIN32

// What the walk tagged at any depth, undo puts back: its path is far longer
// than the system takes.
TEST(DeepTree, ARunDeeperThanPathMaxIsUndone)
{
    const ScratchDir dir;
    const std::string top = dir / "top";
    fs::create_directory(top);
    const DeepChain chain(top, DeepLevels, "a-directory-name");
    const std::string journal = dir / "journal";
    ASSERT_FALSE(JournalledRun(top, journal, true).empty());
    ASSERT_EQ(chain.BottomBytes().size(), AudioSize + 128);

    const UndoResult result = UndoRun(journal, "", false);
    ASSERT_EQ(result.Entries.size(), 1u);
    EXPECT_EQ(result.Entries[0].Outcome, EntryOutcome::Restored)
        << Platform::Describe(result.Entries[0].Error);
    EXPECT_TRUE(chain.BottomBytes() == Audio(AudioSize)) << "the bottom file keeps its tag";
}

}  // namespace
