#pragma once

// Small helpers shared by the test programs: a temporary directory, whole-file
// reads and writes, and running a piece of a test in a child process.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <random>
#else
#include <sys/wait.h>
#endif

namespace TestSupport {

// Test paths are UTF-8, as the platform layer's are. On Windows a narrow
// std::filesystem path or stream name would be ANSI instead.
inline std::filesystem::path FsPath(const std::string& utf8)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return utf8;
#endif
}

inline std::string Utf8Path(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

// A path written with "/" in the system's own separators: Windows shows "\".
inline std::string Native(std::string path)
{
#ifdef _WIN32
    for (char& ch : path)
        ch = ch == '/' ? '\\' : ch;
#endif
    return path;
}

// A new directory under the system's temporary directory, named from prefix.
inline std::filesystem::path MakeTemporaryDirectory(const std::string& prefix)
{
#ifdef _WIN32
    // The C runtime has no mkdtemp: a random name, made only when it is new.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path = std::filesystem::temp_directory_path() / (prefix + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(path))
            return path;
    }
    throw std::runtime_error("no new temporary directory");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
#endif
}

// The process's environment, on both systems (Windows has no setenv).
inline void SetEnvironment(const std::string& name, const std::string& value)
{
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const std::string& name)
{
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");  // an empty value removes it
#else
    ::unsetenv(name.c_str());
#endif
}

#ifdef _WIN32
// Removes path and everything below it (read-only entries too) through the
// \\?\ form. The standard library's remove_all goes by plain paths, which
// cannot name a file ending in a dot or a space: it retries such a file for
// ever.
void RemoveTree(const std::filesystem::path& path);
#endif

class TempDir {
public:
    TempDir()
    {
        path_ = MakeTemporaryDirectory("varnello-test-");
        // World-accessible so that a child that drops to an unprivileged user can reach it.
        std::filesystem::permissions(path_, std::filesystem::perms::all);
    }
    ~TempDir()
    {
#ifdef _WIN32
        RemoveTree(path_);
#else
        std::error_code ec;
        // Restore permissions a test may have taken away, so everything can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
#endif
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return Utf8Path(path_ / FsPath(Native(name))); }

private:
    std::filesystem::path path_;
};

// Everything a descriptor (a pipe) gives until its end.
inline std::string ReadToEnd(int fd)
{
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buf, static_cast<std::size_t>(n));
    }
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// n bytes of made-up audio that never begins a trailer by chance.
inline std::string Audio(std::size_t n, char seed = 'a')
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + i % 23);
    return s;
}

// An APEv2 tag of exactly 131 bytes (a 32-byte header, one 67-byte item, a
// 32-byte footer), as it ends a file: "APETAGEX" at size - 131 puts "TAG" at
// size - 128, where an ID3v1 tag would begin. mutagen reads its one item.
inline std::string ApeTagOf131Bytes()
{
    const auto u32 = [](std::uint32_t v) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string value = "Peer's title";
    value.resize(53, ' ');
    const std::string item = u32(static_cast<std::uint32_t>(value.size())) + u32(0) + std::string("Title\0", 6) + value;
    const std::uint32_t size = static_cast<std::uint32_t>(item.size()) + 32;  // items and footer
    const std::string reserved(8, '\0');
    const std::string header = "APETAGEX" + u32(2000) + u32(size) + u32(1) + u32(0xA0000000u) + reserved;
    const std::string footer = "APETAGEX" + u32(2000) + u32(size) + u32(1) + u32(0x80000000u) + reserved;
    return header + item + footer;
}

#ifndef _WIN32
inline constexpr uid_t NobodyId = 65534;

// Runs fn in a forked child and returns its exit code (128 + signal when it
// died of one). With dropPrivileges the child first becomes user and group
// 65534, so that permission bits apply even when the tests run as root.
inline int RunInChild(const std::function<int()>& fn, bool dropPrivileges = false)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (dropPrivileges) {
            if (::setresgid(NobodyId, NobodyId, NobodyId) != 0 || ::setresuid(NobodyId, NobodyId, NobodyId) != 0)
                ::_exit(125);
        }
        int code = 126;
        try {
            code = fn();
        } catch (...) {
            code = 124;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Runs check in a forked child, like RunInChild, and returns what it found
// wrong: empty when everything held, otherwise the child's own words (its
// text, an exception's message, a failed privilege drop, a signal).
inline std::string ChildFailure(const std::function<std::string()>& check, bool dropPrivileges = false)
{
    int report[2];
    if (::pipe(report) != 0)
        return std::string("pipe failed: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::string("fork failed: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(report[0]);
        std::string text;
        if (dropPrivileges &&
            (::setresgid(NobodyId, NobodyId, NobodyId) != 0 || ::setresuid(NobodyId, NobodyId, NobodyId) != 0)) {
            text = std::string("cannot become user 65534: ") + std::strerror(errno);
        } else {
            try {
                text = check();
            } catch (const std::exception& e) {
                text = std::string("exception: ") + e.what();
            } catch (...) {
                text = "unknown exception";
            }
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(report[1], text.data() + done, text.size() - done);
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text = ReadToEnd(report[0]);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return text + "waitpid failed";
    }
    if (WIFSIGNALED(status))
        text += "child died of signal " + std::to_string(WTERMSIG(status));
    return text;
}

#endif  // !_WIN32

}  // namespace TestSupport
