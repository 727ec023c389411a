// The progress log box on its own: lines handed over in batches, error lines
// in the error colour, the text exactly as the walk gave it, and the box as a
// user handles it: selection, copy, keys, scrolling, a screen reader.
#include "UiTest.h"

#include "batch/TagAllFiles.h"
#include "ui/Controls.h"
#include "ui/LogBatcher.h"
#include "ui/LogView.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>

using namespace UiTest;

namespace {

bool IsError(const QString& line)
{
    return line.endsWith(VarnelloUi::FromU16(TaggerModule::ErrorSuffix));
}

// A box of a log's size, shown, with these lines after "Progress...".
struct Box {
    explicit Box(const QStringList& lines = {}, const QFont& font = VarnelloUi::NamedFont(QStringLiteral("Courier New"), 9))
    {
        // A small fixed size, so that long names and long logs overflow it and both scroll bars
        // get a range. It also gives two boxes images of equal size to compare.
        view.resize(417, 89);
        view.setFont(font);
        log.ReplaceLog(TaggerModule::ProgressText);
        for (const QString& line : lines)
            log.AppendLogLine(line.toStdU16String());
        // The text is complete before the box is shown, so tests do not depend on when waiting
        // lines would be handed over.
        log.Flush();
        view.show();
        // Mouse events and grabbed images need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    // Has to stay declared before log, which is constructed with it: members are built in this
    // order and destroyed in reverse, so log never outlives the view.
    VarnelloUi::LogView view;
    VarnelloUi::LogBatcher log{view, [] { return true; }};
};

// Just inside the left edge of a character of a line, in the viewport: the
// position before it is the nearest.
QPoint At(const VarnelloUi::LogView& view, int line, int column)
{
    const QString text = view.lineText(line).toString();
    const QFontMetrics metrics(view.font());
    // The widths of the characters before the column are added up and the scrolled distance is
    // taken off. Column 0 adds no width. The result fits only as long as the view draws in the
    // font measured here.
    const int x = 4 - view.horizontalScrollBar()->value() + metrics.horizontalAdvance(text.left(column)) + 1;
    return QPoint(x, view.lineRect(line).center().y());
}

}  // namespace

class LogTest : public QObject {
    Q_OBJECT

private slots:
    void errorLinesAloneAreColoured_data()
    {
        QTest::addColumn<QList<QStringList>>("batches");
        QTest::addColumn<bool>("dark");
        const QStringList mixed = {"/m/a.mp3 - Success", "/m/b.mp3 - Error", "/m/c.mp3 - Success"};
        const QStringList more = {"/m/d.mp3 - Success", "/m/e.mp3 - Error", "/m/f.mp3 - Error", "/m/g.mp3 - Success"};
        QTest::newRow("one batch") << QList<QStringList>{mixed} << false;
        QTest::newRow("batches") << QList<QStringList>{mixed, more} << false;
        // The error line ends the first batch and a Success line opens the next, so the error
        // colour must not run on across the border between batches.
        QTest::newRow("an error line last") << QList<QStringList>{{"/m/x.mp3 - Error"}, {"/m/y.mp3 - Success"}}
                                            << false;
        // Only the outcome at the end counts.
        QTest::newRow("a name that holds the word") << QList<QStringList>{{"/m/a - Error - b.mp3 - Success"}} << false;
        QTest::newRow("dark background") << QList<QStringList>{mixed, more} << true;
    }

    void errorLinesAloneAreColoured()
    {
        QFETCH(QList<QStringList>, batches);
        QFETCH(bool, dark);
        Box box;
        // Box has already put in the progress text, so it counts as a line: the one-batch row ends
        // with 1 + 3 = 4 lines, the two-batch rows with 1 + 3 + 4 = 8.
        QStringList all = {VarnelloUi::FromU16(TaggerModule::ProgressText)};
        for (const QStringList& batch : batches) {
            for (const QString& line : batch)
                box.log.AppendLogLine(line.toStdU16String());
            box.log.Flush();
            all << batch;
        }
        // The palette changes after the lines are in the box, so their colours must follow the
        // palette and not be fixed when a line is added.
        if (dark) {
            QPalette palette = box.view.palette();
            palette.setColor(QPalette::Base, QColor(30, 30, 30));
            palette.setColor(QPalette::Text, Qt::white);
            box.view.setPalette(palette);
        }

        QCOMPARE(box.view.toPlainText(), all.join(QLatin1Char('\n')));
        QCOMPARE(box.view.lineCount(), all.size());
        const QColor text = box.view.palette().color(QPalette::Text);
        const QColor error = VarnelloUi::LogView::ErrorColour(box.view.palette());
        // The error colour has to be light on a dark background and dark on a light one.
        QCOMPARE(error.lightness() > 128, dark);
        for (int i = 0; i < all.size(); ++i)
            QVERIFY2(DrawnColour(box.view, i, {text, error}) == (IsError(all[i]) ? error : text), qPrintable(all[i]));
    }

    void warningsAreIndentedInTheWarningColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light background") << false;
        QTest::newRow("dark background") << true;
    }

    // A file's warnings follow its line, each on its own indented line in the
    // warning colour, whatever their text ends in; the counts take them in.
    void warningsAreIndentedInTheWarningColour()
    {
        QFETCH(bool, dark);
        Box box;
        if (dark) {
            QPalette palette = box.view.palette();
            palette.setColor(QPalette::Base, QColor(30, 30, 30));
            palette.setColor(QPalette::Text, Qt::white);
            box.view.setPalette(palette);
        }
        box.log.AppendLogLine(u"/m/a.mp3 - Success");
        box.log.AppendWarnings({QStringLiteral("Artist is not set"), QStringLiteral("two\nlines")}, true);
        box.log.Flush();
        box.log.AppendLogLine(u"/m/b.mp3 - Error");
        // About the format, not the file: not counted.
        box.log.AppendWarnings({QStringLiteral("ends as an error line does - Error")}, false);
        box.log.AppendLogLine(u"/m/c.mp3 - Success");
        box.log.Flush();

        const QStringList lines = {"Progress...",        "/m/a.mp3 - Success", "    Artist is not set",
                                   "    two lines",      "/m/b.mp3 - Error",   "    ends as an error line does - Error",
                                   "/m/c.mp3 - Success"};
        QCOMPARE(box.view.toPlainText(), lines.join(QLatin1Char('\n')));
        const QColor text = box.view.palette().color(QPalette::Text);
        const QColor error = VarnelloUi::LogView::ErrorColour(box.view.palette());
        const QColor warning = VarnelloUi::LogView::WarningColour(box.view.palette());
        QCOMPARE(warning.lightness() > 128, dark);
        const QList<QColor> drawn = {text, text, warning, warning, error, warning, text};
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(DrawnColour(box.view, i, {text, error, warning}) == drawn[i], qPrintable(lines[i]));
        QCOMPARE(box.log.CountsText(), QStringLiteral("3 files: 2 tagged, 1 error, 1 with warnings"));
        QCOMPARE(box.view.toolTip(), box.log.CountsText());

        // A new run starts with no warning lines and no counts.
        box.log.ReplaceLog(TaggerModule::ProgressText);
        for (int i = 0; i < 6; ++i)
            box.log.AppendLogLine(u"/m/d.mp3 - Success");
        box.log.Flush();
        for (int i = 0; i < box.view.lineCount(); ++i)
            QVERIFY(!box.view.isWarningLine(i));
        QCOMPARE(box.log.CountsText(), QStringLiteral("6 files: 6 tagged, 0 errors, 0 with warnings"));
    }

    void aWholeTextIsNotAnErrorLine()
    {
        Box box;
        // This text begins with the word but does not end in the error suffix, so it must keep the
        // normal text colour.
        box.log.ReplaceLog(u"Error Opening Directory!");
        QCOMPARE(box.view.toPlainText(), QStringLiteral("Error Opening Directory!"));
        const QColor text = box.view.palette().color(QPalette::Text);
        QCOMPARE(DrawnColour(box.view, 0, {text, VarnelloUi::LogView::ErrorColour(box.view.palette())}), text);
    }

    void theMouseSelectsAndCopies_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("selected");
        // Lines: 0 "Progress...", 1 "/m/Alpha - One.mp3 - Success", 2 "/m/Beta - Two.mp3 - Error".
        QTest::newRow("drag within a line") << "drag 1 3 1 8" << "Alpha";
        QTest::newRow("drag across lines") << "drag 1 9 2 7" << "- One.mp3 - Success\n/m/Beta";
        QTest::newRow("drag backwards") << "drag 2 7 1 9" << "- One.mp3 - Success\n/m/Beta";
        QTest::newRow("shift-click extends") << "click 1 3 shift 1 12" << "Alpha - O";
        QTest::newRow("double-click takes a word") << "double 2 4" << "Beta";
    }

    void theMouseSelectsAndCopies()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, selected);
        Box box({"/m/Alpha - One.mp3 - Success", "/m/Beta - Two.mp3 - Error"});
        QWidget* viewport = box.view.viewport();
        // w[1] and w[2] are the line and column of the first point. A drag has its second point in
        // w[3] and w[4]; in the click gesture w[3] is the word "shift", which moves that point to
        // w[4] and w[5].
        const QStringList w = gesture.split(QLatin1Char(' '));
        const QPoint first = At(box.view, w[1].toInt(), w[2].toInt());
        if (w[0] == "drag") {
            QTest::mousePress(viewport, Qt::LeftButton, {}, first);
            // A move is not caused by a button, hence NoButton, but the left one must be listed as
            // held down, or the view would see a hover and not a drag.
            QMouseEvent move(QEvent::MouseMove, At(box.view, w[3].toInt(), w[4].toInt()),
                             viewport->mapToGlobal(At(box.view, w[3].toInt(), w[4].toInt())), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, At(box.view, w[3].toInt(), w[4].toInt()));
        } else if (w[0] == "click") {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, first);
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, At(box.view, w[4].toInt(), w[5].toInt()));
        } else {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, first);
        }
        QCOMPARE(box.view.selectedText(), selected);

        // Emptied first, so that text left by an earlier row cannot pass for this copy.
        QApplication::clipboard()->clear();
        box.view.setFocus();
        QTest::keyClick(&box.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), selected);
    }

    void theMenuCopiesAndSelectsAll()
    {
        Box box({"/m/a.mp3 - Success", "/m/b.mp3 - Error"});
        const std::unique_ptr<QMenu> before(box.view.createStandardContextMenu());
        QAction* copy = before->findChild<QAction*>(QStringLiteral("edit-copy"));
        QAction* all = before->findChild<QAction*>(QStringLiteral("select-all"));
        QVERIFY(copy && all);
        QVERIFY2(!copy->isEnabled(), "nothing is selected yet");
        QVERIFY(all->isEnabled());
        all->trigger();
        QCOMPARE(box.view.selectedText(), box.view.toPlainText());

        // A second menu is needed because the first was made while nothing was selected and shows
        // the state of that time. The caller owns both menus, hence the unique_ptr.
        const std::unique_ptr<QMenu> after(box.view.createStandardContextMenu());
        QAction* copyNow = after->findChild<QAction*>(QStringLiteral("edit-copy"));
        QVERIFY(copyNow->isEnabled());
        QApplication::clipboard()->clear();
        copyNow->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Progress...\n/m/a.mp3 - Success\n/m/b.mp3 - Error"));
    }

    void keysScrollAsInATextBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("vertical");  // "top", "bottom", "kept" or "down"
        QTest::addColumn<QString>("horizontal");  // "left", "right" or "kept"
        // Ctrl+End and Ctrl+Home are not mirror images: the first leaves the horizontal position
        // alone, the second also goes back to the left edge.
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << "bottom" << "kept";
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << "top" << "left";
        QTest::newRow("End") << int(Qt::Key_End) << 0 << "kept" << "right";
        QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "kept" << "left";
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << "down" << "kept";
    }

    void keysScrollAsInATextBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, vertical);
        QFETCH(QString, horizontal);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("/m/%1 - a name much longer than the box is wide, to scroll.mp3 - Success").arg(i);
        Box box(lines);
        QScrollBar& v = *box.view.verticalScrollBar();
        QScrollBar& h = *box.view.horizontalScrollBar();
        // Both bars need room to move. The vertical one must also have space for a page below row
        // 50, or Page Down would stop at the end and miss 50 + pageStep.
        QVERIFY(v.maximum() > 100 && h.maximum() > 0);
        // Both bars start away from their ends, so a move in either direction can be told from
        // staying put.
        v.setValue(50);
        h.setValue(h.maximum() / 2);
        box.view.setFocus();
        QTest::keyClick(&box.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const QMap<QString, int> rows = {{"top", 0}, {"bottom", v.maximum()}, {"kept", 50}, {"down", 50 + v.pageStep()}};
        const QMap<QString, int> columns = {{"left", 0}, {"right", h.maximum()}, {"kept", h.maximum() / 2}};
        QCOMPARE(v.value(), rows[vertical]);
        QCOMPARE(h.value(), columns[horizontal]);
    }

    void everyLineCanBeScrolledIntoView_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("the longest") << QString(300, QLatin1Char('x')) + QStringLiteral(" - Success");
        // Fewer characters than the one above, but each as wide as two.
        QTest::newRow("wide characters") << QString(200, QChar(0x97F3)) + QStringLiteral(" - Success");
    }

    void everyLineCanBeScrolledIntoView()
    {
        QFETCH(QString, line);
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << QStringLiteral("/m/%1.mp3 - Success").arg(i);
        lines.insert(2500, line);
        // Goes in before the tested line and pushes it to 2501; "Progress..." makes that 2502.
        // With its 260 characters it beats the 210 of the wide-character line, though that one is
        // drawn wider, at about 400 columns. A range based on character counts would therefore be
        // too short.
        lines.insert(2500, QString(250, QLatin1Char('y')) + QStringLiteral(" - Success"));
        Box box(lines);
        // The bar counts in lines: at its maximum the last page is exactly full, with no empty
        // rows below.
        QCOMPARE(box.view.verticalScrollBar()->maximum(), box.view.lineCount() - box.view.verticalScrollBar()->pageStep());

        // The end of the line, once shown, stands inside the box.
        const int index = 2502;
        QCOMPARE(box.view.lineText(index), line);
        qsizetype end = 0;
        for (int i = 0; i <= index; ++i)
            end += box.view.lineText(i).size() + (i < index ? 1 : 0);
        // An empty selection just places the cursor, which ensureCursorVisible then scrolls to.
        box.view.select(end, end);
        box.view.ensureCursorVisible();
        QVERIFY(box.view.viewport()->rect().contains(box.view.cursorRect().center()));
        // The way back from point to position must give the same place, so drawing and hit testing
        // agree even at the far end of a long line.
        QCOMPARE(box.view.positionAt(box.view.cursorRect().center()), end);
    }

    void aLogInViewAtItsEndFollowsIt()
    {
        Box box;
        QScrollBar& v = *box.view.verticalScrollBar();
        const auto append = [&](int count) {
            for (int i = 0; i < count; ++i)
                box.log.AppendLogLine(u"/m/a.mp3 - Success");
            box.log.Flush();
        };
        append(100);
        QVERIFY(v.maximum() > 0);
        QCOMPARE(v.value(), v.maximum());
        // Scrolled back by the user, it stays where the user put it.
        v.setValue(10);
        append(100);
        QCOMPARE(v.value(), 10);
        // Back at the end, the box follows again. One more line is enough to show it, since it
        // moves the maximum by one.
        v.setValue(v.maximum());
        append(1);
        QCOMPARE(v.value(), v.maximum());
    }

    // Lines are laid out once and kept while in view: a new text or font
    // must draw exactly as a new box would.
    void aNewTextOrFontDrawsAsANewBox_data()
    {
        QTest::addColumn<bool>("newFont");
        QTest::newRow("a new text") << false;
        QTest::newRow("a new font") << true;
    }

    void aNewTextOrFontDrawsAsANewBox()
    {
        QFETCH(bool, newFont);
        const QStringList before = {"/m/a rather long first name.mp3 - Error", "/m/b.mp3 - Success"};
        // The error line is first in the old text and second in the new, so a kept colour or
        // layout would show up in the image.
        const QStringList after = {"/m/x.mp3 - Success", "/m/another name.mp3 - Error"};
        Box used(before);
        (void)used.view.viewport()->grab();  // laid out and drawn once
        QFont font = used.view.font();
        if (newFont) {
            font.setPointSize(12);
            used.view.setFont(font);
        } else {
            used.log.ReplaceLog(TaggerModule::ProgressText);
            for (const QString& line : after)
                used.log.AppendLogLine(line.toStdU16String());
            used.log.Flush();
        }
        // The reference box gets the final text and font from the start and has nothing old to
        // carry over. In the font case the text stays the same, so only the font can make a
        // difference.
        Box fresh(newFont ? before : after, font);
        QCOMPARE(used.view.toPlainText(), fresh.view.toPlainText());
        // Text alone would not reveal stale drawing, so the pixels are compared. Both boxes have
        // to match in size and scroll position for this.
        QCOMPARE(used.view.viewport()->grab().toImage(), fresh.view.viewport()->grab().toImage());
    }

    void aScreenReaderReadsTheTextAndTheSelection()
    {
        Box box({"/m/a.mp3 - Success", "/m/b.mp3 - Error"});
        box.view.setAccessibleName(QStringLiteral("Progress"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box.view);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress"));
        QVERIFY(accessible->state().readOnly);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(box.view.length()));
        QCOMPARE(text->text(0, text->characterCount()), box.view.toPlainText());
        text->setSelection(0, 12, 20);
        QCOMPARE(box.view.selectedText(), QStringLiteral("/m/a.mp3"));
        // Starting from -1 makes the test fail if selection leaves them unset.
        int start = -1, end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 12);
        QCOMPARE(end, 20);
        QCOMPARE(text->offsetAtPoint(box.view.viewport()->mapToGlobal(At(box.view, 2, 3))), 12 + 19 + 3);
    }
};

QTEST_MAIN(LogTest)
#include "test_log.moc"
