#pragma once

// Snapshots of a directory tree for the reliability tests: every entry with its
// kind, mode, size and a hash of its bytes, so that a test can tell exactly
// what a run changed. Holes of sparse files are hashed as the zeros they read
// as, without reading them. (On Windows, whose trees here hold small regular
// files only, every byte is read, and there is no mode.)

#include "support/Fixtures.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>
#ifndef _WIN32
#include <dirent.h>
#include <unistd.h>
#endif

namespace Reliability {

// FNV-1a over a stream in which every run of zero bytes counts as one token
// with its length, whether the zeros were read or are a hole.
class ContentHash {
public:
    void Zeros(std::uint64_t n) { zeros_ += n; }
    void Bytes(const std::uint8_t* data, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            if (data[i] == 0) {
                ++zeros_;
                continue;
            }
            Flush();
            Mix(data[i]);
        }
    }
    std::uint64_t Value()
    {
        Flush();
        return h_;
    }

private:
    void Mix(std::uint8_t b)
    {
        h_ ^= b;
        h_ *= 0x100000001b3ull;
    }
    void Flush()
    {
        if (zeros_ == 0)
            return;
        Mix(0);
        for (int i = 0; i < 8; ++i)
            Mix(static_cast<std::uint8_t>(zeros_ >> (8 * i)));
        zeros_ = 0;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
    std::uint64_t zeros_ = 0;
};

#ifndef _WIN32
// The bytes [0, length) of an open file, skipping holes.
inline std::uint64_t HashPrefix(int fd, std::uint64_t length)
{
    ContentHash hash;
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint64_t pos = 0;
    while (pos < length) {
        off_t data = ::lseek(fd, static_cast<off_t>(pos), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) {  // only a hole is left
                hash.Zeros(length - pos);
                break;
            }
            data = static_cast<off_t>(pos);  // no hole support: read everything
        }
        const std::uint64_t dataStart = std::min<std::uint64_t>(static_cast<std::uint64_t>(data), length);
        hash.Zeros(dataStart - pos);
        pos = dataStart;
        off_t hole = ::lseek(fd, static_cast<off_t>(pos), SEEK_HOLE);
        const std::uint64_t dataEnd = hole < 0 ? length : std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), length);
        while (pos < dataEnd) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), dataEnd - pos));
            const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(pos));
            if (n <= 0)
                throw std::runtime_error("read failed while hashing");
            hash.Bytes(buffer.data(), static_cast<std::size_t>(n));
            pos += static_cast<std::uint64_t>(n);
        }
    }
    return hash.Value();
}
#endif

enum class Kind { Regular, Directory, Fifo, Socket, Symlink, Other };

struct EntryState {
    Kind kind = Kind::Other;
    mode_t mode = 0;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;          // whole content (regular files)
    std::string linkTarget;          // symlinks
    bool hadTrailer = false;         // the last 128 bytes begin with "TAG"
    std::uint64_t dataEnd = 0;       // where a trailer starts or would be appended
    std::uint64_t dataHash = 0;      // the bytes [0, dataEnd)
    TaggerModule::TrailerBytes tail{};  // the last 128 bytes (zeros when shorter)

    bool operator==(const EntryState&) const = default;
};

// Relative path -> state, for everything below the root (links not followed).
using Snapshot = std::map<std::string, EntryState>;

#ifdef _WIN32
inline std::uint64_t HashOf(const std::string& bytes)
{
    ContentHash hash;
    hash.Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return hash.Value();
}

inline EntryState StateOf(const std::string& path)
{
    namespace fs = std::filesystem;
    EntryState s;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(TestSupport::FsPath(path), ec);
    if (ec)
        throw std::runtime_error("no status: " + path);
    s.kind = fs::is_symlink(status)     ? Kind::Symlink
             : fs::is_directory(status) ? Kind::Directory
             : fs::is_regular_file(status) ? Kind::Regular
                                           : Kind::Other;
    if (s.kind != Kind::Regular)
        return s;
    const std::string bytes = TestSupport::ReadAll(path);
    s.size = bytes.size();
    s.hash = HashOf(bytes);
    if (s.size >= TaggerModule::Trailer::Size) {
        std::copy(bytes.end() - TaggerModule::Trailer::Size, bytes.end(), s.tail.begin());
        s.hadTrailer = std::equal(TaggerModule::Trailer::Id.begin(), TaggerModule::Trailer::Id.end(), s.tail.begin());
    }
    s.dataEnd = s.hadTrailer ? s.size - TaggerModule::Trailer::Size : s.size;
    s.dataHash = s.hadTrailer ? HashOf(bytes.substr(0, s.dataEnd)) : s.hash;
    return s;
}

inline std::vector<std::string> NamesIn(const std::string& dirPath)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TestSupport::FsPath(dirPath)))
        names.push_back(TestSupport::Utf8Path(entry.path().filename()));
    return names;
}
#else
inline EntryState StateOf(const std::string& path)
{
    EntryState s;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("lstat failed: " + path);
    s.mode = st.st_mode & 07777;
    if (S_ISLNK(st.st_mode)) {
        s.kind = Kind::Symlink;
        std::array<char, 4096> buf{};
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        s.linkTarget.assign(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
        return s;
    }
    if (S_ISDIR(st.st_mode)) {
        s.kind = Kind::Directory;
        return s;
    }
    if (S_ISFIFO(st.st_mode)) {
        s.kind = Kind::Fifo;
        return s;
    }
    if (S_ISSOCK(st.st_mode)) {
        s.kind = Kind::Socket;
        return s;
    }
    if (!S_ISREG(st.st_mode))
        return s;
    s.kind = Kind::Regular;
    s.size = static_cast<std::uint64_t>(st.st_size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("open failed: " + path);
    s.hash = HashPrefix(fd, s.size);
    if (s.size >= TaggerModule::Trailer::Size) {
        if (::pread(fd, s.tail.data(), s.tail.size(), static_cast<off_t>(s.size - TaggerModule::Trailer::Size)) !=
            static_cast<ssize_t>(s.tail.size()))
            throw std::runtime_error("trailer read failed: " + path);
        s.hadTrailer = std::equal(TaggerModule::Trailer::Id.begin(), TaggerModule::Trailer::Id.end(), s.tail.begin());
    }
    s.dataEnd = s.hadTrailer ? s.size - TaggerModule::Trailer::Size : s.size;
    s.dataHash = s.hadTrailer ? HashPrefix(fd, s.dataEnd) : s.hash;
    ::close(fd);
    return s;
}

inline std::vector<std::string> NamesIn(const std::string& dirPath)
{
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        throw std::runtime_error("opendir failed: " + dirPath);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    return names;
}
#endif  // _WIN32

inline void SnapshotInto(const std::string& root, const std::string& rel, Snapshot& out)
{
    for (const auto& name : NamesIn(rel.empty() ? root : root + "/" + rel)) {
        const std::string childRel = rel.empty() ? name : rel + "/" + name;
        const EntryState s = StateOf(root + "/" + childRel);
        out[childRel] = s;
        if (s.kind == Kind::Directory)
            SnapshotInto(root, childRel, out);
    }
}

// Taken as root, so unreadable directories are seen too.
inline Snapshot TakeSnapshot(const std::string& root)
{
    Snapshot s;
    SnapshotInto(root, "", s);
    return s;
}

// True when after is before with exactly this trailer at its data end.
inline bool IsTaggedVersionOf(const EntryState& before, const EntryState& after,
                              const TaggerModule::TrailerBytes& trailer, std::string* why = nullptr)
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (after.kind != Kind::Regular || before.kind != Kind::Regular)
        return fail("not a regular file");
    if (after.mode != before.mode)
        return fail("mode changed");
    if (after.size != before.dataEnd + TaggerModule::Trailer::Size)
        return fail("size is not the data plus one trailer");
    if (after.dataEnd != before.dataEnd || after.dataHash != before.dataHash)
        return fail("a byte outside the trailer changed");
    if (after.tail != trailer)
        return fail("the trailer is not the one expected");
    return true;
}

}  // namespace Reliability
