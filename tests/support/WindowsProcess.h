#pragma once

// Starting the built varnello-cli.exe on Windows, in place of the fork and
// exec of the Linux tests: CreateProcessW with the arguments as UTF-16, as a
// Windows shell would start it.

#include "support/Shell.h"

#include <string>
#include <vector>

namespace TestSupport {

// Runs the executable with standard input from NUL; args are UTF-8 and env
// holds NAME=value settings added to the environment. When it cannot be
// started, err says why and the exit code is 127.
CliResult RunCliExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The same for any program, args[0] being its path.
CliResult RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// UTF-8 as UTF-16 for the wide calls.
std::wstring WideText(const std::string& utf8);

// The UTF-8 arguments as one command line, each quoted as CommandLineToArgvW reads it back.
std::wstring CommandLineOf(const std::vector<std::string>& args);

}  // namespace TestSupport
