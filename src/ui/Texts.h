#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace VarnelloUi::Texts {

// Being inline, each constant is one object for the whole program, however many source files
// include the header.
inline const QString AppTitle = QStringLiteral("Varnello");

// The people behind the program are fictional; their sites live under example.org.
inline const QString AuthorName = QStringLiteral("Dervan Oskelund");
inline const QString FirstArtist = QStringLiteral("Pixelwren");
inline const QString SecondArtist = QStringLiteral("Mossfinch");
inline const QString AuthorSite = QStringLiteral("http://www.example.org/dervo/");
inline const QString FirstArtistSite = QStringLiteral("http://www.example.org/pixelwren/");
inline const QString SecondArtistSite = QStringLiteral("http://www.example.org/mossfinch/");
inline const QString FormatSite = QStringLiteral("http://www.example.org/mp3-format/");

// A text box shows its lines as paragraphs: the lines are joined by a line feed.
inline QString JoinLines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// Each text in the user's language (see Translations.h), under the context "Texts".
inline QStringList WelcomeLines()
{
    return {
        QCoreApplication::translate("Texts", "Welcome to Varnello!"),
        QString(),
        QCoreApplication::translate("Texts", "Programming: %1 (aka Dervo)").arg(AuthorName),
        QCoreApplication::translate("Texts", "Graphics by: %1 and %2").arg(FirstArtist, SecondArtist),
        QString(),
        QCoreApplication::translate("Texts", "Varnello is completely free to use. It is written in C++, and its source code is "
                                   "available on the author's website."),
        QString(),
        QCoreApplication::translate("Texts", "I recommend %1 for technical information about the MP3 file format.").arg(FormatSite),
        QString(),
        QCoreApplication::translate("Texts", "As with most freeware use this program at your own risk. The author takes no "
                                   "responsibility for whatever might happen."),
    };
}

inline QStringList NoteLines()
{
    return {
        QCoreApplication::translate("Texts", "SURPRISE!"),
        QString(),
        QCoreApplication::translate("Texts", "I hid this feature because I am not sure if it produces the right results. "
                                   "Sometimes it doesn't agree with what Winamp says!"),
        QString(),
        QCoreApplication::translate("Texts", "Anyway...have fun trying it out."),
        QString(),
        QStringLiteral("   - Dervo"),  // a signature
    };
}

// The keywords are the format's own: never translated.
inline QStringList HelpLines()
{
    return {
        QCoreApplication::translate("Texts", "Valid Keywords are:"),
        QString(),
        QStringLiteral("%Artist%"),
        QStringLiteral("%Title%"),
        QStringLiteral("%Album%"),
        QStringLiteral("%Year%"),
        QStringLiteral("%Comment%"),
        QStringLiteral("%Genre%"),
        QString(),
        QCoreApplication::translate("Texts", "Keywords are the place holders for the actual information in the real file name."),
        QString(),
        QCoreApplication::translate("Texts", "When building format strings make sure keywords are seperated by some other "
                                   "character than a space."),
        QString(),
        QCoreApplication::translate("Texts", "For example '%Artist% %Title%' is not a valid format string but '%Artist% : %Title%' "
                                   "is valid."),
        QString(),
        QCoreApplication::translate("Texts", "To add a new format string and save it permanently enter it and then press return."),
    };
}

// After the help text: what the extended formats add. The tips window has
// room for one more line; the rest is the label's tooltip.
inline QStringList ExtendedHelpLines()
{
    return {
        QString(),
        QCoreApplication::translate("Texts", "Also: %Track%, %Skip% and a '/' per folder: '%Artist%/%Title%'."),
    };
}

inline QStringList ExtendedHelpTipLines()
{
    return {
        QCoreApplication::translate("Texts", "A format with %Track%, %Skip% or '/' is read from the file's path: each '/' stands for one "
                                    "folder, counted back from the file, so '%Artist%/%Album%/%Track% - %Title%' takes the artist "
                                    "from the folder above the album's."),
        QCoreApplication::translate("Texts", "%Track% is the track number, %Skip% is text to leave out, %Genre% may be a name, and keywords "
                                    "may be written in any case."),
        QCoreApplication::translate("Texts", "The text between keywords must be in the file name as it stands, so 'Jay-Z - Song' gives "
                                    "'Jay-Z'. Check 'Whole Match' to read any format that way."),
        QCoreApplication::translate("Texts", "A file whose path does not fit the format is left alone."),
    };
}

// The batch view's check box for reading a plain format the extended way
// (as --whole-separators does); its text fits the room beside the truncation
// option, the tooltip says the rest.
inline QString WholeSeparatorsText() { return QCoreApplication::translate("Texts", "Whole Match"); }
inline QString WholeSeparatorsTip()
{
    return QCoreApplication::translate("Texts", "Whole separators: the text between keywords must be in the file name as it stands "
                                "('Jay-Z - Song' gives 'Jay-Z'), and keywords may be written in any case. Formats with "
                                "%Track%, %Skip% or '/' are always read this way.");
}

}  // namespace VarnelloUi::Texts
