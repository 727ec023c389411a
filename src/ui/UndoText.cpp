#include "ui/UndoText.h"

#include "platform/Utf.h"

#include <QDateTime>

namespace VarnelloUi {

namespace {

using TaggerModule::EntryOutcome;
using TaggerModule::UndoStatus;

QString Shown(const std::string& nativeBytes)
{
    return QString::fromStdString(Platform::DisplayUtf8(nativeBytes));
}

QString Described(Platform::Error error)
{
    return QString::fromStdString(std::string(Platform::Describe(error)));
}

QString Reason(const TaggerModule::EntryResult& entry)
{
    switch (entry.Outcome) {
    case EntryOutcome::Changed:
        return entry.Change == TaggerModule::UndoneChange::Rename
                   ? QStringLiteral("another file has this name since the run, left alone")
                   : QStringLiteral("changed since the run, left alone");
    case EntryOutcome::Missing: return QStringLiteral("missing, left alone");
    case EntryOutcome::Locked: return QStringLiteral("locked by another program, left alone");
    case EntryOutcome::NameTaken:
        return QStringLiteral("%1 is another file's name now, left alone").arg(Shown(entry.OldPath));
    case EntryOutcome::NotEmpty: return QStringLiteral("holds what the run did not put there, left alone");
    default:
        return Described(entry.Error) + QStringLiteral(", left alone");
    }
}

QString Files(std::size_t count)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

}  // namespace

QString UndoQuestion(const TaggerModule::RunSummary& run)
{
    const QString when =
        QDateTime::fromSecsSinceEpoch(run.Header.Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (run.Header.Kind == TaggerModule::RunKind::Rename)
        return QStringLiteral("Undo the rename run over %1 of %2?\n\n%3 will get back the names they had before it.")
            .arg(Shown(run.Header.Target), when, Files(run.Files));
    const QString what = run.Header.Kind == TaggerModule::RunKind::Batch ? QStringLiteral("the batch run over")
                                                                         : QStringLiteral("the tag written to");
    const QString held = run.Files == 1 ? QStringLiteral("will get back what it held before it")
                                        : QStringLiteral("will get back what they held before it");
    return QStringLiteral("Undo %1 %2 of %3?\n\n%4 %5.").arg(what, Shown(run.Header.Target), when, Files(run.Files), held);
}

QString UndoResultText(const TaggerModule::UndoResult& result)
{
    switch (result.Status) {
    case UndoStatus::NothingToUndo: return QStringLiteral("Nothing left to undo.");
    case UndoStatus::AlreadyUndone: return QStringLiteral("This run is already undone; nothing left to undo.");
    case UndoStatus::NoSuchRun: return QStringLiteral("This run is not in the journal.");
    case UndoStatus::JournalUnreadable:
        return QStringLiteral("The journal cannot be read (%1).").arg(Described(result.Error));
    case UndoStatus::RunUntrusted:
        return QStringLiteral("The journal is not used (%1); nothing was undone.").arg(Described(result.Error));
    case UndoStatus::RunBeingWritten:
        return QStringLiteral("This run is still being written; undo it once it has ended. Nothing was undone.");
    case UndoStatus::NotRecorded:
        return QStringLiteral("This run recorded nothing (its journal could not be written), so none of its files "
                              "can be undone.");
    case UndoStatus::Done: break;
    }
    QStringList leftAlone;
    for (const auto& entry : result.Entries)
        if (TaggerModule::LeftAlone(entry.Outcome))
            leftAlone << Shown(entry.Path) + QStringLiteral(": ") + Reason(entry);
    QString text;
    if (result.Run.Header.Kind == TaggerModule::RunKind::Rename) {
        const std::size_t filesDone = result.Done - result.FoldersDone;
        const std::size_t folders = result.FoldersDone + result.FoldersLeftAlone;
        text = QStringLiteral("Moved back %1 of %2.")
                   .arg(filesDone)
                   .arg(Files(filesDone + result.LeftAlone - result.FoldersLeftAlone));
        if (folders > 0)
            text += QStringLiteral(" Removed %1 of %2 %3.")
                        .arg(result.FoldersDone)
                        .arg(folders)
                        .arg(folders == 1 ? QStringLiteral("folder") : QStringLiteral("folders"));
    } else {
        text = QStringLiteral("Restored %1 of %2.").arg(result.Done).arg(Files(result.Done + result.LeftAlone));
    }
    if (!leftAlone.isEmpty())
        text += QStringLiteral("\n\n") + leftAlone.join(QLatin1Char('\n'));
    const auto& completeness = result.Run.Completeness;
    if (completeness.Incomplete)
        text += QStringLiteral("\n\nThe journal of this run is incomplete (%1); those files cannot be undone.")
                    .arg(completeness.Missing == 0
                             ? QStringLiteral("damaged")
                             : QStringLiteral("%1%2 not recorded")
                                   .arg(completeness.MissingExact ? QString() : QStringLiteral("at least "))
                                   .arg(completeness.Missing));
    if (result.MarkFailed)
        text += QStringLiteral("\n\nThe run cannot be marked undone (%1).").arg(Described(result.Error));
    return text;
}

bool UndoWentWell(const TaggerModule::UndoResult& result)
{
    return result.Status == UndoStatus::Done && TaggerModule::AllRestored(result) && !result.MarkFailed;
}

}  // namespace VarnelloUi
