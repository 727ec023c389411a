#include "ui/Main.h"

#include "ui/frmMain.h"
#include "ui/frmSplash.h"

#include <QApplication>

namespace TaggerModule {

void Main(Platform::SettingsStore& settings, VarnelloUi::UiServices& ui, const QString& startPath)
{
    // The exit window, not the main window, is the last one: the program ends
    // when it unloads itself.
    QApplication::setQuitOnLastWindowClosed(false);

    auto* form = new VarnelloUi::frmMain(settings, ui);
    // The main window lives until the event loop ends: a walk may still be
    // unwinding inside its handler when it closes. Deleted once the loop has
    // returned, when nothing of it is on the stack.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, form, &QObject::deleteLater);
    QObject::connect(form, &VarnelloUi::frmMain::programEnded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    form->show();
    form->OpenAtStart(startPath);

    auto* splash = new VarnelloUi::frmSplash(*form);
    splash->show();
}

}  // namespace TaggerModule
