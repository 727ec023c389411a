#include "cli/Cli.h"
#include "platform/File.h"

#include <iostream>

int main(int argc, char** argv)
{
    Platform::PrepareProcess();
    return VarnelloCli::Run(argc, argv, std::cout, std::cerr);
}
