// The steps of a rename run in the journal: each kind read back as written,
// any name bytes, a torn or damaged step losing itself only, and a rename run
// told apart from a tag run by its version and kind.

#include "journal/JournalFormat.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace TaggerModule;

namespace {

std::string Bytes(const std::vector<std::uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

RunHeader RenameHeader()
{
    RunHeader header;
    header.Kind = RunKind::Rename;
    header.Target = "/home/me/Music";
    header.Detail = "%Artist%/%Title%";
    header.DirectoryDevice = 2049;
    header.DirectoryInode = 1234567;
    return header;
}

RenameRecord Move(std::uint64_t sequence, std::string from, std::string to)
{
    RenameRecord r;
    r.Sequence = sequence;
    r.From = std::move(from);
    r.To = std::move(to);
    r.Identity.device = 2049;
    r.Identity.number = 99 + sequence;
    r.Identity.size = 4096 + sequence;
    r.Identity.modified = 1767225600123456789 + static_cast<std::int64_t>(sequence);
    for (std::size_t i = 0; i < r.TailDigest.size(); ++i)
        r.TailDigest[i] = static_cast<std::uint8_t>(sequence * 31 + i);
    return r;
}

struct StepCase {
    std::string label;
    RenameRecord step;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.label; }

const StepCase StepCases[] = {
    {"Move", Move(0, "track01.mp3", "Queen - Bohemian Rhapsody.mp3")},
    {"IntoFolders", Move(0, "sub/track01.mp3", "Queen/A Night at the Opera/11 - Bohemian Rhapsody.mp3")},
    {"AnyNameBytes", Move(0, std::string("a\0\n\xff\xfe.mp3", 10), std::string(255, '\x80'))},
    {"ThroughATemporaryName", [] {
         RenameRecord r = Move(0, "queen.mp3", "Queen.mp3");
         r.Via = ".varnello-case-1-99";
         return r;
     }()},
    {"OwnBase", [] {
         RenameRecord r = Move(0, "a.mp3", "b.mp3");
         r.Base = "/elsewhere/dir";
         r.BaseDevice = 7;
         r.BaseInode = 8;
         return r;
     }()},
    {"Folder", [] {
         RenameRecord r;
         r.Folder = true;
         r.To = "Queen/A Night at the Opera";
         return r;
     }()},
    {"NotTaken", [] {
         RenameRecord r;
         r.Sequence = 5;
         r.NotTaken = true;
         r.Cancels = 3;
         r.CancelsFolder = true;
         return r;
     }()},
};

void ExpectSame(const RenameRecord& a, const RenameRecord& b)
{
    EXPECT_EQ(a.Sequence, b.Sequence);
    EXPECT_EQ(a.Folder, b.Folder);
    EXPECT_EQ(a.NotTaken, b.NotTaken);
    EXPECT_EQ(a.Cancels, b.Cancels);
    EXPECT_EQ(a.CancelsFolder, b.CancelsFolder);
    EXPECT_EQ(a.Base, b.Base);
    if (!a.Base.empty()) {
        EXPECT_EQ(a.BaseDevice, b.BaseDevice);
        EXPECT_EQ(a.BaseInode, b.BaseInode);
    }
    EXPECT_EQ(a.From, b.From);
    EXPECT_EQ(a.To, b.To);
    EXPECT_EQ(a.Via, b.Via);
    if (!a.Folder && !a.NotTaken) {
        EXPECT_EQ(a.Identity.device, b.Identity.device);
        EXPECT_EQ(a.Identity.number, b.Identity.number);
        EXPECT_EQ(a.Identity.size, b.Identity.size);
        EXPECT_EQ(a.Identity.modified, b.Identity.modified);
        EXPECT_EQ(a.TailDigest, b.TailDigest);
    }
}

class RenameSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(RenameSteps, ReadBackAsWritten)
{
    const RenameRecord& step = GetParam().step;
    // A step not taken refers to an earlier one: steps before it.
    std::string bytes = Bytes(EncodeHeader(RenameHeader()));
    for (std::uint64_t n = 0; n < step.Sequence; ++n)
        bytes += Bytes(EncodeRename(Move(n, "x" + std::to_string(n), "y")));
    bytes += Bytes(EncodeRename(step));
    const ParsedRun run = ParseRun(bytes);
    ASSERT_TRUE(run.Valid);
    EXPECT_EQ(run.Header.Kind, RunKind::Rename);
    EXPECT_EQ(run.Header.DirectoryDevice, 2049u);
    EXPECT_EQ(run.Header.DirectoryInode, 1234567u);
    EXPECT_TRUE(run.Entries.empty());
    ASSERT_EQ(run.Renames.size(), step.Sequence + 1);
    ExpectSame(step, run.Renames.back());
    EXPECT_FALSE(run.Damaged);
    EXPECT_FALSE(run.TornTail);
}

INSTANTIATE_TEST_SUITE_P(Steps, RenameSteps, ::testing::ValuesIn(StepCases),
                         [](const auto& info) { return info.param.label; });

TEST(RenameSteps, ARenameRunHasAVersionOfItsOwnAndATagRunKeepsItsOwn)
{
    const std::string rename = Bytes(EncodeHeader(RenameHeader()));
    EXPECT_EQ(rename.substr(0, 8), "VARNJRN4");
    RunHeader batch;
    batch.Kind = RunKind::Batch;
    EXPECT_EQ(Bytes(EncodeHeader(batch)).substr(0, 8), "VARNJRN3");
    // A rename run's kind in a tag run's version is damage, not a run.
    std::string forged = rename;
    forged.replace(0, 8, "VARNJRN3");
    EXPECT_FALSE(ParseRun(forged).Valid);
}

TEST(RenameSteps, ATornLastStepIsIgnoredAtEveryCut)
{
    const std::string head = Bytes(EncodeHeader(RenameHeader()));
    const std::string one = Bytes(EncodeRename(Move(0, "a.mp3", "Artist/A.mp3")));
    const std::string two = Bytes(EncodeRename(Move(1, "b.mp3", "Artist/B.mp3")));
    const std::string whole = head + one + two;
    for (std::size_t cut = head.size() + one.size(); cut < whole.size(); ++cut) {
        const ParsedRun run = ParseRun(std::string_view(whole).substr(0, cut));
        ASSERT_TRUE(run.Valid) << cut;
        ASSERT_EQ(run.Renames.size(), 1u) << cut;
        EXPECT_EQ(run.Renames[0].To, "Artist/A.mp3");
    }
    EXPECT_EQ(ParseRun(whole).Renames.size(), 2u);
}

TEST(RenameSteps, ADamagedStepLosesItselfOnly)
{
    std::string bytes = Bytes(EncodeHeader(RenameHeader()));
    bytes += Bytes(EncodeRename(Move(0, "a.mp3", "A.mp3")));
    const std::size_t secondAt = bytes.size();
    bytes += Bytes(EncodeRename(Move(1, "b.mp3", "B.mp3")));
    bytes += Bytes(EncodeRename(Move(2, "c.mp3", "C.mp3")));
    bytes[secondAt + 12] ^= 0x20;
    const ParsedRun run = ParseRun(bytes);
    ASSERT_EQ(run.Renames.size(), 2u);
    EXPECT_EQ(run.Renames[0].From, "a.mp3");
    EXPECT_EQ(run.Renames[1].From, "c.mp3");
    EXPECT_TRUE(run.Damaged);
}

}  // namespace
