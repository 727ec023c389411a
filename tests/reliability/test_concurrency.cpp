// Eight processes writing the tag of the same file, 1,000 writes in all (400
// on Windows), each a separate run of varnello-cli write: in the end the file
// holds exactly one trailer, the audio in front of it is untouched, and every
// write that failed says it was kept out by another writer.

#include "Batch.h"
#include "Process.h"
#include "Tree.h"

#include "platform/Path.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <thread>
#else
#include <unistd.h>
#endif

using namespace Reliability;

namespace {

constexpr int Writers = 8;
#ifdef _WIN32
// Under Wine every start of a program is a round trip to its server: 400 writes in all.
constexpr int WritesPerWriter = 50;
#else
constexpr int WritesPerWriter = 125;
#endif
const std::string LockedText = "locked by another program";

// Runs in a forked writer (on Windows a thread): its share of the writes, one program run each.
// Exit code: 0 when every failure was a refusal by another writer.
int WriterLoop(const std::string& file, const std::string& dir, int writer)
{
    int succeeded = 0, locked = 0, other = 0;
    for (int i = 0; i < WritesPerWriter; ++i) {
        Launch launch;
        launch.args = {"write", file, "--title", "Writer " + std::to_string(writer), "--comment",
                       "write " + std::to_string(i)};
        launch.home = Platform::JoinPath(dir, "home" + std::to_string(writer));
        launch.errPath = Platform::JoinPath(dir, "err" + std::to_string(writer));
        const Finished f = Reliability::Run(launch);
        const std::string err = TestSupport::ReadAll(launch.errPath);
        if (f.exitCode == 0 && err.empty())
            ++succeeded;
        else if (f.exitCode == 1 && err.find(LockedText) != std::string::npos)
            ++locked;
        else
            ++other;
    }
    // The tallies go to the parent through a small file.
    TestSupport::WriteAll(dir + "/tally" + std::to_string(writer),
                          std::to_string(succeeded) + " " + std::to_string(locked) + " " + std::to_string(other));
    return other == 0 ? 0 : 1;
}

}  // namespace

TEST(Concurrency, EightWritersLeaveExactlyOneTrailer)
{
    TestSupport::TempDir tmp;
    const std::string file = tmp / "shared.mp3";
    const std::string audio = TestSupport::Audio(5000);
    TestSupport::WriteAll(file, audio);
    const EntryState before = StateOf(file);

#ifdef _WIN32
    std::vector<int> codes(Writers, 2);
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&, w] {
            try {
                codes[static_cast<std::size_t>(w)] = WriterLoop(file, TestSupport::Utf8Path(tmp.Path()), w);
            } catch (...) {
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    for (const int code : codes)
        EXPECT_EQ(code, 0) << "a write failed for a reason other than another writer";
#else
    std::vector<pid_t> pids;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 2;
            try {
                code = WriterLoop(file, tmp.Path().string(), w);
            } catch (...) {
            }
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        const Finished f = Reliability::Wait(pid);
        EXPECT_EQ(f.exitCode, 0) << "a write failed for a reason other than another writer";
    }
#endif

    long succeeded = 0, locked = 0, other = 0;
    for (int w = 0; w < Writers; ++w) {
        long s = 0, l = 0, o = 0;
        std::sscanf(TestSupport::ReadAll(tmp / ("tally" + std::to_string(w))).c_str(), "%ld %ld %ld", &s, &l, &o);
        succeeded += s;
        locked += l;
        other += o;
    }
    std::printf("writes: %ld succeeded, %ld refused as locked, %ld other\n", succeeded, locked, other);
    EXPECT_EQ(succeeded + locked + other, Writers * WritesPerWriter);
    EXPECT_EQ(other, 0);
    EXPECT_GT(succeeded, 0);

    const EntryState after = StateOf(file);
    EXPECT_EQ(after.size, audio.size() + TaggerModule::Trailer::Size);
    EXPECT_TRUE(after.hadTrailer);
    EXPECT_EQ(after.dataEnd, before.dataEnd);
    EXPECT_EQ(after.dataHash, before.dataHash) << "a byte of the audio changed";
    const std::string bytes = TestSupport::ReadAll(file);
    EXPECT_EQ(bytes.find("TAG"), audio.size()) << "exactly one trailer, at the end";
}

// Four batches over the same 2,000 files at once: each file ends up with one
// trailer or none, and every file a batch could not write was kept from it by
// another writer. A last batch alone then tags whatever was left.
TEST(Concurrency, FourBatchesOnOneTree)
{
    constexpr int Files = 2000, Batches = 4;
    TestSupport::TempDir tmp;
    const std::string root = tmp / "tree";
    ASSERT_TRUE(std::filesystem::create_directory(TestSupport::FsPath(root)));
    for (int i = 0; i < Files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Artist %04d - Title %04d.mp3", i, i);
        TestSupport::WriteAll(root + "/" + name, TestSupport::Audio(300 + static_cast<std::size_t>(i % 200)));
    }
    const Snapshot original = TakeSnapshot(root);

    std::vector<Running> pids;
    for (int b = 0; b < Batches; ++b) {
        Launch launch;
        launch.args = BatchArgs(root, {});
        launch.home = tmp / ("home" + std::to_string(b));
        launch.outPath = tmp / ("out" + std::to_string(b));
        launch.errPath = tmp / ("err" + std::to_string(b));
        pids.push_back(Start(launch));
    }
    long refusals = 0;
    for (int b = 0; b < Batches; ++b) {
        const Finished f = Wait(pids[static_cast<std::size_t>(b)]);
        EXPECT_TRUE(f.exitCode == 0 || f.exitCode == 1) << "batch " << b;
        std::istringstream err(TestSupport::ReadAll(tmp / ("err" + std::to_string(b))));
        for (std::string line; std::getline(err, line);) {
            if (line.find(" files: ") != std::string::npos && line.find(" tagged, ") != std::string::npos)
                continue;  // the run's summary
            ++refusals;
            EXPECT_NE(line.find(LockedText), std::string::npos) << line;
        }
    }
    int tagged = 0;
    const Snapshot now = TakeSnapshot(root);
    for (const auto& [rel, was] : original) {
        const EntryState& is = now.at(rel);
        if (is == was)
            continue;
        EXPECT_TRUE(IsTaggedVersionOf(was, is, ExpectedTrailer(rel, {}))) << rel;
        ++tagged;
    }
    std::printf("%d of %d files tagged by four batches at once, %ld refusals\n", tagged, Files, refusals);

    Launch last;
    last.args = BatchArgs(root, {});
    last.home = tmp / "home-last";
    EXPECT_EQ(Reliability::Run(last).exitCode, 0);
    const Snapshot done = TakeSnapshot(root);
    for (const auto& [rel, was] : original)
        EXPECT_TRUE(IsTaggedVersionOf(was, done.at(rel), ExpectedTrailer(rel, {}))) << rel;
}
