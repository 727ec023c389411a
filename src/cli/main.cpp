#include "cli/Cli.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/OutputBuffer.h"
#include "platform/Terminal.h"

#include <ostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Platform::PrepareProcess();
    Platform::IgnoreBrokenPipes();
    Platform::OutputBuffer outBuffer(Platform::OutputBuffer::Stream::Output);
    Platform::OutputBuffer errBuffer(Platform::OutputBuffer::Stream::Error);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    // Each message leaves at once, whole.
    err.setf(std::ios::unitbuf);
    // A person at a terminal sees each line as it is made.
    if (outBuffer.IsTerminal())
        out.setf(std::ios::unitbuf);
    // Standard error flushes standard output before each line, to keep the
    // two in order where they meet; elsewhere that is a write per failed file.
    if (Platform::OutputBuffer::SharedWithTheOther())
        err.tie(&out);
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return VarnelloCli::Run(static_cast<int>(arguments.size()), pointers.data(), out, err);
}
