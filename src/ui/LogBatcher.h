#pragma once

#include "batch/TagAllFiles.h"

#include <QStringList>
#include <QObject>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

namespace VarnelloUi {

// The progress log as the walk sees it. Lines are gathered and handed to the
// box in batches, so that a long run does not redraw the box for every file; a
// reset throws away the lines still waiting.
class LogBatcher : public TaggerModule::BatchSink {
public:
    // How often at most the box is handed new lines during a run.
    static constexpr int FlushMilliseconds = 50;

    // goOn answers, after the pending events ran, whether the walk may go on.
    LogBatcher(QPlainTextEdit& box, std::function<bool()> goOn);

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

private:
    void ShowCounts();

    QPlainTextEdit& box_;
    std::function<bool()> goOn_;
    QStringList pending_;
    QTimer flushTimer_;
    int successes_ = 0;
    int errors_ = 0;
};

// Shows the log's error lines in the error colour; the text stays as it is.
// The colour is a character format of the document, which every error line
// shares: a syntax highlighter, or formats set on each line's layout, would
// give each of a long run's error lines a layout of its own, several hundred
// bytes a line, more than the line's text.
class ErrorLineHighlighter : public QObject {
public:
    explicit ErrorLineHighlighter(QPlainTextEdit& box);

    // Dark red on a light background, light red on a dark one.
    static QColor ErrorColour(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Added(int position, int added);
    void Colour(const QTextBlock& block);

    QPlainTextEdit& box_;
    QTextCharFormat error_;
    bool colouring_ = false;
};

// A text of the engine as Qt text.
QString FromU16(std::u16string_view text);

// The engine joins lines with CR LF; a text box holds them as paragraphs.
QString BoxText(std::u16string_view text);

}  // namespace VarnelloUi
