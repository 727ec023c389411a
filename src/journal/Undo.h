#pragma once

#include "journal/JournalFormat.h"
#include "platform/Error.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// What a run's journal holds of the run's writes.
struct RunCompleteness {
    // The run reached its end and said so. A run without that mark was
    // stopped (killed, or the machine went down) or could not write it: its
    // entries up to the last whole one were read, and as an entry is on its
    // way before its write, a stopped run misses none, unless the system
    // itself lost the journal's last bytes.
    bool Finished = false;
    // Writes of the run are missing from the journal: it could not record
    // them, or records were damaged. Undo cannot put those files back.
    bool Incomplete = false;
    std::uint64_t Writes = 0;  // the run's writes, as far as known
    std::uint64_t Missing = 0; // of which known to be missing from the journal
    bool MissingExact = false; // Missing is the whole count, not a lower bound
};

// One run as the history shows it.
struct RunSummary {
    std::string Id;
    RunHeader Header;
    std::size_t Files = 0;     // entries that can be read, hence undone
    RunCompleteness Completeness;
    bool Undone = false;       // an undo was carried out
    std::size_t Restored = 0;  // entries put back (or found as before) by undo
    // A rename run: the folders it made, and of those undo removed (or found gone).
    std::size_t Folders = 0;
    std::size_t FoldersRemoved = 0;
    std::uint64_t Bytes = 0;   // on disk, as the journal's limit counts them
    // Error::Untrusted for a run file of another user or writable by others:
    // nothing of it is read or used. Error::Damaged (or the read's reason)
    // for one whose start cannot be read: nothing of it can be undone.
    Platform::Error Problem = Platform::Error::None;
    // A run file that holds nothing (zero bytes only): its journal could not
    // be written from the start (a full disk, a file-size limit), so nothing
    // of the run is known but its time (from its id), and nothing undone.
    bool NotRecorded = false;
    // A program is writing the run file now: the run is still going.
    bool BeingWritten = false;
};

// The runs of a journal directory, newest first. Untrusted and unreadable run
// files are listed with their Problem: a run that wrote files never drops
// out of sight.
std::vector<RunSummary> ListRuns(const std::string& directory, Platform::Error& error);

enum class EntryOutcome {
    Restored,        // the file has its bytes from before the run again
    WouldRestore,    // dry run: it would be restored
    AlreadyAsBefore, // the file already is as before the write (the write never happened, or was undone)
    Changed,         // changed since the run: left alone
    Missing,         // gone: left alone
    Locked,          // held by another program: left alone
    Failed,          // could not be opened, read or written: left alone
    NameTaken,       // a rename run's file: its old name is another file's now, left alone
    NotEmpty,        // a folder a rename run made holds what the run did not put there: left alone
};

// What an entry of the journal changed.
enum class UndoneChange {
    Tag,     // a tag written, appended or cut off
    Rename,  // a file renamed: undo gives it its old name
    Folder,  // a folder made for renamed files: undo removes it once empty
};

struct EntryResult {
    UndoneChange Change = UndoneChange::Tag;
    std::string Path;      // the file (for a rename, by the name the run gave it), or the folder
    std::string OldPath;   // a rename: the name the file goes back to
    bool Overwrites = false;
    bool Removes = false;  // the run cut the tag off; undo puts it back
    EntryOutcome Outcome = EntryOutcome::Failed;
    Platform::Error Error = Platform::Error::None;  // with Failed
};

enum class UndoStatus {
    Done,             // the run was gone through (see the entries)
    NothingToUndo,    // no run that is not undone
    NoSuchRun,
    AlreadyUndone,    // the named run has nothing left to put back
    JournalUnreadable, // the directory, or the run file to undo (Run.Id), cannot be read
    RunUntrusted,     // the journal directory or the run file is another user's or writable by others: nothing was done
    RunBeingWritten,  // the run to undo (Run.Id) is still going: nothing was done
    NotRecorded,      // the named run's journal recorded nothing (Run.NotRecorded)
};

struct UndoResult {
    UndoStatus Status = UndoStatus::NothingToUndo;
    RunSummary Run;
    std::vector<EntryResult> Entries;   // in the order they were undone (newest write first)
    std::size_t Done = 0;               // entries restored, found as before, or (dry run) to be restored
    std::size_t LeftAlone = 0;          // entries left alone
    std::size_t Locked = 0;             // of those, held by another program (worth a retry)
    std::size_t FoldersDone = 0;        // of Done, a rename run's folders removed or found gone
    std::size_t FoldersLeftAlone = 0;   // of LeftAlone, its folders
    Platform::Error Error = Platform::Error::None;  // with JournalUnreadable, or a failed mark
    bool MarkFailed = false;            // the run could not be marked undone
    bool Stopped = false;               // UndoProgress::Stop ended it before its last entry
    // Newer runs whose journal recorded nothing, passed over on the way to
    // the newest one not undone: none of their files can be undone.
    std::vector<std::string> PassedOver;
};

// Undoes a run: the named one, or with an empty id the newest not yet undone
// (passing over runs that recorded nothing). A run still being written is
// never undone.
// Entries go newest first, each under an exclusive open, and only where the file
// is exactly as the run left it. A named run that was partly undone before gets
// its remaining entries tried again.
UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun,
                   Platform::FileSystem& fs = Platform::NativeFileSystem());

// The same, handing over each entry's result as it is done instead of keeping
// them in Entries: a run of any length is undone in bounded memory. Started
// comes once before the first entry.
struct UndoProgress {
    std::function<void(const RunSummary&)> Started;
    std::function<void(const EntryResult&)> Entry;
    // Asked before each entry; true ends the undo there. What was put back so
    // far is marked, so that naming the run again tries the rest.
    std::function<bool()> Stop;
};
// jobs: the files of a tag run undone at once (0: as many as a batch takes
// by default in the run's directory, NetworkJobs on a share, else one); the
// results are those of one at a time, in the same order. A rename run goes
// one step at a time.
UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun, const UndoProgress& progress,
                   Platform::FileSystem& fs = Platform::NativeFileSystem(), unsigned jobs = 1);

// True when every entry was put back or needed nothing, and the journal held
// every write of the run.
bool AllRestored(const UndoResult& result);

bool LeftAlone(EntryOutcome outcome);

}  // namespace TaggerModule
