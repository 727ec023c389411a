#pragma once

#include "batch/TagAllFiles.h"

#include <QStringList>
#include <QTimer>

#include <functional>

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

    // Hands every waiting line to the box.
    void Flush();

    // Scrolls so that the end of the newest line is in view.
    void ShowEnd();

    // The outcome lines of the current run so far.
    int Successes() const { return successes_; }
    int Errors() const { return errors_; }
    int LeftAlone() const { return leftAlone_; }

private:
    void ShowCounts();

    LogView& box_;
    std::function<bool()> goOn_;
    QStringList pending_;
    QTimer flushTimer_;
    int successes_ = 0;
    int errors_ = 0;
    int leftAlone_ = 0;  // lines of files left alone (no tag to read, or a path the format does not match)
};

// A text of the engine as Qt text.
QString FromU16(std::u16string_view text);

// The engine joins lines with CR LF; a text box holds them as paragraphs.
QString BoxText(std::u16string_view text);

}  // namespace VarnelloUi
