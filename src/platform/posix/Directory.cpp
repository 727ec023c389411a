#include "platform/Directory.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// d_type answers for most entries; only links and file systems that leave the
// type open cost a stat, which follows the link (a dangling one is a file).
bool EntryIsDirectory(int dirFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(dirFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DirectoryListing::Open(const std::string& path, Error& error)
{
    id_ = {};
    entries_.clear();
    error = Error::None;
    if (path.empty()) {
        error = Error::EmptyPath;
        return false;
    }
    // The system would stop at a NUL byte and list some other directory.
    if (path.find('\0') != std::string::npos) {
        error = Error::NotFound;
        return false;
    }

    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }
    id_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};

    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }

    bool sawDot = false;
    bool sawDotDot = false;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;  // the end, or a read error: either way the listing stops here
        if (IsDotEntry(entry->d_name)) {
            (entry->d_name[1] == '\0' ? sawDot : sawDotDot) = true;
            continue;
        }
        entries_.push_back({entry->d_name, EntryIsDirectory(fd, *entry)});
    }
    ::closedir(dir);

    std::sort(entries_.begin(), entries_.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    // A directory changed while it is read may show a name twice; list each once.
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name == b.name; }),
                   entries_.end());
    const std::size_t dots = (sawDot ? 1 : 0) + (sawDotDot ? 1 : 0);
    if (dots > 0) {
        entries_.insert(entries_.begin(), dots, DirectoryEntry{});
        std::size_t i = 0;
        if (sawDot)
            entries_[i++] = {".", true};
        if (sawDotDot)
            entries_[i] = {"..", true};
    }
    return true;
}

}  // namespace Platform
