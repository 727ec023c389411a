#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "cli/GenreArgument.h"
#include "cli/RecordOptions.h"

#include "batch/BatchRun.h"
#include "batch/FilePipeline.h"
#include "pattern/PathFormat.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/JournalStore.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct BatchCommandOptions {
    std::string directory;
    RecordCommandOptions record;
    bool allFiles = false;
    bool subDirs = false;
    bool keepExisting = false;
    bool fromTags = false;
    bool dryRun = false;
    bool quiet = false;
    bool preserveMtime = false;
    unsigned jobs = 0;  // 0: chosen from the directory's file system
};

// Prints each file's outcome and each failed directory as the run tells them.
class PrintingEvents final : public TaggerModule::BatchEvents {
public:
    PrintingEvents(const BatchCommandOptions& options, Context& context) : options_(options), context_(context)
    {
    }

    // Also covers a run left by an exception: the message printed for it then starts on an empty
    // line, not behind a progress text.
    ~PrintingEvents() override { ClearProgress(); }

    // True after a failed file, a failed directory or a modification time that could not be kept.
    // Warnings alone, or a directory without matching files, leave it false.
    bool AnyFailed() const { return anyFailed_; }

    void NothingFound() override
    {
        ClearProgress();
        if (options_.record.json) {
            JsonWriter json;
            json.Field("command", "batch");
            json.NativeField("path", options_.directory);
            json.Field("result", "no-files-found");
            context_.out << json.Line();
        } else
            context_.out << Platform::EncodeUtf8(TaggerModule::NoFilesFoundText) << '\n';
    }

    bool Yield() override
    {
        // Output that cannot be written stops the run before the next file.
        if (context_.OutputFailed())
            return false;
        // Counts directory entries, not files, so it may run well ahead of the tagged count in the
        // progress line.
        ++entries_;
        if (context_.stderrTakesEscapes) {
            const auto now = std::chrono::steady_clock::now();
            // At most one redraw per 100 ms, however fast entries come: after a draw at 0 ms,
            // entries at 40 and 99 ms draw nothing and one at 100 ms draws again.
            if (now - lastDrawn_ >= std::chrono::milliseconds(100)) {
                lastDrawn_ = now;
                DrawProgress();
            }
        }
        return true;
    }

    // With jobs, the same stop after each file told: no write starts after it.
    bool GoOn() override { return !context_.OutputFailed(); }

    void FewerJobs(unsigned asked, unsigned started, const std::string& reason) override
    {
        ClearProgress();
        const std::string why = reason.empty() ? "" : " (" + reason + ")";
        if (started == 0)
            context_.Error("--jobs", "no thread could be started" + why + "; the files are written one at a time");
        else
            context_.Error("--jobs", "only " + std::to_string(started) + " of " + std::to_string(asked) +
                                         " threads could be started" + why + "; the run goes on with " +
                                         std::to_string(started));
    }

    void FileDone(const TaggerModule::FileOutcome& outcome) override
    {
        Platform::Error error = outcome.error;
        // Put back by the run only after a success (after a failure the time
        // may be another program's), on the file still open, so that nothing
        // renamed into its place meanwhile gets it.
        if (outcome.timeError != Platform::Error::None) {
            ClearProgress();
            context_.Error(DisplayPath(outcome.path), "tagged, but its modification time could not be kept: " +
                                                          std::string(Platform::Describe(outcome.timeError)));
            anyFailed_ = true;
        }
        const bool leftAlone = error == Platform::Error::None && TaggerModule::LeftAlone(outcome.source);
        if (leftAlone) {
            ++leftAlone_;
        } else if (error == Platform::Error::None) {
            ++tagged_;
        } else {
            ++errors_;
            ++fileErrors_;
        }

        ClearProgress();
        if (error != Platform::Error::None) {
            anyFailed_ = true;
            context_.Error(DisplayPath(outcome.path), Platform::Describe(error));
        }
        const std::vector<Warning> warnings = RecordWarnings(outcome.warnings);
        if (!warnings.empty() && error == Platform::Error::None)
            ++withWarnings_;
        if (options_.record.json)
            WriteFileJson(outcome, warnings);
        else
            WriteFileText(outcome, warnings);
    }

    // A file's JSON line.
    void WriteFileJson(const TaggerModule::FileOutcome& outcome, const std::vector<Warning>& warnings)
    {
        const Platform::Error error = outcome.error;
        JsonWriter& json = json_;
        json.Restart();
        json.Field("command", "batch");
        json.NativeField("path", outcome.path);
        const bool leftAlone = TaggerModule::LeftAlone(outcome.source);
        json.Field("result", error != Platform::Error::None ? "error"
                             : leftAlone                    ? "left-alone"
                             : options_.dryRun              ? "dry-run"
                                                            : "ok");
        if (error != Platform::Error::None)
            json.Field("error", Platform::Describe(error));
        if (options_.fromTags) {
            // Where the values came from: the file's ID3v2 tag, its APE tag, or nothing.
            if (error == Platform::Error::None && outcome.source == TaggerModule::RecordSource::Id3v2)
                json.Field("source", "id3v2");
            else if (error == Platform::Error::None && outcome.source == TaggerModule::RecordSource::Ape)
                json.Field("source", "ape");
            else
                json.Key("source").Null();
        }
        if (leftAlone && error == Platform::Error::None)
            json.Key("tag").Null();
        else
            WriteTagJson(json, "tag", ViewOfTag(outcome.tag, true));
        if (outcome.match)
            WriteMatchJson(json, *outcome.match);
        WriteWarningsJson(json, formatWarnings_, warnings);
        const std::string_view line = json.Line();
        context_.out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }

    // A file's log line (or, in a dry run, its record), its warnings on standard error.
    void WriteFileText(const TaggerModule::FileOutcome& outcome, const std::vector<Warning>& warnings)
    {
        const Platform::Error error = outcome.error;
        // Quiet means no line per file, in a dry run as in a run that writes.
        if (options_.quiet)
            return;
        const bool leftAlone = error == Platform::Error::None && TaggerModule::LeftAlone(outcome.source);
        if (options_.dryRun && !leftAlone) {
            // The format's warnings are on standard error already.
            if (outcome.match)
                ShowPathRecord(context_.out, outcome.path, ViewOfTag(outcome.tag, true), *outcome.match, warnings);
            else
                VarnelloCli::ShowRecord(context_.out, outcome.path, ViewOfTag(outcome.tag, true), warnings);
            return;
        }
        static const std::string leftAloneSuffix = Platform::EncodeUtf8(TaggerModule::LeftAloneSuffix);
        static const std::string noMatchSuffix = Platform::EncodeUtf8(TaggerModule::NoMatchSuffix);
        static const std::string success = Platform::EncodeUtf8(TaggerModule::SuccessSuffix);
        static const std::string failure = Platform::EncodeUtf8(TaggerModule::ErrorSuffix);
        // One insertion per line: a terminal (unitbuf) still gets each line
        // whole as it is made, and a pipe's buffer takes it in one copy.
        line_.clear();
        AppendDisplayPath(line_, outcome.path);
        const std::size_t shownLength = line_.size();
        line_.append(!leftAlone                                        ? error == Platform::Error::None ? success : failure
                     : outcome.source == TaggerModule::RecordSource::NoMatch ? noMatchSuffix
                                                                             : leftAloneSuffix)
            .append(1, '\n');
        context_.out.write(line_.data(), static_cast<std::streamsize>(line_.size()));
        // What the dry run would have shown, for a file that was written.
        if (error != Platform::Error::None || warnings.empty())
            return;
        const std::string shown = line_.substr(0, shownLength);
        for (const Warning& warning : warnings)
            context_.Error(shown, "warning: " + WarningText(warning));
    }

    // The format's own warnings, said once at the start of a text run.
    void SetFormatWarnings(std::vector<Warning> warnings)
    {
        // Stored before the early return, because JSON output shows these warnings in each file's
        // line instead of here.
        formatWarnings_ = std::move(warnings);
        if (options_.record.json || options_.quiet)
            return;
        for (const Warning& warning : formatWarnings_)
            context_.Error("warning", WarningText(warning));
    }

    // "200 files: 198 tagged, 2 errors, 5 with warnings" on standard error;
    // quiet, without the warnings, which it did not look for.
    void Summary()
    {
        ClearProgress();
        if (options_.record.json)
            return;
        const std::size_t files = tagged_ + fileErrors_ + leftAlone_;
        std::string line = std::to_string(files) + (files == 1 ? " file: " : " files: ") + std::to_string(tagged_) +
                           (options_.dryRun ? " to tag, " : " tagged, ") + std::to_string(errors_) +
                           (errors_ == 1 ? " error, " : " errors, ");
        if (options_.fromTags || leftAlone_ > 0)
            line += std::to_string(leftAlone_) + " left alone, ";
        if (options_.quiet)
            line.resize(line.size() - 2);
        else
            line += std::to_string(withWarnings_) + " with warnings";
        context_.err << line << '\n';
    }

    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        anyFailed_ = true;
        // fileErrors_ stays as it is: a directory is an error in the summary but not one of its
        // files.
        ++errors_;
        ClearProgress();
        // An empty path is shown as a pair of quotes, so that the message still has a visible
        // subject.
        const std::string shown = path.empty() ? "\"\"" : DisplayPath(path);
        context_.Error(shown, "cannot list the directory: " + std::string(Platform::Describe(error)));
        if (options_.record.json) {
            JsonWriter json;
            json.Field("command", "batch");
            json.NativeField("path", path);
            json.Field("result", "error-opening-directory");
            json.Field("error", Platform::Describe(error));
            context_.out << json.Line();
        } else {
            context_.out << Platform::EncodeUtf8(TaggerModule::ErrorOpeningDirectoryText) << '\n';
        }
    }

private:
    // Returns to the start of the line and overwrites it, then erases the rest so that a shorter
    // text leaves nothing behind. There is no newline, so the next draw lands on the same line.
    // Called only when standard error takes escapes.
    void DrawProgress()
    {
        context_.err << "\r" << entries_ << " entries seen, " << tagged_ << " files tagged, " << errors_
                     << " errors\x1b[K" << std::flush;
        drawn_ = true;
    }

    // Does nothing unless a progress line is standing, so callers may use it freely and no escape
    // sequence reaches a standard error that is redirected. The next Yield past the 100 ms limit
    // draws the line again.
    void ClearProgress()
    {
        if (!drawn_)
            return;
        context_.err << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

    const BatchCommandOptions& options_;
    Context& context_;
    bool anyFailed_ = false;
    std::size_t entries_ = 0;
    std::size_t tagged_ = 0;
    std::size_t errors_ = 0;
    std::size_t fileErrors_ = 0;
    std::size_t withWarnings_ = 0;
    std::size_t leftAlone_ = 0;  // files with no tag to take values from, or that an extended format did not match
    std::vector<Warning> formatWarnings_;
    std::string line_;  // kept from file to file: no allocation per line
    JsonWriter json_;   // the same for the JSON lines
    // True while a progress line stands on the terminal.
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

void RunBatch(const BatchCommandOptions& options, Context& context)
{
    TaggerModule::BatchSettings settings;
    if (options.record.SetsGenre()) {
        std::string message;
        if (!ParseGenreArgument(options.record.genre, settings.genre, message)) {
            context.UsageError(message);
            return;
        }
        settings.bSetGenre = true;
    }
    if (options.fromTags && options.record.SetsFormat()) {
        context.UsageError("--from-tags takes the values from each file's tags, not from its name: it takes no --format");
        return;
    }
    settings.directory = options.directory;
    settings.format = Platform::DecodeUtf8(options.record.format);
    settings.bFromTags = options.fromTags;
    settings.transliterate = options.record.transliterate;
    settings.bAllFiles = options.allFiles;
    settings.bTruncLastSpace = options.record.truncLastSpace;
    settings.bTrimSpaces = options.record.trimSpaces;
    settings.bSubDirs = options.subDirs;
    settings.bSetComment = options.record.SetsComment();
    settings.strComment = Platform::DecodeUtf8(options.record.comment);
    settings.bKeepExisting = options.keepExisting;
    settings.bWholeSeparators = options.record.wholeSeparators;
    settings.dryRun = options.dryRun;
    // A quiet run shows no warnings, so it spares their making (for each file
    // a second read, of its other tags); its summary leaves their count out
    // rather than say 0.
    settings.withWarnings = options.record.json || !options.quiet;
    const bool extended = TaggerModule::ReadsExtended(settings.format, settings.bWholeSeparators);
    std::vector<Warning> formatWarnings =
        options.fromTags ? std::vector<Warning>() : FormatWarnings(settings.format, extended);
    settings.keepModificationTime = options.preserveMtime;
    settings.jobs = options.jobs > 0 ? options.jobs : TaggerModule::DefaultJobs(options.directory);

    // As every command that journals: a dry run journals nothing.
    if (!options.dryRun && !Platform::JournalSwitchedOff())
        TellJournalLimitProblem(context);
    TaggerModule::BatchRun run(std::move(settings));
    run.OnJournalProblem(JournalProblemReporter(context));
    PrintingEvents events(options, context);
    events.SetFormatWarnings(std::move(formatWarnings));
    run.Run(events);
    events.Summary();
    if (events.AnyFailed())
        context.exitCode = ExitSomeFailed;
}

}  // namespace

void RegisterBatch(CLI::App& app, Context& context)
{
    auto options = std::make_shared<BatchCommandOptions>();
    CLI::App* sub = app.add_subcommand(
        "batch", "Tag every MP3 file of a directory from its file name, as the batch view does.");
    TypedPaths(sub->add_option("DIR", options->directory, "The directory to walk"))->required();
    AddRecordOptions(*sub, options->record);
    sub->add_flag("--all-files", options->allFiles, "Tag all files, not only .mp3 files");
    sub->add_flag("--subdirs", options->subDirs, "Walk the subdirectories too");
    sub->add_flag("--from-tags", options->fromTags,
                  "Take the values from each file's ID3v2 tag (its APE tag where it has none) instead of its name; "
                  "a file with neither is left alone");
    sub->add_flag("--keep-existing", options->keepExisting,
                  "Keep the file's values in the fields the format does not set or could not match, track included");
    sub->add_flag("--dry-run", options->dryRun, "Write nothing; show the record each file would get");
    sub->add_flag("-q,--quiet", options->quiet, "Print no line per file and no warnings; errors and the summary stay");
    sub->add_flag("--preserve-mtime", options->preserveMtime, "Keep each file's modification time");
    sub->add_option("-j,--jobs", options->jobs,
                    "Write up to N files at once (default: " + std::to_string(TaggerModule::NetworkJobs) +
                        " on a network file system, else 1; 1 forces one at a time)")
        ->type_name("N")
        ->check(CLI::Range(1u, TaggerModule::MaxJobs));
    sub->callback([options, &context] { RunBatch(*options, context); });
}

}  // namespace VarnelloCli
