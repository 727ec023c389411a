#include "ui/Reasons.h"

#include <QCoreApplication>

#include <string>

namespace VarnelloUi {

// The context of the reasons in the translations.
class Reasons {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::Reasons)
};

namespace {

// The engine's reasons as the translations know them: Platform::Describe's
// texts, listed here so that the translation tools find them. The tests
// check that every reason the engine gives is translated in every language.
[[maybe_unused]] constexpr const char* KnownReasons[] = {
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "no error"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "empty path"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "no such file or directory"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "not a directory"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "too many levels of symbolic links"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "file name too long"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "permission denied"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "locked by another program"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "not a regular file"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "link owned by another user"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "moved or replaced while the run was at it"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "file is shorter than 128 bytes"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "write fell short"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "no space left on device"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "file size limit exceeded"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "read failed"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "too many open files"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "input/output error"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "no MPEG audio frame found"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "not owned by you, or writable by others"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "not written: the run was stopped"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "the reader has gone"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "damaged"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its ID3v2 tag is damaged"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its ID3v2 tag runs past the end of the file"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its ID3v2 tag is larger than the 16 MiB a tag is read up to"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its APE tag is damaged"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its APE tag runs past the start of the file"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "its APE tag is larger than the 16 MiB a tag is read up to"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "a file of that name exists"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "the folder is not empty"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "on another file system"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "the file system cannot rename without the risk of replacing a file"),
    QT_TRANSLATE_NOOP("VarnelloUi::Reasons", "unknown error"),
};

}  // namespace

QString ReasonText(Platform::Error error)
{
    const std::string reason(Platform::Describe(error));
    return Reasons::tr(reason.c_str());
}

}  // namespace VarnelloUi
