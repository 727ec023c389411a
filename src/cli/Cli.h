#pragma once

#include <iosfwd>

namespace VarnelloCli {

// Exit codes shared by every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitSomeFailed = 1;
inline constexpr int ExitUsage = 2;

// Runs varnello-cli with its arguments; all output goes to the two streams.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace VarnelloCli
