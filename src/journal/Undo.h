#pragma once

#include "journal/JournalFormat.h"
#include "platform/Error.h"
#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// One run as the history shows it.
struct RunSummary {
    std::string Id;
    RunHeader Header;
    std::size_t Files = 0;     // entries recorded
    bool Undone = false;       // an undo was carried out
    std::size_t Restored = 0;  // entries put back (or found as before) by undo
    std::uint64_t Bytes = 0;   // on disk, as the journal's limit counts them
};

// The runs of a journal directory, newest first. Unreadable run files are left out.
std::vector<RunSummary> ListRuns(const std::string& directory, Platform::Error& error);

enum class EntryOutcome {
    Restored,        // the file has its bytes from before the run again
    WouldRestore,    // dry run: it would be restored
    AlreadyAsBefore, // the file already is as before the write (the write never happened, or was undone)
    Changed,         // changed since the run: left alone
    Missing,         // gone: left alone
    Locked,          // held by another program: left alone
    Failed,          // could not be opened, read or written: left alone
};

struct EntryResult {
    std::string Path;
    bool Overwrites = false;
    EntryOutcome Outcome = EntryOutcome::Failed;
    Platform::Error Error = Platform::Error::None;  // with Failed
};

enum class UndoStatus {
    Done,             // the run was gone through (see the entries)
    NothingToUndo,    // no run that is not undone
    NoSuchRun,
    AlreadyUndone,    // the named run has nothing left to put back
    JournalUnreadable,
};

struct UndoResult {
    UndoStatus Status = UndoStatus::NothingToUndo;
    RunSummary Run;
    std::vector<EntryResult> Entries;   // in the order they were undone (newest write first)
    Platform::Error Error = Platform::Error::None;  // with JournalUnreadable, or a failed mark
    bool MarkFailed = false;            // the run could not be marked undone
};

// Undoes a run: the named one, or with an empty id the newest not yet undone.
// Entries go newest first, each under an exclusive open, and only where the file
// is exactly as the run left it. A named run that was partly undone before gets
// its remaining entries tried again.
UndoResult UndoRun(const std::string& directory, std::string_view runId, bool dryRun,
                   Platform::FileSystem& fs = Platform::NativeFileSystem());

// True when every entry was put back or needed nothing.
bool AllRestored(const UndoResult& result);

}  // namespace TaggerModule
