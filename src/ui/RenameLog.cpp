#include "ui/RenameLog.h"

#include "batch/TagAllFiles.h"
#include "pattern/NameFormat.h"
#include "platform/Utf.h"
#include "ui/LogBatcher.h"
#include "ui/RunSink.h"

namespace VarnelloUi {

namespace {

using TaggerModule::RenameResult;
using TaggerModule::RenameSkip;

QString Described(Platform::Error error)
{
    return QString::fromUtf8(std::string(Platform::Describe(error)));
}

}  // namespace

QString ShownPath(std::string_view path)
{
    QString shown = QString::fromStdString(Platform::DisplayUtf8(path));
    // A name may hold a line break or other control characters: the log
    // keeps one line per file.
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(0xFFFD);
    return shown;
}

QString KeptNameReason(const TaggerModule::RenameOutcome& outcome)
{
    if (outcome.result == RenameResult::Failed)
        return Described(outcome.error);
    switch (outcome.skip) {
    case RenameSkip::NoTag: return Rename::tr("it has no ID3v1 tag");
    case RenameSkip::EmptyField:
        return Rename::tr("its tag has no %1").arg(FromU16(TaggerModule::KeywordName(outcome.field)));
    case RenameSkip::NameTooLong: return Rename::tr("its extension alone is longer than a file name may be");
    case RenameSkip::TakenInRun:
        return Rename::tr("another file of this run was given the name %1").arg(ShownPath(outcome.newPath));
    case RenameSkip::Exists: return Rename::tr("%1 exists").arg(ShownPath(outcome.newPath));
    case RenameSkip::None: break;
    }
    return {};
}

QString RenameCounts::Text(bool dryRun) const
{
    const int files = Files();
    const int errors = fileErrors + directoryErrors;
    const QString filesText = files == 1 ? Rename::tr("%n file", nullptr, files) : Rename::tr("%n files", nullptr, files);
    const QString renamedText =
        dryRun ? Rename::tr("%n to rename", nullptr, renamed) : Rename::tr("%n renamed", nullptr, renamed);
    const QString errorsText =
        errors == 1 ? Rename::tr("%n error", nullptr, errors) : Rename::tr("%n errors", nullptr, errors);
    return Rename::tr("%1: %2, %3, %4, %5")
        .arg(filesText, renamedText, Rename::tr("%n already named so", nullptr, unchanged),
             Rename::tr("%n left alone", nullptr, leftAlone), errorsText);
}

RenameSink::RenameSink(LogBatcher& log, RunSink& writes) : log_(log), writes_(writes)
{
    log_.CountWith([this] { return counts_.Text(); });
}

void RenameSink::StartRun(std::string directory)
{
    counts_ = {};
    lastFile_.clear();
    topDirectory_ = std::move(directory);
    {
        const std::lock_guard<std::mutex> lock(problemMutex_);
        problem_.clear();
        problemShown_ = false;
    }
    log_.ReplaceLog(TaggerModule::ProgressText);
}

void RenameSink::EndRun()
{
    ShowJournalProblem();
}

bool RenameSink::Yield()
{
    return log_.Yield();
}

bool RenameSink::WhileWaiting()
{
    return log_.WhileWaiting();
}

void RenameSink::WhileWriting()
{
    writes_.WhileWriting();
}

void RenameSink::WritingEnded()
{
    writes_.WritingEnded();
}

void RenameSink::FileDone(const TaggerModule::RenameOutcome& outcome)
{
    lastFile_ = ShownPath(outcome.path);
    switch (outcome.result) {
    case RenameResult::Renamed:
    case RenameResult::WouldRename:
        ++counts_.renamed;
        log_.AppendNote(lastFile_ + QStringLiteral(" -> ") + ShownPath(outcome.newPath));
        break;
    case RenameResult::Unchanged:
        ++counts_.unchanged;
        log_.AppendNote(lastFile_ + Rename::tr(" - already has this name"));
        break;
    case RenameResult::LeftAlone:
    case RenameResult::Failed:
        ++(outcome.result == RenameResult::Failed ? counts_.fileErrors : counts_.leftAlone);
        log_.AppendWarningLine(lastFile_ + Rename::tr(" - left alone: %1").arg(KeptNameReason(outcome)));
        break;
    }
    ShowJournalProblem();
}

void RenameSink::DirectoryFailed(const std::string& path, Platform::Error error)
{
    ++counts_.directoryErrors;
    // As a batch run says it of its directory; a folder below it is named.
    if (path == topDirectory_) {
        log_.ReplaceLog(TaggerModule::ErrorOpeningDirectoryText);
        return;
    }
    log_.AppendWarningLine(Rename::tr("%1 - this folder cannot be read (%2); its files keep their names")
                               .arg(ShownPath(path), Described(error)));
}

void RenameSink::NothingFound()
{
    log_.ReplaceLog(TaggerModule::NoFilesFoundText);
}

void RenameSink::JournalProblem(const std::string& where, std::string_view reason, std::uint64_t recorded)
{
    const QString said = QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
    const QString text =
        recorded == 0
            ? Rename::tr("The journal cannot be written (%1: %2): the files are still renamed, but this run cannot be undone.")
                  .arg(ShownPath(where), said)
            : Rename::tr("The journal cannot be written (%1: %2): the files are still renamed, but only the renames "
                         "before this can be undone.")
                  .arg(ShownPath(where), said);
    const std::lock_guard<std::mutex> lock(problemMutex_);
    if (problem_.isEmpty())
        problem_ = text;
}

void RenameSink::ShowJournalProblem()
{
    QString problem;
    {
        const std::lock_guard<std::mutex> lock(problemMutex_);
        if (problemShown_ || problem_.isEmpty())
            return;
        problemShown_ = true;
        problem = problem_;
    }
    log_.AppendWarningLine(problem);
}

}  // namespace VarnelloUi
