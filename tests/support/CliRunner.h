#pragma once

// Runs varnello-cli in process, or the built executable, and captures its output.

#include "cli/Cli.h"
#include "support/Shell.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {


inline CliResult RunCliInProcess(std::vector<std::string> args)
{
    args.insert(args.begin(), "varnello-cli");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    CliResult r;
    r.exitCode = VarnelloCli::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Single-quotes an argument for /bin/sh.
inline std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs a shell command and captures its standard output, its standard error
// (through a file) and its exit code.
inline CliResult RunShellWithErrors(const std::string& command)
{
    char errPath[] = "/tmp/varnello-cli-err-XXXXXX";
    const int fd = ::mkstemp(errPath);
    if (fd >= 0)
        ::close(fd);
    CliResult r = RunShell(command + " 2>" + ShellQuote(errPath));
    std::array<char, 4096> buf;
    std::size_t n;
    FILE* e = std::fopen(errPath, "rb");
    if (e) {
        while ((n = std::fread(buf.data(), 1, buf.size(), e)) > 0)
            r.err.append(buf.data(), n);
        std::fclose(e);
    }
    std::remove(errPath);
    return r;
}

#ifdef VARNELLO_CLI_PATH
// Runs the built executable through the shell.
inline CliResult RunCliExecutable(const std::vector<std::string>& args, const std::string& env = "")
{
    std::string cmd = env.empty() ? "" : env + " ";
    cmd += ShellQuote(VARNELLO_CLI_PATH);
    for (const auto& a : args)
        cmd += " " + ShellQuote(a);
    return RunShellWithErrors(cmd + " </dev/null");
}
#endif

}  // namespace TestSupport
