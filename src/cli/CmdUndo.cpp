#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "batch/FilePipeline.h"
#include "journal/Undo.h"
#include "platform/File.h"
#include "platform/JournalStore.h"
#include "platform/Path.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <ostream>

namespace VarnelloCli {
namespace {

using TaggerModule::EntryOutcome;
using TaggerModule::LeftAlone;
using TaggerModule::UndoStatus;

struct UndoOptions {
    std::string run;
    bool dryRun = false;
    bool json = false;
    unsigned jobs = 0;  // 0: chosen from the run's directory, as batch chooses
};

std::string_view OutcomeName(EntryOutcome outcome)
{
    switch (outcome) {
    case EntryOutcome::Restored: return "restored";
    case EntryOutcome::WouldRestore: return "would-restore";
    case EntryOutcome::AlreadyAsBefore: return "already-as-before";
    case EntryOutcome::Changed: return "changed";
    case EntryOutcome::Missing: return "missing";
    case EntryOutcome::Locked: return "locked";
    case EntryOutcome::Failed: return "failed";
    case EntryOutcome::NameTaken: return "name-taken";
    case EntryOutcome::NotEmpty: return "not-empty";
    }
    return "failed";
}

std::string_view ActionName(const TaggerModule::EntryResult& entry)
{
    switch (entry.Change) {
    case TaggerModule::UndoneChange::Rename: return "move-back";
    case TaggerModule::UndoneChange::Folder: return "remove-folder";
    case TaggerModule::UndoneChange::Tag: break;
    }
    return entry.Removes ? "put-tag-back" : entry.Overwrites ? "restore-tag" : "remove-tag";
}

std::string Reason(const TaggerModule::EntryResult& entry)
{
    switch (entry.Outcome) {
    case EntryOutcome::Changed:
        return entry.Change == TaggerModule::UndoneChange::Rename ? "another file has this name since the run, left alone"
               : entry.Change == TaggerModule::UndoneChange::Folder ? "no longer a folder, left alone"
                                                                     : "changed since the run, left alone";
    case EntryOutcome::Missing: return "missing, left alone";
    case EntryOutcome::Locked: return "locked by another program, left alone";
    case EntryOutcome::NameTaken: return DisplayPath(entry.OldPath) + " is another file's name now, left alone";
    case EntryOutcome::NotEmpty: return "holds what the run did not put there, left alone";
    default: return std::string(Platform::Describe(entry.Error)) + ", left alone";
    }
}

void PrintEntry(const TaggerModule::EntryResult& entry, Context& context)
{
    const std::string path = DisplayPath(entry.Path);
    const bool rename = entry.Change == TaggerModule::UndoneChange::Rename;
    const bool folder = entry.Change == TaggerModule::UndoneChange::Folder;
    if ((rename || folder) && !LeftAlone(entry.Outcome)) {
        switch (entry.Outcome) {
        case EntryOutcome::Restored:
            context.out << path << (folder ? " - folder removed\n" : " -> " + DisplayPath(entry.OldPath) + "\n");
            break;
        case EntryOutcome::WouldRestore:
            context.out << path
                        << (folder ? " - would remove the folder once empty\n"
                                   : " - would move back to " + DisplayPath(entry.OldPath) + "\n");
            break;
        default: context.out << path << " - already as before the run\n"; break;
        }
        return;
    }
    switch (entry.Outcome) {
    case EntryOutcome::Restored:
        context.out << path
                    << (entry.Removes ? " - tag put back\n" : entry.Overwrites ? " - old tag restored\n" : " - tag removed\n");
        break;
    case EntryOutcome::WouldRestore:
        context.out << path
                    << (entry.Removes      ? " - would put the tag back\n"
                        : entry.Overwrites ? " - would restore the old tag\n"
                                           : " - would remove the tag\n");
        break;
    case EntryOutcome::AlreadyAsBefore:
        context.out << path << " - already as before the run\n";
        break;
    default:
        context.Error(path, Reason(entry));
        break;
    }
}

// A file's JSON line; a file left alone is told on standard error too.
void WriteEntryJson(const TaggerModule::EntryResult& entry, Context& context)
{
    JsonWriter json;
    json.Field("command", "undo");
    json.Field("path", Platform::DisplayUtf8(entry.Path));
    json.Field("result", OutcomeName(entry.Outcome));
    json.Field("action", ActionName(entry));
    if (entry.Change == TaggerModule::UndoneChange::Rename)
        json.Field("oldPath", Platform::DisplayUtf8(entry.OldPath));
    if (LeftAlone(entry.Outcome)) {
        json.Field("error", Reason(entry));
        context.Error(DisplayPath(entry.Path), Reason(entry));
    }
    context.out << json.Line();
}

void RunUndo(const UndoOptions& options, Context& context)
{
    const std::string directory = Platform::DefaultJournalDirectory();
    if (directory.empty()) {
        context.Error("journal", "no place for the journal (neither XDG_STATE_HOME nor HOME is set)");
        context.exitCode = ExitSomeFailed;
        return;
    }
    // Every entry goes out as it is done, so a long run is never held in
    // memory; output that cannot be written stops the undo before the next file.
    TaggerModule::UndoProgress progress;
    progress.Stop = [&context] { return context.OutputFailed(); };
    if (options.json) {
        progress.Entry = [&](const TaggerModule::EntryResult& entry) { WriteEntryJson(entry, context); };
    } else {
        progress.Started = [&](const TaggerModule::RunSummary& run) {
            context.out << (options.dryRun ? "Would undo run " : "Undoing run ") << run.Id << " ("
                        << RunKindName(run.Header) << ' ' << DisplayPath(run.Header.Target) << ", "
                        << FormatRunTime(run.Header.Time, false) << ")\n";
        };
        progress.Entry = [&](const TaggerModule::EntryResult& entry) { PrintEntry(entry, context); };
    }
    const TaggerModule::UndoResult result =
        TaggerModule::UndoRun(directory, options.run, options.dryRun, progress, Platform::NativeFileSystem(), options.jobs);

    const std::size_t restored = result.Done;
    const std::size_t leftAlone = result.LeftAlone;
    const auto& completeness = result.Run.Completeness;
    const bool incomplete = result.Status == UndoStatus::Done && completeness.Incomplete;
    const bool failed = result.Status == UndoStatus::NoSuchRun || result.Status == UndoStatus::JournalUnreadable ||
                        result.Status == UndoStatus::RunUntrusted || result.Status == UndoStatus::RunBeingWritten ||
                        result.Status == UndoStatus::NotRecorded || leftAlone > 0 || result.MarkFailed ||
                        incomplete;
    if (failed)
        context.exitCode = ExitSomeFailed;

    // Problems go to standard error in both forms of output.
    for (const std::string& id : result.PassedOver)
        context.Error(id, std::string(NotRecordedText) + "; passed over");
    if (result.Status == UndoStatus::NotRecorded)
        context.Error(result.Run.Id, NotRecordedText);
    if (result.Status == UndoStatus::RunBeingWritten)
        context.Error(result.Run.Id, "this run is still being written; undo it once it has ended (nothing was undone)");
    if (result.Status == UndoStatus::NoSuchRun)
        context.Error(options.run, "no such run in the journal (see varnello-cli history)");
    if (result.Status == UndoStatus::JournalUnreadable) {
        if (result.Run.Id.empty())
            context.Error(directory, Platform::Describe(result.Error));
        else
            context.Error(directory + "/" + result.Run.Id + std::string(TaggerModule::RunSuffix),
                          UnreadableRunText(Platform::Describe(result.Error)) + ", nothing was undone");
    }
    if (result.Status == UndoStatus::RunUntrusted)
        context.Error(result.Run.Id.empty() ? directory
                                            : Platform::JoinPath(directory, result.Run.Id + std::string(TaggerModule::RunSuffix)),
                      UntrustedText(Platform::Describe(result.Error)) + ", nothing was undone");
    const auto tellIncomplete = [&] {
        if (incomplete)
            context.Error(result.Run.Id, "the journal of this run is incomplete (" + MissingText(completeness) +
                                             "); those files cannot be undone");
    };

    if (options.json) {
        std::string_view status;
        switch (result.Status) {
        case UndoStatus::Done: status = options.dryRun ? "dry-run" : "ok"; break;
        case UndoStatus::NothingToUndo: status = "nothing-to-undo"; break;
        case UndoStatus::NoSuchRun: status = "no-such-run"; break;
        case UndoStatus::AlreadyUndone: status = "already-undone"; break;
        case UndoStatus::JournalUnreadable: status = "journal-unreadable"; break;
        case UndoStatus::RunUntrusted: status = "journal-untrusted"; break;
        case UndoStatus::RunBeingWritten: status = "being-written"; break;
        case UndoStatus::NotRecorded: status = "not-recorded"; break;
        }
        // The files' lines are out already; the run's own line ends them.
        JsonWriter json;
        json.Field("command", "undo");
        json.Field("result", status);
        if (!result.Run.Id.empty())
            json.Field("run", result.Run.Id);
        json.Field("dryRun", options.dryRun);
        json.Field("restored", static_cast<std::int64_t>(restored));
        json.Field("leftAlone", static_cast<std::int64_t>(leftAlone));
        if (result.Status == UndoStatus::Done) {
            json.Field("complete", !completeness.Incomplete);
            json.Field("finished", completeness.Finished);
            if (completeness.Incomplete && completeness.Missing > 0)
                json.Field("notRecorded", static_cast<std::int64_t>(completeness.Missing));
        }
        if (result.MarkFailed) {
            json.Field("marked", false);
            context.Error(directory, "cannot mark the run undone (" + std::string(Platform::Describe(result.Error)) + ")");
        }
        tellIncomplete();
        context.out << json.Line();
        return;
    }

    switch (result.Status) {
    case UndoStatus::NothingToUndo:
        context.out << "Nothing left to undo.\n";
        return;
    case UndoStatus::AlreadyUndone:
        context.out << "Run " << result.Run.Id << " is already undone; nothing left to undo.\n";
        return;
    case UndoStatus::NoSuchRun:
    case UndoStatus::JournalUnreadable:
    case UndoStatus::RunUntrusted:
    case UndoStatus::RunBeingWritten:
    case UndoStatus::NotRecorded:
        return;
    case UndoStatus::Done:
        break;
    }

    const auto& run = result.Run;
    if (result.MarkFailed)
        context.Error(directory, "cannot mark the run undone (" + std::string(Platform::Describe(result.Error)) + ")");
    if (run.Header.Kind == TaggerModule::RunKind::Rename) {
        // Files and folders apart: "Moved back 12 of 12 files; removed 2 of 2 folders."
        const std::size_t filesDone = restored - result.FoldersDone;
        const std::size_t files = filesDone + leftAlone - result.FoldersLeftAlone;
        const std::size_t folders = result.FoldersDone + result.FoldersLeftAlone;
        context.out << (options.dryRun ? "Would move back " : "Moved back ") << filesDone << " of " << files
                    << (files == 1 ? " file" : " files");
        if (folders > 0)
            context.out << (options.dryRun ? "; would remove " : "; removed ") << result.FoldersDone << " of "
                        << folders << (folders == 1 ? " folder" : " folders");
        if (leftAlone > 0)
            context.out << "; " << leftAlone << " left alone";
        context.out << ".\n";
    } else {
        const std::size_t total = restored + leftAlone;
        context.out << (options.dryRun ? "Would restore " : "Restored ") << restored << " of " << total
                    << (total == 1 ? " file" : " files");
        if (leftAlone > 0)
            context.out << "; " << leftAlone << " left alone";
        context.out << ".\n";
    }
    tellIncomplete();
    if (!completeness.Finished && !completeness.Incomplete)
        context.out << "The run did not finish; every write it recorded was gone through.\n";
    if (result.Locked > 0 && !options.dryRun)
        context.out << "Once they are free, try again with: varnello-cli undo " << run.Id << '\n';
}

}  // namespace

void RegisterUndo(CLI::App& app, Context& context)
{
    auto options = std::make_shared<UndoOptions>();
    CLI::App* cmd = app.add_subcommand(
        "undo", "Undo the newest run that is not undone yet, or the given one, where its files are unchanged.");
    cmd->add_option("RUN", options->run, "Run id, as listed by varnello-cli history");
    cmd->add_flag("--dry-run", options->dryRun, "Say what would be done and change nothing");
    cmd->add_flag("--json", options->json, "Print one JSON object per file per line, then one for the run (see " VARNELLO_JSON_DOC ")");
    cmd->add_option("-j,--jobs", options->jobs,
                    "Put back up to N files at once (default: " + std::to_string(TaggerModule::NetworkJobs) +
                        " when the run's directory is on a network file system, else 1; 1 forces one at a time)")
        ->type_name("N")
        ->check(CLI::Range(1u, TaggerModule::MaxJobs));
    cmd->callback([options, &context] { RunUndo(*options, context); });
}

}  // namespace VarnelloCli
