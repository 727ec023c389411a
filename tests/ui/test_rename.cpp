// The rename view: reached from the batch view, a run from "Start
// Renaming..." on a temporary tree (names, folders, options), the files it
// leaves alone and why, conflicts, unsafe names, the preview, a stop, a
// close while a file is in hand, and undo.

#include "UiTest.h"
#include "HeldFileSystem.h"

#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "rename/RenameFixtures.h"
#include "ui/LogView.h"
#include "ui/PreviewModel.h"
#include "ui/frmPreview.h"
#include "ui/frmSplashOut.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>
#include <map>
#include <optional>

using namespace UiTest;
using RenameTest::Song;
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr bool WindowsNames = true;
#else
constexpr bool WindowsNames = false;
#endif

// The tree most tests rename: two songs of an album, one without a tag, a
// song in a subdirectory, one that is not .mp3 and a picture.
struct Library {
    std::string root;
    RenameTest::Tree before;

    explicit Library(const TestSupport::TempDir& dir, const std::string& name = "Music") : root(dir / name)
    {
        fs::create_directories(TestSupport::FsPath(root + "/Live"));
        Put("track01.mp3", Song{"Queen", "Bohemian Rhapsody", "A Night at the Opera", 1}, 1);
        Put("track02.mp3", Song{"Queen", "Love of My Life", "A Night at the Opera", 2}, 2);
        Put("untagged.mp3", std::nullopt, 3);
        Put("Live/live01.mp3", Song{"Queen", "Tie Your Mother Down", "Live Killers", 1}, 4);
        Put("bonus.ogg", Song{"Queen", "Bonus", "Extras", 3}, 5);
        Put("cover.jpg", std::nullopt, 6);
        before = RenameTest::Snapshot(root);
    }
    void Put(const std::string& relative, const std::optional<Song>& song, int seed)
    {
        TestSupport::WriteAll(TestSupport::Native(root + "/" + relative), RenameTest::Mp3Bytes(song, seed));
    }
};

QString Path(const std::string& root, const QString& relative)
{
    return NativeJoin(root, relative.toStdString());
}

void OpenRenameView(VarnelloUi::frmMain& form)
{
    Control<QPushButton>(form, "btnMenu", 2)->click();
    Control<QPushButton>(form, "btnRenameView")->click();
}

void ChooseRename(VarnelloUi::frmMain& form, const std::string& directory, const QString& format, bool subDirs = false,
                  bool allFiles = false)
{
    OpenRenameView(form);
    Control<QLineEdit>(form, "txtRenameDir")->setText(QString::fromStdString(directory));
    Control<QComboBox>(form, "cboRenameFormats")->setEditText(format);
    Control<QCheckBox>(form, "chkRenameSubDirs")->setChecked(subDirs);
    Control<QCheckBox>(form, "chkRenameAllFiles")->setChecked(allFiles);
}

void StartRenaming(VarnelloUi::frmMain& form)
{
    QTest::mouseClick(Control<QPushButton>(form, "btnStartRenaming"), Qt::LeftButton);
}

VarnelloUi::LogView& RenameLog(const VarnelloUi::frmMain& form)
{
    return *Control<VarnelloUi::LogView>(form, "txtRenameProgress");
}

QStringList Log(const VarnelloUi::frmMain& form)
{
    return RenameLog(form).toPlainText().split(QLatin1Char('\n'));
}

// The lines in the warning colour, by their text.
QStringList WarningLines(const VarnelloUi::frmMain& form)
{
    QStringList lines;
    const VarnelloUi::LogView& log = RenameLog(form);
    for (int i = 0; i < log.lineCount(); ++i)
        if (log.isWarningLine(i))
            lines << log.lineText(i).toString();
    return lines;
}

// "old -> new" with both below root, in the system's separators.
QString Moved(const std::string& root, const QString& from, const QString& to)
{
    return Path(root, from) + QStringLiteral(" -> ") + Path(root, to);
}

QString Kept(const std::string& root, const QString& file, const QString& reason)
{
    return Path(root, file) + QStringLiteral(" - left alone: ") + reason;
}

// The tree after moves: each "from" file's bytes under "to", any folders made on the way.
RenameTest::Tree AfterMoves(RenameTest::Tree tree, const std::vector<std::pair<std::string, std::string>>& moves)
{
    for (const auto& [from, to] : moves) {
        const std::string bytes = tree.at(from);
        tree.erase(from);
        tree[to] = bytes;
        for (std::size_t slash = to.find('/'); slash != std::string::npos; slash = to.find('/', slash + 1))
            tree[to.substr(0, slash)] = "/";
    }
    return tree;
}

// The newest rename runs of the journal, newest first.
std::vector<TaggerModule::RunSummary> RenameRuns()
{
    Platform::Error error = Platform::Error::None;
    std::vector<TaggerModule::RunSummary> runs;
    for (const auto& run : TaggerModule::ListRuns(Platform::DefaultJournalDirectory(), error))
        if (run.Header.Kind == TaggerModule::RunKind::Rename)
            runs.push_back(run);
    return runs;
}

void Activate(QWidget& window)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Triggers the named entry of the next menu that pops up.
void OnNextMenu(const QString& actionName, bool* offered)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, actionName, offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        timer->deleteLater();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == actionName)
                chosen = action;
        *offered = chosen && chosen->isEnabled();
        menu->close();
        if (*offered)
            chosen->trigger();
    });
    timer->start();
}

// Runs fn on the preview once its walk is over. Looked for on a timer,
// never waited for inside it: the walk yields to the loop that runs the timer.
void OnPreviewWalked(std::function<void(VarnelloUi::frmPreview*)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        auto* preview = qobject_cast<VarnelloUi::frmPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->WalkEnded())
            return;
        timer->stop();
        timer->deleteLater();
        fn(preview);
    });
    timer->start();
}

}  // namespace

class RenameViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnJournal> journal_;

private slots:
    void init() { journal_ = std::make_unique<OwnJournal>(); }
    void cleanup()
    {
        Settle();
        journal_.reset();
    }

    // "Rename..." in the batch view shows the fifth view with the batch
    // view's directory and the keyboard in its directory box; the menu
    // buttons and the logo leave it as they leave every view, and it is
    // found again as it was left.
    void theViewIsReachedFromTheBatchView()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        Activate(form);
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Activate(form);
        Control<QLineEdit>(form, "txtFile", 2)->setText(QStringLiteral("/some/music"));
        Control<QPushButton>(form, "btnRenameView")->setFocus();
        QTest::keyClick(Control<QPushButton>(form, "btnRenameView"), Qt::Key_Space);
        const auto shown = [&] {
            QList<int> views;
            for (int i = 0; i < 5; ++i)
                if (Control<QFrame>(form, "frameMain", i)->isVisible())
                    views << i;
            return views;
        };
        QCOMPARE(shown(), QList<int>{4});
        QCOMPARE(Control<QLineEdit>(form, "txtRenameDir")->text(), QStringLiteral("/some/music"));
        QCOMPARE(FocusName(), QStringLiteral("txtRenameDir"));
        // A directory typed here is kept when the batch view's changes.
        Control<QLineEdit>(form, "txtRenameDir")->setText(QStringLiteral("/other/music"));
        Control<QPushButton>(form, "btnMenu", 1)->click();
        QCOMPARE(shown(), QList<int>{1});
        Control<QPushButton>(form, "btnMenu", 2)->click();
        QCOMPARE(shown(), QList<int>{2});
        Control<QPushButton>(form, "btnRenameView")->click();
        QCOMPARE(Control<QLineEdit>(form, "txtRenameDir")->text(), QStringLiteral("/other/music"));
        QTest::mouseDClick(Control<QWidget>(form, "picLogo"), Qt::LeftButton);
        QCOMPARE(shown(), QList<int>{0});
    }

    void itsTabCycleGoesTopToBottom()
    {
        Window w;
        Activate(*w.form);
        OpenRenameView(*w.form);
        Activate(*w.form);
        const QStringList cycle = {"txtRenameDir",      "btnRenameBrowse",  "cboRenameFormats",
                                   "chkRenameSubDirs",  "chkRenameAllFiles", "btnStartRenaming",
                                   "btnRenamePreview",  "txtRenameProgress", "Command1",
                                   "picLogo",           "btnMenu(1)",        "btnMenu(2)"};
        QStringList seen;
        for (int i = 0; i < 2 * cycle.size(); ++i) {
            seen << FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, cycle + cycle);
    }

    void renamesEachFileByItsTag_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("subDirs");
        QTest::addColumn<bool>("allFiles");
        // "from>to" for a file moved, "file!reason" for one left alone, in the log's order.
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("counts");

        QTest::newRow("artist and title")
            << "%Artist% - %Title%" << false << false
            << QStringList{"track01.mp3>Queen - Bohemian Rhapsody.mp3", "track02.mp3>Queen - Love of My Life.mp3",
                           "untagged.mp3!it has no ID3v1 tag"}
            << "3 files: 2 renamed, 0 already named so, 1 left alone, 0 errors";
        QTest::newRow("folders, the subdirectories too")
            << "%Artist%/%Album%/%Track% - %Title%" << true << false
            << QStringList{"Live/live01.mp3>Queen/Live Killers/01 - Tie Your Mother Down.mp3",
                           "track01.mp3>Queen/A Night at the Opera/01 - Bohemian Rhapsody.mp3",
                           "track02.mp3>Queen/A Night at the Opera/02 - Love of My Life.mp3",
                           "untagged.mp3!it has no ID3v1 tag"}
            << "4 files: 3 renamed, 0 already named so, 1 left alone, 0 errors";
        QTest::newRow("all files keep their extensions")
            << "%Track% %Title%" << false << true
            << QStringList{"bonus.ogg>03 Bonus.ogg", "cover.jpg!it has no ID3v1 tag",
                           "track01.mp3>01 Bohemian Rhapsody.mp3", "track02.mp3>02 Love of My Life.mp3",
                           "untagged.mp3!it has no ID3v1 tag"}
            << "5 files: 3 renamed, 0 already named so, 2 left alone, 0 errors";
        QTest::newRow("a field the tags lack")
            << "%Artist% - %Comment%" << false << false
            << QStringList{"track01.mp3!its tag has no %Comment%", "track02.mp3!its tag has no %Comment%",
                           "untagged.mp3!it has no ID3v1 tag"}
            << "3 files: 0 renamed, 0 already named so, 3 left alone, 0 errors";
        QTest::newRow("names that are already right")
            << "track%Track%" << false << false
            << QStringList{"track01.mp3=", "track02.mp3=", "untagged.mp3!it has no ID3v1 tag"}
            << "3 files: 0 renamed, 2 already named so, 1 left alone, 0 errors";
    }

    void renamesEachFileByItsTag()
    {
        QFETCH(QString, format);
        QFETCH(bool, subDirs);
        QFETCH(bool, allFiles);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, counts);
        Window w;
        const Library library(w.dir);
        ChooseRename(*w.form, library.root, format, subDirs, allFiles);
        StartRenaming(*w.form);

        QStringList expected{QStringLiteral("Progress...")};
        QStringList warned;
        std::vector<std::pair<std::string, std::string>> moves;
        for (const QString& outcome : outcomes) {
            if (outcome.contains(QLatin1Char('>'))) {
                const QStringList parts = outcome.split(QLatin1Char('>'));
                expected << Moved(library.root, parts[0], parts[1]);
                moves.emplace_back(parts[0].toStdString(), parts[1].toStdString());
            } else if (outcome.endsWith(QLatin1Char('='))) {
                expected << Path(library.root, outcome.chopped(1)) + QStringLiteral(" - already has this name");
            } else {
                const QStringList parts = outcome.split(QLatin1Char('!'));
                expected << Kept(library.root, parts[0], parts[1]);
                warned << expected.last();
            }
        }
        expected << counts;
        QCOMPARE(Log(*w.form), expected);
        QCOMPARE(WarningLines(*w.form), warned);
        QCOMPARE(RenameLog(*w.form).toolTip(), counts);
        // The log shows where its lines start, the paths, however long the counts.
        QCOMPARE(RenameLog(*w.form).horizontalScrollBar()->value(), 0);
        QVERIFY(RenameTest::Snapshot(library.root) == AfterMoves(library.before, moves));
        // One run in the journal, with every file it moved.
        const auto runs = RenameRuns();
        QCOMPARE(runs.size(), std::size_t{moves.empty() ? 0u : 1u});
        if (!moves.empty())
            QCOMPARE(runs[0].Files, moves.size());
    }

    // Nothing is ever replaced: a name taken by a file there, or by an
    // earlier file of the run, leaves the file alone and says which; a
    // change of letter case alone is made.
    void conflictsLeaveTheFileAlone_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("files");  // "name:artist:title", or "name" for one without a tag
        QTest::addColumn<QStringList>("lines");  // relative paths in {braces}
        QTest::addColumn<QStringList>("after");  // every file afterwards, "name<origin"

        QTest::newRow("a file of that name is there")
            << "%Artist% - %Title%" << QStringList{"Queen - One.mp3", "a.mp3:Queen:One"}
            << QStringList{"{Queen - One.mp3} - left alone: it has no ID3v1 tag",
                           "{a.mp3} - left alone: {Queen - One.mp3} exists"}
            << QStringList{"Queen - One.mp3<Queen - One.mp3", "a.mp3<a.mp3"};
        QTest::newRow("two files of the run want one name")
            << "%Artist% - %Title%" << QStringList{"a.mp3:Queen:One", "b.mp3:Queen:One"}
            << QStringList{"{a.mp3} -> {Queen - One.mp3}",
                           "{b.mp3} - left alone: another file of this run was given the name {Queen - One.mp3}"}
            << QStringList{"Queen - One.mp3<a.mp3", "b.mp3<b.mp3"};
        QTest::newRow("only the letter case changes")
            << "%Artist%" << QStringList{"queen.mp3:Queen:One"} << QStringList{"{queen.mp3} -> {Queen.mp3}"}
            << QStringList{"Queen.mp3<queen.mp3"};
    }

    void conflictsLeaveTheFileAlone()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, files);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, after);
        Window w;
        const std::string root = w.dir / "Conflicts";
        fs::create_directories(TestSupport::FsPath(root));
        std::map<std::string, std::string> bytes;
        int seed = 0;
        for (const QString& file : files) {
            const QStringList parts = file.split(QLatin1Char(':'));
            const std::optional<Song> song =
                parts.size() == 3 ? std::optional<Song>(Song{parts[1].toStdString(), parts[2].toStdString(), "", 0})
                                  : std::nullopt;
            bytes[parts[0].toStdString()] = RenameTest::Mp3Bytes(song, ++seed);
            TestSupport::WriteAll(root + "/" + parts[0].toStdString(), bytes[parts[0].toStdString()]);
        }
        ChooseRename(*w.form, root, format);
        StartRenaming(*w.form);

        QStringList expected{QStringLiteral("Progress...")};
        for (QString line : lines) {
            // Each {relative path} as the log shows it, under the directory.
            for (qsizetype open = line.indexOf(QLatin1Char('{')); open >= 0; open = line.indexOf(QLatin1Char('{'))) {
                const qsizetype close = line.indexOf(QLatin1Char('}'), open);
                line.replace(open, close - open + 1, Path(root, line.mid(open + 1, close - open - 1)));
            }
            expected << line;
        }
        QStringList log = Log(*w.form);
        log.removeLast();  // the counts
        QCOMPARE(log, expected);
        RenameTest::Tree wanted;
        for (const QString& file : after) {
            const QStringList parts = file.split(QLatin1Char('<'));
            wanted[parts[0].toStdString()] = bytes.at(parts[1].toStdString());
        }
        QVERIFY(RenameTest::Snapshot(root) == wanted);
    }

    // What a file system refuses in a name becomes "_"; a name is cut to
    // the limit with its extension kept.
    void unsafeNamesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("posixName");    // relative, "/" between folders
        QTest::addColumn<QString>("windowsName");

        QTest::newRow("a slash") << "%Artist% - %Title%" << "AC/DC" << "" << "AC_DC - Song.mp3" << "AC_DC - Song.mp3";
        QTest::newRow("a colon") << "%Artist% - %Title%" << "Re:Mix" << "" << "Re:Mix - Song.mp3"
                                 << "Re_Mix - Song.mp3";
        QTest::newRow("a question mark and a star")
            << "%Artist% - %Title%" << "Who?*" << "" << "Who?* - Song.mp3" << "Who__ - Song.mp3";
        QTest::newRow("a device name") << "%Artist%" << "CON" << "" << "CON.mp3" << "CON_.mp3";
        QTest::newRow("a folder that ends in a dot")
            << "%Album%/%Title%" << "Queen" << "Vol." << "Vol./Song.mp3" << "Vol/Song.mp3";
        QTest::newRow("a control character")
            << "%Artist% - %Title%" << "Bell\x07" << "" << "Bell\x07 - Song.mp3" << "Bell_ - Song.mp3";
        const QString long30 = QString(30, QLatin1Char('x'));
        const QString cut = QString(251, QLatin1Char('x')) + QStringLiteral(".mp3");
        QTest::newRow("a name too long")
            << "%Artist%%Artist%%Artist%%Artist%%Artist%%Artist%%Artist%%Artist%%Artist%" << long30 << "" << cut << cut;
    }

    void unsafeNamesAreMadeSafe()
    {
        QFETCH(QString, format);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(QString, posixName);
        QFETCH(QString, windowsName);
        Window w;
        const std::string root = w.dir / "Unsafe";
        fs::create_directories(TestSupport::FsPath(root));
        const std::string bytes =
            RenameTest::Mp3Bytes(Song{artist.toStdString(), "Song", album.toStdString(), 0}, 1);
        TestSupport::WriteAll(root + "/a.mp3", bytes);
        ChooseRename(*w.form, root, format);
        StartRenaming(*w.form);

        const QString name = WindowsNames ? windowsName : posixName;
        RenameTest::Tree wanted = AfterMoves({{"a.mp3", bytes}}, {{"a.mp3", name.toStdString()}});
        QVERIFY2(RenameTest::Snapshot(root) == wanted, qPrintable(Log(*w.form).join(QLatin1Char('\n'))));
        // One line per file, whatever the name holds: no control character reaches the log.
        const QStringList log = Log(*w.form);
        QCOMPARE(log.size(), 3);
        for (const QChar c : log.join(QString()))
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(log[1]));
        QVERIFY2(log[1].startsWith(Path(root, QStringLiteral("a.mp3")) + QStringLiteral(" -> ")), qPrintable(log[1]));
    }

    // A format that cannot name files is refused before anything is walked,
    // by "Start Renaming...", "Preview..." and Enter alike.
    void aFormatThatCannotNameFilesIsRefused_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no keyword, started") << "track" << "start" << "the format has no keyword";
        QTest::newRow("a folder last, previewed") << "%Artist%/" << "preview" << "the format ends in \"/\"";
        QTest::newRow("%Skip%, Enter") << "%Skip% - %Title%" << "enter" << "%Skip% stands for text";
    }

    void aFormatThatCannotNameFilesIsRefused()
    {
        QFETCH(QString, format);
        QFETCH(QString, how);
        QFETCH(QString, reason);
        Window w;
        const Library library(w.dir);
        ChooseRename(*w.form, library.root, format);
        auto* formats = Control<QComboBox>(*w.form, "cboRenameFormats");
        const int listed = formats->count();
        bool previewOpened = false;
        if (how == QLatin1String("start")) {
            StartRenaming(*w.form);
        } else if (how == QLatin1String("preview")) {
            // A preview that opened would be dropped at once; the watch ends with the click.
            QTimer watch;
            watch.setInterval(10);
            connect(&watch, &QTimer::timeout, this, [&] {
                if (auto* preview = qobject_cast<VarnelloUi::frmPreview*>(QApplication::activeModalWidget())) {
                    previewOpened = true;
                    preview->reject();
                }
            });
            watch.start();
            QTest::mouseClick(Control<QPushButton>(*w.form, "btnRenamePreview"), Qt::LeftButton);
        } else {
            QTest::keyClick(formats, Qt::Key_Return);
        }
        QVERIFY(!previewOpened);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QVERIFY2(w.ui.messages[0].text.contains(reason), qPrintable(w.ui.messages[0].text));
        QVERIFY2(w.ui.messages[0].text.contains(format), qPrintable(w.ui.messages[0].text));
        QCOMPARE(w.ui.messages[0].icon, VarnelloUi::UiServices::Icon::Warning);
        QCOMPARE(formats->count(), listed);
        QVERIFY(RenameTest::Snapshot(library.root) == library.before);
        QVERIFY(RenameLog(*w.form).toPlainText().isEmpty());
    }

    // A format typed and entered is kept in the one list of formats: both
    // views offer it, now and at the next start.
    void anEnteredFormatIsKeptForBothViews()
    {
        Window w;
        OpenRenameView(*w.form);
        auto* formats = Control<QComboBox>(*w.form, "cboRenameFormats");
        const int listed = formats->count();
        formats->setFocus();
        formats->setEditText(QStringLiteral("%Artist%/%Album%/%Track% - %Title%"));
        QTest::keyClick(formats, Qt::Key_Return);
        QCOMPARE(formats->count(), listed + 1);
        QCOMPARE(formats->itemText(listed), QStringLiteral("%Artist%/%Album%/%Track% - %Title%"));
        QCOMPARE(Control<QComboBox>(*w.form, "cboNameFormats")->itemText(listed), formats->itemText(listed));
        // Entered again, it is not listed twice.
        QTest::keyClick(formats, Qt::Key_Return);
        QCOMPARE(formats->count(), listed + 1);

        VarnelloUi::frmMain again(*w.settings, w.ui);
        QCOMPARE(Control<QComboBox>(again, "cboRenameFormats")->itemText(listed), formats->itemText(listed));
        QVERIFY(w.ui.messages.empty());
    }

    void theDirectoryBoxCannotBeMissed_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("log");
        QTest::newRow("empty") << "" << "Error Opening Directory!";
        QTest::newRow("missing") << "missing" << "Error Opening Directory!";
        QTest::newRow("no files in it") << "empty" << "No Files Found!";
    }

    // An empty box is no directory: nothing where the program runs is renamed.
    void theDirectoryBoxCannotBeMissed()
    {
        QFETCH(QString, directory);
        QFETCH(QString, log);
        Window w;
        const Library library(w.dir);
        fs::create_directories(TestSupport::FsPath(w.dir / "empty"));
        const fs::path before = fs::current_path();
        fs::current_path(TestSupport::FsPath(library.root));
        ChooseRename(*w.form, directory.isEmpty() ? std::string() : w.dir / directory.toStdString(),
                     QStringLiteral("%Artist% - %Title%"));
        StartRenaming(*w.form);
        fs::current_path(before);
        QCOMPARE(Log(*w.form), QStringList{log});
        QVERIFY(RenameTest::Snapshot(library.root) == library.before);
    }

    // The preview lists every file with the name it would get, and why a
    // file would keep its own, while nothing moves; the run is started from
    // it or dropped.
    void thePreviewShowsTheRunBeforeItMoves_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("started") << "start";
        QTest::newRow("dropped") << "cancel";
        QTest::newRow("dropped by Escape") << "escape";
    }

    void thePreviewShowsTheRunBeforeItMoves()
    {
        QFETCH(QString, ending);
        Window w;
        Library library(w.dir);
        library.Put("track03.mp3", Song{"Queen", "Love of My Life", "Live", 3}, 7);
        library.before = RenameTest::Snapshot(library.root);
        ChooseRename(*w.form, library.root, QStringLiteral("%Artist%/%Title%"));

        QList<QStringList> rows;
        QStringList headers;
        QString start;
        bool movedMeanwhile = true;
        OnPreviewWalked([&](VarnelloUi::frmPreview* preview) {
            const VarnelloUi::PreviewModel& model = preview->Model();
            for (int column = 0; column < model.columnCount(); ++column)
                headers << model.headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model.rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < model.columnCount(); ++column)
                    cells << model.data(model.index(row, column)).toString();
                rows << cells;
            }
            movedMeanwhile = RenameTest::Snapshot(library.root) != library.before;
            start = Control<QPushButton>(*preview, "btnStart")->text();
            if (ending == QLatin1String("start"))
                Control<QPushButton>(*preview, "btnStart")->click();
            else if (ending == QLatin1String("cancel"))
                Control<QPushButton>(*preview, "btnCancel")->click();
            else
                QTest::keyClick(preview, Qt::Key_Escape);
        });
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnRenamePreview"), Qt::LeftButton);

        QVERIFY2(!headers.isEmpty(), "no preview was shown");
        QVERIFY(!movedMeanwhile);
        QCOMPARE(headers, (QStringList{"Old Name", "New Name", "Warnings"}));
        QCOMPARE(start, QStringLiteral("Start Renaming..."));
        const QString sep = QString(QLatin1Char(Platform::PathSeparator));
        const QList<QStringList> expected = {
            {"track01.mp3", "Queen" + sep + "Bohemian Rhapsody.mp3", ""},
            {"track02.mp3", "Queen" + sep + "Love of My Life.mp3", ""},
            {"track03.mp3", "Queen" + sep + "Love of My Life.mp3",
             "Left alone: another file of this run was given the name " + Path(library.root, "Queen/Love of My Life.mp3")},
            {"untagged.mp3", "", "Left alone: it has no ID3v1 tag"},
        };
        QCOMPARE(rows, expected);
        if (ending != QLatin1String("start")) {
            QVERIFY(RenameTest::Snapshot(library.root) == library.before);
            QVERIFY(RenameLog(*w.form).toPlainText().isEmpty());
            return;
        }
        // What it listed is what the run did.
        QVERIFY(RenameTest::Snapshot(library.root) ==
                AfterMoves(library.before, {{"track01.mp3", "Queen/Bohemian Rhapsody.mp3"},
                                            {"track02.mp3", "Queen/Love of My Life.mp3"}}));
        QCOMPARE(Log(*w.form).last(), QStringLiteral("4 files: 2 renamed, 0 already named so, 2 left alone, 0 errors"));
    }

    // A second click on the button (which reads "Stop Renaming" meanwhile)
    // or Escape stops the run after the file in hand: the log says where,
    // the journal has the run so far, and the next run does the rest.
    void aRunStopsAfterTheFileInHand_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("a second click") << "click";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("Escape, the batch view in view") << "escape in the batch view";
    }

    void aRunStopsAfterTheFileInHand()
    {
        QFETCH(QString, how);
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        const std::string root = w.dir / "Stop";
        fs::create_directories(TestSupport::FsPath(root));
        constexpr int Count = 6;
        const auto renamedName = [](int i) { return QStringLiteral("Band - Song %1.mp3").arg(i).toStdString(); };
        for (int i = 0; i < Count; ++i)
            TestSupport::WriteAll(root + "/" + QStringLiteral("f%1.mp3").arg(i).toStdString(),
                                  RenameTest::Mp3Bytes(Song{"Band", "Song " + std::to_string(i), "", 0}, i));
        const auto renamed = [&] {
            int n = 0;
            for (int i = 0; i < Count; ++i)
                n += fs::exists(TestSupport::FsPath(root + "/" + renamedName(i))) ? 1 : 0;
            return n;
        };
        ChooseRename(form, root, QStringLiteral("%Artist% - %Title%"));
        Activate(form);
        auto* start = Control<QPushButton>(form, "btnStartRenaming");

        int renamedAtStop = -1;
        QString buttonDuringTheRun;
        bool batchStartDuringTheRun = true;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (renamedAtStop >= 0 || renamed() == 0)
                return;
            renamedAtStop = renamed();
            poll.stop();
            buttonDuringTheRun = start->text();
            batchStartDuringTheRun = Control<QPushButton>(form, "btnStartTagging")->isEnabled();
            if (how == QLatin1String("click")) {
                start->click();
            } else {
                if (how == QLatin1String("escape in the batch view"))
                    Control<QPushButton>(form, "btnMenu", 2)->click();
                QTest::keyClick(&form, Qt::Key_Escape);
            }
        });
        poll.start();
        QTest::mouseClick(start, Qt::LeftButton);

        QVERIFY(renamedAtStop > 0 && renamedAtStop < Count);
        QCOMPARE(buttonDuringTheRun, QStringLiteral("Stop Renaming"));
        QVERIFY(!batchStartDuringTheRun);
        QCOMPARE(start->text(), QStringLiteral("Start Renaming..."));
        QVERIFY(Control<QPushButton>(form, "btnStartTagging")->isEnabled());
        QVERIFY(!form.IsRunning());
        QCOMPARE(renamed(), renamedAtStop);
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i < renamedAtStop; ++i)
            expected << Path(root, QStringLiteral("f%1.mp3").arg(i)) + QStringLiteral(" -> ") +
                            Path(root, QString::fromStdString(renamedName(i)));
        expected << QStringLiteral("Stopped by the user after %1.").arg(Path(root, QStringLiteral("f%1.mp3").arg(renamedAtStop - 1)));
        expected << QStringLiteral("%1 %2: %1 renamed, 0 already named so, 0 left alone, 0 errors")
                        .arg(renamedAtStop)
                        .arg(renamedAtStop == 1 ? QStringLiteral("file") : QStringLiteral("files"));
        QCOMPARE(Log(form), expected);
        const auto runs = RenameRuns();
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].Files, static_cast<std::size_t>(renamedAtStop));
        QVERIFY(runs[0].Completeness.Finished);

        OpenRenameView(form);
        StartRenaming(form);
        QCOMPARE(renamed(), Count);
        QCOMPARE(Log(form).last(), QStringLiteral("6 files: %1 renamed, %2 already named so, 0 left alone, 0 errors")
                                       .arg(Count - renamedAtStop)
                                       .arg(renamedAtStop));
    }

    // A journal that cannot be written is said in the log, once, in the
    // warning colour; the files are renamed all the same, as the command
    // line does, and nothing is offered to undo.
    void aJournalThatCannotBeWrittenIsSaid()
    {
        Window w;
        const Library library(w.dir);
        const std::string journal = Platform::DefaultJournalDirectory();
        fs::create_directories(TestSupport::FsPath(journal).parent_path());
        TestSupport::WriteAll(journal, "not a directory");
        ChooseRename(*w.form, library.root, QStringLiteral("%Artist% - %Title%"));
        StartRenaming(*w.form);

        QStringList problems;
        for (const QString& line : WarningLines(*w.form))
            if (line.startsWith(QStringLiteral("The journal cannot be written (")))
                problems << line;
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].endsWith(QStringLiteral("the files are still renamed, but this run cannot be undone.")),
                 qPrintable(problems[0]));
        QVERIFY(RenameTest::Snapshot(library.root) ==
                AfterMoves(library.before, {{"track01.mp3", "Queen - Bohemian Rhapsody.mp3"},
                                            {"track02.mp3", "Queen - Love of My Life.mp3"}}));
        QCOMPARE(Log(*w.form).last(), QStringLiteral("3 files: 2 renamed, 0 already named so, 1 left alone, 0 errors"));
        bool offered = true;
        OnNextMenu(QStringLiteral("mnuUndoThisRenameRun"), &offered);
        emit RenameLog(*w.form).customContextMenuRequested(QPoint(5, 5));
        QVERIFY(!offered);
    }

    // A close while a file is read and renamed on its thread waits for that
    // file; the window then closes and nothing after it is renamed.
    void aCloseWaitsForTheFileInHand()
    {
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        const std::string root = w.dir / "Held";
        fs::create_directories(TestSupport::FsPath(root));
        for (int i = 0; i < 4; ++i)
            TestSupport::WriteAll(root + "/" + QStringLiteral("f%1.mp3").arg(i).toStdString(),
                                  RenameTest::Mp3Bytes(Song{"Band", "Song " + std::to_string(i), "", 0}, i));
        const auto before = RenameTest::Snapshot(root);
        HeldFileSystem files("f1.mp3");
        form.UseFileSystem(&files);
        ChooseRename(form, root, QStringLiteral("%Artist% - %Title%"));

        bool closedWhileHeld = true;
        WhileHeld ticks(files, [&](int tick) {
            if (tick == 1) {
                closedWhileHeld = form.close();
                files.Release();
            }
        });
        StartRenaming(form);
        Settle();

        QVERIFY2(files.ReleasedInTime(), "the window's timer never ran while the file was held");
        QVERIFY(!closedWhileHeld);
        QVERIFY(form.IsClosing());
        QVERIFY(!form.isVisible());
        // The file in hand was renamed, the one before it too, none after.
        QVERIFY(RenameTest::Snapshot(root) ==
                AfterMoves(before, {{"f0.mp3", "Band - Song 0.mp3"}, {"f1.mp3", "Band - Song 1.mp3"}}));
        for (auto* goodbye : VisibleWindows<VarnelloUi::frmSplashOut>())
            goodbye->close();
    }

    // Undo as in the batch view: Ctrl+Z in the rename view asks about the
    // newest rename run (a batch run since does not stand in its way), the
    // log's menu about the run it shows; either moves every file back and
    // removes the folders the run made.
    void undoPutsTheNamesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Ctrl+Z") << "ctrl+z" << true;
        QTest::newRow("Ctrl+Z, a batch run since") << "ctrl+z after a batch run" << true;
        QTest::newRow("the log's menu") << "menu" << true;
        QTest::newRow("no keeps the names") << "ctrl+z" << false;
    }

    void undoPutsTheNamesBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        Window w;
        VarnelloUi::frmMain& form = *w.form;
        const Library library(w.dir);
        ChooseRename(form, library.root, QStringLiteral("%Artist%/%Album%/%Track% - %Title%"), true);
        StartRenaming(form);
        const RenameTest::Tree renamed = RenameTest::Snapshot(library.root);
        QVERIFY(renamed != library.before);
        if (how == QLatin1String("ctrl+z after a batch run")) {
            const std::string other = w.dir / "Batch";
            fs::create_directories(TestSupport::FsPath(other));
            TestSupport::WriteAll(other + "/Alpha - One.mp3", TestSupport::Audio(300));
            Control<QPushButton>(form, "btnMenu", 2)->click();
            Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(other));
            QTest::mouseClick(Control<QPushButton>(form, "btnStartTagging"), Qt::LeftButton);
            QVERIFY(TagOf(other + "/Alpha - One.mp3").HasTag);
            Control<QPushButton>(form, "btnRenameView")->click();
        }

        w.ui.yesNoAnswers << yes;
        if (how == QLatin1String("menu")) {
            bool offered = false;
            OnNextMenu(QStringLiteral("mnuUndoThisRenameRun"), &offered);
            emit RenameLog(form).customContextMenuRequested(QPoint(5, 5));
            QVERIFY(offered);
        } else {
            Activate(form);
            auto* start = Control<QPushButton>(form, "btnStartRenaming");
            start->setFocus();
            QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(w.ui.questions.size(), 1);
        QVERIFY2(w.ui.questions[0].startsWith(QStringLiteral("Undo the rename run over ") +
                                              QString::fromStdString(library.root)),
                 qPrintable(w.ui.questions[0]));
        QVERIFY2(w.ui.questions[0].contains(QStringLiteral("3 files will get back the names")), qPrintable(w.ui.questions[0]));
        if (!yes) {
            QVERIFY(w.ui.messages.empty());
            QVERIFY(RenameTest::Snapshot(library.root) == renamed);
            return;
        }
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QCOMPARE(w.ui.messages[0].text, QStringLiteral("Moved back 3 of 3 files. Removed 3 of 3 folders."));
        QVERIFY(RenameTest::Snapshot(library.root) == library.before);
        // Once undone, the menu and Ctrl+Z say so at once.
        Activate(form);
        QTest::keyClick(Control<QPushButton>(form, "btnStartRenaming"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.questions.size(), 1);
        QCOMPARE(w.ui.messages.size(), std::size_t{2});
        QCOMPARE(w.ui.messages[1].text, QStringLiteral("Nothing left to undo."));
    }
};

QTEST_MAIN(RenameViewTest)
#include "test_rename.moc"
