#pragma once

#include "platform/Error.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace VarnelloCli {

// Exit codes shared by every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsage = 2;

// Reads all of standard input into its argument.
using StandardInput = std::function<Platform::Error(std::string&)>;

// Runs varnello-cli with its arguments; all output goes to the two streams,
// and standard input (when a command asks for it) comes from `in`, by default
// the process's own.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StandardInput in = {});

}  // namespace VarnelloCli
