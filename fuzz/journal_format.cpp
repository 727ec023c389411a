// The undo journal's run file, which a killed run can leave torn and a disk
// can damage: parsing arbitrary bytes never fails; what a run wrote parses back
// exactly; a file cut at any byte gives back the records before the cut and
// never one that was not written, also when zero bytes follow the cut (the
// space a writer reserved ahead); a damaged byte loses the record it is in,
// and the records before it are all still read.

#include "FuzzInput.h"

#include "journal/JournalFormat.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace TaggerModule;

namespace {

bool SameEntry(const JournalEntry& a, const JournalEntry& b)
{
    return a.Sequence == b.Sequence && a.Path == b.Path && a.SizeBefore == b.SizeBefore && a.Overwrites == b.Overwrites &&
           a.OldIsNew == b.OldIsNew && (!a.Overwrites || a.OldIsNew || a.OldTrailer == b.OldTrailer) &&
           a.NewDigest == b.NewDigest;
}

bool SameHeader(const RunHeader& a, const RunHeader& b)
{
    return a.Time == b.Time && a.Kind == b.Kind && a.Target == b.Target && a.Detail == b.Detail;
}

// The parsed entries are the first ones of those written.
bool IsPrefix(const std::vector<JournalEntry>& parsed, const std::vector<JournalEntry>& written)
{
    if (parsed.size() > written.size())
        return false;
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (!SameEntry(parsed[i], written[i]))
            return false;
    return true;
}

std::string Encode(const RunHeader& header, const std::vector<JournalEntry>& entries, std::vector<std::size_t>* ends)
{
    const auto h = EncodeHeader(header);
    std::string bytes(h.begin(), h.end());
    if (ends)
        ends->push_back(bytes.size());
    for (const auto& e : entries) {
        const auto r = EncodeEntry(e, header.Target);
        bytes.append(r.begin(), r.end());
        if (ends)
            ends->push_back(bytes.size());
    }
    return bytes;
}

TrailerBytes Trailer128(FuzzSupport::FuzzInput& in)
{
    TrailerBytes t{};
    const auto b = in.Bytes(t.size());
    std::copy(b.begin(), b.end(), t.begin());
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::FuzzInput in(data, size);
    const std::uint8_t mode = in.U8();
    if (mode & 1) {
        // Arbitrary bytes, after the magic half of the time.
        std::string bytes = (mode & 2) ? std::string(JournalFormat::Magic) : std::string();
        const auto rest = in.Rest();
        bytes.append(rest.begin(), rest.end());
        const ParsedRun run = ParseRun(bytes);
        if (!run.Valid) {
            FUZZ_CHECK(run.Entries.empty());
            return 0;
        }
        // What was read encodes to bytes that read back the same, untorn.
        const ParsedRun again = ParseRun(Encode(run.Header, run.Entries, nullptr));
        FUZZ_CHECK(again.Valid && !again.TornTail);
        FUZZ_CHECK(SameHeader(again.Header, run.Header));
        FUZZ_CHECK(again.Entries.size() == run.Entries.size() && IsPrefix(again.Entries, run.Entries));
        return 0;
    }

    // A run as a writer would leave it.
    RunHeader header;
    header.Time = static_cast<std::int64_t>(static_cast<std::uint64_t>(in.U32()) << 32 | in.U32());
    header.Kind = (mode & 2) ? RunKind::Batch : RunKind::SingleFile;
    header.Target = in.Until(0xFF);
    header.Detail = in.Until(0xFF);
    std::vector<JournalEntry> entries;
    const std::size_t count = in.U8() % 8;
    for (std::size_t i = 0; i < count; ++i) {
        JournalEntry e;
        e.Sequence = i;
        e.Path = in.Until(0xFF);
        // Mostly under the target, as a batch run's are.
        if (in.Bit())
            e.Path = header.Target + e.Path;
        // A write is journaled only after its file opened, and no file opens under an empty path.
        if (e.Path.empty())
            e.Path = "/";
        e.SizeBefore = static_cast<std::uint64_t>(in.U32()) << 32 | in.U32();
        e.Overwrites = in.Bit();
        if (e.Overwrites)
            e.OldTrailer = Trailer128(in);
        e.OldIsNew = e.Overwrites && in.Bit();
        e.NewDigest = DigestOfTrailer(e.OldIsNew ? e.OldTrailer : Trailer128(in));
        entries.push_back(std::move(e));
    }
    std::vector<std::size_t> ends;
    const std::string bytes = Encode(header, entries, &ends);

    const ParsedRun whole = ParseRun(bytes);
    FUZZ_CHECK(whole.Valid && !whole.TornTail);
    FUZZ_CHECK(SameHeader(whole.Header, header));
    FUZZ_CHECK(whole.Entries.size() == entries.size() && IsPrefix(whole.Entries, entries));

    // Cut where a kill may cut it.
    const std::size_t cut = in.U32() % (bytes.size() + 1);
    const ParsedRun torn = ParseRun(std::string_view(bytes).substr(0, cut));
    FUZZ_CHECK(torn.Valid == (cut >= ends[0] - JournalFormat::StatusRecordSize));
    if (torn.Valid) {
        const std::size_t whole_records = static_cast<std::size_t>(
            std::upper_bound(ends.begin() + 1, ends.end(), cut) - (ends.begin() + 1));
        const std::vector<JournalEntry> first(torn.Entries.begin(),
                                              torn.Entries.begin() + std::min(whole_records, torn.Entries.size()));
        FUZZ_CHECK(torn.Entries.size() >= whole_records && IsPrefix(first, entries));
        // Zero bytes are all that was copied of a record (its length a
        // multiple of 256, say): they read as unused space, which they are as
        // far as anything could tell.
        const std::size_t lastEnd = cut >= ends[0] ? *(std::upper_bound(ends.begin(), ends.end(), cut) - 1) : 0;
        const bool zerosOnly = cut >= ends[0] && std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(lastEnd),
                                                             bytes.begin() + static_cast<std::ptrdiff_t>(cut),
                                                             [](char b) { return b == 0; });
        if (std::find(ends.begin(), ends.end(), cut) == ends.end())
            FUZZ_CHECK(torn.TornTail || torn.Damaged || zerosOnly);
        else
            FUZZ_CHECK(!torn.TornTail && !torn.Damaged && torn.Entries.size() == whole_records);
    }

    // Stopped there by a kill, by a writer that reserves space ahead: zero
    // bytes follow, and read as the end of what was written.
    {
        std::string reserved = bytes.substr(0, cut);
        reserved.append(1 + in.U8() % 200, '\0');
        const ParsedRun stopped = ParseRun(reserved);
        FUZZ_CHECK(stopped.Valid || !torn.Valid);
        if (torn.Valid) {
            const std::size_t whole_records = static_cast<std::size_t>(
                std::upper_bound(ends.begin() + 1, ends.end(), cut) - (ends.begin() + 1));
            FUZZ_CHECK(stopped.Entries.size() >= whole_records);
            FUZZ_CHECK(IsPrefix(std::vector<JournalEntry>(stopped.Entries.begin(),
                                                          stopped.Entries.begin() + whole_records),
                                entries));
            if (std::find(ends.begin(), ends.end(), cut) != ends.end())
                FUZZ_CHECK(!stopped.TornTail && !stopped.Damaged && stopped.Entries.size() == whole_records);
        }
    }

    // One damaged byte past the header: the records before it survive, and the
    // damage is seen. (What follows is read on from the next whole record; a
    // path may hold bytes that look like one, so it is not checked here.)
    if (bytes.size() > ends[0]) {
        std::string damaged = bytes;
        const std::size_t at = ends[0] + in.U32() % (bytes.size() - ends[0]);
        damaged[at] = static_cast<char>(damaged[at] ^ (in.U8() | 1));
        const ParsedRun hurt = ParseRun(damaged);
        const std::size_t before = static_cast<std::size_t>(
            std::upper_bound(ends.begin() + 1, ends.end(), at) - (ends.begin() + 1));
        FUZZ_CHECK(hurt.Valid && hurt.Entries.size() >= before);
        FUZZ_CHECK(IsPrefix(std::vector<JournalEntry>(hurt.Entries.begin(), hurt.Entries.begin() + before), entries));
        FUZZ_CHECK(hurt.Damaged || hurt.TornTail);
    }
    return 0;
}
