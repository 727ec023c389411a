// varnello-cli batch --jobs: what a user sees is that of one file at a time.

#include "support/CliRunner.h"
#include "support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

namespace {

// Albums, a file too short to tag, a FIFO (never opened), a dangling link, and
// files with a trailer already: failures among the successes, across directories.
void MakeTree(const fs::path& top)
{
    for (int album = 0; album < 6; ++album) {
        const fs::path dir = top / ("Album " + std::to_string(album));
        fs::create_directories(dir);
        for (int track = 0; track < 5; ++track)
            WriteAll(dir / ("Band - Song " + std::to_string(track) + ".mp3"), Audio(600 + track));
    }
    WriteAll(top / "Album 2" / "Short - One.mp3", "tiny");
    ASSERT_EQ(::mkfifo((top / "Album 3" / "Pipe - Two.mp3").c_str(), 0600), 0);
    fs::create_symlink(top / "gone", top / "Album 4" / "Gone - Three.mp3");
    WriteAll(top / "Old - Tag.mp3", Audio(500) + "TAG" + std::string(125, 'x'));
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
    WriteAll(top / "Album 1" / "Band - Tagged.mp3", Audio(640) + trailer);
    WriteAll(top / "Album 5" / "Nameless.mp3", Audio(650) + trailer);
    WriteAll(top / "Album 5" / "Band - Locked.mp3", Audio(660) + trailer);
}

// Another program's lock on a file, for as long as it lives.
class HeldLock {
public:
    explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::map<std::string, std::string> Files(const fs::path& top)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        if (entry.symlink_status().type() == fs::file_type::regular)
            files[fs::relative(entry.path(), top).string()] = ReadAll(entry.path());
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
        state.emplace("XDG_STATE_HOME", dir / "not-a-directory");
    const std::string serial = dir / "serial";
    const std::string jobs = dir / "jobs";
    MakeTree(serial);
    MakeTree(jobs);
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
    EXPECT_EQ(one.exitCode, 1) << "the tree holds files that cannot be tagged";
    EXPECT_EQ(many.exitCode, one.exitCode);
    EXPECT_EQ(Replaced(many.out, jobs, serial), one.out);
    EXPECT_EQ(Replaced(many.err, jobs, serial), one.err);
    EXPECT_EQ(Files(jobs), Files(serial));
    const auto given = [&](const char* option) {
        return std::find(GetParam().options.begin(), GetParam().options.end(), option) != GetParam().options.end();
    };
    // A dry run opens a file only to read the tag it keeps from.
    if (!given("--dry-run") || given("--keep-existing")) {
        EXPECT_NE(one.err.find("Band - Locked.mp3: locked by another program"), std::string::npos) << one.err;
    }
    if (const char* kept = GetParam().kept) {
        const std::string shown = many.out + Files(jobs)["Album 1/Band - Tagged.mp3"];
        EXPECT_NE(shown.find(kept), std::string::npos) << many.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchJobs,
                         ::testing::Values(JobsCase{"Text", {}}, JobsCase{"Json", {"--json"}},
                                           JobsCase{"PreservingTimes", {"--preserve-mtime"}},
                                           JobsCase{"DryRun", {"--dry-run"}},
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
    MakeTree(top);
    const fs::path file = fs::path(top) / "Album 1" / "Band - Song 2.mp3";
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    RunCliInProcess({"batch", "--subdirs", "--jobs", "4", "--preserve-mtime", top});
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(ReadAll(file).size(), 602u + 128u) << "tagged";
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST(BatchJobsUndo, PutsBackEveryFileOfARunWithJobs)
{
    TempDir dir;
    const std::string top = dir / "top";
    MakeTree(top);
    const auto before = Files(top);
    const TestSupport::CliResult run = RunCliInProcess({"batch", "--subdirs", "--jobs", "16", top});
    EXPECT_EQ(run.exitCode, 1) << "the tree holds files that cannot be tagged";
    ASSERT_NE(Files(top), before);
    const TestSupport::CliResult undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(Files(top), before);
}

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
    const TestSupport::CliResult r = RunCliInProcess({"batch", "--jobs", GetParam().value, dir.Path().string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("--jobs"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "Band - Song.mp3"), Audio(600));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchJobsUsage,
                         ::testing::Values(UsageCase{"Zero", "0"}, UsageCase{"TooMany", "257"},
                                           UsageCase{"NotANumber", "many"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
