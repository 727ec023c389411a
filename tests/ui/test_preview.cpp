// The batch view's preview: a window listing every file the run would write,
// with its tag as it is now, the tag the run would write and its warnings,
// filled by the engine's dry run as the walk goes; the run is started from it
// or dropped, also while it still fills.

#include "UiTest.h"
#include "HeldFileSystem.h"

#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "ui/PreviewModel.h"
#include "ui/frmPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <map>

using namespace UiTest;
namespace fs = std::filesystem;

namespace {

// Columns of the batch preview.
enum Column { File, Artist, Title, Album, Year, Comment, Genre, Current, Warnings };

// A tree with one file of each kind the preview tells apart.
std::map<std::string, std::string> MakeTree(const std::string& root)
{
    std::map<std::string, std::string> files = {
        {"Alpha - One.mp3", TestSupport::Audio(500)},
        {"Beta - Two.mp3", TestSupport::Audio(500, 'b') + TestSupport::TrailerWithTitle("Old Two")},
        {"NoDash.mp3", TestSupport::Audio(400, 'c')},
        {"Gamma - " + std::string(40, 'x') + ".mp3", TestSupport::Audio(400, 'd')},
        {"\xCE\xA9mega - Delta.mp3", TestSupport::Audio(400, 'e')},
        {"short.mp3", TestSupport::Audio(50, 'f')},
    };
    fs::create_directories(root);
    for (const auto& [name, bytes] : files)
        TestSupport::WriteAll(root + "/" + name, bytes);
    return files;
}

// A field as read back, without its padding (spaces, or NULs where the
// name never set it).
QString Value(std::u16string_view field)
{
    return Field(field.substr(0, std::min(field.find(u'\0'), field.size()))).trimmed();
}

QString CellOf(const VarnelloUi::PreviewModel& model, const QString& file, int column)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, File)).toString() == file)
            return model.data(model.index(row, column), Qt::ToolTipRole).toString();
    return QStringLiteral("<no row>");
}

// Opens the preview of the batch view as it stands and runs `act` on it once
// its walk is over; returns when the preview has closed.
void Preview(VarnelloUi::frmMain& form, const std::function<void(VarnelloUi::frmPreview&)>& act)
{
    // Looked for on a timer, never waited for inside it: the walk yields to
    // the same loop that runs the timer.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* preview = qobject_cast<VarnelloUi::frmPreview*>(QApplication::activeModalWidget());
        if (!preview || !preview->WalkEnded())
            return;
        timer->stop();
        timer->deleteLater();
        act(*preview);
    });
    timer->start();
    QTest::mouseClick(Control<QPushButton>(form, "btnPreview"), Qt::LeftButton);
}

void ShowBatch(VarnelloUi::frmMain& form, const std::string& root)
{
    Control<QPushButton>(form, "btnMenu", 2)->click();
    Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(root));
}

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OwnJournal> journal_;

    std::size_t Runs()
    {
        Platform::Error error = Platform::Error::None;
        return TaggerModule::ListRuns(Platform::DefaultJournalDirectory(), error).size();
    }

private slots:
    void init() { journal_ = std::make_unique<OwnJournal>(); }
    void cleanup()
    {
        Settle();
        journal_.reset();
    }

    void listsEveryFileWithBothTagsAndItsWarnings()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto files = MakeTree(root);
        ShowBatch(*w.form, root);
        bool seen = false;
        Preview(*w.form, [&](VarnelloUi::frmPreview& preview) {
            const VarnelloUi::PreviewModel& model = preview.Model();
            QCOMPARE(model.rowCount(), int(files.size()));
            QCOMPARE(CellOf(model, "Alpha - One.mp3", Artist), QStringLiteral("Alpha"));
            QCOMPARE(CellOf(model, "Alpha - One.mp3", Title), QStringLiteral("One"));
            QCOMPARE(CellOf(model, "Alpha - One.mp3", Current), QStringLiteral("No tag"));
            QCOMPARE(CellOf(model, "Alpha - One.mp3", Warnings), QString());
            QCOMPARE(CellOf(model, "Beta - Two.mp3", Current), QStringLiteral("Title: Old Two; Genre: 17"));
            QCOMPARE(CellOf(model, "Beta - Two.mp3", Genre), QStringLiteral("0"));
            QCOMPARE(CellOf(model, "NoDash.mp3", Artist), QString());
            QCOMPARE(CellOf(model, "NoDash.mp3", Warnings),
                     QStringLiteral("Artist is not set: the text that should end it is not in the name\n"
                                    "Title is not set: the text that should end it is not in the name"));
            QCOMPARE(CellOf(model, QStringLiteral("Gamma - ") + QString(40, QLatin1Char('x')) + ".mp3", Warnings),
                     QStringLiteral("Title is longer than 30 characters and is cut"));
            QCOMPARE(CellOf(model, QStringLiteral("\u03A9mega - Delta.mp3"), Warnings),
                     QStringLiteral("Artist has characters that code page 1252 cannot hold; they are written as \"?\""));
            // A file the run could not tag says why, as the run's log would.
            QVERIFY(CellOf(model, "short.mp3", Warnings).startsWith(QStringLiteral("Cannot be tagged: ")));
            QCOMPARE(Control<QLabel>(preview, "lblStatus")->text(), QStringLiteral("6 files, 4 with warnings."));
            seen = true;
            Control<QPushButton>(preview, "btnCancel")->click();
        });
        QVERIFY(seen);
        // Dropped: no file changed, no run in the journal, the log as it was.
        for (const auto& [name, bytes] : files)
            QVERIFY2(TestSupport::ReadAll(root + "/" + name) == bytes, name.c_str());
        QCOMPARE(Runs(), std::size_t{0});
        QVERIFY(Control<VarnelloUi::LogView>(*w.form, "txtProgress")->isEmpty());
    }

    // What the preview lists is what the run then writes, field by field.
    void theRunWritesWhatThePreviewShowed()
    {
        Window w;
        const std::string root = w.dir / "Music";
        const auto files = MakeTree(root);
        Control<QCheckBox>(*w.form, "chkTrimSpaces")->setChecked(true);
        Control<QCheckBox>(*w.form, "chkComment")->setChecked(true);
        Control<QLineEdit>(*w.form, "txtComment")->setText(QStringLiteral("from the preview"));
        ShowBatch(*w.form, root);
        std::map<std::string, QStringList> shown;
        Preview(*w.form, [&](VarnelloUi::frmPreview& preview) {
            const VarnelloUi::PreviewModel& model = preview.Model();
            for (int row = 0; row < model.rowCount(); ++row) {
                QStringList cells;
                for (int column = Artist; column <= Genre; ++column)
                    cells << model.data(model.index(row, column)).toString();
                shown[model.data(model.index(row, File)).toString().toStdString()] = cells;
            }
            Control<QPushButton>(preview, "btnStart")->click();
        });
        QCOMPARE(shown.size(), files.size());
        QCOMPARE(Runs(), std::size_t{1});
        for (const auto& [name, cells] : shown) {
            if (name == "short.mp3")
                continue;  // not written
            const TaggerModule::MP3Tag tag = TagOf(root + "/" + name);
            QVERIFY2(tag.HasTag, name.c_str());
            // "?" where the code page has no byte: as written, read back.
            const QString artist = QString(cells[0]).replace(QChar(0x03A9), QLatin1Char('?'));
            QCOMPARE(Value(tag.Artist.View()), artist);
            QCOMPARE(Value(tag.Title.View()), cells[1]);
            QCOMPARE(Value(tag.Comment.View()), cells[4]);
            QCOMPARE(QString::number(tag.Genre), cells[5]);
        }
        const QStringList log = Control<VarnelloUi::LogView>(*w.form, "txtProgress")->toPlainText().split('\n');
        QCOMPARE(log.first(), QStringLiteral("Progress..."));
        QCOMPARE(log.last(), QStringLiteral("6 files: 5 tagged, 1 error, 3 with warnings"));
    }

    void theListSortsAndShowsOnlyTheWarnedOnDemand()
    {
        Window w;
        const std::string root = w.dir / "Music";
        MakeTree(root);
        ShowBatch(*w.form, root);
        Preview(*w.form, [&](VarnelloUi::frmPreview& preview) {
            auto* list = Control<QTableView>(preview, "grdFiles");
            const VarnelloUi::PreviewModel& model = preview.Model();
            Control<QCheckBox>(preview, "chkOnlyWarnings")->click();
            QCOMPARE(model.rowCount(), 4);
            QCOMPARE(Control<QLabel>(preview, "lblStatus")->text(), QStringLiteral("6 files, 4 with warnings."));
            // A click on a column's header sorts by it.
            QHeaderView* header = list->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(Artist) + 5, header->height() / 2));
            QCOMPARE(model.SortColumn(), int(Artist));
            QStringList artists;
            for (int row = 0; row < model.rowCount(); ++row)
                artists << model.data(model.index(row, Artist)).toString();
            QStringList sorted = artists;
            std::sort(sorted.begin(), sorted.end(), [&](const QString& a, const QString& b) {
                return model.SortOrder() == Qt::AscendingOrder ? a.toLower() < b.toLower() : a.toLower() > b.toLower();
            });
            QCOMPARE(artists, sorted);
            // The chosen row's warnings in full, below the list.
            list->setFocus();
            list->setCurrentIndex(model.index(0, 0));
            QVERIFY(Control<QLabel>(preview, "lblDetails")->text().startsWith(model.data(model.index(0, File)).toString() + ": "));
            QTest::keyClick(list, Qt::Key_Escape);
        });
        QCOMPARE(Runs(), std::size_t{0});
    }

    // The run is started or dropped while the list still fills: the walk
    // stops at its next yield, the window closes, and only a start writes.
    void aChoiceWhileItFillsStopsTheWalk_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("Start Tagging...") << "start";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("the close button") << "close";
    }

    void aChoiceWhileItFillsStopsTheWalk()
    {
        QFETCH(QString, choice);
        Window w;
        const std::string root = w.dir / "Held";
        fs::create_directories(root);
        for (int i = 0; i < 6; ++i)
            TestSupport::WriteAll(root + "/" + QStringLiteral("A%1 - T%1.mp3").arg(i).toStdString(), TestSupport::Audio(300));
        HeldFileSystem held("A2 - T2.mp3");
        w.form->UseFileSystem(&held);
        ShowBatch(*w.form, root);

        qsizetype rowsAtTheEnd = -1;
        bool openWhileHeld = false;
        WhileHeld ticks(held, [&](int tick) {
            auto* preview = qobject_cast<VarnelloUi::frmPreview*>(QApplication::activeModalWidget());
            if (!preview)
                return;
            if (tick == 1) {
                connect(preview, &QDialog::finished, [&rowsAtTheEnd, preview] { rowsAtTheEnd = preview->Model().RowsAdded(); });
                if (choice == QLatin1String("start"))
                    Control<QPushButton>(*preview, "btnStart")->click();
                else if (choice == QLatin1String("cancel"))
                    Control<QPushButton>(*preview, "btnCancel")->click();
                else if (choice == QLatin1String("escape"))
                    QTest::keyClick(Control<QTableView>(*preview, "grdFiles"), Qt::Key_Escape);
                else
                    preview->close();
            } else if (tick == 5) {
                // Still open: the walk holds a file.
                openWhileHeld = preview->isVisible() && preview->Filling();
                held.Release();
            }
        });
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnPreview"), Qt::LeftButton);

        QVERIFY(openWhileHeld);
        QVERIFY(held.ReleasedInTime());
        QVERIFY(VisibleWindows<VarnelloUi::frmPreview>().isEmpty());
        // The held file was the last one read.
        QCOMPARE(rowsAtTheEnd, qsizetype{3});
        const bool started = choice == QLatin1String("start");
        for (int i = 0; i < 6; ++i)
            QCOMPARE(TagOf(root + "/" + QStringLiteral("A%1 - T%1.mp3").arg(i).toStdString()).HasTag, started);
        QCOMPARE(Runs(), std::size_t{started ? 1u : 0u});
    }

    // The format's own warnings are said above the list.
    void theFormatsWarningsStandAboveTheList()
    {
        Window w;
        const std::string root = w.dir / "Music";
        MakeTree(root);
        ShowBatch(*w.form, root);
        auto* formats = Control<QComboBox>(*w.form, "cboNameFormats");
        formats->setFocus();
        formats->lineEdit()->selectAll();
        QTest::keyClicks(formats, QStringLiteral("%artist% - %Title%"));
        Preview(*w.form, [&](VarnelloUi::frmPreview& preview) {
            auto* notes = Control<QLabel>(preview, "lblNotes");
            QVERIFY(notes->isVisible());
            QCOMPARE(notes->text(),
                     QStringLiteral("Keywords are case-sensitive: the format's \"%artist%\" is matched as text, not as %Artist%"));
            preview.reject();
        });
    }

    // Shown is not walked: the walk starts from the loop after the show, and
    // until it has run the preview says its walk has not ended (a caller
    // that looked then would find an empty list).
    void theWalkEndsOnlyOnceItHasRun()
    {
        VarnelloUi::frmPreview preview(nullptr, {}, {QStringLiteral("File")}, [](VarnelloUi::PreviewFeed& feed) {
            feed.AddRow({QStringLiteral("a.mp3")}, {});
            return QString();
        });
        preview.show();
        QVERIFY(!preview.WalkEnded());
        QTRY_VERIFY_WITH_TIMEOUT(preview.WalkEnded(), 10000);
        QCOMPARE(preview.Model().rowCount(), 1);
        preview.hide();
    }

    // While a run goes the preview cannot be opened.
    void noPreviewDuringARun()
    {
        Window w;
        const std::string root = w.dir / "Music";
        MakeTree(root);
        ShowBatch(*w.form, root);
        bool enabledDuringTheRun = true;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (w.form->IsRunning()) {
                enabledDuringTheRun = Control<QPushButton>(*w.form, "btnPreview")->isEnabled();
                poll.stop();
            }
        });
        poll.start();
        QTest::mouseClick(Control<QPushButton>(*w.form, "btnStartTagging"), Qt::LeftButton);
        QVERIFY(!enabledDuringTheRun);
        QVERIFY(Control<QPushButton>(*w.form, "btnPreview")->isEnabled());
    }
};

QTEST_MAIN(PreviewTest)
#include "test_preview.moc"
