#pragma once

// Runs a shell command and captures what it prints.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace TestSupport {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a shell command and captures its standard output and exit code.
inline CliResult RunShell(const std::string& command)
{
    CliResult r;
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
}

}  // namespace TestSupport
