#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "platform/Error.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

// What `remove` did to one file.
struct RemoveResult {
    // Refers to the string in the options' file list, so a result must not outlive that list.
    const std::string& path;
    Platform::Error error = Platform::Error::None;
    bool removed = false;  // false without an error: the file had no tag
};

void WriteText(Context& context, const RemoveResult& result)
{
    if (result.error != Platform::Error::None)
        return;  // told on standard error
    context.out << DisplayPath(result.path) << (result.removed ? ": Tag removed.\n" : ": No MP3 Tag present\n");
}

void WriteJson(Context& context, const RemoveResult& result)
{
    JsonWriter json;
    if (WriteFileResultJson(json, "remove", result.path, FailureText(result.error)))
        json.Field("removed", result.removed);
    context.out << json.Line();
}

void RunRemove(Context& context, const FileListOptions& options)
{
    // One run for all the files, so that one undo puts every tag back.
    auto journal = StartJournal(context, TaggerModule::RunKind::SingleFile, options.list.files.front(),
                                std::string(RemoveRunDetail));
    for (const std::string& path : options.list.files) {
        if (context.OutputFailed())
            break;
        RemoveResult result{path};
        result.error = TaggerModule::RemoveTagDetailed(path, result.removed, journal.get());
        if (result.error != Platform::Error::None) {
            context.Error(DisplayPath(path), "Error removing MP3 Tag. (" +
                                                 std::string(Platform::Describe(result.error)) + ")");
            context.exitCode = ExitSomeFailed;
        }
        if (options.json)
            WriteJson(context, result);
        else
            WriteText(context, result);
    }
    journal->Finish();
}

}  // namespace

void RegisterRemove(CLI::App& app, Context& context)
{
    auto options = std::make_shared<FileListOptions>();
    CLI::App* remove =
        app.add_subcommand("remove", "Remove the ID3v1 tag of each file, in one run that one undo takes back.");
    remove->add_flag("--json", options->json, "Print one JSON object per file per line (see " VARNELLO_JSON_DOC ")");
    AddFileList(*remove, context, options->list, "The files to remove the tag from");
    remove->callback([&context, options] { RunRemove(context, *options); });
}

}  // namespace VarnelloCli
