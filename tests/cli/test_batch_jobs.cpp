// varnello-cli batch --jobs: what a user sees is that of one file at a time.

#include "platform/File.h"
#include "platform/FileTimes.h"
#include "../othertags/TagBytes.h"
#include "support/CliRunner.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"
#ifndef _WIN32
#include "reliability/Process.h"
#endif

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::Utf8Path;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

namespace {

// Albums, a file too short to tag, a FIFO (never opened), a dangling link, and
// files with a trailer already: failures among the successes, across
// directories. On Windows a file another program holds stands for the FIFO
// and the link; the holder is returned, and the file is held while it lives.
std::unique_ptr<Platform::File> MakeTree(const fs::path& top)
{
    for (int album = 0; album < 6; ++album) {
        const fs::path dir = top / ("Album " + std::to_string(album));
        fs::create_directories(dir);
        for (int track = 0; track < 5; ++track)
            WriteAll(Utf8Path(dir / ("Band - Song " + std::to_string(track) + ".mp3")), Audio(600 + track));
    }
    WriteAll(Utf8Path(top / "Album 2" / "Short - One.mp3"), "tiny");
    // Tags other programs wrote: values for a run from tags, and an ID3v2
    // tag that says otherwise than the name.
    WriteAll(Utf8Path(top / "Album 0" / "Band - Song 0.mp3"),
             TagBytes::Id3v2(3, 0, TagBytes::Frame(3, "TIT2", std::string("\0Tagged Song", 12)) +
                                       TagBytes::Frame(3, "TPE1", std::string("\0Tag Band", 9))) + Audio(600));
    WriteAll(Utf8Path(top / "Album 4" / "Band - Song 1.mp3"), Audio(601) + TagBytes::Ape(2, {{"Title", "Ape Song"}}));
    WriteAll(Utf8Path(top / "Old - Tag.mp3"), Audio(500) + "TAG" + std::string(125, 'x'));
    // Another tagger's tags: every field but the two the default format sets,
    // and a name that sets none of them.
    std::string trailer(128, '\0');
    trailer.replace(0, 3, "TAG");
    trailer.replace(3, 9, "Old Title");
    trailer.replace(63, 9, "Old Album");
    trailer.replace(93, 4, "1987");
    trailer.replace(97, 11, "Old comment");
    trailer[126] = 7;   // an ID3v1.1 track
    trailer[127] = 17;
    WriteAll(Utf8Path(top / "Album 1" / "Band - Tagged.mp3"), Audio(640) + trailer);
    WriteAll(Utf8Path(top / "Album 5" / "Nameless.mp3"), Audio(650) + trailer);
    WriteAll(Utf8Path(top / "Album 5" / "Band - Locked.mp3"), Audio(660) + trailer);
#ifdef _WIN32
    const std::string held = Utf8Path(top / "Album 3" / "Held - Two.mp3");
    WriteAll(held, Audio(600));
    Platform::Error error = Platform::Error::None;
    auto holder = Platform::NativeFileSystem().Open(held, Platform::Access::Read, error);
    EXPECT_TRUE(holder) << Platform::Describe(error);
    return holder;
#else
    EXPECT_EQ(::mkfifo((top / "Album 3" / "Pipe - Two.mp3").c_str(), 0600), 0);
    fs::create_symlink(top / "gone", top / "Album 4" / "Gone - Three.mp3");
    // Files with a second name in the run: a hard link beside its file, and a
    // link of the user's own from another album. Each name writes in turn.
    fs::create_hard_link(top / "Album 0" / "Band - Song 1.mp3", top / "Album 0" / "Band - Song 1 twin.mp3");
    fs::create_symlink("../Album 0/Band - Song 2.mp3", top / "Album 1" / "Band - Own link.mp3");
    return nullptr;
#endif
}

// Another program's hold on a file, for as long as it lives: the platform's
// exclusive open (a lock on Linux, share mode 0 on Windows).
class HeldLock {
public:
    explicit HeldLock(const fs::path& path)
        : file_(Platform::NativeFileSystem().Open(Utf8Path(path), Platform::Access::Read, error_))
    {
    }
    bool Locked() const { return file_ != nullptr; }

private:
    Platform::Error error_ = Platform::Error::None;
    std::unique_ptr<Platform::File> file_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the text just put in, so a replacement that itself holds the
    // searched text is not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends. The
    // searched text must not be empty, since it would then be found at every position and the loop
    // would not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Output about one tree as if about another: its path as written and as a
// JSON string holds it (Windows' backslashes escaped).
std::string AsAbout(const std::string& text, const std::string& from, const std::string& to)
{
    // dump() gives the path with its quotes, and the substr takes off the first and last
    // character: C:\t is dumped as "C:\\t" and leaves C:\\t.
    const auto inJson = [](const std::string& path) {
        const std::string quoted = nlohmann::json(path).dump();
        return quoted.substr(1, quoted.size() - 2);
    };
    // Where escaping changes nothing in the path, the first pass has already replaced it and the
    // second finds nothing more to do.
    return Replaced(Replaced(text, from, to), inJson(from), inJson(to));
}

// Contents by path relative to the top, so that two trees in different places compare equal. The
// map sorts its keys, so the order in which the directories are walked does not matter.
std::map<std::string, std::string> Files(const fs::path& top)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        // symlink_status does not follow links, so the dangling link is passed over without an
        // error. The FIFO is passed over too: opening one to read would block until something
        // writes to it.
        if (entry.symlink_status().type() == fs::file_type::regular)
            files[Utf8Path(fs::relative(entry.path(), top))] = ReadAll(Utf8Path(entry.path()));
    }
    return files;
}

struct JobsCase {
    const char* name;
    std::vector<std::string> options;
    bool journalFails = false;  // its place is a file: told once, from the walk's thread
    const char* kept = nullptr;  // a field of another tagger's tag that the run shows kept
    friend void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.name; }
};

class BatchJobs : public ::testing::TestWithParam<JobsCase> {};

TEST_P(BatchJobs, PrintWriteAndExitAsOneAtATime)
{
    TempDir dir;
    WriteAll(dir / "not-a-directory", "");
    std::optional<TestSupport::ScopedEnv> state;
    if (GetParam().journalFails)
        state.emplace(TestSupport::StateHomeVariable, dir / "not-a-directory");
    const std::string serial = dir / "serial";
    const std::string jobs = dir / "jobs";
    const auto serialHeld = MakeTree(serial);
    const auto jobsHeld = MakeTree(jobs);
    const HeldLock serialLock(fs::path(serial) / "Album 5" / "Band - Locked.mp3");
    const HeldLock jobsLock(fs::path(jobs) / "Album 5" / "Band - Locked.mp3");
    ASSERT_TRUE(serialLock.Locked() && jobsLock.Locked());
    std::vector<std::string> serialArgs = {"batch", "--subdirs", "--jobs", "1"};
    std::vector<std::string> jobArgs = {"batch", "--subdirs", "--jobs", "8"};
    for (const std::string& option : GetParam().options) {
        serialArgs.push_back(option);
        jobArgs.push_back(option);
    }
    serialArgs.push_back(serial);
    jobArgs.push_back(jobs);

    const TestSupport::CliResult one = RunCliInProcess(serialArgs);
    const TestSupport::CliResult many = RunCliInProcess(jobArgs);
    const auto given = [&](const char* option) {
        return std::find(GetParam().options.begin(), GetParam().options.end(), option) != GetParam().options.end();
    };
    // A held file is found out by its open, which a dry run makes only to
    // read the tag it keeps from.
    const bool opens = !given("--dry-run") || given("--keep-existing");
#ifdef _WIN32
    EXPECT_EQ(one.exitCode, opens ? 1 : 0);
#else
    EXPECT_EQ(one.exitCode, 1) << "the tree holds files that cannot be tagged";
#endif
    EXPECT_EQ(many.exitCode, one.exitCode);
    EXPECT_EQ(AsAbout(many.out, jobs, serial), one.out);
    EXPECT_EQ(AsAbout(many.err, jobs, serial), one.err);
    EXPECT_EQ(Files(jobs), Files(serial));
    if (opens) {
        EXPECT_NE(one.err.find("Band - Locked.mp3: locked by another program"), std::string::npos) << one.err;
    }
    if (const char* kept = GetParam().kept) {
        const std::string shown = many.out + Files(jobs)[Utf8Path(fs::path("Album 1") / "Band - Tagged.mp3")];
        EXPECT_NE(shown.find(kept), std::string::npos) << many.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchJobs,
                         ::testing::Values(JobsCase{"Text", {}}, JobsCase{"Json", {"--json"}},
                                           JobsCase{"PreservingTimes", {"--preserve-mtime"}},
                                           JobsCase{"DryRun", {"--dry-run"}},
                                           JobsCase{"FromTags", {"--from-tags"}},
                                           JobsCase{"FromTagsJson", {"--from-tags", "--json"}},
                                           JobsCase{"KeepingExistingFields", {"--keep-existing"}, false, "Old Album"},
                                           JobsCase{"KeepingExistingFieldsJson", {"--keep-existing", "--json"}, false,
                                                    "\"album\":\"Old Album\""},
                                           JobsCase{"KeepingExistingFieldsButTheGenre",
                                                    {"--keep-existing", "--genre", "12", "--preserve-mtime"}, false,
                                                    "Old comment"},
                                           JobsCase{"KeepingExistingFieldsOfAYearFormat",
                                                    {"--keep-existing", "-f", "%Artist% - %Year%"}, false, "Old Title"},
                                           JobsCase{"KeepingExistingFieldsInADryRun", {"--keep-existing", "--dry-run"},
                                                    false, "Old Album"},
                                           JobsCase{"JournalThatCannotBeWritten", {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchJobsTimes, AreKeptOnEveryFileWrittenOnAWorker)
{
    TempDir dir;
    const std::string top = dir / "top";
    const auto held = MakeTree(top);
    const std::string file = Utf8Path(fs::path(top) / "Album 1" / "Band - Song 2.mp3");
    Platform::Error error = Platform::Error::None;
    // A fixed time, so that a write that moved it to the present could not pass unnoticed.
    ASSERT_TRUE(Platform::SetModificationTime(file, {1000000000, 0}, error)) << Platform::Describe(error);
    RunCliInProcess({"batch", "--subdirs", "--jobs", "4", "--preserve-mtime", top});
    Platform::FileTime kept;
    ASSERT_TRUE(Platform::GetModificationTime(file, kept, error)) << Platform::Describe(error);
    // Song 2 began with 600 + 2 bytes and gains a 128-byte record. Without this check a file that
    // was never written would also have kept its time.
    EXPECT_EQ(ReadAll(file).size(), 602u + 128u) << "tagged";
    EXPECT_EQ(kept.seconds, 1000000000);
}

TEST(BatchJobsUndo, PutsBackEveryFileOfARunWithJobs)
{
    TempDir dir;
    const std::string top = dir / "top";
    const auto held = MakeTree(top);
    const auto before = Files(top);
    const TestSupport::CliResult run = RunCliInProcess({"batch", "--subdirs", "--jobs", "16", top});
    EXPECT_EQ(run.exitCode, 1) << "the tree holds files that cannot be tagged";
    ASSERT_NE(Files(top), before);
    const TestSupport::CliResult undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(Files(top), before);
}

// Stopped, as `batch -j 16 | head -1` stops it, and under a small address
// space: POSIX pipes and limits, through the built program.
#ifndef _WIN32
std::size_t CountTagged(const fs::path& top)
{
    std::size_t tagged = 0;
    for (const auto& entry : fs::directory_iterator(top)) {
        const std::string bytes = ReadAll(Utf8Path(entry.path()));
        tagged += bytes.size() == 600 + 128 && bytes.compare(600, 3, "TAG") == 0;
    }
    return tagged;
}

// What `N files: T tagged, ...` says, as numbers.
std::pair<std::size_t, std::size_t> Summary(const std::string& err)
{
    const std::size_t at = err.rfind(" files: ");
    if (at == std::string::npos)
        return {0, 0};
    const std::size_t start = err.rfind('\n', at) == std::string::npos ? 0 : err.rfind('\n', at) + 1;
    const std::size_t files = std::stoul(err.substr(start, at - start));
    const std::size_t tagged = std::stoul(err.substr(at + 8));
    return {files, tagged};
}

class BatchJobsStopped : public ::testing::TestWithParam<unsigned> {};

// The output goes after its first line: every file the run wrote is in its
// summary and in its journal, however many were in flight.
TEST_P(BatchJobsStopped, SummaryCountsEveryWrite)
{
    TempDir dir, home;
    const fs::path top = dir.Path() / "music";
    fs::create_directory(top);
    for (int i = 0; i < 3000; ++i)
        WriteAll(Utf8Path(top / ("Band - Song " + std::to_string(i) + ".mp3")), Audio(600));
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    Reliability::Launch launch;
    launch.args = {"batch", "-j", std::to_string(GetParam()), Utf8Path(top)};
    launch.home = home.Path().string();
    launch.outFd = pipe[1];
    launch.errPath = home / "err";
    const pid_t pid = Reliability::Start(launch);
    ::close(pipe[1]);
    // As head -1: one line, then the reading end goes.
    for (char c = 0; c != '\n';)
        if (::read(pipe[0], &c, 1) != 1)
            break;
    ::close(pipe[0]);
    const Reliability::Finished finished = Reliability::Wait(pid);
    const std::string err = ReadAll(launch.errPath);
    EXPECT_EQ(finished.exitCode, 1) << err;
    const std::size_t tagged = CountTagged(top);
    ASSERT_LT(tagged, 3000u) << "the run was to stop part-way";
    EXPECT_EQ(Summary(err), std::make_pair(tagged, tagged)) << err;

    Reliability::Launch history;
    history.args = {"history", "--json"};
    history.home = launch.home;
    history.outPath = home / "history";
    EXPECT_EQ(Reliability::Run(history).exitCode, 0);
    const nlohmann::json run = nlohmann::json::parse(ReadAll(history.outPath));
    EXPECT_EQ(run["files"], tagged);
    EXPECT_EQ(run["undoable"], tagged);
}

INSTANTIATE_TEST_SUITE_P(Jobs, BatchJobsStopped, ::testing::Values(1u, 16u),
                         [](const auto& info) { return std::to_string(info.param) + "Jobs"; });

// Threads take address space for their stacks: under a small limit the run
// starts those it can have, says so once, and writes every file. The limits
// are counted from what the program needs to start at all (its libraries
// take more on some systems than on others), in MiB.
class BatchJobsAddressSpace : public ::testing::TestWithParam<unsigned> {};

rlim_t AddressSpaceToStart(const std::string& home)
{
    for (rlim_t mib = 8; mib <= 1024; mib += 4) {
        Reliability::Launch launch;
        launch.args = {"--version"};
        launch.home = home;
        launch.addressSpaceLimit = mib << 20;
        if (Reliability::Run(launch).exitCode == 0)
            return mib;
    }
    return 0;
}

TEST_P(BatchJobsAddressSpace, StartsTheThreadsItCan)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer maps more than any small limit allows";
#else
    TempDir dir, home;
    const fs::path top = dir.Path() / "music";
    fs::create_directory(top);
    for (int i = 0; i < 200; ++i)
        WriteAll(Utf8Path(top / ("Band - Song " + std::to_string(i) + ".mp3")), Audio(600));
    Reliability::Launch launch;
    launch.args = {"batch", "-q", "-j", "16", Utf8Path(top)};
    launch.home = home.Path().string();
    launch.errPath = home / "err";
    const rlim_t start = AddressSpaceToStart(launch.home);
    ASSERT_GT(start, 0u) << "the program does not start under any limit tried";
    launch.addressSpaceLimit = (start + GetParam()) << 20;
    const Reliability::Finished finished = Reliability::Run(launch);
    const std::string err = ReadAll(launch.errPath);
    EXPECT_EQ(finished.exitCode, 0) << err;
    EXPECT_EQ(CountTagged(top), 200u) << err;
    const std::size_t told = err.find("varnello-cli: --jobs: ");
    ASSERT_NE(told, std::string::npos) << err;
    EXPECT_EQ(err.find("varnello-cli: --jobs: ", told + 1), std::string::npos) << "said once: " << err;
    const std::string line = err.substr(told, err.find('\n', told) - told);
    EXPECT_TRUE(line.find(" of 16 threads could be started") != std::string::npos ||
                line.find("no thread could be started") != std::string::npos)
        << line;
    EXPECT_NE(err.find("200 files: 200 tagged, 0 errors"), std::string::npos) << err;
#endif
}

// Above what it needs to start: room for no thread's stack or one, and for a few.
INSTANTIATE_TEST_SUITE_P(MiBMore, BatchJobsAddressSpace, ::testing::Values(8u, 40u),
                         [](const auto& info) { return std::to_string(info.param) + "MiBMore"; });
#endif  // !_WIN32

struct UsageCase {
    const char* name;
    std::string value;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchJobsUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchJobsUsage, IsRefusedBeforeAnyWrite)
{
    TempDir dir;
    WriteAll(dir / "Band - Song.mp3", Audio(600));
    const TestSupport::CliResult r = RunCliInProcess({"batch", "--jobs", GetParam().value, Utf8Path(dir.Path())});
    // A refused option gives 2, apart from the 1 of a run in which some files failed.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--jobs"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "Band - Song.mp3"), Audio(600));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchJobsUsage,
                         ::testing::Values(UsageCase{"Zero", "0"}, UsageCase{"TooMany", "257"},
                                           UsageCase{"NotANumber", "many"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
