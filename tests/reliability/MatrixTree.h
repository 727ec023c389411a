#pragma once

// The tree of awkward entries that the fault matrix runs the batch over, with
// what the batch must do to each of them.

#include "Process.h"
#include "Tree.h"

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace Reliability {

// What a batch that reaches the entry does with it.
enum class Outcome {
    Tagged,    // a " - Success" line; the file gets its trailer
    Refused,   // a " - Error" line; nothing changes
    Skipped,   // never a line (directories, and what the walk cannot reach)
};

struct MatrixEntry {
    std::string rel;           // path below the root
    bool mp3Name;              // qualifies without "all files"
    bool inSubdirectory;       // reached only with "subdirectories"
    Outcome outcome;
    std::string writesTo;      // the file a tag lands in, when not rel (links)
    std::string reason;        // what standard error says of a refused file
};

struct MatrixTree {
    std::string root;
    std::vector<MatrixEntry> entries;
    int lockFd = -1;

    MatrixTree() = default;
    MatrixTree(const MatrixTree&) = delete;
    MatrixTree& operator=(const MatrixTree&) = delete;
    ~MatrixTree()
    {
        if (lockFd >= 0)
            ::close(lockFd);
    }
};

namespace detail {

inline void Check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error("building the tree: " + what);
}

inline std::string Bytes(std::size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + seed) % 23);
    return s;
}

inline void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    Check(fd >= 0, "create " + path);
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write " + path);
    ::close(fd);
    Check(::chmod(path.c_str(), mode) == 0, "chmod " + path);
}

inline void Sparse(const std::string& path, std::uint64_t size)
{
    WriteFile(path, Bytes(64, 3));
    Check(::truncate(path.c_str(), static_cast<off_t>(size)) == 0, "truncate " + path);
}

inline std::string WithTrailer(std::string audio)
{
    std::string trailer(TaggerModule::Trailer::Size, ' ');
    trailer.replace(0, 3, "TAG");
    trailer.replace(3, 9, "Old title");
    trailer.back() = static_cast<char>(12);
    return audio + trailer;
}

}  // namespace detail

// Builds the tree under root (an empty directory), everything owned by the
// unprivileged user the batch runs as.
inline void BuildMatrixTree(MatrixTree& tree, const std::string& root)
{
    using detail::Bytes;
    using detail::Check;
    using detail::WriteFile;
    tree.root = root;
    auto at = [&](const std::string& rel) { return root + "/" + rel; };
    auto add = [&](std::string rel, bool mp3, bool sub, Outcome outcome, std::string writesTo = "") {
        tree.entries.push_back({std::move(rel), mp3, sub, outcome, std::move(writesTo), ""});
    };
    auto refuse = [&](std::string rel, bool sub, std::string reason) {
        tree.entries.push_back({std::move(rel), true, sub, Outcome::Refused, "", std::move(reason)});
    };
    const std::string tooShort = "file is shorter than 128 bytes";

    WriteFile(at("zero.mp3"), "");
    refuse("zero.mp3", false, tooShort);
    WriteFile(at("one.mp3"), "x");
    refuse("one.mp3", false, tooShort);
    WriteFile(at("short - 127.mp3"), Bytes(127, 1));
    refuse("short - 127.mp3", false, tooShort);
    WriteFile(at("tagged - 128.mp3"), detail::WithTrailer(""));
    add("tagged - 128.mp3", true, false, Outcome::Tagged);
    WriteFile(at("plain - 128.mp3"), Bytes(128, 2));
    add("plain - 128.mp3", true, false, Outcome::Tagged);
    WriteFile(at("plain - 129.mp3"), Bytes(129, 3));
    add("plain - 129.mp3", true, false, Outcome::Tagged);
    WriteFile(at("song - with tag.mp3"), detail::WithTrailer(Bytes(1000, 4)));
    add("song - with tag.mp3", true, false, Outcome::Tagged);
    WriteFile(at("UPPER - CASE.MP3"), Bytes(300, 5));
    add("UPPER - CASE.MP3", true, false, Outcome::Tagged);

    Check(::mkdir(at("x.mp3").c_str(), 0755) == 0, "mkdir x.mp3");
    add("x.mp3", true, false, Outcome::Skipped);
    WriteFile(at("x.mp3/inside - x.mp3"), Bytes(200, 6));
    add("x.mp3/inside - x.mp3", true, true, Outcome::Tagged);

    Check(::mkfifo(at(".mp3").c_str(), 0644) == 0, "mkfifo");
    refuse(".mp3", false, "not a regular file");

    WriteFile(at("target - file.dat"), Bytes(400, 7));
    add("target - file.dat", false, false, Outcome::Tagged);
    Check(::symlink("target - file.dat", at("link - file.mp3").c_str()) == 0, "symlink to a file");
    add("link - file.mp3", true, false, Outcome::Tagged, "target - file.dat");
    Check(::symlink("nowhere", at("dangling.mp3").c_str()) == 0, "dangling symlink");
    refuse("dangling.mp3", false, "no such file or directory");

    WriteFile(at("readonly - ro.mp3"), Bytes(300, 8), 0444);
    refuse("readonly - ro.mp3", false, "permission denied");
    WriteFile(at("locked - lk.mp3"), Bytes(300, 9));
    refuse("locked - lk.mp3", false, "locked by another program");

    Check(::mkdir(at("unreadable").c_str(), 0755) == 0, "mkdir unreadable");
    add("unreadable", false, false, Outcome::Skipped);
    WriteFile(at("unreadable/hidden - h.mp3"), Bytes(300, 10));
    add("unreadable/hidden - h.mp3", true, true, Outcome::Skipped);

    detail::Sparse(at("sparse - 2g.mp3"), 1ull << 31);
    add("sparse - 2g.mp3", true, false, Outcome::Tagged);
    detail::Sparse(at("sparse - 4g.mp3"), 1ull << 32);
    add("sparse - 4g.mp3", true, false, Outcome::Tagged);
    detail::Sparse(at("sparse - 4g200.mp3"), (1ull << 32) + 200);
    add("sparse - 4g200.mp3", true, false, Outcome::Tagged);

    const std::vector<std::string> oddNames = {
        "caf\xe9 - latin1.mp3",       // not UTF-8
        "new\nline - nl.mp3",
        "back\\slash - bs.mp3",
        "  spaced - out  .mp3",       // leading spaces, spaces before the extension
    };
    for (std::size_t i = 0; i < oddNames.size(); ++i) {
        WriteFile(at(oddNames[i]), Bytes(250 + i, 11 + static_cast<unsigned>(i)));
        add(oddNames[i], true, false, Outcome::Tagged);
    }
    WriteFile(at("trailing - space.mp3 "), Bytes(260, 20));
    add("trailing - space.mp3 ", false, false, Outcome::Tagged);
    WriteFile(at("cover.jpg"), Bytes(500, 21));
    add("cover.jpg", false, false, Outcome::Tagged);

    Check(::mkdir(at("sub").c_str(), 0755) == 0, "mkdir sub");
    add("sub", false, false, Outcome::Skipped);
    WriteFile(at("sub/deep - one.mp3"), Bytes(300, 22));
    add("sub/deep - one.mp3", true, true, Outcome::Tagged);
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        Check(s >= 0, "socket");
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = at("sub/.mp3");
        Check(path.size() < sizeof addr.sun_path, "socket path too long");
        std::copy(path.begin(), path.end(), addr.sun_path);
        Check(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
        ::close(s);
    }
    refuse("sub/.mp3", true, "not a regular file");
    Check(::mkdir(at("sub/inner").c_str(), 0755) == 0, "mkdir sub/inner");
    add("sub/inner", false, true, Outcome::Skipped);
    WriteFile(at("sub/inner/deeper - two.mp3"), Bytes(300, 23));
    add("sub/inner/deeper - two.mp3", true, true, Outcome::Tagged);
    // A way back up: the walk must not go round in a circle or tag anything twice.
    Check(::symlink("..", at("sub/up").c_str()) == 0, "symlink to the parent");
    add("sub/up", false, true, Outcome::Skipped);

    // Everything belongs to the user the batch runs as; then the two refusals by permission.
    Check(::lchown(root.c_str(), Nobody, Nobody) == 0, "chown root");
    for (const auto& e : tree.entries)
        Check(::lchown(at(e.rel).c_str(), Nobody, Nobody) == 0, "chown " + e.rel);
    Check(::chmod(at("unreadable").c_str(), 0) == 0, "chmod unreadable");

    // Held by this process: the batch's own open is refused while it lasts.
    tree.lockFd = ::open(at("locked - lk.mp3").c_str(), O_RDONLY | O_CLOEXEC);
    Check(tree.lockFd >= 0 && ::flock(tree.lockFd, LOCK_EX | LOCK_NB) == 0, "lock");
}

}  // namespace Reliability
