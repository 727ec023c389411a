#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Settings.h"
#include "ui/Main.h"
#include "ui/UiServices.h"

#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

#include <iostream>

int main(int argc, char* argv[])
{
    // A file-size limit must fail a write, not kill the program half-way through a trailer.
    Platform::PrepareProcess();
    std::string codePageMessage;
    if (!Platform::SelectCodePageFromEnvironment(codePageMessage))
        std::cerr << "varnello: " << codePageMessage << "; using code page 1252\n";

    // --help and --version print and end the program before any window (or
    // display) is needed, so they also work without a desktop.
    QString startPath;
    {
        QCoreApplication arguments(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("varnello"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VARNELLO_VERSION));
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Writes ID3v1 tags into MP3 files."));
        // Its own help option: Qt's would also offer --help-all, the options of
        // Qt itself, which this program does not take.
        const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Displays help on commandline options."));
        parser.addOption(help);
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("FILE|DIR"),
                                     QStringLiteral("An MP3 file to open in the tag editor, or a directory to open "
                                                    "in the batch view."),
                                     QStringLiteral("[FILE|DIR]"));
        parser.process(arguments);
        if (parser.isSet(help))
            parser.showHelp(0);
        // A file manager may hand over several; the first one opens.
        startPath = parser.positionalArguments().value(0);
        if (!startPath.isEmpty())
            startPath = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(startPath).absoluteFilePath()));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnello"));
    QApplication::setApplicationVersion(QStringLiteral(VARNELLO_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    auto settings = Platform::OpenUserSettings();
    VarnelloUi::QtUiServices ui;
    TaggerModule::Main(*settings, ui, startPath);
    return app.exec();
}
