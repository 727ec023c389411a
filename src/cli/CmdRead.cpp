#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/Output.h"
#include "platform/Error.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

using Json = nlohmann::ordered_json;

struct ReadOptions {
    bool json = false;
    std::vector<std::string> files;
};

// Every character of the field, padding and NULs included.
std::string Exact(std::u16string_view text)
{
    return Platform::EncodeUtf8(text);
}

void PrintJson(Context& context, const std::string& path, const TaggerModule::MP3Tag& tag, Platform::Error error)
{
    Json line;
    line["path"] = Platform::DisplayUtf8(path);
    if (error != Platform::Error::None) {
        line["result"] = "error";
        line["error"] = std::string(Platform::Describe(error));
    } else {
        line["result"] = "ok";
        line["hasTag"] = tag.HasTag;
        if (tag.HasTag) {
            line["title"] = Exact(tag.Title.View());
            line["artist"] = Exact(tag.Artist.View());
            line["album"] = Exact(tag.Album.View());
            line["year"] = Exact(tag.Year.View());
            line["comment"] = Exact(tag.Comment.View());
            line["genre"] = tag.Genre;
        }
    }
    // Every string above is valid UTF-8; replacing is the last guard against a throw.
    context.out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

void PrintText(Context& context, const std::string& path, const TaggerModule::MP3Tag& tag, bool first)
{
    if (!first)
        context.out << '\n';
    context.out << DisplayPath(path) << '\n';
    if (!tag.HasTag) {
        context.out << "  No MP3 Tag present\n";
        return;
    }
    ShowTagFields(context.out, tag);
}

void RunRead(Context& context, const ReadOptions& options)
{
    bool firstBlock = true;
    for (const std::string& path : options.files) {
        TaggerModule::MP3Tag tag;
        const Platform::Error error = TaggerModule::ReadTagDetailed(path, tag);
        if (error != Platform::Error::None) {
            context.Error(DisplayPath(path), Platform::Describe(error));
            context.exitCode = ExitSomeFailed;
        }
        if (options.json) {
            PrintJson(context, path, tag, error);
        } else if (error == Platform::Error::None) {
            PrintText(context, path, tag, firstBlock);
            firstBlock = false;
        }
    }
}

}  // namespace

void RegisterRead(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ReadOptions>();
    CLI::App* read = app.add_subcommand("read", "Show the ID3v1 tag of each file.");
    read->add_flag("--json", options->json, "One JSON object per file per line, every field with all its characters");
    read->add_option("FILE", options->files, "Files to read")->required();
    read->callback([&context, options] { RunRead(context, *options); });
}

}  // namespace VarnelloCli
