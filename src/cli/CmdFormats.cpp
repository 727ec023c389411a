#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include "batch/Formats.h"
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
    CLI::Option* addOption = nullptr;
    bool json = false;
};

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
        for (const Warning& warning : FormatWarnings(Platform::DecodeUtf8(options.add)))
            context.Error("warning", WarningText(warning));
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
    sub->add_flag("--json", options->json, "Print one JSON object per format per line (see " VARNELLO_JSON_DOC ")");
    sub->callback([options, &context] { RunFormats(*options, context); });
}

}  // namespace VarnelloCli
