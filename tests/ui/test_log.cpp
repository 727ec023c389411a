// The progress log box on its own: lines handed over in batches, error lines
// in the error colour, the text exactly as the walk gave it.
#include "UiTest.h"

#include "batch/TagAllFiles.h"
#include "ui/LogBatcher.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

using namespace UiTest;

namespace {

bool IsError(const QString& line)
{
    return line.endsWith(VarnelloUi::FromU16(TaggerModule::ErrorSuffix));
}

}  // namespace

class LogTest : public QObject {
    Q_OBJECT

private slots:
    void errorLinesAloneAreColoured_data()
    {
        QTest::addColumn<QList<QStringList>>("batches");
        QTest::addColumn<bool>("cursorInAnErrorLine");  // before each later batch
        QTest::addColumn<bool>("dark");
        const QStringList mixed = {"/m/a.mp3 - Success", "/m/b.mp3 - Error", "/m/c.mp3 - Success"};
        const QStringList more = {"/m/d.mp3 - Success", "/m/e.mp3 - Error", "/m/f.mp3 - Error", "/m/g.mp3 - Success"};
        QTest::newRow("one batch") << QList<QStringList>{mixed} << false << false;
        QTest::newRow("batches") << QList<QStringList>{mixed, more} << false << false;
        // The box's cursor stands in an error line, whose format the box's
        // own appends take on.
        QTest::newRow("cursor in an error line") << QList<QStringList>{mixed, more, {"/m/h.mp3 - Success"}} << true
                                                 << false;
        QTest::newRow("an error line last") << QList<QStringList>{{"/m/x.mp3 - Error"}, {"/m/y.mp3 - Success"}} << true
                                            << false;
        QTest::newRow("dark background") << QList<QStringList>{mixed, more} << true << true;
    }

    void errorLinesAloneAreColoured()
    {
        QFETCH(QList<QStringList>, batches);
        QFETCH(bool, cursorInAnErrorLine);
        QFETCH(bool, dark);
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.setUndoRedoEnabled(false);
        VarnelloUi::LogBatcher log(box, [] { return true; });
        new VarnelloUi::ErrorLineHighlighter(box);
        log.ReplaceLog(TaggerModule::ProgressText);
        QStringList all = {VarnelloUi::FromU16(TaggerModule::ProgressText)};
        for (const QStringList& batch : batches) {
            if (cursorInAnErrorLine) {
                for (QTextBlock block = box.document()->lastBlock(); block.isValid(); block = block.previous())
                    if (IsError(block.text())) {
                        QTextCursor inside(block);
                        inside.movePosition(QTextCursor::EndOfBlock);
                        box.setTextCursor(inside);
                        break;
                    }
            }
            for (const QString& line : batch)
                log.AppendLogLine(line.toStdU16String());
            log.Flush();
            all << batch;
        }
        if (dark) {
            QPalette palette = box.palette();
            palette.setColor(QPalette::Base, QColor(30, 30, 30));
            palette.setColor(QPalette::Text, Qt::white);
            box.setPalette(palette);
        }

        QCOMPARE(box.toPlainText(), all.join(QLatin1Char('\n')));
        const QColor error = VarnelloUi::ErrorLineHighlighter::ErrorColour(box.palette());
        QCOMPARE(error.lightness() > 128, dark);
        int i = 0;
        for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next(), ++i)
            QVERIFY2(LineColour(block) == (IsError(all[i]) ? error : QColor()), qPrintable(all[i]));
        QCOMPARE(i, all.size());
    }
};

QTEST_MAIN(LogTest)
#include "test_log.moc"
