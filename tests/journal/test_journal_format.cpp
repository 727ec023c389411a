/*
 * Encodes headers, entries and status records, joins them into the bytes of a run file and hands
 * these to ParseRun, whose result must match what went in. Later tests spoil the bytes first, with
 * a cut, a flipped bit, a failed status with leftovers behind it, or a tail of zeros. The outcome
 * shows in the entries that survive and in the flags Valid, TornTail and Damaged. Entries follow
 * the header, numbered from 0.
 */
#include "journal/JournalFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace TaggerModule;

namespace {

// Byte i is seed + 7 * i modulo 256, so different seeds give different trailers. Filled(200)
// starts 200, 207, 214, and a sum of 256 becomes 0.
TrailerBytes Filled(std::uint8_t seed)
{
    TrailerBytes t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<std::uint8_t>(seed + i * 7);
    return t;
}

// Copies by range, not as a C string, so zero bytes inside a record are kept.
std::string Bytes(const std::vector<std::uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// The path is a std::string because one case holds a NUL in its middle. The name becomes the
// test's suffix, so it must be unique.
struct PathCase {
    const char* name;
    std::string path;
};

inline void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class JournalFormatPaths : public ::testing::TestWithParam<PathCase> {};

// The first entry's path equals the header's target, the other two lie below it. EncodeEntry is
// given that target as well, so both kinds of path have to come back whole.
TEST_P(JournalFormatPaths, EntryRoundTripsAnyPathBytes)
{
    RunHeader header;
    header.Time = 1798000000;
    header.Kind = RunKind::Batch;
    header.Target = GetParam().path;
    header.Detail = "%Artist% - %Title%";

    JournalEntry append;
    append.Path = GetParam().path;
    append.SizeBefore = 1000;
    append.Overwrites = false;
    append.NewDigest = DigestOfTrailer(Filled(3));

    JournalEntry overwrite;
    overwrite.Sequence = 1;
    overwrite.Path = GetParam().path + "/x";
    // 2^33 + 5 is 8589934597; keeping only the low 32 bits would give back 5.
    overwrite.SizeBefore = (std::uint64_t{1} << 33) + 5;  // beyond 32 bits
    overwrite.Overwrites = true;
    overwrite.OldTrailer = Filled(9);
    overwrite.NewDigest = DigestOfTrailer(Filled(200));

    JournalEntry same = overwrite;
    same.Sequence = 2;
    same.OldIsNew = true;

    const std::string bytes = Bytes(EncodeHeader(header)) + Bytes(EncodeEntry(append, header.Target)) +
                              Bytes(EncodeEntry(overwrite, header.Target)) + Bytes(EncodeEntry(same, header.Target));
    const ParsedRun run = ParseRun(bytes);
    ASSERT_TRUE(run.Valid);
    EXPECT_FALSE(run.TornTail);
    EXPECT_EQ(run.Header.Time, header.Time);
    EXPECT_EQ(run.Header.Kind, RunKind::Batch);
    EXPECT_EQ(run.Header.Target, header.Target);
    EXPECT_EQ(run.Header.Detail, header.Detail);
    ASSERT_EQ(run.Entries.size(), 3u);
    EXPECT_EQ(run.Entries[0].Path, append.Path);
    EXPECT_EQ(run.Entries[0].SizeBefore, 1000u);
    EXPECT_FALSE(run.Entries[0].Overwrites);
    EXPECT_EQ(run.Entries[0].NewDigest, append.NewDigest);
    EXPECT_EQ(run.Entries[1].Path, overwrite.Path);
    EXPECT_EQ(run.Entries[1].SizeBefore, overwrite.SizeBefore);
    EXPECT_TRUE(run.Entries[1].Overwrites);
    EXPECT_EQ(run.Entries[1].OldTrailer, overwrite.OldTrailer);
    EXPECT_EQ(run.Entries[1].NewDigest, overwrite.NewDigest);
    EXPECT_FALSE(run.Entries[1].OldIsNew);
    EXPECT_EQ(run.Entries[2].Path, overwrite.Path);
    EXPECT_TRUE(run.Entries[2].Overwrites);
    EXPECT_TRUE(run.Entries[2].OldIsNew);
    EXPECT_EQ(run.Entries[2].NewDigest, overwrite.NewDigest);
}

// The Nul case passes its length of 21 because a string made from the plain literal would stop
// after the 10 characters before the NUL. Long makes a path of 5001 bytes.
INSTANTIATE_TEST_SUITE_P(
    Names, JournalFormatPaths,
    ::testing::Values(PathCase{"Ascii", "/music/Artist - Title.mp3"},
                      PathCase{"Utf8", "/music/Bj\xc3\xb6rk - J\xc3\xb3ga.mp3"},
                      PathCase{"InvalidUtf8", "/music/\xff\xfe\x80 bad.mp3"},
                      PathCase{"Newlines", "/music/line\nbreak\r.mp3"},
                      PathCase{"Nul", std::string("/music/nul\0inside.mp3", 21)},
                      PathCase{"Long", "/" + std::string(5000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// A run killed part-way through an append leaves a torn last record: every
// whole entry before it is still read, the torn one is dropped.
TEST(JournalFormat, TornLastEntryIsIgnoredAtEveryCut)
{
    RunHeader header;
    header.Target = "/music/a.mp3";
    const std::string head = Bytes(EncodeHeader(header));
    JournalEntry first;
    first.Path = "/music/a.mp3";
    first.SizeBefore = 10;
    first.NewDigest = DigestOfTrailer(Filled(1));
    JournalEntry second = first;
    second.Sequence = 1;
    second.Path = "/music/b.mp3";
    second.Overwrites = true;
    second.OldTrailer = Filled(2);
    const std::string one = Bytes(EncodeEntry(first));
    const std::string two = Bytes(EncodeEntry(second));
    const std::string whole = head + one + two;

    // The first cut falls exactly between the two entries, which is a clean end. Later cuts leave
    // from one byte up to all but one of the second entry.
    for (std::size_t cut = head.size() + one.size(); cut < whole.size(); ++cut) {
        const ParsedRun run = ParseRun(std::string_view(whole).substr(0, cut));
        ASSERT_TRUE(run.Valid) << cut;
        ASSERT_EQ(run.Entries.size(), 1u) << cut;
        EXPECT_EQ(run.Entries[0].Path, "/music/a.mp3");
        EXPECT_EQ(run.TornTail, cut > head.size() + one.size()) << cut;
    }
    EXPECT_EQ(ParseRun(whole).Entries.size(), 2u);
}

// A damaged record loses itself only: reading goes on at the next whole record.
TEST(JournalFormat, DamagedRecordIsSkipped)
{
    RunHeader header;
    JournalEntry entry;
    entry.Path = "/a.mp3";
    entry.NewDigest = DigestOfTrailer(Filled(5));
    std::string bytes = Bytes(EncodeHeader(header)) + Bytes(EncodeEntry(entry));
    const std::size_t secondAt = bytes.size();
    for (std::uint64_t n = 1; n < 3; ++n) {
        entry.Sequence = n;
        bytes += Bytes(EncodeEntry(entry));
    }
    // Flipping a bit changes no length, so the third entry still starts where it did. Entries 0
    // and 2 are left, and as the last one is whole this is damage, not a torn tail.
    bytes[secondAt + 20] ^= 0x01;  // inside the second entry's payload
    const ParsedRun run = ParseRun(bytes);
    ASSERT_TRUE(run.Valid);
    ASSERT_EQ(run.Entries.size(), 2u);
    EXPECT_EQ(run.Entries[0].Sequence, 0u);
    EXPECT_EQ(run.Entries[1].Sequence, 2u);
    EXPECT_TRUE(run.Damaged);
    EXPECT_FALSE(run.TornTail);
}

// A journal that failed part-way counts its entries: bytes after a record cut
// short (on a full disk) never yield one more, however much they look like one.
TEST(JournalFormat, NoEntryBeyondTheCountOfAFailedJournal)
{
    RunHeader header;
    std::string bytes = Bytes(EncodeHeader(header));
    RunStatus status;
    status.Failed = true;
    status.Ended = true;
    status.Recorded = 2;
    status.Announced = 5;
    // The encoded header ends with a status record. Overwriting it in place makes this the file of
    // a journal that announced five entries but recorded two.
    bytes.replace(bytes.size() - JournalFormat::StatusRecordSize, JournalFormat::StatusRecordSize,
                  Bytes(EncodeStatus(status)));
    JournalEntry entry;
    entry.Path = "/music/a.mp3";
    entry.NewDigest = DigestOfTrailer(Filled(4));
    for (std::uint64_t n = 0; n < 3; ++n) {
        entry.Sequence = n;
        // The last round adds half of record 2, then record 2 whole. Its Sequence is the one due
        // next and its bytes are intact, so neither is a reason to refuse it; the Recorded count
        // of 2 is.
        const std::string record = Bytes(EncodeEntry(entry));
        // The third is what a file name inside the cut record could hold.
        bytes += n < 2 ? record : record.substr(0, record.size() / 2) + record;
    }
    const ParsedRun run = ParseRun(bytes);
    ASSERT_TRUE(run.Valid);
    ASSERT_EQ(run.Entries.size(), 2u);
    EXPECT_EQ(run.Entries[1].Sequence, 1u);
    EXPECT_TRUE(run.TornTail);
}

TEST(JournalFormat, NotAJournal)
{
    EXPECT_FALSE(ParseRun("").Valid);
    EXPECT_FALSE(ParseRun("VARNJRN").Valid);
    EXPECT_FALSE(ParseRun("something else entirely").Valid);
    // The magic alone, or a torn header, holds no run.
    RunHeader header;
    // The cut takes the whole status record and one byte more, so the part of the header before it
    // is incomplete too.
    const std::string head = Bytes(EncodeHeader(header));
    EXPECT_FALSE(ParseRun(head.substr(0, head.size() - JournalFormat::StatusRecordSize - 1)).Valid);
}

// This is the well-known check value of the common CRC-32 for these nine ASCII digits; a changed
// polynomial, start value or bit order would show here.
TEST(JournalFormat, Crc32KnownValue)
{
    const std::string text = "123456789";
    EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), 0xCBF43926u);
}

}  // namespace

namespace {

// A run file as a writer that reserves space ahead leaves it when it is
// stopped: what it wrote, cut somewhere, then zero bytes up to the reserve.
struct ZeroTailCase {
    const char* name;
    std::size_t entries;     // whole entries written
    std::size_t partOfNext;  // bytes of the next entry copied, its first four still zero
    std::size_t zeros;
    bool torn;               // what the reader must say
};

inline void PrintTo(const ZeroTailCase& c, std::ostream* os) { *os << c.name; }

class JournalFormatZeroTail : public ::testing::TestWithParam<ZeroTailCase> {};

TEST_P(JournalFormatZeroTail, ZerosAfterTheLastRecordAreTheEnd)
{
    const ZeroTailCase& c = GetParam();
    RunHeader header;
    header.Time = 1798000000;
    header.Kind = RunKind::Batch;
    header.Target = "/music";
    std::vector<JournalEntry> written;
    std::string bytes = Bytes(EncodeHeader(header));
    // Runs once more than there are whole entries. With entries 3, rounds 0 to 2 add full records,
    // and round 3 adds only partOfNext bytes and leaves written as it is.
    for (std::size_t i = 0; i <= c.entries; ++i) {
        JournalEntry e;
        e.Sequence = i;
        e.Path = "/music/" + std::to_string(i) + ".mp3";
        e.NewDigest = DigestOfTrailer(Filled(static_cast<std::uint8_t>(i)));
        // The last byte of an entry (of its CRC) may itself be zero: the tail
        // begins after it. A size that gives one.
        std::string record;
        // Raises SizeBefore by one until the record happens to end in a zero byte. A reader that
        // found the end by stripping trailing zeros would then cut into the last entry.
        for (e.SizeBefore = 1000 * (i + 1);; ++e.SizeBefore) {
            record = Bytes(EncodeEntry(e, header.Target));
            if (record.back() == '\0')
                break;
        }
        if (i == c.entries) {
            std::string part = record.substr(0, c.partOfNext);
            // The minimum keeps the count within a part shorter than four bytes, and an empty part
            // stays empty. With partOfNext 20, bytes 0 to 3 become zero and 4 to 19 stay as
            // encoded.
            part.replace(0, std::min<std::size_t>(part.size(), 4), std::min<std::size_t>(part.size(), 4), '\0');
            bytes += part;
            break;
        }
        written.push_back(e);
        bytes += record;
    }
    bytes.append(c.zeros, '\0');

    const ParsedRun run = ParseRun(bytes);
    ASSERT_TRUE(run.Valid);
    EXPECT_EQ(run.TornTail, c.torn);
    EXPECT_FALSE(run.Damaged);
    ASSERT_EQ(run.Entries.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(run.Entries[i].Path, written[i].Path);
        EXPECT_EQ(run.Entries[i].NewDigest, written[i].NewDigest);
    }
}

// NextEntryOnItsWay is the one torn case: it leaves encoded bytes between the last whole entry and
// the zeros. The others have zeros alone there, or nothing.
INSTANTIATE_TEST_SUITE_P(Reserved, JournalFormatZeroTail,
                         ::testing::Values(ZeroTailCase{"HeaderOnly", 0, 0, 65000, false},
                                           ZeroTailCase{"AfterEntries", 3, 0, 4096, false},
                                           ZeroTailCase{"OneZeroByte", 3, 0, 1, false},
                                           ZeroTailCase{"NextEntryOnItsWay", 3, 20, 4096, true},
                                           ZeroTailCase{"NoTail", 3, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
