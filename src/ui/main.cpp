#include "platform/Settings.h"
#include "ui/Main.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnello"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    auto settings = Platform::OpenUserSettings();
    Ui::QtUiServices ui;
    TaggerModule::Main(*settings, ui);
    return app.exec();
}
