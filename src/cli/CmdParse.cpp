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

struct FieldWords {
    std::string_view key;   // as in the warnings
    std::string_view name;  // as users see it
    int width;
};

constexpr FieldWords Fields[] = {
    {"artist", "Artist", 30}, {"title", "Title", 30},     {"album", "Album", 30},
    {"year", "Year", 4},      {"comment", "Comment", 30}, {"genre", "Genre", 0},
};

// "cut:title" -> "Title is longer than 30 characters and is cut".
std::string InWords(const std::string& warning)
{
    const std::size_t colon = warning.find(':');
    const std::string kind = warning.substr(0, colon);
    const std::string key = colon == std::string::npos ? "" : warning.substr(colon + 1);
    std::string name = key;
    int width = 0;
    for (const FieldWords& field : Fields) {
        if (field.key == key) {
            name = field.name;
            width = field.width;
        }
    }
    if (kind == "unmatched")
        return name + " is not set: the text that should end it is not in the rest of the name";
    if (kind == "cut")
        return name + " is longer than " + std::to_string(width) + " characters and is cut";
    if (kind == "unencodable")
        return name + " has characters that code page " + std::to_string(Platform::ActiveCodePage().Number()) +
            " cannot hold; they are written as \"?\"";
    return warning;
}

void ShowRecord(std::ostream& out, const std::string& name, const TaggerModule::MP3Tag& tag,
                const std::vector<std::string>& warnings)
{
    out << DisplayPath(name) << '\n';
    const auto line = [&out](std::string_view label, const std::string& value) {
        out << "  " << label;
        if (!value.empty())
            out << std::string(9 - label.size(), ' ') << value;
        out << '\n';
    };
    line("Title:", DisplayText(tag.Title.View()));
    line("Artist:", DisplayText(tag.Artist.View()));
    line("Album:", DisplayText(tag.Album.View()));
    line("Year:", DisplayText(tag.Year.View()));
    line("Comment:", DisplayText(tag.Comment.View()));
    line("Genre:", std::to_string(tag.Genre));
    for (const std::string& warning : warnings)
        out << "  warning: " << InWords(warning) << '\n';
}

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
            TaggerModule::BuildFileRecord(format, Platform::DecodeUtf8(name), record, &warnings);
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
