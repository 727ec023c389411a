// What a desktop user expects of the windows beyond their layout: Enter on a
// focused button, the splash above the main window and open to the keyboard,
// the tips window that leaves the focus alone, dialogs in the window's font,
// a genre list of normal height, and links readable on a dark background.

#include "UiTest.h"

#include "support/JournalFixtures.h"
#include "ui/Controls.h"
#include "ui/LogBatcher.h"
#include "ui/LogView.h"
#include "ui/Main.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmSplash.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QUrl>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <filesystem>


using namespace UiTest;

namespace {

// A started program: the main window under its splash.
struct Started {
    // Members are destroyed in reverse order, so the directory must stay first: the settings file
    // is opened inside it, and both have to last until the window and its services are gone.
    TestSupport::TempDir dir;
    std::unique_ptr<Platform::SettingsStore> settings = Platform::OpenSettingsFile(dir / "settings.ini");
    TestUiServices ui;
    std::unique_ptr<VarnelloUi::frmMain> form;
    // Not owned. It may dangle once the splash has gone, so a test that dismisses the splash
    // itself sets this to null.
    VarnelloUi::frmSplash* splash = nullptr;

    // Runs the program's own start and then looks its windows up among the visible ones, because
    // Main hands nothing back. From here on the fixture owns the main window. Both lookups give
    // null when no such window is shown, which is why tests check the splash before using it.
    explicit Started(const QString& startPath = QString())
    {
        TaggerModule::Main(*settings, ui, startPath);
        form.reset(VisibleWindows<VarnelloUi::frmMain>().value(0));
        splash = VisibleWindows<VarnelloUi::frmSplash>().value(0);
    }
    // Takes the windows down from the front to the back: the tips, then the splash, then the main
    // window. The reset is explicit so that the window is deleted while the settings and services
    // it was started with still exist, and Settle runs only after that.
    ~Started()
    {
        ui.CloseTips();
        // The search compares addresses and never follows the pointer, so a splash that is already
        // deleted does no harm here. One still open is dismissed by a click, the way a user does
        // it.
        if (splash && VisibleWindows<VarnelloUi::frmSplash>().contains(splash))
            QTest::mouseClick(Control<VarnelloUi::PictureBox>(*splash, "Picture1"), Qt::LeftButton);
        form.reset();
        Settle();
    }
};

// Gives the index of the first visible frame from 0 to 3, or -1 when none is. A widget counts as
// visible only if its window is shown too, so this works on a shown main window only.
int ShownView(const VarnelloUi::frmMain& form)
{
    for (int i = 0; i < 4; ++i)
        if (Control<QWidget>(form, "frameMain", i)->isVisible())
            return i;
    return -1;
}

// Drags mime data onto a box and drops it there; true when the box took it.
bool Drop(QWidget* box, QMimeData* data)
{
    // Both events are sent, not posted, so the box has handled each one when sendEvent returns and
    // its answer can be read at once. The events only point to the mime data, which must outlive
    // the call and stays with the caller.
    const QPoint at = box->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    if (!enter.isAccepted())
        return false;
    // Reached only after the box accepted the drag. A real drag works the same way: a widget that
    // refuses the enter event never gets the drop.
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    return drop.isAccepted();
}

// The caller owns the returned object. No widget or event takes it over, so the test below keeps
// it in a unique_ptr.
QMimeData* Urls(const QString& path)
{
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, failed ones included, so one
    // row's leftovers do not reach the next.
    void cleanup() { Settle(); }

    void enterClicksTheFocusedButton_data()
    {
        // Views 0 to 2 are opened by the test before the key is pressed. 3 stands for the view the
        // window starts with, where nothing needs to be opened.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("button");
        QTest::newRow("btnMenu(1)") << 3 << "btnMenu(1)";
        QTest::newRow("btnMenu(2)") << 3 << "btnMenu(2)";
        QTest::newRow("Command1") << 3 << "Command1";
        QTest::newRow("btnBrowse(0)") << 0 << "btnBrowse(0)";
        QTest::newRow("btnBrowse(1)") << 1 << "btnBrowse(1)";
        QTest::newRow("btnTagWrite") << 1 << "btnTagWrite";
        QTest::newRow("btnBrowse(2)") << 2 << "btnBrowse(2)";
        QTest::newRow("btnStartTagging") << 2 << "btnStartTagging";
    }

    void enterClicksTheFocusedButton()
    {
        QFETCH(int, view);
        QFETCH(QString, button);
        Window w;
        // Keyboard focus exists only in the active window, so setFocus below would have no effect
        // on the focus until the activation has arrived.
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        // View 0 has no menu button and is reached by a double click on the picture. Views 1 and 2
        // open through the menu button of the same index, and 3 falls through both branches.
        if (view == 0)
            emit Control<VarnelloUi::PictureBox>(*w.form, "picLogo")->doubleClicked();
        else if (view < 3)
            Control<QPushButton>(*w.form, "btnMenu", view)->click();
        // Opening the batch view also shows the tips window, which the offscreen platform
        // activates. The main window has to be made active again before a button in it can take
        // the focus.
        w.form->activateWindow();
        auto* target = Control<QPushButton>(*w.form, button);
        // The spy is attached before the first key and counts on through the second, so the
        // expected totals are 1 and then 2.
        QSignalSpy clicked(target, &QPushButton::clicked);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_COMPARE(clicked.count(), 1);
        // The keypad's Enter does the same.
        target = Control<QPushButton>(*w.form, button);
        // A button that leads to another view may be hidden by its own first click. It can no
        // longer take the focus then, and the second key is left out for that row.
        if (target->isVisible()) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Enter);
            QTRY_COMPARE(clicked.count(), 2);
        }
    }

    void splashStaysAboveTheMainWindow()
    {
        Started s;
        QVERIFY(s.splash);
        // A widget has no window handle until its native window is created. Without this check two
        // null handles could make the comparison below pass for nothing.
        QVERIFY(s.splash->windowHandle());
        // The window system keeps a transient window above its parent. This tie between native
        // windows gives the stacking without making the splash a child widget.
        QCOMPARE(s.splash->windowHandle()->transientParent(), s.form->windowHandle());
        // Not a child widget: it would be disabled with the main window.
        QVERIFY(s.splash->isEnabled());
    }

    void keyOnTheSplashDoesWhatItsClickDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void keyOnTheSplashDoesWhatItsClickDoes()
    {
        QFETCH(int, key);
        Started s;
        // The main window stays disabled for as long as the splash is up, so its enabled state
        // shows whether a key dismissed the splash.
        QVERIFY(!s.form->isEnabled());
        // Another key does nothing.
        QTest::keyClick(s.splash, Qt::Key_A);
        // Pending events are handled before the check, so that a dismissal that was merely queued
        // by the wrong key would be noticed too.
        Settle();
        QVERIFY(!s.form->isEnabled());
        QTest::keyClick(s.splash, static_cast<Qt::Key>(key));
        Settle();
        QVERIFY(s.form->isEnabled());
        QVERIFY(VisibleWindows<VarnelloUi::frmSplash>().isEmpty());
        // The splash is gone, and the fixture's destructor must not look for it again: a later
        // window could have been given the same address.
        s.splash = nullptr;
        QTRY_COMPARE(FocusName(), QStringLiteral("picLogo"));
    }

    void tipsWindowAsksNotToBeActivated()
    {
        Window w;
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnMenu", 2), Qt::LeftButton);
        const auto tips = VisibleWindows<VarnelloUi::frmHelpPopup>();
        QCOMPARE(tips.size(), 1);
        QVERIFY(tips.first()->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!tips.first()->windowIcon().isNull());
        // The offscreen platform activates every window it shows; that the
        // window manager leaves the focus alone is checked in a real X server.
        QCOMPARE(FocusName(), QStringLiteral("picLogo"));
    }

    void dialogsUseTheMainWindowsFont()
    {
        Window w;
        // The window's own test services only record messages. The real ones are needed here to
        // get an actual message box whose font can be read.
        VarnelloUi::QtUiServices real;
        QFont shown;
        // The handler has to be set before ShowMessage, which returns only when the box is
        // answered. The handler reads the font and then presses OK, so the captured variable is
        // filled by the time the comparison runs.
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->font();
            box->button(QMessageBox::Ok)->click();
        });
        real.ShowMessage(w.form.get(), QStringLiteral("Tag has been written."), QStringLiteral("Success!"),
                         VarnelloUi::UiServices::Icon::Information);
        QCOMPARE(shown.family(), w.form->font().family());
        QCOMPARE(shown.pointSizeF(), w.form->font().pointSizeF());

        QFont asked;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            asked = box->font();
            box->button(QMessageBox::No)->click();
        });
        // The answer is ignored, as only the font matters. No is pressed just to let the call
        // return.
        real.AskYesNo(w.form.get(), QStringLiteral("Undo?"), QStringLiteral("Undo"));
        QCOMPARE(asked.family(), w.form->font().family());
    }

    void genreListOpensAsAScrollingList()
    {
        Window w;
        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        auto* genre = Control<QComboBox>(*w.form, "cboTagGenre");
        genre->showPopup();
        QAbstractItemView* list = genre->view();
        QTRY_VERIFY(list->isVisible());
        // The height limit is measured in rows, so it holds for any font. One row more than the
        // set number leaves room for the frame: with 10 visible items and rows of 17 px, up to 187
        // px pass.
        const int row = list->sizeHintForRow(0);
        QVERIFY(row > 0);
        // A list of its set number of rows, and the rest under a scroll bar.
        QVERIFY2(list->height() <= row * (genre->maxVisibleItems() + 1),
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(list->height()).arg(row)));
        // A maximum above 0 means that the entries do not all fit. Together with the height limit
        // this shows a list that scrolls rather than one that is merely short.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        genre->hidePopup();
    }

    void startPathOpensItsView_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("a file opens the tag editor") << false;
        QTest::newRow("a directory opens the batch view") << true;
    }

    void startPathOpensItsView()
    {
        QFETCH(bool, directory);
        TestSupport::TempDir dir;
        const std::string file = dir / "Song.mp3";
        TestSupport::WriteAll(file, TestSupport::Audio(300) + TestSupport::TrailerWithTitle("From the shell"));
        const QString path = QString::fromStdString(directory ? TestSupport::Utf8Path(dir.Path()) : file);
        Started s(path);
        // The splash still comes first.
        QVERIFY(s.splash);
        QVERIFY(!s.form->isEnabled());
        QCOMPARE(ShownView(*s.form), directory ? 2 : 1);
        if (directory) {
            QCOMPARE(Control<QLineEdit>(*s.form, "txtFile", 2)->text(), path);
            QCOMPARE(s.ui.tipsShown, 1);
        } else {
            QCOMPARE(Control<QLineEdit>(*s.form, "txtFile", 1)->text(), path);
            QCOMPARE(Control<QLineEdit>(*s.form, "txtTagTitle")->text().trimmed(), QStringLiteral("From the shell"));
        }
    }

    void dropsFillThePathBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("dropDirectory");
        QTest::addColumn<bool>("taken");
        QTest::newRow("file on the information view") << 0 << false << true;
        QTest::newRow("file on the tag editor") << 1 << false << true;
        QTest::newRow("directory on the batch view") << 2 << true << true;
        QTest::newRow("directory on the tag editor") << 1 << true << false;
        QTest::newRow("file on the batch view") << 2 << false << false;
        // 4: the rename view's directory box.
        QTest::newRow("directory on the rename view") << 4 << true << true;
        QTest::newRow("file on the rename view") << 4 << false << false;
    }

    void dropsFillThePathBoxes()
    {
        QFETCH(int, box);
        QFETCH(bool, dropDirectory);
        QFETCH(bool, taken);
        Window w;
        const std::string file = w.dir / "Dropped.mp3";
        TestSupport::WriteAll(file, "\xFF\xFB\x90\x64" + TestSupport::Audio(300) + TestSupport::TrailerWithTitle("Dropped"));
        const QString path = QString::fromStdString(dropDirectory ? TestSupport::Utf8Path(w.dir.Path()) : file);
        if (box == 0)
            emit Control<VarnelloUi::PictureBox>(*w.form, "picLogo")->doubleClicked();
        else
            Control<QPushButton>(*w.form, "btnMenu", std::min(box, 2))->click();
        if (box == 4)
            Control<QPushButton>(*w.form, "btnRenameView")->click();
        auto* target = box == 4 ? Control<QLineEdit>(*w.form, "txtRenameDir") : Control<QLineEdit>(*w.form, "txtFile", box);
        target->setText(QStringLiteral("before"));
        std::unique_ptr<QMimeData> data(Urls(path));
        const bool took = Drop(target, data.get());
        QCOMPARE(took, taken);
        if (!taken)
            return;
        QCOMPARE(target->text(), path);
        if (box == 0)
            QVERIFY(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().contains(QStringLiteral("Dropped")));
        if (box == 1)
            QCOMPARE(Control<QLineEdit>(*w.form, "txtTagTitle")->text().trimmed(), QStringLiteral("Dropped"));
    }

    void everyFocusableControlHasAnAccessibleName()
    {
        Window w;
        QStringList unnamed;
        int focusable = 0;
        for (QWidget* control : w.form->findChildren<QWidget*>()) {
            const QString name = control->objectName();
            if (control->focusPolicy() == Qt::NoFocus || name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            ++focusable;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << name;
        }
        // The layout's 30, the check boxes for values from tags and for whole
        // separators, the preview button, the three links (by a click or a
        // mnemonic), the way to the rename view and its eight.
        QCOMPARE(focusable, 45);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));

        // The boxes are named by their labels, which are their buddies.
        QCOMPARE(Control<QLabel>(*w.form, "lblTagArtist")->buddy(), Control<QLineEdit>(*w.form, "txtTagArtist"));
        QCOMPARE(Control<QLineEdit>(*w.form, "txtTagArtist")->accessibleName(), QStringLiteral("Artist"));
        QCOMPARE(Control<QComboBox>(*w.form, "cboNameFormats")->accessibleName(), QStringLiteral("File Name Format"));
        QCOMPARE(Control<QLineEdit>(*w.form, "txtComment")->accessibleName(), QStringLiteral("Set Comment to"));
        for (const char* picture : {"Picture1", "Picture2"})
            QVERIFY(Control<QWidget>(*w.form, picture)->accessibleDescription().contains(QStringLiteral("decoration"),
                                                                                         Qt::CaseInsensitive));
    }

    void logShowsOutcomesWithoutChangingItsText()
    {
        Window w;
        const std::string root = w.dir / "Music";
        std::filesystem::create_directories(root);
        TestSupport::WriteAll(root + "/Alpha - One.mp3", TestSupport::Audio(300));
        TestSupport::WriteAll(root + "/Beta - Two.mp3", TestSupport::Audio(300));
        // A file no run can write: its line ends in " - Error".
        const UnwritableFile gamma(root + "/Gamma - Three.mp3");
        Control<QPushButton>(*w.form, "btnMenu", 2)->click();
        Control<QLineEdit>(*w.form, "txtFile", 2)->setText(QString::fromStdString(root));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnStartTagging"), Qt::LeftButton);

        auto* log = Control<VarnelloUi::LogView>(*w.form, "txtProgress");
        const QStringList lines = log->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Progress..."));
        const int errors = static_cast<int>(lines.filter(QRegularExpression(QStringLiteral(" - Error$"))).size());
        const int successes = static_cast<int>(lines.filter(QRegularExpression(QStringLiteral(" - Success$"))).size());
        QCOMPARE(errors, 1);
        QCOMPARE(successes, 2);
        // The counts in the last line and in the tooltip alike.
        const QString counts = QStringLiteral("3 files: 2 tagged, 1 error, 0 with warnings");
        QCOMPARE(lines.last(), counts);
        QCOMPARE(log->toolTip(), counts);

        // The end of the newest line is in view.
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
        QCOMPARE(log->cursorPosition(), log->length());
        const QRect cursor = log->cursorRect();
        QVERIFY(log->viewport()->rect().contains(cursor.center()));

        // Error lines are drawn in the error colour, the others in the text colour.
        const QColor text = log->palette().color(QPalette::Text);
        const QColor error = VarnelloUi::LogView::ErrorColour(log->palette());
        for (int line = 0; line < lines.size(); ++line)
            QCOMPARE(DrawnColour(*log, line, {text, error}), lines[line].endsWith(QStringLiteral(" - Error")) ? error : text);
    }

    void linksFollowADarkBackground_data()
    {
        // The palette's link colour is the same in both rows. A light window ignores it and keeps
        // plain blue, while a dark one uses it.
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("light") << QColor(240, 240, 240) << QColor(0, 0, 255);
        QTest::newRow("dark") << QColor(40, 40, 40) << QColor(120, 170, 255);
    }

    void linksFollowADarkBackground()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, expected);
        // The palette belongs to the whole application, so it is saved here to be put back for the
        // tests that follow.
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Window, window);
        // Lightness runs from 0 to 255 and 128 splits dark from light: the grey of 40 gets white
        // text, the grey of 240 black.
        palette.setColor(QPalette::WindowText, window.lightness() < 128 ? Qt::white : Qt::black);
        palette.setColor(QPalette::Link, QColor(120, 170, 255));
        QApplication::setPalette(palette);
        {
            Window w;
            for (const char* name : {"Label7", "Label8", "Label9"})
                QCOMPARE(Control<QLabel>(*w.form, name)->palette().color(QPalette::WindowText), expected);
            // A palette changed while the window is open is followed too.
            QApplication::setPalette(before);
            Settle();
            // The palette the test run started with may itself be light or dark, so the expected
            // colour is worked out by the same rule instead of being fixed.
            QCOMPARE(Control<QLabel>(*w.form, "Label7")->palette().color(QPalette::WindowText),
                     before.color(QPalette::Window).lightness() < 128 ? before.color(QPalette::Link)
                                                                      : QColor(0, 0, 255));
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
