// End-to-end benchmark of the batch run. Builds trees of small fake MP3 files
// on tmpfs, then times, interleaved over several repetitions, the floor
// program (one open per file, and the older two), `varnello-cli batch` with
// the journal on and off, and the window program's batch path, first on
// untagged files (the append path) and then on the tagged ones (the overwrite
// path). Prints medians as a table.
//
// With --latency-ms N the trees are seen through bench_latencyfs, which waits
// N ms in every file operation as a network share does, and kid3-cli's
// `totag`, where installed, runs on the same mount as a peer.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this for the program to declare. RunOnce copies it entry by entry to build a
// contender's environment, while LatencyMount hands it to its child unchanged.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// One MPEG-1 Layer III frame at 128 kbit/s, 44.1 kHz: header, then silence.
constexpr std::size_t FakeMp3Size = 417;
// BuildTree copies these to the start of each fake file and leaves the rest of the frame zero.
constexpr unsigned char FrameHeaderBytes[4] = {0xFF, 0xFB, 0x90, 0x64};
// CheckTagged adds this to the untagged size, so a default file of 417 bytes has to measure 545
// once tagged.
constexpr std::size_t TrailerSize = 128;

// The name every ratio is taken against.
constexpr const char* FloorName = "floor";
// The runs over a slow share, where the defaults above would take hours.
const std::vector<long> LatencySizes = {10000};
constexpr int LatencyReps = 1;
// Files in flight at once for the parallel command-line run.
constexpr int LatencyJobs = 16;

struct Options {
    std::vector<long> sizes = {10000, 100000};
    int reps = 5;
    bool sizesGiven = false;
    bool repsGiven = false;
    std::optional<double> latencyMs;  // set: run through bench_latencyfs
    std::string latencyFsPath;
    std::string kid3Path;
    long perDir = 0;  // 0: one flat directory
    int depth = 1;    // with perDir: how deep the album directories lie
    long fileSize = static_cast<long>(FakeMp3Size);
    bool id3v2 = false;  // each file starts with a small ID3v2 tag (title and artist)
    long nameBytes = 0;  // 0: the short names; else every name this long, its title too long for a tag
    std::string root;
    std::string stateRoot;  // where the journals go; empty: next to the trees
    std::string floorPath;
    std::string cliPath;
    std::string windowPath;
    std::string spawnPath;
    std::vector<std::string> only;  // contender names; empty: all
    bool keep = false;
};

// Both paths lead to the same files, but the list in files is always built under top. Resetting
// and checking therefore go straight to the underlying directory and never pay the delay of the
// mount.
struct Tree {
    fs::path top;     // where the files are made, reset and checked
    fs::path runTop;  // what the contenders are given: top, or its view through a mount
    // Doubles as the offset at which a trailer has to begin, which is where CheckTagged looks for
    // it.
    off_t fileSize = FakeMp3Size;  // untagged
    std::vector<std::string> files;
};

// Takes errno as it stands on entry, so call it straight after the failing call, before anything
// else can overwrite the value.
std::string ErrnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// std::exit runs the destructors of static objects but not those of locals in main. The mount is
// thus taken down, while the work directory stays on disk.
[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "bench_e2e: " << message << "\n";
    std::exit(1);
}

void WriteWhole(const std::string& path, const unsigned char* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail(ErrnoText("create " + path));
    // A short write counts as a failure too, because the later size checks rely on each file
    // having its full length.
    if (::write(fd, data, size) != static_cast<ssize_t>(size))
        Fail(ErrnoText("write " + path));
    ::close(fd);
}

// Files bigger than one frame are sparse beyond it: only the end is ever read.
Tree BuildTree(const fs::path& top, long count, const Options& options)
{
    const long perDir = options.perDir;
    Tree tree;
    tree.top = top;
    tree.runTop = top;
    tree.fileSize = options.fileSize;
    fs::remove_all(top);
    fs::create_directories(top);
    fs::path shelf = top;
    for (int level = 2; level <= options.depth; ++level)
        shelf /= "Level " + std::to_string(level);
    fs::create_directories(shelf);
    unsigned char content[FakeMp3Size] = {};
    std::memcpy(content, FrameHeaderBytes, sizeof FrameHeaderBytes);
    tree.files.reserve(static_cast<std::size_t>(count));
    char name[96];
    // With --id3v2 the file's first bytes are an ID3v2.3 tag of two frames
    // and some padding, as a tagger leaves it; the frame header follows.
    auto withId3v2 = [&](long i) {
        char title[32], artist[32];
        std::snprintf(title, sizeof title, "Tag Title %05ld", i);
        std::snprintf(artist, sizeof artist, "Tag Artist %05ld", i);
        std::string frames;
        for (const auto& [id, text] : {std::pair<const char*, const char*>{"TIT2", title}, {"TPE1", artist}}) {
            const std::size_t n = std::strlen(text) + 1;
            frames += id;
            frames += std::string{0, 0, 0, static_cast<char>(n), 0, 0, 0};
            frames += text;
        }
        frames.resize(frames.size() + 64, '\0');
        std::string tag = "ID3";
        tag += std::string{3, 0, 0, 0, 0, static_cast<char>(frames.size() >> 7), static_cast<char>(frames.size() & 0x7F)};
        tag += frames;
        tag.append(reinterpret_cast<const char*>(content), sizeof content - tag.size());
        return tag;
    };
    for (long i = 0; i < count; ++i) {
        fs::path dir = top;
        if (perDir > 0) {
            dir = shelf;
            std::snprintf(name, sizeof name, "Album %05ld", i / perDir);
            dir /= name;
            if (i % perDir == 0)
                fs::create_directory(dir);
        }
        std::snprintf(name, sizeof name, "Artist %05ld - Title %05ld", i, i);
        std::string fileName = name;
        // Long names: the title goes on in words past the 30 characters a
        // tag holds, so that every file gets its "cut" warning.
        for (int word = 0; static_cast<long>(fileName.size() + 4) < options.nameBytes; ++word)
            fileName += " Word";
        if (options.nameBytes > 0 && static_cast<long>(fileName.size() + 4) > options.nameBytes)
            fileName.resize(static_cast<std::size_t>(std::max<long>(options.nameBytes - 4, 26)));
        if (fileName.back() == ' ')
            fileName.back() = 'x';
        fileName += ".mp3";
        tree.files.push_back((dir / fileName).string());
        if (options.id3v2) {
            const std::string tagged = withId3v2(i);
            WriteWhole(tree.files.back(), reinterpret_cast<const unsigned char*>(tagged.data()), tagged.size());
        } else {
            WriteWhole(tree.files.back(), content, sizeof content);
        }
        if (tree.fileSize > static_cast<off_t>(sizeof content) && ::truncate(tree.files.back().c_str(), tree.fileSize) != 0)
            Fail(ErrnoText("truncate " + tree.files.back()));
    }
    // A few entries that do not qualify, as in any real library.
    const unsigned char cover[16] = {};
    WriteWhole((top / "cover.jpg").string(), cover, sizeof cover);
    WriteWhole((top / "notes.txt").string(), cover, sizeof cover);
    return tree;
}

// Back to the untagged state: every file at its original size.
void ResetUntagged(const Tree& tree)
{
    // Cutting the length drops a trailer if there is one and changes nothing if there is none, so
    // this works after a complete, partial or failed run. The bytes before the trailer are not
    // rewritten.
    for (const auto& file : tree.files)
        if (::truncate(file.c_str(), tree.fileSize) != 0)
            Fail(ErrnoText("truncate " + file));
}

// Every file carries exactly one trailer; empty when so, else what is wrong.
std::string CheckTagged(const Tree& tree)
{
    for (const auto& file : tree.files) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0)
            return ErrnoText("stat " + file);
        // The exact size is what catches a second trailer: a run that appended again instead of
        // overwriting would leave 417 + 256 = 673 bytes where 545 are expected.
        const off_t expected = tree.fileSize + static_cast<off_t>(TrailerSize);
        if (st.st_size != expected)
            return file + ": size " + std::to_string(st.st_size) + ", expected " + std::to_string(expected);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        char id[3] = {};
        // The tests run left to right, so pread is not reached with a failed descriptor. Only the
        // three marker bytes are compared; the fields behind them are not looked at.
        const bool ok = fd >= 0 && ::pread(fd, id, 3, tree.fileSize) == 3 && std::memcmp(id, "TAG", 3) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return file + ": no trailer";
    }
    return {};
}

// Every file back at its untagged size; empty when so, else what is wrong.
std::string CheckUntagged(const Tree& tree)
{
    for (const auto& file : tree.files) {
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0)
            return ErrnoText("stat " + file);
        if (st.st_size != tree.fileSize)
            return file + ": size " + std::to_string(st.st_size) + ", expected " + std::to_string(tree.fileSize);
    }
    return {};
}

// The run each contender's "x cli" is taken against: the text run with the
// same journal setting, and for an undo the run it undoes.
std::map<std::string, std::string> CliCounterparts(bool latency)
{
    return {
        {"window", "cli-journal-on"},
        {"cli-json-journal-on", "cli-journal-on"},
        {"cli-json-journal-off", "cli-journal-off"},
        {"cli-extended", "cli-journal-on"},
        // Against a run from names that reads no ID3v2 tag: the quiet one.
        {"cli-from-tags", "cli-quiet"},
        {"cli-undo", latency ? "cli-jobs-16" : "cli-journal-on"},
        {"cli-undo-jobs-1", "cli-jobs-1"},
    };
}

struct Contender {
    std::string name;
    std::vector<std::string> argv;              // DIR is substituted for "{DIR}"
    std::vector<std::string> env;               // NAME=VALUE added to the environment
    bool selfTimed = false;                     // the program reports its own run time
    std::string notRun;                         // set: listed in the table with this reason, not run
    // An undo: this run (untimed, with the same environment) makes what
    // argv undoes, and the files are checked to be as before it.
    std::vector<std::string> setup = {};
};

// Only the last step of RunOnce sets ok, so the timing fields may already be filled in when a run
// has failed. Test ok before using them.
struct RunResult {
    bool ok = false;
    std::string error;
    double seconds = 0;
    double cpuSeconds = 0;
    long maxRssKiB = 0;
    std::optional<double> gapMs;
};

// Splits on white space and then at the first equals sign, so "seconds=1.25 maxrss_kib=2048" gives
// two entries. Words without an equals sign are ignored, and a key that comes twice keeps its last
// value.
std::map<std::string, std::string> ParseKeyValues(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const auto eq = word.find('=');
        if (eq != std::string::npos)
            values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

// A file that cannot be opened gives an empty string, so callers see a missing report and an empty
// one alike.
std::string ReadFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

enum class Expect { Tagged, Untagged, Nothing };

RunResult RunOnce(const std::string& spawnPath, const Contender& contender, const Tree& tree, const fs::path& work,
                  Expect expect = Expect::Tagged)
{
    RunResult result;
    const fs::path reportPath = work / "spawn-report.txt";
    std::vector<std::string> args = {spawnPath, reportPath.string()};
    for (const auto& arg : contender.argv)
        args.push_back(arg == "{DIR}" ? tree.runTop.string() : arg);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The environment: ours, minus what the contender sets, plus its settings.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool overridden = key == "VARNELLO_JOURNAL";
        for (const auto& add : contender.env)
            overridden = overridden || add.substr(0, add.find('=')) == key;
        if (!overridden)
            envStrings.push_back(entry);
    }
    for (const auto& add : contender.env)
        envStrings.push_back(add);
    std::vector<char*> envp;
    for (auto& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const fs::path outPath = work / "stdout.txt";
    const fs::path errPath = work / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     contender.selfTimed ? outPath.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    fs::remove(reportPath);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.error = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            result.error = ErrnoText("wait4");
            return result;
        }
    }
    const auto report = ParseKeyValues(ReadFileText(reportPath));
    if (!report.contains("seconds") || !report.contains("maxrss_kib")) {
        result.error = "no report from " + spawnPath;
        return result;
    }
    result.seconds = std::stod(report.at("seconds"));
    result.maxRssKiB = std::stol(report.at("maxrss_kib"));
    if (report.contains("cpu_seconds"))
        result.cpuSeconds = std::stod(report.at("cpu_seconds"));

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string err = ReadFileText(errPath);
        if (err.size() > 300)
            err.resize(300);
        std::replace(err.begin(), err.end(), '\n', ' ');  // one table row
        result.error = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                         : "killed by signal " + std::to_string(WTERMSIG(status));
        if (!err.empty())
            result.error += ": " + err;
        return result;
    }
    if (contender.selfTimed) {
        const auto values = ParseKeyValues(ReadFileText(outPath));
        const auto run = values.find("run_seconds");
        if (run == values.end()) {
            result.error = "no run_seconds in its output";
            return result;
        }
        result.seconds = std::stod(run->second);
        if (auto gap = values.find("max_gap_ms"); gap != values.end())
            result.gapMs = std::stod(gap->second);
        if (auto lines = values.find("log_lines"); lines != values.end() &&
                                                    std::stol(lines->second) != static_cast<long>(tree.files.size())) {
            result.error = "log has " + lines->second + " lines, expected " + std::to_string(tree.files.size());
            return result;
        }
    }
    if (expect == Expect::Tagged) {
        if (std::string wrong = CheckTagged(tree); !wrong.empty()) {
            result.error = "tree not tagged: " + wrong;
            return result;
        }
    } else if (expect == Expect::Untagged) {
        if (std::string wrong = CheckUntagged(tree); !wrong.empty()) {
            result.error = "tree not put back: " + wrong;
            return result;
        }
    }
    result.ok = true;
    return result;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3 and 10 give 2.5. The list must not be empty, or the index would run out of range, so
// each caller tests for that first.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One entry of seconds and cpuSeconds is added per good run, so the two have equal length. gapsMs
// grows only when a program reported a gap, and maxRssKiB holds the highest value over the
// repetitions, not a median.
struct Series {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<double> gapsMs;
    long maxRssKiB = 0;
    std::string error;
};

// Key: contender, size, phase.
using Results = std::map<std::tuple<std::string, long, std::string>, Series>;

// Empty parts are dropped, so "1000,,5000" gives two entries and an empty text gives none. For
// PATH this means that empty components are skipped.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

void Usage()
{
    std::cout << "usage: bench_e2e [--sizes N,N...] [--reps N] [--per-dir N [--depth N]] [--file-size BYTES] [--id3v2]\n"
                 "                 [--name-bytes N]\n"
                 "                 [--root DIR] [--journal-root DIR]\n"
                 "                 [--spawn PATH] [--floor PATH] [--cli PATH] [--window PATH] [--only NAME,...] [--keep]\n"
                 "                 [--latency-ms X [--latencyfs PATH] [--kid3 PATH]]\n"
                 "contenders: floor, \"floor (two opens)\", cli-journal-on, cli-journal-off, cli-extended,\n"
                 "cli-json-journal-on, cli-json-journal-off (batch --json), cli-quiet (batch -q), cli-from-tags\n"
                 "(batch --from-tags; with --id3v2 every file starts with a small ID3v2 tag), cli-undo (undo of\n"
                 "a batch with the journal, the batch untimed), window;\n"
                 "with --latency-ms (default " << LatencySizes.front() << " files, " << LatencyReps
              << " repetition): floor, \"floor (two opens)\", cli-journal-on,\n"
                 "cli-jobs-1 and cli-jobs-" << LatencyJobs << " (once batch has --jobs), cli-undo (undo's default)\n"
                 "and cli-undo-jobs-1 (once undo has --jobs), kid3-cli,\n"
                 "and the window when --only names it\n";
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
#ifdef VARNELLO_BENCH_FLOOR
    options.floorPath = VARNELLO_BENCH_FLOOR;
#endif
#ifdef VARNELLO_BENCH_SPAWN
    options.spawnPath = VARNELLO_BENCH_SPAWN;
#endif
#ifdef VARNELLO_BENCH_CLI
    options.cliPath = VARNELLO_BENCH_CLI;
#endif
#ifdef VARNELLO_BENCH_WINDOW
    options.windowPath = VARNELLO_BENCH_WINDOW;
#endif
#ifdef VARNELLO_BENCH_LATENCYFS
    options.latencyFsPath = VARNELLO_BENCH_LATENCYFS;
#endif
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--sizes") {
            options.sizesGiven = true;
            options.sizes.clear();
            for (const auto& part : Split(value(), ','))
                options.sizes.push_back(std::stol(part));
        } else if (arg == "--reps") {
            options.reps = std::max(1, std::stoi(value()));
            options.repsGiven = true;
        } else if (arg == "--per-dir") {
            options.perDir = std::stol(value());
        } else if (arg == "--depth") {
            options.depth = std::max(1, std::stoi(value()));
        } else if (arg == "--id3v2") {
            options.id3v2 = true;
        } else if (arg == "--name-bytes") {
            options.nameBytes = std::stol(value());
        } else if (arg == "--file-size") {
            options.fileSize = std::stol(value());
        } else if (arg == "--root") {
            options.root = value();
        } else if (arg == "--journal-root") {
            options.stateRoot = value();
        } else if (arg == "--floor") {
            options.floorPath = value();
        } else if (arg == "--spawn") {
            options.spawnPath = value();
        } else if (arg == "--cli") {
            options.cliPath = value();
        } else if (arg == "--window") {
            options.windowPath = value();
        } else if (arg == "--latency-ms") {
            options.latencyMs = std::stod(value());
            if (!(*options.latencyMs >= 0))
                Fail("--latency-ms takes a time of 0 or more");
        } else if (arg == "--latencyfs") {
            options.latencyFsPath = value();
        } else if (arg == "--kid3") {
            options.kid3Path = value();
        } else if (arg == "--only") {
            options.only = Split(value(), ',');
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            Usage();
            std::exit(2);
        }
    }
    if (options.latencyMs && !options.sizesGiven)
        options.sizes = LatencySizes;
    if (options.latencyMs && !options.repsGiven)
        options.reps = LatencyReps;
    if (options.sizes.empty())
        Fail("no sizes");
    if (options.depth > 1 && options.perDir <= 0)
        Fail("--depth needs --per-dir");
    if (options.fileSize < static_cast<long>(FakeMp3Size))
        Fail("--file-size is at least " + std::to_string(FakeMp3Size));
    if (options.spawnPath.empty())
        Fail("no --spawn program");
    return options;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A program found on PATH; empty when there is none.
std::string FindOnPath(const std::string& name)
{
    // getenv gives null when the variable is not set, which is treated like an empty search path.
    const char* path = std::getenv("PATH");
    for (const auto& dir : Split(path ? path : "", ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Standard output and error of a short command, or empty when it cannot run.
std::string CaptureOutput(const std::vector<std::string>& args)
{
    // Each argument is put in single quotes so that the shell takes it literally. A quote inside
    // closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string command;
    for (const auto& arg : args) {
        command += " '";
        for (char c : arg)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    command += " 2>&1";
    // The command's exit status is not passed on, so callers have to judge by the text alone.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, got);
    ::pclose(pipe);
    return text;
}

// Compared with the type that statfs reports, to tell a mounted directory from the plain one
// beneath it.
constexpr long FuseSuperMagic = 0x65735546;

// bench_latencyfs over one directory, unmounted when this goes.
class LatencyMount {
public:
    // Empty when mounted, else why not.
    std::string Mount(const std::string& program, double delayMs, const fs::path& source, const fs::path& mount,
                      const fs::path& log)
    {
        // Checks the program and the device first, so that the usual reasons for having no FUSE
        // give a clear message before any process is started.
        if (program.empty() || !fs::exists(program))
            return "bench_latencyfs was not built (libfuse3 was not found when the build was configured)";
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return ErrnoText("FUSE is unavailable: /dev/fuse");
        fs::create_directories(mount);
        const std::string delay = Fixed(delayMs, 3);
        std::vector<std::string> args = {program, "--delay-ms", delay, source.string(), mount.string()};
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            // After a failed start the value of the pid is unspecified, and Unmount would
            // otherwise wait for, or signal, a process that is not ours.
            pid_ = 0;
            return "cannot start " + program + ": " + std::strerror(spawned);
        }
        mount_ = mount;
        // Up when the directory is a FUSE mount; a file system that cannot mount exits.
        for (int tries = 0; tries < 500; ++tries) {
            // statfs succeeds on the plain directory as well, so success alone proves nothing;
            // only the changed type shows that the mount has appeared.
            struct statfs st {};
            if (::statfs(mount.c_str(), &st) == 0 && static_cast<long>(st.f_type) == FuseSuperMagic) {
                mounted_ = true;
                return {};
            }
            int status = 0;
            // With WNOHANG the call returns 0 while the child is still running, and its pid once
            // it has ended. It has then been reaped, so pid_ is cleared to keep Unmount from
            // waiting for it again.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                std::string why = ReadFileText(log);
                while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
                    why.pop_back();
                return "FUSE is unavailable: bench_latencyfs could not mount" + (why.empty() ? "" : ": " + why);
            }
            ::usleep(20000);
        }
        // After 500 tries of 20 ms each the process is still running but has mounted nothing.
        // mounted_ is still false, so this call only ends the process.
        Unmount();
        return "FUSE is unavailable: bench_latencyfs did not mount within 10 s";
    }

    // Can be called repeatedly: each half clears its own mark, so main can unmount early and the
    // destructor then finds nothing to do. The same holds for a run without latency, where nothing
    // was mounted.
    void Unmount()
    {
        if (mounted_) {
            const std::string fusermount = FindOnPath("fusermount3");
            bool done = false;
            // fusermount3 lets an ordinary user unmount and prints nothing on success, so any
            // output counts as failure.
            if (!fusermount.empty())
                done = CaptureOutput({fusermount, "-u", mount_.string()}).empty();
            // Second attempt, made directly: MNT_DETACH takes the mount out of the tree even while
            // it is still in use. EINVAL is not reported, as it is what the call gives when the
            // path is no mount point.
            if (!done && ::umount2(mount_.c_str(), MNT_DETACH) != 0 && errno != EINVAL)
                std::cerr << "bench_e2e: " << ErrnoText("unmount " + mount_.string()) << "\n";
            mounted_ = false;
        }
        if (pid_ > 0) {
            int status = 0;
            // The file system process gets up to 5 s, 250 tries of 20 ms, to end by itself. If
            // this loop reaps it, the check that follows returns -1 and not 0, so no signal goes
            // to a pid that is no longer ours.
            for (int tries = 0; tries < 250 && ::waitpid(pid_, &status, WNOHANG) == 0; ++tries)
                ::usleep(20000);
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGTERM);
                ::waitpid(pid_, &status, 0);
            }
            pid_ = 0;
        }
    }

    ~LatencyMount() { Unmount(); }

private:
    // 0 means that there is no child left to reap.
    pid_t pid_ = 0;
    fs::path mount_;
    // Set only once the FUSE type has been seen, so a failed start does not lead to an unmount
    // attempt.
    bool mounted_ = false;
};

// Static, so that a Fail() on the way still unmounts.
LatencyMount TheMount;

// /dev/shm is a tmpfs on Linux, which keeps the disk out of the figures. Without write access
// there, the system's temporary directory is used, whatever that lies on.
std::string DefaultRoot()
{
    if (::access("/dev/shm", W_OK) == 0 && fs::is_directory("/dev/shm"))
        return "/dev/shm";
    return fs::temp_directory_path().string();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    if (options.root.empty())
        options.root = DefaultRoot();
    const fs::path work = fs::path(options.root) / ("varnello-bench-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "config");
    // The journals of the runs: by default on the same tmpfs; --journal-root
    // puts them on another file system (a disk, as for most users).
    const fs::path state = options.stateRoot.empty()
                               ? work / "state"
                               : fs::path(options.stateRoot) / ("varnello-bench-state-" + std::to_string(::getpid()));
    fs::create_directories(state);
    const std::string xdg = "XDG_CONFIG_HOME=" + (work / "config").string();
    const std::string xdgState = "XDG_STATE_HOME=" + state.string();

    std::vector<Contender> contenders;
    const std::string subdirs = options.perDir > 0 ? "--subdirs" : "";
    auto withSubdirs = [&](std::vector<std::string> argv) {
        if (!subdirs.empty())
            argv.push_back(subdirs);
        return argv;
    };
    if (!options.floorPath.empty()) {
        contenders.push_back({FloorName, withSubdirs({options.floorPath, "{DIR}"}), {}, false, {}});
        contenders.push_back({"floor (two opens)", withSubdirs({options.floorPath, "{DIR}", "--two-opens"}), {}, false, {}});
    }
    const bool latency = options.latencyMs.has_value();
    // The serial command-line run the parallel one and the peer are set against.
    std::string serialName = "cli-journal-on";
    const std::string parallelName = "cli-jobs-" + std::to_string(LatencyJobs);
    if (!options.cliPath.empty() && !latency) {
        contenders.push_back({"cli-journal-on", withSubdirs({options.cliPath, "batch", "{DIR}"}), {xdg, xdgState}, false, {}});
        contenders.push_back({"cli-journal-off", withSubdirs({options.cliPath, "batch", "{DIR}"}),
                              {xdg, xdgState, "VARNELLO_JOURNAL=off"}, false, {}});
        // The same runs with a JSON line per file instead of the text line.
        contenders.push_back({"cli-json-journal-on", withSubdirs({options.cliPath, "batch", "--json", "{DIR}"}),
                              {xdg, xdgState}, false, {}});
        contenders.push_back({"cli-json-journal-off", withSubdirs({options.cliPath, "batch", "--json", "{DIR}"}),
                              {xdg, xdgState, "VARNELLO_JOURNAL=off"}, false, {}});
        // The same run with an extended format that fills the same fields
        // (the album's folder too, in a tree of them), against cli-journal-on.
        contenders.push_back(
            {"cli-extended",
             withSubdirs(options.perDir > 0
                             ? std::vector<std::string>{options.cliPath, "batch", "-f", "%Album%/%Artist% - %Title%", "{DIR}"}
                             : std::vector<std::string>{options.cliPath, "batch", "--whole-separators", "{DIR}"}),
             {xdg, xdgState}, false, {}});
        // A run from names without its warnings, which then reads no ID3v2
        // tag: the six system calls of the floor.
        contenders.push_back({"cli-quiet", withSubdirs({options.cliPath, "batch", "-q", "{DIR}"}), {xdg, xdgState},
                              false, {}});
        // The undo of a run with the journal: the run untimed, then its undo timed.
        contenders.push_back({"cli-undo", {options.cliPath, "undo"}, {xdg, xdgState}, false, {},
                              withSubdirs({options.cliPath, "batch", "{DIR}"})});
        // The values from each file's tags instead of its name (meant with --id3v2).
        if (options.id3v2 && CaptureOutput({options.cliPath, "batch", "--help"}).find("--from-tags") != std::string::npos)
            contenders.push_back({"cli-from-tags", withSubdirs({options.cliPath, "batch", "--from-tags", "{DIR}"}),
                                  {xdg, xdgState}, false, {}});
    }
    if (!options.cliPath.empty() && latency) {
        // Once batch takes --jobs it picks its own count on a share, so the
        // serial run has to ask for one job.
        const bool hasJobs = CaptureOutput({options.cliPath, "batch", "--help"}).find("--jobs") != std::string::npos;
        if (hasJobs) {
            serialName = "cli-jobs-1";
            contenders.push_back({serialName, withSubdirs({options.cliPath, "batch", "--jobs", "1", "{DIR}"}),
                                  {xdg, xdgState}, false, {}});
            contenders.push_back({parallelName,
                                  withSubdirs({options.cliPath, "batch", "--jobs", std::to_string(LatencyJobs), "{DIR}"}),
                                  {xdg, xdgState}, false, {}});
        } else {
            contenders.push_back({serialName, withSubdirs({options.cliPath, "batch", "{DIR}"}), {xdg, xdgState}, false, {}});
            contenders.push_back({parallelName, {}, {}, false, "varnello-cli batch has no --jobs option yet"});
        }
        // The undo of a parallel run (what batch picks on a share), with
        // undo's own default, and one file at a time where undo has --jobs.
        const std::vector<std::string> run =
            hasJobs ? withSubdirs({options.cliPath, "batch", "--jobs", std::to_string(LatencyJobs), "{DIR}"})
                    : withSubdirs({options.cliPath, "batch", "{DIR}"});
        contenders.push_back({"cli-undo", {options.cliPath, "undo"}, {xdg, xdgState}, false, {}, run});
        if (CaptureOutput({options.cliPath, "undo", "--help"}).find("--jobs") != std::string::npos)
            contenders.push_back(
                {"cli-undo-jobs-1", {options.cliPath, "undo", "--jobs", "1"}, {xdg, xdgState}, false, {}, run});
    }
    if (latency) {
        if (options.kid3Path.empty())
            options.kid3Path = FindOnPath("kid3-cli");
        // The peer's tag from the file name, into its ID3v1 tag (tag 1), saved;
        // without its own time limit, which a slow share runs into.
        Contender kid3{"kid3-cli",
                       {options.kid3Path, "-c", "timeout off", "-c", "select all", "-c",
                        "totag '%{artist} - %{title}' 1", "-c", "save", "{DIR}"},
                       {xdg, xdgState},
                       false,
                       {}};
        if (options.kid3Path.empty())
            kid3.notRun = "kid3-cli is not installed (apt-get install kid3-cli)";
        else if (options.perDir > 0)
            kid3.notRun = "its totag covers one directory; run without --per-dir";
        contenders.push_back(kid3);
    }
    // Over a share the window runs one file at a time, as long as the serial
    // command line: only when named.
    const bool windowNamed = std::find(options.only.begin(), options.only.end(), "window") != options.only.end();
    if ((!latency || windowNamed) && !options.windowPath.empty() && fs::exists(options.windowPath))
        contenders.push_back({"window", withSubdirs({options.windowPath, "{DIR}"}),
                              {xdg, xdgState, "QT_QPA_PLATFORM=offscreen"}, true, {}});
    if (!options.only.empty())
        std::erase_if(contenders, [&](const Contender& c) {
            return std::find(options.only.begin(), options.only.end(), c.name) == options.only.end();
        });
    if (contenders.empty())
        Fail("no contender to run");

    // Over a share: the trees are made in share/ and seen through mnt/.
    const fs::path share = work / "share";
    const fs::path mount = work / "mnt";
    if (latency) {
        fs::create_directories(share);
        if (const std::string why = TheMount.Mount(options.latencyFsPath, *options.latencyMs, share, mount,
                                                   work / "latencyfs.log");
            !why.empty()) {
            std::cout << "Runs at " << Fixed(*options.latencyMs, 3) << " ms per operation skipped: " << why << "\n";
            fs::remove_all(work);
            fs::remove_all(state);
            return 0;
        }
    }

    const char* phases[] = {"untagged", "tagged"};
    Results results;
    for (long size : options.sizes) {
        const std::string treeName = "t" + std::to_string(size);
        std::cerr << "building " << size << " files in " << work.string() << " ...\n";
        Tree tree = BuildTree((latency ? share : work) / treeName, size, options);
        if (latency)
            tree.runTop = mount / treeName;
        for (int rep = 0; rep < options.reps; ++rep) {
            // Rotate the order so that no contender always runs first.
            for (std::size_t k = 0; k < contenders.size(); ++k) {
                const Contender& contender = contenders[(k + static_cast<std::size_t>(rep)) % contenders.size()];
                if (!contender.notRun.empty())
                    continue;
                Series& untagged = results[{contender.name, size, "untagged"}];
                Series& tagged = results[{contender.name, size, "tagged"}];
                if (!untagged.error.empty() || !tagged.error.empty())
                    continue;
                ResetUntagged(tree);
                for (Series* series : {&untagged, &tagged}) {
                    const char* phase = series == &untagged ? "untagged" : "tagged";
                    fs::remove_all(state);
                    fs::create_directories(state);
                    Expect expect = Expect::Tagged;
                    if (!contender.setup.empty()) {
                        // The files tagged before the run that is undone
                        // (without a journal), then that run.
                        Contender tagging{contender.name + " (its run)", contender.setup, contender.env, false, {}};
                        RunResult made;
                        if (series == &tagged) {
                            Contender first = tagging;
                            first.env.push_back("VARNELLO_JOURNAL=off");
                            made = RunOnce(options.spawnPath, first, tree, work);
                        }
                        if (series == &untagged || made.ok)
                            made = RunOnce(options.spawnPath, tagging, tree, work);
                        if (!made.ok) {
                            untagged.error = tagged.error = "its run: " + made.error;
                            std::cerr << contender.name << " " << size << " " << phase << ": " << made.error << "\n";
                            break;
                        }
                        expect = series == &untagged ? Expect::Untagged : Expect::Tagged;
                    }
                    const RunResult run = RunOnce(options.spawnPath, contender, tree, work, expect);
                    if (!run.ok) {
                        // A contender that fails once is not timed again.
                        untagged.error = tagged.error = run.error;
                        std::cerr << contender.name << " " << size << " " << phase << ": " << run.error << "\n";
                        break;
                    }
                    series->seconds.push_back(run.seconds);
                    series->cpuSeconds.push_back(run.cpuSeconds);
                    if (run.gapMs)
                        series->gapsMs.push_back(*run.gapMs);
                    series->maxRssKiB = std::max(series->maxRssKiB, run.maxRssKiB);
                    std::cerr << "  rep " << rep + 1 << " " << contender.name << " " << size << " " << phase
                              << ": " << Fixed(run.seconds, 3) << " s\n";
                }
            }
        }
    }

    struct utsname host {};
    ::uname(&host);
    std::cout << "\nBatch run, " << options.reps << " repetitions interleaved, medians; "
              << ::sysconf(_SC_NPROCESSORS_ONLN) << " cores, Linux " << host.release << ", files on "
              << options.root
              << (latency ? " seen through bench_latencyfs at " + Fixed(*options.latencyMs, 3) + " ms per operation" : "")
              << (options.perDir > 0 ? ", " + std::to_string(options.perDir) + " files per directory" +
                                           (options.depth > 1 ? " at depth " + std::to_string(options.depth) : "")
                                     : ", one directory")
              << (options.fileSize != static_cast<long>(FakeMp3Size)
                      ? ", files of " + std::to_string(options.fileSize) + " bytes"
                      : "")
              << (options.nameBytes > 0 ? ", names of " + std::to_string(options.nameBytes) + " bytes" : "")
              << (options.id3v2 ? ", each file with a small ID3v2 tag" : "")
              << "\n\n";
    std::cout << "| contender | files | phase | median s | files/s | x floor | x cli | us/file | growth | cpu s | peak RSS MiB | max gap ms |\n"
                 "|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const long smallest = *std::min_element(options.sizes.begin(), options.sizes.end());
    const std::map<std::string, std::string> counterparts = CliCounterparts(latency);
    bool anyFailed = false;
    for (const char* phase : phases) {
        for (long size : options.sizes) {
            for (const Contender& contender : contenders) {
                const Series& series = results[{contender.name, size, phase}];
                std::cout << "| " << contender.name << " | " << size << " | " << phase << " | ";
                if (!contender.notRun.empty()) {
                    std::cout << "not run: " << contender.notRun << " | | | | | | | | |\n";
                    continue;
                }
                if (series.seconds.empty() || !series.error.empty()) {
                    std::cout << "failed: " << (series.error.empty() ? "no run" : series.error.substr(0, 80))
                              << " | | | | | | | | |\n";
                    anyFailed = true;
                    continue;
                }
                const double median = Median(series.seconds);
                const double perFile = median / static_cast<double>(size);
                std::string ratio = "";
                const Series& floorSeries = results[{FloorName, size, phase}];
                if (!floorSeries.seconds.empty() && floorSeries.error.empty())
                    ratio = Fixed(median / Median(floorSeries.seconds), 2);
                // The window and JSON are measured against the command line's
                // text run with the same journal setting.
                std::string ratioCli = "";
                if (const auto against = counterparts.find(contender.name); against != counterparts.end()) {
                    const Series& cliSeries = results[{against->second, size, phase}];
                    if (!cliSeries.seconds.empty() && cliSeries.error.empty())
                        ratioCli = Fixed(median / Median(cliSeries.seconds), 2);
                }
                std::string growth = "";
                const Series& small = results[{contender.name, smallest, phase}];
                if (size != smallest && !small.seconds.empty() && small.error.empty())
                    growth = Fixed(perFile / (Median(small.seconds) / static_cast<double>(smallest)), 2);
                std::string gap = series.gapsMs.empty()
                                      ? ""
                                      : Fixed(*std::max_element(series.gapsMs.begin(), series.gapsMs.end()), 1);
                std::cout << Fixed(median, 3) << " | " << Fixed(static_cast<double>(size) / median, 0) << " | " << ratio
                          << " | " << ratioCli << " | " << Fixed(perFile * 1e6, 2) << " | " << growth << " | "
                          << Fixed(Median(series.cpuSeconds), 3) << " | "
                          << Fixed(static_cast<double>(series.maxRssKiB) / 1024.0, 1) << " | " << gap << " |\n";
            }
        }
    }
    std::cout << "\nx floor, x cli: median time over the floor's, over the text run's with the same journal setting\n"
                 "(cli-journal-on for the window, the run it undoes for an undo); growth: cost per file against " << smallest
              << " files; cpu s: median user and system time of the process (the window's includes its start-up);\n"
                 "max gap: longest pause between two ticks of a 10 ms timer during the run.\n";

    if (latency) {
        // How many times faster, from the medians; blank where either side did not run.
        auto speedUp = [&](const std::string& slow, const std::string& fast, long size, const char* phase) {
            const Series& a = results[{slow, size, phase}];
            const Series& b = results[{fast, size, phase}];
            if (a.seconds.empty() || !a.error.empty() || b.seconds.empty() || !b.error.empty())
                return std::string();
            return Fixed(Median(a.seconds) / Median(b.seconds), 1);
        };
        std::cout << "\nSpeed-ups at " << Fixed(*options.latencyMs, 3) << " ms per operation (times faster):\n\n"
                  << "| files | phase | " << serialName << " over kid3-cli | " << parallelName << " over " << serialName
                  << " | " << parallelName << " over kid3-cli |\n|---:|---|---:|---:|---:|\n";
        for (const char* phase : phases)
            for (long size : options.sizes)
                std::cout << "| " << size << " | " << phase << " | " << speedUp("kid3-cli", serialName, size, phase)
                          << " | " << speedUp(serialName, parallelName, size, phase) << " | "
                          << speedUp("kid3-cli", parallelName, size, phase) << " |\n";
        TheMount.Unmount();
    }

    if (!options.keep)
        fs::remove_all(work);
    fs::remove_all(state);
    return anyFailed ? 1 : 0;
}
