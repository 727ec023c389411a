#include "cli/Cli.h"

#include "cli/Commands.h"
#include "cli/Output.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/OutputBuffer.h"
#include "platform/Path.h"
#include "platform/Terminal.h"
#include "platform/WholeInput.h"
#include "tag/Genres.h"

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

CLI::Option* TypedPaths(CLI::Option* option)
{
    return option->transform([](std::string path) { return Platform::TypedPath(path); });
}

void Context::Error(std::string_view subject, std::string_view reason) const
{
    // One insertion: standard error flushes after each, and a batch of a
    // million failing files would otherwise cost five writes per line.
    std::string line;
    line.reserve(Prefix.size() + subject.size() + reason.size() + 3);
    line.append(Prefix).append(subject).append(": ").append(reason).append(1, '\n');
    err << line;
}

bool Context::OutputFailed() const
{
    return out.fail() || err.fail();
}

void Context::UsageError(std::string_view message)
{
    err << "varnello-cli: " << message << '\n';
    exitCode = ExitUsage;
}

namespace {

// CLI11 reads "--opt=" as "--opt" and takes the next argument as its value,
// and reads a value in brackets as a list split at its commas. No argument
// can hold a NUL byte, so one marks the value for the option's own transform
// to take off again: alone, the empty value; in front, a value kept whole.
constexpr char Marker = '\0';

bool IsLongWithValue(std::string_view arg)
{
    return arg.size() > 3 && arg.starts_with("--") && arg.find('=') != std::string_view::npos;
}

bool LooksLikeList(std::string_view value)
{
    return !value.empty() && value.front() == '[';
}

// The arguments in CLI11's order (last first), every one byte for byte.
std::vector<std::string> ArgumentsAsGiven(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    bool positionalOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!positionalOnly && arg == "--") {
            positionalOnly = true;
        } else if (!positionalOnly && IsLongWithValue(arg)) {
            const std::size_t equals = arg.find('=');
            if (equals + 1 == arg.size() || LooksLikeList(std::string_view(arg).substr(equals + 1)))
                arg.insert(equals + 1, 1, Marker);
        } else if (LooksLikeList(arg)) {
            arg.insert(0, 1, Marker);
        }
        args.push_back(std::move(arg));
    }
    return {args.rbegin(), args.rend()};
}

// Every argument is one value: no delimiters, and the marks of
// ArgumentsAsGiven taken off.
void TakeValuesAsGiven(CLI::App& app)
{
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        for (CLI::Option* option : sub->get_options([](CLI::Option*) { return true; })) {
            if (option->get_type_size_max() == 0)
                continue;  // a flag
            option->delimiter('\0');
            option->transform([](std::string value) {
                // The mark may sit inside a whole argument taken as a value
                // ("--title --comment=": the title is "--comment=").
                if (const std::size_t mark = value.find(Marker); mark != std::string::npos)
                    value.erase(mark, 1);
                return value;
            });
        }
    }
}

// The command name closest to a mistyped one, or empty.
std::string NearestCommand(const CLI::App& app, std::string_view typed)
{
    std::vector<std::string> names;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    const std::vector<std::string_view> candidates(names.begin(), names.end());
    return std::string(TaggerModule::NearestName(typed, candidates));
}

// Output that could not be written fails the run: said on standard error when
// that still works, exit code 1.
int FinishOutput(Context& context)
{
    // Messages wait in a buffer too where no one reads them as they come.
    context.out.flush();
    context.err.flush();
    if (!context.OutputFailed())
        return context.exitCode;
    const bool outFailed = context.out.fail();
    const Platform::Error reason = Platform::OutputFailure((outFailed ? context.out : context.err).rdbuf());
    std::string message = "cannot be written";
    if (reason != Platform::Error::None)
        message.append(" (").append(Platform::Describe(reason)).append(")");
    context.Error(outFailed ? "standard output" : "standard error", message + "; stopped");
    context.err.flush();
    return ExitSomeFailed;
}

constexpr std::array<Registrar, 11> Registrars = {
    RegisterRead,
    RegisterWrite,
    RegisterRemove,
    RegisterBatch,
    RegisterRename,
    RegisterFormats,
    RegisterParse,
    RegisterInfo,
    RegisterUndo,
    RegisterHistory,
    RegisterGenres,
};

}  // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StandardInput in)
{
    Context context{out, err};
    if (in)
        context.readStandardInput = std::move(in);
    context.stderrTakesEscapes = Platform::StandardErrorTakesEscapes();

    CLI::App app{"Write ID3v1 tags (the 128-byte \"TAG\" trailer) into MP3 files.", "varnello-cli"};
    // CLI11 would take "/x" for an option on Windows: options are --x on both
    // systems, and an argument is always a value.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string("varnello-cli ") + VARNELLO_VERSION, "Print the version and exit");
    app.require_subcommand(1, 1);
    app.fallthrough(false);
    for (Registrar registrar : Registrars)
        registrar(app, context);
    TakeValuesAsGiven(app);

    // Without a command there is nothing to do: the help says what there is.
    if (argc <= 1) {
        err << app.help();
        return ExitUsage;
    }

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
        app.parse(ArgumentsAsGiven(argc, argv));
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
        // Messages show the arguments as typed, without the marks of ArgumentsAsGiven.
        const auto unmarked = [](std::string text) {
            std::erase(text, Marker);
            return text;
        };
        const std::vector<std::string> rest = app.remaining();
        if (app.get_subcommands().empty() && !rest.empty()) {
            const std::string typed = unmarked(rest.front());
            const bool option = typed.starts_with('-');
            err << "varnello-cli: unknown " << (option ? "option" : "command") << " '" << DisplayPath(typed) << "'\n";
            if (const std::string nearest = option ? "" : NearestCommand(app, typed); !nearest.empty())
                err << "Did you mean '" << nearest << "'?\n";
        } else
            err << "varnello-cli: " << unmarked(e.what()) << '\n';
        err << "Run with --help for more information.\n";
        return ExitUsage;
    } catch (const EarlyExit& e) {
        if (!e.message.empty())
            err << "varnello-cli: " << e.message << '\n';
        return e.exitCode;
    } catch (const CodePageError& e) {
        err << "varnello-cli: " << e.message << '\n';
        return ExitUsage;
    } catch (const std::exception& e) {
        // A fault of ours must still end with a message and a failure code.
        err << "varnello-cli: internal error: " << e.what() << '\n';
        return ExitSomeFailed;
    }
    return FinishOutput(context);
}

}  // namespace VarnelloCli
