#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Settings.h"
#include "platform/Terminal.h"
#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/Translations.h"
#include "ui/UiServices.h"

#include "Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <iostream>
#include <string>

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
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Write ID3v1 tags into MP3 files."));
        // Its own help and version options, in the voice of varnello-cli's:
        // Qt's would also offer --help-all, the options of Qt itself, which
        // this program does not take.
        const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Print this help message and exit"));
        const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Print the version and exit"));
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(QStringLiteral("FILE|DIR"),
                                     QStringLiteral("Open an MP3 file in the tag editor, or a directory in the "
                                                    "batch view"),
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
        // The window edits one file at a time: a desktop entry with %f starts
        // one program per file; more than one here would leave the rest undone
        // without a word.
        const QStringList paths = parser.positionalArguments();
        if (paths.size() > 1) {
            Platform::UseStartingConsole();
            Platform::Error error = Platform::Error::None;
            Platform::WriteStandardStream(Platform::StandardStream::Error,
                                          "varnello: one FILE or DIR at a time (" + std::to_string(paths.size()) +
                                              " given); varnello-cli write and batch take many\n",
                                          error);
            return 2;
        }
        startPath = paths.value(0);
        if (!startPath.isEmpty())
            startPath = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(startPath).absoluteFilePath()));
        VarnelloUi::RemoveTranslations();
    }

    VarnelloUi::UseProgramStyle();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnello"));
    QApplication::setApplicationVersion(QStringLiteral(VARNELLO_VERSION));
    // The window in the system's language, where it has a translation.
    VarnelloUi::InstallTranslations(QLocale::system());

    auto settings = Platform::OpenUserSettings();
    VarnelloUi::QtUiServices ui;
    TaggerModule::Main(*settings, ui, startPath);
    return app.exec();
}
