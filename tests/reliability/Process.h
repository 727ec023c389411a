#pragma once

// Starting the built varnello-cli as a separate process with the conditions a
// reliability test needs: another user, a file-size limit, its own home, a
// kill at a chosen moment. On Windows: its own profile folders and a
// TerminateProcess at a chosen moment.

#ifdef _WIN32

#include "support/UserDirectories.h"
#include "support/WindowsProcess.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Reliability {

struct Launch {
    std::vector<std::string> args;  // after the program name
    std::string home;               // the profile's folders go below it when set
    std::string outPath, errPath;   // where standard output and error go ("" = NUL)
};

struct Finished {
    int exitCode = -1;
};

inline bool Killed(const Finished& f)
{
    return f.exitCode == TestSupport::TerminatedExitCode;
}

inline TestSupport::StartedProcess::Options OptionsOf(const Launch& launch)
{
    TestSupport::StartedProcess::Options options;
    options.args = {TestSupport::CliExecutablePath()};
    options.args.insert(options.args.end(), launch.args.begin(), launch.args.end());
    if (!launch.home.empty())
        options.env = {TestSupport::StateHomeSetting(launch.home + "\\state"),
                       TestSupport::ConfigHomeSetting(launch.home + "\\config")};
    options.outPath = launch.outPath.empty() ? "NUL" : launch.outPath;
    options.errPath = launch.errPath.empty() ? "NUL" : launch.errPath;
    return options;
}

// A program started and not yet waited for.
using Running = std::unique_ptr<TestSupport::StartedProcess>;

inline Running Start(const Launch& launch)
{
    auto process = std::make_unique<TestSupport::StartedProcess>(OptionsOf(launch));
    if (!process->Problem().empty())
        throw std::runtime_error("varnello-cli did not start: " + process->Problem());
    return process;
}

inline Finished Wait(const Running& process)
{
    return Finished{process->Wait()};
}

inline Finished Run(const Launch& launch)
{
    return Wait(Start(launch));
}

// Starts the program and ends it with TerminateProcess once it has printed
// this many lines (or ended by itself).
inline Finished KillAfterLines(const Launch& launch, long lines)
{
    TestSupport::StartedProcess::Options options = OptionsOf(launch);
    options.outPath.clear();  // a pipe, read here
    TestSupport::StartedProcess process(options);
    if (!process.Problem().empty())
        throw std::runtime_error("varnello-cli did not start: " + process.Problem());
    process.ReadLines(lines);
    process.Terminate();
    return Finished{process.Wait()};
}

}  // namespace Reliability

#else

#include "support/CliExecutable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Reliability {

inline constexpr uid_t Nobody = 65534;

struct Launch {
    std::vector<std::string> args;   // after the program name
    bool asNobody = false;
    std::optional<rlim_t> fileSizeLimit;
    std::optional<rlim_t> addressSpaceLimit;  // bytes of memory it may map, its threads' stacks included
    std::string home;                // HOME and the XDG directories go below it when set
    std::string outPath, errPath;    // where standard output and error go ("" = /dev/null)
    int outFd = -1;                  // when >= 0, standard output goes here instead (a pipe)
};

struct Finished {
    int exitCode = -1;   // -1 when it died of a signal
    int signal = 0;
};

// A program started and not yet waited for.
using Running = pid_t;

// Forks and execs varnello-cli; returns the child's pid. When the child cannot
// be set up or started, throws with the reason it reported.
inline pid_t Start(const Launch& launch)
{
    const TestSupport::ExecVector argv = TestSupport::CliArgv(launch.args);

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    if (!launch.home.empty()) {
        env.push_back("HOME=" + launch.home);
        env.push_back("XDG_CONFIG_HOME=" + launch.home + "/config");
        env.push_back("XDG_STATE_HOME=" + launch.home + "/state");
        env.push_back("XDG_DATA_HOME=" + launch.home + "/data");
        env.push_back("XDG_CACHE_HOME=" + launch.home + "/cache");
    }
    const TestSupport::ExecVector envp(std::move(env));

    // Closed by the exec: anything read from it is the child's reason for failing.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe failed: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0) {
        ::close(report[0]);
        const int fd = report[1];
        auto fail = [fd](const char* what) {
            TestSupport::ReportChildFailure(fd, what, errno);
            ::_exit(127);
        };
        auto redirect = [&](const std::string& path, int target) {
            const int f = ::open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (f < 0 || ::dup2(f, target) < 0)
                fail("cannot redirect output");
            ::close(f);
        };
        if (launch.outFd >= 0) {
            if (::dup2(launch.outFd, STDOUT_FILENO) < 0)
                fail("cannot redirect standard output");
        } else {
            redirect(launch.outPath, STDOUT_FILENO);
        }
        redirect(launch.errPath, STDERR_FILENO);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) {
            ::dup2(in, STDIN_FILENO);
            ::close(in);
        }
        if (launch.asNobody) {
            if (::setgroups(0, nullptr) != 0 && errno != EPERM)
                fail("cannot drop the supplementary groups");
            if (::setresgid(Nobody, Nobody, Nobody) != 0 || ::setresuid(Nobody, Nobody, Nobody) != 0)
                fail("cannot become user 65534");
        }
        if (launch.addressSpaceLimit) {
            const rlimit limit{*launch.addressSpaceLimit, *launch.addressSpaceLimit};
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                fail("cannot set the address-space limit");
        }
        if (launch.fileSizeLimit) {
            // Ignored here as well as by the program, so the limit fails a write with EFBIG.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                fail("cannot set the file-size limit");
        }
        TestSupport::ExecCli(argv, envp.Raw(), fd);
    }
    ::close(report[1]);
    const std::string reason = TestSupport::ReadToEnd(report[0]);
    ::close(report[0]);
    if (!reason.empty()) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        throw std::runtime_error("varnello-cli did not start: " + reason);
    }
    return pid;
}

inline Finished Wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    Finished f;
    if (WIFEXITED(status))
        f.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        f.signal = WTERMSIG(status);
    return f;
}

inline Finished Run(const Launch& launch)
{
    return Wait(Start(launch));
}

inline bool Killed(const Finished& f)
{
    return f.signal == SIGKILL;
}

// Starts the program and kills it once it has printed this many lines (or
// ended by itself).
inline Finished KillAfterLines(Launch launch, long lines)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    launch.outFd = fds[1];
    const pid_t pid = Start(launch);
    ::close(fds[1]);
    long seen = 0;
    char buffer[4096];
    while (seen < lines) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen += std::count(buffer, buffer + n, '\n');
    }
    ::kill(pid, SIGKILL);
    ::close(fds[0]);
    return Wait(pid);
}

}  // namespace Reliability

#endif  // _WIN32
