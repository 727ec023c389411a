#pragma once

#include "cli/FileList.h"
#include "platform/Error.h"
#include "platform/WholeInput.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}

namespace VarnelloCli {

// What a command needs from the front end: its streams and a place for the exit code.
struct Context {
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;
    bool stderrTakesEscapes = false;
    // All of standard input (for --files-from -); a test hands in its own.
    std::function<Platform::Error(std::string&)> readStandardInput = Platform::ReadWholeStandardInput;

    // "varnello-cli: <subject>: <reason>" on standard error.
    void Error(std::string_view subject, std::string_view reason) const;
    // A usage error found after parsing: message, then exit code 2.
    void UsageError(std::string_view message);

    // True once a write to standard output or standard error has failed (a
    // closed pipe, a full disk): a command then stops before its next file.
    bool OutputFailed() const;
};

// Thrown once the arguments are parsed to end the program before any command
// runs: the message (if any) goes to standard error, then the exit code.
struct EarlyExit {
    std::string message;
    int exitCode;
};

// The options of a command that goes through a list of files.
struct FileListOptions {
    bool json = false;
    FileList list;
};

// A file or directory argument is a typed path: read as the system reads one
// (Platform::TypedPath), so that "song.mp3 " names song.mp3 on Windows too.
CLI::Option* TypedPaths(CLI::Option* option);

// Each command adds its subcommand and sets the callback that runs it.
using Registrar = void (*)(CLI::App& app, Context& context);

void RegisterRead(CLI::App& app, Context& context);
void RegisterWrite(CLI::App& app, Context& context);
void RegisterBatch(CLI::App& app, Context& context);
void RegisterFormats(CLI::App& app, Context& context);
void RegisterParse(CLI::App& app, Context& context);
void RegisterInfo(CLI::App& app, Context& context);
void RegisterUndo(CLI::App& app, Context& context);
void RegisterHistory(CLI::App& app, Context& context);
void RegisterGenres(CLI::App& app, Context& context);
void RegisterRemove(CLI::App& app, Context& context);
void RegisterRename(CLI::App& app, Context& context);

}  // namespace VarnelloCli
