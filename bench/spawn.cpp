// Starts one program and reports its wall time and peak resident set.
//
// The peak a parent learns from wait4 includes the memory of the process that
// started the child (vfork and fork both hand over the parent's pages before
// the exec), so the benchmark, which holds the list of a whole tree, starts
// every contender through this small program instead.
//
// Usage: bench_spawn REPORT PROGRAM [ARGS...]
// Writes "exit=N seconds=S cpu_seconds=C maxrss_kib=K" to REPORT (C: user and
// system time); exits with the program's code.
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_spawn REPORT PROGRAM [ARGS...]\n");
        return 127;
    }
    timespec start {}, end {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror(argv[2]);
        return 127;
    }
    int status = 0;
    rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return 127;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (FILE* report = std::fopen(argv[1], "w")) {
        std::fprintf(report, "exit=%d seconds=%.6f cpu_seconds=%.6f maxrss_kib=%ld\n", code, seconds, cpu,
                     usage.ru_maxrss);
        std::fclose(report);
    }
    return code;
}
