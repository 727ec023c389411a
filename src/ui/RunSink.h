#pragma once

#include "batch/TagAllFiles.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace VarnelloUi {

class LogBatcher;

// The window's side of a batch run: the log as the LogBatcher keeps it, and
// how the window waits while one file is written on a thread of its own. It
// paints and runs its timers meanwhile, but what the user does (input, a
// close of the window) waits for the walk's next yield: a write in flight
// may not meet a second run, nor finish after the window has gone.
class RunSink final : public TaggerModule::BatchSink {
public:
    RunSink(LogBatcher& log, QWidget& window);

    void ReplaceLog(std::u16string_view text) override;
    void AppendLogLine(std::u16string_view line) override;
    bool LogIs(std::u16string_view text) const override;
    bool Yield() override;
    bool WaitsAside() const override;
    bool WhileWaiting() override;
    bool WritesAside() const override { return true; }
    void WhileWriting() override;
    void WritingEnded() override;
    void FileDone(const TaggerModule::FileOutcome& outcome) override;

    // The format's own warnings, shown once under the first file's line of
    // the run about to start.
    void StartRun(QStringList formatWarnings);
    // What was not shown of them (a run that met no file) is dropped.
    void EndRun() { formatWarnings_.clear(); }
    // The newest file's line without its outcome; empty before the first.
    QString LastFile() const;

    // Whether a file is being written: a close asked for now is held (true),
    // and asked for again once the file is done.
    bool HoldClose();

    // A run's first files each run the window's events at their yield; after
    // them, a yield runs them once EventsEvery has passed since they last ran
    // (running them costs more than a quick file). The walk is asked at every
    // yield whether it may go on, and only events can change that answer.
    static constexpr int EventsAtEveryYield = 256;
    static constexpr qint64 EventsEveryNs = 1'000'000;

private:
    LogBatcher& log_;
    QWidget& window_;
    bool writing_ = false;
    bool closeHeld_ = false;
    int yields_ = 0;  // of this run
    QElapsedTimer sinceEvents_;
    QStringList formatWarnings_;  // still to be shown
    std::u16string lastFile_;  // kept from line to line: no allocation per file
    static constexpr std::size_t WordedKept = 64;
    const QString& Worded(const std::string& warning);
    std::vector<std::pair<std::string, QString>> worded_;
};

}  // namespace VarnelloUi
