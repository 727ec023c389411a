#include "platform/Terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool StandardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

bool OutputAndErrorShareAFile()
{
    struct stat out {};
    struct stat err {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0)
        return true;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

}  // namespace Platform
