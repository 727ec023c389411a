// The built program in a real X server (Xvfb) under a real window manager
// (openbox), driven by real X input through xdotool: the splash, the focus
// after it, the batch view with its tips window, the preview before a run, a
// run stopped, the rename view with its preview and undo, the tag editor, the
// information view (from the keyboard too), undo, the start-up arguments, and
// at the end the tips window with no window manager at all, with screenshots
// of each view saved into the build directory.

#include "support/Fixtures.h"
#include "journal/Undo.h"
#include "support/JournalFixtures.h"
#include "rename/RenameFixtures.h"
#include "tag/TagFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 1200;

// A point inside the main window's client area, given in twips.
struct Spot {
    int x;
    int y;
};

// The middle of a control: the panel's place plus the control's own (all in twips).
constexpr Spot InView(int left, int top, int width, int height)
{
    return {(60 + left + width / 2) / 15, (900 + top + height / 2) / 15};
}
constexpr Spot TopLevel(int left, int top, int width, int height)
{
    return {(left + width / 2) / 15, (top + height / 2) / 15};
}

constexpr Spot MenuEditor = TopLevel(0, 540, 3315, 315);
constexpr Spot MenuBatch = TopLevel(3360, 540, 3315, 315);
constexpr Spot Logo = TopLevel(0, 0, 6675, 555);
constexpr Spot PathBox = InView(900, 240, 4575, 315);  // txtFile(i) sits at the same place in each view
constexpr Spot StartTagging = InView(3720, 1900, 1815, 615);
constexpr Spot PreviewButton = InView(5580, 1900, 855, 315);
constexpr Spot TagArtist = InView(1980, 900, 4395, 315);
constexpr Spot TagTitle = InView(1980, 1380, 4395, 315);
constexpr Spot TagYear = InView(1980, 2820, 855, 315);
constexpr Spot TagWrite = InView(180, 4050, 1935, 495);
constexpr Spot Progress = InView(180, 3240, 6255, 1335);
constexpr Spot RenameView = InView(5580, 2230, 855, 285);  // in the batch view, below "Preview..."
constexpr Spot RenameFormat = InView(1680, 900, 4155, 315);
constexpr Spot RenamePreview = InView(5580, 1380, 855, 315);

// A costly condition asks less often (every), so that on a machine of two
// cores its checks leave the window the time to do what they wait for.
bool WaitFor(const std::function<bool()>& condition, int milliseconds, int every = 50)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(every);
    }
    return true;
}

std::string Trimmed(std::u16string_view text)
{
    QString s = QString::fromStdU16String(std::u16string(text));
    return s.trimmed().toStdString();
}

}  // namespace

class RealWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::TempDir> dir_;
    QProcess xvfb_;
    QProcess windowManager_;
    QProcess program_;
    QString locale_ = QStringLiteral("C.UTF-8");
    QString languages_;  // LANGUAGE, unset when empty
    QString display_;
    QPoint origin_;  // the main window's client area on the screen

    // The window ids of the root window's property, in its order.
    std::vector<unsigned long> RootWindows(const char* property)
    {
        std::vector<unsigned long> ids;
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return ids;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 1024,
                               False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            ids.assign(windows, windows + count);
        }
        if (data)
            XFree(data);
        XCloseDisplay(display);
        return ids;
    }

    // The program's visible windows titled exactly so, by the UTF-8 title the
    // window manager shows (xdotool's search reads the Latin-1 one, which
    // cannot hold a Cyrillic title).
    QStringList WindowIdsTitled(const QString& title)
    {
        QStringList found;
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return found;
        const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        for (const QString& id : WindowIds(QString())) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, id.toULong(), name, 0, 1024, False, utf8, &type, &format, &count, &after,
                                   &data) == Success &&
                data && format == 8 &&
                QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count)) == title)
                found << id;
            if (data)
                XFree(data);
        }
        XCloseDisplay(display);
        return found;
    }

    // The visible windows of the program, by title (an empty title: the splash).
    QStringList WindowIds(const QString& title)
    {
        QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
        if (title.isEmpty())
            args << QStringLiteral("--pid") << QString::number(program_.processId());
        else
            args << QStringLiteral("--name") << title;
        return Xdo(args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The program's visible window of that client size. The splash has no
    // caption, so X names it after the program, as the main window: the sizes
    // tell them apart.
    QString WindowOfSize(QSize size)
    {
        for (const QString& id : WindowIds(QString())) {
            const QString geometry = Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
            if (geometry.contains(QStringLiteral("WIDTH=%1\n").arg(size.width())) &&
                geometry.contains(QStringLiteral("HEIGHT=%1\n").arg(size.height())))
                return id;
        }
        return QString();
    }
    QString SplashId() { return WindowOfSize(QSize(485, 271)); }
    QString MainId() { return WindowOfSize(QSize(445, 377)); }

    // The outer rectangle of a window: the window manager's frame around it.
    QRect OuterRect(const QString& id)
    {
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return {};
        Window window = id.toULong();
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // Up to the child of the root: that is the frame.
        while (XQueryTree(display, window, &root, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            window = parent;
        }
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        XCloseDisplay(display);
        return QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                     attributes.height + 2 * attributes.border_width);
    }

    QString ActiveWindow() { return Xdo({QStringLiteral("getactivewindow")}).trimmed(); }

    // Starts the program with its arguments and waits for the main window and the splash.
    void StartProgram(const QStringList& args)
    {
        program_.setProcessEnvironment(Environment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(VARNELLO_PATH), args);
        QVERIFY(program_.waitForStarted(5000));
        QVERIFY2(WaitFor([&] { return !MainId().isEmpty(); }, 15000), "the main window did not appear");
        QVERIFY2(WaitFor([&] { return !SplashId().isEmpty(); }, 10000), "the splash did not appear");
        origin_ = *WindowPlace(MainId());
        QTest::qWait(300);
    }

    void ClickSplash()
    {
        ClickAt(ScreenWidth / 2, ScreenHeight / 2);
        QVERIFY2(WaitFor([&] { return SplashId().isEmpty(); }, 5000), "the splash did not go");
        QTest::qWait(300);
    }

    // Closes the program by its close button and waits for its end.
    void EndProgram()
    {
        QVERIFY(SendClose(MainId()));
        QVERIFY2(program_.waitForFinished(10000), "the program did not end after its exit window");
        QCOMPARE(program_.exitCode(), 0);
    }

    // Answers the next box of that title with Return; its text is not visible
    // from here, so what the box did is checked on the files.
    void AnswerBox(const QString& title)
    {
        QVERIFY2(WaitFor([&] { return WindowShown(title); }, 5000), qPrintable(QStringLiteral("no box ") + title));
        QTest::qWait(200);
        const QString box = WindowIds(title).value(0);
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        Key(QStringLiteral("Return"));
        // The next box may have the same title: this one must go.
        QVERIFY2(WaitFor([&] { return !WindowIds(title).contains(box); }, 5000),
                 qPrintable(QStringLiteral("box stayed ") + title));
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(*dir_ / "config"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(*dir_ / "home"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(*dir_ / "state"));
        // The window's language, as Linux gives it: English unless a test asks.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), locale_);
        if (!languages_.isEmpty())
            env.insert(QStringLiteral("LANGUAGE"), languages_);
        // In a sanitizer build, what system libraries keep until exit is not ours.
        QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
        if (!lsan.isEmpty())
            lsan += QLatin1Char(':');
        env.insert(QStringLiteral("LSAN_OPTIONS"), lsan + QStringLiteral("suppressions=" LSAN_SUPPRESSIONS));
        return env;
    }

    QString Run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(program, args);
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString Xdo(const QStringList& args) { return Run(QStringLiteral("xdotool"), args); }

    // Where a window's client area lies on the screen. (xdotool's own answer
    // counts a window manager's frame twice.)
    std::optional<QPoint> WindowPlace(const QString& id)
    {
        if (id.isEmpty())
            return std::nullopt;
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        const bool ok = XTranslateCoordinates(display, id.toULong(), DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XCloseDisplay(display);
        if (!ok)
            return std::nullopt;
        return QPoint(x, y);
    }

    bool WindowShown(const QString& title) { return !WindowIds(title).isEmpty(); }

    void ClickAt(int x, int y, int clicks = 1)
    {
        Xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        QTest::qWait(100);
        Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
        QTest::qWait(250);
    }

    void Click(Spot spot, int clicks = 1) { ClickAt(origin_.x() + spot.x, origin_.y() + spot.y, clicks); }

    // Replaces the text of the box under the pointer.
    void TypeInto(Spot spot, const QString& text)
    {
        Click(spot);
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
        Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
        QTest::qWait(150);
    }

    void Key(const QString& key)
    {
        Xdo({QStringLiteral("key"), key});
        QTest::qWait(250);
    }

    // One window alone, its client area, as the README shows the views and the preview.
    void ScreenshotOf(const QString& id, const QString& name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString file = QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
        QFile::remove(file);
        Run(QStringLiteral("import"), {QStringLiteral("-window"), id, file});
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // How many of the files have a tag.
    static int Tagged(const std::vector<std::string>& paths)
    {
        int n = 0;
        for (const std::string& path : paths) {
            TaggerModule::MP3Tag tag;
            n += TaggerModule::ReadTag(path, tag) == 0 && tag.HasTag ? 1 : 0;
        }
        return n;
    }

    bool NoRunBeingWritten() const
    {
        Platform::Error error{};  // X11 takes the name None
        const auto runs = TaggerModule::ListRuns(*dir_ / "state/Varnello/journal", error);
        return std::none_of(runs.begin(), runs.end(), [](const TaggerModule::RunSummary& run) { return run.BeingWritten; });
    }

    // Many small files in a directory of their own: a run long enough to be stopped.
    std::vector<std::string> ManyFiles(const std::string& directory, int count)
    {
        std::filesystem::create_directories(directory);
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(directory + "/" + QStringLiteral("Artist%1 - Title%1.mp3").arg(i, 6, 10, QLatin1Char('0')).toStdString());
            TestSupport::WriteAll(paths.back(), TestSupport::Audio(200));
        }
        return paths;
    }

    void Screenshot(const QString& name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString file = QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
        QFile::remove(file);
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // What the window manager would send for the close button.
    bool SendClose(const QString& id)
    {
        if (id.isEmpty())
            return false;
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id.toULong();
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XFlush(display);
        XCloseDisplay(display);
        return sent != 0;
    }

private slots:
    void initTestCase()
    {
        dir_ = std::make_unique<TestSupport::TempDir>();
        std::filesystem::create_directories(*dir_ / "config");
        std::filesystem::create_directories(*dir_ / "home");

        // A display number nobody uses; Xvfb refuses a taken one, so try on.
        for (int n = 100 + static_cast<int>(::getpid() % 300), tries = 0; tries < 40; ++n, ++tries) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            xvfb_.start(QStringLiteral("Xvfb"),
                        {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            QVERIFY2(xvfb_.waitForStarted(5000), "Xvfb does not start (scripts/deps.sh installs xvfb)");
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (WaitFor([&] { return QFile::exists(socket) || xvfb_.state() == QProcess::NotRunning; }, 10000) &&
                xvfb_.state() == QProcess::Running) {
                display_ = QStringLiteral(":%1").arg(n);
                break;
            }
            xvfb_.kill();
            xvfb_.waitForFinished();
        }
        QVERIFY2(!display_.isEmpty(), "no free X display for Xvfb");
        QVERIFY2(!Xdo({QStringLiteral("getdisplaygeometry")}).isEmpty(), "xdotool cannot reach Xvfb");

        // A real window manager: focus, stacking and activation are its to decide.
        QProcessEnvironment env = Environment();
        windowManager_.setProcessEnvironment(env);
        windowManager_.setProcessChannelMode(QProcess::MergedChannels);
        // A display just started may still refuse a first client: try again.
        bool managed = false;
        QString said;
        for (int tries = 0; tries < 5 && !managed; ++tries) {
            windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            QVERIFY2(windowManager_.waitForStarted(5000), "openbox does not start (scripts/deps.sh installs openbox)");
            managed = WaitFor(
                [&] {
                    return !RootWindows("_NET_SUPPORTING_WM_CHECK").empty() ||
                           windowManager_.state() == QProcess::NotRunning;
                },
                10000) &&
                      windowManager_.state() == QProcess::Running;
            said += QString::fromLocal8Bit(windowManager_.readAll());
            if (!managed) {
                windowManager_.kill();
                windowManager_.waitForFinished();
                QTest::qWait(500);
            }
        }
        QVERIFY2(managed, qPrintable(QStringLiteral("openbox did not take over the display: ") + said));
    }

    void cleanupTestCase()
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.terminate();
            if (!program_.waitForFinished(5000)) {
                program_.kill();
                program_.waitForFinished();
            }
        }
        if (windowManager_.state() != QProcess::NotRunning) {
            windowManager_.terminate();
            windowManager_.waitForFinished(5000);
        }
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(5000);
        }
        dir_.reset();
    }

    // Fresh starts: after the splash click the keyboard works at once, from
    // the logo (Tab, Tab to "Write MP3 Tags for Multiple Files", Space opens
    // the tips window), and the tips window leaves the main window active.
    void keysWorkAfterTheSplash_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("first start, Space") << QStringLiteral("space");
        QTest::newRow("second start, Enter") << QStringLiteral("Return");
        QTest::newRow("third start, Space") << QStringLiteral("space");
        QTest::newRow("fourth start, Enter") << QStringLiteral("Return");
    }

    void keysWorkAfterTheSplash()
    {
        QFETCH(QString, key);
        StartProgram({});
        ClickSplash();
        const QString main = MainId();
        QVERIFY2(WaitFor([&] { return ActiveWindow() == main; }, 5000), "the main window is not active");
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Tab"));
        Key(key);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Tips...$")); }, 5000),
                 "the keys did not reach the menu button");
        QTest::qWait(300);
        QCOMPARE(ActiveWindow(), main);
        EndProgram();
    }

    // Enter on the splash starts the program as its click does.
    void enterOnTheSplashStarts()
    {
        StartProgram({});
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return SplashId().isEmpty(); }, 5000), "Enter did not end the splash");
        EndProgram();
    }

    void splashStaysAboveTheMainWindow()
    {
        StartProgram({});
        const QString splash = SplashId();
        const QString main = MainId();
        // Both centred on the screen by their outer size.
        for (const QString& id : {main, splash}) {
            const QRect outer = OuterRect(id);
            QVERIFY2(std::abs(outer.center().x() - ScreenWidth / 2) <= 1 &&
                         std::abs(outer.center().y() - ScreenHeight / 2) <= 1,
                     qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5")
                                    .arg(id)
                                    .arg(outer.x())
                                    .arg(outer.y())
                                    .arg(outer.width())
                                    .arg(outer.height())));
        }
        // A click on the main window's title bar, as a user trying to reach it.
        ClickAt(origin_.x() + 200, origin_.y() - 8);
        QTest::qWait(400);
        const auto stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
        const auto at = [&](const QString& id) {
            return std::find(stacking.begin(), stacking.end(), id.toULong()) - stacking.begin();
        };
        QVERIFY2(at(splash) < static_cast<long>(stacking.size()) && at(main) < static_cast<long>(stacking.size()),
                 "the window manager does not list both windows");
        QVERIFY2(at(splash) > at(main), "the main window was raised over the splash");
        Screenshot(QStringLiteral("splash"));
        // Until it is clicked the menu does nothing.
        Click(MenuBatch);
        QVERIFY(!WindowShown(QStringLiteral("^Tips...$")));
        ClickSplash();
        ScreenshotOf(MainId(), QStringLiteral("welcome"));
    }

    void batchViewTagsTheTypedDirectory()
    {
        const std::string music = *dir_ / "music";
        std::filesystem::create_directories(music);
        TestSupport::WriteAll(music + "/Alpha - One.mp3", TestSupport::Audio(500));
        TestSupport::WriteAll(music + "/Beta - Two.mp3", TestSupport::Audio(700, 'k'));

        Click(MenuBatch);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Tips...$")); }, 5000), "no tips window");
        TypeInto(PathBox, QString::fromStdString(music));
        Click(StartTagging);

        TaggerModule::MP3Tag alpha, beta;
        QVERIFY(WaitFor(
            [&] {
                alpha = {};
                beta = {};
                TaggerModule::ReadTag(music + "/Alpha - One.mp3", alpha);
                TaggerModule::ReadTag(music + "/Beta - Two.mp3", beta);
                return alpha.HasTag && beta.HasTag;
            },
            10000));
        QCOMPARE(Trimmed(alpha.Artist.View()), std::string("Alpha"));
        QCOMPARE(Trimmed(alpha.Title.View()), std::string("One"));
        QCOMPARE(Trimmed(beta.Artist.View()), std::string("Beta"));
        QCOMPARE(Trimmed(beta.Title.View()), std::string("Two"));
        QCOMPARE(TestSupport::ReadAll(music + "/Alpha - One.mp3").size(), std::size_t(500 + 128));
        QTest::qWait(300);
        ScreenshotOf(MainId(), QStringLiteral("batch"));
        // The tips window did not take the focus.
        QCOMPARE(ActiveWindow(), MainId());
    }

    void undoFromTheLogMenuAndCtrlZ()
    {
        const std::string music = *dir_ / "undo";
        std::filesystem::create_directories(music);
        const std::string one = TestSupport::Audio(500);
        const std::string two = TestSupport::Audio(700, 'k') + TestSupport::TrailerWithTitle("Kept");
        TestSupport::WriteAll(music + "/Delta - One.mp3", one);
        TestSupport::WriteAll(music + "/Epsilon - Two.mp3", two);
        auto untouched = [&] {
            return TestSupport::ReadAll(music + "/Delta - One.mp3") == one &&
                   TestSupport::ReadAll(music + "/Epsilon - Two.mp3") == two;
        };
        auto tagged = [&] {
            return TestSupport::ReadAll(music + "/Delta - One.mp3").size() == one.size() + 128 &&
                   TestSupport::ReadAll(music + "/Epsilon - Two.mp3") != two;
        };

        TypeInto(PathBox, QString::fromStdString(music));
        Click(StartTagging);
        QVERIFY2(WaitFor(tagged, 10000), "the run did not tag the files");
        // The log's menu, its last entry.
        Click(Progress);
        Xdo({QStringLiteral("click"), QStringLiteral("3")});
        QTest::qWait(400);
        Key(QStringLiteral("Up"));
        Key(QStringLiteral("Return"));
        AnswerBox(QStringLiteral("^Undo$"));  // the question: Yes
        AnswerBox(QStringLiteral("^Undo$"));  // the outcome
        QVERIFY2(WaitFor(untouched, 5000), "the files are not as before the run");

        // Again, then Ctrl+Z on the focused "Start Tagging..." button.
        Click(StartTagging);
        QVERIFY2(WaitFor(tagged, 10000), "the second run did not tag the files");
        Key(QStringLiteral("ctrl+z"));
        AnswerBox(QStringLiteral("^Undo$"));
        AnswerBox(QStringLiteral("^Undo$"));
        QVERIFY2(WaitFor(untouched, 5000), "Ctrl+Z did not restore the files");
    }

    // Enter on a focused button clicks it: "Start Tagging..." reached by Tab.
    void enterClicksTheFocusedButton()
    {
        const std::string music = *dir_ / "enter";
        std::filesystem::create_directories(music);
        TestSupport::WriteAll(music + "/Zeta - Three.mp3", TestSupport::Audio(400));
        TypeInto(PathBox, QString::fromStdString(music));
        // txtFile(2), btnBrowse(2), the three check boxes, then btnStartTagging.
        for (int i = 0; i < 5; ++i)
            Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Return"));
        TaggerModule::MP3Tag tag;
        QVERIFY2(WaitFor([&] { return TaggerModule::ReadTag(music + "/Zeta - Three.mp3", tag) == 0 && tag.HasTag; },
                         10000),
                 "Enter on the focused button did not start the run");
    }

    // The preview lists the files the run would write, from the keyboard
    // alone "Start Tagging..." in it starts the run, and the main window has
    // the keyboard again afterwards.
    void previewListsThenStartsTheRun()
    {
        const std::string music = *dir_ / "preview";
        std::filesystem::create_directories(music);
        const std::vector<std::pair<std::string, std::string>> files = {
            {"Alpha - One.mp3", TestSupport::Audio(500)},
            {"Beta - Two.mp3", TestSupport::Audio(500, 'b') + TestSupport::TrailerWithTitle("Old Title")},
            {"Gamma - " + std::string(36, 'x') + ".mp3", TestSupport::Audio(400, 'c')},
            {"No dash at all.mp3", TestSupport::Audio(400, 'd')},
            {"\xCE\xA9mega - Delta.mp3", TestSupport::Audio(400, 'e')},
        };
        for (const auto& [name, bytes] : files)
            TestSupport::WriteAll(music + "/" + name, bytes);
        TypeInto(PathBox, QString::fromStdString(music));
        Click(PreviewButton);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Preview$")); }, 5000), "no preview window");
        QTest::qWait(500);
        const QString preview = WindowIds(QStringLiteral("^Preview$")).value(0);
        QVERIFY2(WaitFor([&] { return ActiveWindow() == preview; }, 5000), "the preview does not have the keyboard");
        // Down to the third row, whose warning then stands in full below the list.
        for (int i = 0; i < 3; ++i)
            Key(QStringLiteral("Down"));
        ScreenshotOf(preview, QStringLiteral("preview"));
        for (const auto& [name, bytes] : files)
            QVERIFY2(TestSupport::ReadAll(music + "/" + name) == bytes, "the preview wrote a file");
        // From the list: the filter, then "Start Tagging...".
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Preview$")); }, 5000), "the preview stayed");
        QVERIFY2(WaitFor(
                     [&] {
                         TaggerModule::MP3Tag tag;
                         return TaggerModule::ReadTag(music + "/Alpha - One.mp3", tag) == 0 && tag.HasTag;
                     },
                     10000),
                 "the run from the preview did not tag the files");
        QVERIFY2(WaitFor([&] { return ActiveWindow() == MainId(); }, 5000), "the main window did not get the keyboard back");
    }

    void previewDroppedWritesNothing()
    {
        const std::string music = *dir_ / "dropped";
        std::filesystem::create_directories(music);
        const std::string bytes = TestSupport::Audio(500);
        TestSupport::WriteAll(music + "/Delta - Four.mp3", bytes);
        TypeInto(PathBox, QString::fromStdString(music));
        Click(PreviewButton);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Preview$")); }, 5000), "no preview window");
        QTest::qWait(300);
        Key(QStringLiteral("Escape"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Preview$")); }, 5000), "Escape left the preview open");
        QCOMPARE(TestSupport::ReadAll(music + "/Delta - Four.mp3"), bytes);
        QVERIFY2(WaitFor([&] { return ActiveWindow() == MainId(); }, 5000), "the main window did not get the keyboard back");
    }

    // A run of many files stops on Escape, or on a second click on the
    // button (which reads "Stop Tagging" meanwhile), short of its end; the
    // next click runs it whole.
    void aRunStops_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("the button again") << false;
    }

    void aRunStops()
    {
        QFETCH(bool, escape);
        constexpr int Count = 30000;
        const std::vector<std::string> paths = ManyFiles(*dir_ / (escape ? "stop-escape" : "stop-click"), Count);
        TypeInto(PathBox, QString::fromStdString(std::filesystem::path(paths.front()).parent_path().string()));
        // In one go, so that the second input comes while the run goes, whatever the machine's load.
        QStringList input{QStringLiteral("mousemove"), QString::number(origin_.x() + StartTagging.x),
                          QString::number(origin_.y() + StartTagging.y), QStringLiteral("sleep"), QStringLiteral("0.1"),
                          QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.08")};
        input << (escape ? QStringList{QStringLiteral("key"), QStringLiteral("Escape")}
                         : QStringList{QStringLiteral("click"), QStringLiteral("1")});
        Xdo(input);
        // Stopped: nothing is written any more.
        int tagged = -1;
        QVERIFY2(WaitFor(
                     [&] {
                         const int now = Tagged(paths);
                         const bool still = now == tagged;
                         tagged = now;
                         return still;
                     },
                     20000),
                 "the run did not come to rest");
        QVERIFY2(tagged < Count, qPrintable(QStringLiteral("all %1 files were tagged").arg(tagged)));
        // The files at rest do not mean the window is: it may still be ending
        // the run, and a click then is taken as another stop. A run has ended
        // once no program writes its journal any more.
        QVERIFY2(WaitFor([&] { return NoRunBeingWritten(); }, 20000), "the stopped run did not end");
        QTest::qWait(300);
        QCOMPARE(Tagged(paths), tagged);
        Click(StartTagging);
        // Each check reads every file.
        QVERIFY2(WaitFor([&] { return Tagged(paths) == Count; }, 60000, 2000),
                 qPrintable(QStringLiteral("the next run tagged %1 of the %2 files").arg(Tagged(paths)).arg(Count)));
    }

    // The rename view from the batch view: its preview lists the new names
    // and moves nothing, "Start Renaming..." in it renames, and Ctrl+Z in
    // the view (after its question) gives every file its name back.
    void renameViewPreviewsRenamesAndUndoes()
    {
        const std::string music = *dir_ / "rename";
        std::filesystem::create_directories(music);
        TestSupport::WriteAll(music + "/track01.mp3",
                              RenameTest::Mp3Bytes(RenameTest::Song{"Queen", "Bohemian Rhapsody", "Opera", 1}, 1));
        TestSupport::WriteAll(music + "/track02.mp3",
                              RenameTest::Mp3Bytes(RenameTest::Song{"Queen", "Love of My Life", "Opera", 2}, 2));
        TestSupport::WriteAll(music + "/untagged.mp3", RenameTest::Mp3Bytes(std::nullopt, 3));
        const RenameTest::Tree before = RenameTest::Snapshot(music);
        const auto renamed = [&] {
            return std::filesystem::exists(music + "/Queen - Bohemian Rhapsody.mp3") &&
                   std::filesystem::exists(music + "/Queen - Love of My Life.mp3");
        };

        Click(MenuBatch);
        Click(RenameView);
        TypeInto(PathBox, QString::fromStdString(music));
        TypeInto(RenameFormat, QStringLiteral("%Artist% - %Title%"));
        Click(RenamePreview);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Preview$")); }, 5000), "no preview window");
        QTest::qWait(500);
        const QString preview = WindowIds(QStringLiteral("^Preview$")).value(0);
        QVERIFY2(WaitFor([&] { return ActiveWindow() == preview; }, 5000), "the preview does not have the keyboard");
        Key(QStringLiteral("Down"));
        ScreenshotOf(preview, QStringLiteral("rename-preview"));
        QVERIFY2(RenameTest::Snapshot(music) == before, "the preview moved a file");
        // From the list: the filter, then "Start Renaming...".
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Preview$")); }, 5000), "the preview stayed");
        QVERIFY2(WaitFor(renamed, 10000), "the run from the preview did not rename the files");
        QVERIFY(std::filesystem::exists(music + "/untagged.mp3"));
        QVERIFY2(WaitFor([&] { return ActiveWindow() == MainId(); }, 5000), "the main window did not get the keyboard back");
        QVERIFY2(WaitFor([&] { return NoRunBeingWritten(); }, 10000), "the rename run did not end");
        QTest::qWait(300);
        ScreenshotOf(MainId(), QStringLiteral("rename"));

        Key(QStringLiteral("ctrl+z"));
        AnswerBox(QStringLiteral("^Undo$"));  // the question: Yes
        AnswerBox(QStringLiteral("^Undo$"));  // the outcome
        QVERIFY2(WaitFor([&] { return RenameTest::Snapshot(music) == before; }, 5000),
                 "Ctrl+Z did not give the files their names back");
    }

    void tagEditorWritesTheTypedFields()
    {
        const std::string path = *dir_ / "Gamma.mp3";
        const std::string audio = "\xFF\xFB\x90\x64" + TestSupport::Audio(600);
        TestSupport::WriteAll(path, audio);

        Click(MenuEditor);
        TypeInto(PathBox, QString::fromStdString(path));
        TypeInto(TagArtist, QStringLiteral("Typed Artist"));
        TypeInto(TagTitle, QStringLiteral("Typed Title"));
        TypeInto(TagYear, QStringLiteral("2024"));
        ScreenshotOf(MainId(), QStringLiteral("editor"));
        // From the year: the genre list, then "Write Tag...", clicked by Enter.
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Success!$")); }, 5000),
                 "no \"Success!\" message box");
        Screenshot(QStringLiteral("editor-written"));
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Success!$")); }, 5000),
                 "the message box did not close");

        TaggerModule::MP3Tag tag;
        QCOMPARE(TaggerModule::ReadTag(path, tag), std::int16_t(0));
        QVERIFY(tag.HasTag);
        QCOMPARE(Trimmed(tag.Artist.View()), std::string("Typed Artist"));
        QCOMPARE(Trimmed(tag.Title.View()), std::string("Typed Title"));
        QCOMPARE(Trimmed(tag.Year.View()), std::string("2024"));
        QCOMPARE(tag.Genre, std::int16_t(0));
        QCOMPARE(TestSupport::ReadAll(path).substr(0, audio.size()), audio);
        QCOMPARE(TestSupport::ReadAll(path).size(), audio.size() + 128);
    }

    void informationViewReportsTheTypedFile()
    {
        const std::string path = *dir_ / "Gamma.mp3";
        Click(Logo, 2);
        TypeInto(PathBox, QString::fromStdString(path));
        Key(QStringLiteral("Return"));
        QTest::qWait(300);
        ScreenshotOf(MainId(), QStringLiteral("info"));
        // Reading changed nothing.
        TaggerModule::MP3Tag tag;
        TaggerModule::ReadTag(path, tag);
        QCOMPARE(Trimmed(tag.Artist.View()), std::string("Typed Artist"));
    }

    void closingShowsTheExitWindowAndEnds()
    {
        QVERIFY(SendClose(MainId()));
        QVERIFY2(WaitFor([&] { return MainId().isEmpty(); }, 5000),
                 "the main window stayed open");
        QVERIFY(!WindowShown(QStringLiteral("^Tips...$")));
        Screenshot(QStringLiteral("exit"));
        QVERIFY2(program_.state() != QProcess::NotRunning, "the program ended before its exit window");
        QVERIFY2(program_.waitForFinished(10000), "the program did not end after its exit window");
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }

    // "varnello FILE": the editor holds the file's tag, so "Write Tag..."
    // writes it back unchanged; "varnello DIR": the batch view tags it.
    void startWithAFile()
    {
        const std::string path = *dir_ / "Shell.mp3";
        const std::string bytes = TestSupport::Audio(450) + TestSupport::TrailerWithTitle("From the shell");
        TestSupport::WriteAll(path, bytes);
        StartProgram({QString::fromStdString(path)});
        ClickSplash();
        Click(TagWrite);
        AnswerBox(QStringLiteral("^Success!$"));
        TaggerModule::MP3Tag tag;
        QCOMPARE(TaggerModule::ReadTag(path, tag), std::int16_t(0));
        QCOMPARE(Trimmed(tag.Title.View()), std::string("From the shell"));
        QCOMPARE(TestSupport::ReadAll(path).size(), bytes.size());
        EndProgram();
    }

    // From the keyboard alone, the logo opens the file information view and
    // the Tab order goes on in it to its "Browse...".
    void theKeyboardReachesTheInformationView()
    {
        StartProgram({});
        ClickSplash();
        QVERIFY2(WaitFor([&] { return ActiveWindow() == MainId(); }, 5000), "the main window is not active");
        Key(QStringLiteral("Return"));  // on the logo, which holds the focus
        // picLogo, btnMenu(1), btnMenu(2), txtFile(0), txtInfo, btnBrowse(0).
        for (int i = 0; i < 5; ++i)
            Key(QStringLiteral("Tab"));
        Key(QStringLiteral("Return"));
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Select Mp3 File...$")); }, 5000),
                 "the keys did not reach the information view's Browse...");
        Key(QStringLiteral("Escape"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Select Mp3 File...$")); }, 5000),
                 "the file picker stayed");
        EndProgram();
    }

    void startWithADirectory()
    {
        const std::string music = *dir_ / "shell";
        std::filesystem::create_directories(music);
        TestSupport::WriteAll(music + "/Eta - Four.mp3", TestSupport::Audio(300));
        StartProgram({QString::fromStdString(music)});
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Tips...$")); }, 5000), "no batch view");
        ClickSplash();
        Click(StartTagging);
        TaggerModule::MP3Tag tag;
        QVERIFY2(WaitFor([&] { return TaggerModule::ReadTag(music + "/Eta - Four.mp3", tag) == 0 && tag.HasTag; },
                         10000),
                 "the directory from the command line was not tagged");
        QCOMPARE(Trimmed(tag.Artist.View()), std::string("Eta"));
        EndProgram();
    }

    // A desktop in another language gets the window in it, from LANG or from
    // LANGUAGE's list: the tips window and the preview by their titles in it,
    // a run from its batch view, and the screenshots of it.
    void theWindowSpeaksTheDesktopsLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("languages");  // LANGUAGE, empty for none
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("tips");
        QTest::addColumn<QString>("preview");
        QTest::newRow("German from LANG") << QStringLiteral("de_DE.UTF-8") << QString() << QStringLiteral("de")
                                          << QStringLiteral("Tipps...") << QStringLiteral("Vorschau");
        QTest::newRow("Russian from LANGUAGE") << QStringLiteral("en_US.UTF-8") << QStringLiteral("pt_BR:ru:en")
                                               << QStringLiteral("ru") << QStringLiteral("Подсказки...")
                                               << QStringLiteral("Просмотр");
    }

    void theWindowSpeaksTheDesktopsLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, languages);
        QFETCH(QString, suffix);
        QFETCH(QString, tips);
        QFETCH(QString, preview);
        locale_ = lang;
        languages_ = languages;
        const auto english = qScopeGuard([this] {
            locale_ = QStringLiteral("C.UTF-8");
            languages_.clear();
        });
        const std::string music = *dir_ / ("music-" + suffix.toStdString());
        std::filesystem::create_directories(music);
        TestSupport::WriteAll(music + "/Alpha - Eins.mp3", TestSupport::Audio(500));
        TestSupport::WriteAll(music + "/Ohne Strich.mp3", TestSupport::Audio(500, 'o'));
        StartProgram({});
        ClickSplash();
        ScreenshotOf(MainId(), QStringLiteral("welcome-") + suffix);
        Click(MenuBatch);
        QVERIFY2(WaitFor([&] { return !WindowIdsTitled(tips).isEmpty(); }, 5000), qPrintable(QStringLiteral("no tips window ") + tips));
        QVERIFY(!WindowShown(QStringLiteral("^Tips\\.\\.\\.$")));
        TypeInto(PathBox, QString::fromStdString(music));
        Click(PreviewButton);
        QVERIFY2(WaitFor([&] { return !WindowIdsTitled(preview).isEmpty(); }, 5000),
                 qPrintable(QStringLiteral("no preview window ") + preview));
        QTest::qWait(500);
        ScreenshotOf(WindowIdsTitled(preview).value(0), QStringLiteral("preview-") + suffix);
        Key(QStringLiteral("Escape"));
        QVERIFY2(WaitFor([&] { return !!WindowIdsTitled(preview).isEmpty(); }, 5000), "the preview stayed");
        Click(StartTagging);
        QVERIFY2(WaitFor(
                     [&] {
                         TaggerModule::MP3Tag tag;
                         return TaggerModule::ReadTag(music + "/Alpha - Eins.mp3", tag) == 0 && tag.HasTag &&
                                Trimmed(tag.Title.View()) == "Eins";
                     },
                     10000),
                 "the batch view did not tag the files");
        QTest::qWait(500);
        ScreenshotOf(MainId(), QStringLiteral("batch-") + suffix);
        Screenshot(QStringLiteral("desktop-") + suffix);
        EndProgram();
    }

    // With no window manager, the tips window opens beside the main window,
    // not over it at the screen's corner, the keyboard comes back to the main
    // window after a dialog, and Escape in the batch view closes the tips.
    // (The last test: the window manager does not come back.)
    void withoutAWindowManagerTheTipsStandBeside()
    {
        windowManager_.terminate();
        QVERIFY(windowManager_.waitForFinished(5000));
        StartProgram({});
        ClickSplash();
        Click(MenuBatch);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Tips...$")); }, 5000), "no tips window");
        QTest::qWait(300);
        const QString tips = WindowIds(QStringLiteral("^Tips...$")).value(0);
        const QRect tipsRect = OuterRect(tips);
        const QRect mainRect = OuterRect(MainId());
        QVERIFY2(!tipsRect.intersects(mainRect),
                 qPrintable(QStringLiteral("tips at %1,%2 %3x%4 over the main window at %5,%6 %7x%8")
                                .arg(tipsRect.x()).arg(tipsRect.y()).arg(tipsRect.width()).arg(tipsRect.height())
                                .arg(mainRect.x()).arg(mainRect.y()).arg(mainRect.width()).arg(mainRect.height())));
        QCOMPARE(tipsRect.top(), mainRect.top());
        Screenshot(QStringLiteral("no-window-manager"));
        // A preview opened and dropped gives the main window the keyboard
        // back, which no window manager does here: Escape then reaches it.
        Click(PreviewButton);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Preview$")); }, 5000), "no preview window");
        QTest::qWait(300);
        Key(QStringLiteral("Escape"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Preview$")); }, 5000), "Escape left the preview open");
        Key(QStringLiteral("Escape"));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Tips...$")); }, 5000), "Escape left the tips open");
        EndProgram();
    }
};

QTEST_GUILESS_MAIN(RealWindowTest)
#include "test_real_window.moc"
