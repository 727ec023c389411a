#include "cli/Commands.h"

#include <CLI/CLI.hpp>

namespace VarnelloCli {

// Placeholder until the command lands.
void RegisterWrite(CLI::App& app, Context&)
{
    app.add_subcommand("write", "(not built yet)");
}

}  // namespace VarnelloCli
