#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/FileList.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"

#include "batch/FilePipeline.h"
#include "batch/TagAllFiles.h"
#include "platform/Directory.h"
#include "platform/JournalStore.h"
#include "platform/Utf.h"
#include "rename/RenameRun.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

using TaggerModule::RenameResult;
using TaggerModule::RenameSkip;

struct RenameCommandOptions {
    FileList list;  // its files: the DIR, or the FILEs and the names of --files-from
    std::string format;
    bool allFiles = false;
    bool subDirs = false;
    bool dryRun = false;
    bool json = false;
    bool quiet = false;
    unsigned jobs = 0;  // 0: chosen from the directory's file system
};

std::string_view SkipName(RenameSkip skip)
{
    switch (skip) {
    case RenameSkip::NoTag: return "no-tag";
    case RenameSkip::EmptyField: return "empty-field";
    case RenameSkip::NameTooLong: return "name-too-long";
    case RenameSkip::TakenInRun: return "taken-in-run";
    case RenameSkip::Exists: return "exists";
    case RenameSkip::None: break;
    }
    return "none";
}

// "title" for %Title%, as the tag object's keys.
std::string FieldKey(TaggerModule::FormatPiece piece)
{
    std::string key = Platform::EncodeUtf8(TaggerModule::KeywordName(piece));
    if (key.size() >= 2)
        key = key.substr(1, key.size() - 2);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Why a file keeps its name, in words.
std::string SkipText(const TaggerModule::RenameOutcome& outcome)
{
    switch (outcome.skip) {
    case RenameSkip::NoTag: return "it has no ID3v1 tag";
    case RenameSkip::EmptyField:
        return "its tag has no " + Platform::EncodeUtf8(TaggerModule::KeywordName(outcome.field));
    case RenameSkip::NameTooLong: return "its extension alone is longer than a file name may be";
    case RenameSkip::TakenInRun: return "another file of this run was given the name " + DisplayPath(outcome.newPath);
    case RenameSkip::Exists: return DisplayPath(outcome.newPath) + " exists";
    case RenameSkip::None: break;
    }
    return {};
}

// A name taken is a rename not made: the run fails. A file without a tag
// or a field is only told.
bool IsFailure(const TaggerModule::RenameOutcome& outcome)
{
    return outcome.result == RenameResult::Failed ||
           (outcome.result == RenameResult::LeftAlone &&
            (outcome.skip == RenameSkip::TakenInRun || outcome.skip == RenameSkip::Exists));
}

class PrintingEvents final : public TaggerModule::RenameEvents {
public:
    PrintingEvents(const RenameCommandOptions& options, Context& context) : options_(options), context_(context) {}
    ~PrintingEvents() override { ClearProgress(); }

    bool AnyFailed() const { return anyFailed_; }

    bool Yield() override
    {
        if (context_.OutputFailed())
            return false;
        ++entries_;
        if (context_.stderrTakesEscapes) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastDrawn_ >= std::chrono::milliseconds(100)) {
                lastDrawn_ = now;
                context_.err << "\r" << entries_ << " entries seen, " << renamed_ << " files renamed\x1b[K"
                             << std::flush;
                drawn_ = true;
            }
        }
        return true;
    }

    bool GoOn() override { return !context_.OutputFailed(); }

    void FileDone(const TaggerModule::RenameOutcome& outcome) override
    {
        ClearProgress();
        switch (outcome.result) {
        case RenameResult::Renamed:
        case RenameResult::WouldRename: ++renamed_; break;
        case RenameResult::Unchanged: ++unchanged_; break;
        case RenameResult::LeftAlone: ++leftAlone_; break;
        case RenameResult::Failed:
            ++errors_;
            ++fileErrors_;
            break;
        }
        const bool failure = IsFailure(outcome);
        if (failure) {
            anyFailed_ = true;
            context_.Error(DisplayPath(outcome.path), outcome.result == RenameResult::Failed
                                                          ? std::string(Platform::Describe(outcome.error))
                                                          : "left alone: " + SkipText(outcome));
        } else if (outcome.result == RenameResult::LeftAlone && !options_.dryRun && !options_.quiet &&
                   !options_.json) {
            // As a batch run tells its warnings: what the dry run shows, on standard error too.
            context_.Error(DisplayPath(outcome.path), "warning: " + SkipText(outcome) + "; left alone");
        }
        if (options_.json) {
            WriteJson(outcome);
            return;
        }
        if (options_.quiet)
            return;
        line_.clear();
        AppendDisplayPath(line_, outcome.path);
        switch (outcome.result) {
        case RenameResult::Renamed:
        case RenameResult::WouldRename:
            line_.append(" -> ");
            AppendDisplayPath(line_, outcome.newPath);
            break;
        case RenameResult::Unchanged: line_.append(" - already has this name"); break;
        case RenameResult::LeftAlone: line_.append(" - left alone: ").append(SkipText(outcome)); break;
        case RenameResult::Failed:
            line_.append(" - left alone: ").append(Platform::Describe(outcome.error));
            break;
        }
        line_.append(1, '\n');
        context_.out.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    }

    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        ClearProgress();
        anyFailed_ = true;
        ++errors_;
        const std::string shown = path.empty() ? "\"\"" : DisplayPath(path);
        context_.Error(shown, "cannot list the directory: " + std::string(Platform::Describe(error)));
        if (options_.json) {
            JsonWriter json;
            json.Field("command", "rename");
            json.NativeField("path", path);
            json.Field("result", "error-opening-directory");
            json.Field("error", Platform::Describe(error));
            context_.out << json.Line();
        } else if (!options_.quiet) {
            context_.out << Platform::EncodeUtf8(TaggerModule::ErrorOpeningDirectoryText) << '\n';
        }
    }

    void NothingFound() override
    {
        ClearProgress();
        if (options_.json) {
            JsonWriter json;
            json.Field("command", "rename");
            json.NativeField("path", options_.list.files.empty() ? std::string() : options_.list.files.front());
            json.Field("result", "no-files-found");
            context_.out << json.Line();
        } else {
            context_.out << Platform::EncodeUtf8(TaggerModule::NoFilesFoundText) << '\n';
        }
    }

    // "200 files: 180 renamed, 5 already named so, 13 left alone, 2 errors" on
    // standard error; a directory that could not be listed is an error too.
    void Summary()
    {
        ClearProgress();
        if (options_.json)
            return;
        const std::size_t files = renamed_ + unchanged_ + leftAlone_ + fileErrors_;
        context_.err << files << (files == 1 ? " file: " : " files: ") << renamed_
                     << (options_.dryRun ? " to rename, " : " renamed, ") << unchanged_ << " already named so, "
                     << leftAlone_ << " left alone, " << errors_ << (errors_ == 1 ? " error" : " errors") << '\n';
    }

private:
    void WriteJson(const TaggerModule::RenameOutcome& outcome)
    {
        JsonWriter& json = json_;
        json.Restart();
        json.Field("command", "rename");
        json.NativeField("path", outcome.path);
        switch (outcome.result) {
        case RenameResult::Renamed:
        case RenameResult::WouldRename:
        case RenameResult::Unchanged:
            json.Field("result", outcome.result == RenameResult::Renamed       ? "ok"
                                 : outcome.result == RenameResult::WouldRename ? "dry-run"
                                                                               : "unchanged");
            json.NativeField("newPath", outcome.newPath);
            break;
        case RenameResult::LeftAlone:
            json.Field("result", "left-alone");
            json.Field("reason", SkipName(outcome.skip));
            if (outcome.skip == RenameSkip::EmptyField)
                json.Field("field", FieldKey(outcome.field));
            if (outcome.skip == RenameSkip::TakenInRun || outcome.skip == RenameSkip::Exists)
                json.NativeField("newPath", outcome.newPath);
            json.Field("message", SkipText(outcome));
            break;
        case RenameResult::Failed:
            json.Field("result", "error");
            json.Field("error", Platform::Describe(outcome.error));
            break;
        }
        const std::string_view line = json.Line();
        context_.out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }

    void ClearProgress()
    {
        if (!drawn_)
            return;
        context_.err << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

    const RenameCommandOptions& options_;
    Context& context_;
    bool anyFailed_ = false;
    std::size_t entries_ = 0;
    std::size_t renamed_ = 0;
    std::size_t unchanged_ = 0;
    std::size_t leftAlone_ = 0;
    std::size_t errors_ = 0;      // files and directories
    std::size_t fileErrors_ = 0;
    std::string line_;
    JsonWriter json_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

bool IsDirectory(const std::string& path)
{
    Platform::DirectoryHandle directory;
    Platform::Error error = Platform::Error::None;
    return directory.Open(path, error);
}

void RunRename(const RenameCommandOptions& options, Context& context)
{
    TaggerModule::RenameSettings settings;
    settings.format = Platform::DecodeUtf8(options.format);
    const std::vector<std::string>& paths = options.list.files;
    // One directory typed alone is walked; anything else, and whatever a
    // list names, is a list of files.
    if (options.list.listPath.empty() && paths.size() == 1 && IsDirectory(paths.front())) {
        settings.directory = paths.front();
    } else {
        if (options.subDirs || options.allFiles) {
            context.UsageError(std::string(options.subDirs ? "--subdirs" : "--all-files") +
                               " walks a directory: give the directory alone (rename DIR -f FORMAT)");
            return;
        }
        for (const std::string& path : paths) {
            if (IsDirectory(path)) {
                context.UsageError("'" + DisplayPath(path) +
                                   "' is a directory: a directory is renamed on its own (rename DIR -f FORMAT)");
                return;
            }
        }
        settings.files = paths;
    }
    settings.bAllFiles = options.allFiles;
    settings.bSubDirs = options.subDirs;
    settings.dryRun = options.dryRun;
    settings.jobs = options.jobs > 0          ? options.jobs
                    : settings.directory.empty() ? 1
                                                 : TaggerModule::DefaultJobs(settings.directory);

    TaggerModule::RenameRun run(std::move(settings));
    if (const std::string problem = run.Problem(); !problem.empty()) {
        context.UsageError("cannot rename by \"" + DisplayPath(options.format) + "\": " + problem);
        return;
    }
    // As every command that journals: a dry run journals nothing.
    if (!options.dryRun && !Platform::JournalSwitchedOff())
        TellJournalLimitProblem(context);
    run.OnJournalProblem([&context](const std::string& where, std::string_view reason, std::uint64_t recorded) {
        // What the journal took before it failed can still be undone.
        context.Error(where, "cannot write the journal (" + std::string(reason) + "); files are still renamed, but " +
                                 (recorded == 0 ? std::string("this run cannot be undone")
                                                : "only the steps recorded before this can be undone"));
    });
    PrintingEvents events(options, context);
    run.Run(events);
    events.Summary();
    if (events.AnyFailed())
        context.exitCode = ExitSomeFailed;
}

}  // namespace

void RegisterRename(CLI::App& app, Context& context)
{
    auto options = std::make_shared<RenameCommandOptions>();
    CLI::App* sub = app.add_subcommand(
        "rename", "Rename each MP3 file of a directory (or each file given) from its ID3v1 tag by a name format.");
    AddFileList(*sub, context, options->list,
                "The directory to walk, or the files to rename (each in its own directory)");
    sub->add_option("-f,--format", options->format,
                    "Make each name by FORMAT, e.g. \"%Artist% - %Title%\"; \"/\" makes folders under the directory")
        ->required();
    sub->add_flag("--subdirs", options->subDirs, "Walk the subdirectories too");
    sub->add_flag("--all-files", options->allFiles, "Rename all files, not only .mp3 files");
    sub->add_flag("--dry-run", options->dryRun, "Move nothing; show the name each file would get");
    sub->add_flag("--json", options->json, "Print one JSON object per file per line (see " VARNELLO_JSON_DOC ")");
    sub->add_flag("-q,--quiet", options->quiet, "Print no line per file; errors and the summary stay");
    sub->add_option("-j,--jobs", options->jobs,
                    "Rename up to N files at once (default: " + std::to_string(TaggerModule::NetworkJobs) +
                        " on a network file system, else 1)")
        ->type_name("N")
        ->check(CLI::Range(1u, TaggerModule::MaxJobs));
    sub->callback([options, &context] { RunRename(*options, context); });
}

}  // namespace VarnelloCli
