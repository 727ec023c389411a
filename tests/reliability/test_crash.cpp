// A batch over 10,000 files killed with SIGKILL at 20 random moments (on
// Windows 3,000 files, TerminateProcess, 8 moments): after
// every kill each file is either exactly as before or exactly tagged, and
// undoing the killed run puts every file back as it was, even when the undo
// itself is killed part-way and run again.

#include "Batch.h"
#include "Process.h"
#include "Tree.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

using namespace Reliability;

namespace {

#ifdef _WIN32
// Under Wine every file operation is a round trip to its server: a smaller
// tree and fewer rounds keep the test within its time.
constexpr int FileCount = 3000;
constexpr int Kills = 8;
#else
constexpr int FileCount = 10000;
constexpr int Kills = 20;
#endif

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
    TestSupport::TempDir tmp, home;
    const std::string root = tmp / "tree";
    ASSERT_TRUE(std::filesystem::create_directory(TestSupport::FsPath(root)));
    BuildFlatTree(root);
    const Snapshot original = TakeSnapshot(root);
    ASSERT_EQ(original.size(), static_cast<std::size_t>(FileCount));
    const BatchSwitches switches;

    // Each round kills a run on the original tree once it has printed a
    // random number of lines (so the moment depends on progress, not on the
    // machine's speed), checks every file, then undoes the run and checks
    // that the tree is the original again.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<long> moment(0, FileCount * 95 / 100);
    int killed = 0, undoKills = 0;
    long touchedInAll = 0;
    for (int k = 0; k < Kills; ++k) {
        SCOPED_TRACE("round " + std::to_string(k + 1));
        Launch launch;
        launch.args = BatchArgs(root, switches);
        launch.home = TestSupport::Utf8Path(home.Path());
        const long at = moment(random);
        const Finished f = KillAfterLines(launch, at);
        killed += Killed(f);
        std::string firstBroken;
        const Tally t = Classify(root, original, switches, &firstBroken);
        EXPECT_EQ(t.broken, 0) << "first torn or wrong file: " << firstBroken;
        touchedInAll += t.tagged;

        Launch undo;
        undo.args = {"undo"};
        undo.home = TestSupport::Utf8Path(home.Path());
        undo.errPath = tmp / "undo.err";
        // Every fourth round the undo itself is killed part-way first; the next undo finishes it.
        if (k % 4 == 3 && t.tagged > 1) {
            const long undoAt = std::uniform_int_distribution<long>(1, t.tagged - 1)(random);
            undoKills += Killed(KillAfterLines(undo, undoAt));
            EXPECT_EQ(Classify(root, original, switches, &firstBroken).broken, 0)
                << "a killed undo left a file neither as before nor tagged: " << firstBroken;
        }
        undo.outPath = tmp / "undo.out";
        const Finished u = Reliability::Run(undo);
        const std::string out = TestSupport::ReadAll(undo.outPath);
        if (t.tagged > 0) {
            EXPECT_EQ(u.exitCode, 0) << out << TestSupport::ReadAll(undo.errPath);
        }
        const Tally after = Classify(root, original, switches, &firstBroken);
        EXPECT_EQ(after.untouched, FileCount) << "files not restored: " << FileCount - after.untouched;
        std::printf("round %2d, kill after %5ld lines: %s, %d files tagged, %d untouched, %d broken; "
                    "after undo %d of %d as before\n",
                    k + 1, at, Killed(f) ? "killed" : "had finished",
                    t.tagged, t.untouched, t.broken, after.untouched, FileCount);
        if (after.untouched != FileCount)
            break;  // the next rounds would start from a wrong tree
    }
    std::printf("%d of %d runs killed part-way; %ld files tagged before a kill, all undone; %d undos killed part-way "
                "and finished by the next\n",
                killed, Kills, touchedInAll, undoKills);
    EXPECT_GE(killed, Kills / 2) << "the kills come before the last 5% of the lines";
}
