#pragma once

#include "batch/TagAllFiles.h"
#include "journal/Journal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TaggerModule {

// What a front end chose for one batch run.
struct BatchSettings : BatchChoices {
    std::string directory;      // native bytes
    std::u16string format;      // as chosen: the run appends its "."
    Platform::FileSystem* fileSystem = nullptr;  // where files are opened; null: the native one
};

// One batch run as both front ends start it: the options mapped, the "."
// appended to the format, every write journaled first (so that the run can
// be undone) and then told to the observers added, the journal finished.
class BatchRun {
public:
    explicit BatchRun(BatchSettings settings);

    // Told once when the journal cannot be written; the run goes on. With a
    // sink that writes aside, told on the thread that writes (as the observers).
    void OnJournalProblem(Journal::ProblemHandler handler) { onJournalProblem_ = std::move(handler); }
    // Told before every write, after the journal.
    void AddObserver(WriteObserver& observer) { observers_.push_back(&observer); }

    // The window: the log rules on the sink ("Progress...", a line per file,
    // "No Files Found!" when the log still reads "Progress..." at the end).
    void Run(BatchSink& sink);
    // Front ends that show more: typed events, NothingFound at the end of a
    // run that met no file and no failed directory.
    void Run(BatchEvents& events);

    // The journal's id of the last run; empty when it wrote nothing or kept no journal.
    const std::string& RunId() const { return runId_; }

private:
    class Observers;
    class DeferredProblems;
    template <typename Walk, typename Finish>
    void Start(Walk walk, const Journal::ProblemHandler& onJournalProblem, Finish finish);

    BatchSettings settings_;
    BatchOptions options_;
    Journal::ProblemHandler onJournalProblem_;
    std::vector<WriteObserver*> observers_;
    std::string runId_;
};

}  // namespace TaggerModule
