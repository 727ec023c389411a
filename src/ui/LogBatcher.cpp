#include "ui/LogBatcher.h"

#include "ui/LogView.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <utility>

namespace VarnelloUi {

QString FromU16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString BoxText(std::u16string_view text)
{
    QString result = FromU16(text);
    // Most texts (every log line) hold no CR: spare them the search.
    if (text.find(u'\r') != std::u16string_view::npos)
        result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

LogBatcher::LogBatcher(LogView& box, std::function<bool()> goOn) : box_(box), goOn_(std::move(goOn))
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushMilliseconds);
    QObject::connect(&flushTimer_, &QTimer::timeout, &box_, [this] { Flush(); });
}

void LogBatcher::ReplaceLog(std::u16string_view text)
{
    pending_.clear();
    flushTimer_.stop();
    // "Progress..." starts a run.
    if (text == TaggerModule::ProgressText) {
        successes_ = 0;
        errors_ = 0;
        leftAlone_ = 0;
    }
    box_.setPlainText(BoxText(text));
    ShowCounts();
}

void LogBatcher::AppendLogLine(std::u16string_view line)
{
    if (line.ends_with(TaggerModule::SuccessSuffix))
        ++successes_;
    else if (line.ends_with(TaggerModule::ErrorSuffix))
        ++errors_;
    else if (line.ends_with(TaggerModule::LeftAloneSuffix) || line.ends_with(TaggerModule::NoMatchSuffix))
        ++leftAlone_;
    pending_ << BoxText(line);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

bool LogBatcher::LogIs(std::u16string_view text) const
{
    // The lengths first: after a long run the log is far too big to copy for
    // a test that its length already answers.
    const QString wanted = BoxText(text);
    qsizetype length = box_.length();
    for (const QString& line : pending_)
        length += 1 + line.size();
    if (length != wanted.size())
        return false;
    QString current = box_.toPlainText();
    if (!pending_.isEmpty())
        current += QLatin1Char('\n') + pending_.join(QLatin1Char('\n'));
    return current == wanted;
}

bool LogBatcher::Yield()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return goOn_();
}

void LogBatcher::Flush()
{
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    // Joined to the text so far with a line break, as the engine joins
    // them: on an empty log that leaves an empty first line.
    box_.appendLines(pending_.join(QLatin1Char('\n')));
    pending_.clear();
    ShowCounts();
}

void LogBatcher::ShowCounts()
{
    QString counts = QStringLiteral("This run: %1 succeeded, %2 failed").arg(successes_).arg(errors_);
    if (leftAlone_ > 0)
        counts += QStringLiteral(", %1 left alone").arg(leftAlone_);
    box_.setToolTip(counts);
}

void LogBatcher::ShowEnd()
{
    box_.moveCursorToEnd();
    box_.ensureCursorVisible();
    box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

}  // namespace VarnelloUi
