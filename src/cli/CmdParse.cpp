#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RecordJson.h"

#include "pattern/FileRecord.h"
#include "platform/CodePage.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct ParseOptions {
    std::string format = "%Artist% - %Title%";
    bool truncLastSpace = false;
    bool trimSpaces = false;
    std::string comment;
    CLI::Option* commentOption = nullptr;
    bool json = false;
    std::vector<std::string> names;
};

void RunParse(const ParseOptions& options, Context& context)
{
    TaggerModule::RecordOptions record;
    record.bTruncLastSpace = options.truncLastSpace;
    record.bTrimSpaces = options.trimSpaces;
    record.bSetComment = options.commentOption->count() > 0;
    record.strComment = Platform::DecodeUtf8(options.comment);
    // As the batch run does: the format describes the name without its extension.
    const std::u16string format = Platform::DecodeUtf8(options.format) + u".";

    bool first = true;
    for (const std::string& name : options.names) {
        std::vector<std::string> warnings;
        const TaggerModule::MP3Tag tag =
            TaggerModule::BuildFileRecord(format, Platform::DecodeName(name), record, &warnings);
        if (options.json) {
            nlohmann::ordered_json object;
            object["name"] = Platform::DisplayUtf8(name);
            object["tag"] = TagFieldsJson(tag);
            object["warnings"] = warnings;
            context.out << JsonLine(object);
        } else {
            if (!first)
                context.out << '\n';
            ShowRecord(context.out, name, tag, warnings);
        }
        first = false;
    }
}

}  // namespace

void RegisterParse(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ParseOptions>();
    CLI::App* sub = app.add_subcommand(
        "parse", "Shows the tag the batch run would write for each file name, without touching any file.");
    sub->add_option("-f,--format", options->format,
                    "Name format of the name without its extension (default \"%Artist% - %Title%\")");
    sub->add_flag("--trunc-last-space", options->truncLastSpace,
                  "Cut a value over 30 characters at its last space instead of its last character");
    sub->add_flag("--trim-spaces", options->trimSpaces, "Trim leading and trailing spaces of the name and the fields");
    options->commentOption = sub->add_option("--comment", options->comment, "Set the comment to TEXT (at most 30 characters)");
    sub->add_flag("--json", options->json, "One JSON object per name per line");
    sub->add_option("NAME", options->names, "File names, extension included")->required();
    sub->callback([options, &context] { RunParse(*options, context); });
}

}  // namespace VarnelloCli
