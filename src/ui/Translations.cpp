#include "ui/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace VarnelloUi {

namespace {

const QString Prefix = QStringLiteral("varnello_");

// Ours, and Qt's for the buttons and dialogs it draws itself.
std::unique_ptr<QTranslator>& OwnTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator>& QtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

bool HoldsTranslations(const QString& directory)
{
    return !directory.isEmpty() &&
           !QDir(directory).entryList({Prefix + QStringLiteral("*.qm")}, QDir::Files).isEmpty();
}

// "de-DE" and "de_DE" alike give "de"; "C" gives "c".
QString LanguageOf(const QString& uiLanguage)
{
    QString name = uiLanguage;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name.section(QLatin1Char('_'), 0, 0).toLower();
}

}  // namespace

QStringList TranslatedLanguages()
{
    return {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("ru")};
}

QString TranslationsDirectory()
{
    const QString program = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {program + QStringLiteral("/translations"),
                                     program + QStringLiteral("/../share/varnello/translations")}) {
        if (HoldsTranslations(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

void RemoveTranslations()
{
    for (std::unique_ptr<QTranslator>* translator : {&OwnTranslator(), &QtTranslator()}) {
        if (*translator)
            QCoreApplication::removeTranslator(translator->get());
        translator->reset();
    }
}

QString InstallTranslations(const QLocale& locale, const QString& directory)
{
    RemoveTranslations();
    for (const QString& uiLanguage : locale.uiLanguages()) {
        const QString language = LanguageOf(uiLanguage);
        // English is the language the texts are written in: a user who puts it
        // before another gets them as they are.
        if (language == QLatin1String("en"))
            return QStringLiteral("en");
        if (directory.isEmpty() || !TranslatedLanguages().contains(language))
            continue;
        auto own = std::make_unique<QTranslator>();
        if (!own->load(Prefix + language, directory))
            continue;
        QCoreApplication::installTranslator(own.get());
        OwnTranslator() = std::move(own);
        // Qt's own texts: beside ours where the program brings them (Windows),
        // else where the system keeps them. Without them the window is still
        // whole, only Qt's buttons ("OK", "Yes") stay in English.
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + language, directory) ||
            qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            QtTranslator() = std::move(qt);
        }
        return language;
    }
    return QStringLiteral("en");
}

}  // namespace VarnelloUi
