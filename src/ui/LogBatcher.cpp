#include "ui/LogBatcher.h"

#include "ui/LogView.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <utility>

namespace VarnelloUi {

// The context of the run's counts in the translations.
class LogCounts {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::LogCounts)
};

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
    pendingWarnings_.clear();
    flushTimer_.stop();
    // "Progress..." starts a run.
    if (text == TaggerModule::ProgressText) {
        successes_ = 0;
        errors_ = 0;
        directoryErrors_ = 0;
        leftAlone_ = 0;
        withWarnings_ = 0;
    } else if (text == TaggerModule::ErrorOpeningDirectoryText) {
        ++directoryErrors_;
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
    Append(BoxText(line));
}

void LogBatcher::Append(const QString& line)
{
    pending_ << line;
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

// Indented under the line they belong to, as a reader takes them for its own.
constexpr QLatin1String WarningIndent("    ");

void LogBatcher::AppendWarnings(const QStringList& warnings, bool ofTheFile)
{
    if (warnings.isEmpty())
        return;
    if (ofTheFile)
        ++withWarnings_;
    for (const QString& warning : warnings) {
        pendingWarnings_.push_back(static_cast<int>(pending_.size()));
        // One line each: a warning never breaks the log's lines.
        QString line = WarningIndent + warning;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Append(line);
    }
}

void LogBatcher::AppendNote(const QString& line)
{
    Append(line);
}

void LogBatcher::AppendWarningLine(const QString& line)
{
    pendingWarnings_.push_back(static_cast<int>(pending_.size()));
    Append(line);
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
    box_.appendLines(pending_.join(QLatin1Char('\n')), pendingWarnings_);
    pending_.clear();
    pendingWarnings_.clear();
    ShowCounts();
}

QString LogBatcher::CountsText() const
{
    // As varnello-cli's summary words it.
    const int files = successes_ + errors_ + leftAlone_;
    const int errors = errors_ + directoryErrors_;
    const QString filesText = files == 1 ? LogCounts::tr("%n file", nullptr, files) : LogCounts::tr("%n files", nullptr, files);
    const QString tagged = LogCounts::tr("%n tagged", nullptr, successes_);
    const QString errorsText =
        errors == 1 ? LogCounts::tr("%n error", nullptr, errors) : LogCounts::tr("%n errors", nullptr, errors);
    const QString warned = LogCounts::tr("%n with warnings", nullptr, withWarnings_);
    if (countLeftAlone_ || leftAlone_ > 0)
        return LogCounts::tr("%1: %2, %3, %4, %5")
            .arg(filesText, tagged, errorsText, LogCounts::tr("%n left alone", nullptr, leftAlone_), warned);
    return LogCounts::tr("%1: %2, %3, %4").arg(filesText, tagged, errorsText, warned);
}

void LogBatcher::ShowCounts()
{
    box_.setToolTip(counts_ ? counts_() : CountsText());
}

void LogBatcher::ShowEnd()
{
    box_.moveCursorToEnd();
    box_.ensureCursorVisible();
    box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

}  // namespace VarnelloUi
