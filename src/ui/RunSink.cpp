#include "ui/RunSink.h"

#include "ui/LogBatcher.h"
#include "ui/Warnings.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace VarnelloUi {

RunSink::RunSink(LogBatcher& log, QWidget& window) : log_(log), window_(window) {}

void RunSink::ReplaceLog(std::u16string_view text)
{
    log_.ReplaceLog(text);
}

void RunSink::AppendLogLine(std::u16string_view line)
{
    log_.AppendLogLine(line);
    for (std::u16string_view suffix : {TaggerModule::SuccessSuffix, TaggerModule::ErrorSuffix})
        if (line.ends_with(suffix))
            line.remove_suffix(suffix.size());
    lastFile_.assign(line);
}

QString RunSink::LastFile() const
{
    return FromU16(lastFile_);
}

void RunSink::FileDone(const TaggerModule::FileOutcome& outcome)
{
    // A file that was not written has no tag to warn about: its line says so.
    if (outcome.error == Platform::Error::None && !outcome.warnings.empty()) {
        QStringList texts;
        for (const std::string& warning : outcome.warnings)
            texts << Worded(warning);
        log_.AppendWarnings(texts, true);
    }
    if (!formatWarnings_.isEmpty()) {
        log_.AppendWarnings(formatWarnings_, false);
        formatWarnings_.clear();
    }
}

const QString& RunSink::Worded(const std::string& warning)
{
    // A run has few kinds of warning, each on many files: each is worded once.
    for (const auto& [said, text] : worded_)
        if (said == warning)
            return text;
    if (worded_.size() >= WordedKept)
        worded_.erase(worded_.begin());
    worded_.emplace_back(warning, WarningText(warning));
    return worded_.back().second;
}

void RunSink::StartRun(QStringList formatWarnings)
{
    formatWarnings_ = std::move(formatWarnings);
    lastFile_.clear();
    yields_ = 0;
    sinceEvents_.invalidate();
    worded_.clear();  // the code page may have changed since
}

bool RunSink::LogIs(std::u16string_view text) const
{
    return log_.LogIs(text);
}

bool RunSink::Yield()
{
    if (yields_ < EventsAtEveryYield) {
        ++yields_;
    } else if (sinceEvents_.isValid() && sinceEvents_.nsecsElapsed() < EventsEveryNs) {
        return log_.GoOn();
    }
    const bool goOn = log_.Yield();
    sinceEvents_.start();
    return goOn;
}

bool RunSink::WaitsAside() const
{
    return log_.WaitsAside();
}

bool RunSink::WhileWaiting()
{
    return log_.WhileWaiting();
}

void RunSink::WhileWriting()
{
    writing_ = true;
    // Input stays queued where the window system keeps it, its closes included.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RunSink::WritingEnded()
{
    writing_ = false;
    if (!closeHeld_)
        return;
    closeHeld_ = false;
    // Posted: acted on when events run in full again, at the next yield.
    QMetaObject::invokeMethod(&window_, [&window = window_] { window.close(); }, Qt::QueuedConnection);
}

bool RunSink::HoldClose()
{
    if (writing_)
        closeHeld_ = true;
    return writing_;
}

}  // namespace VarnelloUi
