#include "journal/Undo.h"

#include "journal/Journal.h"
#include "platform/JournalStore.h"
#include "tag/TagFile.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace TaggerModule {
namespace {

using Platform::Error;

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The marker of an undone run: the indices of its entries that were put back, one per line.
std::set<std::size_t> ReadMarker(const Platform::JournalStore& store, const std::string& id, bool& exists)
{
    std::set<std::size_t> restored;
    std::string text;
    Error error = Error::None;
    exists = store.Read(id + std::string(UndoneSuffix), text, error);
    if (!exists)
        return restored;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        std::size_t index = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), index);
        if (ec == std::errc() && ptr == line.data() + line.size())
            restored.insert(index);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return restored;
}

std::string MarkerText(const std::set<std::size_t>& restored)
{
    std::string text;
    for (std::size_t index : restored)
        text += std::to_string(index) + "\n";
    return text;
}

EntryResult UndoEntry(const JournalEntry& entry, bool dryRun, Platform::FileSystem& fs)
{
    EntryResult result;
    result.Path = entry.Path;
    result.Overwrites = entry.Overwrites;

    // Checked and changed under one exclusive open, like a tag write.
    Error error = Error::None;
    auto file = fs.Open(entry.Path, Platform::Access::ReadWrite, error);
    if (!file) {
        result.Outcome = error == Error::NotFound || error == Error::NotADirectory ? EntryOutcome::Missing
                         : error == Error::Locked ? EntryOutcome::Locked
                                                  : EntryOutcome::Failed;
        result.Error = error;
        return result;
    }
    const std::uint64_t size = file->Size();
    TrailerBytes last{};
    const bool haveLast = size >= Trailer::Size && file->ReadAt(size - Trailer::Size, last) == Trailer::Size;
    if (size >= Trailer::Size && !haveLast) {
        result.Outcome = EntryOutcome::Failed;
        result.Error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
        return result;
    }

    const std::uint64_t leftSize = entry.Overwrites ? entry.SizeBefore : entry.SizeBefore + Trailer::Size;
    if (size == leftSize && haveLast && last == entry.NewTrailer) {
        if (dryRun) {
            result.Outcome = EntryOutcome::WouldRestore;
            return result;
        }
        // An overwrite that falls short puts the run's bytes back.
        if (entry.Overwrites)
            error = OverwriteTrailer(*file, size - Trailer::Size, entry.NewTrailer, entry.OldTrailer);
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

    const bool asBefore = entry.Overwrites ? size == entry.SizeBefore && haveLast && last == entry.OldTrailer
                                           : size == entry.SizeBefore;
    result.Outcome = asBefore ? EntryOutcome::AlreadyAsBefore : EntryOutcome::Changed;
    return result;
}

}  // namespace

std::vector<RunSummary> ListRuns(const std::string& directory, Error& error)
{
    std::vector<RunSummary> runs;
    Platform::JournalStore store(directory);
    const std::vector<std::string> names = store.List(error);
    for (const auto& name : names) {
        if (!EndsWith(name, RunSuffix))
            continue;
        std::string bytes;
        Error readError = Error::None;
        if (!store.Read(name, bytes, readError))
            continue;
        const ParsedRun parsed = ParseRun(bytes);
        if (!parsed.Valid)
            continue;
        RunSummary run;
        run.Id = name.substr(0, name.size() - RunSuffix.size());
        run.Header = parsed.Header;
        run.Files = parsed.Entries.size();
        run.Bytes = RunBytes(store, run.Id);
        const auto restored = ReadMarker(store, run.Id, run.Undone);
        run.Restored = static_cast<std::size_t>(
            std::count_if(restored.begin(), restored.end(), [&](std::size_t i) { return i < run.Files; }));
        runs.push_back(std::move(run));
    }
    // Ids sort by time.
    std::sort(runs.begin(), runs.end(), [](const RunSummary& a, const RunSummary& b) { return a.Id > b.Id; });
    return runs;
}

UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun, Platform::FileSystem& fs)
{
    UndoResult result;
    Error error = Error::None;
    const std::vector<RunSummary> runs = ListRuns(directory, error);
    if (error != Error::None) {
        result.Status = UndoStatus::JournalUnreadable;
        result.Error = error;
        return result;
    }

    const RunSummary* chosen = nullptr;
    for (const auto& run : runs) {
        if (runId.empty() ? !run.Undone && run.Files > 0 : run.Id == runId) {
            chosen = &run;
            break;
        }
    }
    if (!chosen) {
        result.Status = runId.empty() ? UndoStatus::NothingToUndo : UndoStatus::NoSuchRun;
        return result;
    }
    result.Run = *chosen;
    if (chosen->Undone && chosen->Restored >= chosen->Files) {
        result.Status = UndoStatus::AlreadyUndone;
        return result;
    }

    Platform::JournalStore store(directory);
    std::string bytes;
    if (!store.Read(chosen->Id + std::string(RunSuffix), bytes, error)) {
        result.Status = UndoStatus::JournalUnreadable;
        result.Error = error;
        return result;
    }
    const ParsedRun parsed = ParseRun(bytes);
    bool marked = false;
    std::set<std::size_t> restored = ReadMarker(store, chosen->Id, marked);

    result.Status = UndoStatus::Done;
    for (std::size_t i = parsed.Entries.size(); i-- > 0;) {
        if (restored.count(i))
            continue;
        EntryResult entry = UndoEntry(parsed.Entries[i], dryRun, fs);
        if (entry.Outcome == EntryOutcome::Restored || entry.Outcome == EntryOutcome::AlreadyAsBefore)
            restored.insert(i);
        result.Entries.push_back(std::move(entry));
    }
    if (dryRun)
        return result;

    if (!store.Replace(chosen->Id + std::string(UndoneSuffix), MarkerText(restored), error)) {
        result.MarkFailed = true;
        result.Error = error;
        return result;
    }
    result.Run.Undone = true;
    result.Run.Restored = static_cast<std::size_t>(
        std::count_if(restored.begin(), restored.end(), [&](std::size_t i) { return i < parsed.Entries.size(); }));
    return result;
}

bool AllRestored(const UndoResult& result)
{
    if (result.MarkFailed)
        return false;
    return std::all_of(result.Entries.begin(), result.Entries.end(), [](const EntryResult& e) {
        return e.Outcome == EntryOutcome::Restored || e.Outcome == EntryOutcome::WouldRestore ||
               e.Outcome == EntryOutcome::AlreadyAsBefore;
    });
}

}  // namespace TaggerModule
