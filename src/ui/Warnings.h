#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace VarnelloUi {

// The engine's warnings in the window's words, all of them here: "kind",
// "kind:field" or "kind:field:value" as the engine reports them per record
// ("cut:title", "id3v2-differs:artist:Old Artist"; tag/RecordWarnings.h),
// the field in lower case. A kind the window has no words for yet is still
// shown, from its own name.
QString WarningText(std::string_view warning);
// The same as a sentence, for a message box.
QString WarningSentence(std::string_view warning);
QStringList WarningTexts(const std::vector<std::string>& warnings);

// A field's name in the window's words ("artist" gives "Artist").
QString FieldName(std::string_view key);

// The format's own warnings, said once for a run: for the plain reading a
// token that looks like a keyword but is matched as text; for the extended
// one (any letter case is a keyword) a "%Word%" that is none, and a keyword
// followed at once by another.
QStringList FormatWarningTexts(std::u16string_view format, bool extended = false);

// A value typed into the tag editor, with its field's width.
struct TypedField {
    QString name;  // "Artist"
    QString text;
    int width;
};

// What the tag will not hold as typed, one text per field that differs: a
// value cut to its width, characters the code page has no byte for (written
// as "?"). Empty when every value is stored as it stands.
QStringList NotStoredAsTyped(const std::vector<TypedField>& fields);

}  // namespace VarnelloUi
