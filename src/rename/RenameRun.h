#pragma once

// A rename run as both front ends start it: each file named from its tag by
// a format, every rename journaled before it is made (so that `undo` takes
// the run back), and told to the front end as it happens. A dry run tells the
// same outcomes and moves nothing.

#include "journal/Journal.h"
#include "pattern/NameFormat.h"
#include "platform/Error.h"
#include "rename/NameFromTag.h"
#include "rename/RenameObserver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class FileSystem;
}

namespace TaggerModule {

enum class RenameResult : std::uint8_t {
    Renamed,      // moved to its new name
    WouldRename,  // dry run: would be moved
    Unchanged,    // already has the name its tag gives
    LeftAlone,    // keeps its name; RenameOutcome::skip says why
    Failed,       // could not be read or renamed; RenameOutcome::error says why
};

// One file of a run.
struct RenameOutcome {
    const std::string& path;     // native bytes: the directory's text, the separator, the name as listed
    std::size_t directoryLength; // bytes of path before the separator that precedes the name
    // Where it goes (Renamed, WouldRename, Unchanged) or would have gone
    // (TakenInRun, Exists): the text of the folder it is placed under, the
    // separator and the new name. Empty otherwise.
    std::string_view newPath;
    RenameResult result;
    RenameSkip skip = RenameSkip::None;
    FormatPiece field = FormatPiece::Literal;  // with RenameSkip::EmptyField
    Platform::Error error = Platform::Error::None;
};

// What a run tells a front end, as it happens (see BatchEvents, whose rules
// these follow).
class RenameEvents {
public:
    virtual ~RenameEvents() = default;
    // Before every directory entry (every named file); false stops the run
    // once the file in hand is done.
    virtual bool Yield() { return true; }
    virtual bool WaitsAside() const { return false; }
    virtual bool WhileWaiting() { return true; }
    // True for a front end that must keep painting while a file is read and
    // renamed: that work is done on a thread of its own meanwhile.
    virtual bool WritesAside() const { return false; }
    virtual void WhileWriting() {}
    virtual void WritingEnded() {}
    // Asked after each file of a run with jobs: false starts no rename more.
    virtual bool GoOn() { return true; }
    virtual void FileDone(const RenameOutcome& outcome) = 0;
    virtual void DirectoryFailed(const std::string& path, Platform::Error error) = 0;
    // At the end of a run that met no file and no failed directory.
    virtual void NothingFound() = 0;
};

struct RenameSettings {
    std::string directory;           // the run's directory (native bytes); or, empty, `files`
    std::vector<std::string> files;  // files named one by one: each renamed in its own directory
    std::u16string format;           // folders ("/") go under the run's directory, or the file's own
    bool bAllFiles = false;          // not only .mp3 files (the directory's walk)
    bool bSubDirs = false;
    bool dryRun = false;
    unsigned jobs = 1;               // files in flight at once (a share); see FilePipeline.h
    Platform::FileSystem* fileSystem = nullptr;  // where files are opened for their tags; null: the native one
};

class RenameRun {
public:
    explicit RenameRun(RenameSettings settings);
    ~RenameRun();
    RenameRun(const RenameRun&) = delete;
    RenameRun& operator=(const RenameRun&) = delete;

    // Why the format cannot name files; empty when it can. A run with a
    // problem renames nothing.
    std::string Problem() const { return format_.Problem(); }

    // Told once when the journal cannot be written; the run goes on.
    void OnJournalProblem(Journal::ProblemHandler handler) { onJournalProblem_ = std::move(handler); }
    // Told before every step, after the journal.
    void AddObserver(RenameObserver& observer) { observers_.push_back(&observer); }

    // False when the front end stopped it (Yield, GoOn).
    bool Run(RenameEvents& events);

    // The journal's id of the last run; empty when it renamed nothing or kept no journal.
    const std::string& RunId() const { return runId_; }

private:
    RenameSettings settings_;
    RenameFormat format_;
    Journal::ProblemHandler onJournalProblem_;
    std::vector<RenameObserver*> observers_;
    std::string runId_;
};

}  // namespace TaggerModule
