#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include "batch/Formats.h"
#include "pattern/NameFormat.h"
#include "pattern/PathFormat.h"
#include "platform/Settings.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>

namespace VarnelloCli {
namespace {

struct FormatsOptions {
    std::string add;
    // Set by RegisterFormats before the callback can run; RunFormats dereferences it without a
    // null check.
    CLI::Option* addOption = nullptr;
    bool json = false;
};

// "reading" and "keywords": how the batch run reads a stored format (without
// --whole-separators), and the field each keyword sets from which level.
void WriteReadingJson(JsonWriter& json, std::u16string_view format)
{
    const bool extended = TaggerModule::IsExtendedFormat(format);
    json.Field("reading", extended ? "extended" : "plain");
    json.Key("keywords").BeginArray();
    auto keyword = [&](TaggerModule::FormatPiece piece, std::u16string_view text, std::size_t level) {
        json.BeginObject();
        json.Field("keyword", Platform::EncodeUtf8(text));
        const std::string_view field = FieldOfKeyword(piece);
        if (field.empty())
            json.Key("field").Null();
        else
            json.Field("field", field);
        json.Field("level", level);
        json.EndObject();
    };
    if (extended) {
        const TaggerModule::PathFormat reading(format);  // the keywords' texts are views of it
        for (const TaggerModule::PathFormat::Keyword& k : reading.Keywords())
            keyword(k.piece, k.text, k.level);
    } else {
        // The plain reading takes its keywords, as written, from the left up
        // to the first "%" that begins none.
        for (const TaggerModule::FormatToken& token : TaggerModule::SplitFormat(format)) {
            if (token.piece == TaggerModule::FormatPiece::Literal) {
                if (token.text.find(u'%') != std::u16string_view::npos)
                    break;
                continue;
            }
            if (token.text != TaggerModule::KeywordName(token.piece))
                break;
            keyword(token.piece, token.text, 0);
        }
    }
    json.EndArray();
}

void RunFormats(const FormatsOptions& options, Context& context)
{
    const std::unique_ptr<Platform::SettingsStore> store = Platform::OpenUserSettings();

    // As the program does at every start. When the store cannot be written the
    // formats are still listed; only the reason is added.
    std::string message;
    if (!TaggerModule::WriteDefaultFormats(*store, &message)) {
        context.err << "varnello-cli: " << message << '\n';
        context.exitCode = ExitSomeFailed;
    }
    if (options.addOption->count() > 0) {
        const std::u16string added = Platform::DecodeUtf8(options.add);
        const bool extended = TaggerModule::IsExtendedFormat(added);
        for (const Warning& warning : FormatWarnings(added, extended))
            context.Error("warning", WarningText(warning));
        if (extended)
            context.Error("\"" + DisplayPath(options.add) + "\"", DescribeReading(added));
        // A store left alone gives the same reason for both saves: it is said once.
        const std::string told = std::move(message);
        message.clear();
        switch (TaggerModule::AddFormatWithResult(*store, Platform::DecodeUtf8(options.add), &message)) {
        case TaggerModule::AddFormatResult::Added:
            break;
        case TaggerModule::AddFormatResult::AddedForThisRun:
            if (message != told)
                context.err << "varnello-cli: " << message << '\n';
            context.exitCode = ExitSomeFailed;
            break;
        case TaggerModule::AddFormatResult::Refused:
            context.Error("formats", message);
            context.exitCode = ExitSomeFailed;
            break;
        }
    }

    const std::vector<std::u16string> formats = TaggerModule::ListFormats(*store);
    if (options.json) {
        for (const auto& format : formats) {
            if (context.OutputFailed())
                return;
            JsonWriter json;
            json.Field("command", "formats");
            json.Field("result", "ok");
            json.Field("format", Platform::EncodeUtf8(format));
            WriteReadingJson(json, format);
            context.out << json.Line();
        }
        return;
    }
    for (const auto& format : formats)
        if (!context.OutputFailed())
            context.out << DisplayPath(Platform::EncodeUtf8(format)) << '\n';  // control characters escaped
}

}  // namespace

void RegisterFormats(CLI::App& app, Context& context)
{
    auto options = std::make_shared<FormatsOptions>();
    CLI::App* sub = app.add_subcommand(
        "formats", "Write the default name formats, as the window program does at start, and list all stored formats.");
    options->addOption =
        sub->add_option("--add", options->add, "Store FORMAT after the others, as Enter in the format box does");
    options->addOption->type_name("FORMAT");
    sub->add_flag("--json", options->json,
                  "Print one JSON object per format per line, with how it is read (see " VARNELLO_JSON_DOC ")");
    sub->callback([options, &context] { RunFormats(*options, context); });
}

}  // namespace VarnelloCli
