#include "cli/Cli.h"
#include "platform/File.h"
#include "platform/Terminal.h"

#include <iostream>

int main(int argc, char** argv)
{
    Platform::PrepareProcess();
    // Standard error flushes standard output before each line, to keep the
    // two in order where they meet; elsewhere that is a write per failed file.
    if (!Platform::OutputAndErrorShareAFile())
        std::cerr.tie(nullptr);
    return VarnelloCli::Run(argc, argv, std::cout, std::cerr);
}
