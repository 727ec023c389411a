// The least a program must do to tag every MP3 of a tree from its name, with
// the same exclusive access as the real writer: list each directory, and per
// qualifying file open for reading and writing, lock, size, read the last 128
// bytes, write 128 bytes, close: six system calls. The record is a copy of the
// name and nothing more. Everything else the real program does is measured
// against this.
//
// --two-opens does it the older way, reading under one open and writing under
// a second (open, lock, size, read, close, open, lock, size, write, close), so
// that the step between the two can be shown.
//
// Usage: floor DIR [--subdirs] [--two-opens]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t TrailerSize = 128;

bool Qualifies(const char* name, std::size_t length)
{
    if (length < 4)
        return false;
    const char* tail = name + length - 4;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return tail[0] == '.' && lower(tail[1]) == 'm' && lower(tail[2]) == 'p' && tail[3] == '3';
}

// Open, lock and size; -1 when any of it fails.
int OpenLocked(const std::string& path, int flags, off_t& size)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

// Where the new trailer goes: over the old one, or appended.
off_t TrailerPosition(const unsigned char* trailer, off_t size)
{
    return std::memcmp(trailer, "TAG", 3) == 0 ? size - static_cast<off_t>(TrailerSize) : size;
}

void FillTrailer(unsigned char* trailer, const std::string& record)
{
    std::memset(trailer, 0, TrailerSize);
    std::memcpy(trailer, "TAG", 3);
    std::memcpy(trailer + 3, record.data(), record.size() < TrailerSize - 3 ? record.size() : TrailerSize - 3);
}

bool TagFileOneOpen(const std::string& path, const std::string& record)
{
    unsigned char trailer[TrailerSize] = {};
    off_t size = 0;
    const int fd = OpenLocked(path, O_RDWR, size);
    if (fd < 0)
        return false;
    bool ok = size >= static_cast<off_t>(TrailerSize) &&
              ::pread(fd, trailer, TrailerSize, size - static_cast<off_t>(TrailerSize)) ==
                  static_cast<ssize_t>(TrailerSize);
    if (ok) {
        const off_t position = TrailerPosition(trailer, size);
        FillTrailer(trailer, record);
        ok = ::pwrite(fd, trailer, TrailerSize, position) == static_cast<ssize_t>(TrailerSize);
    }
    ::close(fd);
    return ok;
}

bool TagFileTwoOpens(const std::string& path, const std::string& record)
{
    unsigned char trailer[TrailerSize] = {};
    off_t size = 0;
    int fd = OpenLocked(path, O_RDONLY, size);
    if (fd < 0)
        return false;
    const ssize_t got = size >= static_cast<off_t>(TrailerSize)
                            ? ::pread(fd, trailer, TrailerSize, size - static_cast<off_t>(TrailerSize))
                            : 0;
    ::close(fd);
    if (got <= 0)
        return false;
    const bool overwrite = std::memcmp(trailer, "TAG", 3) == 0;
    FillTrailer(trailer, record);

    off_t sizeNow = 0;
    fd = OpenLocked(path, O_WRONLY, sizeNow);
    if (fd < 0)
        return false;
    const off_t position = overwrite ? sizeNow - static_cast<off_t>(TrailerSize) : sizeNow;
    const ssize_t put = ::pwrite(fd, trailer, TrailerSize, position);
    ::close(fd);
    return put == static_cast<ssize_t>(TrailerSize);
}

bool (*TagFile)(const std::string&, const std::string&) = TagFileOneOpen;

// Returns the number of files that failed.
long Walk(const std::string& directory, bool subDirs, long& tagged)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return 1;
    long failed = 0;
    std::string path;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isDirectory = ::fstatat(::dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        path.assign(directory).append("/").append(name);
        if (isDirectory) {
            if (subDirs)
                failed += Walk(path, subDirs, tagged);
            continue;
        }
        const std::size_t length = std::strlen(name);
        if (!Qualifies(name, length))
            continue;
        const std::string record(name, length);
        if (TagFile(path, record))
            ++tagged;
        else
            ++failed;
    }
    ::closedir(dir);
    return failed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor DIR [--subdirs] [--two-opens]\n");
        return 2;
    }
    bool subDirs = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--subdirs") == 0) {
            subDirs = true;
        } else if (std::strcmp(argv[i], "--two-opens") == 0) {
            TagFile = TagFileTwoOpens;
        } else {
            std::fprintf(stderr, "floor: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    long tagged = 0;
    const long failed = Walk(argv[1], subDirs, tagged);
    return failed == 0 && tagged > 0 ? 0 : 1;
}
