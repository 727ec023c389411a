#pragma once

#include "rename/RenameRun.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace VarnelloUi {

class LogBatcher;
class RunSink;

// The context of the rename view's texts in the translations.
class Rename {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::Rename)
};

// A path of the engine (native bytes) as the window shows it: valid text,
// on one line.
QString ShownPath(std::string_view path);

// Why a file keeps its name, as varnello-cli words it ("it has no ID3v1
// tag", "Queen - One.mp3 exists"); for a failed file, the reason it failed.
QString KeptNameReason(const TaggerModule::RenameOutcome& outcome);

// A run's counts, as varnello-cli's summary words them: "3 files: 2
// renamed, 0 already named so, 1 left alone, 0 errors".
struct RenameCounts {
    int renamed = 0;
    int unchanged = 0;
    int leftAlone = 0;
    int fileErrors = 0;
    int directoryErrors = 0;

    int Files() const { return renamed + unchanged + leftAlone + fileErrors; }
    QString Text(bool dryRun = false) const;
};

// The window's side of a rename run: a line per file in the log ("old ->
// new", or why it was left alone, in the warning colour), the counts in
// its tooltip, and the waits while a file is renamed on a thread of its
// own, which the batch run's sink keeps (a close asked for meanwhile is
// held until the file is done).
class RenameSink final : public TaggerModule::RenameEvents {
public:
    RenameSink(LogBatcher& log, RunSink& writes);

    // "Progress..." and counts from nothing, for a run over `directory`.
    void StartRun(std::string directory);
    // The journal's problem, if one was told, into the log.
    void EndRun();

    bool Yield() override;
    bool WaitsAside() const override { return true; }
    bool WhileWaiting() override;
    bool WritesAside() const override { return true; }
    void WhileWriting() override;
    void WritingEnded() override;
    void FileDone(const TaggerModule::RenameOutcome& outcome) override;
    void DirectoryFailed(const std::string& path, Platform::Error error) override;
    void NothingFound() override;

    // Told by the journal, on the thread the run renames on: kept for the
    // window's thread, which shows it after the file in hand.
    void JournalProblem(const std::string& where, std::string_view reason, std::uint64_t recorded);

    const RenameCounts& Counts() const { return counts_; }
    // The newest file's path as its line shows it; empty before the first.
    const QString& LastFile() const { return lastFile_; }

private:
    void ShowJournalProblem();

    LogBatcher& log_;
    RunSink& writes_;
    RenameCounts counts_;
    QString lastFile_;
    std::string topDirectory_;
    std::mutex problemMutex_;
    QString problem_;  // told and not shown yet
    bool problemShown_ = false;
};

}  // namespace VarnelloUi
