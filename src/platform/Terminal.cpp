/*
 * Answers questions about the standard streams and sets how a broken pipe is met, through direct
 * POSIX calls and with no state of its own.
 */
#include "platform/Terminal.h"

#include <csignal>
#include <cstdlib>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardErrorTakesEscapes()
{
    const char* term = std::getenv("TERM");
    return StandardErrorIsTerminal() && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

void IgnoreBrokenPipes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

bool OutputAndErrorShareAFile()
{
    struct stat out {};
    struct stat err {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0)
        return true;
    // Inode numbers repeat between devices, so only both together identify a file.
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

}  // namespace Platform
