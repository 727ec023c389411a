#include "cli/Cli.h"
#include "platform/File.h"
#include "platform/OutputBuffer.h"
#include "platform/Terminal.h"

#include <ostream>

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
    return VarnelloCli::Run(argc, argv, out, err);
}
