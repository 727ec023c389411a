// The batch view while one file's write is held up, as a busy disk or a share
// holds it: the window paints and runs its timers meanwhile, and what the user
// does (a click, a close) waits for the walk's next yield.

#include "UiTest.h"
#include "HeldFileSystem.h"

#include "journal/Undo.h"
#include "platform/Directory.h"
#include "platform/JournalStore.h"
#include "ui/LogView.h"
#include "ui/frmSplashOut.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

using namespace UiTest;
namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 6;
constexpr int HeldIndex = 2;

std::string FileName(int i)
{
    return QStringLiteral("Artist%1 - Title%1.mp3").arg(i).toStdString();
}

// FileCount untagged files in a directory of their own.
std::string MakeFiles(const TestSupport::TempDir& dir, const std::string& name)
{
    const std::string root = dir / name;
    fs::create_directories(root);
    for (int i = 0; i < FileCount; ++i)
        TestSupport::WriteAll(root + "/" + FileName(i), TestSupport::Audio(300, 'a'));
    return root;
}

QString SuccessLine(const std::string& root, int i)
{
    return NativeJoin(root, FileName(i)) + QStringLiteral(" - Success");
}

QStringList Log(const VarnelloUi::frmMain& form)
{
    return Control<VarnelloUi::LogView>(form, "txtProgress")->toPlainText().split(QLatin1Char('\n'));
}

// Ticks the window is given to handle what was queued before a step looks.
constexpr int SettleTicks = 5;

void ClickAsTheUserDoes(QWidget& window, QWidget& button)
{
    // Queued where the window system puts real input, not sent at once as QTest does.
    const QPointF at = button.mapTo(&window, button.rect().center());
    const QPointF global = window.mapToGlobal(at);
    QWindow* handle = window.windowHandle();
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// A click on "Start Tagging..." the way the user makes it; the run is over on return.
void StartAsTheUserDoes(VarnelloUi::frmMain& form)
{
    ClickAsTheUserDoes(form, *Control<QPushButton>(form, "btnStartTagging"));
    QCoreApplication::processEvents();
}

}  // namespace

// A window in the batch view on FileCount files of their own, whose file
// HeldIndex is held when it is first opened.
struct HeldWindow {
    Window w;
    std::string root;
    HeldFileSystem files{FileName(HeldIndex)};
    VarnelloUi::frmMain& form;

    explicit HeldWindow(const std::string& name) : root(MakeFiles(w.dir, name)), form(*w.form)
    {
        form.UseFileSystem(&files);
        Control<QPushButton>(form, "btnMenu", 2)->click();
        Control<QLineEdit>(form, "txtFile", 2)->setText(QString::fromStdString(root));
    }
};

class BatchWritesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void theWindowPaintsAndRunsTimersDuringAHeldWrite()
    {
        HeldWindow held("Paint");
        VarnelloUi::frmMain& form = held.form;

        int paints = 0;
        struct PaintCounter : QObject {
            int& n;
            explicit PaintCounter(int& count) : n(count) {}
            bool eventFilter(QObject*, QEvent* event) override
            {
                n += event->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter(paints);
        form.installEventFilter(&counter);

        int paintsAsked = -1;
        bool paintedWhileHeld = false;
        WhileHeld ticks(held.files, [&](int tick) {
            if (tick == 1) {
                paintsAsked = paints;
                form.update();
            } else if (paints > paintsAsked) {
                paintedWhileHeld = true;
                held.files.Release();
            }
        });
        StartAsTheUserDoes(form);
        form.removeEventFilter(&counter);

        QVERIFY2(held.files.ReleasedInTime(), "the window's timer never ran while the write was held");
        QVERIFY(ticks.Ticks() >= 2);
        QVERIFY(paintedWhileHeld);
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i < FileCount; ++i)
            expected << SuccessLine(held.root, i);
        expected << QStringLiteral("%1 files: %1 tagged, 0 errors, 0 with warnings").arg(FileCount);
        QCOMPARE(Log(form), expected);
        for (int i = 0; i < FileCount; ++i)
            QVERIFY(TagOf(held.root + "/" + FileName(i)).HasTag);
    }

    // A click on the button ("Stop Tagging" while a run goes) or Escape
    // while a file is held: that file is finished, and the run stops at the
    // yield after it, starting nothing of its own.
    void aStopDuringAHeldWriteEndsTheRunAfterThatFile_data()
    {
        QTest::addColumn<bool>("escape");  // else the button
        QTest::newRow("the button") << false;
        QTest::newRow("Escape") << true;
    }

    void aStopDuringAHeldWriteEndsTheRunAfterThatFile()
    {
        QFETCH(bool, escape);
        OwnJournal journal;
        HeldWindow held(escape ? "Escape" : "Click");
        VarnelloUi::frmMain& form = held.form;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Every run begins by replacing the log, which takes its old text away.
        int resets = 0;
        connect(Control<VarnelloUi::LogView>(form, "txtProgress"), &VarnelloUi::LogView::contentsChange, this,
                [&](qsizetype, qsizetype removed, qsizetype) { resets += removed > 0 ? 1 : 0; });
        int resetsAtClick = -1;
        bool runningWhileHeld = false;
        WhileHeld ticks(held.files, [&](int tick) {
            if (tick == 1) {
                resetsAtClick = resets;
                if (escape) {
                    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        form.windowHandle(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        form.windowHandle(), QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                } else {
                    ClickAsTheUserDoes(form, *Control<QPushButton>(form, "btnStartTagging"));
                }
            } else if (tick == SettleTicks) {
                runningWhileHeld = form.IsRunning();
                held.files.Release();
            }
        });
        StartAsTheUserDoes(form);

        QVERIFY2(held.files.ReleasedInTime(), "the window's timer never ran while the write was held");
        QVERIFY(runningWhileHeld);
        QCOMPARE(resets - resetsAtClick, 0);
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i <= HeldIndex; ++i) {
            expected << SuccessLine(held.root, i);
            QVERIFY(TagOf(held.root + "/" + FileName(i)).HasTag);
        }
        for (int i = HeldIndex + 1; i < FileCount; ++i)
            QVERIFY(!TagOf(held.root + "/" + FileName(i)).HasTag);
        expected << QStringLiteral("Stopped by the user after %1.").arg(NativeJoin(held.root, FileName(HeldIndex)));
        expected << QStringLiteral("%1 files: %1 tagged, 0 errors, 0 with warnings").arg(HeldIndex + 1);
        QCOMPARE(Log(form), expected);
        Platform::Error error = Platform::Error::None;
        const auto runs = TaggerModule::ListRuns(Platform::DefaultJournalDirectory(), error);
        QCOMPARE(runs.size(), std::size_t{1});
        QCOMPARE(runs[0].Files, static_cast<std::size_t>(HeldIndex + 1));
    }

    void closingDuringAHeldWriteFinishesThatFileOnly_data()
    {
        QTest::addColumn<bool>("fromTheSystem");  // else close() called by the program
        QTest::newRow("the window system's close") << true;
        QTest::newRow("close() called") << false;
    }

    void closingDuringAHeldWriteFinishesThatFileOnly()
    {
        QFETCH(bool, fromTheSystem);
        HeldWindow held("Close");
        VarnelloUi::frmMain& form = held.form;

        bool openWhileHeld = false;
        WhileHeld ticks(held.files, [&](int tick) {
            if (tick == 1) {
                if (fromTheSystem)
                    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                        form.windowHandle());
                else
                    form.close();
            } else if (tick == SettleTicks) {
                openWhileHeld = form.isVisible() && !form.IsClosing();
                held.files.Release();
            }
        });
        StartAsTheUserDoes(form);

        QVERIFY2(held.files.ReleasedInTime(), "the window's timer never ran while the write was held");
        QVERIFY2(openWhileHeld, "the window closed with a write in flight");
        QVERIFY(form.IsClosing());
        QVERIFY(!form.isVisible());
        // The held file was written and logged; nothing after it.
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i <= HeldIndex; ++i) {
            expected << SuccessLine(held.root, i);
            QVERIFY(TagOf(held.root + "/" + FileName(i)).HasTag);
        }
        for (int i = HeldIndex + 1; i < FileCount; ++i)
            QVERIFY(!TagOf(held.root + "/" + FileName(i)).HasTag);
        QCOMPARE(Log(form), expected);
        QCOMPARE(VisibleWindows<VarnelloUi::frmSplashOut>().size(), 1);
        for (auto* goodbye : VisibleWindows<VarnelloUi::frmSplashOut>())
            goodbye->close();
    }
};

QTEST_MAIN(BatchWritesTest)
#include "test_batch_writes.moc"
