/*
 * Copies argv, program name included, into strings owning their bytes.
 */
#include "platform/CommandLine.h"

namespace Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace Platform
