#include "cli/Cli.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/Terminal.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Platform::PrepareProcess();
    // Standard error flushes standard output before each line, to keep the
    // two in order where they meet; elsewhere that is a write per failed file.
    if (!Platform::OutputAndErrorShareAFile())
        std::cerr.tie(nullptr);
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return VarnelloCli::Run(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
}
