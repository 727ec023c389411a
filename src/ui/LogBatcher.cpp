#include "ui/LogBatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextCursor>

#include <algorithm>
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

LogBatcher::LogBatcher(QPlainTextEdit& box, std::function<bool()> goOn) : box_(box), goOn_(std::move(goOn))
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
    pending_ << BoxText(line);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

bool LogBatcher::LogIs(std::u16string_view text) const
{
    // The lengths first: after a long run the log is far too big to copy for
    // a test that its length already answers.
    const QString wanted = BoxText(text);
    qsizetype length = box_.document()->characterCount() - 1;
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
    const QString lines = pending_.join(QLatin1Char('\n'));
    pending_.clear();
    // A line is joined to the text so far; on an empty log that leaves an empty first line.
    if (box_.document()->isEmpty())
        box_.setPlainText(QLatin1Char('\n') + lines);
    else
        box_.appendPlainText(lines);
    ShowCounts();
}

void LogBatcher::ShowCounts()
{
    box_.setToolTip(QStringLiteral("This run: %1 succeeded, %2 failed").arg(successes_).arg(errors_));
}

void LogBatcher::ShowEnd()
{
    QTextCursor end = box_.textCursor();
    end.movePosition(QTextCursor::End);
    box_.setTextCursor(end);
    box_.ensureCursorVisible();
    box_.verticalScrollBar()->setValue(box_.verticalScrollBar()->maximum());
}

ErrorLineHighlighter::ErrorLineHighlighter(QPlainTextEdit& box) : QObject(box.document()), box_(box)
{
    error_.setForeground(ErrorColour(box_.palette()));
    QObject::connect(box_.document(), &QTextDocument::contentsChange, this,
                     [this](int position, int, int added) { Added(position, added); });
    box_.installEventFilter(this);
}

QColor ErrorLineHighlighter::ErrorColour(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightness() < 128 ? QColor(255, 120, 120) : QColor(192, 0, 0);
}

void ErrorLineHighlighter::Added(int position, int added)
{
    if (colouring_ || added <= 0)
        return;
    QTextDocument& document = *box_.document();
    // Lines appended where the box's cursor stands in an error line take its
    // format: they start plain, and only the error lines are coloured.
    const int end = std::min(position + added, document.characterCount() - 1);
    const auto coloured = [&](int at) {
        QTextCursor cursor(&document);
        cursor.setPosition(std::min(at, end));
        return cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush);
    };
    if (coloured(position + 1) || coloured(end)) {
        QTextCursor run(&document);
        run.setPosition(position);
        run.setPosition(end, QTextCursor::KeepAnchor);
        colouring_ = true;
        run.setCharFormat(QTextCharFormat());
        colouring_ = false;
    }
    const QTextBlock last = document.findBlock(position + added);
    for (QTextBlock block = document.findBlock(position); block.isValid(); block = block.next()) {
        Colour(block);
        if (block == last)
            break;
    }
}

void ErrorLineHighlighter::Colour(const QTextBlock& block)
{
    static const QString suffix = FromU16(TaggerModule::ErrorSuffix);
    if (!block.text().endsWith(suffix))
        return;
    // By position: a move to the end of the block would lay it out.
    QTextCursor line(block);
    line.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    // The change this tells is not one to look at.
    colouring_ = true;
    line.setCharFormat(error_);
    colouring_ = false;
}

bool ErrorLineHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &box_ && event->type() == QEvent::PaletteChange) {
        error_.setForeground(ErrorColour(box_.palette()));
        for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next())
            Colour(block);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace VarnelloUi
