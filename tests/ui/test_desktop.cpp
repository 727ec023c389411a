// What a desktop user expects of the windows beyond their layout: Enter on a
// focused button, the splash above the main window and open to the keyboard,
// the tips window that leaves the focus alone, dialogs in the window's font,
// a genre list of normal height, and links readable on a dark background.

#include "UiTest.h"

#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmSplash.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWindow>

using namespace UiTest;

namespace {

// A started program: the main window under its splash.
struct Started {
    TestSupport::TempDir dir;
    std::unique_ptr<Platform::SettingsStore> settings = Platform::OpenSettingsFile(dir / "settings.ini");
    TestUiServices ui;
    std::unique_ptr<VarnelloUi::frmMain> form;
    VarnelloUi::frmSplash* splash = nullptr;

    Started()
    {
        TaggerModule::Main(*settings, ui);
        form.reset(VisibleWindows<VarnelloUi::frmMain>().value(0));
        splash = VisibleWindows<VarnelloUi::frmSplash>().value(0);
    }
    ~Started()
    {
        ui.CloseTips();
        if (splash && VisibleWindows<VarnelloUi::frmSplash>().contains(splash))
            QTest::mouseClick(splash->Picture1, Qt::LeftButton);
        form.reset();
        Settle();
    }
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void enterClicksTheFocusedButton_data()
    {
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
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        if (view == 0)
            emit Control<VarnelloUi::PictureBox>(*w.form, "picLogo")->doubleClicked();
        else if (view < 3)
            Control<QPushButton>(*w.form, "btnMenu", view)->click();
        w.form->activateWindow();
        auto* target = Control<QPushButton>(*w.form, button);
        QSignalSpy clicked(target, &QPushButton::clicked);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTRY_COMPARE(clicked.count(), 1);
        // The keypad's Enter does the same.
        target = Control<QPushButton>(*w.form, button);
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
        QVERIFY(s.splash->windowHandle());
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
        QVERIFY(!s.form->isEnabled());
        // Another key does nothing.
        QTest::keyClick(s.splash, Qt::Key_A);
        Settle();
        QVERIFY(!s.form->isEnabled());
        QTest::keyClick(s.splash, static_cast<Qt::Key>(key));
        Settle();
        QVERIFY(s.form->isEnabled());
        QVERIFY(VisibleWindows<VarnelloUi::frmSplash>().isEmpty());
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
        VarnelloUi::QtUiServices real;
        QFont shown;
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
        const int row = list->sizeHintForRow(0);
        QVERIFY(row > 0);
        // A list of its set number of rows, and the rest under a scroll bar.
        QVERIFY2(list->height() <= row * (genre->maxVisibleItems() + 1),
                 qPrintable(QStringLiteral("%1 px for rows of %2 px").arg(list->height()).arg(row)));
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        genre->hidePopup();
    }

    void linksFollowADarkBackground_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("light") << QColor(240, 240, 240) << QColor(0, 0, 255);
        QTest::newRow("dark") << QColor(40, 40, 40) << QColor(120, 170, 255);
    }

    void linksFollowADarkBackground()
    {
        QFETCH(QColor, window);
        QFETCH(QColor, expected);
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Window, window);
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
            QCOMPARE(Control<QLabel>(*w.form, "Label7")->palette().color(QPalette::WindowText),
                     before.color(QPalette::Window).lightness() < 128 ? before.color(QPalette::Link)
                                                                      : QColor(0, 0, 255));
        }
        QApplication::setPalette(before);
    }
};

QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
