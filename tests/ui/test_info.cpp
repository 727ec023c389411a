// The file information view: the report of the picked or typed file in txtInfo.

#include "UiTest.h"

#include "mpeginfo/Report.h"
#include "ui/Controls.h"
#include "ui/Texts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace UiTest;

namespace {

// Checks what txtInfo shows once a file is picked with btnBrowse or its path is entered in
// txtFile(0). The test files are put together from FrameStart, some audio and, where a tag is
// wanted, a Trailer. A test opens the view by double-clicking the logo, drives the controls and
// reads the text back. A path for the file dialog has to be queued in fileAnswers before the click
// that asks for it. Files that cannot be read and a cancelled dialog are held against ZeroReport,
// the report of a default header and tag.
std::string Trailer(const std::string& title, const std::string& artist, const std::string& album,
                    const std::string& year, const std::string& comment, unsigned char genre, char pad = ' ')
{
    // resize works both ways: a short value is filled up with the pad character and a long one is
    // cut, so the fields after it keep their offsets.
    auto field = [pad](std::string text, std::size_t width) {
        text.resize(width, pad);
        return text;
    };
    // The widths add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, the size of an ID3v1 tag.
    // The genre goes in as one raw byte, not as digits.
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field(comment, 30) +
           std::string(1, static_cast<char>(genre));
}

// The header behind the worked example's lines: MPEG 1.0, layer 3, 128 kbit, 44,100 Hz, joint
// stereo. It has to come first in a test file, ahead of the audio.
const std::string FrameStart = "\xFF\xFB\x90\x64";

QString ZeroReport()
{
    // Built by calling FileInfoReport, so a comparison with it shows that the window passes the
    // report on whole, but not that the wording is right. cancelGivesTheAllZeroReport pins some of
    // the wording with literals.
    QStringList lines;
    for (const auto& line : TaggerModule::FileInfoReport(TaggerModule::FrameHeader{}, TaggerModule::MP3Tag{}))
        lines << Field(line);
    return lines.join(QLatin1Char('\n'));
}

void OpenInfoView(VarnelloUi::frmMain& form)
{
    QTest::mouseDClick(Control<VarnelloUi::PictureBox>(form, "picLogo"), Qt::LeftButton);
    QVERIFY(Control<QFrame>(form, "frameMain", 0)->isVisible());
}

}  // namespace

class InfoTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void workedExampleAsAWholeText()
    {
        Window w;
        const std::string path = w.dir / "example.mp3";
        TestSupport::WriteAll(path, FrameStart + TestSupport::Audio(800) +
                                        Trailer("Some Title", "Some Artist", "Some Album", "2003", "Some Comment", 17));
        OpenInfoView(*w.form);
        w.ui.fileAnswers << QString::fromStdString(path);
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 0), Qt::LeftButton);

        // Compared as a list, so blank lines count too. Trailer pads with spaces here and the
        // report keeps them, hence leftJustified(30) on the text values; "2003" fills its four
        // characters and needs none. Artist comes before title, although the tag stores the title
        // first.
        const QStringList expected = {
            "",
            "MPEG Version: 1.0",
            "Layer: 3",
            "",
            "Sample Rate: 44,100 Hz",
            "Bit Rate: 128 kbit",
            "",
            "Channel Mode: Joint Stereo",
            "Mode Extension: M/S Stereo",
            "Emphasis: none",
            "Padding: no",
            "",
            "CRC: no",
            "Copyright: no",
            "Original: yes",
            "Private Bit: 0",
            "",
            "Artist: " + QStringLiteral("Some Artist").leftJustified(30),
            "Title: " + QStringLiteral("Some Title").leftJustified(30),
            "Album: " + QStringLiteral("Some Album").leftJustified(30),
            "Year: 2003",
            "Comment: " + QStringLiteral("Some Comment").leftJustified(30),
            "Genre: 17",
        };
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().split(QLatin1Char('\n')), expected);
        QCOMPARE(Control<QLineEdit>(*w.form, "txtFile", 0)->text(), QString::fromStdString(path));
    }

    void cancelGivesTheAllZeroReport()
    {
        Window w;
        OpenInfoView(*w.form);
        // Text is put in first so that the check for an empty box proves the cancel cleared it.
        Control<QLineEdit>(*w.form, "txtFile", 0)->setText(QStringLiteral("shown before"));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 0), Qt::LeftButton);  // the dialog answers with a cancel
        QVERIFY(Control<QLineEdit>(*w.form, "txtFile", 0)->text().isEmpty());
        const QStringList lines = Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), ZeroReport());
        QCOMPARE(lines.first(), QString());
        // Zero values do not read as blanks: a default header is reported as version 2.5, with an
        // error for the layer and "yes" for the CRC. The Mode Extension line is left out
        // altogether.
        QCOMPARE(lines.at(1), QStringLiteral("MPEG Version: 2.5"));
        QCOMPARE(lines.at(2), QStringLiteral("Layer: <error>"));
        QVERIFY(lines.contains(QStringLiteral("CRC: yes")));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Mode Extension")));
        QCOMPARE(lines.last(), QStringLiteral("No MP3 Tag present"));
    }

    void enterInTheInfoPathBoxReports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << "missing.mp3" << false;
        QTest::newRow("file without tag") << "plain.mp3" << true;
        // The file is created with the trailing space in its name. If the typed path were trimmed,
        // "plain.mp3" would not be found and the zero report would appear instead of version 1.0.
        QTest::newRow("name ending in a space, as typed") << "plain.mp3 " << true;
        QTest::newRow("name longer than the system allows") << QString(4200, QLatin1Char('x')) << false;
    }

    void enterInTheInfoPathBoxReports()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        Window w;
        const std::string path = w.dir / name.toStdString();
        if (exists)
            TestSupport::WriteAll(path, FrameStart + TestSupport::Audio(300));
        OpenInfoView(*w.form);
        QTest::keyClicks(Control<QLineEdit>(*w.form, "txtFile", 0), QString::fromStdString(path));
        // Typing the path must not start a report: the note from opening the view is still there
        // until Return is pressed.
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), VarnelloUi::Texts::JoinLines(VarnelloUi::Texts::NoteLines()));
        QTest::keyClick(Control<QLineEdit>(*w.form, "txtFile", 0), Qt::Key_Return);
        const QStringList lines = Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.last(), QStringLiteral("No MP3 Tag present"));
        // Both kinds of row end in "No MP3 Tag present", so that line cannot tell a readable file
        // from a failed one. The version line can: 1.0 comes from FrameStart, while the zero
        // report says 2.5.
        if (exists)
            QCOMPARE(lines.at(1), QStringLiteral("MPEG Version: 1.0"));
        else
            QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), ZeroReport());
    }

    void enterElsewhereLeavesTheReport_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in txtFile(1)") << 1 << int(Qt::Key_Return);
        QTest::newRow("Enter in txtFile(2)") << 2 << int(Qt::Key_Return);
        QTest::newRow("another key in txtFile(0)") << 0 << int(Qt::Key_Space);
    }

    void enterElsewhereLeavesTheReport()
    {
        QFETCH(int, box);
        QFETCH(int, key);
        Window w;
        const std::string path = w.dir / "example.mp3";
        TestSupport::WriteAll(path, FrameStart + TestSupport::Audio(300));
        // All three boxes hold the path of a readable file, so a key that wrongly started a report
        // would replace the earlier text, whichever box it used.
        for (int i = 0; i < 3; ++i)
            Control<QLineEdit>(*w.form, "txtFile", i)->setText(QString::fromStdString(path));
        Control<QPlainTextEdit>(*w.form, "txtInfo")->setPlainText(QStringLiteral("an earlier report"));
        QTest::keyClick(Control<QLineEdit>(*w.form, "txtFile", box), static_cast<Qt::Key>(key));
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), QStringLiteral("an earlier report"));
    }

    void nulInATagValueShowsAsASpace()
    {
        Window w;
        const std::string path = w.dir / "nul-padded.mp3";
        TestSupport::WriteAll(path, FrameStart + TestSupport::Audio(300) + Trailer("T", "A", "B", "1999", "C", 1, '\0'));
        OpenInfoView(*w.form);
        w.ui.fileAnswers << QString::fromStdString(path);
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 0), Qt::LeftButton);
        const QString report = Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText();
        QVERIFY(!report.contains(QChar(u'\0')));
        QVERIFY(report.contains(QStringLiteral("Artist: ") + QStringLiteral("A").leftJustified(30)));
    }

    void aNewReportReplacesTheNoteAndTheNoteReplacesTheReport()
    {
        Window w;
        const std::string path = w.dir / "example.mp3";
        TestSupport::WriteAll(path, FrameStart + TestSupport::Audio(300));
        OpenInfoView(*w.form);
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), VarnelloUi::Texts::JoinLines(VarnelloUi::Texts::NoteLines()));
        w.ui.fileAnswers << QString::fromStdString(path);
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 0), Qt::LeftButton);
        QVERIFY(!Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().contains(QStringLiteral("SURPRISE!")));
        // The version line at index 1 shows that the report starts at the top of the box and was
        // not added below the note.
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().split(QLatin1Char('\n')).at(1), QStringLiteral("MPEG Version: 1.0"));
        // Opening the view a second time brings the note back but leaves the path in txtFile(0).
        OpenInfoView(*w.form);
        QCOMPARE(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText(), VarnelloUi::Texts::JoinLines(VarnelloUi::Texts::NoteLines()));
        QCOMPARE(Control<QLineEdit>(*w.form, "txtFile", 0)->text(), QString::fromStdString(path));
    }
};

QTEST_MAIN(InfoTest)
#include "test_info.moc"
