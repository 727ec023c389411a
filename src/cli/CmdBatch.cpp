#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "cli/RecordJson.h"

#include "batch/BatchRun.h"
#include "batch/FilePipeline.h"
#include "platform/CodePage.h"
#include "platform/File.h"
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
    std::string format = "%Artist% - %Title%";
    bool allFiles = false;
    bool truncLastSpace = false;
    bool trimSpaces = false;
    bool subDirs = false;
    std::string comment;
    CLI::Option* commentOption = nullptr;
    bool dryRun = false;
    bool json = false;
    bool preserveMtime = false;
    unsigned jobs = 0;  // 0: chosen from the directory's file system
};

// Prints each file's outcome and each failed directory as the run tells them.
class PrintingEvents final : public TaggerModule::BatchEvents {
public:
    PrintingEvents(const BatchCommandOptions& options, Context& context) : options_(options), context_(context)
    {
    }

    ~PrintingEvents() override { ClearProgress(); }

    bool AnyFailed() const { return anyFailed_; }

    void NothingFound() override
    {
        ClearProgress();
        if (options_.json)
            context_.out << JsonLine({{"result", "no-files-found"}});
        else
            context_.out << Platform::EncodeUtf8(TaggerModule::NoFilesFoundText) << '\n';
    }

    bool Yield() override
    {
        ++entries_;
        if (context_.stderrIsTerminal) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastDrawn_ >= std::chrono::milliseconds(100)) {
                lastDrawn_ = now;
                DrawProgress();
            }
        }
        return true;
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
        if (error == Platform::Error::None)
            ++tagged_;
        else
            ++errors_;

        ClearProgress();
        if (error != Platform::Error::None) {
            anyFailed_ = true;
            context_.Error(DisplayPath(outcome.path), Platform::Describe(error));
        }
        if (options_.json) {
            nlohmann::ordered_json object;
            object["path"] = Platform::DisplayUtf8(outcome.path);
            object["result"] = options_.dryRun ? "dry-run" : error == Platform::Error::None ? "success" : "error";
            if (error != Platform::Error::None)
                object["error"] = Platform::Describe(error);
            object["tag"] = TagFieldsJson(outcome.tag);
            object["warnings"] = outcome.warnings;
            context_.out << JsonLine(object);
        } else if (options_.dryRun) {
            ShowRecord(outcome);
        } else {
            static const std::string success = Platform::EncodeUtf8(TaggerModule::SuccessSuffix);
            static const std::string failure = Platform::EncodeUtf8(TaggerModule::ErrorSuffix);
            WriteDisplayPath(context_.out, outcome.path);
            context_.out << (error == Platform::Error::None ? success : failure) << '\n';
        }
    }

    void DirectoryFailed(const std::string& path, Platform::Error error) override
    {
        anyFailed_ = true;
        ++errors_;
        ClearProgress();
        const std::string shown = path.empty() ? "\"\"" : DisplayPath(path);
        context_.Error(shown, "cannot list the directory: " + std::string(Platform::Describe(error)));
        if (options_.json) {
            nlohmann::ordered_json object;
            object["path"] = Platform::DisplayUtf8(path);
            object["result"] = "error-opening-directory";
            object["error"] = Platform::Describe(error);
            context_.out << JsonLine(object);
        } else {
            context_.out << Platform::EncodeUtf8(TaggerModule::ErrorOpeningDirectoryText) << '\n';
        }
    }

private:
    void ShowRecord(const TaggerModule::FileOutcome& outcome)
    {
        VarnelloCli::ShowRecord(context_.out, outcome.path, outcome.tag, outcome.warnings);
    }

    void DrawProgress()
    {
        context_.err << "\r" << entries_ << " entries seen, " << tagged_ << " files tagged, " << errors_
                     << " errors\x1b[K" << std::flush;
        drawn_ = true;
    }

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
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

void RunBatch(const BatchCommandOptions& options, Context& context)
{
    TaggerModule::BatchSettings settings;
    settings.directory = options.directory;
    settings.format = Platform::DecodeUtf8(options.format);
    settings.bAllFiles = options.allFiles;
    settings.bTruncLastSpace = options.truncLastSpace;
    settings.bTrimSpaces = options.trimSpaces;
    settings.bSubDirs = options.subDirs;
    settings.bSetComment = options.commentOption->count() > 0;
    settings.strComment = Platform::DecodeUtf8(options.comment);
    settings.dryRun = options.dryRun;
    // Only the JSON lines and the dry run show warnings.
    settings.withWarnings = options.json || options.dryRun;
    settings.keepModificationTime = options.preserveMtime;
    settings.jobs = options.jobs > 0 ? options.jobs : TaggerModule::DefaultJobs(options.directory);

    TaggerModule::BatchRun run(std::move(settings));
    run.OnJournalProblem(JournalProblemReporter(context));
    PrintingEvents events(options, context);
    run.Run(events);
    if (events.AnyFailed())
        context.exitCode = ExitSomeFailed;
}

}  // namespace

void RegisterBatch(CLI::App& app, Context& context)
{
    auto options = std::make_shared<BatchCommandOptions>();
    CLI::App* sub = app.add_subcommand(
        "batch", "Tags every MP3 file of a directory from its file name, as the batch view does.");
    sub->add_option("DIR", options->directory, "The directory to walk")->required();
    sub->add_option("-f,--format", options->format,
                    "Name format of the name without its extension (default \"%Artist% - %Title%\")");
    sub->add_flag("--all-files", options->allFiles, "Tag all files, not only .mp3 files");
    sub->add_flag("--trunc-last-space", options->truncLastSpace,
                  "Cut a value over 30 characters at its last space instead of its last character");
    sub->add_flag("--trim-spaces", options->trimSpaces, "Trim leading and trailing spaces of the name and the fields");
    sub->add_flag("--subdirs", options->subDirs, "Process subdirectories");
    options->commentOption =
        sub->add_option("--comment", options->comment, "Set the comment of every file to TEXT (even an empty one)");
    options->commentOption->type_name("TEXT");
    sub->add_flag("--dry-run", options->dryRun, "Write nothing; show the record each file would get");
    sub->add_flag("--json", options->json, "One JSON object per file (and per failed directory) per line");
    sub->add_flag("--preserve-mtime", options->preserveMtime, "Keep each file's modification time");
    sub->add_option("-j,--jobs", options->jobs,
                    "Files written at once (default: " + std::to_string(TaggerModule::NetworkJobs) +
                        " on a network share, else 1; 1 forces one at a time)")
        ->type_name("N")
        ->check(CLI::Range(1u, TaggerModule::MaxJobs));
    sub->callback([options, &context] { RunBatch(*options, context); });
}

}  // namespace VarnelloCli
