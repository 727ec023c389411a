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
    const bool shared = Platform::OutputBuffer::SharedWithTheOther();
    const bool outTerminal = outBuffer.IsTerminal();
    // Where the two are one file that no one reads as it comes (2>&1 into a
    // file or a pipe), they share one buffer: every message stays in its
    // place among the lines, and a run's warnings cost no write each.
    std::ostream out(&outBuffer);
    std::ostream err(shared && !outTerminal ? static_cast<std::streambuf*>(&outBuffer) : &errBuffer);
    // A person at a terminal sees each line and each message as it is made;
    // elsewhere they go out with the lines, a buffer at a time.
    if (outTerminal)
        out.setf(std::ios::unitbuf);
    if (errBuffer.IsTerminal())
        err.setf(std::ios::unitbuf);
    // One terminal for both: standard output first, to keep the two in order.
    if (shared && outTerminal)
        err.tie(&out);
    const std::vector<std::string> arguments = Platform::CommandLineArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return VarnelloCli::Run(static_cast<int>(arguments.size()), pointers.data(), out, err);
}
