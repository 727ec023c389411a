// Start-up, the main window's views, the focus order, the tips, link and exit windows.

#include "UiTest.h"

#include "batch/Formats.h"
#include "ui/Controls.h"
#include "ui/LogView.h"
#include "ui/Main.h"
#include "ui/Texts.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmSplash.h"
#include "ui/frmSplashOut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>

using namespace UiTest;

namespace {

// Receives what QDesktopServices hands to the handler of a scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name through Qt's meta-object system, so it has to be a slot of that name in a
    // Q_OBJECT class.
    void open(const QUrl& url) { urls << url; }
};

// Returns the index of the one visible view, -1 for none and -2 for several. With views 1 and 3
// both visible, the value goes from -1 to 1 and then to -2, where it stays. The form has to be
// shown, since a child of a hidden window does not count as visible.
int ShownView(const VarnelloUi::frmMain& form)
{
    int shown = -1;
    for (int i = 0; i < 4; ++i)
        if (Control<QFrame>(form, "frameMain", i)->isVisible())
            shown = shown == -1 ? i : -2;
    return shown;
}

// Notes the focused control first and then presses Tab, so the list starts with the current focus,
// which ends up that many steps further on. Some control must have the focus.
QStringList TabCycle(int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        names << FocusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return names;
}

// Works on the outer size, frame included, with halves rounded down. An outer size of 485 by 271
// on a 1280 by 1024 screen gives an offset of 397 and 376. The screen's own corner is added
// because a second screen need not start at zero.
QPoint CentredPlace(const QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    return screen.topLeft() + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

void Activate(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Each screen ratio draws from the nearest render that is at least as
    // fine, brought to the screen's own pixels: every picture, every ratio.
    void picturesAreDrawnForTheScreensRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("render");
        QTest::newRow("1x") << qreal(1) << qreal(1);
        QTest::newRow("1.25x") << qreal(1.25) << qreal(1.5);
        QTest::newRow("1.5x") << qreal(1.5) << qreal(1.5);
        QTest::newRow("1.75x") << qreal(1.75) << qreal(2);
        QTest::newRow("2x") << qreal(2) << qreal(2);
        QTest::newRow("3x") << qreal(3) << qreal(2);
    }

    void picturesAreDrawnForTheScreensRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(qreal, render);
        QCOMPARE(VarnelloUi::PictureScaleFor(ratio), render);
        const struct {
            const char* name;
            QSize size;
        } pictures[] = {{"logo", {445, 37}},         {"editor-strip", {51, 199}}, {"editor-corner", {208, 108}},
                        {"splash", {485, 271}},      {"splashout", {357, 214}}};
        for (const auto& picture : pictures) {
            const QPixmap pixmap = VarnelloUi::LoadPicture(QLatin1String(picture.name), picture.size, ratio);
            QVERIFY2(!pixmap.isNull(), picture.name);
            QCOMPARE(pixmap.size(), picture.size * ratio);
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
            // Drawn, not blank: the picture's centre is not transparent.
            QCOMPARE(pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2).alpha(), 255);
        }
    }

    void cleanup()
    {
        // A failed check returns from its test at once and can leave windows open, which the next
        // test would count as its own. Windows with a parent are skipped, as they belong to their
        // owner.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && !w->parentWidget())
                w->close();
        Settle();
    }

    // The form has to stay shut off until the splash is clicked: menu clicks, a key press, a logo
    // double-click and closing must all have no effect. The same menu click is repeated at the end
    // to show that it works once the splash is gone.
    void startupShowsDisabledWelcomeUntilSplashClicked()
    {
        TestSupport::TempDir dir;
        auto settings = Platform::OpenSettingsFile(dir / "settings.ini");
        TestUiServices ui;
        TaggerModule::Main(*settings, ui);

        // Main hands back no windows, so they are looked up among the visible ones.
        const auto mains = VisibleWindows<VarnelloUi::frmMain>();
        const auto splashes = VisibleWindows<VarnelloUi::frmSplash>();
        QCOMPARE(mains.size(), 1);
        QCOMPARE(splashes.size(), 1);
        // The test takes over the form here. Being declared after the settings and the services,
        // it is deleted before them.
        std::unique_ptr<VarnelloUi::frmMain> form(mains.first());
        VarnelloUi::frmSplash* splash = splashes.first();

        // View 3 is the welcome view.
        QCOMPARE(ShownView(*form), 3);
        QVERIFY(!form->isEnabled());
        QCOMPARE(splash->frameGeometry().topLeft(), CentredPlace(*splash));
        QVERIFY(!splash->windowFlags().testFlag(Qt::WindowTitleHint));
        QCOMPARE(splash->size(), QSize(485, 271));

        // Input and the close are ignored while the splash is up.
        QTest::mouseClick(Control<QPushButton>(*form, "btnMenu", 2), Qt::LeftButton);
        // With the form enabled, this would open the information view, number 0.
        QTest::mouseDClick(Control<VarnelloUi::PictureBox>(*form, "picLogo"), Qt::LeftButton);
        QTest::keyClick(Control<QPushButton>(*form, "btnMenu", 1), Qt::Key_Space);
        QCOMPARE(ShownView(*form), 3);
        // The batch button opens the tips, so a count of zero shows that its click did not get
        // through.
        QCOMPARE(ui.tipsShown, 0);
        // QWidget::close returns false when the window refuses the close event.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        // A refused close must not leave the form marked as closing.
        QVERIFY(!form->IsClosing());
        QVERIFY(VisibleWindows<VarnelloUi::frmSplashOut>().isEmpty());
        // Nor does the splash go any other way than by its click.
        QVERIFY(!splash->close());
        // Gives a pending close or deletion the chance to take effect before the splash is counted
        // again.
        Settle();
        QCOMPARE(VisibleWindows<VarnelloUi::frmSplash>().size(), 1);
        QVERIFY(!form->isEnabled());

        // The picture takes the click, at a point near the middle of the 485 by 271 splash.
        QTest::mouseClick(Control<VarnelloUi::PictureBox>(*splash, "Picture1"), Qt::LeftButton, {}, QPoint(240, 130));
        Settle();
        QVERIFY(form->isEnabled());
        QVERIFY(VisibleWindows<VarnelloUi::frmSplash>().isEmpty());
        QCOMPARE(FocusName(), QStringLiteral("picLogo"));

        QTest::mouseClick(Control<QPushButton>(*form, "btnMenu", 2), Qt::LeftButton);
        QCOMPARE(ShownView(*form), 2);
    }

    void loadStepFillsTheWindow()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Varnello"));
        QCOMPARE(form.size(), QSize(445, 377));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));

        QCOMPARE(form.frameGeometry().topLeft(), CentredPlace(form));

        QCOMPARE(ShownView(form), 3);
        QVERIFY(Control<QPushButton>(form, "btnMenu", 0)->isHidden());
        QCOMPARE(Control<QLabel>(form, "lblWelcome")->text().split(QLatin1Char('\n')), VarnelloUi::Texts::WelcomeLines());
        QCOMPARE(VarnelloUi::Texts::WelcomeLines().size(), 10);
        QVERIFY(Control<QLabel>(form, "lblWelcome")->text().contains(QStringLiteral("It is written in C++")));

        QCOMPARE(Control<QComboBox>(form, "cboTagGenre")->count(), 256);
        QCOMPARE(Control<QComboBox>(form, "cboTagGenre")->itemText(0), QStringLiteral("0"));
        QCOMPARE(Control<QComboBox>(form, "cboTagGenre")->itemText(255), QStringLiteral("255"));
        QCOMPARE(Control<QComboBox>(form, "cboTagGenre")->currentText(), QStringLiteral("0"));
        QVERIFY(!Control<QComboBox>(form, "cboTagGenre")->isEditable());

        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->itemText(i), Field(TaggerModule::DefaultFormats[i]));
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->currentText(), QStringLiteral("%Artist% - %Title%"));
        QCOMPARE(form.NameFormatIndex(), 0);

        for (QCheckBox* box : {Control<QCheckBox>(form, "chkTruncLastSpace"), Control<QCheckBox>(form, "chkAllFiles"), Control<QCheckBox>(form, "chkTrimSpaces"), Control<QCheckBox>(form, "chkSubDirs"),
                               Control<QCheckBox>(form, "chkComment"), Control<QCheckBox>(form, "chkFromTags"),
                               Control<QCheckBox>(form, "chkWholeSeparators")})
            QCOMPARE(box->checkState(), Qt::Unchecked);
        QVERIFY(Control<QCheckBox>(form, "chkWholeSeparators")->isEnabled());
        QVERIFY(Control<QLineEdit>(form, "txtComment")->text().isEmpty());
        QCOMPARE(Control<QLineEdit>(form, "txtComment")->maxLength(), 30);
        QVERIFY(Control<VarnelloUi::LogView>(form, "txtProgress")->isReadOnly());
        QVERIFY(Control<VarnelloUi::LogView>(form, "txtProgress")->toPlainText().isEmpty());
    }

    void windowIconHasEveryDesktopSize()
    {
        Window w;
        QList<QSize> sizes = w.form->windowIcon().availableSizes();
        // The sizes are sorted so that the order in which the icon reports them does not matter.
        // Width alone is enough, as no two expected sizes share one.
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        const QList<QSize> expected = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        QCOMPARE(sizes, expected);
    }

    void controlsSitWhereTheTablesPutThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("picLogo") << "picLogo" << QRect(0, 0, 6675, 555);
        QTest::newRow("btnMenu(1)") << "btnMenu(1)" << QRect(0, 540, 3315, 315);
        QTest::newRow("btnMenu(2)") << "btnMenu(2)" << QRect(3360, 540, 3315, 315);
        QTest::newRow("Command1") << "Command1" << QRect(3300, 540, 75, 315);
        QTest::newRow("frameMain(2)") << "frameMain(2)" << QRect(60, 900, 6555, 4695);
        QTest::newRow("txtFile(2)") << "txtFile(2)" << QRect(900, 240, 4575, 315);
        QTest::newRow("btnStartTagging") << "btnStartTagging" << QRect(3720, 1900, 1815, 615);
        QTest::newRow("txtProgress") << "txtProgress" << QRect(180, 3240, 6255, 1335);
        QTest::newRow("txtTagYear") << "txtTagYear" << QRect(1980, 2820, 855, 315);
        QTest::newRow("Picture2") << "Picture2" << QRect(3120, 2880, 3120, 1620);
        QTest::newRow("Label9") << "Label9" << QRect(2610, 4260, 3555, 255);
        QTest::newRow("btnMenu(0)") << "btnMenu(0)" << QRect(0, 540, 1995, 315);
        QTest::newRow("frameMain(0)") << "frameMain(0)" << QRect(60, 900, 6555, 4695);
        QTest::newRow("frameMain(1)") << "frameMain(1)" << QRect(60, 900, 6555, 4695);
        QTest::newRow("frameMain(3)") << "frameMain(3)" << QRect(60, 900, 6555, 4695);
        QTest::newRow("lblFile") << "lblFile" << QRect(120, 300, 795, 255);
        QTest::newRow("txtFile(0)") << "txtFile(0)" << QRect(900, 240, 4575, 315);
        QTest::newRow("btnBrowse(0)") << "btnBrowse(0)" << QRect(5580, 240, 855, 315);
        QTest::newRow("Label1") << "Label1" << QRect(120, 840, 1755, 255);
        QTest::newRow("txtInfo") << "txtInfo" << QRect(120, 1080, 6315, 3495);
        QTest::newRow("Label2") << "Label2" << QRect(120, 300, 795, 255);
        QTest::newRow("txtFile(1)") << "txtFile(1)" << QRect(900, 240, 4575, 315);
        QTest::newRow("btnBrowse(1)") << "btnBrowse(1)" << QRect(5580, 240, 855, 315);
        QTest::newRow("lblTagArtist") << "lblTagArtist" << QRect(180, 960, 1575, 255);
        QTest::newRow("lblTagTitle") << "lblTagTitle" << QRect(180, 1440, 1575, 255);
        QTest::newRow("lblTagAlbum") << "lblTagAlbum" << QRect(180, 1920, 1575, 255);
        QTest::newRow("lblTagComment") << "lblTagComment" << QRect(180, 2400, 1575, 255);
        QTest::newRow("lblTagYear") << "lblTagYear" << QRect(180, 2880, 1575, 255);
        QTest::newRow("lblTagGenre") << "lblTagGenre" << QRect(180, 3360, 1575, 255);
        QTest::newRow("txtTagArtist") << "txtTagArtist" << QRect(1980, 900, 4395, 315);
        QTest::newRow("txtTagTitle") << "txtTagTitle" << QRect(1980, 1380, 4395, 315);
        QTest::newRow("txtTagAlbum") << "txtTagAlbum" << QRect(1980, 1860, 4395, 315);
        QTest::newRow("txtTagComment") << "txtTagComment" << QRect(1980, 2340, 4395, 315);
        QTest::newRow("cboTagGenre") << "cboTagGenre" << QRect(1980, 3300, 855, 315);
        QTest::newRow("btnTagWrite") << "btnTagWrite" << QRect(180, 4050, 1935, 495);
        QTest::newRow("Picture1") << "Picture1" << QRect(180, 900, 765, 2985);
        QTest::newRow("Label3") << "Label3" << QRect(120, 300, 795, 255);
        QTest::newRow("btnBrowse(2)") << "btnBrowse(2)" << QRect(5580, 240, 855, 315);
        QTest::newRow("lblNameFormat") << "lblNameFormat" << QRect(180, 960, 1395, 255);
        QTest::newRow("cboNameFormats") << "cboNameFormats" << QRect(1560, 900, 4275, 315);
        QTest::newRow("Label12") << "Label12" << QRect(5880, 960, 495, 255);
        QTest::newRow("chkTruncLastSpace") << "chkTruncLastSpace" << QRect(180, 1380, 5055, 315);
        QTest::newRow("chkAllFiles") << "chkAllFiles" << QRect(180, 1740, 2595, 315);
        QTest::newRow("chkTrimSpaces") << "chkTrimSpaces" << QRect(180, 2100, 2595, 315);
        QTest::newRow("chkSubDirs") << "chkSubDirs" << QRect(180, 2460, 2595, 315);
        QTest::newRow("chkWholeSeparators") << "chkWholeSeparators" << QRect(5250, 1380, 1230, 315);
        QTest::newRow("chkComment") << "chkComment" << QRect(180, 2850, 1695, 255);
        QTest::newRow("txtComment") << "txtComment" << QRect(1800, 2820, 4515, 315);
        QTest::newRow("lblWelcome") << "lblWelcome" << QRect(120, 240, 6315, 3135);
        QTest::newRow("Label4") << "Label4" << QRect(150, 3540, 1275, 255);
        QTest::newRow("Label5") << "Label5" << QRect(150, 3900, 2115, 255);
        QTest::newRow("Label6") << "Label6" << QRect(150, 4260, 2415, 255);
        QTest::newRow("Label7") << "Label7" << QRect(2610, 3540, 3555, 255);
        QTest::newRow("Label8") << "Label8" << QRect(2610, 3900, 3555, 255);
    }

    // The lookup goes by object name, with the index in brackets for controls that share a name,
    // and finds hidden controls too.
    void controlsSitWhereTheTablesPutThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        Window w;
        auto* control = w.form->findChild<QWidget*>(name);
        QVERIFY(control);
        // The expected value goes through TwipsRect, so the row checks the table and not the
        // conversion. Whole windows are compared in pixels in other tests.
        QCOMPARE(control->geometry(), VarnelloUi::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void controlsHaveTheirFontsAndSettings()
    {
        Window w;
        const VarnelloUi::frmMain& form = *w.form;
        // This reads the family and size that were asked for, not the font the system substitutes,
        // so it does not need those fonts installed. The exact comparison works because 9.75 and
        // 8.25 have exact binary values.
        auto hasFont = [](const QWidget* control, const QString& family, qreal points) {
            return control->font().family() == family && control->font().pointSizeF() == points;
        };
        QVERIFY(hasFont(Control<QPlainTextEdit>(form, "txtInfo"), "Courier New", 9.75));
        QVERIFY(hasFont(Control<VarnelloUi::LogView>(form, "txtProgress"), "Courier New", 9));
        // As wide as the font itself, not narrowed as the window's default is.
        const QString sample = QStringLiteral("/m/Alpha - One.mp3 - Success");
        // Narrowing shows in neither the family nor the size, so the same sample is measured in
        // both fonts.
        QCOMPARE(QFontMetricsF(Control<VarnelloUi::LogView>(form, "txtProgress")->font()).horizontalAdvance(sample),
                 QFontMetricsF(VarnelloUi::NamedFont(QStringLiteral("Courier New"), 9)).horizontalAdvance(sample));
        // The casts give plain labels and link labels one common type, which the list needs.
        for (const QWidget* label : {static_cast<const QWidget*>(Control<QLabel>(form, "lblWelcome")), static_cast<const QWidget*>(Control<QLabel>(form, "Label4")),
                                     static_cast<const QWidget*>(Control<QLabel>(form, "Label5")), static_cast<const QWidget*>(Control<QLabel>(form, "Label6")),
                                     static_cast<const QWidget*>(Control<VarnelloUi::LinkLabel>(form, "Label7")), static_cast<const QWidget*>(Control<VarnelloUi::LinkLabel>(form, "Label8")),
                                     static_cast<const QWidget*>(Control<VarnelloUi::LinkLabel>(form, "Label9"))})
            QVERIFY2(hasFont(label, "Arial", 9), qPrintable(label->objectName()));
        QVERIFY(Control<QLabel>(form, "lblWelcome")->wordWrap());

        QVERIFY(Control<QPlainTextEdit>(form, "txtInfo")->isReadOnly());
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(Control<VarnelloUi::LogView>(form, "txtProgress")->isReadOnly());
        QCOMPARE(Control<VarnelloUi::LogView>(form, "txtProgress")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Control<VarnelloUi::LogView>(form, "txtProgress")->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        for (const QLabel* label : {Control<QLabel>(form, "lblTagArtist"), Control<QLabel>(form, "lblTagTitle"), Control<QLabel>(form, "lblTagAlbum"), Control<QLabel>(form, "lblTagComment"),
                                    Control<QLabel>(form, "lblTagYear"), Control<QLabel>(form, "lblTagGenre")})
            QVERIFY2(label->alignment().testFlag(Qt::AlignRight), qPrintable(label->objectName()));
        for (const QLineEdit* box : {Control<QLineEdit>(form, "txtTagArtist"), Control<QLineEdit>(form, "txtTagTitle"), Control<QLineEdit>(form, "txtTagAlbum"), Control<QLineEdit>(form, "txtTagComment")})
            QCOMPARE(box->maxLength(), 30);
        QCOMPARE(Control<QLineEdit>(form, "txtTagYear")->maxLength(), 4);
        // Unlike the genre box, this one accepts a format typed by hand.
        QVERIFY(Control<QComboBox>(form, "cboNameFormats")->isEditable());

        // This window and the exit window below are built but not shown: their layout has to be
        // complete after construction.
        VarnelloUi::frmHelpPopup tips;
        QVERIFY(hasFont(Control<QLabel>(tips, "lblHelp"), "Arial", 8.25));
        // The frame starts 75 twips above the window's edge, so its top line is cut off. The 4680
        // twips that remain are 312 pixels, the height of the tips window.
        QCOMPARE(Control<QFrame>(tips, "Frame1")->geometry(), VarnelloUi::TwipsRect(0, -75, 5175, 4755));
        QCOMPARE(Control<QLabel>(tips, "lblHelp")->geometry(), VarnelloUi::TwipsRect(120, 240, 4935, 4395));
        VarnelloUi::frmSplashOut goodbye;
        QVERIFY(hasFont(Control<QLabel>(goodbye, "Label1"), "Arial", 9));
        QCOMPARE(Control<QLabel>(goodbye, "Label1")->geometry(), VarnelloUi::TwipsRect(60, 30, 5355, 255));
        // 300 plus 3210 twips is 234 pixels, the height of the exit window, so the picture reaches
        // the bottom.
        QCOMPARE(Control<VarnelloUi::PictureBox>(goodbye, "Picture1")->geometry(), VarnelloUi::TwipsRect(0, 300, 5355, 3210));
        // Keeps the countdown from running out while this window is only being measured.
        Control<QTimer>(goodbye, "Timer1")->stop();
    }

    void tabCyclesThroughTheShownView_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("welcome") << -1
                                 << QStringList{"picLogo", "btnMenu(1)", "btnMenu(2)", "Command1"};
        QTest::newRow("file information") << 0
                                          << QStringList{"picLogo",    "btnMenu(1)",   "btnMenu(2)", "txtFile(0)",
                                                         "txtInfo",    "btnBrowse(0)", "Command1"};
        QTest::newRow("tag editor") << 1
                                    << QStringList{"picLogo",       "btnMenu(1)",  "btnMenu(2)",   "btnBrowse(1)",
                                                   "txtFile(1)",    "txtTagArtist", "txtTagTitle", "txtTagAlbum",
                                                   "txtTagComment", "txtTagYear",  "cboTagGenre",  "btnTagWrite",
                                                   "Command1",      "Picture1",    "Picture2"};
        QTest::newRow("batch") << 2
                               << QStringList{"picLogo",         "btnMenu(1)",    "btnMenu(2)", "cboNameFormats",
                                              "txtFile(2)",      "btnBrowse(2)",  "chkTruncLastSpace",
                                              "chkTrimSpaces",   "chkAllFiles",   "btnStartTagging",
                                              "btnPreview",      "chkWholeSeparators", "btnRenameView", "chkSubDirs",
                                              "chkFromTags",     "chkComment",
                                              "txtComment",      "Command1",      "txtProgress"};
    }

    // Each row walks its list twice. A single round would not show whether the last control leads
    // back to the first.
    void tabCyclesThroughTheShownView()
    {
        QFETCH(int, menu);
        QFETCH(QStringList, cycle);
        Window w;
        Activate(w.form.get());
        if (menu >= 0)
            Control<QPushButton>(*w.form, "btnMenu", menu)->click();
        // Needed a second time because the batch button opens the tips window, which can take the
        // activation away from the form.
        Activate(w.form.get());
        QCOMPARE(FocusName(), QStringLiteral("picLogo"));
        // Twice round, to see it wrap.
        QCOMPARE(TabCycle(2 * cycle.size()), cycle + cycle);
    }

    // Fills in one view, goes to another and comes back. The path boxes share a name and differ by
    // index, so a mix-up between views would show as the wrong text.
    void switchingViewsKeepsWhatWasTyped()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Activate(&form);
        Control<QPushButton>(form, "btnMenu", 1)->click();
        QCOMPARE(ShownView(form), 1);
        Control<QLineEdit>(form, "txtFile", 1)->setFocus();
        QTest::keyClicks(Control<QLineEdit>(form, "txtFile", 1), QStringLiteral("/some/file.mp3"));
        QTest::keyClicks(Control<QLineEdit>(form, "txtTagArtist"), QStringLiteral("Someone"));
        Control<QComboBox>(form, "cboTagGenre")->setCurrentIndex(17);

        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        QCOMPARE(ShownView(form), 2);
        // Changing the view puts the focus back on the logo, whatever had it before.
        QCOMPARE(FocusName(), QStringLiteral("picLogo"));
        // The keys are sent to the box itself, so it does not matter that the logo has the focus.
        QTest::keyClicks(Control<QLineEdit>(form, "txtFile", 2), QStringLiteral("/music"));
        Control<QCheckBox>(form, "chkSubDirs")->setChecked(true);

        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 1), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(form, "txtFile", 1)->text(), QStringLiteral("/some/file.mp3"));
        QCOMPARE(Control<QLineEdit>(form, "txtTagArtist")->text(), QStringLiteral("Someone"));
        QCOMPARE(Control<QComboBox>(form, "cboTagGenre")->currentText(), QStringLiteral("17"));
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(form, "txtFile", 2)->text(), QStringLiteral("/music"));
        QVERIFY(Control<QCheckBox>(form, "chkSubDirs")->isChecked());
    }

    void tipsWindowStaysSingleAndReopens()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        QCOMPARE(w.ui.tipsShown, 2);
        auto tips = VisibleWindows<VarnelloUi::frmHelpPopup>();
        QCOMPARE(tips.size(), 1);
        QCOMPARE(tips.first()->windowTitle(), QStringLiteral("Tips..."));
        // The sixteen lines of help, then the extended formats' line.
        QCOMPARE(Control<QLabel>(*tips.first(), "lblHelp")->text().split(QLatin1Char('\n')),
                 VarnelloUi::Texts::HelpLines() + VarnelloUi::Texts::ExtendedHelpLines());
        QCOMPARE(VarnelloUi::Texts::HelpLines().size(), 16);
        QVERIFY(Control<QLabel>(*tips.first(), "lblHelp")->toolTip().contains(QStringLiteral("%Track%")));
        QVERIFY(tips.first()->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!tips.first()->parentWidget());
        QCOMPARE(tips.first()->size(), QSize(345, 312));

        // Other views leave it alone.
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 1), Qt::LeftButton);
        QTest::mouseDClick(Control<VarnelloUi::PictureBox>(form, "picLogo"), Qt::LeftButton);
        QCOMPARE(VisibleWindows<VarnelloUi::frmHelpPopup>().size(), 1);

        tips.first()->close();
        Settle();
        QVERIFY(VisibleWindows<VarnelloUi::frmHelpPopup>().isEmpty());
        QVERIFY(!w.ui.Tips());

        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        tips = VisibleWindows<VarnelloUi::frmHelpPopup>();
        QCOMPARE(tips.size(), 1);
        QCOMPARE(Control<QLabel>(*tips.first(), "lblHelp")->text(),
                 VarnelloUi::Texts::JoinLines(VarnelloUi::Texts::HelpLines() + VarnelloUi::Texts::ExtendedHelpLines()));
    }

    // With no window manager the tips window is placed by the program (the
    // real-window test shows when): beside the main window, not over it, to
    // its right where the screen has room, else to its left.
    void tipsWindowIsPlacedBesideTheMainWindow_data()
    {
        QTest::addColumn<QString>("where");  // of the main window on the screen
        QTest::addColumn<QString>("side");   // of the tips window
        QTest::newRow("at the left edge") << "left" << "right";
        QTest::newRow("at the right edge") << "right" << "left";
        QTest::newRow("in the middle of a narrow screen") << "middle" << "screen's right edge";
    }

    void tipsWindowIsPlacedBesideTheMainWindow()
    {
        QFETCH(QString, where);
        QFETCH(QString, side);
        // A window that leaves room for the tips on one side, or one too wide
        // for both side by side (the platform's screen is 800 pixels wide).
        QWidget main;
        const QRect screen = main.screen()->availableGeometry();
        main.setFixedSize(where == QLatin1String("middle") ? screen.width() * 3 / 4 : screen.width() / 2,
                          VarnelloUi::Px(5655));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const int width = main.frameGeometry().width();
        const int x = where == QLatin1String("left") ? screen.left()
                      : where == QLatin1String("right") ? screen.right() + 1 - width
                                                        : screen.left() + (screen.width() - width) / 2;
        main.move(x, screen.top() + 20);
        VarnelloUi::frmHelpPopup tips;
        tips.show();
        tips.PlaceBeside(main);
        const QRect placed = tips.frameGeometry();
        const QRect outer = main.frameGeometry();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("tips at %1,%2").arg(placed.x()).arg(placed.y())));
        QCOMPARE(placed.top(), outer.top());
        if (side == QLatin1String("right"))
            QVERIFY(placed.left() > outer.right());
        else if (side == QLatin1String("left"))
            QVERIFY(placed.right() < outer.left());
        else
            QCOMPARE(placed.right(), screen.right());
    }

    void logoDoubleClickShowsTheNote_data()
    {
        QTest::addColumn<int>("menu");
        QTest::newRow("from the welcome view") << -1;
        QTest::newRow("from the tag editor") << 1;
        QTest::newRow("from the batch view") << 2;
        QTest::newRow("again from the information view") << 0;
    }

    // A double-click on the logo leads from any view to view 0 and replaces the report with the
    // note. The path box, the focus and the tips stay as they were. Text placed beforehand makes
    // each of these visible.
    void logoDoubleClickShowsTheNote()
    {
        QFETCH(int, menu);
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Activate(&form);
        if (menu >= 0)
            Control<QPushButton>(form, "btnMenu", menu)->click();
        Control<QLineEdit>(form, "txtFile", 0)->setText(QStringLiteral("typed before"));
        Control<QPlainTextEdit>(form, "txtInfo")->setPlainText(QStringLiteral("an earlier report"));
        // Rows that start in the batch view have already opened the tips, so the count is compared
        // with this value and not with zero.
        const int tipsBefore = w.ui.tipsShown;

        // A single click does not switch views.
        QTest::mouseClick(Control<VarnelloUi::PictureBox>(form, "picLogo"), Qt::LeftButton);
        // Without a menu button pressed, the view is still the welcome view, number 3.
        QCOMPARE(ShownView(form), menu >= 0 ? menu : 3);
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->toPlainText(), QStringLiteral("an earlier report"));

        // The focus stays where it is (on a control that the switch does not hide).
        Control<QPushButton>(form, "btnMenu", 1)->setFocus();
        // The menu button lies outside the four views, so hiding one of them cannot take its focus
        // away.
        const QString focusAtDoubleClick = FocusName();
        // Emitted without mouse events, so that no press on the logo can move the focus before it
        // is compared.
        emit Control<VarnelloUi::PictureBox>(form, "picLogo")->doubleClicked();
        QCOMPARE(ShownView(form), 0);
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->toPlainText().split(QLatin1Char('\n')), VarnelloUi::Texts::NoteLines());
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->toPlainText().split(QLatin1Char('\n')).last(), QStringLiteral("   - Dervo"));
        QCOMPARE(Control<QLineEdit>(form, "txtFile", 0)->text(), QStringLiteral("typed before"));
        QCOMPARE(FocusName(), focusAtDoubleClick);
        QCOMPARE(w.ui.tipsShown, tipsBefore);

        // A real double-click on the logo does the same.
        Control<QPlainTextEdit>(form, "txtInfo")->setPlainText(QStringLiteral("replaced"));
        // The full mouse path is tried afterwards, once the focus no longer matters.
        QTest::mouseDClick(Control<VarnelloUi::PictureBox>(form, "picLogo"), Qt::LeftButton);
        QCOMPARE(Control<QPlainTextEdit>(form, "txtInfo")->toPlainText(), VarnelloUi::Texts::JoinLines(VarnelloUi::Texts::NoteLines()));
    }

    // The narrow button acts as a way back to the start of the Tab order and must not change the
    // view.
    void command1MovesTheFocusToTheLogo()
    {
        Window w;
        Activate(w.form.get());
        Control<QPushButton>(*w.form, "btnMenu", 2)->click();
        // The batch button has just opened the tips, and the focus checks need the form to be
        // active.
        Activate(w.form.get());
        // The focus starts somewhere else, so that its move to the logo can be seen.
        Control<QLineEdit>(*w.form, "txtComment")->setFocus();
        QTest::mouseClick(Control<QPushButton>(*w.form, "Command1"), Qt::LeftButton);
        QCOMPARE(FocusName(), QStringLiteral("picLogo"));
        QCOMPARE(ShownView(*w.form), 2);
    }

    void linkLabelsOpenTheirOwnText_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("Label7") << "Label7";
        QTest::newRow("Label8") << "Label8";
        QTest::newRow("Label9") << "Label9";
    }

    // A link opens whatever it displays. The recorded list is compared as a whole, so a second
    // opening from one click would fail as well.
    void linkLabelsOpenTheirOwnText()
    {
        QFETCH(QString, label);
        Window w;
        auto* link = w.form->findChild<QLabel*>(label);
        QVERIFY(link);
        QVERIFY(link->text().startsWith(QStringLiteral("http://www.example.org/")));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(w.ui.openedUrls, QStringList{link->text()});
    }

    void realServicesHandTheLinkToTheDesktop()
    {
        UrlCatcher catcher;
        // From here on Qt passes addresses of this scheme to the catcher, so no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        VarnelloUi::QtUiServices ui;
        ui.OpenUrl(VarnelloUi::Texts::AuthorSite);
        // Removed before the comparisons, because a failing one returns early and would leave a
        // handler pointing to a destroyed object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().toString(), VarnelloUi::Texts::AuthorSite);
    }

    // The icons travel as plain numbers, so the table needs no registered enum types. The test
    // casts the first column back before the call.
    void realMessageBoxShowsTextTitleAndIcon_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("expected");
        QTest::newRow("information") << int(VarnelloUi::UiServices::Icon::Information) << int(QMessageBox::Information);
        QTest::newRow("warning") << int(VarnelloUi::UiServices::Icon::Warning) << int(QMessageBox::Warning);
    }

    // ShowMessage does not return until the box is closed, so the handler copies what it shows and
    // then presses its one button.
    void realMessageBoxShowsTextTitleAndIcon()
    {
        QFETCH(int, icon);
        QFETCH(int, expected);
        QWidget owner;
        owner.show();
        VarnelloUi::QtUiServices ui;
        QString text, title;
        // No icon has this value, so a handler that never ran fails the last comparison.
        int shownIcon = -1;
        OnNextModal<QMessageBox>([&](QMessageBox* box) {
            QVERIFY(box);
            text = box->text();
            title = box->windowTitle();
            shownIcon = box->icon();
            QCOMPARE(box->buttons().size(), 1);
            box->button(QMessageBox::Ok)->click();
        });
        ui.ShowMessage(&owner, QStringLiteral("Tag has been written."), QStringLiteral("Success!"),
                       static_cast<VarnelloUi::UiServices::Icon>(icon));
        QCOMPARE(text, QStringLiteral("Tag has been written."));
        QCOMPARE(title, QStringLiteral("Success!"));
        QCOMPARE(shownIcon, expected);
    }

    // Closing has two stages: the form and the tips disappear at once, while the program goes on
    // until the exit window has timed out.
    void closingShowsTheExitWindowAndEnds()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        // Watching starts before the close, so that a signal sent too early is counted and caught
        // by the check for zero.
        QSignalSpy ended(&form, &VarnelloUi::frmMain::programEnded);
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        QCOMPARE(VisibleWindows<VarnelloUi::frmHelpPopup>().size(), 1);

        // Accepted this time, in contrast to a close attempted under the splash.
        QVERIFY(form.close());
        Settle();
        QVERIFY(form.IsClosing());
        QVERIFY(!form.isVisible());
        QVERIFY(VisibleWindows<VarnelloUi::frmHelpPopup>().isEmpty());
        const auto exits = VisibleWindows<VarnelloUi::frmSplashOut>();
        QCOMPARE(exits.size(), 1);
        VarnelloUi::frmSplashOut* goodbye = exits.first();
        QCOMPARE(Control<QLabel>(*goodbye, "Label1")->text(), QStringLiteral("Thanks for using..."));
        QCOMPARE(goodbye->size(), QSize(357, 234));
        QVERIFY(goodbye->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The countdown has to be running already, since nothing in this test closes the exit
        // window.
        QVERIFY(Control<QTimer>(*goodbye, "Timer1")->isActive());
        QVERIFY(Control<QTimer>(*goodbye, "Timer1")->isSingleShot());
        QCOMPARE(Control<QTimer>(*goodbye, "Timer1")->interval(), 2500);
        QCOMPARE(goodbye->frameGeometry().topLeft(), CentredPlace(*goodbye));
        // The program must not be reported as ended while the exit window is still on screen.
        QCOMPARE(ended.count(), 0);

        // It closes itself, and with it the program ends.
        QVERIFY(ended.wait(10000));
        // Reached once the signal has come, normally after about 2.5 seconds. The limit of 10
        // seconds leaves room for a slow machine.
        Settle();
        QVERIFY(VisibleWindows<VarnelloUi::frmSplashOut>().isEmpty());
        // Still one after the pending events have run, so the end is not announced twice.
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_MAIN(WindowsTest)
#include "test_windows.moc"
