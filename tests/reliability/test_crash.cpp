// A batch over 10,000 files killed with SIGKILL at 20 random moments: after
// every kill each file is either exactly as before or exactly tagged, and
// undoing every run (newest first) puts every file back as it was.

#include "Batch.h"
#include "Process.h"
#include "Tree.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Reliability;

namespace {

constexpr int FileCount = 10000;
constexpr int Kills = 20;

std::string FileName(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "Artist %05d - Title %05d.mp3", i, i);
    return name;
}

// Every third file already has a trailer, so both ways of writing are cut into.
void BuildFlatTree(const std::string& root)
{
    for (int i = 0; i < FileCount; ++i) {
        std::string bytes = TestSupport::Audio(200 + static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 7));
        if (i % 3 == 0) {
            std::string trailer(TaggerModule::Trailer::Size, 'x');
            trailer.replace(0, 3, "TAG");
            bytes += trailer;
        }
        TestSupport::WriteAll(root + "/" + FileName(i), bytes);
    }
}

struct Tally {
    int untouched = 0, tagged = 0, broken = 0;
};

Tally Classify(const std::string& root, const Snapshot& original, const BatchSwitches& switches,
               std::string* firstBroken)
{
    Tally t;
    const Snapshot now = TakeSnapshot(root);
    for (const auto& [rel, was] : original) {
        const auto it = now.find(rel);
        if (it == now.end()) {
            ++t.broken;
            continue;
        }
        if (it->second == was) {
            ++t.untouched;
        } else if (IsTaggedVersionOf(was, it->second, ExpectedTrailer(rel, switches))) {
            ++t.tagged;
        } else {
            ++t.broken;
            if (firstBroken && firstBroken->empty())
                *firstBroken = rel;
        }
    }
    if (now.size() != original.size())
        ++t.broken;
    return t;
}

}  // namespace

TEST(Crash, KilledBatchesLeaveEveryFileWholeAndUndoRestoresAll)
{
    TestSupport::TempDir tmp, home, scratch;
    const std::string root = tmp / "tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    BuildFlatTree(root);
    const Snapshot original = TakeSnapshot(root);
    ASSERT_EQ(original.size(), static_cast<std::size_t>(FileCount));
    const BatchSwitches switches;

    // How long a whole run takes, on a copy, so that the kills fall inside runs.
    const std::string copy = scratch / "tree";
    ASSERT_EQ(::mkdir(copy.c_str(), 0755), 0);
    BuildFlatTree(copy);
    Launch timing;
    timing.args = BatchArgs(copy, switches);
    timing.home = scratch / "home";
    // Twice: the first run appends, the second overwrites, as the later killed runs do.
    std::chrono::microseconds whole{0};
    for (int i = 0; i < 2; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(Reliability::Run(timing).exitCode, 0);
        whole = std::max(whole, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0));
    }

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int killed = 0;
    for (int k = 0; k < Kills; ++k) {
        Launch launch;
        launch.args = BatchArgs(root, switches);
        launch.home = home.Path().string();
        const pid_t pid = Start(launch);
        const long at = moment(random);
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        ::kill(pid, SIGKILL);
        const Finished f = Wait(pid);
        if (f.signal == SIGKILL)
            ++killed;
        std::string firstBroken;
        const Tally t = Classify(root, original, switches, &firstBroken);
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        EXPECT_EQ(t.broken, 0) << "first torn or wrong file: " << firstBroken;
        std::printf("kill %2d at %6ld of %ld us: %s, %d files untouched, %d tagged, %d broken\n", k + 1, at,
                    static_cast<long>(whole.count()), f.signal == SIGKILL ? "killed" : "had finished", t.untouched,
                    t.tagged, t.broken);
    }
    std::printf("%d of %d runs killed mid-way\n", killed, Kills);
    EXPECT_GE(killed, Kills / 2) << "most kills must land inside a run";

    // Undo every run, newest first, until nothing is left.
    int undos = 0;
    for (; undos <= Kills + 1; ++undos) {
        Launch undo;
        undo.args = {"undo"};
        undo.home = home.Path().string();
        undo.outPath = tmp / "undo.out";
        undo.errPath = tmp / "undo.err";
        const Finished f = Reliability::Run(undo);
        const std::string out = TestSupport::ReadAll(undo.outPath);
        if (out.find("Nothing left to undo") != std::string::npos)
            break;
        EXPECT_EQ(f.exitCode, 0) << out << TestSupport::ReadAll(undo.errPath);
    }
    EXPECT_LE(undos, Kills);
    const Snapshot restored = TakeSnapshot(root);
    std::size_t same = 0;
    for (const auto& [rel, was] : original)
        same += restored.count(rel) && restored.at(rel) == was;
    EXPECT_EQ(same, original.size()) << "files not back as they were: " << original.size() - same;
}
