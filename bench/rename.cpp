// End-to-end benchmark of the rename run. Builds one directory of small
// tagged fake MP3 files ("track000042.mp3", tagged "Artist 042" and "Title
// 000042") on tmpfs and times, interleaved over several repetitions:
//
//   renameat      one renameat2 per file and the listing, nothing else (the
//                 new names made from the old ones, no tag read);
//   floor         the system calls of the job: the listing, then per file
//                 open, size, read of the last 128 bytes, close and one
//                 renameat2 (never replacing) to the name the tag gives;
//   cli-journal-on, cli-journal-off
//                 `varnello-cli rename DIR -f "%Artist% - %Title%" -q`.
//
// Every contender's run is checked (every file under its new name) and the
// tree put back before the next. With --latency-ms N the tree is seen
// through bench_latencyfs (N ms per operation, as a share) and the command
// line runs with --jobs 1 and --jobs 16.
//
// Usage: bench_rename [--sizes 10000,100000] [--reps 5] [--root DIR]
//                     [--latency-ms X] [--only a,b]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t AudioSize = 417;
constexpr std::size_t TrailerSize = 128;
constexpr long FuseMagic = 0x65735546;

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "bench_rename: " << message << "\n";
    std::exit(1);
}

std::string OldName(long i)
{
    char name[32];
    std::snprintf(name, sizeof name, "track%06ld.mp3", i);
    return name;
}

std::string NewName(long i)
{
    char name[64];
    std::snprintf(name, sizeof name, "Artist %03ld - Title %06ld.mp3", i % 1000, i);
    return name;
}

void Build(const fs::path& top, long count)
{
    fs::remove_all(top);
    fs::create_directories(top);
    unsigned char bytes[AudioSize + TrailerSize] = {0xFF, 0xFB, 0x90, 0x64};
    for (long i = 0; i < count; ++i) {
        unsigned char* trailer = bytes + AudioSize;
        std::memset(trailer, 0, TrailerSize);
        std::memcpy(trailer, "TAG", 3);
        std::snprintf(reinterpret_cast<char*>(trailer + 3), 31, "Title %06ld", i);
        std::snprintf(reinterpret_cast<char*>(trailer + 33), 31, "Artist %03ld", i % 1000);
        const std::string path = (top / OldName(i)).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes))
            Fail("cannot write " + path + ": " + std::strerror(errno));
        ::close(fd);
    }
}

// Every file named `name(i)`: the run's check, and after it the way back.
bool AllNamed(const fs::path& top, long count, std::string (*name)(long))
{
    long found = 0;
    for (const auto& entry : fs::directory_iterator(top))
        found += entry.is_regular_file() ? 1 : 0;
    if (found != count)
        return false;
    for (long i = 0; i < count; i += std::max(1L, count / 97))
        if (!fs::exists(top / name(i)))
            return false;
    return true;
}

void PutBack(const fs::path& top, long count)
{
    for (long i = 0; i < count; ++i) {
        if (::rename((top / NewName(i)).c_str(), (top / OldName(i)).c_str()) != 0 && errno != ENOENT)
            Fail("cannot put back " + NewName(i) + ": " + std::strerror(errno));
    }
}

std::vector<std::string> Listing(int dirFd)
{
    std::vector<std::string> names;
    DIR* dir = ::fdopendir(::dup(dirFd));
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.')
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The two floors, in this process: only their system calls are timed.
double Floor(const fs::path& top, bool readTags)
{
    const auto start = std::chrono::steady_clock::now();
    const int dirFd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : Listing(dirFd)) {
        std::string to;
        if (readTags) {
            const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            struct stat st {};
            unsigned char trailer[TrailerSize];
            if (fd < 0 || ::fstat(fd, &st) != 0 ||
                ::pread(fd, trailer, TrailerSize, st.st_size - static_cast<off_t>(TrailerSize)) !=
                    static_cast<ssize_t>(TrailerSize))
                Fail("floor: cannot read " + name);
            ::close(fd);
            to.assign(reinterpret_cast<const char*>(trailer + 33), ::strnlen(reinterpret_cast<const char*>(trailer + 33), 30));
            to += " - ";
            to.append(reinterpret_cast<const char*>(trailer + 3), ::strnlen(reinterpret_cast<const char*>(trailer + 3), 30));
            to += ".mp3";
        } else {
            to = NewName(std::atol(name.c_str() + 5));
        }
        if (::renameat2(dirFd, name.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) != 0)
            Fail("floor: cannot rename " + name + ": " + std::strerror(errno));
    }
    ::close(dirFd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Spawn(std::vector<std::string> args, const std::vector<std::string>& env)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        Fail("cannot start " + args.front());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(args.front() + " failed");
    return seconds;
}

// bench_latencyfs over the tree, unmounted when this goes.
class Share {
public:
    std::string Mount(const std::string& program, double delayMs, const fs::path& source, const fs::path& at)
    {
        if (program.empty() || !fs::exists(program))
            return "bench_latencyfs was not built (libfuse3 was not found when the build was configured)";
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return std::string("FUSE is unavailable: /dev/fuse: ") + std::strerror(errno);
        fs::create_directories(at);
        char delay[32];
        std::snprintf(delay, sizeof delay, "%.3f", delayMs);
        std::vector<std::string> args = {program, "--delay-ms", delay, source.string(), at.string()};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return std::string("cannot start bench_latencyfs: ") + std::strerror(spawned);
        at_ = at;
        for (int tries = 0; tries < 500; ++tries) {
            struct statfs st {};
            if (::statfs(at.c_str(), &st) == 0 && static_cast<long>(st.f_type) == FuseMagic)
                return {};
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return "FUSE is unavailable: bench_latencyfs could not mount";
            }
            ::usleep(20000);
        }
        return "FUSE is unavailable: bench_latencyfs did not mount within 10 s";
    }
    void Unmount()
    {
        if (pid_ > 0) {
            std::string command = "fusermount3 -u '" + at_.string() + "' 2>/dev/null";
            if (std::system(command.c_str()) != 0)
                ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
    }
    ~Share() { Unmount(); }

private:
    pid_t pid_ = 0;
    fs::path at_;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes = {10000, 100000};
    int reps = 5;
    std::optional<double> latencyMs;
    std::vector<std::string> only;
    fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    root /= "varnello-bench-rename-" + std::to_string(::getpid());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--sizes") {
            sizes.clear();
            for (const std::string& size : Split(value()))
                sizes.push_back(std::atol(size.c_str()));
        } else if (arg == "--reps") {
            reps = std::max(1, std::atoi(value().c_str()));
        } else if (arg == "--root") {
            root = fs::path(value()) / ("varnello-bench-rename-" + std::to_string(::getpid()));
        } else if (arg == "--latency-ms") {
            latencyMs = std::atof(value().c_str());
        } else if (arg == "--only") {
            only = Split(value());
        } else {
            std::cout << "Usage: bench_rename [--sizes N,N] [--reps N] [--root DIR] [--latency-ms X] [--only a,b]\n";
            return arg == "--help" ? 0 : 2;
        }
    }
    const std::string cli = VARNELLO_BENCH_CLI;
    const fs::path top = root / "tree";
    const fs::path state = root / "state";
    Share share;
    fs::path runTop = top;
    std::vector<std::pair<std::string, std::vector<std::string>>> contenders;
    const std::string format = "%Artist% - %Title%";
    if (latencyMs) {
        sizes = {std::min(sizes.front(), 10000L)};
        reps = 1;
        fs::create_directories(top);
        const std::string why = share.Mount(
#ifdef VARNELLO_BENCH_LATENCYFS
            VARNELLO_BENCH_LATENCYFS,
#else
            "",
#endif
            *latencyMs, top, root / "share");
        if (!why.empty()) {
            std::printf("Runs at %.3f ms per operation skipped: %s\n", *latencyMs, why.c_str());
            share.Unmount();
            std::error_code ignored;
            fs::remove_all(root, ignored);
            return 0;
        }
        runTop = root / "share";
        contenders = {{"floor", {}},
                      {"cli-jobs-1", {cli, "rename", runTop.string(), "-f", format, "-q", "-j", "1"}},
                      {"cli-jobs-16", {cli, "rename", runTop.string(), "-f", format, "-q", "-j", "16"}}};
    } else {
        contenders = {{"renameat", {}},
                      {"floor", {}},
                      {"cli-journal-on", {cli, "rename", top.string(), "-f", format, "-q"}},
                      {"cli-journal-off", {cli, "rename", top.string(), "-f", format, "-q"}}};
    }
    if (!only.empty())
        std::erase_if(contenders, [&](const auto& c) { return std::find(only.begin(), only.end(), c.first) == only.end(); });

    std::printf("| contender | files | median s | files/s | x floor | x renameat | us/file |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const long count : sizes) {
        Build(top, count);
        std::map<std::string, std::vector<double>> times;
        for (int rep = 0; rep < reps; ++rep) {
            for (const auto& [name, args] : contenders) {
                fs::remove_all(state);
                ::sync();
                double seconds = 0;
                if (name == "renameat" || name == "floor")
                    seconds = Floor(runTop, name == "floor");
                else
                    seconds = Spawn(args, {"XDG_STATE_HOME=" + state.string(),
                                           name == "cli-journal-off" ? "VARNELLO_JOURNAL=off" : "VARNELLO_JOURNAL=on"});
                if (!AllNamed(top, count, NewName))
                    Fail(name + " did not rename every file");
                times[name].push_back(seconds);
                PutBack(top, count);
                if (!AllNamed(top, count, OldName))
                    Fail("the tree could not be put back after " + name);
            }
        }
        const double floor = times.count("floor") ? Median(times["floor"]) : 0;
        const double renameat = times.count("renameat") ? Median(times["renameat"]) : 0;
        for (const auto& [name, args] : contenders) {
            const double m = Median(times[name]);
            std::printf("| %s | %ld | %.3f | %.0f | %s | %s | %.2f |\n", name.c_str(), count, m, count / m,
                        floor > 0 ? std::to_string(m / floor).substr(0, 4).c_str() : "",
                        renameat > 0 ? std::to_string(m / renameat).substr(0, 4).c_str() : "", m / count * 1e6);
            std::fflush(stdout);
        }
    }
    share.Unmount();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
