#pragma once

#include "batch/TagAllFiles.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace VarnelloUi {

class LogView;

// The progress log as the walk sees it. Lines are gathered and handed to the
// box in batches, so that a long run does not redraw the box for every file; a
// reset throws away the lines still waiting.
class LogBatcher : public TaggerModule::BatchSink {
public:
    // How often at most the box is handed new lines during a run.
    static constexpr int FlushMilliseconds = 50;

    // goOn answers, after the pending events ran, whether the walk may go on.
    LogBatcher(LogView& box, std::function<bool()> goOn);

    void ReplaceLog(std::u16string_view text) override;
    void AppendLogLine(std::u16string_view line) override;
    bool LogIs(std::u16string_view text) const override;
    bool Yield() override;
    // The window keeps handling events while the run waits for the disk.
    bool WaitsAside() const override { return true; }
    bool WhileWaiting() override { return Yield(); }

    // Warnings under the line just appended, indented and in the warning
    // colour; `ofTheFile` counts that file among those with warnings.
    void AppendWarnings(const QStringList& warnings, bool ofTheFile);
    // A line of the window's own (where a run stopped, its counts).
    void AppendNote(const QString& line);
    // A line of its own in the warning colour, not indented (a file a
    // rename left alone).
    void AppendWarningLine(const QString& line);

    // Hands every waiting line to the box.
    void Flush();

    // Scrolls so that the end of the newest line is in view.
    void ShowEnd();

    // The outcome lines of the current run so far.
    int Successes() const { return successes_; }
    int Errors() const { return errors_; }
    int WithWarnings() const { return withWarnings_; }
    // Every file's line of the run so far, whatever its outcome.
    int Files() const { return successes_ + errors_ + leftAlone_; }
    // "3 files: 2 tagged, 1 error, 1 with warnings"; a run from tags, or one
    // that left files alone, counts those too ("..., 1 left alone, ...").
    QString CountsText() const;
    void CountLeftAlone(bool counted) { countLeftAlone_ = counted; }
    // A log whose lines are not a batch run's counts itself: its tooltip
    // shows what `counts` says instead.
    void CountWith(std::function<QString()> counts) { counts_ = std::move(counts); }

private:
    void Append(const QString& line);
    void ShowCounts();

    LogView& box_;
    std::function<bool()> goOn_;
    QStringList pending_;
    std::vector<int> pendingWarnings_;  // positions in pending_
    QTimer flushTimer_;
    int successes_ = 0;
    int errors_ = 0;
    int directoryErrors_ = 0;
    int leftAlone_ = 0;
    int withWarnings_ = 0;
    bool countLeftAlone_ = false;
    std::function<QString()> counts_;
};

// A text of the engine as Qt text.
QString FromU16(std::u16string_view text);

// The engine joins lines with CR LF; a text box holds them as paragraphs.
QString BoxText(std::u16string_view text);

}  // namespace VarnelloUi
