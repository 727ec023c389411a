// The room a run file takes: entries go into space reserved ahead, so a run
// stopped part-way leaves zeros after its last entry, which read as its end;
// a run read while it is written reads right; a disk too full to reserve
// more fails the journal with its reason and no crash; where no mapping can
// be made the entries are written instead. And the journal's limit holds
// while a run grows, not only when it starts.

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "support/FullDisk.h"
#include "support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TaggerModule;
using namespace TestSupport;

namespace {

// A store whose run files take their entries by writes, as where no mapping can be made.
class WrittenStore final : public Platform::JournalStore {
public:
    explicit WrittenStore(std::string directory) : JournalStore(std::move(directory)) { WriteAppends(); }
};

enum class Way { Mapped, Written };

struct WayCase {
    const char* name;
    Way way;
};

inline void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<Journal> MakeJournal(Way way, const std::string& dir, const std::string& target)
{
    std::unique_ptr<Platform::JournalStore> store;
    if (way == Way::Written)
        store = std::make_unique<WrittenStore>(dir);
    else
        store = std::make_unique<Platform::JournalStore>(dir);
    return std::make_unique<Journal>(RunKind::Batch, target, "%Artist% - %Title%", std::move(store));
}

// Tells the journal of count appends under target, numbered from first.
void Announce(Journal& journal, const std::string& target, std::size_t first, std::size_t count)
{
    const TrailerBytes none{};
    for (std::size_t i = first; i < first + count; ++i) {
        const std::string path = target + "/Artist " + std::to_string(i) + " - Title.mp3";
        TrailerBytes fresh{};
        fresh[0] = 'T';
        fresh[3] = static_cast<std::uint8_t>(i);
        fresh[4] = static_cast<std::uint8_t>(i >> 8);
        journal.BeforeWrite(TagWrite{path, 1000 + i, false, none, fresh, false});
    }
}

std::string RunPath(const std::string& dir, const std::string& id)
{
    return dir + "/" + id + std::string(RunSuffix);
}

// The one run of the journal as history shows it.
RunSummary OnlyRun(const std::string& dir)
{
    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(dir, error);
    EXPECT_EQ(error, Platform::Error::None);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? RunSummary{} : runs.front();
}

class JournalSpace : public ::testing::TestWithParam<WayCase> {};

TEST_P(JournalSpace, RunReadsRightWhileWrittenAndEndsAtItsLastEntry)
{
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string target = tmp / "music";
    auto journal = MakeJournal(GetParam().way, dir, target);
    for (const std::size_t upTo : {1u, 700u, 5000u}) {
        Announce(*journal, target, journal->Entries(), upTo - journal->Entries());
        const RunSummary run = OnlyRun(dir);
        EXPECT_EQ(run.Problem, Platform::Error::None);
        EXPECT_EQ(run.Files, upTo);
        EXPECT_FALSE(run.Completeness.Finished);
        EXPECT_FALSE(run.Completeness.Incomplete);
    }
    journal->Finish();
    EXPECT_FALSE(journal->Failed());
    const RunSummary run = OnlyRun(dir);
    EXPECT_EQ(run.Files, 5000u);
    EXPECT_TRUE(run.Completeness.Finished);
    EXPECT_FALSE(run.Completeness.Incomplete);

    // Nothing reserved is left: the file ends where its last entry does.
    const std::string bytes = ReadAll(RunPath(dir, journal->RunId()));
    const ParsedRun parsed = ParseRun(bytes);
    EXPECT_FALSE(parsed.TornTail);
    ASSERT_EQ(parsed.Entries.size(), 5000u);
    const auto last = EncodeEntry(parsed.Entries.back(), parsed.Header.Target);
    ASSERT_GE(bytes.size(), last.size());
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), std::string(last.begin(), last.end()));
}

TEST_P(JournalSpace, KilledRunLeavesZerosThatReadAsItsEnd)
{
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string target = tmp / "music";
    constexpr std::size_t Entries = 3000;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        auto journal = MakeJournal(GetParam().way, dir, target);
        std::string problem;
        journal->OnProblem([&](const std::string& where, std::string_view reason, std::uint64_t) {
            problem = where + ": " + std::string(reason);
        });
        Announce(*journal, target, 0, Entries);
        const std::string said = problem.empty() ? journal->RunId() : "journal failed: " + problem;
        [[maybe_unused]] const auto n = ::write(report[1], said.data(), said.size());
        ::close(report[1]);
        ::raise(SIGKILL);  // no end of the run: its reserve stays
    }
    ::close(report[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(said.find("journal failed"), std::string::npos) << said;
    const std::string id = said;

    const std::string bytes = ReadAll(RunPath(dir, id));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\0') << "the run was to leave its reserve behind";
    const RunSummary run = OnlyRun(dir);
    EXPECT_EQ(run.Id, id);
    EXPECT_EQ(run.Problem, Platform::Error::None);
    EXPECT_EQ(run.Files, Entries);
    EXPECT_FALSE(run.Completeness.Finished);
    EXPECT_FALSE(run.Completeness.Incomplete) << "a zero tail is no damage";

    // Undo goes through every entry (the files were never there).
    const UndoResult undo = UndoRun(dir, id, true);
    EXPECT_EQ(undo.Status, UndoStatus::Done);
    EXPECT_EQ(undo.Entries.size(), Entries);
}

INSTANTIATE_TEST_SUITE_P(Ways, JournalSpace,
                         ::testing::Values(WayCase{"Mapped", Way::Mapped}, WayCase{"Written", Way::Written}),
                         [](const auto& info) { return std::string(info.param.name); });

class JournalFullDisk : public ::testing::TestWithParam<WayCase> {};

// The run got its first reserve; then the disk fills up, and the next reserve fails.
TEST_P(JournalFullDisk, NoRoomToReserveFailsTheJournalWithItsReason)
{
    // The mount lives in this process's own namespace and goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "needs a private mount namespace (run as root, as CI does)";
    TempDir tmp;
    const std::string mnt = tmp / "small";
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=512k"), 0) << std::strerror(errno);
    const std::string dir = mnt + "/j";
    const std::string target = tmp / "music";
    {
        auto journal = MakeJournal(GetParam().way, dir, target);
        std::vector<std::string> problems;
        journal->OnProblem([&](const std::string&, std::string_view reason, std::uint64_t) { problems.emplace_back(reason); });
        Announce(*journal, target, 0, 10);
        ASSERT_FALSE(journal->Failed());
        ASSERT_TRUE(TestSupport::FillUp(mnt + "/filler"));
        constexpr std::size_t More = 20000;  // far beyond one reserve
        Announce(*journal, target, 10, More);
        EXPECT_TRUE(journal->Failed());
        EXPECT_EQ(problems, std::vector<std::string>{"no space left on device"});
        const std::size_t recorded = journal->Entries();
        EXPECT_GE(recorded, 10u);
        EXPECT_LT(recorded, 10 + More);
        journal->Finish();

        const RunSummary run = OnlyRun(dir);
        EXPECT_EQ(run.Problem, Platform::Error::None);
        EXPECT_EQ(run.Files, recorded);
        EXPECT_TRUE(run.Completeness.Finished);
        EXPECT_TRUE(run.Completeness.Incomplete);
        EXPECT_TRUE(run.Completeness.MissingExact);
        EXPECT_EQ(run.Completeness.Missing, 10 + More - recorded);
    }
    ::umount2(mnt.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Ways, JournalFullDisk,
                         ::testing::Values(WayCase{"Mapped", Way::Mapped}, WayCase{"Written", Way::Written}),
                         [](const auto& info) { return std::string(info.param.name); });

// Older runs of the same size S (in entries), then a run that grows; sizes in units of S.
struct GrowingCase {
    const char* name;
    int olderRuns;
    double limit;        // the journal's limit
    double grows;        // the new run's size
    int held;            // an older run open for reading meanwhile (-1: none)
    int beingWritten;    // an older run still being written by another journal (-1: none)
    std::set<int> kept;  // the older runs left once the new run is written
};

inline void PrintTo(const GrowingCase& c, std::ostream* os) { *os << c.name; }

class JournalLimitWhileRunning : public ::testing::TestWithParam<GrowingCase> {};

TEST_P(JournalLimitWhileRunning, DropsTheOldestRunsAsTheRunGrows)
{
    const GrowingCase& c = GetParam();
    constexpr std::size_t S = 10000;  // entries of an older run
    TempDir tmp;
    const std::string dir = tmp / "j";
    const std::string target = tmp / "music";
    Platform::JournalStore store(dir);

    std::vector<std::string> ids;
    std::unique_ptr<Journal> stillWriting;
    std::uint64_t runBytes = 0;
    for (int i = 0; i < c.olderRuns; ++i) {
        auto older = MakeJournal(Way::Mapped, dir, target);
        Announce(*older, target, 0, S);
        ids.push_back(older->RunId());
        if (i == c.beingWritten) {
            stillWriting = std::move(older);
            continue;
        }
        older->Finish();
        runBytes = RunBytes(store, ids.back());
    }
    ASSERT_GT(runBytes, 0u);
    Platform::Error error = Platform::Error::None;
    std::unique_ptr<Platform::File> reading;
    if (c.held >= 0) {
        reading = store.Open(ids[static_cast<std::size_t>(c.held)] + std::string(RunSuffix), error);
        ASSERT_TRUE(reading) << Platform::Describe(error);
    }

    auto journal = MakeJournal(Way::Mapped, dir, target);
    journal->LimitBytes(static_cast<std::uint64_t>(c.limit * static_cast<double>(runBytes)));
    const auto entries = static_cast<std::size_t>(c.grows * S);
    Announce(*journal, target, 0, entries);

    // While the run is still being written.
    std::set<int> kept;
    for (int i = 0; i < c.olderRuns; ++i)
        if (std::filesystem::exists(RunPath(dir, ids[static_cast<std::size_t>(i)])))
            kept.insert(i);
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(std::filesystem::exists(RunPath(dir, journal->RunId())));

    journal->Finish();
    EXPECT_FALSE(journal->Failed());
    const auto runs = ListRuns(dir, error);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().Id, journal->RunId());
    EXPECT_EQ(runs.front().Files, entries) << "the run being written is kept whole";
    EXPECT_FALSE(runs.front().Completeness.Incomplete);
    if (stillWriting)
        stillWriting->Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, JournalLimitWhileRunning,
    ::testing::Values(GrowingCase{"DropsTheOldestFirst", 3, 3.1, 1.5, -1, -1, {2}},
                      GrowingCase{"LeavesARunHeldOpen", 3, 3.1, 1.5, 0, -1, {0}},
                      GrowingCase{"LeavesARunBeingWritten", 3, 3.1, 1.5, -1, 1, {1}},
                      GrowingCase{"RunBiggerThanTheLimit", 2, 2.2, 3.0, -1, -1, {}},
                      GrowingCase{"WithinTheLimit", 2, 4.0, 1.5, -1, -1, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
