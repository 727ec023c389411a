#pragma once

// Starting the built varnello-cli.exe on Windows, in place of the fork and
// exec of the Linux tests: CreateProcessW with the arguments as UTF-16, as a
// Windows shell would start it.

#include "support/Shell.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// The exit code of a process ended by TerminateProcess from here: none that
// varnello-cli gives itself.
inline constexpr int TerminatedExitCode = 0xDEAD;
// The exit code of a process ended because it outlived its time.
inline constexpr int TimedOutExitCode = 0xBEEF;
// How long any process a test starts may run before it is ended.
inline constexpr std::chrono::seconds ProcessTimeLimit{240};

// A process left running while the test watches it. Standard input is NUL;
// standard output and error each go to a pipe this side reads, or to the file
// named (NUL for nothing). A process that outlives its time limit is ended
// with TimedOutExitCode, so that no test waits for ever; the destructor ends
// one still running and closes every handle.
class StartedProcess {
public:
    struct Options {
        std::vector<std::string> args;  // args[0] is the program; UTF-8
        std::vector<std::string> env;   // NAME=value settings added to the environment
        std::string outPath;            // "" for a pipe
        std::string errPath;            // "" for a pipe
        std::chrono::milliseconds timeLimit = ProcessTimeLimit;
    };

    explicit StartedProcess(const Options& options);
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    // Why it could not be started; empty when it was.
    const std::string& Problem() const { return problem_; }

    // Reads standard output until it has given `lines` line ends, or its end;
    // returns the line ends seen, at most `lines` (more may have been read).
    long ReadLines(long lines);
    // Everything left on standard output or error until its end.
    std::string ReadOutput();
    std::string ReadErrors();
    // The reader of standard output goes away.
    void CloseOutput();
    // TerminateProcess, as a crash or the task manager would end it.
    void Terminate();
    // Waits until it has ended; its exit code.
    int Wait();

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::string problem_;
    std::thread watchdog_;
};

// Runs the executable with standard input from NUL; args are UTF-8 and env
// holds NAME=value settings added to the environment. When it cannot be
// started, err says why and the exit code is 127.
CliResult RunCliExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The same for any program, args[0] being its path.
CliResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The path of the built varnello-cli.exe, for args[0].
std::string CliExecutablePath();

// UTF-8 as UTF-16 for the wide calls.
std::wstring WideText(const std::string& utf8);

// The UTF-8 arguments as one command line, each quoted as CommandLineToArgvW reads it back.
std::wstring CommandLineOf(const std::vector<std::string>& args);

}  // namespace TestSupport
