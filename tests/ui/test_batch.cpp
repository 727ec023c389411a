// The batch view: a run from "Start Tagging..." on a temporary tree, the log,
// the format box, a second run inside a yield and closing during a walk.

#include "UiTest.h"

#include "support/PlantedLinks.h"

#include "batch/Formats.h"
#include "cli/Cli.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "tag/Track.h"
#include "ui/LogView.h"
#include "ui/frmHelpPopup.h"
#include "ui/frmSplashOut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

using namespace UiTest;
namespace fs = std::filesystem;

namespace {

void MakeFile(const std::string& path, char seed = 'a')
{
    TestSupport::WriteAll(path, TestSupport::Audio(300, seed));
}

// Reads the tag back from disk, so the answer reflects what has been written so far, even in the
// middle of a run.
bool Tagged(const std::string& path)
{
    return TagOf(path).HasTag;
}

// The tree of the batch example: a file that cannot be written, names that
// do not qualify, and one subdirectory.
struct ExampleTree {
    explicit ExampleTree(const TestSupport::TempDir& dir) : root(dir / "Music")
    {
        fs::create_directories(TestSupport::FsPath(root + "/Live"));
        MakeFile(root + "/Alpha - One.mp3");
        beta = std::make_unique<UnwritableFile>(root + "/Beta - Two.MP3");
        MakeFile(root + "/Gamma - Three.mp3.txt");
        MakeFile(root + "/Live/Delta - Four.mp3");
        MakeFile(root + "/cover.jpg");
    }
    std::string root;
    std::unique_ptr<UnwritableFile> beta;
};

// Splitting at line breaks keeps empty pieces. A trailing line break in the log would therefore
// show up as an extra empty entry and fail the exact comparisons.
QStringList Log(const VarnelloUi::frmMain& form)
{
    return Control<VarnelloUi::LogView>(form, "txtProgress")->toPlainText().split(QLatin1Char('\n'));
}

// Opens the batch view, fills in the directory and clicks the start button. The click is delivered
// synchronously and the run happens inside it, so the log and the tags can be checked as soon as
// this returns. Setting the text replaces the previous directory, which lets one test call this
// several times on the same form.
void Start(VarnelloUi::frmMain& form, const std::string& directory)
{
    Control<QPushButton>(form, "btnMenu", 2)->click();
    Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(directory));
    QTest::mouseClick(Control<QPushButton>(form, "btnStartTagging"), Qt::LeftButton);
}

// Types a format over the box's text, as a user does.
void TypeFormat(VarnelloUi::frmMain& form, const QString& format)
{
    auto* box = Control<QComboBox>(form, "cboNameFormats");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, format);
    QCOMPARE(box->currentText(), format);
}

// Both %1 markers are filled by the single argument, padded to three digits: 7 gives "Artist007 -
// Title007.mp3". The padding makes sorted order equal to numeric order for up to 1000 names, and
// the log tests rely on that when they compare line by line.
std::vector<std::string> Names(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(QStringLiteral("Artist%1 - Title%1.mp3").arg(i, 3, 10, QLatin1Char('0')).toStdString());
    return names;
}

// Opens each file again on every call, so it can be used from a timer while a run is still going
// on.
int CountTagged(const std::string& root, const std::vector<std::string>& names)
{
    int n = 0;
    for (const auto& name : names)
        n += Tagged(root + "/" + name) ? 1 : 0;
    return n;
}

}  // namespace

class BatchTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also when a check has
    // failed and returned early.
    void cleanup() { Settle(); }

    void runWritesTheExactLog_data()
    {
        QTest::addColumn<bool>("subDirs");
        QTest::addColumn<bool>("allFiles");
        // After "Progress...": "<dir>" stands for the directory. A file's
        // warnings follow its line, indented; the run's counts come last.
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("subdirectories")
            << true << false
            << QStringList{"<dir>/Alpha - One.mp3 - Success", "<dir>/Beta - Two.MP3 - Error",
                           "<dir>/Live/Delta - Four.mp3 - Success", "3 files: 2 tagged, 1 error, 0 with warnings"};
        QTest::newRow("no subdirectories")
            << false << false
            << QStringList{"<dir>/Alpha - One.mp3 - Success", "<dir>/Beta - Two.MP3 - Error",
                           "2 files: 1 tagged, 1 error, 0 with warnings"};
        QTest::newRow("all files")
            << true << true
            << QStringList{"<dir>/Alpha - One.mp3 - Success",
                           "<dir>/Beta - Two.MP3 - Error",
                           "<dir>/Gamma - Three.mp3.txt - Success",
                           "    Title ends at the first \".\" of the name, not at the extension's; \"Whole Match\" "
                           "reads the name as the format means it",
                           "<dir>/Live/Delta - Four.mp3 - Success",
                           "<dir>/cover.jpg - Success",
                           "    Artist is not set: the text that should end it is not in the name",
                           "    Title is not set: the text that should end it is not in the name",
                           "5 files: 4 tagged, 1 error, 2 with warnings"};
    }

    void runWritesTheExactLog()
    {
        QFETCH(bool, subDirs);
        QFETCH(bool, allFiles);
        QFETCH(QStringList, lines);
        Window w;
        const ExampleTree tree(w.dir);
        const std::string& root = tree.root;
        Control<QCheckBox>(*w.form, "chkSubDirs")->setChecked(subDirs);
        Control<QCheckBox>(*w.form, "chkAllFiles")->setChecked(allFiles);
        Start(*w.form, root);

        QStringList expected{QStringLiteral("Progress...")};
        for (const QString& line : lines)
            expected << (line.startsWith(QLatin1String("<dir>/")) ? NativeJoin(root, line.mid(6).toStdString()) : line);
        QCOMPARE(Log(*w.form), expected);
        // The warnings alone are in the warning colour.
        auto* log = Control<VarnelloUi::LogView>(*w.form, "txtProgress");
        for (int line = 0; line < log->lineCount(); ++line)
            QCOMPARE(log->isWarningLine(line), log->lineText(line).startsWith(QLatin1String("    ")));

        const auto alpha = TagOf(root + "/Alpha - One.mp3");
        QVERIFY(alpha.HasTag);
        QCOMPARE(Field(alpha.Artist.View()).trimmed(), QStringLiteral("Alpha"));
        QCOMPARE(Field(alpha.Title.View()).trimmed(), QStringLiteral("One"));
        QCOMPARE(Tagged(root + "/Live/Delta - Four.mp3"), subDirs);
        QCOMPARE(Tagged(root + "/cover.jpg"), allFiles);
    }

    void optionsReachTheTags()
    {
        Window w;
        const std::string root = w.dir / "Opts";
        fs::create_directories(root);
        MakeFile(root + "/ Padded  -  Name .mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QCheckBox>(form, "chkTrimSpaces")->setChecked(true);
        Control<QCheckBox>(form, "chkComment")->setChecked(true);
        QTest::keyClicks(Control<QLineEdit>(form, "txtComment"), QStringLiteral("  set by the batch view"));
        Start(form, root);
        QCOMPARE(Log(form).size(), 3);
        QCOMPARE(Log(form).last(), QStringLiteral("1 file: 1 tagged, 0 errors, 0 with warnings"));
        const auto tag = TagOf(root + "/ Padded  -  Name .mp3");
        QVERIFY(tag.HasTag);
        QVERIFY(!Field(tag.Artist.View()).startsWith(QLatin1Char(' ')));
        QCOMPARE(Field(tag.Comment.View()), QStringLiteral("  set by the batch view").leftJustified(30));
    }

    // Values from each file's ID3v2 tag instead of its name; a file with no
    // tag to take them from is left alone and says so in the log.
    void fromTagsTakesTheValuesOfTheTags()
    {
        Window w;
        const std::string root = w.dir / "Tags";
        fs::create_directories(root);
        const std::string id3v2 = std::string("ID3\3\0\0\0\0\0\x19", 10) + "TPE1" + std::string("\0\0\0\x0b\0\0", 6) +
                                  std::string("\0Tag Artist", 11) + std::string(4, '\0');
        TestSupport::WriteAll(root + "/Name Artist - Name Title.mp3", id3v2 + TestSupport::Audio(300));
        MakeFile(root + "/Untagged - Song.mp3");
        VarnelloUi::frmMain& form = *w.form;
        auto* fromTags = Control<QCheckBox>(form, "chkFromTags");
        fromTags->setChecked(true);
        QVERIFY(!Control<QComboBox>(form, "cboNameFormats")->isEnabled());
        Start(form, root);
        QCOMPARE(Log(form), (QStringList{QStringLiteral("Progress..."),
                                         NativeJoin(root, "Name Artist - Name Title.mp3") + " - Success",
                                         NativeJoin(root, "Untagged - Song.mp3") + " - Left Alone",
                                         "    It has no ID3v2 or APE tag to take the values from: it is left alone",
                                         "2 files: 1 tagged, 0 errors, 1 left alone, 1 with warnings"}));
        const auto tag = TagOf(root + "/Name Artist - Name Title.mp3");
        QCOMPARE(Field(tag.Artist.View()).trimmed(), QStringLiteral("Tag Artist"));
        QVERIFY(!Tagged(root + "/Untagged - Song.mp3"));
        fromTags->setChecked(false);
        QVERIFY(Control<QComboBox>(form, "cboNameFormats")->isEnabled());
    }

    // The new controls fit the fixed layout: inside their view, over no other control.
    void newControlsOverlapNoControl_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("chkFromTags") << QStringLiteral("chkFromTags");
        QTest::newRow("chkWholeSeparators") << QStringLiteral("chkWholeSeparators");
    }

    void newControlsOverlapNoControl()
    {
        QFETCH(QString, name);
        Window w;
        auto* control = w.form->findChild<QCheckBox*>(name);
        QVERIFY(control);
        QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
        for (QObject* sibling : control->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(sibling);
            if (other && other != control && !other->isWindow())
                QVERIFY2(!other->geometry().intersects(control->geometry()), qPrintable(other->objectName()));
        }
    }

    void nothingQualifyingLogsNoFilesFound()
    {
        Window w;
        const std::string root = w.dir / "Empty";
        // An empty subdirectory and a name with the wrong extension both count as nothing to do.
        fs::create_directories(root + "/sub");
        MakeFile(root + "/notes.txt");
        Start(*w.form, root);
        // The message is the whole text, with no "Progress..." line before it.
        QCOMPARE(Control<VarnelloUi::LogView>(*w.form, "txtProgress")->toPlainText(), QStringLiteral("No Files Found!"));
    }

    void missingDirectoryLogsErrorOpeningDirectory_data()
    {
        QTest::addColumn<QString>("directory");  // "<tmp>" stands for the temporary folder
        QTest::newRow("missing") << "<tmp>/does-not-exist";
        QTest::newRow("a file") << "<tmp>/file.mp3";
        QTest::newRow("empty text") << "";
        QTest::newRow("longer than the system allows") << "<tmp>/" + QString(5000, QLatin1Char('d'));
        // "<planted>": the directory of another user, with a link to root's data (PlantedLinks).
        QTest::newRow("another user's link to root's directory") << "<planted>/album";
    }

    void missingDirectoryLogsErrorOpeningDirectory()
    {
        QFETCH(QString, directory);
        Window w;
        MakeFile(w.dir / "file.mp3");
#ifdef _WIN32
        // No file can be given to another owner here without the privilege to restore backups.
        if (directory.startsWith(QStringLiteral("<planted>")))
            QSKIP("needs a file of another user's");
#else
        std::optional<TestSupport::PlantedLinks> planted;
        if (directory.startsWith(QStringLiteral("<planted>"))) {
            if (::geteuid() != 0)
                QSKIP("needs root, to give the directory to another user");
            planted.emplace(w.dir.Path());
            directory.replace(QStringLiteral("<planted>"), QString::fromStdString(planted->Incoming()));
        }
        const std::string rootsBefore = planted ? TestSupport::ReadAll(planted->Important()) : std::string();
#endif
        directory.replace(QStringLiteral("<tmp>"), QString::fromStdString(TestSupport::Utf8Path(w.dir.Path())));
        Start(*w.form, directory.toStdString());
        QCOMPARE(Control<VarnelloUi::LogView>(*w.form, "txtProgress")->toPlainText(), QStringLiteral("Error Opening Directory!"));
#ifndef _WIN32
        if (planted)
            QVERIFY2(TestSupport::ReadAll(planted->Important()) == rootsBefore, "root's file was written");
#endif
    }

    void nameThatIsNotUtf8IsTaggedAndLogged()
    {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16: every one has a text of its own");
#endif
        Window w;
        const std::string root = w.dir / "Latin1";
        fs::create_directories(root);
        const std::string name = "Caf\xE9 - Cr\xE8me.mp3";
        MakeFile(root + "/" + name);
        Start(*w.form, root);
        // The line shows the bytes that are not UTF-8 as replacement characters;
        // the file itself is found by its own bytes.
        const QString line = QString::fromStdString(root) + QStringLiteral("/Caf\uFFFD - Cr\uFFFDme.mp3 - Success");
        // The replacement characters have no byte in the code page: the tag gets "?" there, and says so.
        QCOMPARE(Log(*w.form),
                 (QStringList{QStringLiteral("Progress..."), line,
                              QStringLiteral("    Artist has characters that code page 1252 cannot hold; they are written as \"?\""),
                              QStringLiteral("    Title has characters that code page 1252 cannot hold; they are written as \"?\""),
                              QStringLiteral("1 file: 1 tagged, 0 errors, 1 with warnings")}));
        QVERIFY(Tagged(root + "/" + name));
    }

    // Cyrillic and CJK names, outside any one ANSI code page: logged with
    // their own text, and tagged byte for byte as varnello-cli tags a copy.
    void namesOfEveryScriptAreTaggedAsTheCliTagsThem()
    {
        Window w;
        // In the order the walk lists them.
        const std::vector<std::string> names = {
            "Caf\xC3\xA9 - \xE2\x82\xAC.mp3",
            "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - \xD0\x93\xD1\x80\xD1\x83\xD0\xBF\xD0\xBF\xD0\xB0.mp3",
            "\xE5\xB0\x8F\xE6\xB3\xBD - \xE5\xA4\x9C.mp3"};
        const std::string folder = "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 \xE9\x9F\xB3\xE6\xA5\xBD";
        const std::string root = w.dir / folder;
        const std::string copy = w.dir / (folder + " cli");
        for (const std::string& dir : {root, copy}) {
            fs::create_directories(TestSupport::FsPath(dir));
            for (const std::string& name : names)
                MakeFile(dir + "/" + name);
        }
        const QString format = Control<QComboBox>(*w.form, "cboNameFormats")->currentText();
        Start(*w.form, root);
        QStringList expected{QStringLiteral("Progress...")};
        for (const std::string& name : names)
            expected << NativeJoin(root, name) + QStringLiteral(" - Success");
        // The files' lines; the warnings under them (the letters the code
        // page lacks) and the counts after them are not what is looked at here.
        QStringList lines = Log(*w.form);
        QVERIFY(lines.last().startsWith(QStringLiteral("3 files: 3 tagged, 0 errors, ")));
        lines.removeLast();
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("    ")); });
        QCOMPARE(lines, expected);

        const std::string formatText = format.toStdString();
        const char* argv[] = {"varnello-cli", "batch", copy.c_str(), "--format", formatText.c_str()};
        std::ostringstream out, err;
        QCOMPARE(VarnelloCli::Run(5, argv, out, err), 0);
        for (const std::string& name : names) {
            const std::string bytes = TestSupport::ReadAll(root + "/" + name);
            QVERIFY2(TagOf(root + "/" + name).HasTag, name.c_str());
            QVERIFY2(bytes == TestSupport::ReadAll(copy + "/" + name), name.c_str());
        }
    }

    void aNewRunReplacesTheOldLog()
    {
        Window w;
        const ExampleTree tree(w.dir);
        Start(*w.form, tree.root);
        Start(*w.form, w.dir / "does-not-exist");
        QCOMPARE(Control<VarnelloUi::LogView>(*w.form, "txtProgress")->toPlainText(), QStringLiteral("Error Opening Directory!"));
        Start(*w.form, tree.root);
        QCOMPARE(Log(*w.form).first(), QStringLiteral("Progress..."));
        QCOMPARE(Log(*w.form).size(), 4);
    }

    void typedFormatIsUsedByTheRun()
    {
        Window w;
        const std::string root = w.dir / "Typed";
        fs::create_directories(root);
        MakeFile(root + "/Alpha - One.mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        // Selects the text already in the box, so that the typing replaces it instead of being
        // added to it.
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Control<QComboBox>(form, "cboNameFormats"), QStringLiteral("%Title% - %Artist%"));
        // -1 means that the box holds typed text and not a chosen entry of the list.
        QCOMPARE(form.NameFormatIndex(), -1);
        // This clicks the menu button once more, so the typed format also has to survive opening
        // the view again.
        Start(form, root);
        const auto tag = TagOf(root + "/Alpha - One.mp3");
        // The format has the title first, so the parts land the other way round from the usual
        // artist and title order.
        QCOMPARE(Field(tag.Title.View()).trimmed(), QStringLiteral("Alpha"));
        QCOMPARE(Field(tag.Artist.View()).trimmed(), QStringLiteral("One"));
        // Typing did not add it to the list.
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 20);
    }

    void typedExtendedFormatReadsFoldersAndLeavesTheRestAlone()
    {
        Window w;
        const std::string root = w.dir / "Library";
        fs::create_directories(TestSupport::FsPath(root + "/Queen/Innuendo"));
        MakeFile(root + "/Queen/Innuendo/01 - Innuendo.mp3");
        MakeFile(root + "/Queen/Innuendo/Bonus.mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QCheckBox>(form, "chkSubDirs")->setChecked(true);
        TypeFormat(form, QStringLiteral("%artist%/%Album%/%Track% - %Title%"));
        Start(form, root);
        QCOMPARE(Log(form), (QStringList{QStringLiteral("Progress..."),
                                         NativeJoin(root, "Queen/Innuendo/01 - Innuendo.mp3") + QStringLiteral(" - Success"),
                                         NativeJoin(root, "Queen/Innuendo/Bonus.mp3") +
                                             QStringLiteral(" - Left Alone (No Match)"),
                                         QStringLiteral("    The separator \" - \" is not in the path where the format "
                                                        "needs it: the file is left alone"),
                                         QStringLiteral("2 files: 1 tagged, 0 errors, 1 left alone, 1 with warnings")}));
        const auto tag = TagOf(root + "/Queen/Innuendo/01 - Innuendo.mp3");
        QCOMPARE(Field(tag.Artist.View()).trimmed(), QStringLiteral("Queen"));
        QCOMPARE(Field(tag.Album.View()).trimmed(), QStringLiteral("Innuendo"));
        QCOMPARE(Field(tag.Title.View()).trimmed(), QStringLiteral("Innuendo"));
        QCOMPARE(TaggerModule::TrackOf(tag), 1);
        QVERIFY(!Tagged(root + "/Queen/Innuendo/Bonus.mp3"));
        QCOMPARE(TestSupport::ReadAll(root + "/Queen/Innuendo/Bonus.mp3"), TestSupport::Audio(300));
        QCOMPARE(Control<VarnelloUi::LogView>(form, "txtProgress")->toolTip(),
                 QStringLiteral("2 files: 1 tagged, 0 errors, 1 left alone, 1 with warnings"));
    }

    void wholeSeparatorsFollowTheFormat()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        auto* whole = Control<QCheckBox>(form, "chkWholeSeparators");
        QVERIFY(whole->isEnabled());
        QVERIFY(!whole->isChecked());
        // An extended format is always read so: the box shows it and cannot be changed.
        TypeFormat(form, QStringLiteral("%Artist%/%Title%"));
        QVERIFY(!whole->isEnabled());
        QVERIFY(whole->isChecked());
        TypeFormat(form, QStringLiteral("%Artist% - %Title%"));
        QVERIFY(whole->isEnabled());
        QVERIFY(!whole->isChecked());
        // The user's choice outlasts an extended format in between, typed or picked.
        QTest::mouseClick(whole, Qt::LeftButton);
        QVERIFY(whole->isChecked());
        TypeFormat(form, QStringLiteral("%Track% - %Title%"));
        QVERIFY(!whole->isEnabled());
        Control<QComboBox>(form, "cboNameFormats")->setCurrentIndex(2);
        QVERIFY(whole->isEnabled());
        QVERIFY(whole->isChecked());
    }

    void wholeSeparatorsReadAPlainFormat()
    {
        Window w;
        const std::string root = w.dir / "Whole";
        fs::create_directories(root);
        MakeFile(root + "/Jay-Z - Song.mp3");
        MakeFile(root + "/Solo.mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Start(form, root);
        QCOMPARE(Field(TagOf(root + "/Jay-Z - Song.mp3").Artist.View()).trimmed(), QStringLiteral("Jay"));
        QVERIFY(Tagged(root + "/Solo.mp3"));  // the plain reading writes what it has

        MakeFile(root + "/Solo.mp3");
        Control<QCheckBox>(form, "chkWholeSeparators")->setChecked(true);
        Start(form, root);
        QCOMPARE(Field(TagOf(root + "/Jay-Z - Song.mp3").Artist.View()).trimmed(), QStringLiteral("Jay-Z"));
        QVERIFY(Log(form).contains(NativeJoin(root, "Solo.mp3") + QStringLiteral(" - Left Alone (No Match)")));
        QVERIFY(!Tagged(root + "/Solo.mp3"));
    }

    // A token matched as text because keywords are case-sensitive is said
    // once, under the first file's line, and counts no file as warned.
    void theFormatsWarningsComeOnceUnderTheFirstFile()
    {
        Window w;
        const std::string root = w.dir / "Case";
        fs::create_directories(root);
        MakeFile(root + "/a - One.mp3");
        MakeFile(root + "/b - Two.mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        auto* formats = Control<QComboBox>(form, "cboNameFormats");
        formats->setFocus();
        QTest::keyClick(formats, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(formats, QStringLiteral("%Artist% - %title%"));
        Start(form, root);
        const QString said = QStringLiteral(
            "    Keywords are case-sensitive: the format's \"%title%\" is matched as text, not as %Title%");
        const QStringList log = Log(form);
        QCOMPARE(log.size(), 5);
        QCOMPARE(log[1], NativeJoin(root, "a - One.mp3") + QStringLiteral(" - Success"));
        QCOMPARE(log[2], said);
        QCOMPARE(log[3], NativeJoin(root, "b - Two.mp3") + QStringLiteral(" - Success"));
        QCOMPARE(log[4], QStringLiteral("2 files: 2 tagged, 0 errors, 0 with warnings"));
    }

    void pickedFormatIsUsedByTheRun()
    {
        Window w;
        const std::string root = w.dir / "Picked";
        fs::create_directories(root);
        MakeFile(root + "/Alpha - One - Album.mp3");
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Down);  // "%Artist% - %Title% - %Album%"
        // The first entry is selected at load, so one step down gives index 1.
        QCOMPARE(form.NameFormatIndex(), 1);
        Start(form, root);
        const auto tag = TagOf(root + "/Alpha - One - Album.mp3");
        // Only a format that contains %Album% can fill this field, which proves that the picked
        // entry was used.
        QCOMPARE(Field(tag.Album.View()).trimmed(), QStringLiteral("Album"));
    }

    void enterAddsATypedFormat()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Control<QComboBox>(form, "cboNameFormats"), QStringLiteral("%Artist% _ %Title%"));
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 20);  // keys other than Enter add nothing
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Return);
        // The main Enter key and the one on the keypad are separate key codes, and both must add.
        // The second press adds a duplicate, because the box still counts as typed text after the
        // first.
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Enter);

        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 22);
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->itemText(20), QStringLiteral("%Artist% _ %Title%"));
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->itemText(21), QStringLiteral("%Artist% _ %Title%"));
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->currentText(), QStringLiteral("%Artist% _ %Title%"));
        // Adding does not select the new entry, even though its text now equals the text in the
        // box.
        QCOMPARE(form.NameFormatIndex(), -1);

        // The store holds the defaults as well as the additions, each under its position as a
        // decimal number: 0 to 19 for the defaults, then 20 and 21.
        const auto stored = w.settings->List("Varnello", "Formats");
        QCOMPARE(stored.size(), std::size_t(22));
        QCOMPARE(QString::fromStdString(stored[20].first), QStringLiteral("20"));
        QCOMPARE(QString::fromStdString(stored[21].first), QStringLiteral("21"));
        QCOMPARE(QString::fromStdString(stored[21].second), QStringLiteral("%Artist% _ %Title%"));

        // The next start lists it after the defaults.
        VarnelloUi::frmMain again(*w.settings, w.ui);
        // This second form reads the same settings, so the count shows that the additions are
        // loaded back and the defaults are not added twice.
        QCOMPARE(Control<QComboBox>(again, "cboNameFormats")->count(), 22);
        QCOMPARE(Control<QComboBox>(again, "cboNameFormats")->itemText(20), QStringLiteral("%Artist% _ %Title%"));
    }

    void enterListsAFormatTheStoreCannotKeep()
    {
        // The store's folder is a file: nothing can be saved, yet this run lists the format.
        TestSupport::TempDir dir;
        // A path below a regular file cannot be created even by root, whereas a read-only folder
        // would not stop root.
        TestSupport::WriteAll(dir / "blocked", "not a folder");
        // The settings and the services are passed to the form by reference and declared before
        // it, so they are destroyed after it.
        auto settings = Platform::OpenSettingsFile(dir / "blocked/settings.ini");
        TestUiServices ui;
        VarnelloUi::frmMain form(*settings, ui);
        form.show();
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 20);
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Control<QComboBox>(form, "cboNameFormats"), QStringLiteral("%Title% = %Artist%"));
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Return);
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 21);
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->itemText(20), QStringLiteral("%Title% = %Artist%"));
        // Confirms that saving really failed, so the new entry can only come from memory.
        QVERIFY(!fs::exists(dir / "blocked/settings.ini"));
        ui.CloseTips();
    }

    void enterAddsNothingWhenAnEntryIsSelected()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Return);  // the first entry, selected at load
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Down);
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Return);
        QCOMPARE(form.NameFormatIndex(), 1);
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 20);
        // The store still has just the defaults, so neither press of Enter wrote anything.
        QCOMPARE(w.settings->List("Varnello", "Formats").size(), std::size_t(20));
    }

    void enterWithAnEmptyBoxAddsAnEmptyFormat()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QComboBox>(form, "cboNameFormats")->setFocus();
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Delete);
        // An emptied box counts as typed text, so Enter treats it like any other new format.
        QCOMPARE(form.NameFormatIndex(), -1);
        QTest::keyClick(Control<QComboBox>(form, "cboNameFormats"), Qt::Key_Return);
        // The count has to be checked too, because itemText also returns an empty string for an
        // index that does not exist.
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->count(), 21);
        QCOMPARE(Control<QComboBox>(form, "cboNameFormats")->itemText(20), QString());
    }

    void logIsAppendedNeverRebuilt()
    {
        Window w;
        const std::string root = w.dir / "Many";
        fs::create_directories(root);
        const auto names = Names(300);
        for (const auto& name : names)
            MakeFile(root + "/" + name);
        int removals = 0;
        connect(Control<VarnelloUi::LogView>(*w.form, "txtProgress"), &VarnelloUi::LogView::contentsChange, this,
                [&](qsizetype, qsizetype removed, qsizetype) { removals += removed > 0 ? 1 : 0; });
        Control<VarnelloUi::LogView>(*w.form, "txtProgress")->setPlainText(QStringLiteral("an old log"));
        removals = 0;
        Start(*w.form, root);
        // Only the reset to "Progress..." took text away.
        QCOMPARE(removals, 1);
        const QStringList log = Log(*w.form);
        QCOMPARE(log.size(), 302);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(log[i + 1], NativeJoin(root, names[i]) + QStringLiteral(" - Success"));
        QCOMPARE(log.last(), QStringLiteral("300 files: 300 tagged, 0 errors, 0 with warnings"));
    }

    // A second click on the button (which reads "Stop Tagging" while a run
    // goes) or Escape stops the run at its next yield: the file in hand is
    // done, no other one is touched, the log says where it stopped and the
    // journal holds the run so far.
    void aRunStopsAfterTheFileInHand_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a second click") << "click";
        QTest::newRow("Escape in the batch view") << "escape";
        QTest::newRow("Escape, the tag editor in view") << "escape in the editor";
    }

    void aRunStopsAfterTheFileInHand()
    {
        QFETCH(QString, how);
        OwnJournal journal;
        Window w;
        const std::string root = w.dir / "Twice";
        fs::create_directories(root);
        const auto names = Names(6);
        for (const auto& name : names)
            MakeFile(root + "/" + name);
        VarnelloUi::frmMain& form = *w.form;
        auto* start = Control<QPushButton>(form, "btnStartTagging");
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(root));
        // The keyboard in the main window, not in the tips window the view opened.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        int taggedAtStop = -1;
        QString buttonDuringTheRun;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (taggedAtStop >= 0 || CountTagged(root, names) == 0)
                return;
            taggedAtStop = CountTagged(root, names);
            poll.stop();
            buttonDuringTheRun = start->text();
            if (how == QLatin1String("click")) {
                start->click();
            } else {
                if (how == QLatin1String("escape in the editor"))
                    Control<QPushButton>(form, "btnMenu", 1)->click();
                QTest::keyClick(&form, Qt::Key_Escape);
            }
        });
        poll.start();
        QTest::mouseClick(start, Qt::LeftButton);

        QVERIFY(taggedAtStop > 0 && taggedAtStop < 6);
        QCOMPARE(buttonDuringTheRun, QStringLiteral("Stop Tagging"));
        QCOMPARE(start->text(), QStringLiteral("Start Tagging..."));
        QVERIFY(!form.IsRunning());
        QCOMPARE(CountTagged(root, names), taggedAtStop);
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i < taggedAtStop; ++i)
            expected << NativeJoin(root, names[i]) + QStringLiteral(" - Success");
        expected << QStringLiteral("Stopped by the user after %1.").arg(NativeJoin(root, names[taggedAtStop - 1]));
        expected << QStringLiteral("%1 %2: %1 tagged, 0 errors, 0 with warnings")
                        .arg(taggedAtStop)
                        .arg(taggedAtStop == 1 ? QStringLiteral("file") : QStringLiteral("files"));
        QCOMPARE(Log(form), expected);

        Platform::Error error = Platform::Error::None;
        const auto runs = TaggerModule::ListRuns(Platform::DefaultJournalDirectory(), error);
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].Files, static_cast<std::size_t>(taggedAtStop));
        QVERIFY(runs[0].Completeness.Finished);

        // The next click starts a whole run again.
        if (how == QLatin1String("escape in the editor"))
            Control<QPushButton>(form, "btnMenu", 2)->click();
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(CountTagged(root, names), 6);
        QCOMPARE(Log(form).last(), QStringLiteral("6 files: 6 tagged, 0 errors, 0 with warnings"));
    }

    // With no run going, Escape closes the tips window: the way out where no
    // window manager gives it a close button.
    void escapeWithNoRunClosesTheTips()
    {
        Window w;
        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        Control<QPushButton>(*w.form, "btnMenu", 2)->click();
        QCOMPARE(VisibleWindows<VarnelloUi::frmHelpPopup>().size(), 1);
        QTest::keyClick(w.form.get(), Qt::Key_Escape);
        Settle();
        QVERIFY(VisibleWindows<VarnelloUi::frmHelpPopup>().isEmpty());
        // In its own window too, once it holds the keyboard.
        Control<QPushButton>(*w.form, "btnMenu", 2)->click();
        auto* tips = VisibleWindows<VarnelloUi::frmHelpPopup>().value(0);
        QVERIFY(tips);
        QTest::keyClick(tips, Qt::Key_Escape);
        Settle();
        QVERIFY(VisibleWindows<VarnelloUi::frmHelpPopup>().isEmpty());
    }

    void closingDuringAWalkStopsIt()
    {
        Window w;
        const std::string root = w.dir / "Closing";
        fs::create_directories(root);
        const auto names = Names(40);
        for (const auto& name : names)
            MakeFile(root + "/" + name);
        VarnelloUi::frmMain& form = *w.form;
        QTest::mouseClick(Control<QPushButton>(form, "btnMenu", 2), Qt::LeftButton);
        // Opening the batch view brings up its tips window. It has to be there now for the later
        // check that closing removes it to mean anything.
        QCOMPARE(VisibleWindows<VarnelloUi::frmHelpPopup>().size(), 1);

        int taggedAtClose = -1;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Waits for three files so that the walk is clearly under way, with most of the 40
            // still to come.
            if (taggedAtClose < 0 && CountTagged(root, names) >= 3) {
                taggedAtClose = CountTagged(root, names);
                poll.stop();
                // The form closes while its own walk is still on the stack. The walk has to notice
                // this once the yield returns and stop before the next file.
                QVERIFY(form.close());
            }
        });
        poll.start();
        Start(form, root);

        QVERIFY(form.IsClosing());
        QVERIFY(!form.isVisible());
        // Also fails if the timer never got to close the form, since the value would still be -1.
        QVERIFY(taggedAtClose >= 3);
        // Nothing was written after the close.
        QCOMPARE(CountTagged(root, names), taggedAtClose);
        // Closing went on as usual: the tips window closed, the exit window shown.
        QVERIFY(VisibleWindows<VarnelloUi::frmHelpPopup>().isEmpty());
        QCOMPARE(VisibleWindows<VarnelloUi::frmSplashOut>().size(), 1);
        // The exit window is a separate window that stays up after the form is gone, so the test
        // closes it itself.
        for (auto* goodbye : VisibleWindows<VarnelloUi::frmSplashOut>())
            goodbye->close();
    }
};

// Creates the application object the widgets need and runs the private slots as tests. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_MAIN(BatchTest)
#include "test_batch.moc"
