#include "batch/FilePipeline.h"
#include "batch/TagAllFiles.h"

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/Directory.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#ifdef _WIN32
#include "support/WindowsAccess.h"
#else
#include <sys/resource.h>
#endif

namespace {

using namespace TaggerModule;
using Platform::Error;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;
namespace fs = std::filesystem;

// What the files and the journal did, in the order it happened, from any thread.
struct Happenings {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> journaled;      // paths, in the order of BeforeWrite
    std::vector<std::string> written;        // names, in the order of their first WriteAt
    std::set<std::string> closed;            // names
    std::vector<std::string> writtenUnjournaled;

    bool Journaled(const std::string& name)
    {
        return std::any_of(journaled.begin(), journaled.end(),
                           [&](const std::string& path) { return fs::path(path).filename() == name; });
    }
};

// The journal's place in a run: records each write and checks none comes twice.
class RecordingObserver final : public WriteObserver {
public:
    explicit RecordingObserver(Happenings& happenings) : happenings_(happenings) {}
    void BeforeWrite(const TagWrite& write) override
    {
        const std::lock_guard lock(happenings_.mutex);
        happenings_.journaled.push_back(write.Path);
    }

private:
    Happenings& happenings_;
};

// The native files, each open held back until the files named before it in
// `finishOrder` are closed: the completions come in exactly that order,
// whatever the threads do. Names not in it go at once. Crowded, an open
// meets the descriptor limit while another file is open, as a process does
// whose limit its files in flight have used up.
class OrderedFileSystem final : public Platform::FileSystem {
public:
    OrderedFileSystem(Happenings& happenings, std::vector<std::string> finishOrder,
                      std::set<std::string> failOpen = {}, bool crowded = false)
        : happenings_(happenings), order_(std::move(finishOrder)), failOpen_(std::move(failOpen)), crowded_(crowded)
    {
    }

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access, Error& error) override
    {
        return Platform::NativeFileSystem().Open(path, access, error);
    }

    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle& directory, const std::string& name,
                                           Platform::Access access, Error& error) override
    {
        {
            std::unique_lock lock(happenings_.mutex);
            const auto at = std::find(order_.begin(), order_.end(), name);
            // Bounded, so that a walk that holds one file at a time fails
            // (the writes out of the order asked for) instead of hanging.
            happenings_.changed.wait_for(lock, std::chrono::seconds(20), [&] {
                return std::all_of(order_.begin(), at, [&](const std::string& before) {
                    return happenings_.closed.count(before) > 0;
                });
            });
        }
        {
            const std::lock_guard lock(happenings_.mutex);
            if (crowded_ && open_ > 0) {
                error = Error::TooManyOpenFiles;
                return nullptr;
            }
            ++open_;
        }
        if (failOpen_.count(name)) {
            Close(name);
            error = Error::PermissionDenied;
            return nullptr;
        }
        auto file = Platform::NativeFileSystem().OpenAt(directory, name, access, error);
        if (!file) {
            Close(name);
            return nullptr;
        }
        return std::make_unique<Watched>(std::move(file), name, *this);
    }

private:
    class Watched final : public Platform::File {
    public:
        Watched(std::unique_ptr<Platform::File> inner, std::string name, OrderedFileSystem& owner)
            : inner_(std::move(inner)), name_(std::move(name)), owner_(owner)
        {
        }
        ~Watched() override
        {
            inner_.reset();
            owner_.Close(name_);
        }
        std::uint64_t Size() const override { return inner_->Size(); }
        std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
        {
            return inner_->ReadAt(position, buffer);
        }
        std::size_t WriteAt(std::uint64_t position, std::span<const std::uint8_t> data) override
        {
            Note();
            return inner_->WriteAt(position, data);
        }
        bool Truncate(std::uint64_t size) override { return inner_->Truncate(size); }
        bool Append(std::span<const std::uint8_t> data, Error& error) override
        {
            Note();
            return inner_->Append(data, error);
        }
        Platform::FileIdentity Identity() const override { return inner_->Identity(); }
        Error LastError() const override { return inner_->LastError(); }

    private:
        void Note()
        {
            Happenings& h = owner_.happenings_;
            const std::lock_guard lock(h.mutex);
            h.written.push_back(name_);
            if (!h.Journaled(name_))
                h.writtenUnjournaled.push_back(name_);
        }

        std::unique_ptr<Platform::File> inner_;
        std::string name_;
        OrderedFileSystem& owner_;
    };

    void Close(const std::string& name)
    {
        {
            const std::lock_guard lock(happenings_.mutex);
            happenings_.closed.insert(name);
            --open_;
        }
        happenings_.changed.notify_all();
    }

    Happenings& happenings_;
    std::vector<std::string> order_;
    std::set<std::string> failOpen_;
    bool crowded_;
    int open_ = 0;  // under happenings_.mutex
};

// Each file's outcome as told, checked against what had happened by then.
class OrderEvents final : public BatchEvents {
public:
    explicit OrderEvents(Happenings& happenings) : happenings_(happenings) {}

    std::vector<std::pair<std::string, Error>> files;  // names
    std::vector<std::string> toldBeforeClosed;
    std::vector<std::string> directories;
    std::function<bool(int)> onYield;
    std::function<bool(std::size_t)> goOn;  // given the count of files told
    int yields = 0;

    bool GoOn() override { return goOn ? goOn(files.size()) : true; }

    bool Yield() override
    {
        ++yields;
        return onYield ? onYield(yields) : true;
    }
    void FileDone(const FileOutcome& outcome) override
    {
        const std::string name = TestSupport::Utf8Path(TestSupport::FsPath(outcome.path).filename());
        files.emplace_back(name, outcome.error);
        const std::lock_guard lock(happenings_.mutex);
        // A file that was opened is told only once it is closed again.
        if (outcome.error != Error::PermissionDenied && outcome.error != Error::TooShort &&
            !happenings_.closed.count(name))
            toldBeforeClosed.push_back(name);
    }
    void DirectoryFailed(const std::string& path, Error) override { directories.push_back(path); }
    void NothingFound() override {}

private:
    Happenings& happenings_;
};

std::string Name(int i)
{
    return "Artist - Title " + std::string(1, static_cast<char>('a' + i / 10)) + std::to_string(i % 10) + ".mp3";
}

std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(Name(i));
    return names;  // in the listing's order too
}

// Each block of `block` names back to front.
std::vector<std::string> ReversedInBlocks(std::vector<std::string> names, std::size_t block)
{
    for (std::size_t at = 0; at < names.size(); at += block)
        std::reverse(names.begin() + static_cast<std::ptrdiff_t>(at),
                     names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), at + block)));
    return names;
}

// Every second pair swapped, the rest in order.
std::vector<std::string> PairsSwapped(std::vector<std::string> names)
{
    for (std::size_t at = 0; at + 1 < names.size(); at += 4)
        std::swap(names[at], names[at + 1]);
    return names;
}

struct OrderCase {
    const char* name;
    unsigned jobs;
    int files;
    std::function<std::vector<std::string>(std::vector<std::string>)> finishOrder;
    bool keepExisting = false;  // each file's own tag read on its worker first
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class PipelineOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PipelineOrder, ToldInWalkOrderJournaledInWriteOrder)
{
    const OrderCase& c = GetParam();
    TempDir dir;
    std::map<std::string, std::string> before;
    for (const std::string& name : Names(c.files)) {
        TestSupport::WriteAll(dir / name, Audio(1000));
        before[name] = ReadAll(dir / name);
    }
    const std::vector<std::string> finish = c.finishOrder(Names(c.files));

    Happenings happenings;
    OrderedFileSystem files(happenings, finish);
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.jobs = c.jobs;
    options.bKeepExisting = c.keepExisting;
    options.fileSystem = &files;
    const std::string journalDirectory = dir / "journal";
    std::string runId;
    {
        Journal journal(RunKind::Batch, dir.Path().string(), "%Artist% - %Title%", journalDirectory);
        // The journal first, then the recorder: the order the journal got them.
        class Both final : public WriteObserver {
        public:
            Both(Journal& journal, RecordingObserver& recorder) : journal_(journal), recorder_(recorder) {}
            void BeforeWrite(const TagWrite& write) override
            {
                journal_.BeforeWrite(write);
                recorder_.BeforeWrite(write);
            }

        private:
            Journal& journal_;
            RecordingObserver& recorder_;
        };
        RecordingObserver recorder(happenings);
        Both both(journal, recorder);
        options.observer = &both;
        OrderEvents events(happenings);
        ASSERT_TRUE(RunTagging(options, dir.Path().string(), events));
        journal.Finish();
        runId = journal.RunId();

        std::vector<std::pair<std::string, Error>> expected;
        for (const std::string& name : Names(c.files))
            expected.emplace_back(name, Error::None);
        EXPECT_EQ(events.files, expected) << "told in the walk's order";
        EXPECT_EQ(events.yields, c.files + 2) << "one yield per entry, . and .. included";
        // One at a time, the file is still open when it is told (its time is put back after).
        if (c.jobs > 1) {
            EXPECT_TRUE(events.toldBeforeClosed.empty()) << "told before done: " << events.toldBeforeClosed[0];
        }
    }
    EXPECT_EQ(happenings.written, finish) << "the writes came in the order the seam let them";
    std::vector<std::string> journaledNames;
    for (const std::string& path : happenings.journaled)
        journaledNames.push_back(TestSupport::Utf8Path(TestSupport::FsPath(path).filename()));
    EXPECT_EQ(journaledNames, finish) << "journaled in the order of the writes";
    EXPECT_TRUE(happenings.writtenUnjournaled.empty()) << "written before journaled: "
                                                       << happenings.writtenUnjournaled[0];

    const UndoResult undone = UndoRun(journalDirectory, runId, false);
    EXPECT_EQ(undone.Status, UndoStatus::Done);
    EXPECT_TRUE(AllRestored(undone));
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadAll(dir / name), bytes) << name << " after undo";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PipelineOrder,
    ::testing::Values(
        OrderCase{"InOrder", 4, 12, [](std::vector<std::string> n) { return n; }},
        OrderCase{"EachBlockOfFourBackwards", 4, 12, [](std::vector<std::string> n) { return ReversedInBlocks(n, 4); }},
        OrderCase{"PairsSwappedOverSixteenJobs", 16, 40, PairsSwapped},
        OrderCase{"OneJobIsTheSerialWalk", 1, 6, [](std::vector<std::string> n) { return n; }},
        OrderCase{"MoreFilesThanTheWindow", 2, 30, [](std::vector<std::string> n) { return ReversedInBlocks(n, 2); }},
        OrderCase{"KeepingExistingFields", 4, 12, [](std::vector<std::string> n) { return ReversedInBlocks(n, 4); },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the same outcome as one file at a time -----------------------------------

struct Outcome {
    std::vector<std::pair<std::string, Error>> files;  // relative paths
    std::vector<std::string> directories;
    std::map<std::string, std::string> bytes;           // every file afterwards
    bool nothingFound = false;
    bool operator==(const Outcome&) const = default;
};

class OutcomeEvents final : public BatchEvents {
public:
    explicit OutcomeEvents(std::string top) : top_(std::move(top)) {}
    Outcome outcome;
    void FileDone(const FileOutcome& o) override { outcome.files.emplace_back(o.path.substr(top_.size()), o.error); }
    void DirectoryFailed(const std::string& path, Error) override
    {
        outcome.directories.push_back(path.substr(top_.size()));
    }
    void NothingFound() override { outcome.nothingFound = true; }

private:
    std::string top_;
};

// Twelve albums with a few files each, files that cannot be tagged between
// them, and a directory whose entries vanish: the walk's order must be kept
// across directories and failures.
// Files with a second name in the same run: a hard link beside each song of
// the first albums (its name gives another tag, so the last name written
// shows), and a link of the user's own from another album. False with the
// reason when the system makes no hard link here.
std::string AddSecondNames(const fs::path& top)
{
    for (int album = 0; album < 4; ++album) {
        const fs::path dir = top / ("Album " + std::to_string(album));
        for (int track = 0; track < album % 5 + 1; ++track) {
            std::error_code error;
            fs::create_hard_link(dir / ("Band - Song " + std::to_string(track) + ".mp3"),
                                 dir / ("Band - Song " + std::to_string(track) + " again.mp3"), error);
            if (error)
                return "no hard link: " + error.message();
        }
    }
#ifndef _WIN32
    // Windows (and Wine more so) may make no symbolic link: hard links alone there.
    fs::create_symlink("../Album 3/Band - Song 2.mp3", top / "Album 1" / "Band - Linked.mp3");
    fs::create_symlink("../Album 0/Band - Song 0.mp3", top / "Album 7" / "Band - Linked.mp3");
#endif
    return {};
}

void MakeLibrary(const fs::path& top)
{
    for (int album = 0; album < 12; ++album) {
        const fs::path dir = top / ("Album " + std::to_string(album));
        fs::create_directories(dir);
        for (int track = 0; track < album % 5 + 1; ++track)
            TestSupport::WriteAll(TestSupport::Utf8Path(dir / ("Band - Song " + std::to_string(track) + ".mp3")), Audio(700 + track));
        if (album % 4 == 1)
            TestSupport::WriteAll(TestSupport::Utf8Path(dir / "Short - File.mp3"), "tiny");
        if (album % 3 == 0)
            fs::create_directory(dir / "Fake - Dir.mp3");
    }
    TestSupport::WriteAll(TestSupport::Utf8Path(top / "Top - Level.mp3"), Audio(900));
    TestSupport::WriteAll(TestSupport::Utf8Path(top / "cover.jpg"), "jpeg");
#ifdef _WIN32
    // Where Windows makes no link (Wine may not), the tree goes without one:
    // the runs compared are made on the same trees either way.
    TestSupport::MakeSymbolicLink(TestSupport::Utf8Path(top / "nowhere"),
                                  TestSupport::Utf8Path(top / "Dangling - Link.mp3"), false);
#else
    fs::create_symlink(top / "nowhere", top / "Dangling - Link.mp3");
#endif
}

Outcome RunOn(const fs::path& top, unsigned jobs, bool allFiles, Platform::FileSystem* files)
{
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.bSubDirs = true;
    options.bAllFiles = allFiles;
    options.jobs = jobs;
    options.fileSystem = files;
    OutcomeEvents events(TestSupport::Utf8Path(top));
    RunTagging(options, TestSupport::Utf8Path(top), events);
    for (const auto& entry : fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied)) {
        if (entry.is_regular_file())
            events.outcome.bytes[TestSupport::Utf8Path(entry.path()).substr(TestSupport::Utf8Path(top).size())] =
                ReadAll(TestSupport::Utf8Path(entry.path()));
    }
    return events.outcome;
}

struct SameCase {
    const char* name;
    unsigned jobs;
    bool allFiles;
    std::set<std::string> failOpen;  // names whose open fails, mid-run
    bool crowded = false;            // an open meets the descriptor limit while another file is open
    bool secondNames = false;        // files with two names in the run (AddSecondNames)
    friend void PrintTo(const SameCase& c, std::ostream* os) { *os << c.name; }
};

class PipelineSameOutcome : public ::testing::TestWithParam<SameCase> {};

TEST_P(PipelineSameOutcome, AsWithOneJob)
{
    const SameCase& c = GetParam();
    TempDir dir;
    MakeLibrary(dir / "serial");
    MakeLibrary(dir / "jobs");
    if (c.secondNames) {
        for (const char* top : {"serial", "jobs"})
            if (const std::string why = AddSecondNames(dir / top); !why.empty())
                GTEST_SKIP() << why;
    }
    Happenings serialHappenings, jobHappenings;
    OrderedFileSystem serialFiles(serialHappenings, {}, c.failOpen, c.crowded);
    OrderedFileSystem jobFiles(jobHappenings, {}, c.failOpen, c.crowded);
    const Outcome serial = RunOn(dir / "serial", 1, c.allFiles, &serialFiles);
    const Outcome jobs = RunOn(dir / "jobs", c.jobs, c.allFiles, &jobFiles);
    ASSERT_FALSE(serial.files.empty());
    EXPECT_EQ(jobs.files, serial.files);
    EXPECT_EQ(jobs.directories, serial.directories);
    EXPECT_EQ(jobs.nothingFound, serial.nothingFound);
    EXPECT_EQ(jobs.bytes, serial.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineSameOutcome,
                         ::testing::Values(SameCase{"SixteenJobs", 16, false, {}},
                                           SameCase{"ThreeJobsAllFiles", 3, true, {}},
                                           SameCase{"OpenFailsMidRun", 8, false, {"Band - Song 1.mp3"}},
                                           SameCase{"DescriptorLimitWithFilesInFlight", 8, false, {}, true},
                                           // The run's own hold on a file is no other program's lock, and
                                           // each name writes in the walk's order.
                                           SameCase{"SecondNamesTwoJobs", 2, false, {}, false, true},
                                           SameCase{"SecondNamesSixteenJobs", 16, false, {}, false, true},
                                           SameCase{"SecondNamesSixteenJobsAllFiles", 16, true, {}, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// A directory that cannot be listed: a deny ACE, which holds for this process too.
TEST(PipelineSameOutcome, ADirectoryThatFailsIsToldAfterTheFilesBeforeIt)
{
    TempDir dir;
    for (const char* top : {"serial", "jobs"})
        MakeLibrary(dir / top);
    std::optional<Outcome> serial, jobs;
    {
        VARNELLO_DENY_OR_SKIP(serialDenied, dir / "serial/Album 5", TestSupport::Denied::List);
        VARNELLO_DENY_OR_SKIP(jobsDenied, dir / "jobs/Album 5", TestSupport::Denied::List);
        serial = RunOn(dir / "serial", 1, false, nullptr);
        jobs = RunOn(dir / "jobs", 8, false, nullptr);
    }
    EXPECT_EQ(serial->directories.size(), 1u);
    EXPECT_TRUE(*jobs == *serial) << "the run with jobs told or wrote something else than the serial one";
}
#else
TEST(PipelineSameOutcome, ADirectoryThatFailsIsToldAfterTheFilesBeforeIt)
{
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    // As an unprivileged user, for whom a directory without permissions cannot be listed.
    const std::string failure = TestSupport::ChildFailure(
        [&]() -> std::string {
            for (const char* top : {"serial", "jobs"}) {
                MakeLibrary(dir / top);
                fs::permissions(fs::path(dir / top) / "Album 5", fs::perms::none);
            }
            const Outcome serial = RunOn(dir / "serial", 1, false, nullptr);
            const Outcome jobs = RunOn(dir / "jobs", 8, false, nullptr);
            for (const char* top : {"serial", "jobs"})
                fs::permissions(fs::path(dir / top) / "Album 5", fs::perms::owner_all);
            if (serial.directories.size() != 1)
                return "the serial run met " + std::to_string(serial.directories.size()) + " failed directories";
            if (!(jobs == serial))
                return "the run with jobs told or wrote something else than the serial one";
            return {};
        },
        true);
    EXPECT_EQ(failure, "");
}

// A file at every level of a deep chain, under a small descriptor limit: the
// files in flight hold their directories, but no level keeps one for them.
// (Windows has no limit on a process's handles to set.)
TEST(PipelineDescriptors, ADeepTreeNeedsNoMoreThanAFlatOne)
{
    TempDir dir;
    constexpr int Levels = 200;
    fs::path level = dir.Path() / "top";
    for (int i = 0; i < Levels; ++i) {
        fs::create_directories(level);
        TestSupport::WriteAll(level / "Band - Song.mp3", Audio(700));
        level /= "d";
    }
    const std::string failure = TestSupport::ChildFailure([&]() -> std::string {
        const rlimit files{48, 48};
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0)
            return "setrlimit RLIMIT_NOFILE failed";
        BatchOptions options;
        options.strFormat = u"%Artist% - %Title%.";
        options.bSubDirs = true;
        options.jobs = 8;
        OutcomeEvents events(dir / "top");
        RunTagging(options, dir / "top", events);
        const Outcome& outcome = events.outcome;
        if (!outcome.directories.empty())
            return "a directory failed: " + outcome.directories.front().substr(0, 100);
        if (outcome.files.size() != Levels)
            return "files told: " + std::to_string(outcome.files.size());
        for (const auto& [path, error] : outcome.files) {
            if (error != Error::None)
                return path.substr(0, 100) + ": " + std::string(Platform::Describe(error));
        }
        return {};
    });
    EXPECT_EQ(failure, "");
}
#endif

// --- another program appending while the run writes ----------------------------

// The native files of one directory, with another program's append to each
// one right after the run has opened it and taken its size, before the
// trailer goes out: as a ripper or a download that is still writing does.
class AppendingFileSystem final : public Platform::FileSystem {
public:
    explicit AppendingFileSystem(std::string directory) : directory_(std::move(directory)) {}

    static std::string Chunk(const std::string& name) { return "<" + name.substr(0, 7) + ">\n"; }

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access, Error& error) override
    {
        return Appending(Platform::NativeFileSystem().Open(path, access, error), path);
    }
    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle& directory, const std::string& name,
                                           Platform::Access access, Error& error) override
    {
        return Appending(Platform::NativeFileSystem().OpenAt(directory, name, access, error), directory_ + "/" + name);
    }

private:
    static std::unique_ptr<Platform::File> Appending(std::unique_ptr<Platform::File> file, const std::string& path)
    {
        if (!file)
            return nullptr;
        // Through a descriptor of its own, in append mode, as another program's.
        std::ofstream other(TestSupport::FsPath(path), std::ios::binary | std::ios::app);
        other << Chunk(fs::path(path).filename().string());
        return file;
    }

    std::string directory_;
};

class ConcurrentAppender : public ::testing::TestWithParam<unsigned> {};

// Every byte the other program appended stays, and the trailer follows it.
TEST_P(ConcurrentAppender, LosesNoAppendedByte)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file the run holds is opened by no other program on Windows (share mode 0)";
#else
    TempDir dir;
    constexpr int Files = 60;
    for (const std::string& name : Names(Files))
        TestSupport::WriteAll(dir / name, Audio(1000));
    AppendingFileSystem files(dir.Path().string());
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.jobs = GetParam();
    options.fileSystem = &files;
    OutcomeEvents events(dir.Path().string());
    ASSERT_TRUE(RunTagging(options, dir.Path().string(), events));
    ASSERT_EQ(events.outcome.files.size(), std::size_t{Files});
    for (const std::string& name : Names(Files)) {
        const std::string bytes = ReadAll(dir / name);
        const std::string chunk = AppendingFileSystem::Chunk(name);
        ASSERT_EQ(bytes.size(), 1000 + chunk.size() + 128) << name;
        EXPECT_EQ(bytes.substr(0, 1000), Audio(1000)) << name;
        EXPECT_EQ(bytes.substr(1000, chunk.size()), chunk) << name << ": the appended bytes were overwritten";
        EXPECT_EQ(bytes.compare(1000 + chunk.size(), 3, "TAG"), 0) << name << ": the trailer is not at the end";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Jobs, ConcurrentAppender, ::testing::Values(1u, 16u),
                         [](const auto& info) { return std::to_string(info.param) + "Jobs"; });

// The same for one file written on its own (the command line's write, the tag editor).
TEST(ConcurrentAppender, SingleWriteLosesNoAppendedByte)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file the run holds is opened by no other program on Windows (share mode 0)";
#else
    TempDir dir;
    const std::string path = dir / "Artist - Title.mp3";
    TestSupport::WriteAll(path, Audio(1000));
    AppendingFileSystem files(dir.Path().string());
    MP3Tag tag;
    tag.Title = u"Title";
    ASSERT_EQ(WriteTagDetailed(path, tag, nullptr, files), Error::None);
    const std::string chunk = AppendingFileSystem::Chunk("Artist - Title.mp3");
    EXPECT_EQ(ReadAll(path), Audio(1000) + chunk + std::string(reinterpret_cast<const char*>(RecordToTrailer(tag).data()), 128));
#endif
}

// --- a run stopped with files in flight ---------------------------------------

struct StopCase {
    const char* name;
    unsigned jobs;
    int stopAtYield;          // 0: never
    std::size_t stopAfterTold = 0;  // GoOn false once this many were told; 0: never
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class PipelineStop : public ::testing::TestWithParam<StopCase> {};

// However the threads went: every file whole, tagged exactly when journaled,
// told exactly when written (the files in flight at the stop too, so that a
// summary counts every write), in the walk's order, and undo puts every byte back.
TEST_P(PipelineStop, NoWriteStartsAfterTheStop)
{
    const StopCase& c = GetParam();
    TempDir dir;
    constexpr int Files = 40;
    const std::string untagged = Audio(1000);
    for (const std::string& name : Names(Files))
        TestSupport::WriteAll(dir / name, untagged);

    Happenings happenings;
    OrderedFileSystem files(happenings, {});
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.jobs = c.jobs;
    options.fileSystem = &files;
    const std::string journalDirectory = dir / "journal";
    Journal journal(RunKind::Batch, dir.Path().string(), "%Artist% - %Title%", journalDirectory);
    options.observer = &journal;
    OrderEvents events(happenings);
    int toldAtStop = -1;
    events.onYield = [&](int yield) {
        if (c.stopAtYield == 0 || yield < c.stopAtYield)
            return true;
        toldAtStop = static_cast<int>(events.files.size());
        return false;
    };
    events.goOn = [&](std::size_t told) {
        if (c.stopAfterTold == 0 || told < c.stopAfterTold)
            return true;
        toldAtStop = static_cast<int>(told);
        return false;
    };
    EXPECT_FALSE(RunTagging(options, dir.Path().string(), events));
    journal.Finish();

    EXPECT_GE(static_cast<int>(events.files.size()), toldAtStop);
    std::vector<std::pair<std::string, Error>> written;
    std::size_t tagged = 0;
    for (int i = 0; i < Files; ++i) {
        const std::string bytes = ReadAll(dir / Name(i));
        const bool isTagged = bytes.size() == untagged.size() + 128 && bytes.compare(untagged.size(), 3, "TAG") == 0;
        EXPECT_TRUE(isTagged || bytes == untagged) << Name(i) << " is torn";
        tagged += isTagged;
        if (isTagged)
            written.emplace_back(Name(i), Error::None);
        if (i < toldAtStop) {
            EXPECT_TRUE(isTagged) << Name(i) << " was told but not written";
        }
        // The entries from the stop's own on are never handed over; after a
        // GoOn that said false, at most the files waiting at once were.
        const int firstNeverHanded = c.stopAtYield > 0 ? c.stopAtYield - 3
                                                       : toldAtStop + static_cast<int>(4 * c.jobs);
        if (i >= firstNeverHanded) {
            EXPECT_FALSE(isTagged) << Name(i) << " was written after the stop";
        }
    }
    EXPECT_EQ(journal.Entries(), tagged);
    EXPECT_EQ(events.files, written) << "every file written told, in order, and no other";

    const UndoResult undone = UndoRun(journalDirectory, journal.RunId(), false);
    if (tagged > 0) {
        EXPECT_TRUE(AllRestored(undone));
    }
    for (int i = 0; i < Files; ++i)
        EXPECT_EQ(ReadAll(dir / Name(i)), untagged) << Name(i) << " after undo";
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineStop,
                         ::testing::Values(StopCase{"AtTheFirstFile", 8, 3}, StopCase{"MidRun", 8, 20},
                                           StopCase{"WithTwoJobs", 2, 12},
                                           StopCase{"OutputGoneAfterFiveFiles", 2, 0, 5},
                                           StopCase{"OutputGoneAtTheLastFiles", 2, 0, 38},
                                           StopCase{"OutputGoneWithSixteenInFlight", 16, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
