// The window program's writes go into the undo journal: a batch run from
// "Start Tagging..." and a write from the tag editor, each one run.

#include "UiTest.h"

#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "support/JournalFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <map>

using namespace UiTest;
namespace fs = std::filesystem;

class JournalTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnJournal> journal_;

    // Asked for at each call and not kept in a field, so the answer fits the environment at that
    // moment.
    std::string JournalDir() const { return Platform::DefaultJournalDirectory(); }

    // The error value is dropped here. Callers compare the number of runs before they use runs[0],
    // and a failed QCOMPARE leaves the test, so an empty list is not indexed.
    std::vector<TaggerModule::RunSummary> Runs() const
    {
        Platform::Error error = Platform::Error::None;
        return TaggerModule::ListRuns(JournalDir(), error);
    }

private slots:
    void init() { journal_ = std::make_unique<OwnJournal>(); }
    void cleanup()
    {
        // The test's window is already gone here, being local to the test. Settle runs while the
        // journal still exists, and only then is it released.
        Settle();
        journal_.reset();
    }

    void batchRunLandsInTheJournal()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto original = TestSupport::MakeMixedTree(root);
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QCheckBox>(form, "chkSubDirs")->setChecked(true);
        Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(root));
        // Read before the click, as the run's Detail must hold the format that was chosen when
        // tagging started.
        const QString format = Control<QComboBox>(form, "cboNameFormats")->currentText();
        QTest::mouseClick(Control<QPushButton>(form, "btnStartTagging"), Qt::LeftButton);

        // Nothing waits between the click and this call, so the batch and its journal entry have
        // to be complete when mouseClick returns.
        const auto runs = Runs();
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].Header.Kind, TaggerModule::RunKind::Batch);
        QCOMPARE(runs[0].Header.Target, root);
        QCOMPARE(QString::fromStdString(runs[0].Header.Detail), format);
        QCOMPARE(runs[0].Files, original.size());

        const auto result = TaggerModule::UndoRun(JournalDir(), "", false);
        QVERIFY(TaggerModule::AllRestored(result));
        // AllRestored is only the undo's own account; the bytes on disk are compared as well, and
        // a mismatch names its file.
        for (const auto& [path, bytes] : original)
            QVERIFY2(TestSupport::ReadAll(path) == bytes, path.c_str());
    }

    void editorWriteLandsInTheJournal()
    {
        Window w;
        const std::string path = w.dir / "Song.mp3";
        const std::string before = TestSupport::Audio(700) + TestSupport::TrailerWithTitle("Before");
        TestSupport::WriteAll(path, before);
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 1)->click();
        Control<QLineEdit>(form, "txtFile", 1)->setText(QString::fromStdString(path));
        Control<QLineEdit>(form, "txtTagTitle")->setText(QStringLiteral("After"));
        QTest::mouseClick(Control<QPushButton>(form, "btnTagWrite"), Qt::LeftButton);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QCOMPARE(w.ui.messages[0].text, QStringLiteral("Tag has been written."));
        // Without this check the last comparison would also pass for a file that was never
        // written.
        QVERIFY(TestSupport::ReadAll(path) != before);

        const auto runs = Runs();
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].Header.Kind, TaggerModule::RunKind::SingleFile);
        QCOMPARE(runs[0].Header.Target, path);
        QCOMPARE(runs[0].Files, std::size_t{1});

        const auto result = TaggerModule::UndoRun(JournalDir(), "", false);
        QCOMPARE(result.Entries.size(), std::size_t{1});
        QCOMPARE(result.Entries[0].Outcome, TaggerModule::EntryOutcome::Restored);
        QCOMPARE(TestSupport::ReadAll(path), before);
    }

    // A journal that cannot be written changes nothing the window shows.
    void unwritableJournalChangesNothingShown()
    {
        Window w;
        const std::string blocker = w.dir / "not-a-directory";
        TestSupport::WriteAll(blocker, "x");
        TestSupport::ScopedEnv blocked(TestSupport::StateHomeVariable, blocker);
        const std::string path = w.dir / "Song.mp3";
        TestSupport::WriteAll(path, TestSupport::Audio(700));
        VarnelloUi::frmMain& form = *w.form;
        Control<QPushButton>(form, "btnMenu", 1)->click();
        Control<QLineEdit>(form, "txtFile", 1)->setText(QString::fromStdString(path));
        Control<QLineEdit>(form, "txtTagTitle")->setText(QStringLiteral("After"));
        QTest::mouseClick(Control<QPushButton>(form, "btnTagWrite"), Qt::LeftButton);
        QCOMPARE(w.ui.messages.size(), std::size_t{1});
        QCOMPARE(w.ui.messages[0].text, QStringLiteral("Tag has been written."));
        QCOMPARE(TestSupport::ReadAll(path).size(), std::size_t{828});
    }
};

QTEST_MAIN(JournalTest)
#include "test_journal.moc"
