#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/Output.h"
#include "platform/Error.h"
#include "platform/Utf.h"
#include "othertags/OtherTags.h"
#include "platform/File.h"
#include "tag/TagFile.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

// What `read` found in one file.
struct ReadResult {
    const std::string& path;
    Platform::Error error = Platform::Error::None;
    TaggerModule::MP3Tag tag;
    TaggerModule::TrailerBytes trailer{};  // the 128 bytes read
    TaggerModule::OtherTags others;
};

// Both through one open: the ID3v1 tag, then the other tags.
Platform::Error ReadAll(ReadResult& result)
{
    Platform::Error error = Platform::Error::None;
    const auto file = Platform::NativeFileSystem().Open(result.path, Platform::Access::Read, error);
    if (!file)
        return error;
    if (error = TaggerModule::ReadTagOpened(*file, result.tag, &result.trailer); error != Platform::Error::None)
        return error;
    return TaggerModule::ReadOtherTags(*file, result.tag.HasTag, result.others);
}

void WriteJson(Context& context, const ReadResult& result)
{
    JsonWriter json;
    if (WriteFileResultJson(json, "read", result.path, FailureText(result.error))) {
        json.Field("hasTag", result.tag.HasTag);
        if (result.tag.HasTag) {
            WriteTagJson(json, "tag", ViewOfTag(result.tag));
            json.Field("trailer", BytesHex(result.trailer));
        }
        WriteOtherTagsJson(json, result.others);
    }
    context.out << json.Line();
}

void WriteText(Context& context, const ReadResult& result, bool first)
{
    if (result.error != Platform::Error::None)
        return;  // told on standard error
    if (!first)
        context.out << '\n';
    context.out << DisplayPath(result.path) << '\n';
    if (!result.tag.HasTag)
        context.out << "  No MP3 Tag present\n";
    else
        ShowTagFields(context.out, ViewOfTag(result.tag));
    ShowOtherTags(context.out, result.others, 2);
}

void RunRead(Context& context, const FileListOptions& options)
{
    bool firstBlock = true;
    for (const std::string& path : options.list.files) {
        if (context.OutputFailed())
            return;
        ReadResult result{path, Platform::Error::None, {}, {}};
        result.error = ReadAll(result);
        if (result.error != Platform::Error::None) {
            context.Error(DisplayPath(path), Platform::Describe(result.error));
            context.exitCode = ExitSomeFailed;
        } else {
            WarnAboutOtherTags(context, path, result.others);
        }
        if (options.json) {
            WriteJson(context, result);
        } else if (result.error == Platform::Error::None) {
            WriteText(context, result, firstBlock);
            firstBlock = false;
        }
    }
}

}  // namespace

void RegisterRead(CLI::App& app, Context& context)
{
    auto options = std::make_shared<FileListOptions>();
    CLI::App* read = app.add_subcommand("read", "Show the ID3v1 tag of each file, and its ID3v2 and APE tags.");
    read->add_flag("--json", options->json, "Print one JSON object per file per line (see " VARNELLO_JSON_DOC ")");
    AddFileList(*read, context, options->list, "The files to read");
    read->callback([&context, options] { RunRead(context, *options); });
}

}  // namespace VarnelloCli
