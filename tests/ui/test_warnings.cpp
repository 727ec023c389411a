// The window's words for the engine's warnings, for the format's own and for
// what the tag editor cannot store as typed: every kind the engine reports is
// shown, the ones the window has no words for yet from their own name.

#include "ui/Warnings.h"

#include "platform/CodePage.h"

#include <QTest>

using VarnelloUi::TypedField;

class WarningsTest : public QObject {
    Q_OBJECT

private slots:
    void engineWarningsInWords_data()
    {
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("text");
        QTest::newRow("unmatched") << "unmatched:artist"
                                   << "Artist is not set: the text that should end it is not in the name";
        QTest::newRow("cut") << "cut:title" << "Title is longer than 30 characters and is cut";
        QTest::newRow("cut year") << "cut:year" << "Year is longer than 4 characters and is cut";
        QTest::newRow("cut genre") << "cut:genre" << "Genre is outside 0 to 255 and is cut";
        QTest::newRow("unencodable") << "unencodable:comment"
                                     << "Comment has characters that code page 1252 cannot hold; they are written as \"?\"";
        QTest::newRow("cut beside a track") << "cut:comment:28" << "Comment is longer than 28 characters and is cut";
        QTest::newRow("the ID3v2 tag says otherwise")
            << "id3v2-differs:artist:Old: Artist" << "Its ID3v2 tag still says Artist 'Old: Artist'; players read that first";
        QTest::newRow("1252 only")
            << "latin1:title"
            << "Title has a character that only code page 1252 has (\u20AC, curly quotes, dashes, ...); most other "
               "programs read ID3v1 as ISO-8859-1 and show another one there";
        QTest::newRow("transliterated") << "transliterated:artist:Pyotr" << "Artist is written in Latin letters: 'Pyotr'";
        QTest::newRow("genre without a number") << "no-genre-number:genre:Chiptune" << "Genre 'Chiptune' has no ID3v1 number";
        QTest::newRow("nothing to take values from")
            << "no-other-tag:" << "It has no ID3v2 or APE tag to take the values from: it is left alone";
        // The name formats' own: a plain value cut inside itself, a path an extended format does not match.
        QTest::newRow("split")
            << "split:artist:in: - "
            << "Artist ends at the first \"-\" of the name, inside the value: the format's \" - \" comes later; "
               "\"Whole Match\" reads the name as the format means it";
        QTest::newRow("split only") << "split-only:artist:in: - "
                                    << "Artist ends at the first \"-\" of the name, inside the value: the format's \" - "
                                       "\" comes later";
        QTest::newRow("split before the extension")
            << "split:title:end:"
            << "Title ends at the first \".\" of the name, not at the extension's; \"Whole Match\" reads the name as "
               "the format means it";
        QTest::newRow("split at a closing bracket")
            << "split-only:title:end:)" << "Title ends at the first \")\" of the name, not at the \")\" before the extension";
        QTest::newRow("too few levels") << "no-match:path:/"
                                        << "The path has fewer folder levels than the format: the file is left alone";
        QTest::newRow("no number for the track")
            << "no-match:path:%track%" << "Its name has no number where the format has %Track%: the file is left alone";
        QTest::newRow("separator not there") << "no-match:path: : "
                                             << "The separator \" : \" is not in the path where the format needs it: "
                                                "the file is left alone";
        QTest::newRow("track out of range") << "track-range:track" << "Track is not a number from 1 to 255: no track is written";
        QTest::newRow("no room for the track")
            << "track-room:track" << "Track has no room: the comment is longer than 28 characters, so no track is written";
        QTest::newRow("genre by neither") << "genre-name:genre"
                                          << "Genre is neither a number from 0 to 255 nor a genre name: it is not set";
        // Kinds still to come: shown by their own names until they get words.
        QTest::newRow("unknown kind of a field") << "plain-split:artist" << "Artist: plain split";
        QTest::newRow("unknown kind with a value") << "plain-split:artist:Jay-Z" << "Artist: plain split (Jay-Z)";
        QTest::newRow("unknown kind, no field") << "whole_separators" << "Whole separators";
        QTest::newRow("unknown kind and subject") << "latin1-only:%2 odd" << "%2 odd: latin1 only";
        QTest::newRow("a field of the extended formats") << "unmatched:track"
                                                     << "Track is not set: the text that should end it is not in the name";
    }

    void engineWarningsInWords()
    {
        QFETCH(QString, warning);
        QFETCH(QString, text);
        QCOMPARE(VarnelloUi::WarningText(warning.toStdString()), text);
    }

    void theCodePageIsNamed()
    {
        const Platform::CodePage& before = Platform::ActiveCodePage();
        Platform::SetActiveCodePage(*Platform::CodePage::Find(1251));
        const QString text = VarnelloUi::WarningText("unencodable:title");
        Platform::SetActiveCodePage(before);
        QCOMPARE(text, QStringLiteral("Title has characters that code page 1251 cannot hold; they are written as \"?\""));
    }

    void formatWarningsInWords_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("keywords") << "%Artist% - %Title%" << QStringList{};
        QTest::newRow("letter case") << "%artist% - %Title%"
                                     << QStringList{"Keywords are case-sensitive: the format's \"%artist%\" is matched "
                                                    "as text, not as %Artist%"};
        QTest::newRow("no such keyword") << "%Track% - %Title%"
                                         << QStringList{"The format's \"%Track%\" is no keyword and is matched as text"};
    }

    void formatWarningsInWords()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, texts);
        QCOMPARE(VarnelloUi::FormatWarningTexts(format.toStdU16String()), texts);
    }

    // Read the extended way, any letter case is a keyword: what may not be meant is another thing.
    void extendedFormatWarningsInWords_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("keywords in any case") << "%artist%/%Track% - %TITLE%" << QStringList{};
        QTest::newRow("no such keyword") << "%Artist% - %Disc% - %Title%"
                                         << QStringList{"The format's \"%Disc%\" is no keyword and is matched as text"};
        QTest::newRow("nothing between, said once")
            << "%Artist%%Title%/%Artist%%Title%%Skip%%Skip%"
            << QStringList{"The format's %Artist% is followed by %Title% with nothing between them: %Artist% stays empty",
                           "The format's %Title% is followed by %Skip% with nothing between them: %Title% stays empty"};
    }

    void extendedFormatWarningsInWords()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, texts);
        QCOMPARE(VarnelloUi::FormatWarningTexts(format.toStdU16String(), true), texts);
    }

    void whatTheEditorCannotStoreAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("as typed") << QStringLiteral("Café über naïve") << 30 << QStringList{};
        QTest::newRow("a character the code page lacks")
            << QStringLiteral("Ωmega") << 30
            << QStringList{"Artist: code page 1252 has no \"Ω\"; it is written as \"?\""};
        QTest::newRow("each once, whole")
            << QStringLiteral("Ω Δ Ω \U0001F600") << 30
            << QStringList{"Artist: code page 1252 has no \"Ω\", \"Δ\", \"\U0001F600\"; they are written as \"?\""};
        QTest::newRow("too long") << QStringLiteral("19999") << 4
                                  << QStringList{"Artist: only the first 4 characters are stored; \"9\" is cut off"};
        // Only what is stored is looked at.
        QTest::newRow("cut before the character") << QStringLiteral("abcdΩ") << 4
                                                  << QStringList{"Artist: only the first 4 characters are stored; \"Ω\" is cut off"};
    }

    void whatTheEditorCannotStoreAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, notes);
        QCOMPARE(VarnelloUi::NotStoredAsTyped({TypedField{QStringLiteral("Artist"), text, width}}), notes);
    }
};

QTEST_APPLESS_MAIN(WarningsTest)
#include "test_warnings.moc"
