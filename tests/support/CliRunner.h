#pragma once

// Runs varnello-cli in process, or the built executable, and captures its output.

#include "cli/Cli.h"
#if defined(VARNELLO_CLI_PATH) && !defined(_WIN32)
#include "support/CliExecutable.h"
#endif
#include "support/Fixtures.h"
#include "support/Shell.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include "support/WindowsProcess.h"
#else
#include <sys/wait.h>
#endif

namespace TestSupport {

// standardInput, when given, is what the command reads from standard input.
inline CliResult RunCliInProcess(std::vector<std::string> args, const std::string* standardInput = nullptr)
{
    args.insert(args.begin(), "varnello-cli");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    CliResult r;
    VarnelloCli::StandardInput in;
    if (standardInput)
        in = [standardInput](std::string& bytes) {
            bytes = *standardInput;
            return Platform::Error::None;
        };
    r.exitCode = VarnelloCli::Run(static_cast<int>(argv.size()), argv.data(), out, err, in);
    r.out = out.str();
    r.err = err.str();
    return r;
}

#ifndef _WIN32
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

#endif  // !_WIN32

#if defined(VARNELLO_CLI_PATH) && !defined(_WIN32)
// The test program's environment with each NAME=value of overrides put in.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& o : overrides)
            replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// Runs the built executable with standard input from /dev/null; env holds
// NAME=value settings added to the environment. When it cannot be started,
// err says why and the exit code is 127.
inline CliResult RunCliExecutable(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    CliResult r;
    char errPath[] = "/tmp/varnello-cli-err-XXXXXX";
    const int errFd = ::mkostemp(errPath, O_CLOEXEC);
    if (errFd < 0) {
        r.err = std::string("cannot create a file for standard error: ") + std::strerror(errno);
        return r;
    }
    ::unlink(errPath);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        r.err = std::string("cannot create a pipe: ") + std::strerror(errno);
        ::close(errFd);
        return r;
    }
    const ExecVector argv = CliArgv(args);
    const ExecVector envp(EnvironmentWith(env));
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        if (::dup2(errFd, STDERR_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 || in < 0 ||
            ::dup2(in, STDIN_FILENO) < 0) {
            ReportChildFailure(errFd, "cannot set up standard input and output", errno);
            ::_exit(127);
        }
        ExecCli(argv, envp.Raw());
    }
    ::close(out[1]);
    if (pid < 0) {
        r.err = std::string("fork failed: ") + std::strerror(errno);
        ::close(out[0]);
        ::close(errFd);
        return r;
    }
    r.out = ReadToEnd(out[0]);
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::lseek(errFd, 0, SEEK_SET);
    r.err = ReadToEnd(errFd);
    ::close(errFd);
    return r;
}
#endif

}  // namespace TestSupport
