#include "cli/Commands.h"

#include <CLI/CLI.hpp>

namespace VarnelloCli {

// Placeholder until the command lands.
void RegisterRead(CLI::App& app, Context&)
{
    app.add_subcommand("read", "(not built yet)");
}

}  // namespace VarnelloCli
