// Undo in the window: the log's "Undo This Run...", Ctrl+Z in the batch view
// and in the tag editor, each after a question, with the outcome in a message
// box. The files come back byte for byte.

#include "UiTest.h"

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "rename/RenameFixtures.h"
#include "support/JournalFixtures.h"
#include "ui/LogView.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <map>

using namespace UiTest;

namespace {

// Triggers the named entry of the next menu that pops up; returns what the
// menu offered, as "name:enabled".
void OnNextMenu(const QString& actionName, QStringList* offered)
{
    // Opening the menu blocks the caller in the menu's own event loop, so the test cannot act
    // after that call. A timer still fires inside the loop, and has to be started before the menu
    // is opened.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // The pointer is copied into the handler, so the caller's list has to live until the menu has
    // been seen.
    QObject::connect(timer, &QTimer::timeout, [timer, actionName, offered] {
        // Null while no popup is open or when the popup is not a menu. The timer then simply tries
        // again.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer->stop();
        // This runs inside the timer's own signal, so deleting it at once would destroy the
        // handler while it executes.
        timer->deleteLater();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // A disabled entry reads "Undo This Run...:0" and an enabled one ends in ":1".
            if (!action->isSeparator())
                *offered << QStringLiteral("%1:%2").arg(action->text()).arg(action->isEnabled());
            if (action->objectName() == actionName)
                chosen = action;
        }
        // Closed before the trigger, so the question the action asks does not appear over an open
        // popup.
        menu->close();
        // An entry that is missing or disabled is left alone, which lets a test read the menu
        // without starting anything.
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    });
    timer->start();
}

// Callers compare the files straight after this returns, so they depend on the whole run taking
// place within the click.
void RunBatch(VarnelloUi::frmMain& form, const std::string& directory)
{
    Control<QPushButton>(form, "btnMenu", 2)->click();
    Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(directory));
    QTest::mouseClick(Control<QPushButton>(form, "btnStartTagging"), Qt::LeftButton);
}

// How many files of the tree the run changed.
std::size_t Written(const std::map<std::string, std::string>& original)
{
    // Judged by content: a file the run left with the same bytes is not counted. Call it before an
    // undo, since afterwards the count is back to zero.
    std::size_t count = 0;
    for (const auto& [path, bytes] : original)
        count += TestSupport::ReadAll(path) != bytes ? 1 : 0;
    return count;
}

void Activate(QWidget& window)
{
    // The Ctrl+Z shortcut needs an active window, and activation may arrive late, hence the wait.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnJournal> journal_;

private slots:
    void init() { journal_ = std::make_unique<OwnJournal>(); }
    void cleanup()
    {
        // Pending work of the closed windows is finished while the journal still exists.
        Settle();
        journal_.reset();
    }

    void logMenuUndoesTheRunItShows()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        auto* log = Control<VarnelloUi::LogView>(*w.form, "txtProgress");

        // Before any run the entry is there but cannot be chosen.
        QStringList offered;
        OnNextMenu(QStringLiteral("mnuUndoThisRun"), &offered);
        // The signal is emitted directly in place of a right click. It returns after the menu has
        // closed and the chosen action has run.
        emit log->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(offered.contains(QStringLiteral("Undo This Run...:0")));

        RunBatch(*w.form, root);
        const std::size_t written = Written(original);
        // More than one file is needed for the plural "files" in the texts below. A single file
        // gives "1 of 1 file." as in the tag editor test.
        QVERIFY(written > 1);

        // The question comes up during the emit below, so its answer has to be waiting.
        w.ui.yesNoAnswers << true;
        // Otherwise the entries of the first menu would still be in the list.
        offered.clear();
        OnNextMenu(QStringLiteral("mnuUndoThisRun"), &offered);
        emit log->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(offered.contains(QStringLiteral("Undo This Run...:1")));
        QCOMPARE(w.ui.questions.size(), 1);
        QVERIFY2(w.ui.questions[0].contains(QString::fromStdString(root)), qPrintable(w.ui.questions[0]));
        QVERIFY2(w.ui.questions[0].contains(QStringLiteral("%1 files").arg(written)), qPrintable(w.ui.questions[0]));
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        // One argument fills both places: with 5 files written the text is "Restored 5 of 5
        // files."
        QCOMPARE(w.ui.messages[0].text, QStringLiteral("Restored %1 of %1 files.").arg(written));
        QCOMPARE(w.ui.messages[0].icon, VarnelloUi::UiServices::Icon::Information);
        // Covers the files the run did not touch as well, so the undo may not disturb them.
        for (const auto& [path, bytes] : original)
            QVERIFY2(TestSupport::ReadAll(path) == bytes, path.c_str());
    }

    void ctrlZInTheBatchViewAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no keeps the run") << false;
        QTest::newRow("yes undoes it") << true;
    }

    void ctrlZInTheBatchViewAsksFirst()
    {
        QFETCH(bool, yes);
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        RunBatch(*w.form, root);
        // The state after the run, which a refused undo has to leave exactly as it is.
        std::map<std::string, std::string> tagged;
        for (const auto& [path, bytes] : original)
            tagged[path] = TestSupport::ReadAll(path);

        Activate(*w.form);
        auto* start = Control<QPushButton>(*w.form, "btnStartTagging");
        // The focus must not be in a text box, which would use Ctrl+Z for its own typing.
        start->setFocus();
        w.ui.yesNoAnswers << yes;
        QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.questions.size(), 1);
        for (const auto& [path, bytes] : original)
            QVERIFY2(TestSupport::ReadAll(path) == (yes ? bytes : tagged[path]), path.c_str());
        QCOMPARE(w.ui.messages.size(), std::size_t{yes ? 1u : 0u});

        // Once undone, the next Ctrl+Z finds nothing left.
        if (yes) {
            // No answer is queued for this one: with nothing to undo, a message is expected
            // straight away.
            QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(w.ui.messages.size(), std::size_t{2});
            QCOMPARE(w.ui.messages[1].text, QStringLiteral("Nothing left to undo."));
        }
    }

    // A rename run (the engine's, as a rename view starts it) is the newest
    // run: Ctrl+Z in the batch view asks about it and gives the names back.
    void ctrlZUndoesARenameRun()
    {
        Window w;
        const std::string root = w.dir / "Music";
        std::filesystem::create_directories(TestSupport::FsPath(root));
        TestSupport::WriteAll(root + "/a.mp3", RenameTest::Mp3Bytes(RenameTest::Song{"Queen", "One", "Opera", 1}, 1));
        TestSupport::WriteAll(root + "/b.mp3", RenameTest::Mp3Bytes(RenameTest::Song{"Queen", "Two", "Opera", 2}, 2));
        const auto before = RenameTest::Snapshot(root);
        TaggerModule::RenameSettings settings;
        settings.directory = root;
        settings.format = u"%Artist%/%Track% %Title%";
        TaggerModule::RenameRun run(settings);
        RenameTest::Keeper told;
        QVERIFY(run.Run(told));
        QVERIFY(RenameTest::Snapshot(root) != before);

        Activate(*w.form);
        Control<QPushButton>(*w.form, "btnMenu", 2)->click();
        auto* start = Control<QPushButton>(*w.form, "btnStartTagging");
        start->setFocus();
        w.ui.yesNoAnswers << true;
        QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.questions.size(), 1);
        QVERIFY2(w.ui.questions[0].startsWith(QStringLiteral("Undo the rename run over")), qPrintable(w.ui.questions[0]));
        QVERIFY2(w.ui.questions[0].contains(QStringLiteral("2 files will get back the names")), qPrintable(w.ui.questions[0]));
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QCOMPARE(w.ui.messages[0].text, QStringLiteral("Moved back 2 of 2 files. Removed 1 of 1 folder."));
        QVERIFY(RenameTest::Snapshot(root) == before);
    }

    // One written file is altered after the run. The undo has to restore the others, name the
    // skipped one and keep its new content.
    void aFileChangedSinceTheRunIsLeftAlone()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        RunBatch(*w.form, root);
        const std::size_t written = Written(original);
        std::string changed;
        // The loop ends with the last written path in map order. Which one it is does not matter,
        // as long as the run wrote it.
        for (const auto& [path, bytes] : original)
            if (TestSupport::ReadAll(path) != bytes)
                changed = path;
        // These bytes match neither the original nor the tagged content.
        TestSupport::WriteAll(changed, "changed by someone else");

        Activate(*w.form);
        w.ui.yesNoAnswers << true;
        Control<QPushButton>(*w.form, "btnStartTagging")->setFocus();
        QTest::keyClick(Control<QPushButton>(*w.form, "btnStartTagging"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        const QString text = w.ui.messages[0].text;
        // With 5 files written this reads "Restored 4 of 5 files."
        QVERIFY2(text.startsWith(QStringLiteral("Restored %1 of %2 files.").arg(written - 1).arg(written)),
                 qPrintable(text));
        QVERIFY2(text.contains(QString::fromStdString(changed) + QStringLiteral(": changed since the run, left alone")),
                 qPrintable(text));
        QCOMPARE(w.ui.messages[0].icon, VarnelloUi::UiServices::Icon::Warning);
        QCOMPARE(TestSupport::ReadAll(changed), std::string("changed by someone else"));
        for (const auto& [path, bytes] : original)
            if (path != changed)
                QVERIFY2(TestSupport::ReadAll(path) == bytes, path.c_str());
    }

    void ctrlZInTheTagEditorUndoesTheLastWrite_data()
    {
        QTest::addColumn<bool>("batchAfterTheWrite");
        QTest::newRow("an older batch run") << false;
        // The newest run of all is then the batch: Ctrl+Z in the editor still takes the write.
        QTest::newRow("a newer batch run") << true;
    }

    void ctrlZInTheTagEditorUndoesTheLastWrite()
    {
        QFETCH(bool, batchAfterTheWrite);
        Window w;
        const std::string path = w.dir / "Song.mp3";
        const std::string before = TestSupport::Audio(700) + TestSupport::TrailerWithTitle("Before");
        TestSupport::WriteAll(path, before);
        // A batch run elsewhere: Ctrl+Z in the editor leaves it.
        const std::string root = w.dir / "Music";
        const auto batch = TestSupport::MakeMixedTree(root);
        std::map<std::string, std::string> tagged;
        const auto runBatch = [&] {
            RunBatch(*w.form, root);
            for (const auto& [file, bytes] : batch)
                tagged[file] = TestSupport::ReadAll(file);
        };
        if (!batchAfterTheWrite)
            runBatch();

        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        Control<QLineEdit>(*w.form, "txtFile", 1)->setText(QString::fromStdString(path));
        Control<QLineEdit>(*w.form, "txtTagTitle")->setText(QStringLiteral("After"));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnTagWrite"), Qt::LeftButton);
        QVERIFY(TestSupport::ReadAll(path) != before);
        if (batchAfterTheWrite) {
            runBatch();
            Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        }

        Activate(*w.form);
        w.ui.yesNoAnswers << true;
        auto* write = Control<QPushButton>(*w.form, "btnTagWrite");
        write->setFocus();
        QTest::keyClick(write, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.questions.size(), 1);
        QVERIFY2(w.ui.questions[0].contains(QString::fromStdString(path)), qPrintable(w.ui.questions[0]));
        QCOMPARE(w.ui.messages.back().text, QStringLiteral("Restored 1 of 1 file."));
        QCOMPARE(TestSupport::ReadAll(path), before);
        for (const auto& [file, bytes] : batch)
            QVERIFY2(TestSupport::ReadAll(file) == tagged[file], file.c_str());
    }

    // Every file is put back, but the run cannot be marked undone: that is no
    // success, and the box says so with its warning icon.
    void aRunThatCannotBeMarkedUndoneIsAWarning()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        RunBatch(*w.form, root);
        Platform::Error error = Platform::Error::None;
        const std::string journal = Platform::DefaultJournalDirectory();
        const auto runs = TaggerModule::ListRuns(journal, error);
        QCOMPARE(runs.size(), std::size_t{1});
        // A directory where the marker goes: no rename can put a file there, root's neither.
        const std::filesystem::path marker =
            std::filesystem::path(journal) / (runs[0].Id + std::string(TaggerModule::UndoneSuffix));
        std::filesystem::create_directory(marker);
        TestSupport::WriteAll((marker / "keep").string(), "x");

        Activate(*w.form);
        w.ui.yesNoAnswers << true;
        auto* start = Control<QPushButton>(*w.form, "btnStartTagging");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QVERIFY2(w.ui.messages[0].text.contains(QStringLiteral("The run cannot be marked undone")),
                 qPrintable(w.ui.messages[0].text));
        QCOMPARE(w.ui.messages[0].icon, VarnelloUi::UiServices::Icon::Warning);
        for (const auto& [path, bytes] : original)
            QVERIFY2(TestSupport::ReadAll(path) == bytes, path.c_str());
        std::filesystem::remove_all(marker);
    }

    // A run undone already is said to be so at once, with no question first.
    void undoingAnUndoneRunSaysSoAtOnce()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        RunBatch(*w.form, root);
        auto* log = Control<VarnelloUi::LogView>(*w.form, "txtProgress");
        QStringList offered;
        w.ui.yesNoAnswers << true;
        OnNextMenu(QStringLiteral("mnuUndoThisRun"), &offered);
        emit log->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(w.ui.questions.size(), 1);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});

        OnNextMenu(QStringLiteral("mnuUndoThisRun"), &offered);
        emit log->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(w.ui.questions.size(), 1);
        QCOMPARE(w.ui.messages.size(), std::size_t{2});
        QCOMPARE(w.ui.messages[1].text, QStringLiteral("This run is already undone; nothing left to undo."));
        for (const auto& [path, bytes] : original)
            QVERIFY2(TestSupport::ReadAll(path) == bytes, path.c_str());
    }

    void theQuestionSaysHowManyFiles_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("said");
        QTest::newRow("one") << 1 << "1 file will get back what it held before it.";
        QTest::newRow("three") << 3 << "3 files will get back what they held before it.";
    }

    void theQuestionSaysHowManyFiles()
    {
        QFETCH(int, files);
        QFETCH(QString, said);
        Window w;
        const std::string root = w.dir / "Music";
        std::filesystem::create_directories(root);
        for (int i = 0; i < files; ++i)
            TestSupport::WriteAll(root + "/" + std::to_string(i) + " - x.mp3", TestSupport::Audio(300));
        RunBatch(*w.form, root);
        Activate(*w.form);
        auto* start = Control<QPushButton>(*w.form, "btnStartTagging");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.ui.questions.size(), 1);
        QVERIFY2(w.ui.questions[0].endsWith(QStringLiteral("\n\n") + said), qPrintable(w.ui.questions[0]));
    }

    // After Ctrl+Z the editor shows the tag the file has again: "Write Tag..."
    // then writes that, not the values the undo took away.
    void ctrlZInTheTagEditorReloadsTheFields()
    {
        Window w;
        const std::string path = w.dir / "Song.mp3";
        const std::string before = TestSupport::Audio(700) + TestSupport::TrailerWithTitle("Before");
        TestSupport::WriteAll(path, before);
        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        w.ui.fileAnswers << QString::fromStdString(path);
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnBrowse", 1), Qt::LeftButton);
        auto* title = Control<QLineEdit>(*w.form, "txtTagTitle");
        title->setText(QStringLiteral("After"));
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnTagWrite"), Qt::LeftButton);

        Activate(*w.form);
        w.ui.yesNoAnswers << true;
        auto* write = Control<QPushButton>(*w.form, "btnTagWrite");
        write->setFocus();
        QTest::keyClick(write, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TestSupport::ReadAll(path), before);
        QCOMPARE(title->text().trimmed(), QStringLiteral("Before"));
        QTest::mouseClick(write, Qt::LeftButton);
        QCOMPARE(Field(TagOf(path).Title.View()).trimmed(), QStringLiteral("Before"));
    }

    // In a text box Ctrl+Z stays the box's own undo of typing.
    void ctrlZInATextBoxUndoesTyping()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        // There has to be a run that could be undone, or the missing question would say nothing.
        RunBatch(*w.form, root);
        Activate(*w.form);
        auto* comment = Control<QLineEdit>(*w.form, "txtComment");
        comment->setFocus();
        QTest::keyClicks(comment, QStringLiteral("abc"));
        QTest::keyClick(comment, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.ui.questions.isEmpty());
        // How much typing one undo takes back is left to the text box: "ab" and an empty box both
        // pass.
        QVERIFY(comment->text().size() < 3);
    }
};

QTEST_MAIN(UndoTest)
#include "test_undo.moc"
