#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace VarnelloUi {

// The languages the window speaks besides English, as the names of their
// files carry them (translations/varnello_de.ts gives varnello_de.qm).
QStringList TranslatedLanguages();

// Where the compiled translations are: "translations" beside the program (the
// build tree, the Windows zip), else share/varnello/translations of the prefix
// the program is installed under. Empty when neither holds any.
QString TranslationsDirectory();

// Gives the application the window's texts, and Qt's own for its standard
// dialogs and buttons, in the first of the locale's languages (in the order
// of preference the system gives, on Linux LANGUAGE first) that either is
// English or has a translation in `directory`. Replaces what an earlier call
// installed. Returns the language chosen: "de", ..., or "en" for the
// texts as written.
QString InstallTranslations(const QLocale& locale, const QString& directory = TranslationsDirectory());

// Back to the texts as written.
void RemoveTranslations();

}  // namespace VarnelloUi
