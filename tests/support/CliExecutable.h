#pragma once

// Starting the built varnello-cli from a forked child. The executable is
// opened once, when the test program starts, and run from that descriptor: a
// child that has dropped to another user can run it even when the checkout
// lies in a directory only its owner can enter (root's home, a 0700 temporary
// directory). When it cannot be run, the child says why.

#include "support/Fixtures.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TestSupport {

class CliDescriptor {
public:
    CliDescriptor() : fd_(::open(VARNELLO_CLI_PATH, O_RDONLY | O_CLOEXEC)), openErrno_(fd_ < 0 ? errno : 0) {}
    ~CliDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CliDescriptor(const CliDescriptor&) = delete;
    CliDescriptor& operator=(const CliDescriptor&) = delete;

    int Fd() const { return fd_; }
    int OpenErrno() const { return openErrno_; }

private:
    int fd_;
    int openErrno_;
};

inline const CliDescriptor cliDescriptor;

// Argument and environment vectors built before the fork, so that the child
// only has to exec.
class ExecVector {
public:
    explicit ExecVector(std::vector<std::string> items) : items_(std::move(items))
    {
        for (auto& s : items_)
            raw_.push_back(s.data());
        raw_.push_back(nullptr);
    }
    char* const* Raw() const { return const_cast<char* const*>(raw_.data()); }

private:
    std::vector<std::string> items_;
    std::vector<char*> raw_;
};

inline ExecVector CliArgv(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {VARNELLO_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return ExecVector(std::move(argv));
}

// Writes what went wrong in a forked child, with the errno text, to fd.
inline void ReportChildFailure(int fd, const char* what, int error)
{
    std::string text = std::string(what) + ": " + std::strerror(error) + "\n";
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// In a forked child: becomes varnello-cli, or reports why not on reportFd and
// exits with 127.
[[noreturn]] inline void ExecCli(const ExecVector& argv, char* const* envp, int reportFd = STDERR_FILENO)
{
    if (cliDescriptor.Fd() < 0) {
        ReportChildFailure(reportFd, "cannot open " VARNELLO_CLI_PATH, cliDescriptor.OpenErrno());
    } else {
        ::fexecve(cliDescriptor.Fd(), argv.Raw(), envp);
        ReportChildFailure(reportFd, "cannot run " VARNELLO_CLI_PATH, errno);
    }
    ::_exit(127);
}

}  // namespace TestSupport
