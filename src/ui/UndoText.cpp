#include "ui/UndoText.h"

#include "platform/Utf.h"
#include "ui/Reasons.h"

#include <QCoreApplication>
#include <QDateTime>

namespace VarnelloUi {

// The context of the undo's texts in the translations.
class UndoText {
    Q_DECLARE_TR_FUNCTIONS(VarnelloUi::UndoText)
};

namespace {

using TaggerModule::EntryOutcome;
using TaggerModule::UndoStatus;

QString Shown(const std::string& nativeBytes)
{
    return QString::fromStdString(Platform::DisplayUtf8(nativeBytes));
}

QString Described(Platform::Error error)
{
    return ReasonText(error);
}

QString Reason(const TaggerModule::EntryResult& entry)
{
    switch (entry.Outcome) {
    case EntryOutcome::Changed:
        return entry.Change == TaggerModule::UndoneChange::Rename
                   ? UndoText::tr("another file has this name since the run, left alone")
                   : UndoText::tr("changed since the run, left alone");
    case EntryOutcome::Missing: return UndoText::tr("missing, left alone");
    case EntryOutcome::Locked: return UndoText::tr("locked by another program, left alone");
    case EntryOutcome::NameTaken:
        return UndoText::tr("%1 is another file's name now, left alone").arg(Shown(entry.OldPath));
    case EntryOutcome::NotEmpty: return UndoText::tr("holds what the run did not put there, left alone");
    default:
        return UndoText::tr("%1, left alone").arg(Described(entry.Error));
    }
}

}  // namespace

QString UndoQuestion(const TaggerModule::RunSummary& run)
{
    const QString when =
        QDateTime::fromSecsSinceEpoch(run.Header.Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const int files = static_cast<int>(run.Files);
    QString question;
    QString held;
    if (run.Header.Kind == TaggerModule::RunKind::Rename) {
        question = UndoText::tr("Undo the rename run over %1 of %2?");
        held = files == 1 ? UndoText::tr("%n file will get back the name it had before it.", nullptr, files)
                          : UndoText::tr("%n files will get back the names they had before it.", nullptr, files);
    } else {
        question = run.Header.Kind == TaggerModule::RunKind::Batch ? UndoText::tr("Undo the batch run over %1 of %2?")
                                                                   : UndoText::tr("Undo the tag written to %1 of %2?");
        held = files == 1 ? UndoText::tr("%n file will get back what it held before it.", nullptr, files)
                          : UndoText::tr("%n files will get back what they held before it.", nullptr, files);
    }
    return question.arg(Shown(run.Header.Target), when) + QStringLiteral("\n\n") + held;
}

QString UndoResultText(const TaggerModule::UndoResult& result)
{
    switch (result.Status) {
    case UndoStatus::NothingToUndo: return UndoText::tr("Nothing left to undo.");
    case UndoStatus::AlreadyUndone: return UndoText::tr("This run is already undone; nothing left to undo.");
    case UndoStatus::NoSuchRun: return UndoText::tr("This run is not in the journal.");
    case UndoStatus::JournalUnreadable:
        return UndoText::tr("The journal cannot be read (%1).").arg(Described(result.Error));
    case UndoStatus::RunUntrusted:
        return UndoText::tr("The journal is not used (%1); nothing was undone.").arg(Described(result.Error));
    case UndoStatus::RunBeingWritten:
        return UndoText::tr("This run is still being written; undo it once it has ended. Nothing was undone.");
    case UndoStatus::NotRecorded:
        return UndoText::tr("This run recorded nothing (its journal could not be written), so none of its files "
                            "can be undone.");
    case UndoStatus::Done: break;
    }
    QStringList leftAlone;
    for (const auto& entry : result.Entries)
        if (TaggerModule::LeftAlone(entry.Outcome))
            leftAlone << UndoText::tr("%1: %2").arg(Shown(entry.Path), Reason(entry));
    QString text;
    if (result.Run.Header.Kind == TaggerModule::RunKind::Rename) {
        const std::size_t filesDone = result.Done - result.FoldersDone;
        const int files = static_cast<int>(filesDone + result.LeftAlone - result.FoldersLeftAlone);
        const int folders = static_cast<int>(result.FoldersDone + result.FoldersLeftAlone);
        text = (files == 1 ? UndoText::tr("Moved back %1 of %n file.", nullptr, files)
                           : UndoText::tr("Moved back %1 of %n files.", nullptr, files))
                   .arg(filesDone);
        if (folders > 0)
            text += QLatin1Char(' ') + (folders == 1 ? UndoText::tr("Removed %1 of %n folder.", nullptr, folders)
                                                     : UndoText::tr("Removed %1 of %n folders.", nullptr, folders))
                                           .arg(result.FoldersDone);
    } else {
        const int total = static_cast<int>(result.Done + result.LeftAlone);
        text = (total == 1 ? UndoText::tr("Restored %1 of %n file.", nullptr, total)
                           : UndoText::tr("Restored %1 of %n files.", nullptr, total))
                   .arg(result.Done);
    }
    if (!leftAlone.isEmpty())
        text += QStringLiteral("\n\n") + leftAlone.join(QLatin1Char('\n'));
    const auto& completeness = result.Run.Completeness;
    if (completeness.Incomplete)
        text += QStringLiteral("\n\n") +
                UndoText::tr("The journal of this run is incomplete (%1); those files cannot be undone.")
                    .arg(completeness.Missing == 0
                             ? UndoText::tr("damaged")
                             : completeness.MissingExact
                                   ? UndoText::tr("%1 not recorded").arg(completeness.Missing)
                                   : UndoText::tr("at least %1 not recorded").arg(completeness.Missing));
    if (result.MarkFailed)
        text += QStringLiteral("\n\n") + UndoText::tr("The run cannot be marked undone (%1).").arg(Described(result.Error));
    return text;
}

// Stricter than a Done status: a file left alone or a failed mark also gives false. So does a run
// with nothing to undo, which frmMain therefore shows with the warning icon.
bool UndoWentWell(const TaggerModule::UndoResult& result)
{
    return result.Status == UndoStatus::Done && TaggerModule::AllRestored(result) && !result.MarkFailed;
}

}  // namespace VarnelloUi
