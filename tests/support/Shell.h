#pragma once

// Runs a shell command and captures what it prints.

#include <array>
#include <cstdio>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace TestSupport {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a shell command and captures its standard output and exit code. The
// commands are POSIX shell lines that run Linux peer tools: on Windows there is
// no such shell, and the command is not found (127), as when a tool is missing.
inline CliResult RunShell(const std::string& command)
{
    CliResult r;
#ifdef _WIN32
    (void)command;
    r.exitCode = 127;
    r.err = "no POSIX shell on Windows";
    return r;
#else
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
#endif
}

}  // namespace TestSupport
