// A journal that could not record every write, or was damaged, says so: history
// marks the run incomplete with what it can and cannot undo, and undo puts back
// what it can. Journal files of another user, or open to others, are never used.
// A long run file is read in bounded memory.

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "support/FailingJournalStore.h"
#include "support/JournalFixtures.h"
#include "support/SelfChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace TaggerModule;
using namespace TestSupport;
namespace fs = std::filesystem;

namespace {

// Files in each run. The damage cases use the fifth and sixth entry, so this cannot go below six.
constexpr int RunLength = 10;

// Gives each test ten untagged files and a journal directory beside them. Run tags the files
// through a journal the test made, and OnlyRun reads back the history when there should be exactly
// one run.
class JournalRun : public ::testing::Test {
protected:
    // SetUp does not create this directory. A test that puts a run file there by hand has to
    // create it first.
    std::string JournalDir() const { return tmp / "state/Varnello/journal"; }

    void SetUp() override
    {
        fs::create_directories(tmp.Path() / "music");
        for (int i = 0; i < RunLength; ++i) {
            paths.push_back(tmp / ("music/f" + std::to_string(i) + ".mp3"));
            // Sizes run from 300 to 390 and each file has its own letter, so a file given the
            // length or content of another is noticed. Tests use 300 + i * 10 as the size of a
            // restored file.
            WriteAll(paths.back(), Audio(300 + i * 10, static_cast<char>('a' + i)));
        }
    }

    // Tags every file through the journal.
    std::string Run(Journal& journal)
    {
        for (const auto& path : paths) {
            // afterRun is never cleared: a second Run appends ten more, and indexes 0 to 9 still
            // mean the first one. Copy it before running again if the first state is needed.
            afterRun.push_back({});
            EXPECT_EQ(WriteTagDetailed(path, TagWithTitle(u"New"), &journal), Platform::Error::None) << path;
            afterRun.back() = ReadAll(path);
        }
        // The run is closed here, so a test that needs an unfinished run cannot use this helper.
        journal.Finish();
        return journal.RunId();
    }

    // Returns a value, so it cannot stop the test with ASSERT. With no runs it gives an empty
    // summary, which lets the caller's checks fail instead of reading past the end of the list.
    RunSummary OnlyRun() const
    {
        Platform::Error error = Platform::Error::None;
        const auto runs = ListRuns(JournalDir(), error);
        EXPECT_EQ(error, Platform::Error::None);
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? RunSummary{} : runs[0];
    }

    TempDir tmp;
    std::vector<std::string> paths;
    // The bytes of each file right after its write, in the order of paths: what a file that undo
    // cannot restore must still hold.
    std::vector<std::string> afterRun;
};

TEST_F(JournalRun, AWholeRunIsCompleteAndFinished)
{
    Journal journal(RunKind::Batch, tmp / "music", "", JournalDir());
    Run(journal);
    const RunSummary run = OnlyRun();
    // Files counts the entries that could be read back, Writes the writes the run made. They are
    // equal only when nothing was lost, which is why both are checked.
    EXPECT_EQ(run.Files, static_cast<std::size_t>(RunLength));
    EXPECT_TRUE(run.Completeness.Finished);
    EXPECT_FALSE(run.Completeness.Incomplete);
    EXPECT_EQ(run.Completeness.Writes, static_cast<std::uint64_t>(RunLength));
    EXPECT_EQ(run.Completeness.Missing, 0u);
}

// The same tags written again store no old trailer (it is the new one), and
// undoing that run, then the first, gives back the files as each run found them.
TEST_F(JournalRun, ARepeatedRunStoresNoOldTrailerAndUndoesInTurn)
{
    Journal first(RunKind::Batch, tmp / "music", "", JournalDir());
    Run(first);
    // A copy, taken before the second Run appends its own results.
    const std::vector<std::string> tagged = afterRun;
    Journal second(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string id = Run(second);
    // The id names the run file, so two runs following each other closely still need different
    // ones.
    ASSERT_NE(id, first.RunId());

    const std::string bytes = ReadAll(JournalDir() + "/" + id + ".run");
    const ParsedRun parsed = ParseRun(bytes);
    ASSERT_EQ(parsed.Entries.size(), static_cast<std::size_t>(RunLength));
    for (const auto& entry : parsed.Entries) {
        EXPECT_TRUE(entry.Overwrites && entry.OldIsNew) << entry.Path;
        // Encoding the entry again shows its size on disk. Less than one trailer in all means that
        // no trailer can be stored in it.
        EXPECT_LT(EncodeEntry(entry, parsed.Header.Target).size(), Trailer::Size) << entry.Path;
    }

    // The newer run goes first: its undo leaves the tagged files of the first run, and only then
    // does the first run's undo find the trailers it wrote and take them off.
    UndoResult result = UndoRun(JournalDir(), id, false);
    EXPECT_EQ(result.Done, static_cast<std::size_t>(RunLength));
    EXPECT_TRUE(AllRestored(result));
    for (int i = 0; i < RunLength; ++i)
        EXPECT_EQ(ReadAll(paths[i]), tagged[i]) << paths[i];
    result = UndoRun(JournalDir(), first.RunId(), false);
    EXPECT_TRUE(AllRestored(result));
    for (int i = 0; i < RunLength; ++i)
        EXPECT_EQ(ReadAll(paths[i]).size(), static_cast<std::size_t>(300 + i * 10)) << paths[i];
}

// One point at which the store stops taking entries, and how much of the failing entry still lands
// in the file.
struct FailCase {
    const char* name;
    int recorded;         // entries that reach the journal
    std::size_t partial;  // bytes of the failing entry that still reach it
    Platform::Error error;
};

inline void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// JournalRun already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class JournalFailsPartWay : public JournalRun, public ::testing::WithParamInterface<FailCase> {};

TEST_P(JournalFailsPartWay, RunIsIncompleteAndUndoSaysWhatItCannot)
{
    const FailCase& c = GetParam();
    int problems = 0;
    // The header is the first append.
    Journal journal(RunKind::Batch, tmp / "music", "",
                    std::make_unique<FailingStore>(JournalDir(), 1 + c.recorded, c.partial, c.error));
    journal.OnProblem([&](const std::string&, std::string_view, std::uint64_t) { ++problems; });
    Run(journal);
    EXPECT_TRUE(journal.Failed());
    EXPECT_EQ(problems, 1);

    const RunSummary run = OnlyRun();
    EXPECT_EQ(run.Files, static_cast<std::size_t>(c.recorded));
    EXPECT_TRUE(run.Completeness.Incomplete);
    EXPECT_TRUE(run.Completeness.Finished);
    EXPECT_EQ(run.Completeness.Writes, static_cast<std::uint64_t>(RunLength));
    EXPECT_EQ(run.Completeness.Missing, static_cast<std::uint64_t>(RunLength - c.recorded));
    EXPECT_TRUE(run.Completeness.MissingExact);

    const UndoResult result = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    EXPECT_EQ(result.Done, static_cast<std::size_t>(c.recorded));
    EXPECT_EQ(result.LeftAlone, 0u);
    EXPECT_FALSE(AllRestored(result));
    for (int i = 0; i < RunLength; ++i) {
        if (i < c.recorded)
            EXPECT_EQ(ReadAll(paths[i]).size(), 300u + i * 10) << paths[i];
        else
            EXPECT_EQ(ReadAll(paths[i]), afterRun[i]) << paths[i];
    }
}

// An entry that the store reported as failed must not count as recorded, even if all its bytes
// reached the file: that case expects three entries, just as the one with half an entry does.
INSTANTIATE_TEST_SUITE_P(
    Points, JournalFailsPartWay,
    ::testing::Values(FailCase{"FirstEntryDiskFull", 0, 0, Platform::Error::NoSpace},
                      FailCase{"AfterThreeDiskFull", 3, 0, Platform::Error::NoSpace},
                      // An entry of these names takes 38 bytes: 20 is about half of one, 60
                      // all of it, written but reported as failed.
                      FailCase{"AfterThreeHalfAnEntryWritten", 3, 20, Platform::Error::NoSpace},
                      FailCase{"AfterThreeAWholeEntryWrittenButRefused", 3, 60, Platform::Error::NoSpace},
                      FailCase{"BeforeTheLastIoError", RunLength - 1, 0, Platform::Error::IoError}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets of the entry records in a run file, from its own bytes.
std::vector<std::size_t> EntryOffsets(const std::string& bytes)
{
    // Encodes each parsed entry again to get its size, then walks back from the end of the file,
    // so the header's length is not needed. It relies on the entries being the last thing in the
    // file with no gap between them. In a file of 500 bytes whose last two entries take 38 each,
    // they start at 462 and 424. Call it on undamaged bytes: an entry that cannot be parsed would
    // shift the offsets before it.
    const ParsedRun run = ParseRun(bytes);
    std::vector<std::size_t> sizes;
    for (const auto& entry : run.Entries)
        sizes.push_back(EncodeEntry(entry, run.Header.Target).size());
    std::vector<std::size_t> offsets(sizes.size());
    std::size_t at = bytes.size();
    // The index is unsigned, so the test comes before the decrement; the loop runs from the last
    // entry down to 0 and stops without wrapping.
    for (std::size_t i = sizes.size(); i-- > 0;) {
        at -= sizes[i];
        offsets[i] = at;
    }
    return offsets;
}

// A way to damage a finished run file and the one entry that is lost by it.
struct DamageCase {
    const char* name;
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    void (*damage)(std::string& bytes, std::size_t fifthEntry);
    // Counts from 0, so 4 is the fifth entry.
    int lost;  // the entry that cannot be read
};

inline void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedRunFile : public JournalRun, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRunFile, LosesOnlyTheDamagedEntryAndSaysSo)
{
    Journal journal(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string id = Run(journal);
    const std::string file = JournalDir() + "/" + id + ".run";
    std::string bytes = ReadAll(file);
    // Worked out before the damage, while every entry can still be parsed.
    const auto offsets = EntryOffsets(bytes);
    ASSERT_EQ(offsets.size(), static_cast<std::size_t>(RunLength));
    GetParam().damage(bytes, offsets[4]);
    WriteAll(file, bytes);

    const RunSummary run = OnlyRun();
    // Nine entries are expected, so the reader has to pick up again after the damaged one, even
    // when its length is what was changed and cannot be used to skip it.
    EXPECT_EQ(run.Files, static_cast<std::size_t>(RunLength - 1));
    EXPECT_TRUE(run.Completeness.Incomplete);
    // The number of writes has to survive the damage, the cut tail included. It is what lets the
    // loss be put at exactly one.
    EXPECT_EQ(run.Completeness.Writes, static_cast<std::uint64_t>(RunLength));
    EXPECT_EQ(run.Completeness.Missing, 1u);
    EXPECT_TRUE(run.Completeness.MissingExact);

    const UndoResult result = UndoRun(JournalDir(), "", false);
    ASSERT_EQ(result.Status, UndoStatus::Done);
    EXPECT_EQ(result.Done, static_cast<std::size_t>(RunLength - 1));
    EXPECT_FALSE(AllRestored(result));
    for (int i = 0; i < RunLength; ++i) {
        if (i == GetParam().lost)
            EXPECT_EQ(ReadAll(paths[i]), afterRun[i]) << paths[i];
        else
            EXPECT_EQ(ReadAll(paths[i]).size(), 300u + i * 10) << paths[i];
    }
}

// The first byte of an entry belongs to its length, and its last bytes are the checksum. Cutting 7
// bytes takes off part of the last entry only, as an entry here is about 38 bytes long, so that
// case loses index 9 and not 4.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRunFile,
    ::testing::Values(DamageCase{"ByteOfAPath", [](std::string& b, std::size_t at) { b[at + 20] ^= 0x01; }, 4},
                      DamageCase{"ByteOfALength", [](std::string& b, std::size_t at) { b[at] ^= 0x40; }, 4},
                      DamageCase{"ByteOfAChecksum",
                                 [](std::string& b, std::size_t) {
                                     // The fifth entry's checksum is just before the sixth entry.
                                     const auto offsets = EntryOffsets(b);
                                     // The offsets are worked out inside the lambda, from bytes
                                     // that are not changed yet; after the change the fifth entry
                                     // would no longer parse.
                                     b[offsets[5] - 1] ^= 0x80;
                                 },
                                 4},
                      DamageCase{"TailCutOff", [](std::string& b, std::size_t) { b.resize(b.size() - 7); },
                                 RunLength - 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A run file whose start is damaged holds nothing that can be undone, yet
// its run wrote files: it stays listed, and undo stops at it rather than
// going on to an older run as if the newest were undone already.
struct DamagedStartCase {
    const char* name;
    // Changes the file's bytes near the start, so unlike DamageCase it needs no entry offset.
    void (*damage)(std::string& bytes);
};

inline void PrintTo(const DamagedStartCase& c, std::ostream* os) { *os << c.name; }

class DamagedStartOfTheNewestRun : public JournalRun, public ::testing::WithParamInterface<DamagedStartCase> {};

TEST_P(DamagedStartOfTheNewestRun, IsListedAndStopsUndo)
{
    Journal older(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string olderId = Run(older);
    Journal newest(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string newestId = Run(newest);
    // Ids compare as text in the order the runs were made. Without this, the test could damage the
    // older run and prove nothing.
    ASSERT_LT(olderId, newestId);
    const std::string file = JournalDir() + "/" + newestId + ".run";
    std::string bytes = ReadAll(file);
    GetParam().damage(bytes);
    WriteAll(file, bytes);
    // Both runs wrote the same tags, so the files' present bytes are the reference: an undo that
    // slipped through to the older run would take the trailers off.
    std::vector<std::string> before;
    for (const auto& path : paths)
        before.push_back(ReadAll(path));

    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(JournalDir(), error);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Id, newestId);
    // The problem belongs to the one run; the list itself and the older run are still readable.
    EXPECT_EQ(runs[0].Problem, Platform::Error::Damaged);
    EXPECT_EQ(runs[1].Problem, Platform::Error::None);

    // An empty id leaves the choice of run to UndoRun, the other names the damaged run. Both have
    // to stop at the same run and report it by its id.
    for (const std::string& named : {std::string(), newestId}) {
        const UndoResult result = UndoRun(JournalDir(), named, false);
        EXPECT_EQ(result.Status, UndoStatus::JournalUnreadable) << "undo of \"" << named << "\"";
        EXPECT_EQ(result.Run.Id, newestId);
        EXPECT_EQ(result.Error, Platform::Error::Damaged);
        EXPECT_FALSE(AllRestored(result));
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(ReadAll(paths[i]) == before[i]) << paths[i] << " was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedStartOfTheNewestRun,
    ::testing::Values(DamagedStartCase{"ByteOfTheMagic", [](std::string& b) { b[2] ^= 0x01; }},
                      DamagedStartCase{"ByteOfTheHeader", [](std::string& b) { b[15] ^= 0x01; }},
                      DamagedStartCase{"CutInsideTheHeader", [](std::string& b) { b.resize(12); }}),
    [](const auto& info) { return std::string(info.param.name); });

// args: the run's target and journal directory, then the files to write; it
// writes them all, then waits, its run never finished, to be killed.
VARNELLO_CHILD_ROUTINE(JournalledRunKilledBeforeItsEnd)
{
    // Finish is never called, and a killed process runs no destructors, so the run file gets no
    // end by either way.
    Journal journal(RunKind::Batch, child.args.at(0), "", child.args.at(1));
    for (std::size_t i = 2; i < child.args.size(); ++i)
        WriteTagDetailed(child.args[i], TagWithTitle(u"New"), &journal);
    // Told only after the last write has returned, so when the parent reads this, all entries are
    // already recorded.
    child.Tell("written");
    child.WaitForRelease();
    return "not killed";
}

// Stopped before its end (killed), with every write recorded: not finished, but nothing missing.
TEST_F(JournalRun, RunWithoutItsEndIsNotFinishedYetComplete)
{
    std::vector<std::string> args = {tmp / "music", JournalDir()};
    args.insert(args.end(), paths.begin(), paths.end());
    SelfChild writer("JournalledRunKilledBeforeItsEnd", args);
    const std::optional<std::string> told = writer.Next();
    ASSERT_EQ(told, "written") << writer.Finish();
    writer.Kill();
    // Waits for the child's end, so the run file is not read while its writer is still there.
    ASSERT_EQ(writer.Finish(), "child was killed");
    const RunSummary run = OnlyRun();
    // Finished and Incomplete answer different questions: whether the run reached its end, and
    // whether entries are lost. Here the end is lacking but all ten entries are there, so undo can
    // restore everything.
    EXPECT_FALSE(run.Completeness.Finished);
    EXPECT_FALSE(run.Completeness.Incomplete);
    EXPECT_EQ(run.Files, static_cast<std::size_t>(RunLength));
    const UndoResult result = UndoRun(JournalDir(), "", false);
    EXPECT_EQ(result.Done, static_cast<std::size_t>(RunLength));
    EXPECT_TRUE(AllRestored(result));
}

// A record of an older run file, framed by hand as that version wrote it.
std::string Le(std::uint64_t v, int width)
{
    // Low byte first: 300 with a width of 2 gives the bytes 0x2C 0x01. The width must not exceed
    // 8, since a shift by 64 bits or more is undefined.
    std::string s;
    for (int i = 0; i < width; ++i)
        s += static_cast<char>(v >> (8 * i));
    return s;
}

// Lays out one record: length, type, payload, checksum. The length counts the payload alone, while
// the checksum covers the type and the payload but not the length. A payload of 5 bytes gives 4 +
// 1 + 5 + 4 = 14.
std::string Frame(char type, const std::string& payload)
{
    const std::string typed = type + payload;
    const std::uint32_t crc = Crc32(std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
    return Le(payload.size(), 4) + typed + Le(crc, 4);
}

std::string OldHeader(std::string_view magic, const std::string& target)
{
    // The target is written as a four-byte length followed by its bytes. Both old versions share
    // this header and differ only in the magic before it.
    return std::string(magic) + Frame('H', Le(1798000000, 8) + '\x01' + Le(target.size(), 4) + target + Le(0, 4));
}

// The first version of the run file (no status, no sequences) is still read and undone.
TEST_F(JournalRun, FirstVersionRunFileIsStillUndone)
{
    // Builds the run file by hand around real writes, as the current writer would produce the
    // current format.
    std::string bytes = OldHeader(JournalFormat::FirstMagic, tmp / "music");
    for (int i = 0; i < 2; ++i) {
        // Read before the write, because the record needs the size the file had, and that is where
        // undo cuts it.
        const std::string before = ReadAll(paths[i]);
        // No observer is passed, so the only journal of this write is the record made below.
        ASSERT_EQ(WriteTagDetailed(paths[i], TagWithTitle(u"Old")), Platform::Error::None);
        const std::string after = ReadAll(paths[i]);
        bytes += Frame('E', Le(paths[i].size(), 4) + paths[i] + Le(before.size(), 8) + '\x00' +
                                after.substr(after.size() - 128));
    }
    // No Journal has written here, so the directory does not exist yet. The file's name has to
    // have the form of a run id followed by .run to be listed.
    fs::create_directories(JournalDir());
    WriteAll(JournalDir() + "/20260101-000000-000000.run", bytes);

    const RunSummary run = OnlyRun();
    EXPECT_EQ(run.Files, 2u);
    // This format states no number of writes, and that lack alone must not mark the run
    // incomplete.
    EXPECT_FALSE(run.Completeness.Incomplete);
    const UndoResult result = UndoRun(JournalDir(), "", false);
    EXPECT_EQ(result.Done, 2u);
    EXPECT_TRUE(AllRestored(result));
    EXPECT_EQ(ReadAll(paths[0]).size(), 300u);
    EXPECT_EQ(ReadAll(paths[1]).size(), 310u);
}

// The second version (whole paths and new trailers, fixed-width numbers) is
// still read and undone: an appended trailer goes, an overwritten one comes back.
TEST_F(JournalRun, SecondVersionRunFileIsStillUndone)
{
    // File 1 gets a tag beforehand, so that the recorded write overwrites its trailer while the
    // one to file 0 appends. The run then covers both kinds of entry.
    ASSERT_EQ(WriteTagDetailed(paths[1], TagWithTitle(u"Old")), Platform::Error::None);
    const std::string tagged = ReadAll(paths[1]);
    // The explicit length is needed: built from the literal alone, the string would end at the
    // zero byte and the record would be one byte short.
    std::string bytes = OldHeader(JournalFormat::SecondMagic, tmp / "music") +
                        Frame('S', std::string("\x01\x00", 2) + Le(2, 8) + Le(2, 8));
    for (int i = 0; i < 2; ++i) {
        const std::string before = ReadAll(paths[i]);
        ASSERT_EQ(WriteTagDetailed(paths[i], TagWithTitle(u"New")), Platform::Error::None);
        const std::string after = ReadAll(paths[i]);
        const bool overwrites = i == 1;
        // Unlike the first version, an entry starts with its sequence number, and an overwriting
        // write also stores the old trailer ahead of the new one: 256 trailer bytes for file 1,
        // 128 for file 0.
        bytes += Frame('E', Le(i, 8) + Le(paths[i].size(), 4) + paths[i] +
                                Le(before.size(), 8) + (overwrites ? '\x01' : '\x00') +
                                (overwrites ? before.substr(before.size() - 128) : std::string()) +
                                after.substr(after.size() - 128));
    }
    fs::create_directories(JournalDir());
    WriteAll(JournalDir() + "/20260101-000000-000000.run", bytes);

    const RunSummary run = OnlyRun();
    EXPECT_EQ(run.Files, 2u);
    EXPECT_TRUE(run.Completeness.Finished);
    EXPECT_FALSE(run.Completeness.Incomplete);
    const UndoResult result = UndoRun(JournalDir(), "", false);
    EXPECT_EQ(result.Done, 2u);
    EXPECT_TRUE(AllRestored(result));
    EXPECT_EQ(ReadAll(paths[0]).size(), 300u);
    // Undo must put the old trailer back, not cut it off: the file stays at 310 + 128 = 438 bytes
    // and has its earlier tag again.
    EXPECT_EQ(ReadAll(paths[1]), tagged);
}

#ifndef _WIN32
// Permission bits and owners given away by root. On Windows what is believed
// is what the user owns, and only an administrator gives a file to another
// owner.
struct TrustCase {
    const char* name;
    bool needsRoot;
    // Gets both paths and changes the owner or mode of one of them, so each case has a single
    // reason to be refused.
    void (*spoil)(const std::string& directory, const std::string& runFile);
};

inline void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class UntrustedJournal : public JournalRun, public ::testing::WithParamInterface<TrustCase> {};

// What another user could have written is never believed: nothing is restored.
TEST_P(UntrustedJournal, IsNotUsed)
{
    // Giving a file to another user takes root on POSIX systems; run by anyone else, the case
    // would fail in its setup.
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    Journal journal(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string id = Run(journal);
    // Done after the run has finished, so the content is intact and only the owner or mode can be
    // the reason for the refusal.
    GetParam().spoil(JournalDir(), JournalDir() + "/" + id + ".run");

    const UndoResult result = UndoRun(JournalDir(), "", false);
    EXPECT_EQ(result.Status, UndoStatus::RunUntrusted);
    EXPECT_EQ(result.Error, Platform::Error::Untrusted);
    EXPECT_EQ(result.Done, 0u);
    EXPECT_FALSE(AllRestored(result));
    // Naming the run explicitly must not get round the check.
    EXPECT_EQ(UndoRun(JournalDir(), id, false).Status, UndoStatus::RunUntrusted);
    for (int i = 0; i < RunLength; ++i)
        EXPECT_EQ(ReadAll(paths[i]), afterRun[i]) << paths[i];
}

// Write permission for the group or for others is enough to refuse, on the directory as well as on
// the file. The ASSERT in a lambda only leaves that lambda; the test goes on and then fails at its
// own checks.
INSTANTIATE_TEST_SUITE_P(
    Spoils, UntrustedJournal,
    ::testing::Values(
        TrustCase{"WorldWritableDirectory", false, [](const std::string& d, const std::string&) { ::chmod(d.c_str(), 0777); }},
        TrustCase{"GroupWritableDirectory", false, [](const std::string& d, const std::string&) { ::chmod(d.c_str(), 0770); }},
        TrustCase{"WorldWritableRunFile", false, [](const std::string&, const std::string& f) { ::chmod(f.c_str(), 0606); }},
        TrustCase{"RunFileOfAnotherUser", true,
                  [](const std::string&, const std::string& f) { ASSERT_EQ(::chown(f.c_str(), NobodyId, NobodyId), 0); }},
        TrustCase{"DirectoryOfAnotherUser", true,
                  [](const std::string& d, const std::string&) { ASSERT_EQ(::chown(d.c_str(), NobodyId, NobodyId), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JournalRun, UntrustedRunFileIsListedAsSuch)
{
    Journal journal(RunKind::Batch, tmp / "music", "", JournalDir());
    const std::string id = Run(journal);
    ::chmod((JournalDir() + "/" + id + ".run").c_str(), 0666);
    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(JournalDir(), error);
    ASSERT_EQ(runs.size(), 1u);
    // The run stays in the list under its id, which comes from the file name, but nothing is
    // counted from its content.
    EXPECT_EQ(runs[0].Id, id);
    EXPECT_EQ(runs[0].Problem, Platform::Error::Untrusted);
    EXPECT_EQ(runs[0].Files, 0u);

    ::chmod(JournalDir().c_str(), 0777);
    // With the directory itself open to others, not even the names in it are believed: the list is
    // empty and the error is given for the whole call instead of for a run.
    EXPECT_TRUE(ListRuns(JournalDir(), error).empty());
    EXPECT_EQ(error, Platform::Error::Untrusted);
}

// The writer refuses such a directory too: what it would record could be swapped.
TEST_F(JournalRun, WriterRefusesAWorldWritableDirectory)
{
    fs::create_directories(JournalDir());
    ::chmod(JournalDir().c_str(), 0777);
    Journal journal(RunKind::Batch, tmp / "music", "", JournalDir());
    std::string reason;
    journal.OnProblem([&](const std::string&, std::string_view r, std::uint64_t) { reason = r; });
    Run(journal);
    EXPECT_TRUE(journal.Failed());
    EXPECT_EQ(reason, Platform::Describe(Platform::Error::Untrusted));
    EXPECT_TRUE(fs::is_empty(JournalDir()));
}
#endif  // !_WIN32

// The peak memory of this process so far.
long PeakKilobytes()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    // Windows counts in bytes, so this is divided to match the unit of the other branch.
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB already.
    return usage.ru_maxrss;
#endif
}

// 24 MiB of growth, well under the 64 MiB of the run file, so a reader that loads the whole file
// cannot pass.
constexpr long BoundKilobytes = 24 * 1024;

// args: a journal directory holding one long run. Reads it as history and
// undo do, in a process of its own so that the peak is this reading's.
VARNELLO_CHILD_ROUTINE(LongRunReadInBoundedMemory)
{
    const std::string& journalDir = child.args.at(0);
    // A peak never falls, so the difference to a later reading is what was added in between. It
    // has to be taken before the first read of the journal.
    const long before = PeakKilobytes();
    if (before <= 0)
        return "no peak memory to measure";
    Platform::Error error = Platform::Error::None;
    const auto runs = ListRuns(journalDir, error);
    // Checks first that the run really is long and was read to its end; a reader that gave up
    // early would use little memory and pass for the wrong reason.
    if (runs.size() != 1 || runs[0].Files < 100000 || runs[0].Completeness.Incomplete)
        return "history read " + std::to_string(runs.size()) + " runs";
    std::size_t seen = 0;
    UndoProgress progress;
    // Entries are counted as they are handed over, without keeping them, so the test adds nothing
    // to the memory it measures.
    progress.Entry = [&](const EntryResult&) { ++seen; };
    const UndoResult result = UndoRun(journalDir, "", false, progress);
    // The recorded files do not exist, so each entry has to come out as left alone.
    if (seen != runs[0].Files || result.LeftAlone != seen)
        return "undo went through " + std::to_string(seen) + " of " + std::to_string(runs[0].Files) + " entries";
    const long grown = PeakKilobytes() - before;
    if (grown > BoundKilobytes)
        return "reading the run took " + std::to_string(grown) + " KiB more (bound " + std::to_string(BoundKilobytes) +
               " KiB)";
    return "";
}

// A run file of 64 MiB: history and undo hold a bounded part of it, not the file.
TEST_F(JournalRun, LongRunFileIsReadInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak says nothing here";
#endif
    constexpr std::size_t FileBytes = 64u << 20;
    fs::create_directories(JournalDir());
    const std::string file = JournalDir() + "/20260101-000000-000000.run";
    {
        RunHeader header;
        header.Kind = RunKind::Batch;
        header.Target = tmp / "gone";
        std::vector<std::uint8_t> bytes = EncodeHeader(header);
        // The folder is never created, so undo changes no file. The 200 filler characters make
        // each entry long.
        const std::string base = tmp / "gone/" + std::string(200, 'x');
        const TrailerBytes trailer = RecordToTrailer(TagWithTitle(u"T"));
        // Closed at the end of this block, so the file is complete on disk before the child opens
        // it.
        std::ofstream out(FsPath(file), std::ios::binary);
        std::size_t written = 0;
        for (std::uint64_t n = 0; written < FileBytes; ++n) {
            // The entry is appended to the same buffer as the header, which therefore goes out
            // first. n gives the entries sequence numbers without a gap, as the child requires a
            // run that is not incomplete.
            AppendEntry(bytes, n, base + std::to_string(n) + ".mp3", 1000, true, trailer, false, DigestOfTrailer(trailer));
            // Goes out in pieces of at least 64 KiB, so 64 MiB take at most 1024 of them. Only
            // bytes already sent are counted, and the file ends on a whole entry.
            if (bytes.size() >= (1u << 16)) {
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                written += bytes.size();
                bytes.clear();
            }
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out) << file;
    }

    // Measured in a new process: this one's peak may already be higher from earlier tests, which
    // would hide any growth.
    EXPECT_EQ(SelfChildFailure("LongRunReadInBoundedMemory", {JournalDir()}), "");
}

}  // namespace
