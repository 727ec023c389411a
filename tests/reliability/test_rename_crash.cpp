// A rename run over 3,000 files, into folders made as it goes, killed with
// SIGKILL at 12 random moments (on Windows 600 files, TerminateProcess, 5
// moments): after every kill each file is there once, by its old name or its
// new one, and undoing the killed run gives the tree back exactly, its
// folders gone, even when the undo itself is killed part-way and run again.

#include "Process.h"

#include "rename/RenameFixtures.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

using namespace Reliability;
using RenameTest::Tree;

namespace {

#ifdef _WIN32
constexpr int FileCount = 600;
constexpr int Kills = 5;
#else
constexpr int FileCount = 3000;
constexpr int Kills = 12;
#endif

// Ten artists of five albums each, every twentieth file a second one of its
// name (left alone), every thirtieth without a tag.
void BuildTree(const std::string& root)
{
    std::filesystem::create_directories(TestSupport::FsPath(root));
    for (int i = 0; i < FileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%05d.mp3", i);
        std::optional<RenameTest::Song> song;
        if (i % 30 != 7) {
            const int n = i % 20 == 19 ? i - 1 : i;
            song = RenameTest::Song{"Artist " + std::to_string(n % 10), "Title " + std::to_string(n),
                                    "Album " + std::to_string(n % 5), static_cast<std::uint8_t>(1 + n % 200)};
        }
        TestSupport::WriteAll(root + "/" + name, RenameTest::Mp3Bytes(song, i));
    }
}

// How many files are where the run began with them, and whether every file
// of the tree is there exactly once, wherever it is.
struct Tally {
    int atOldName = 0;
    int moved = 0;
    int lost = 0;   // a file of the tree found nowhere, or twice
    int extra = 0;  // a file the tree did not have
};

Tally Classify(const Tree& original, const Tree& now)
{
    std::map<std::string, int> seen;
    for (const auto& [path, content] : now)
        if (content != "/")
            ++seen[content];
    Tally t;
    for (const auto& [path, content] : original) {
        if (content == "/")
            continue;
        const auto found = now.find(path);
        if (found != now.end() && found->second == content)
            ++t.atOldName;
        else
            ++t.moved;
        if (seen[content] != 1)
            ++t.lost;
        seen.erase(content);
    }
    t.extra = static_cast<int>(seen.size());
    return t;
}

}  // namespace

TEST(RenameCrash, KilledRunsLoseNoFileAndUndoGivesTheTreeBack)
{
    TestSupport::TempDir tmp, home;
    const std::string root = tmp / "tree";
    BuildTree(root);
    const Tree original = RenameTest::Snapshot(root);

    std::mt19937 random(20270102);
    std::uniform_int_distribution<long> moment(0, FileCount * 95 / 100);
    int killed = 0, undoKills = 0;
    for (int k = 0; k < Kills; ++k) {
        SCOPED_TRACE("round " + std::to_string(k + 1));
        Launch launch;
        launch.args = {"rename", root, "-f", "%Artist%/%Album%/%Track% - %Title%"};
        launch.home = TestSupport::Utf8Path(home.Path());
        const long at = moment(random);
        const Finished f = KillAfterLines(launch, at);
        killed += Killed(f);
        const Tally t = Classify(original, RenameTest::Snapshot(root));
        EXPECT_EQ(t.lost, 0);
        EXPECT_EQ(t.extra, 0);

        Launch undo;
        undo.args = {"undo"};
        undo.home = TestSupport::Utf8Path(home.Path());
        undo.errPath = tmp / "undo.err";
        // Every third round the undo itself is killed part-way first; the next undo finishes it.
        if (k % 3 == 2 && t.moved > 1) {
            const long undoAt = std::uniform_int_distribution<long>(1, t.moved - 1)(random);
            undoKills += Killed(KillAfterLines(undo, undoAt));
            const Tally between = Classify(original, RenameTest::Snapshot(root));
            EXPECT_EQ(between.lost + between.extra, 0) << "a killed undo lost a file";
        }
        undo.outPath = tmp / "undo.out";
        const Finished u = Reliability::Run(undo);
        if (t.moved > 0) {
            EXPECT_EQ(u.exitCode, 0) << TestSupport::ReadAll(undo.outPath) << TestSupport::ReadAll(undo.errPath);
        }
        const Tree after = RenameTest::Snapshot(root);
        EXPECT_EQ(after, original) << "the tree differs after undo";
        std::printf("round %2d, kill after %5ld lines: %s, %d files moved, %d at their names; after undo %s\n", k + 1,
                    at, Killed(f) ? "killed" : "had finished", t.moved, t.atOldName,
                    after == original ? "the tree as before" : "NOT the tree as before");
        if (after != original)
            break;  // the next rounds would start from a wrong tree
    }
    std::printf("%d of %d runs killed part-way, all undone; %d undos killed part-way and finished by the next\n", killed,
                Kills, undoKills);
    EXPECT_GE(killed, Kills / 2) << "the kills come before the last 5% of the lines";
}
