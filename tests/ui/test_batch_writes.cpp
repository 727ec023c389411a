// The batch view while one file's write is held up, as a busy disk or a share
// holds it: the window paints and runs its timers meanwhile, and what the user
// does (a click, a close) waits for the walk's next yield.

#include "UiTest.h"

#include "platform/Directory.h"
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

// The system's files, except that the first open of one name waits until the
// test releases it. A window whose thread does the open cannot release it:
// then the open goes on by itself after HoldLimit, and the test fails on it.
class HeldFileSystem final : public Platform::FileSystem {
public:
    static constexpr std::chrono::seconds HoldLimit{3};

    explicit HeldFileSystem(std::string held) : held_(std::move(held)) {}

    std::unique_ptr<Platform::File> Open(const std::string& path, Platform::Access access,
                                         Platform::Error& error) override
    {
        return Platform::NativeFileSystem().Open(path, access, error);
    }

    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle& directory, const std::string& name,
                                           Platform::Access access, Platform::Error& error) override
    {
        if (name == held_) {
            std::unique_lock lock(mutex_);
            if (!used_) {
                used_ = true;
                holding_ = true;
                releasedInTime_ = released_.wait_for(lock, HoldLimit, [this] { return release_; });
                holding_ = false;
            }
        }
        return Platform::NativeFileSystem().OpenAt(directory, name, access, error);
    }

    bool Holding() const
    {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    void Release()
    {
        const std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    // Whether the hold ended by Release, not by its limit.
    bool ReleasedInTime() const
    {
        const std::lock_guard lock(mutex_);
        return releasedInTime_;
    }

private:
    const std::string held_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool used_ = false;
    bool holding_ = false;
    bool release_ = false;
    bool releasedInTime_ = false;
};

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

// Runs `step` on every tick of a fast timer while the held open waits, with
// the tick's number from 1; the step releases the hold when it is done, and
// the timer stops (a timer always due would keep the window system's events
// waiting behind it).
class WhileHeld {
public:
    WhileHeld(HeldFileSystem& files, std::function<void(int)> step) : step_(std::move(step))
    {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this, &files] {
            if (files.Holding())
                step_(++ticks_);
            else if (ticks_ > 0)
                timer_.stop();
        });
        timer_.start();
    }
    int Ticks() const { return ticks_; }

private:
    std::function<void(int)> step_;
    QTimer timer_;
    int ticks_ = 0;
};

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
        QCOMPARE(Log(form), expected);
        for (int i = 0; i < FileCount; ++i)
            QVERIFY(TagOf(held.root + "/" + FileName(i)).HasTag);
    }

    void aClickDuringAHeldWriteStartsTheSecondRunAtTheNextYield()
    {
        HeldWindow held("Click");
        VarnelloUi::frmMain& form = held.form;

        // Every run begins by replacing the log, which takes its old text away.
        int resets = 0;
        connect(Control<VarnelloUi::LogView>(form, "txtProgress"), &VarnelloUi::LogView::contentsChange, this,
                [&](qsizetype, qsizetype removed, qsizetype) { resets += removed > 0 ? 1 : 0; });
        int resetsAtClick = -1;
        int resetsWhileHeld = -1;
        WhileHeld ticks(held.files, [&](int tick) {
            if (tick == 1) {
                resetsAtClick = resets;
                ClickAsTheUserDoes(form, *Control<QPushButton>(form, "btnStartTagging"));
            } else if (tick == SettleTicks) {
                resetsWhileHeld = resets - resetsAtClick;
                held.files.Release();
            }
        });
        StartAsTheUserDoes(form);

        QVERIFY2(held.files.ReleasedInTime(), "the window's timer never ran while the write was held");
        QCOMPARE(resetsWhileHeld, 0);
        // The held file's line came first; then the second run, whole, at the
        // yield after it; then the first walk went on after the held file.
        QStringList expected{QStringLiteral("Progress...")};
        for (int i = 0; i < FileCount; ++i)
            expected << SuccessLine(held.root, i);
        for (int i = HeldIndex + 1; i < FileCount; ++i)
            expected << SuccessLine(held.root, i);
        QCOMPARE(Log(form), expected);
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
