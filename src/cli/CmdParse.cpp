#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/GenreArgument.h"
#include "cli/Output.h"
#include "cli/RecordOptions.h"

#include "pattern/FileRecord.h"
#include "pattern/PathFormat.h"
#include "platform/Path.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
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
    const TaggerModule::PathMatch* match = nullptr;  // read the extended way
};

void WriteJson(Context& context, const ParseResult& result, const std::vector<Warning>& formatWarnings)
{
    JsonWriter json;
    json.Field("command", "parse");
    json.Field("name", Platform::DisplayUtf8(result.name));
    const bool leftAlone = result.match && !result.match->matched;
    json.Field("result", leftAlone ? "left-alone" : "ok");
    if (leftAlone)
        json.Key("tag").Null();  // as batch says of a file it leaves alone
    else
        WriteTagJson(json, "tag", ViewOfTag(result.tag, true));
    if (result.match)
        WriteMatchJson(json, *result.match);
    WriteWarningsJson(json, formatWarnings, result.warnings);
    context.out << json.Line();
}

// A name given as a path stands for the file's path relative to the run's
// directory: its levels, each decoded as a listed name is.
std::vector<std::u16string> PathLevels(std::string_view path)
{
    std::vector<std::u16string> levels;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !Platform::IsPathSeparator(path[i]))
            continue;
        // "a//b" and a leading "/" hold no empty level.
        if (i > begin)
            levels.push_back(Platform::DecodeName(path.substr(begin, i - begin)));
        begin = i + 1;
    }
    return levels;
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

    const bool extended = TaggerModule::ReadsExtended(chosen, options.record.wholeSeparators);
    std::optional<TaggerModule::PathFormat> pathFormat;
    if (extended)
        pathFormat.emplace(TaggerModule::UserFormat(format));  // composed, as the plain reading's

    // Said once, before the records: it is the format's, not a name's.
    const std::vector<Warning> formatWarnings = FormatWarnings(chosen, extended);
    if (!options.record.json) {
        for (const Warning& warning : formatWarnings)
            context.Error("warning", WarningText(warning));
    }

    bool first = true;
    TaggerModule::PathMatch match;
    for (const std::string& name : options.names) {
        if (context.OutputFailed())
            return;
        std::vector<std::string> engineWarnings;
        ParseResult result{name, {}, {}};
        if (pathFormat) {
            const std::vector<std::u16string> levels = PathLevels(name);
            const std::vector<std::u16string_view> views(levels.begin(), levels.end());
            result.tag = TaggerModule::BuildPathRecord(*pathFormat, views, record, match, &engineWarnings);
            result.match = &match;
        } else {
            result.tag = TaggerModule::BuildFileRecord(format, Platform::DecodeName(name), record, &engineWarnings);
        }
        result.warnings = RecordWarnings(engineWarnings);
        if (options.record.json) {
            WriteJson(context, result, formatWarnings);
        } else {
            if (!first)
                context.out << '\n';
            // The format's warnings are on standard error already.
            if (result.match)
                ShowPathRecord(context.out, name, ViewOfTag(result.tag, true), *result.match, result.warnings);
            else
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
        "parse", "Show the tag a batch run would write for each file name, without touching any file. With a "
                 "format that names folders, NAME is the file's path below the run's directory.");
    AddRecordOptions(*sub, options->record);
    sub->add_option("NAME", options->names, "File names, extension included")->required();
    sub->callback([options, &context] { RunParse(*options, context); });
}

}  // namespace VarnelloCli
