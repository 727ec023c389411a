// The built program in a real X server (Xvfb), driven by real X input through
// xdotool: the splash, the batch view, the tag editor and the information view,
// with screenshots of each view saved into the build directory.

#include "support/Fixtures.h"
#include "tag/TagFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <X11/Xlib.h>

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
constexpr Spot TagArtist = InView(1980, 900, 4395, 315);
constexpr Spot TagTitle = InView(1980, 1380, 4395, 315);
constexpr Spot TagYear = InView(1980, 2820, 855, 315);
constexpr Spot TagWrite = InView(180, 4050, 1935, 495);

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QTest::qWait(50);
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
    QProcess program_;
    QString display_;
    QPoint origin_;  // the main window's client area on the screen

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(*dir_ / "config"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(*dir_ / "home"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(*dir_ / "state"));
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

    std::optional<QPoint> WindowPlace(const QString& title)
    {
        const QStringList ids =
            Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return std::nullopt;
        const QString geometry =
            Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), ids.first()});
        const auto x = QRegularExpression(QStringLiteral("X=(-?\\d+)")).match(geometry);
        const auto y = QRegularExpression(QStringLiteral("Y=(-?\\d+)")).match(geometry);
        if (!x.hasMatch() || !y.hasMatch())
            return std::nullopt;
        return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
    }

    bool WindowShown(const QString& title) { return WindowPlace(title).has_value(); }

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

    void Screenshot(const QString& name)
    {
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString file = QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(name);
        QFile::remove(file);
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // What the window manager would send for the close button.
    bool SendClose(const QString& title)
    {
        const QStringList ids =
            Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return false;
        Display* display = XOpenDisplay(display_.toLatin1().constData());
        if (!display)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = ids.first().toULong();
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

        program_.setProcessEnvironment(Environment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QStringLiteral(VARNELLO_PATH), {});
        QVERIFY(program_.waitForStarted(5000));
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Varnello$")); }, 15000),
                 "the main window did not appear");
        origin_ = *WindowPlace(QStringLiteral("^Varnello$"));
        QCOMPARE(origin_, QPoint((ScreenWidth - 445) / 2, (ScreenHeight - 377) / 2));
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
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(5000);
        }
        dir_.reset();
    }

    void splashClickOpensTheWelcomeView()
    {
        QTest::qWait(500);
        Screenshot(QStringLiteral("splash"));
        // The splash lies centred over the main window; until it is clicked the menu does nothing.
        Click(MenuBatch);
        QVERIFY(!WindowShown(QStringLiteral("^Tips...$")));
        ClickAt(ScreenWidth / 2, ScreenHeight / 2);
        QTest::qWait(400);
        Screenshot(QStringLiteral("welcome"));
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
        Screenshot(QStringLiteral("batch"));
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
        Click(TagWrite);
        QVERIFY2(WaitFor([&] { return WindowShown(QStringLiteral("^Success!$")); }, 5000),
                 "no \"Success!\" message box");
        Screenshot(QStringLiteral("editor"));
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
        Screenshot(QStringLiteral("information"));
        // Reading changed nothing.
        TaggerModule::MP3Tag tag;
        TaggerModule::ReadTag(path, tag);
        QCOMPARE(Trimmed(tag.Artist.View()), std::string("Typed Artist"));
    }

    void closingShowsTheExitWindowAndEnds()
    {
        QVERIFY(SendClose(QStringLiteral("^Varnello$")));
        QVERIFY2(WaitFor([&] { return !WindowShown(QStringLiteral("^Varnello$")); }, 5000),
                 "the main window stayed open");
        QVERIFY(!WindowShown(QStringLiteral("^Tips...$")));
        Screenshot(QStringLiteral("exit"));
        QVERIFY2(program_.state() != QProcess::NotRunning, "the program ended before its exit window");
        QVERIFY2(program_.waitForFinished(10000), "the program did not end after its exit window");
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(RealWindowTest)
#include "RealWindow.moc"
