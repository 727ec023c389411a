#pragma once

// Shared by the window tests: a main window on a temporary settings file, and
// services whose dialogs the test answers.

#include "platform/Path.h"
#include "platform/Settings.h"
#include "platform/Utf.h"
#include "support/Fixtures.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"
#include "tag/TagFile.h"
#include "ui/LogView.h"
#include "ui/UiServices.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UiTest {

#ifdef _WIN32
// Windows places the journal and the settings by the profile (%LOCALAPPDATA%,
// %APPDATA%), which Wine sets for every process whatever the test's
// environment holds: each window test program points both at a directory of
// its own before any test runs, and its children inherit them.
struct PrivateProfile {
    TestSupport::TempDir dir;
    PrivateProfile()
    {
        TestSupport::SetEnvironment(TestSupport::StateHomeVariable, TestSupport::Utf8Path(dir.Path()));
        TestSupport::SetEnvironment(TestSupport::ConfigHomeVariable, TestSupport::Utf8Path(dir.Path()));
    }
};
inline PrivateProfile privateProfile;
#endif

// A file of the tree that no run can write, held so as long as this lives: a
// FIFO on Linux (even root cannot tag one), on Windows a file another handle
// holds with no sharing (locked by another program).
class UnwritableFile {
public:
    explicit UnwritableFile(const std::string& path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

private:
    void* holder_ = nullptr;  // the holding handle on Windows
};

// dir and a relative path written with "/", in the system's own separators,
// as the log and the boxes show it.
inline QString NativeJoin(const std::string& dir, const std::string& relative)
{
    return QString::fromStdString(Platform::JoinPath(dir, TestSupport::Native(relative)));
}

// Message boxes and pickers answered by the test; the tips window stays real.
class TestUiServices : public VarnelloUi::QtUiServices {
public:
    struct Message {
        QString text;
        QString title;
        Icon icon;
    };

    std::vector<Message> messages;
    QStringList openedUrls;
    QList<QString> fileAnswers;    // SelectMp3File, in order; empty text when none left
    QList<QString> folderAnswers;  // SelectFolder
    QList<bool> yesNoAnswers;
    QStringList questions;
    int tipsShown = 0;
    int tipsClosed = 0;

    void ShowMessage(QWidget*, const QString& text, const QString& title, Icon icon) override
    {
        messages.push_back({text, title, icon});
    }
    bool AskYesNo(QWidget*, const QString& text, const QString&) override
    {
        questions << text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }
    QStringList pickedNear;        // the path SelectMp3File was given to start by
    QString SelectMp3File(QWidget*, const QString& near) override
    {
        pickedNear << near;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString SelectFolder(QWidget*) override { return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst(); }
    void OpenUrl(const QString& address) override { openedUrls << address; }
    void ShowTips(QWidget* beside) override
    {
        ++tipsShown;
        QtUiServices::ShowTips(beside);
    }
    void CloseTips() override
    {
        ++tipsClosed;
        QtUiServices::CloseTips();
    }
};

// A main window on its own settings file in a temporary directory.
struct Window {
    TestSupport::TempDir dir;
    std::unique_ptr<Platform::SettingsStore> settings = Platform::OpenSettingsFile(dir / "settings.ini");
    TestUiServices ui;
    std::unique_ptr<VarnelloUi::frmMain> form = std::make_unique<VarnelloUi::frmMain>(*settings, ui);

    Window()
    {
        form->show();
    }
    ~Window()
    {
        ui.CloseTips();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A control of a window by its object name ("btnMenu(2)" for an indexed one).
// A missing control ends the test program with its name: nothing after it
// could mean anything.
template <typename T>
T* Control(const QWidget& window, const QString& name)
{
    T* control = window.findChild<T*>(name);
    if (!control)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), T::staticMetaObject.className(),
               qPrintable(name));
    return control;
}
template <typename T>
T* Control(const QWidget& window, const char* name, int index)
{
    return Control<T>(window, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
}

// A journal of the test's own: the state directory points into a temporary one.
struct OwnJournal {
    TestSupport::TempDir state;
    TestSupport::ScopedEnv env{TestSupport::StateHomeVariable, TestSupport::Utf8Path(state.Path())};
};

// The visible top-level windows of one class.
template <typename T>
QList<T*> VisibleWindows()
{
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            found << t;
    return found;
}

// Deletes what closed windows left for later.
inline void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs fn on the next modal window of type T that opens (a dialog shown by the
// code under test). Returns at once; fn runs inside the dialog's own loop.
template <typename T = QWidget>
void OnNextModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(modal);
        }
    });
    timer->start();
}

// The named control that holds the keyboard focus (a box inside a combo box counts as the combo box).
inline QString FocusName()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QString();
}

inline TaggerModule::MP3Tag TagOf(const std::string& path)
{
    TaggerModule::MP3Tag tag;
    TaggerModule::ReadTag(path, tag);
    return tag;
}

inline QString Field(std::u16string_view text)
{
    return QString::fromStdU16String(std::u16string(text));
}

// The colour a log line is drawn in, read from the pixels of its row: every
// pixel is the background or a blend of it with one ink. Of the candidates,
// the one every well-inked pixel is a blend of; transparent when none is,
// or when the row is blank.
inline QColor DrawnColour(VarnelloUi::LogView& view, int line, const QList<QColor>& candidates)
{
    view.verticalScrollBar()->setValue(line);
    view.horizontalScrollBar()->setValue(0);
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor base = view.palette().color(QPalette::Base);
    const QRect row = view.lineRect(line).intersected(image.rect());
    const auto fits = [&](QColor pixel, QColor ink) {
        // How far from the background towards the ink, by the channel that moves most.
        const int spans[] = {ink.red() - base.red(), ink.green() - base.green(), ink.blue() - base.blue()};
        const int moved[] = {pixel.red() - base.red(), pixel.green() - base.green(), pixel.blue() - base.blue()};
        int most = 0;
        for (int c = 1; c < 3; ++c)
            if (std::abs(spans[c]) > std::abs(spans[most]))
                most = c;
        const double share = double(moved[most]) / spans[most];
        for (int c = 0; c < 3; ++c)
            if (std::abs(moved[c] - share * spans[c]) > 24)
                return false;
        return true;
    };
    QList<QColor> left = candidates;
    bool inked = false;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - base.red()) + std::abs(pixel.green() - base.green()) +
                                 std::abs(pixel.blue() - base.blue());
            if (distance < 150)
                continue;  // the background, or a glyph's faint edge
            inked = true;
            left.removeIf([&](QColor ink) { return !fits(pixel, ink); });
        }
    return inked && left.size() == 1 ? left.first() : QColor(Qt::transparent);
}

}  // namespace UiTest
