#include "ui/WarningText.h"

namespace VarnelloUi {
namespace {

QString FieldName(const QString& field)
{
    if (field.isEmpty())
        return field;
    return field.left(1).toUpper() + field.mid(1);
}

}  // namespace

QString WarningLine(const std::string& engineWarning)
{
    const QString text = QString::fromStdString(engineWarning);
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    const QString field = FieldName(text.section(QLatin1Char(':'), 1, 1));
    const QString value = text.section(QLatin1Char(':'), 2);
    if (kind == QLatin1String("id3v2-differs"))
        return QStringLiteral("Its ID3v2 tag still says %1 '%2'; players read that first.").arg(field, value);
    if (kind == QLatin1String("latin1"))
        return QStringLiteral("%1 has a character that only code page 1252 has (\u20AC, curly quotes, dashes, ...); "
                              "most other programs read ID3v1 as ISO-8859-1 and show another one there.")
            .arg(field);
    if (kind == QLatin1String("cut"))
        return QStringLiteral("%1 is longer than its field and is cut.").arg(field);
    if (kind == QLatin1String("unencodable"))
        return QStringLiteral("%1 has characters the code page cannot hold; they are written as \"?\".").arg(field);
    return text;
}

}  // namespace VarnelloUi
