#include "cli/Cli.h"
#include "platform/CommandLine.h"
#include "platform/File.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Platform::PrepareProcess();
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return VarnelloCli::Run(static_cast<int>(arguments.size()), pointers.data(), std::cout, std::cerr);
}
