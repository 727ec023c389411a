// The window in the user's language: the locale chooses it (on Linux from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as Qt reads them), every text the
// window shows has a translation in each language, the log's own lines stay
// as the engine writes them, and English comes back as written.

#include "UiTest.h"

#include "batch/TagAllFiles.h"
#include "platform/Error.h"
#include "ui/Controls.h"
#include "ui/LogBatcher.h"
#include "ui/Reasons.h"
#include "ui/Translations.h"
#include "ui/Warnings.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmMainLayout.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstring>
#include <map>

using namespace UiTest;

namespace {

constexpr const char* SystemLanguageSwitch = "--language-of-system";

// Every text a user meets on the window's controls, by where it is.
std::map<QString, QString> WindowTexts(const QWidget& window)
{
    std::map<QString, QString> texts;
    const auto add = [&](const QWidget& w, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts[window.objectName() + QLatin1Char('/') + w.objectName() + QLatin1Char('/') +
                  QLatin1String(what)] = text;
    };
    add(window, "title", window.windowTitle());
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;  // Qt's own parts (a dialog's), translated by Qt
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->pixmap().isNull())
            add(*w, "text", label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            add(*w, "text", button->text());
        add(*w, "name", w->accessibleName());
        add(*w, "description", w->accessibleDescription());
        add(*w, "tooltip", w->toolTip());
    }
    for (const QHeaderView* header : window.findChildren<QHeaderView*>())
        for (int section = 0; section < header->count(); ++section)
            texts[QStringLiteral("heading %1").arg(section)] =
                header->model()->headerData(section, Qt::Horizontal).toString();
    return texts;
}

// The views' texts after a run over one file, the note of the information
// view, and the tips window, in the language installed now.
struct Shown {
    std::map<QString, QString> texts;
    QStringList log;
};

Shown TextsOfTheWindow(const TestSupport::TempDir& music)
{
    OwnJournal journal;
    Window w;
    TestSupport::WriteAll(music / "NoDash.mp3", TestSupport::Audio(300));
    Control<QPushButton>(*w.form, "btnMenu", 2)->click();
    Control<QLineEdit>(*w.form, "txtFile", 2)->setText(QString::fromStdString(music.Path().string()));
    QTest::mouseClick(Control<QPushButton>(*w.form, "btnStartTagging"), Qt::LeftButton);
    Control<VarnelloUi::PictureBox>(*w.form, "picLogo")->Activate();
    Shown shown;
    shown.texts = WindowTexts(*w.form);
    shown.texts[QStringLiteral("txtInfo")] = Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText();
    shown.log = Control<VarnelloUi::LogView>(*w.form, "txtProgress")->toPlainText().split(QLatin1Char('\n'));
    for (const auto* tips : VisibleWindows<VarnelloUi::frmHelpPopup>())
        shown.texts.merge(WindowTexts(*tips));
    // The editor's message for a write that fails.
    Control<QPushButton>(*w.form, "btnMenu", 1)->click();
    QTest::mouseClick(Control<QPushButton>(*w.form, "btnTagWrite"), Qt::LeftButton);
    for (const auto& message : w.ui.messages) {
        shown.texts[QStringLiteral("message text")] = message.text;
        shown.texts[QStringLiteral("message title")] = message.title;
    }
    return shown;
}

// Texts that read the same in a language as in English: names, keywords,
// addresses, numbers, and the words that languages share.
bool SameInEveryLanguage(const QString& text)
{
    static const QSet<QString> shared = {
        QStringLiteral("Varnello"), QStringLiteral(".mp3"),   QStringLiteral("Command1"),
        QStringLiteral("Album"),    QStringLiteral("Album:"), QStringLiteral("Genre"),
        QStringLiteral("Genre:"),   QStringLiteral("Status"),
    };
    static const QRegularExpression data(QStringLiteral("^(https?://\\S+|%\\w+%.*|[0-9 ]*)$"));
    return shared.contains(text) || data.match(text).hasMatch();
}

int SystemLanguage(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::printf("language: %s\nui languages: %s\n", qPrintable(VarnelloUi::InstallTranslations(QLocale::system())),
                qPrintable(QLocale::system().uiLanguages().join(QLatin1Char(' '))));
    return 0;
}

// The placeholders a text holds ("%1", "%n", keywords such as "%Artist%"), in order.
QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d|n|[A-Z][a-z]+%)"));
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found << it.next().captured(0);
    found.sort();
    return found;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VarnelloUi::RemoveTranslations(); }

    void theLocaleChoosesTheLanguage_data()
    {
        QTest::addColumn<QString>("before");  // a language installed first
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QString() << QStringLiteral("de_DE.UTF-8") << QStringLiteral("de");
        QTest::newRow("German of Austria") << QString() << QStringLiteral("de_AT") << QStringLiteral("de");
        QTest::newRow("French") << QString() << QStringLiteral("fr_FR") << QStringLiteral("fr");
        QTest::newRow("French of Canada") << QString() << QStringLiteral("fr_CA") << QStringLiteral("fr");
        QTest::newRow("Spanish") << QString() << QStringLiteral("es_ES") << QStringLiteral("es");
        QTest::newRow("Spanish of Mexico") << QString() << QStringLiteral("es_MX") << QStringLiteral("es");
        QTest::newRow("Russian") << QString() << QStringLiteral("ru_RU") << QStringLiteral("ru");
        QTest::newRow("unknown language") << QString() << QStringLiteral("pt_BR") << QStringLiteral("en");
        QTest::newRow("English") << QString() << QStringLiteral("en_US") << QStringLiteral("en");
        QTest::newRow("C") << QString() << QStringLiteral("C") << QStringLiteral("en");
        QTest::newRow("English after German") << QStringLiteral("de") << QStringLiteral("en_GB")
                                              << QStringLiteral("en");
        QTest::newRow("unknown after Russian") << QStringLiteral("ru") << QStringLiteral("ja_JP")
                                               << QStringLiteral("en");
        QTest::newRow("French after German") << QStringLiteral("de") << QStringLiteral("fr_BE")
                                             << QStringLiteral("fr");
    }

    void theLocaleChoosesTheLanguage()
    {
        QFETCH(QString, before);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        if (!before.isEmpty())
            QCOMPARE(VarnelloUi::InstallTranslations(QLocale(before)), before);
        QCOMPARE(VarnelloUi::InstallTranslations(QLocale(locale)), language);
        // The window speaks it: its menu button in the language, or as written.
        Window w;
        const QString menu = Control<QPushButton>(*w.form, "btnMenu", 2)->text();
        if (language == QLatin1String("en"))
            QCOMPARE(menu, QStringLiteral("Write MP3 Tags for Multiple Files"));
        else
            QVERIFY2(menu != QLatin1String("Write MP3 Tags for Multiple Files"), qPrintable(menu));
    }

    void linuxReadsTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("language");
        QTest::newRow("LANG") << QStringList{"LANG=de_DE.UTF-8"} << QStringLiteral("de");
        QTest::newRow("LC_ALL before LANG") << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=fr_FR.UTF-8"}
                                            << QStringLiteral("fr");
        QTest::newRow("LC_MESSAGES before LANG") << QStringList{"LANG=de_DE.UTF-8", "LC_MESSAGES=es_ES.UTF-8"}
                                                 << QStringLiteral("es");
        QTest::newRow("LANGUAGE before LANG") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=ru_RU:de"}
                                              << QStringLiteral("ru");
        QTest::newRow("LANGUAGE's first one with a translation")
            << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=pt_BR:fr:de"} << QStringLiteral("fr");
        QTest::newRow("LANGUAGE with English first") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=en_GB:de"}
                                                     << QStringLiteral("en");
        QTest::newRow("unknown language") << QStringList{"LANG=ja_JP.UTF-8"} << QStringLiteral("en");
        QTest::newRow("C") << QStringList{"LANG=C"} << QStringLiteral("en");
        QTest::newRow("nothing set") << QStringList{} << QStringLiteral("en");
    }

    void linuxReadsTheEnvironment()
    {
#ifdef _WIN32
        QSKIP("Windows takes the language from the system, not from the environment");
#else
        QFETCH(QStringList, environment);
        QFETCH(QString, language);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        for (const QString& setting : environment)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(SystemLanguageSwitch)});
        QVERIFY2(child.waitForFinished(30000), "the child did not end");
        const QString report = QString::fromUtf8(child.readAll());
        QVERIFY2(report.contains(QStringLiteral("language: %1\n").arg(language)), qPrintable(report));
#endif
    }

    // A text the window shows in English that still reads the same in a
    // language has no translation there (a text not given to the
    // translations, or not translated yet).
    void everyTextOfTheWindowIsTranslated_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString& language : VarnelloUi::TranslatedLanguages())
            QTest::newRow(qPrintable(language)) << language;
    }

    void everyTextOfTheWindowIsTranslated()
    {
        QFETCH(QString, language);
        TestSupport::TempDir music;
        const Shown english = TextsOfTheWindow(music);
        QVERIFY(english.texts.size() > 40);
        QCOMPARE(VarnelloUi::InstallTranslations(QLocale(language)), language);
        const Shown translated = TextsOfTheWindow(music);
        QStringList untranslated;
        for (const auto& [where, text] : english.texts) {
            const auto found = translated.texts.find(where);
            if (found == translated.texts.end())
                untranslated << where + QStringLiteral(": gone");
            else if (found->second == text && !SameInEveryLanguage(text))
                untranslated << where + QStringLiteral(": \"") + text + QLatin1Char('"');
        }
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
        // The log's own lines are the engine's, in every language; the
        // warnings under the file (indented) and the counts in the last line
        // are the window's words.
        QCOMPARE(translated.log.size(), english.log.size());
        QVERIFY2(english.log.size() >= 4, qPrintable(english.log.join(QLatin1Char('\n'))));
        QCOMPARE(english.log.first(), QStringLiteral("Progress..."));
        QVERIFY2(english.log[1].endsWith(QLatin1String("NoDash.mp3 - Success")), qPrintable(english.log[1]));
        for (qsizetype i = 0; i < english.log.size(); ++i) {
            const bool windowsWords = english.log[i].startsWith(QLatin1String("    ")) || i == english.log.size() - 1;
            if (windowsWords)
                QVERIFY2(translated.log[i] != english.log[i], qPrintable(translated.log[i]));
            else
                QCOMPARE(translated.log[i], english.log[i]);
        }
    }

    // Every reason the engine gives (a file that cannot be written, a tag that
    // cannot be read) has the window's words in each language.
    void everyReasonOfTheEngineIsTranslated_data() { everyTextOfTheWindowIsTranslated_data(); }

    void everyReasonOfTheEngineIsTranslated()
    {
        QFETCH(QString, language);
        QCOMPARE(VarnelloUi::InstallTranslations(QLocale(language)), language);
        QStringList untranslated;
        int reasons = 0;
        for (int value = 0;; ++value) {
            const auto error = static_cast<Platform::Error>(value);
            const QString english = QString::fromUtf8(std::string(Platform::Describe(error)));
            if (english == QLatin1String("unknown error") && value > 0)
                break;
            ++reasons;
            if (VarnelloUi::ReasonText(error) == english)
                untranslated << english;
        }
        QVERIFY(reasons > 20);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
    }

    // The warnings of every kind the window words, in each language.
    void everyWarningIsTranslated_data() { everyTextOfTheWindowIsTranslated_data(); }

    void everyWarningIsTranslated()
    {
        QFETCH(QString, language);
        const std::vector<std::string> kinds = {
            "unmatched:artist", "cut:title", "cut:genre", "unencodable:album", "latin1:comment",
            "transliterated:artist:Pyotr", "no-genre-number:genre:Vaporwave", "id3v2-differs:artist:Old",
            "no-other-tag", "unmatched"};
        const QStringList english = VarnelloUi::WarningTexts(kinds);
        QCOMPARE(VarnelloUi::InstallTranslations(QLocale(language)), language);
        const QStringList translated = VarnelloUi::WarningTexts(kinds);
        for (int i = 0; i < english.size(); ++i) {
            QVERIFY2(translated[i] != english[i], qPrintable(english[i]));
            // The engine's values are shown as they are.
            for (const char* value : {"Pyotr", "Vaporwave", "Old"})
                QCOMPARE(translated[i].contains(QLatin1String(value)), english[i].contains(QLatin1String(value)));
        }
    }

    // The counts take the plural forms of the language (Russian has three).
    void countsTakeTheLanguagesPlurals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("start");
        QTest::newRow("English, one") << QStringLiteral("en") << 1 << QStringLiteral("1 file: 1 tagged, 0 errors, 0 with warnings");
        QTest::newRow("English, two") << QStringLiteral("en") << 2 << QStringLiteral("2 files: 2 tagged, 0 errors, 0 with warnings");
        QTest::newRow("German, one") << QStringLiteral("de") << 1 << QStringLiteral("1 Datei:");
        QTest::newRow("German, two") << QStringLiteral("de") << 2 << QStringLiteral("2 Dateien:");
        QTest::newRow("French, one") << QStringLiteral("fr") << 1 << QStringLiteral("1 fichier\u00a0:");
        QTest::newRow("Spanish, three") << QStringLiteral("es") << 3 << QStringLiteral("3 archivos:");
        QTest::newRow("Russian, one") << QStringLiteral("ru") << 1 << QStringLiteral("1 файл:");
        QTest::newRow("Russian, three") << QStringLiteral("ru") << 3 << QStringLiteral("3 файла:");
        QTest::newRow("Russian, five") << QStringLiteral("ru") << 5 << QStringLiteral("5 файлов:");
        QTest::newRow("Russian, eleven") << QStringLiteral("ru") << 11 << QStringLiteral("11 файлов:");
        QTest::newRow("Russian, twenty-one") << QStringLiteral("ru") << 21 << QStringLiteral("21 файл:");
        QTest::newRow("Russian, twenty-two") << QStringLiteral("ru") << 22 << QStringLiteral("22 файла:");
    }

    void countsTakeTheLanguagesPlurals()
    {
        QFETCH(QString, language);
        QFETCH(int, files);
        QFETCH(QString, start);
        QCOMPARE(VarnelloUi::InstallTranslations(QLocale(language)), language);
        VarnelloUi::LogView view;
        VarnelloUi::LogBatcher log(view, [] { return true; });
        log.ReplaceLog(TaggerModule::ProgressText);
        for (int i = 0; i < files; ++i)
            log.AppendLogLine(QStringLiteral("/m/%1.mp3 - Success").arg(i).toStdU16String());
        const QString counts = log.CountsText();
        QVERIFY2(counts.startsWith(start), qPrintable(counts));
    }

    // The .ts files hold every text of the window, each translated in full
    // with the placeholders of its source: lupdate run over the sources
    // leaves nothing unfinished and finds nothing gone. (A text added later
    // without `make translations` and a translation fails this.)
    void theTranslationsAreCompleteAndCurrent_data() { everyTextOfTheWindowIsTranslated_data(); }

    void theTranslationsAreCompleteAndCurrent()
    {
#if defined(_WIN32) || !defined(VARNELLO_LUPDATE)
        QSKIP("lupdate is a tool of the Linux build");
#else
        QFETCH(QString, language);
        const QString name = QStringLiteral("varnello_%1.ts").arg(language);
        TestSupport::TempDir dir;
        const QString copy = QString::fromStdString(dir / name.toStdString());
        QVERIFY(QFile::copy(QStringLiteral(VARNELLO_SOURCE_DIR "/translations/") + name, copy));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(VARNELLO_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral("-I"), QStringLiteral(VARNELLO_SOURCE_DIR "/src"),
                       QStringLiteral(VARNELLO_SOURCE_DIR "/src/ui"), QStringLiteral("-ts"), copy});
        QVERIFY2(lupdate.waitForFinished(60000), "lupdate did not end");
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList faults;
        QString context;
        QString source;
        QStringList forms;
        QString type;
        bool numerus = false;
        int messages = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("message")) {
                source.clear();
                forms.clear();
                type.clear();
                numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("translation")) {
                type = xml.attributes().value(QLatin1String("type")).toString();
                if (!numerus)
                    forms << xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                forms << xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                ++messages;
                const QString where = context + QStringLiteral(" \"") + source + QLatin1Char('"');
                if (!type.isEmpty())
                    faults << where + QStringLiteral(": ") + type;
                else if (forms.isEmpty() || forms.contains(QString()))
                    faults << where + QStringLiteral(": empty");
                for (const QString& form : forms) {
                    QStringList wanted = Placeholders(source);
                    QStringList got = Placeholders(form);
                    // A plural form may spell out its number ("one file") instead of %n.
                    wanted.removeAll(QStringLiteral("%n"));
                    got.removeAll(QStringLiteral("%n"));
                    if (wanted != got)
                        faults << where + QStringLiteral(": placeholders ") + got.join(QLatin1Char(' ')) +
                                      QStringLiteral(" in \"") + form + QLatin1Char('"');
                }
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 100);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
#endif
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], SystemLanguageSwitch) == 0)
        return SystemLanguage(argc, argv);
    QApplication app(argc, argv);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_translations.moc"
