#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Settings.h"
#include "ui/Main.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QStyleFactory>

#include <iostream>

int main(int argc, char* argv[])
{
    // A file-size limit must fail a write, not kill the program half-way through a trailer.
    Platform::PrepareProcess();
    std::string codePageMessage;
    if (!Platform::SelectCodePageFromEnvironment(codePageMessage))
        std::cerr << "varnello: " << codePageMessage << "; using code page 1252\n";

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnello"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    auto settings = Platform::OpenUserSettings();
    VarnelloUi::QtUiServices ui;
    TaggerModule::Main(*settings, ui);
    return app.exec();
}
