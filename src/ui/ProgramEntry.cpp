#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Settings.h"
#include "platform/Terminal.h"
#include "ui/Main.h"
#include "ui/Translations.h"
#include "ui/UiServices.h"

#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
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
    // display) is needed, so they also work without a desktop. They print
    // here rather than through Qt, which would show a message box on Windows
    // (a GUI program there) instead, and wait for it to be clicked.
    QString startPath;
    {
        QCoreApplication arguments(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("varnello"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VARNELLO_VERSION));
        // The help in the user's language too (Qt's own lines from Qt's translation).
        VarnelloUi::InstallTranslations(QLocale::system());
        QCommandLineParser parser;
        parser.setApplicationDescription(QCoreApplication::translate("varnello", "Writes ID3v1 tags into MP3 files."));
        // Its own help option: Qt's would also offer --help-all, the options of
        // Qt itself, which this program does not take.
        const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                      QCoreApplication::translate("QCommandLineParser", "Displays help on commandline options."));
        parser.addOption(help);
        const QCommandLineOption version = parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("FILE|DIR"),
                                     QCoreApplication::translate("varnello", "An MP3 file to open in the tag editor, or a "
                                                                             "directory to open in the batch view."),
                                     QStringLiteral("[FILE|DIR]"));
        const bool parsed = parser.parse(QCoreApplication::arguments());
        if (!parsed || parser.isSet(help) || parser.isSet(version)) {
            Platform::UseStartingConsole();
            const auto print = [](Platform::StandardStream stream, const QString& text) {
                Platform::Error error = Platform::Error::None;
                return Platform::WriteStandardStream(stream, text.toStdString(), error);
            };
            if (!parsed) {
                print(Platform::StandardStream::Error,
                      QStringLiteral("varnello: %1\n").arg(parser.errorText()));
                return 1;
            }
            const bool written = parser.isSet(version)
                                     ? print(Platform::StandardStream::Output,
                                             QStringLiteral("varnello %1\n").arg(QStringLiteral(VARNELLO_VERSION)))
                                     : print(Platform::StandardStream::Output, parser.helpText());
            return written ? 0 : 1;
        }
        // A file manager may hand over several; the first one opens.
        startPath = parser.positionalArguments().value(0);
        if (!startPath.isEmpty())
            startPath = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(startPath).absoluteFilePath()));
        VarnelloUi::RemoveTranslations();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnello"));
    QApplication::setApplicationVersion(QStringLiteral(VARNELLO_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The window in the system's language, where it has a translation.
    VarnelloUi::InstallTranslations(QLocale::system());

    auto settings = Platform::OpenUserSettings();
    VarnelloUi::QtUiServices ui;
    TaggerModule::Main(*settings, ui, startPath);
    return app.exec();
}
