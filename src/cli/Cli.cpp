#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/Output.h"
#include "platform/CodePage.h"
#include "platform/Terminal.h"

#include "Version.h"

#include <CLI/CLI.hpp>

#include <array>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

constexpr std::string_view Prefix = "varnello-cli: ";

}  // namespace

void Context::Error(std::string_view subject, std::string_view reason) const
{
    // One insertion: standard error flushes after each, and a batch of a
    // million failing files would otherwise cost five writes per line.
    std::string line;
    line.reserve(Prefix.size() + subject.size() + reason.size() + 3);
    line.append(Prefix).append(subject).append(": ").append(reason).append(1, '\n');
    err << line;
}

void Context::UsageError(std::string_view message)
{
    err << "varnello-cli: " << message << '\n';
    exitCode = ExitUsage;
}

namespace {

constexpr std::array<Registrar, 8> Registrars = {
    RegisterRead,
    RegisterWrite,
    RegisterBatch,
    RegisterFormats,
    RegisterParse,
    RegisterInfo,
    RegisterUndo,
    RegisterHistory,
};

}  // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    Context context{out, err};
    context.stderrIsTerminal = Platform::StandardErrorIsTerminal();

    CLI::App app{"Writes ID3v1 tags (the 128-byte \"TAG\" trailer) into MP3 files.", "varnello-cli"};
    // CLI11 would take "/x" for an option on Windows: options are --x on both
    // systems, and an argument is always a value.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("varnello-cli ") + VARNELLO_VERSION);
    app.require_subcommand(1, 1);
    app.fallthrough(false);
    for (Registrar registrar : Registrars)
        registrar(app, context);

    // Chosen once the arguments are parsed, so that --help and --version work
    // whatever the environment says; commands run only after this.
    struct CodePageError {
        std::string message;
    };
    app.parse_complete_callback([] {
        std::string message;
        if (!Platform::SelectCodePageFromEnvironment(message))
            throw CodePageError{message};
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return ExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return ExitOk;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return ExitOk;
    } catch (const CLI::ParseError& e) {
        // A subcommand's --help surfaces here too (exit code 0).
        if (e.get_exit_code() == 0) {
            app.exit(e, out, err);
            return ExitOk;
        }
        // A mistyped command name would otherwise be reported as a missing one.
        const std::vector<std::string> rest = app.remaining();
        if (app.get_subcommands().empty() && !rest.empty())
            err << "varnello-cli: unknown " << (rest.front().starts_with('-') ? "option" : "command") << " '"
                << DisplayPath(rest.front()) << "'\n";
        else
            err << "varnello-cli: " << e.what() << '\n';
        err << "Run with --help for more information.\n";
        return ExitUsage;
    } catch (const CodePageError& e) {
        err << "varnello-cli: " << e.message << '\n';
        return ExitUsage;
    } catch (const std::exception& e) {
        // A fault of ours must still end with a message and a failure code.
        err << "varnello-cli: internal error: " << e.what() << '\n';
        return ExitSomeFailed;
    }
    return context.exitCode;
}

}  // namespace VarnelloCli
