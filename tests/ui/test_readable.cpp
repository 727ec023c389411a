// Every text of the main window, its preview, the tips window's help and the
// exit window fits its control, in every language the window speaks, at three
// scale factors. The scale of a Qt program is fixed when it starts, so each
// row runs this program again with QT_SCALE_FACTOR set, the measuring switch
// and the language; the child names every text that does not fit.

#include "UiTest.h"

#include "ui/BatchPreview.h"
#include "ui/Controls.h"
#include "ui/Translations.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmPreview.h"
#include "ui/frmSplashOut.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionButton>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace UiTest;

namespace {

constexpr const char* MeasureSwitch = "--measure-texts";

// The room a label's text has: its own width, up to the first control that
// starts to its right on the same row, less a gap so that it does not touch it.
int LabelRoom(const QLabel& label)
{
    int right = label.geometry().right() + 1;
    for (QObject* sibling : label.parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(sibling);
        if (!w || w == &label || w->isWindow())
            continue;
        const QRect other = w->geometry();
        const bool sameRow = other.top() < label.geometry().bottom() && other.bottom() > label.geometry().top();
        if (sameRow && other.left() > label.geometry().left() && other.left() < right)
            right = other.left();
    }
    constexpr int Gap = 2;
    return right - label.geometry().left() - 2 * label.margin() - Gap;
}

// A label's text as it is drawn: a mnemonic's "&" is not.
QString Drawn(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// One line per text that does not fit: its control, its width and its room.
QStringList Clipped(const QWidget& form)
{
    QStringList found;
    auto check = [&](const QWidget& control, const QString& text, qreal width, int room) {
        if (width > room)
            found << QStringLiteral("%1 \"%2\": text %3 px, room %4 px")
                         .arg(control.objectName(), text)
                         .arg(width)
                         .arg(room);
    };
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->pixmap().isNull() || label->objectName().isEmpty())
            continue;
        // A wrapping label of a fixed size (the welcome text, the tips) must
        // have the height its lines take at its width.
        if (label->wordWrap()) {
            if (!label->parentWidget()->layout()) {
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height())
                    found << QStringLiteral("%1: its lines take %2 px, room %3 px")
                                 .arg(label->objectName())
                                 .arg(needed)
                                 .arg(label->height());
            }
            continue;
        }
        check(*label, label->text(), QFontMetricsF(label->font()).horizontalAdvance(Drawn(label->text())),
              LabelRoom(*label));
    }
    // A label's text stays clear of a picture beside or under it (the editor's
    // right-aligned labels and the strip under their left part).
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() || !label->parentWidget())
            continue;
        const int width = static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(Drawn(label->text()))));
        const QRect place = label->geometry();
        const QRect text = (label->alignment() & Qt::AlignRight)
                               ? QRect(place.right() + 1 - label->margin() - width, place.top(), width, place.height())
                               : QRect(place.left() + label->margin(), place.top(), width, place.height());
        for (const QLabel* picture : label->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!picture->pixmap().isNull() && picture->geometry().intersects(text))
                found << QStringLiteral("%1 \"%2\": over the picture %3").arg(label->objectName(), label->text(),
                                                                             picture->objectName());
        }
    }
    for (const QCheckBox* box : form.findChildren<QCheckBox*>()) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        check(*box, box->text(), QFontMetricsF(box->font()).horizontalAdvance(box->text()), contents.width());
    }
    for (const QPushButton* button : form.findChildren<QPushButton*>()) {
        // The sliver between the menu buttons cannot show any text: it shows none.
        if (button->objectName() == QLatin1String("Command1"))
            continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        check(*button, button->text(), QFontMetricsF(button->font()).horizontalAdvance(button->text()),
              contents.width());
    }
    // The preview's column headings, each in its column's width.
    for (const QHeaderView* header : form.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || !header->model())
            continue;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
            check(*header, text, QFontMetricsF(header->font()).horizontalAdvance(text),
                  header->sectionSize(section) - 2 * margin);
        }
    }
    return found;
}

int Measure(int argc, char** argv)
{
    // Measured in the program's own style, as it draws the window.
    VarnelloUi::UseProgramStyle();
    QApplication app(argc, argv);
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("en");
    const QString chosen = VarnelloUi::InstallTranslations(QLocale(language));
    if (chosen != language) {
        std::printf("asked for %s, got %s\n", qPrintable(language), qPrintable(chosen));
        return 2;
    }
    TestSupport::TempDir dir;
    auto settings = Platform::OpenSettingsFile(dir / "settings.ini");
    TestUiServices ui;
    VarnelloUi::frmMain form(*settings, ui);
    form.show();
    QStringList clipped = Clipped(form);
    // "Start Tagging..." reads "Stop Tagging" while a run goes: both must fit.
    auto* start = form.findChild<QPushButton*>(QStringLiteral("btnStartTagging"));
    start->setText(VarnelloUi::Layout::tr("Stop Tagging"));
    clipped << Clipped(form);
    // The preview window, in the main window's font.
    VarnelloUi::frmPreview::Texts texts;
    texts.heading = VarnelloUi::frmMain::tr("What \"%1\" would write into each file of %2, before anything is written:")
                        .arg(VarnelloUi::Layout::tr("Start Tagging..."), QStringLiteral("/music"));
    texts.widths = VarnelloUi::BatchPreviewWidths();
    VarnelloUi::frmPreview preview(&form, texts, VarnelloUi::BatchPreviewColumns(), nullptr);
    preview.show();
    clipped << Clipped(preview);
    // The tips (their wrapped lines all within the window's height) and the
    // exit window.
    VarnelloUi::frmHelpPopup tips;
    tips.show();
    clipped << Clipped(tips);
    VarnelloUi::frmSplashOut goodbye;
    goodbye.show();
    clipped << Clipped(goodbye);
    for (const QString& line : clipped)
        std::printf("%s\n", qPrintable(line));
    std::printf("measured %s at device pixel ratio %g\n", qPrintable(chosen), form.devicePixelRatioF());
    return clipped.isEmpty() ? 0 : 1;
}

}  // namespace

class ReadableTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextFitsItsControl_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("scale");
        for (const QString& language : QStringList{QStringLiteral("en")} + VarnelloUi::TranslatedLanguages())
            for (const char* scale : {"1", "1.5", "2"})
                QTest::addRow("%s %sx", qPrintable(language), scale) << language << QString::fromLatin1(scale);
    }

    void everyTextFitsItsControl()
    {
        QFETCH(QString, language);
        QFETCH(QString, scale);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(MeasureSwitch), language});
        QVERIFY2(child.waitForFinished(60000), "the measuring run did not end");
        const QString report = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("measured %1 at device pixel ratio %2").arg(language, scale)),
                 qPrintable(report));
    }

    // The check box indicator has the size of the toolkit the layout was drawn for.
    void checkBoxIndicatorIsThirteenPixels()
    {
        Window w;
        auto* box = Control<QCheckBox>(*w.form, "chkTrimSpaces");
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QCOMPARE(indicator.size(), QSize(13, 13));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], MeasureSwitch) == 0)
        return Measure(argc, argv);
    VarnelloUi::UseProgramStyle();
    QApplication app(argc, argv);
    ReadableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_readable.moc"
