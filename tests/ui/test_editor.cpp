// The tag editor view: loading a picked file's tag into the boxes and writing
// the boxes back, with its message boxes.

#include "UiTest.h"

#include "support/PlantedLinks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace UiTest;

namespace {

// A raw trailer: each text as given, padded to its width with the pad byte.
std::string Trailer(const std::string& title, const std::string& artist, const std::string& album,
                    const std::string& year, const std::string& comment, unsigned char genre, char pad)
{
    // Resizing pads a short text and cuts a long one, so each field has its exact width whatever
    // is passed in. With NUL as the pad, the zero bytes stay in the string, as its length is kept
    // separately.
    auto field = [pad](std::string text, std::size_t width) {
        text.resize(width, pad);
        return text;
    };
    // The widths add up to the fixed 128 bytes of an ID3v1 tag: 3 for the mark, 30 for each of
    // title, artist, album and comment, 4 for the year and 1 for the genre.
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field(comment, 30) +
           std::string(1, static_cast<char>(genre));
}

// The order matters, as the tests fill this by position. It starts with the artist and has the
// comment before the year, whereas Trailer starts with the title and has the year before the
// comment. Swapping two of these compiles without complaint.
struct Boxes {
    QString artist, title, album, comment, year, genre;
};

Boxes Read(const VarnelloUi::frmMain& form)
{
    // Filled by position, so these must stay in the order of the fields in Boxes.
    return {Control<QLineEdit>(form, "txtTagArtist")->text(),  Control<QLineEdit>(form, "txtTagTitle")->text(), Control<QLineEdit>(form, "txtTagAlbum")->text(),
            Control<QLineEdit>(form, "txtTagComment")->text(), Control<QLineEdit>(form, "txtTagYear")->text(),  Control<QComboBox>(form, "cboTagGenre")->currentText()};
}

void Fill(VarnelloUi::frmMain& form, const Boxes& b)
{
    Control<QLineEdit>(form, "txtTagArtist")->setText(b.artist);
    Control<QLineEdit>(form, "txtTagTitle")->setText(b.title);
    Control<QLineEdit>(form, "txtTagAlbum")->setText(b.album);
    Control<QLineEdit>(form, "txtTagComment")->setText(b.comment);
    Control<QLineEdit>(form, "txtTagYear")->setText(b.year);
    // A genre that is not in the list gives index -1, which leaves the box with no selection.
    // Tests therefore pass the number exactly as the list shows it, such as "17".
    Control<QComboBox>(form, "cboTagGenre")->setCurrentIndex(Control<QComboBox>(form, "cboTagGenre")->findText(b.genre));
}

void Browse(Window& w, const std::string& path)
{
    // Opens the editor view first, since the browse button belongs to it.
    Control<QPushButton>(*w.form, "btnMenu", 1)->click();
    // The answer must be queued before the click, because the click asks for a file and uses the
    // answer before it returns. An empty path stands for a cancelled dialog.
    w.ui.fileAnswers << QString::fromStdString(path);
    QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 1), Qt::LeftButton);
}

void Write(Window& w)
{
    QTest::mouseClick(Control<QPushButton>(*w.form, "btnTagWrite"), Qt::LeftButton);
}

bool LastMessageIs(const Window& w, const QString& text, const QString& title, VarnelloUi::UiServices::Icon icon)
{
    // Calling back() on an empty list is undefined, so having no message simply counts as no
    // match. Only the newest message is compared; tests that care about the number check the size
    // themselves.
    if (w.ui.messages.empty())
        return false;
    const auto& m = w.ui.messages.back();
    return m.text == text && m.title == title && m.icon == icon;
}

const QString Written = QStringLiteral("Tag has been written.");
const QString Failed = QStringLiteral("Error writing MP3 Tag.");

}  // namespace

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void loadsTheTagOfThePickedFile_data()
    {
        // The pad byte decides what the boxes show. Spaces are ordinary characters and appear in
        // the box, while a NUL ends the text, so padsShow is true exactly for the rows padded with
        // spaces.
        QTest::addColumn<char>("pad");
        QTest::addColumn<int>("genre");
        QTest::addColumn<bool>("padsShow");
        QTest::newRow("written by this program (spaces)") << ' ' << 17 << true;
        QTest::newRow("padded with NUL") << '\0' << 17 << false;
        QTest::newRow("genre 255") << ' ' << 255 << true;
        QTest::newRow("genre 0") << '\0' << 0 << false;
    }

    void loadsTheTagOfThePickedFile()
    {
        QFETCH(char, pad);
        QFETCH(int, genre);
        QFETCH(bool, padsShow);
        Window w;
        const std::string path = w.dir / "song.mp3";
        TestSupport::WriteAll(path, TestSupport::Audio(400) + Trailer("A Title", "An Artist", "An Album", "1999",
                                                                      "A Comment", genre, pad));
        Browse(w, path);
        QCOMPARE(Control<QLineEdit>(*w.form, "txtFile", 1)->text(), QString::fromStdString(path));
        const Boxes b = Read(*w.form);
        // Works out what a box should hold. "A Title" has 7 characters, so with visible padding 23
        // spaces follow it to reach 30; with NUL padding it stays at 7.
        auto expect = [padsShow](const char* text, int width) {
            return padsShow ? QString::fromLatin1(text).leftJustified(width) : QString::fromLatin1(text);
        };
        QCOMPARE(b.artist, expect("An Artist", 30));
        QCOMPARE(b.title, expect("A Title", 30));
        QCOMPARE(b.album, expect("An Album", 30));
        QCOMPARE(b.comment, expect("A Comment", 30));
        // A year of four digits fills its field completely, so it looks the same with either pad
        // byte.
        QCOMPARE(b.year, QStringLiteral("1999"));
        QCOMPARE(b.genre, QString::number(genre));
        QVERIFY(w.ui.messages.empty());
    }

    void nulPaddedTagIsWrittenBackWithSpaces()
    {
        Window w;
        const std::string path = w.dir / "nul-padded.mp3";
        const std::string audio = TestSupport::Audio(400);
        TestSupport::WriteAll(path, audio + Trailer("Title", "Artist", "Album", "2001", "Note", 5, '\0'));
        Browse(w, path);
        Write(w);
        QVERIFY(LastMessageIs(w, Written, QStringLiteral("Success!"), VarnelloUi::UiServices::Icon::Information));
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("Title", "Artist", "Album", "2001", "Note", 5, ' '));
    }

    void fileWithoutTagLoadsEmptyAndWriteAppendsThenOverwrites()
    {
        Window w;
        const std::string path = w.dir / "plain.mp3";
        const std::string audio = TestSupport::Audio(1000);
        TestSupport::WriteAll(path, audio);
        // Old values are put in every box first, so finding them empty afterwards proves that
        // loading a file without a tag clears them.
        Fill(*w.form, {"old", "old", "old", "old", "old", "9"});
        Browse(w, path);
        const Boxes b = Read(*w.form);
        for (const QString& text : {b.artist, b.title, b.album, b.comment, b.year})
            QVERIFY(text.isEmpty());
        QCOMPARE(b.genre, QStringLiteral("0"));

        Fill(*w.form, {"Artist", "Title", "Album", "Comment", "2020", "7"});
        Write(w);
        QVERIFY(LastMessageIs(w, Written, QStringLiteral("Success!"), VarnelloUi::UiServices::Icon::Information));
        // The file had no tag, so the write adds 128 bytes after the audio. The second write below
        // finds that tag and replaces it, so the file does not grow again.
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("Title", "Artist", "Album", "2020", "Comment", 7, ' '));

        Fill(*w.form, {"Other", "Title", "Album", "Comment", "2021", "8"});
        Write(w);
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("Title", "Other", "Album", "2021", "Comment", 8, ' '));
        // The boxes keep what was typed, without the padding.
        QCOMPARE(Control<QLineEdit>(*w.form, "txtTagArtist")->text(), QStringLiteral("Other"));
    }

    // ID3v1.1: comment byte 28 zero and byte 29 the track, as peers write it.
    void writeKeepsTheTrackNumber_data()
    {
        QTest::addColumn<QByteArray>("fileComment");  // the 30 comment bytes in the file
        QTest::addColumn<QString>("typed");           // the comment box before Write Tag; "<loaded>" keeps it
        QTest::addColumn<QByteArray>("written");      // the 30 comment bytes expected after
        QTest::addColumn<QString>("answer");          // to the question before a track is dropped; "" for none asked
        const auto bytes = [](std::string text, std::size_t width, char pad, std::string tail) {
            text.resize(width, pad);
            return QByteArray::fromStdString(text + tail);
        };
        QTest::newRow("NUL padded, no edit") << bytes("Orig comment", 28, '\0', std::string("\0\x07", 2))
                                              << "<loaded>" << bytes("Orig comment", 28, ' ', std::string("\0\x07", 2))
                                              << "";
        QTest::newRow("space padded, no edit, track 200")
            << bytes("Orig", 28, ' ', std::string("\0\xC8", 2)) << "<loaded>" << bytes("Orig", 28, ' ', std::string("\0\xC8", 2))
            << "";
        QTest::newRow("track 129, a byte without a character in 1252")
            << bytes("x", 28, '\0', std::string("\0\x81", 2)) << "<loaded>" << bytes("x", 28, ' ', std::string("\0\x81", 2))
            << "";
        QTest::newRow("comment edited, room left") << bytes("Orig", 28, '\0', std::string("\0\x0C", 2)) << "New one"
                                                    << bytes("New one", 28, ' ', std::string("\0\x0C", 2)) << "";
        QTest::newRow("comment edited to 29 characters: yes drops the track")
            << bytes("Orig", 28, '\0', std::string("\0\x0C", 2)) << QString(29, QLatin1Char('c'))
            << bytes(std::string(29, 'c'), 30, ' ', "") << "yes";
        QTest::newRow("comment edited to 30 characters: no writes nothing")
            << bytes("Orig", 28, '\0', std::string("\0\x0C", 2)) << QString(30, QLatin1Char('c'))
            << bytes("Orig", 28, '\0', std::string("\0\x0C", 2)) << "no";
        QTest::newRow("comment edited to empty") << bytes("Orig", 28, '\0', std::string("\0\x01", 2)) << ""
                                                  << bytes("", 28, ' ', std::string("\0\x01", 2)) << "";
    }

    void writeKeepsTheTrackNumber()
    {
        QFETCH(QByteArray, fileComment);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        QFETCH(QString, answer);
        Window w;
        const std::string path = w.dir / "track.mp3";
        const std::string audio = TestSupport::Audio(400);
        TestSupport::WriteAll(path, audio + Trailer("Title", "Artist", "Album", "2001", fileComment.toStdString(), 17, ' '));
        Browse(w, path);
        if (typed != QStringLiteral("<loaded>"))
            Control<QLineEdit>(*w.form, "txtTagComment")->setText(typed);
        if (!answer.isEmpty())
            w.ui.yesNoAnswers << (answer == QStringLiteral("yes"));
        Write(w);
        if (answer.isEmpty()) {
            QVERIFY2(w.ui.questions.isEmpty(), qPrintable(w.ui.questions.join(QLatin1Char('|'))));
        } else {
            QCOMPARE(w.ui.questions.size(), 1);
            QVERIFY2(w.ui.questions[0].contains(QStringLiteral("track number 12")), qPrintable(w.ui.questions[0]));
        }
        if (answer == QStringLiteral("no"))
            QVERIFY(w.ui.messages.empty());
        else
            QVERIFY(LastMessageIs(w, Written, QStringLiteral("Success!"), VarnelloUi::UiServices::Icon::Information));
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("Title", "Artist", "Album", "2001", written.toStdString(), 17, ' '));
    }

    void genreIsWrittenAsSelected_data()
    {
        // 128 and 255 lie above the range of a signed char, so they would show a genre number that
        // is handled with its sign.
        QTest::addColumn<QString>("genre");
        QTest::newRow("0") << "0";
        QTest::newRow("255") << "255";
        QTest::newRow("128") << "128";
    }

    void genreIsWrittenAsSelected()
    {
        QFETCH(QString, genre);
        Window w;
        const std::string path = w.dir / "g.mp3";
        TestSupport::WriteAll(path, TestSupport::Audio(300));
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(path));
        Fill(*w.form, {"", "", "", "", "", genre});
        Write(w);
        const std::string bytes = TestSupport::ReadAll(path);
        // The genre is the last byte of the tag and so of the file. Both sides are made unsigned,
        // because 255 read as a signed char would be -1 and never equal.
        QCOMPARE(static_cast<unsigned char>(bytes.back()), static_cast<unsigned char>(genre.toInt()));
    }

    void allFieldsEmptyWritesSpaces()
    {
        Window w;
        const std::string path = w.dir / "empty.mp3";
        const std::string audio = TestSupport::Audio(300);
        TestSupport::WriteAll(path, audio);
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(path));
        // The list starts at 0 without gaps, so index 3 is also genre 3, as the expected trailer
        // below shows.
        Control<QComboBox>(*w.form, "cboTagGenre")->setCurrentIndex(3);
        Write(w);
        // Empty boxes still give a full tag: every text field is written as spaces, not as NULs,
        // and the tag is not left out.
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("", "", "", "", "", 3, ' '));
    }

    // A path typed with a trailing space or dot names the file on Windows,
    // whose own programs drop them; on Linux it is another name.
    void typedPathIsWrittenWithoutBrowse_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("written");
#ifdef _WIN32
        const bool windows = true;
#else
        const bool windows = false;
#endif
        QTest::newRow("as it is") << QString() << true;
        QTest::newRow("trailing space") << QStringLiteral(" ") << windows;
        QTest::newRow("trailing dots and a space") << QStringLiteral(". .") << windows;
    }

    void typedPathIsWrittenWithoutBrowse()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, written);
        Window w;
        const std::string path = w.dir / "typed.mp3";
        const std::string audio = TestSupport::Audio(300);
        TestSupport::WriteAll(path, audio);
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 1)->click();
        QTest::keyClicks(Control<QLineEdit>(form, "txtFile", 1), QString::fromStdString(path) + suffix);
        QTest::keyClick(Control<QLineEdit>(form, "txtFile", 1), Qt::Key_Return);  // Enter loads nothing here
        QVERIFY(Control<QLineEdit>(form, "txtTagArtist")->text().isEmpty());
        QTest::keyClicks(Control<QLineEdit>(form, "txtTagArtist"), QStringLiteral("Typed Artist"));
        Write(w);
        if (!written) {
            QVERIFY(LastMessageIs(w, Failed, QStringLiteral("Error!"), VarnelloUi::UiServices::Icon::Warning));
            QCOMPARE(TestSupport::ReadAll(path), audio);
            return;
        }
        QVERIFY(LastMessageIs(w, Written, QStringLiteral("Success!"), VarnelloUi::UiServices::Icon::Information));
        QCOMPARE(TestSupport::ReadAll(path), audio + Trailer("", "Typed Artist", "", "", "", 0, ' '));
    }

    // After the write's own message, what other programs will read otherwise.
    void writeTellsWhatOtherProgramsReadOtherwise()
    {
        Window w;
        const std::string path = w.dir / "tagged.mp3";
        const std::string id3v2 = std::string("ID3\3\0\0\0\0\0\x19", 10) + "TPE1" +
                                  std::string("\0\0\0\x0b\0\0", 6) + std::string("\0Old Artist", 11) +
                                  std::string(4, '\0');
        TestSupport::WriteAll(path, id3v2 + TestSupport::Audio(300));
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(path));
        Fill(*w.form, {"New \u2013 Artist", "", "", "", "", "0"});
        Write(w);
        QCOMPARE(w.ui.messages.size(), std::size_t(2));
        QCOMPARE(w.ui.messages[0].text, Written);
        QCOMPARE(w.ui.messages[1].title, QStringLiteral("Warning!"));
        QCOMPARE(w.ui.messages[1].icon, VarnelloUi::UiServices::Icon::Warning);
        QVERIFY2(w.ui.messages[1].text.contains(
                     QStringLiteral("Its ID3v2 tag still says Artist 'Old Artist'; players read that first.")),
                 qPrintable(w.ui.messages[1].text));
        QVERIFY2(w.ui.messages[1].text.contains(QStringLiteral("only code page 1252 has")),
                 qPrintable(w.ui.messages[1].text));
        // A file the other programs read alike: the write's message alone.
        const std::string plain = w.dir / "plain.mp3";
        TestSupport::WriteAll(plain, TestSupport::Audio(300));
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(plain));
        Fill(*w.form, {"New Artist", "", "", "", "", "0"});
        Write(w);
        QCOMPARE(w.ui.messages.size(), std::size_t(3));
    }

    void failedWritesShowTheErrorBox_data()
    {
        QTest::addColumn<QString>("path");  // "<tmp>" stands for the temporary folder
        QTest::newRow("empty path box") << "";
        QTest::newRow("missing file") << "<tmp>/missing.mp3";
        QTest::newRow("a directory") << "<tmp>";
        QTest::newRow("path longer than the system allows") << "<tmp>/" + QString(4200, QLatin1Char('x'));
        // "<planted>": the directory of another user, with links to root's data (PlantedLinks).
        QTest::newRow("another user's link to root's file") << "<planted>/Evil - Song.mp3";
        QTest::newRow("another user's link to root's directory") << "<planted>/album/important.bin";
    }

    void failedWritesShowTheErrorBox()
    {
        QFETCH(QString, path);
        Window w;
#ifdef _WIN32
        // No file can be given to another owner here without the privilege to restore backups.
        if (path.startsWith(QStringLiteral("<planted>")))
            QSKIP("needs a file of another user's");
#else
        std::optional<TestSupport::PlantedLinks> planted;
        if (path.startsWith(QStringLiteral("<planted>"))) {
            if (::geteuid() != 0)
                QSKIP("needs root, to give the directory to another user");
            planted.emplace(w.dir.Path());
            path.replace(QStringLiteral("<planted>"), QString::fromStdString(planted->Incoming()));
        }
        const std::string rootsBefore = planted ? TestSupport::ReadAll(planted->Important()) : std::string();
#endif
        path.replace(QStringLiteral("<tmp>"), QString::fromStdString(TestSupport::Utf8Path(w.dir.Path())));
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(path);
        Fill(*w.form, {"Kept", "", "", "", "", "0"});
        Write(w);
        QVERIFY(LastMessageIs(w, Failed, QStringLiteral("Error!"), VarnelloUi::UiServices::Icon::Warning));
        QCOMPARE(w.ui.messages.size(), std::size_t(1));
        QCOMPARE(Control<QLineEdit>(*w.form, "txtTagArtist")->text(), QStringLiteral("Kept"));
        QCOMPARE(Control<QLineEdit>(*w.form, "txtFile", 1)->text(), path);
#ifndef _WIN32
        if (planted)
            QVERIFY2(TestSupport::ReadAll(planted->Important()) == rootsBefore, "root's file was written");
#endif
    }

    // A value the tag would not hold as typed is told before anything is
    // written, and written only on Yes ("?" where the code page lacks a
    // character); values that fit are written without a question.
    void valuesNotStoredAsTypedAreToldFirst_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("told");    // in the question, in order
        QTest::addColumn<QString>("written");     // the artist then read back; empty: nothing written
        QTest::newRow("every value fits") << QStringLiteral("Café") << QStringLiteral("1999") << QList<bool>{}
                                          << QStringList{} << QStringLiteral("Café");
        QTest::newRow("a Greek letter, no")
            << QStringLiteral("Ωmega") << QStringLiteral("1999") << QList<bool>{false}
            << QStringList{"Artist: code page 1252 has no \"Ω\"; it is written as \"?\""} << QString();
        QTest::newRow("a Greek letter, yes")
            << QStringLiteral("Ωmega") << QStringLiteral("1999") << QList<bool>{true}
            << QStringList{"Artist: code page 1252 has no \"Ω\"; it is written as \"?\""} << QStringLiteral("?mega");
        QTest::newRow("two fields") << QStringLiteral("Ωmega") << QStringLiteral("\u20AC\u0394") << QList<bool>{true}
                                    << QStringList{"Artist: code page 1252 has no \"Ω\"",
                                                   "Year: code page 1252 has no \"Δ\""}
                                    << QStringLiteral("?mega");
    }

    void valuesNotStoredAsTypedAreToldFirst()
    {
        QFETCH(QString, artist);
        QFETCH(QString, year);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, told);
        QFETCH(QString, written);
        Window w;
        const std::string path = w.dir / "Song.mp3";
        const std::string before = TestSupport::Audio(400);
        TestSupport::WriteAll(path, before);
        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(path));
        Fill(*w.form, {artist, QStringLiteral("Title"), QString(), QString(), year, QStringLiteral("0")});
        w.ui.yesNoAnswers = answers;
        Write(w);

        QCOMPARE(w.ui.questions.size(), told.isEmpty() ? 0 : 1);
        int from = 0;
        for (const QString& part : told) {
            const int at = int(w.ui.questions.value(0).indexOf(part, from));
            QVERIFY2(at >= 0, qPrintable(w.ui.questions.value(0)));
            from = at + int(part.size());
        }
        if (written.isEmpty()) {
            QCOMPARE(TestSupport::ReadAll(path), before);
            QVERIFY(w.ui.messages.empty());
            // The boxes keep what was typed, to be mended.
            QCOMPARE(Control<QLineEdit>(*w.form, "txtTagArtist")->text(), artist);
            return;
        }
        // The write's own message (warnings of what other programs read may follow it).
        QVERIFY(!w.ui.messages.empty());
        QCOMPARE(w.ui.messages.front().text, Written);
        QCOMPARE(Field(TagOf(path).Artist.View()).trimmed(), written);
    }

    void cancelEmptiesPathAndFields()
    {
        Window w;
        const std::string path = w.dir / "song.mp3";
        TestSupport::WriteAll(path, TestSupport::Audio(400) + Trailer("T", "A", "B", "1999", "C", 42, ' '));
        Browse(w, path);
        // Makes sure the tag really was loaded, so the empty boxes after the cancel are the work
        // of the cancel.
        QCOMPARE(Control<QComboBox>(*w.form, "cboTagGenre")->currentText(), QStringLiteral("42"));
        Browse(w, "");  // the dialog answers with a cancel
        QVERIFY(Control<QLineEdit>(*w.form, "txtFile", 1)->text().isEmpty());
        const Boxes b = Read(*w.form);
        for (const QString& text : {b.artist, b.title, b.album, b.comment, b.year})
            QVERIFY(text.isEmpty());
        QCOMPARE(b.genre, QStringLiteral("0"));
    }

    void typingIsLimitedToTheFieldWidths()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 1)->click();
        const QString longText(40, QLatin1Char('x'));
        // Typed key by key, as a user would, so the limit acts on each character: of the 40 sent,
        // the first 30 stay and the rest are ignored.
        for (QLineEdit* box : {Control<QLineEdit>(form, "txtTagArtist"), Control<QLineEdit>(form, "txtTagTitle"), Control<QLineEdit>(form, "txtTagAlbum"), Control<QLineEdit>(form, "txtTagComment")}) {
            QTest::keyClicks(box, longText);
            QCOMPARE(box->text().size(), 30);
        }
        QTest::keyClicks(Control<QLineEdit>(form, "txtTagYear"), QStringLiteral("19999"));
        // The fifth digit is dropped and the first four are kept, so "19999" becomes "1999".
        QCOMPARE(Control<QLineEdit>(form, "txtTagYear")->text(), QStringLiteral("1999"));
        // With no free text in the genre box, only a number from its list can be chosen, and each
        // of those fits the single genre byte.
        QVERIFY(!Control<QComboBox>(form, "cboTagGenre")->isEditable());
    }
};

QTEST_MAIN(EditorTest)
#include "test_editor.moc"
