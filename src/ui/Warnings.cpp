#include "ui/Warnings.h"

#include "pattern/KeywordCase.h"
#include "pattern/PathFormat.h"
#include "platform/CodePage.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace VarnelloUi {

// The context of the warnings' words in the translations.
class Warnings {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::Warnings)
};

namespace {

struct FieldWords {
    std::string_view key;
    const char* name;
    int width;  // characters; 0 for the genre number
};

constexpr std::array<FieldWords, 7> Fields = {{
    {"artist", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Artist"), 30},
    {"title", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Title"), 30},
    {"album", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Album"), 30},
    {"year", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Year"), 4},
    {"comment", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Comment"), 30},
    {"genre", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Genre"), 0},
    {"track", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Track"), 0},
}};

// Every kind the window words, in one place: %1 the field's name, %2 its
// width (or the width the engine gives: a comment beside a track), %3 the
// code page's number, %4 the value the engine gives with the warning.
struct KindWords {
    std::string_view kind;
    const char* text;
    const char* numberText;  // for a field without a width (genre, track); null: as text
};

constexpr std::array<KindWords, 11> Kinds = {{
    {"unmatched", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is not set: the text that should end it is not in the name"),
     nullptr},
    {"cut", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is longer than %2 characters and is cut"),
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is outside 0 to 255 and is cut")},
    {"unencodable",
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 has characters that code page %3 cannot hold; they are written as \"?\""),
     nullptr},
    {"latin1",
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings",
                       "%1 has a character that only code page 1252 has (€, curly quotes, dashes, ...); most other "
                       "programs read ID3v1 as ISO-8859-1 and show another one there"),
     nullptr},
    {"transliterated", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is written in Latin letters: '%4'"), nullptr},
    {"no-genre-number", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 '%4' has no ID3v1 number"), nullptr},
    {"id3v2-differs", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "Its ID3v2 tag still says %1 '%4'; players read that first"),
     nullptr},
    {"no-other-tag",
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "It has no ID3v2 or APE tag to take the values from: it is left alone"),
     nullptr},
    {"track-range", QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is not a number from 1 to 255: no track is written"),
     nullptr},
    {"track-room",
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings",
                       "%1 has no room: the comment is longer than 28 characters, so no track is written"),
     nullptr},
    {"genre-name",
     QT_TRANSLATE_NOOP("VarnelloUi::Warnings", "%1 is neither a number from 0 to 255 nor a genre name: it is not set"),
     nullptr},
}};

// A plain value cut at a delimiter inside it: "split:<field>:in:<text>" or
// "...:end:<text>", the format's text behind the keyword.
QString SplitText(std::string_view kind, const QString& name, std::string_view value)
{
    const bool end = value.starts_with("end:");
    const QString separator = QString::fromUtf8(value.substr(std::min<std::size_t>(value.size(), end ? 4 : 3)));
    const QString trimmed = separator.trimmed();
    const QString delimiter = trimmed.isEmpty() ? QStringLiteral(".") : trimmed.left(1);
    QString text;
    if (end && trimmed.isEmpty())
        text = Warnings::tr("%1 ends at the first \".\" of the name, not at the extension's").arg(name);
    else if (end)
        text = Warnings::tr("%1 ends at the first \"%2\" of the name, not at the \"%3\" before the extension")
                   .arg(name, delimiter, separator);
    else
        text = Warnings::tr("%1 ends at the first \"%2\" of the name, inside the value: the format's \"%3\" comes later")
                   .arg(name, delimiter, separator);
    if (kind == "split")
        text += Warnings::tr("; \"Whole Match\" reads the name as the format means it");
    return text;
}

// A path the extended format does not match: "no-match:path:<piece>".
QString NoMatchText(std::string_view piece)
{
    if (piece == "/")
        return Warnings::tr("The path has fewer folder levels than the format: the file is left alone");
    if (piece.empty())
        return Warnings::tr("An empty level of the format matches no folder: the file is left alone");
    if (QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())).compare(QStringLiteral("%Track%"),
                                                                                      Qt::CaseInsensitive) == 0)
        return Warnings::tr("Its name has no number where the format has %Track%: the file is left alone");
    return Warnings::tr("The separator \"%1\" is not in the path where the format needs it: the file is left alone")
        .arg(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
}

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromU16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// "id3v2-differs" as "Id3v2 differs": words a reader can follow.
QString KindAsWords(std::string_view kind)
{
    QString words = Utf8(kind);
    words.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

}  // namespace

QString WarningText(std::string_view warning)
{
    // "kind", "kind:field" or "kind:field:value"; the value may hold colons of its own.
    const std::size_t colon = warning.find(':');
    const std::string_view kind = warning.substr(0, colon);
    std::string_view subject = colon == std::string_view::npos ? std::string_view() : warning.substr(colon + 1);
    std::string_view value;
    if (const std::size_t second = subject.find(':'); second != std::string_view::npos) {
        value = subject.substr(second + 1);
        subject = subject.substr(0, second);
    }
    const FieldWords* field = nullptr;
    for (const FieldWords& f : Fields)
        if (f.key == subject)
            field = &f;
    const QString name = field ? Warnings::tr(field->name) : Utf8(subject);
    if (kind == "no-match")
        return NoMatchText(value);
    if (kind == "split" || kind == "split-only")
        return SplitText(kind, name, value);
    for (const KindWords& words : Kinds) {
        if (words.kind != kind)
            continue;
        const bool number = field && field->width == 0 && words.numberText;
        QString text = Warnings::tr(number ? words.numberText : words.text);
        const int width = kind == "cut" && !value.empty() ? QString(Utf8(value)).toInt() : (field ? field->width : 0);
        // The texts from the engine last: a name or a value may hold a "%2" of its own.
        return text.replace(QLatin1String("%2"), QString::number(width))
            .replace(QLatin1String("%3"), QString::number(Platform::ActiveCodePage().Number()))
            .replace(QLatin1String("%1"), name.isEmpty() ? Warnings::tr("A value") : name)
            .replace(QLatin1String("%4"), Utf8(value));
    }
    // A kind of warning this window has no words for yet.
    QString text = subject.empty() ? KindAsWords(kind) : Warnings::tr("%1: %2").arg(name, KindAsWords(kind).toLower());
    if (!value.empty())
        text += QStringLiteral(" (") + Utf8(value) + QLatin1Char(')');
    return text;
}

QString WarningSentence(std::string_view warning)
{
    return WarningText(warning) + QLatin1Char('.');
}

QString FieldName(std::string_view key)
{
    for (const FieldWords& f : Fields)
        if (f.key == key)
            return Warnings::tr(f.name);
    return Utf8(key);
}

QStringList WarningTexts(const std::vector<std::string>& warnings)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(warnings.size()));
    for (const std::string& warning : warnings)
        texts << WarningText(warning);
    return texts;
}

QStringList FormatWarningTexts(std::u16string_view format, bool extended)
{
    QStringList texts;
    if (extended) {
        for (const TaggerModule::FormatNote& note : TaggerModule::ExtendedFormatNotes(format)) {
            if (note.kind == TaggerModule::FormatNote::Kind::Adjacent)
                texts << Warnings::tr("The format's %1 is followed by %2 with nothing between them: %1 stays empty")
                             .arg(FromU16(note.token), FromU16(note.next));
            else
                texts << Warnings::tr("The format's \"%1\" is no keyword and is matched as text").arg(FromU16(note.token));
        }
        return texts;
    }
    for (const TaggerModule::KeywordCaseNote& note : TaggerModule::KeywordCaseNotes(format)) {
        const QString token = FromU16(note.token);
        if (note.meant.empty())
            texts << Warnings::tr("The format's \"%1\" is no keyword and is matched as text").arg(token);
        else
            texts << Warnings::tr("Keywords are case-sensitive: the format's \"%1\" is matched as text, not as %2")
                         .arg(token, FromU16(note.meant));
    }
    return texts;
}

QStringList NotStoredAsTyped(const std::vector<TypedField>& fields)
{
    const Platform::CodePage& codePage = Platform::ActiveCodePage();
    QStringList notes;
    for (const TypedField& field : fields) {
        const QString stored = field.text.left(field.width);
        if (field.text.size() > field.width)
            notes << Warnings::tr("%1: only the first %2 characters are stored; \"%3\" is cut off")
                         .arg(field.name, QString::number(field.width), field.text.mid(field.width));
        // Each character the code page has no byte for, once, whole (a
        // character beyond U+FFFF takes two "?").
        QStringList missing;
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const qsizetype length = stored[i].isHighSurrogate() && i + 1 < stored.size() ? 2 : 1;
            const QString character = stored.mid(i, length);
            std::uint8_t byte = 0;
            bool encodable = true;
            for (QChar unit : character)
                encodable = encodable && codePage.ToByte(unit.unicode(), byte);
            if (!encodable && !missing.contains(character))
                missing << character;
            i += length - 1;
        }
        if (!missing.isEmpty())
            notes << (missing.size() == 1 ? Warnings::tr("%1: code page %2 has no %3; it is written as \"?\"")
                                          : Warnings::tr("%1: code page %2 has no %3; they are written as \"?\""))
                         .arg(field.name, QString::number(codePage.Number()),
                              QLatin1Char('"') + missing.join(QStringLiteral("\", \"")) + QLatin1Char('"'));
    }
    return notes;
}

}  // namespace VarnelloUi
