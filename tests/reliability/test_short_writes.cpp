// A tag write that the file-size limit cuts short at every byte of the trailer,
// end to end through varnello-cli in a child with RLIMIT_FSIZE: the file is
// never left torn, and since the write failed it is exactly as before.

#include "Batch.h"
#include "Process.h"
#include "Tree.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace Reliability;

namespace {

constexpr std::size_t AudioSize = 64 * 1024;  // room for the program's own output under the limit

struct ShortWriteCase {
    const char* name;
    bool hasTag;  // overwrite in place, or append
};

void PrintTo(const ShortWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShortWrites : public ::testing::TestWithParam<ShortWriteCase> {};

std::string OldTrailer()
{
    std::string t(TaggerModule::Trailer::Size, 'o');
    t.replace(0, 3, "TAG");
    return t;
}

}  // namespace

TEST_P(ShortWrites, EveryCutLeavesTheFileAsItWas)
{
    const bool hasTag = GetParam().hasTag;
    TestSupport::TempDir tmp;
    const std::string file = tmp / "cut.mp3";
    const std::string original = TestSupport::Audio(AudioSize) + (hasTag ? OldTrailer() : "");
    const std::uint64_t position = hasTag ? original.size() - TaggerModule::Trailer::Size : original.size();

    int refused = 0;
    for (std::size_t cut = 0; cut <= TaggerModule::Trailer::Size; ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        TestSupport::WriteAll(file, original);
        const EntryState before = StateOf(file);
        Launch launch;
        launch.args = {"write", file, "--title", "Cut short", "--artist", "Limit", "--year", "2024", "--genre", "7"};
        launch.fileSizeLimit = position + cut;
        launch.home = tmp.Path().string();
        launch.errPath = tmp / "err";
        const Finished f = Reliability::Run(launch);
        const std::string err = TestSupport::ReadAll(launch.errPath);
        EXPECT_EQ(f.signal, 0) << "the limit must fail the write, not kill the program";
        const EntryState after = StateOf(file);
        if (cut < TaggerModule::Trailer::Size) {
            EXPECT_EQ(f.exitCode, 1);
            EXPECT_NE(err.find("file size limit exceeded"), std::string::npos) << err;
            EXPECT_TRUE(after == before) << "a failed write changed the file";
            ++refused;
        } else {
            // The whole trailer fits: the control case.
            EXPECT_EQ(f.exitCode, 0) << err;
            EXPECT_EQ(after.size, position + TaggerModule::Trailer::Size);
            EXPECT_EQ(after.dataHash, before.dataHash);
            EXPECT_EQ(TestSupport::ReadAll(file).substr(position, 12), "TAGCut short");
        }
    }
    EXPECT_EQ(refused, 128);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ShortWrites,
                         ::testing::Values(ShortWriteCase{"Append", false}, ShortWriteCase{"Overwrite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One batch under one size limit over files whose sizes put the limit at every
// cut point: a file of size base + i without a tag (or base + 128 + i with one)
// has its trailer start at base + i, so the limit base + 128 cuts it after
// 128 - i bytes. Every cut file is left as it was and says why; the one file
// that fits is tagged.
TEST(ShortWritesInABatch, EveryCutPointInOneRun)
{
    constexpr std::size_t Base = 1 << 20;  // room under the limit for the journal and the output
    TestSupport::TempDir tmp, home;
    const std::string root = tmp / "tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    std::vector<std::string> names;
    for (std::size_t i = 0; i <= TaggerModule::Trailer::Size; ++i) {
        for (const bool tagged : {false, true}) {
            char name[64];
            std::snprintf(name, sizeof name, "%s - cut %03zu.mp3", tagged ? "Tagged" : "Plain", 128 - i);
            TestSupport::WriteAll(root + "/" + name, TestSupport::Audio(Base + i) + (tagged ? OldTrailer() : ""));
            names.push_back(name);
        }
    }
    const Snapshot before = TakeSnapshot(root);

    Launch launch;
    launch.args = BatchArgs(root, {});
    launch.fileSizeLimit = Base + TaggerModule::Trailer::Size;
    launch.home = home.Path().string();
    launch.outPath = tmp / "out";
    launch.errPath = tmp / "err";
    const Finished f = Reliability::Run(launch);
    const std::string out = TestSupport::ReadAll(launch.outPath);
    const std::string err = TestSupport::ReadAll(launch.errPath);
    EXPECT_EQ(f.signal, 0);
    EXPECT_EQ(f.exitCode, 1);
    const Snapshot after = TakeSnapshot(root);

    int tagged = 0, unchanged = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const bool fits = name.find("cut 128") != std::string::npos;
        const EntryState& was = before.at(name);
        const EntryState& now = after.at(name);
        EXPECT_NE(out.find(ExpectedLine(root, name, fits)), std::string::npos);
        if (fits) {
            EXPECT_TRUE(IsTaggedVersionOf(was, now, ExpectedTrailer(name, {})));
            ++tagged;
        } else {
            EXPECT_TRUE(now == was) << "a cut write changed the file";
            EXPECT_NE(err.find(root + "/" + name + ": file size limit exceeded"), std::string::npos);
            ++unchanged;
        }
    }
    EXPECT_EQ(tagged, 2);
    EXPECT_EQ(unchanged, 2 * 128);
}

// The journal under the same limit, which cuts it at its start or part-way
// while the tags, smaller than the limit, are all written: what the run says
// it can undo is what history shows and undo does, and an older run is still
// reached.
struct JournalCutCase {
    const char* name;
    rlim_t limit;      // smaller than the first stretch a run file reserves (64 KiB): nothing recorded
    bool partWay;      // the run file's second stretch is where it stops
};

void PrintTo(const JournalCutCase& c, std::ostream* os)
{
    *os << c.name;
}

class JournalUnderALimit : public ::testing::TestWithParam<JournalCutCase> {};

TEST_P(JournalUnderALimit, HistoryAndUndoSayWhatTheRunSaid)
{
    const JournalCutCase& c = GetParam();
    constexpr int Files = 3000;
    TestSupport::TempDir tmp, home;
    const std::string older = tmp / "older.mp3";
    TestSupport::WriteAll(older, TestSupport::Audio(600));
    const std::string root = tmp / "tree";
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    for (int i = 0; i < Files; ++i)
        TestSupport::WriteAll(root + "/Band - Song " + std::to_string(i) + ".mp3", TestSupport::Audio(600));
    const auto run = [&](std::vector<std::string> args, std::optional<rlim_t> limit, const std::string& name) {
        Launch launch;
        launch.args = std::move(args);
        launch.fileSizeLimit = limit;
        launch.home = home.Path().string();
        launch.outPath = tmp / (name + ".out");
        launch.errPath = tmp / (name + ".err");
        const Finished f = Reliability::Run(launch);
        return std::make_tuple(f.exitCode, TestSupport::ReadAll(launch.outPath), TestSupport::ReadAll(launch.errPath));
    };
    ASSERT_EQ(std::get<0>(run({"write", "--title", "Older", older}, std::nullopt, "older")), 0);
    const auto [code, out, err] = run({"batch", "-q", root}, c.limit, "batch");
    EXPECT_EQ(code, 0) << err;
    EXPECT_NE(err.find(std::to_string(Files) + " files: " + std::to_string(Files) + " tagged"), std::string::npos)
        << err;

    const auto [historyCode, history, historyErr] = run({"history", "--json"}, std::nullopt, "history");
    EXPECT_EQ(historyCode, 0) << historyErr;
    std::vector<nlohmann::json> runs;
    std::istringstream lines(history);
    for (std::string line; std::getline(lines, line);)
        runs.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(runs.size(), 2u) << history;
    if (c.partWay) {
        const std::string said = "tags are still written, but only the ";
        const std::size_t at = err.find(said);
        ASSERT_NE(at, std::string::npos) << err;
        const std::size_t undoable = std::stoul(err.substr(at + said.size()));
        ASSERT_GT(undoable, 0u);
        ASSERT_LT(undoable, std::size_t{Files});
        EXPECT_EQ(runs[0]["undoable"], undoable) << history;
        EXPECT_EQ(runs[0]["files"], Files) << history;
        EXPECT_EQ(runs[0]["notRecorded"], Files - undoable) << history;
    } else {
        EXPECT_NE(err.find("tags are still written, but this run cannot be undone"), std::string::npos) << err;
        EXPECT_EQ(runs[0]["result"], "not-recorded") << history;
        const auto [textCode, text, textErr] = run({"history"}, std::nullopt, "text");
        EXPECT_EQ(textCode, 0) << textErr;
        EXPECT_NE(text.find("not recorded: this run recorded nothing"), std::string::npos) << text;
        // The older run is reached, and the one passed over is named.
        const auto [undoCode, undone, undoErr] = run({"undo"}, std::nullopt, "undo");
        EXPECT_EQ(undoCode, 0) << undoErr;
        EXPECT_NE(undone.find(older + " - tag removed"), std::string::npos) << undone;
        EXPECT_NE(undoErr.find("so none of its files can be undone; passed over"), std::string::npos) << undoErr;
        EXPECT_EQ(TestSupport::ReadAll(older), TestSupport::Audio(600));
    }
    EXPECT_EQ(runs[1]["kind"], "write");
}

INSTANTIATE_TEST_SUITE_P(Limits, JournalUnderALimit,
                         ::testing::Values(JournalCutCase{"AtTheStart", 16 * 1024, false},
                                           JournalCutCase{"PartWay", 96 * 1024, true}),
                         [](const auto& info) { return std::string(info.param.name); });
