// varnello-cli batch --jobs: what a user sees is that of one file at a time.

#include "platform/File.h"
#include "platform/FileTimes.h"
#include "support/CliRunner.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#ifndef _WIN32
#include <sys/stat.h>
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
    // Each track's size depends on its number, 600 to 604 bytes, and repeats in each album.
    for (int album = 0; album < 6; ++album) {
        const fs::path dir = top / ("Album " + std::to_string(album));
        fs::create_directories(dir);
        for (int track = 0; track < 5; ++track)
            WriteAll(Utf8Path(dir / ("Band - Song " + std::to_string(track) + ".mp3")), Audio(600 + track));
    }
    WriteAll(Utf8Path(top / "Album 2" / "Short - One.mp3"), "tiny");
    // "TAG" and 125 more bytes make the 128 bytes of an ID3v1 record. This file lies directly in
    // the top directory, so the walk meets files there as well as in the albums.
    WriteAll(Utf8Path(top / "Old - Tag.mp3"), Audio(500) + "TAG" + std::string(125, 'x'));
#ifdef _WIN32
    // The file is written before it is opened, and the handle goes to the caller: a caller that
    // drops the result lets go of the file at once.
    const std::string held = Utf8Path(top / "Album 3" / "Held - Two.mp3");
    WriteAll(held, Audio(600));
    Platform::Error error = Platform::Error::None;
    auto holder = Platform::NativeFileSystem().Open(held, Platform::Access::Read, error);
    EXPECT_TRUE(holder) << Platform::Describe(error);
    return holder;
#else
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
    // function has to return one.
    EXPECT_EQ(::mkfifo((top / "Album 3" / "Pipe - Two.mp3").c_str(), 0600), 0);
    fs::create_symlink(top / "gone", top / "Album 4" / "Gone - Three.mp3");
    return nullptr;
#endif
}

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
    friend void PrintTo(const JobsCase& c, std::ostream* os) { *os << c.name; }
};

class BatchJobs : public ::testing::TestWithParam<JobsCase> {};

TEST_P(BatchJobs, PrintWriteAndExitAsOneAtATime)
{
    TempDir dir;
    // Made in every case but used in one: as the state home it cannot have anything created
    // beneath it.
    WriteAll(dir / "not-a-directory", "");
    std::optional<TestSupport::ScopedEnv> state;
    if (GetParam().journalFails)
        state.emplace(TestSupport::StateHomeVariable, dir / "not-a-directory");
    const std::string serial = dir / "serial";
    const std::string jobs = dir / "jobs";
    // The holders are declared after the temporary directory and so are destroyed before it, which
    // closes the held files first. They also stay open across both runs.
    const auto serialHeld = MakeTree(serial);
    const auto jobsHeld = MakeTree(jobs);
    std::vector<std::string> serialArgs = {"batch", "--subdirs", "--jobs", "1"};
    std::vector<std::string> jobArgs = {"batch", "--subdirs", "--jobs", "8"};
    for (const std::string& option : GetParam().options) {
        serialArgs.push_back(option);
        jobArgs.push_back(option);
    }
    serialArgs.push_back(serial);
    jobArgs.push_back(jobs);

    // Each run gets a tree of its own, because a run writes tags into its files and a second one
    // over the same tree would not start from the same contents.
    const TestSupport::CliResult one = RunCliInProcess(serialArgs);
    const TestSupport::CliResult many = RunCliInProcess(jobArgs);
#ifdef _WIN32
    // The held file is found out by the open, which a dry run does not make.
    const bool opens = std::find(GetParam().options.begin(), GetParam().options.end(), "--dry-run") ==
                       GetParam().options.end();
    EXPECT_EQ(one.exitCode, opens ? 1 : 0);
#else
    EXPECT_EQ(one.exitCode, 1) << "the tree holds files that cannot be tagged";
#endif
    EXPECT_EQ(many.exitCode, one.exitCode);
    // The whole text is compared, so the order of the lines counts as well as their wording.
    EXPECT_EQ(AsAbout(many.out, jobs, serial), one.out);
    EXPECT_EQ(AsAbout(many.err, jobs, serial), one.err);
    EXPECT_EQ(Files(jobs), Files(serial));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchJobs,
                         ::testing::Values(JobsCase{"Text", {}}, JobsCase{"Json", {"--json"}},
                                           JobsCase{"PreservingTimes", {"--preserve-mtime"}},
                                           JobsCase{"DryRun", {"--dry-run"}},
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
    // Shows that the run did change the tree; otherwise the comparison after the undo would hold
    // even if the undo did nothing.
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
