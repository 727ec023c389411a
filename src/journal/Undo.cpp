#include "journal/Undo.h"

#include "batch/FilePipeline.h"
#include "journal/Journal.h"
#include "platform/Directory.h"
#include "platform/JournalStore.h"
#include "rename/RenameUndo.h"
#include "tag/TagFile.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace TaggerModule {
namespace {

using Platform::Error;

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The entries of a run that undo put back, by sequence: first -> one past the last.
using SequenceSet = std::map<std::uint64_t, std::uint64_t>;

bool Contains(const SequenceSet& set, std::uint64_t n)
{
    auto it = set.upper_bound(n);
    return it != set.begin() && std::prev(it)->second > n;
}

// Adds [first, end), merged with every stretch it overlaps or touches.
void Insert(SequenceSet& set, std::uint64_t first, std::uint64_t end)
{
    auto it = set.upper_bound(first);
    if (it != set.begin() && std::prev(it)->second >= first) {
        --it;
        first = it->first;
        end = std::max(end, it->second);
        it = set.erase(it);
    }
    while (it != set.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = set.erase(it);
    }
    set.emplace(first, end);
}

// The marker of an undone run: the entries that were put back, one line per
// stretch ("7" or "3-9", both ends included).
SequenceSet ReadMarker(const Platform::JournalStore& store, const std::string& id, bool& exists)
{
    SequenceSet restored;
    std::string text;
    Error error = Error::None;
    exists = store.Read(id + std::string(UndoneSuffix), text, error);
    if (!exists)
        return restored;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        std::uint64_t first = 0, last = 0;
        const char* const stop = line.data() + line.size();
        auto parsed = std::from_chars(line.data(), stop, first);
        last = first;
        if (parsed.ec == std::errc() && parsed.ptr != stop && *parsed.ptr == '-')
            parsed = std::from_chars(parsed.ptr + 1, stop, last);
        if (parsed.ec == std::errc() && parsed.ptr == stop && first <= last && last < UINT64_MAX)
            Insert(restored, first, last + 1);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return restored;
}

std::string MarkerText(const SequenceSet& restored)
{
    std::string text;
    for (const auto& [first, end] : restored) {
        text += std::to_string(first);
        if (end - first > 1)
            text += "-" + std::to_string(end - 1);
        text += "\n";
    }
    return text;
}

// A removed trailer is appended again when the file still ends as the removal
// left it; a short append is cut off again.
EntryResult UndoRemoval(const JournalEntry& entry, bool dryRun, Platform::File& file, std::uint64_t size,
                        EntryResult& result)
{
    const std::uint64_t leftSize = entry.SizeBefore >= Trailer::Size ? entry.SizeBefore - Trailer::Size : 0;
    TrailerBytes tail{};
    if (size == leftSize) {
        if (const Error error = TailBeforeTrailer(file, size + Trailer::Size, tail); error != Error::None) {
            result.Outcome = EntryOutcome::Failed;
            result.Error = error;
            return result;
        }
    }
    if (size == leftSize && DigestOfTrailer(tail) == entry.NewDigest) {
        if (dryRun) {
            result.Outcome = EntryOutcome::WouldRestore;
            return result;
        }
        // At the end as it is now, as a tag write appends; a short append is cut off again.
        if (Error error = Error::None; !file.Append(entry.OldTrailer, error)) {
            result.Outcome = EntryOutcome::Failed;
            result.Error = error;
            return result;
        }
        result.Outcome = EntryOutcome::Restored;
        return result;
    }
    TrailerBytes last{};
    const bool asBefore = size == entry.SizeBefore && size >= Trailer::Size &&
                          file.ReadAt(size - Trailer::Size, last) == Trailer::Size && last == entry.OldTrailer;
    result.Outcome = asBefore ? EntryOutcome::AlreadyAsBefore : EntryOutcome::Changed;
    return result;
}

EntryResult EntryOf(const JournalEntry& entry)
{
    EntryResult result;
    result.Path = entry.Path;
    result.Overwrites = entry.Overwrites;
    result.Removes = entry.Removes;
    return result;
}

// Checked and changed under one exclusive open, like a tag write. The file
// is found again by its names, links under the link rule: the path may have
// been given a link by another user since the run. The directories on the
// way are those held from the entry before where it lay on the same way.
std::unique_ptr<Platform::File> OpenEntry(const JournalEntry& entry, Platform::FileSystem& fs,
                                          Platform::HeldDirectories& held, Error& error)
{
    return fs.OpenUnderLinkRule(entry.Path, Platform::Access::ReadWrite, error, held);
}

EntryResult NotOpened(const JournalEntry& entry, Error error)
{
    EntryResult result = EntryOf(entry);
    result.Outcome = error == Error::NotFound || error == Error::NotADirectory ? EntryOutcome::Missing
                     : error == Error::Locked                                   ? EntryOutcome::Locked
                                                                                : EntryOutcome::Failed;
    result.Error = error;
    return result;
}

EntryResult UndoOpened(const JournalEntry& entry, bool dryRun, Platform::File* file)
{
    EntryResult result = EntryOf(entry);
    Error error = Error::None;
    const std::uint64_t size = file->Size();
    TrailerBytes last{};
    const bool haveLast = size >= Trailer::Size && file->ReadAt(size - Trailer::Size, last) == Trailer::Size;
    if (size >= Trailer::Size && !haveLast) {
        result.Outcome = EntryOutcome::Failed;
        result.Error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
        return result;
    }

    if (entry.Removes)
        return UndoRemoval(entry, dryRun, *file, size, result);

    const std::uint64_t leftSize = entry.Overwrites ? entry.SizeBefore : entry.SizeBefore + Trailer::Size;
    if (size == leftSize && haveLast && DigestOfTrailer(last) == entry.NewDigest) {
        if (dryRun) {
            result.Outcome = EntryOutcome::WouldRestore;
            return result;
        }
        // An overwrite that falls short puts the run's bytes back. Bytes
        // overwritten with themselves are already as they were.
        if (entry.Overwrites && entry.OldIsNew)
            error = Error::None;
        else if (entry.Overwrites)
            error = OverwriteTrailer(*file, size - Trailer::Size, last, entry.OldTrailer);
        else if (!file->Truncate(entry.SizeBefore))
            error = file->LastError() == Error::None ? Error::ShortWrite : file->LastError();
        if (error != Error::None) {
            result.Outcome = EntryOutcome::Failed;
            result.Error = error;
            return result;
        }
        result.Outcome = EntryOutcome::Restored;
        return result;
    }

    // An old trailer that was the new one would have matched above.
    const bool asBefore = entry.Overwrites ? !entry.OldIsNew && size == entry.SizeBefore && haveLast &&
                                                 last == entry.OldTrailer
                                           : size == entry.SizeBefore;
    result.Outcome = asBefore ? EntryOutcome::AlreadyAsBefore : EntryOutcome::Changed;
    return result;
}

EntryResult UndoEntry(const JournalEntry& entry, bool dryRun, Platform::FileSystem& fs, Platform::HeldDirectories& held)
{
    Error error = Error::None;
    const std::unique_ptr<Platform::File> file = OpenEntry(entry, fs, held, error);
    return file ? UndoOpened(entry, dryRun, file.get()) : NotOpened(entry, error);
}

// Threads that run one piece of work on each of a number of items, and wait
// for all of them: undo's files in flight at once.
class WorkerPool {
public:
    explicit WorkerPool(unsigned size)
    {
        for (unsigned i = 0; i < size; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the system gives no more: those there are do the work
            }
        }
    }

    ~WorkerPool()
    {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t Size() const { return threads_.size(); }

    void ForEach(std::size_t count, const std::function<void(std::size_t)>& work)
    {
        if (count == 0)
            return;
        std::unique_lock lock(mutex_);
        work_ = &work;
        next_ = 0;
        count_ = count;
        finished_ = 0;
        ready_.notify_all();
        done_.wait(lock, [&] { return finished_ == count_; });
        work_ = nullptr;
    }

private:
    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [&] { return closing_ || (work_ && next_ < count_); });
            if (closing_)
                return;
            const std::size_t item = next_++;
            const std::function<void(std::size_t)>& work = *work_;
            lock.unlock();
            work(item);
            lock.lock();
            if (++finished_ == count_)
                done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::size_t finished_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

// Entries undone together, each file on a worker of its own, with the
// results one at a time would give: the files are opened together first,
// and only those before the first that may be another entry's file as well
// (it was locked, or is the same file as one before it) go on at once, as
// the files of distinct entries are independent. That one is then undone
// alone, nothing else of the run open, and the rest are taken as they came.
std::vector<EntryResult> UndoTogether(const std::vector<const JournalEntry*>& entries, bool dryRun,
                                      Platform::FileSystem& fs, Platform::HeldDirectories& held, WorkerPool& pool)
{
    std::vector<EntryResult> results(entries.size());
    std::vector<std::unique_ptr<Platform::File>> files;
    std::vector<Error> errors;
    for (std::size_t at = 0; at < entries.size();) {
        const std::size_t count = entries.size() - at;
        files.clear();
        files.resize(count);
        errors.assign(count, Error::None);
        pool.ForEach(count, [&](std::size_t k) { files[k] = OpenEntry(*entries[at + k], fs, held, errors[k]); });
        std::size_t first = count;
        for (std::size_t k = 0; k < count && first == count; ++k) {
            if (!files[k]) {
                if (errors[k] == Error::Locked || errors[k] == Error::TooManyOpenFiles)
                    first = k;
                continue;
            }
            const Platform::FileIdentity identity = files[k]->Identity();
            for (std::size_t j = 0; j < k && identity.Known(); ++j) {
                if (files[j] && files[j]->Identity().SameFile(identity))
                    first = k;
            }
        }
        pool.ForEach(first, [&](std::size_t k) {
            results[at + k] = files[k] ? UndoOpened(*entries[at + k], dryRun, files[k].get())
                                       : NotOpened(*entries[at + k], errors[k]);
            files[k].reset();  // the close is a round trip too
        });
        for (std::size_t k = first; k < count; ++k)
            files[k].reset();  // untouched
        if (first == count)
            break;
        results[at + first] = UndoEntry(*entries[at + first], dryRun, fs, held);
        at += first + 1;
    }
    return results;
}

// Files opened ahead per worker when several are undone at once: the
// workers wait for the slowest file of each group, and on a share a group
// of one file per worker left them idle for about a third of the time
// (bench_e2e --latency-ms). Bounded well below the usual limit of 1024
// descriptors.
constexpr std::size_t OpenedPerWorker = 8;
constexpr std::size_t MostOpenAtOnce = 512;

// Undo reads a run back to front in stretches of about this many bytes, each
// found on the first pass: what it holds at once is one stretch of entries
// and a position per stretch, whatever the length of the run.
constexpr std::uint64_t StretchBytes = 1u << 20;

struct Stretch {
    std::uint64_t Start = 0;      // where its first record starts
    std::uint64_t NextIndex = 0;  // the sequence its first entry may have at the least
};

struct ScannedRun {
    RunSummary Summary;
    SequenceSet Restored;
    std::vector<Stretch> Stretches;
    std::uint64_t NotTaken = 0;         // a rename run's records of steps not taken
    std::uint64_t FoldersNotTaken = 0;  // of those, folders'
};

RunCompleteness Judge(const RunReader& reader, std::uint64_t entries, std::uint64_t sequenceEnd)
{
    RunCompleteness c;
    if (!reader.HasStatusRecord()) {
        // The first version marked neither its end nor a failed journal.
        c.Finished = true;
        c.Incomplete = reader.DamagedInside();
        c.Missing = c.Incomplete ? 1 : 0;
        c.MissingExact = !c.Incomplete;
        c.Writes = entries + c.Missing;
        return c;
    }
    const bool hasStatus = reader.HasStatus();
    const RunStatus& status = reader.Status();
    // Entries the journal took but that cannot be read: gaps in the sequence,
    // and what the status counts beyond the last one read.
    const std::uint64_t recorded = std::max(sequenceEnd, hasStatus ? status.Recorded : 0);
    const std::uint64_t unreadable = recorded - std::min(recorded, entries);
    const std::uint64_t unrecorded =
        hasStatus && status.Failed ? status.Announced - std::min(status.Announced, status.Recorded) : 0;
    c.Finished = hasStatus && status.Ended;
    c.Missing = unreadable + unrecorded;
    c.MissingExact = c.Finished;
    c.Incomplete = c.Missing > 0 || (hasStatus && status.Failed) || reader.DamagedInside() || !hasStatus;
    c.Writes = entries + c.Missing;
    return c;
}

// Whether a file holds nothing but zero bytes (or nothing at all): space a
// run reserved and never wrote its start into.
bool OnlyZeros(Platform::File& file)
{
    std::vector<std::uint8_t> piece(64 * 1024);
    for (std::uint64_t at = 0; at < file.Size(); at += piece.size()) {
        const std::size_t got = file.ReadAt(at, piece);
        if (got == 0 || std::any_of(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got),
                                    [](std::uint8_t b) { return b != 0; }))
            return false;
    }
    return true;
}

// The first pass over a run file: what history shows, and where undo's stretches start.
bool Scan(const Platform::JournalStore& store, const std::string& id, ScannedRun& out, Error& error)
{
    auto file = store.Open(id + std::string(RunSuffix), error);
    if (!file)
        return false;
    RunReader reader(*file);
    if (!reader.Start()) {
        // Made, but its journal could not be written from the start: a run
        // that recorded nothing, not a damaged one (nor one to stop at).
        if (!reader.ReadFailed() && OnlyZeros(*file)) {
            if (const auto time = TimeOfRunId(id)) {
                out.Summary.Id = id;
                out.Summary.Header.Time = *time;
                out.Summary.NotRecorded = true;
                out.Summary.Completeness.Incomplete = true;
                error = Error::None;
                return true;
            }
        }
        error = !reader.ReadFailed()                     ? Error::Damaged
                : file->LastError() == Error::None       ? Error::ReadFailed
                                                         : file->LastError();
        return false;
    }
    out.Summary.Id = id;
    out.Summary.Header = reader.Header();
    out.Restored = ReadMarker(store, id, out.Summary.Undone);
    out.Stretches.push_back({reader.EntriesStart(), 0});
    std::uint64_t entries = 0, sequenceEnd = 0, restored = 0, folders = 0, foldersRemoved = 0;
    auto counted = [&](std::uint64_t sequence, bool folder) {
        ++entries;
        sequenceEnd = sequence + 1;
        const bool done = Contains(out.Restored, sequence);
        if (folder) {
            ++folders;
            foldersRemoved += done;
        } else {
            restored += done;
        }
        if (reader.End() - out.Stretches.back().Start >= StretchBytes)
            out.Stretches.push_back({reader.End(), sequenceEnd});
    };
    if (reader.IsRenameRun()) {
        RenameRecord record;
        while (reader.NextRename(record)) {
            counted(record.Sequence, record.Folder);
            // Neither a step itself, nor is the step it takes back.
            if (record.NotTaken) {
                ++out.NotTaken;
                out.FoldersNotTaken += record.CancelsFolder;
            }
        }
    } else {
        JournalEntry entry;
        while (reader.Next(entry))
            counted(entry.Sequence, false);
    }
    if (reader.ReadFailed()) {
        error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
        return false;
    }
    // Records that are no file renamed: folders, steps not taken, and the steps they take back.
    const std::uint64_t notFiles = folders + 2 * out.NotTaken - out.FoldersNotTaken;
    out.Summary.Files = static_cast<std::size_t>(entries - std::min(entries, notFiles));
    out.Summary.Restored = static_cast<std::size_t>(restored);
    out.Summary.Folders = static_cast<std::size_t>(folders - std::min(folders, out.FoldersNotTaken));
    out.Summary.FoldersRemoved = static_cast<std::size_t>(foldersRemoved);
    out.Summary.Completeness = Judge(reader, entries, sequenceEnd);
    // The run's writes are its files.
    out.Summary.Completeness.Writes -= std::min<std::uint64_t>(notFiles, out.Summary.Completeness.Writes);
    error = Error::None;
    return true;
}

// Run ids of a directory listing, newest first (ids sort by time).
std::vector<std::string> RunIds(const std::vector<std::string>& names)
{
    std::vector<std::string> ids;
    for (const auto& name : names) {
        if (EndsWith(name, RunSuffix))
            ids.push_back(name.substr(0, name.size() - RunSuffix.size()));
    }
    std::sort(ids.begin(), ids.end(), std::greater<>());
    return ids;
}

}  // namespace

std::vector<RunSummary> ListRuns(const std::string& directory, Error& error)
{
    std::vector<RunSummary> runs;
    const Platform::JournalStore store(directory);
    for (const auto& id : RunIds(store.List(error))) {
        ScannedRun scanned;
        Error readError = Error::None;
        if (Scan(store, id, scanned, readError)) {
            scanned.Summary.Bytes = RunBytes(store, id);
            scanned.Summary.BeingWritten = store.BeingWritten(id + std::string(RunSuffix));
            runs.push_back(std::move(scanned.Summary));
        } else if (readError != Error::NotFound) {  // not removed meanwhile
            RunSummary run;
            run.Id = id;
            run.Problem = readError;
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun, Platform::FileSystem& fs)
{
    return UndoRun(directory, runId, dryRun, UndoProgress{}, fs, 1);
}

UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun, const UndoProgress& progress,
                   Platform::FileSystem& fs, unsigned jobs)
{
    UndoResult result;
    Error error = Error::None;
    Platform::JournalStore store(directory);
    const std::vector<std::string> ids = RunIds(store.List(error));
    if (error != Error::None) {
        result.Status = error == Error::Untrusted ? UndoStatus::RunUntrusted : UndoStatus::JournalUnreadable;
        result.Error = error;
        return result;
    }

    ScannedRun chosen;
    bool found = false;
    for (const auto& id : ids) {
        if (!runId.empty() && id != runId)
            continue;
        ScannedRun scanned;
        if (!Scan(store, id, scanned, error)) {
            // A run file nobody may trust, or that cannot be read, is never
            // passed over for an older run: undo would seem to have undone it.
            if (error == Error::NotFound)
                continue;  // removed meanwhile
            result.Status = error == Error::Untrusted ? UndoStatus::RunUntrusted : UndoStatus::JournalUnreadable;
            result.Run.Id = id;
            result.Error = error;
            return result;
        }
        // Nothing of it can be undone, and nothing of it stands in the way:
        // passed over, and said.
        if (runId.empty() && scanned.Summary.NotRecorded) {
            result.PassedOver.push_back(id);
            continue;
        }
        // A run whose journal lost everything is still undone, to say what it cannot do.
        if (runId.empty() && (scanned.Summary.Undone ||
                              (scanned.Summary.Files == 0 && !scanned.Summary.Completeness.Incomplete)))
            continue;
        chosen = std::move(scanned);
        found = true;
        break;
    }
    if (!found) {
        result.Status = runId.empty() ? UndoStatus::NothingToUndo : UndoStatus::NoSuchRun;
        return result;
    }
    result.Run = chosen.Summary;
    if (chosen.Summary.NotRecorded) {
        result.Status = UndoStatus::NotRecorded;
        return result;
    }
    // A run still going would write on after its undo: it is undone once it has ended.
    if (store.BeingWritten(chosen.Summary.Id + std::string(RunSuffix))) {
        result.Run.BeingWritten = true;
        result.Status = UndoStatus::RunBeingWritten;
        return result;
    }
    if (chosen.Summary.Undone && chosen.Summary.Restored >= chosen.Summary.Files &&
        chosen.Summary.FoldersRemoved >= chosen.Summary.Folders) {
        result.Status = UndoStatus::AlreadyUndone;
        return result;
    }

    auto file = store.Open(chosen.Summary.Id + std::string(RunSuffix), error);
    if (!file) {
        result.Status = error == Error::Untrusted ? UndoStatus::RunUntrusted : UndoStatus::JournalUnreadable;
        result.Error = error;
        return result;
    }
    RunReader reader(*file);
    if (!reader.Start()) {
        result.Status = UndoStatus::JournalUnreadable;
        result.Error = Error::ReadFailed;
        return result;
    }
    if (progress.Started)
        progress.Started(result.Run);

    result.Status = UndoStatus::Done;
    SequenceSet& restored = chosen.Restored;
    std::size_t newlyRestored = 0;
    std::size_t newlyRemoved = 0;
    // Each stretch read forward, then undone back to front: newest first,
    // up to `together` entries at a time (undoBatch gives their results in
    // that order).
    auto undoStretches = [&](std::size_t together, auto read, auto sequenceOf, auto undoBatch) {
        using Record = typename decltype(read(0))::value_type;
        std::vector<const Record*> batch;
        const auto account = [&](std::vector<EntryResult>& results) {
            for (std::size_t k = 0; k < results.size(); ++k) {
                EntryResult& done = results[k];
                const std::uint64_t sequence = sequenceOf(*batch[k]);
                const bool folder = done.Change == UndoneChange::Folder;
                if (done.Outcome == EntryOutcome::Restored || done.Outcome == EntryOutcome::AlreadyAsBefore) {
                    Insert(restored, sequence, sequence + 1);
                    ++(folder ? newlyRemoved : newlyRestored);
                }
                if (done.Outcome == EntryOutcome::Locked)
                    ++result.Locked;
                if (LeftAlone(done.Outcome)) {
                    ++result.LeftAlone;
                    result.FoldersLeftAlone += folder;
                } else {
                    ++result.Done;
                    result.FoldersDone += folder;
                }
                if (progress.Entry)
                    progress.Entry(done);
                else
                    result.Entries.push_back(std::move(done));
            }
            batch.clear();
        };
        for (std::size_t s = chosen.Stretches.size(); s-- > 0 && !reader.ReadFailed() && !result.Stopped;) {
            const std::uint64_t limit =
                s + 1 < chosen.Stretches.size() ? chosen.Stretches[s + 1].Start : UINT64_MAX;
            reader.Seek(chosen.Stretches[s].Start, chosen.Stretches[s].NextIndex);
            auto stretch = read(limit);
            for (std::size_t i = stretch.size(); i-- > 0;) {
                if (Contains(restored, sequenceOf(stretch[i])))
                    continue;
                if (progress.Stop && progress.Stop()) {
                    result.Stopped = true;
                    break;
                }
                batch.push_back(&stretch[i]);
                if (batch.size() >= together) {
                    std::vector<EntryResult> results = undoBatch(batch);
                    account(results);
                }
            }
            if (!batch.empty()) {
                std::vector<EntryResult> results = undoBatch(batch);
                account(results);
            }
        }
    };
    if (reader.IsRenameRun()) {
        RenameUndo renameUndo(result.Run.Header, dryRun, fs);
        // Read back to front, a step not taken comes before the step it takes back.
        SequenceSet notTaken;
        // One step at a time: a rename holds its directory for its round trips anyway.
        undoStretches(
            1,
            [&](std::uint64_t limit) {
                std::vector<RenameRecord> stretch;
                RenameRecord record;
                while (reader.NextRename(record) && reader.RecordStart() < limit) {
                    if (record.NotTaken)
                        Insert(notTaken, record.Cancels, record.Cancels + 1);
                    else
                        stretch.push_back(std::move(record));
                }
                std::erase_if(stretch, [&](const RenameRecord& r) { return Contains(notTaken, r.Sequence); });
                return stretch;
            },
            [](const RenameRecord& record) { return record.Sequence; },
            [&](const std::vector<const RenameRecord*>& records) {
                std::vector<EntryResult> results;
                for (const RenameRecord* record : records)
                    results.push_back(renameUndo.Step(*record));
                return results;
            });
    } else {
        // On a share each file is a few round trips: files are undone
        // `jobs` at a time, each on a worker of its own.
        if (jobs == 0)
            jobs = DefaultJobs(result.Run.Header.Target);
        std::unique_ptr<WorkerPool> pool;
        if (jobs > 1)
            pool = std::make_unique<WorkerPool>(std::min(jobs, MaxJobs));
        Platform::HeldDirectories held;
        const bool together = pool && pool->Size() > 1;
        undoStretches(
            together ? std::min(pool->Size() * OpenedPerWorker, MostOpenAtOnce) : 1,
            [&](std::uint64_t limit) {
                std::vector<JournalEntry> stretch;
                JournalEntry entry;
                while (reader.Next(entry) && reader.RecordStart() < limit)
                    stretch.push_back(std::move(entry));
                return stretch;
            },
            [](const JournalEntry& entry) { return entry.Sequence; },
            [&](const std::vector<const JournalEntry*>& entries) {
                if (together)
                    return UndoTogether(entries, dryRun, fs, held, *pool);
                std::vector<EntryResult> results;
                for (const JournalEntry* entry : entries)
                    results.push_back(UndoEntry(*entry, dryRun, fs, held));
                return results;
            });
    }
    if (reader.ReadFailed()) {
        result.Status = UndoStatus::JournalUnreadable;
        result.Error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
    }
    if (dryRun)
        return result;

    Error markError = Error::None;
    if (!store.Replace(chosen.Summary.Id + std::string(UndoneSuffix), MarkerText(restored), markError)) {
        result.MarkFailed = true;
        result.Error = markError;
        return result;
    }
    result.Run.Undone = true;
    result.Run.Restored = chosen.Summary.Restored + newlyRestored;
    result.Run.FoldersRemoved = chosen.Summary.FoldersRemoved + newlyRemoved;
    return result;
}

bool LeftAlone(EntryOutcome outcome)
{
    return outcome == EntryOutcome::Changed || outcome == EntryOutcome::Missing || outcome == EntryOutcome::Locked ||
           outcome == EntryOutcome::Failed || outcome == EntryOutcome::NameTaken || outcome == EntryOutcome::NotEmpty;
}

bool AllRestored(const UndoResult& result)
{
    return !result.MarkFailed && result.LeftAlone == 0 && !result.Run.Completeness.Incomplete &&
           result.Status != UndoStatus::JournalUnreadable && result.Status != UndoStatus::RunUntrusted &&
           result.Status != UndoStatus::RunBeingWritten && result.Status != UndoStatus::NotRecorded;
}

}  // namespace TaggerModule
