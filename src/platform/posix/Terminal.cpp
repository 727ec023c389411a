#include "platform/Terminal.h"

#include "platform/PosixSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

int DescriptorOf(StandardStream stream)
{
    return stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool WriteStandardStream(StandardStream stream, std::string_view data, Error& error)
{
    if (Posix::WriteAll(DescriptorOf(stream), data))
        return true;
    error = FromErrno(errno);
    return false;
}

bool StandardStreamIsTerminal(StandardStream stream)
{
    return ::isatty(DescriptorOf(stream)) == 1;
}

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardErrorTakesEscapes()
{
    const char* term = std::getenv("TERM");
    return StandardErrorIsTerminal() && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

// With the signal ignored, a write to a pipe whose reader has gone fails with EPIPE, which
// WriteStandardStream can report, instead of ending the process.
void IgnoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

void UseStartingConsole() {}

bool OutputAndErrorShareAFile()
{
    struct stat out {};
    struct stat err {};
    // A descriptor that cannot be examined, such as a closed one, gives the same answer as a
    // shared file.
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0)
        return true;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

}  // namespace Platform
