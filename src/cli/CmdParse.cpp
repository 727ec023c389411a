#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/GenreArgument.h"
#include "cli/Output.h"
#include "cli/RecordOptions.h"

#include "pattern/FileRecord.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct ParseOptions {
    RecordCommandOptions record;
    std::vector<std::string> names;
};

// The record one name would get.
struct ParseResult {
    const std::string& name;
    TaggerModule::MP3Tag tag;
    std::vector<Warning> warnings;  // the record's; the format's are the run's
};

void WriteJson(Context& context, const ParseResult& result, const std::vector<Warning>& formatWarnings)
{
    JsonWriter json;
    json.Field("command", "parse");
    json.Field("name", Platform::DisplayUtf8(result.name));
    json.Field("result", "ok");
    WriteTagJson(json, "tag", ViewOfTag(result.tag, true));
    WriteWarningsJson(json, formatWarnings, result.warnings);
    context.out << json.Line();
}

void RunParse(const ParseOptions& options, Context& context)
{
    std::uint8_t genre = 0;
    std::string message;
    if (options.record.SetsGenre() && !ParseGenreArgument(options.record.genre, genre, message)) {
        context.UsageError(message);
        return;
    }
    TaggerModule::RecordOptions record;
    record.bTruncLastSpace = options.record.truncLastSpace;
    record.bTrimSpaces = options.record.trimSpaces;
    record.bSetComment = options.record.SetsComment();
    record.strComment = Platform::DecodeUtf8(options.record.comment);
    record.bSetGenre = options.record.SetsGenre();
    record.genre = genre;
    record.transliterate = options.record.transliterate;
    // As the batch run does: the format describes the name without its extension.
    const std::u16string chosen = Platform::DecodeUtf8(options.record.format);
    const std::u16string format = TaggerModule::FormatToParse(chosen);

    // Said once, before the records: it is the format's, not a name's.
    const std::vector<Warning> formatWarnings = FormatWarnings(chosen);
    if (!options.record.json) {
        for (const Warning& warning : formatWarnings)
            context.Error("warning", WarningText(warning));
    }

    bool first = true;
    for (const std::string& name : options.names) {
        if (context.OutputFailed())
            return;
        std::vector<std::string> engineWarnings;
        ParseResult result{name, TaggerModule::BuildFileRecord(format, Platform::DecodeName(name), record, &engineWarnings),
                           {}};
        result.warnings = RecordWarnings(engineWarnings);
        if (options.record.json) {
            WriteJson(context, result, formatWarnings);
        } else {
            if (!first)
                context.out << '\n';
            // The format's warnings are on standard error already.
            ShowRecord(context.out, name, ViewOfTag(result.tag, true), result.warnings);
        }
        first = false;
    }
}

}  // namespace

void RegisterParse(CLI::App& app, Context& context)
{
    auto options = std::make_shared<ParseOptions>();
    CLI::App* sub = app.add_subcommand(
        "parse", "Show the tag a batch run would write for each file name, without touching any file.");
    AddRecordOptions(*sub, options->record);
    sub->add_option("NAME", options->names, "File names, extension included")->required();
    sub->callback([options, &context] { RunParse(*options, context); });
}

}  // namespace VarnelloCli
