// A text longer than its button's place is drawn narrower until it fits, and
// never narrower than the narrowest stretch draws it, whatever steps the
// font engine's stretch takes (Windows' are whole pixels of the average
// character width).

#include "ui/Controls.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// A mnemonic's "&" is not drawn.
QString Drawn(QString text)
{
    return text.remove(QLatin1Char('&'));
}

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void fitTextsNarrowsNoFurtherThanItMay_data()
    {
        QTest::addColumn<QString>("text");
        // The room the text has, as a share of its unstretched width.
        QTest::addColumn<double>("room");
        QTest::addColumn<bool>("fits");
        QTest::addRow("fits as it is") << QStringLiteral("Vista previa") << 1.05 << true;
        QTest::addRow("a tenth too long") << QStringLiteral("Vista previa") << 0.9 << true;
        QTest::addRow("an eighth too long") << QStringLiteral("Vista previa") << 0.87 << true;
        QTest::addRow("an eighth too long, Cyrillic") << QStringLiteral("Просмотр...") << 0.87 << true;
        QTest::addRow("a mnemonic is not drawn") << QStringLiteral("&Vista previa") << 0.87 << true;
        QTest::addRow("half too long") << QStringLiteral("Seulement les fichiers avec avertissements") << 0.5
                                       << false;
    }

    void fitTextsNarrowsNoFurtherThanItMay()
    {
        QFETCH(QString, text);
        QFETCH(double, room);
        QFETCH(bool, fits);
        // The window's font: Arial 8 pt, a little narrower.
        QFont given = VarnelloUi::NamedFont(QStringLiteral("Arial"), 8);
        given.setStretch(96);
        QFont plain = given;
        plain.setStretch(QFont::Unstretched);
        const qreal natural = QFontMetricsF(plain).horizontalAdvance(Drawn(text));

        QPushButton button(text);
        button.setFont(given);
        button.setFixedWidth(200);
        const int margins = 200 - VarnelloUi::TextRoom(&button);
        button.setFixedWidth(static_cast<int>(std::floor(natural * room)) + margins);
        const int place = VarnelloUi::TextRoom(&button);

        VarnelloUi::FitTexts(&button, {text});
        const QFont font = button.font();
        const qreal width = QFontMetricsF(font).horizontalAdvance(Drawn(text));
        if (room >= 1)
            QCOMPARE(font, given);
        if (fits)
            QVERIFY2(width <= place, qPrintable(QStringLiteral("%1 px in %2 px").arg(width).arg(place)));
        else
            QVERIFY(width > place);
        // Letters set closer never make the text narrower than the narrowest stretch would.
        if (font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() > 0 &&
            font.letterSpacing() < 100) {
            const qreal floor = natural * VarnelloUi::MinimumStretch / 100;
            QVERIFY2(width >= floor, qPrintable(QStringLiteral("%1 px, at least %2 px").arg(width).arg(floor)));
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_controls.moc"
