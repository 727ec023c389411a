#include "platform/JournalStore.h"

#include "platform/PosixSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr mode_t PrivateDirectory = 0700;
constexpr mode_t PrivateFile = 0600;

bool WriteWhole(int fd, std::string_view data, Error& error)
{
    if (Posix::WriteAll(fd, data))
        return true;
    error = FromErrno(errno);
    return false;
}

bool SyncDirectory(const std::string& directory, Error& error)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok)
        error = FromErrno(errno);
    ::close(fd);
    return ok;
}

class NativeAppendFile final : public AppendFile {
public:
    NativeAppendFile(int fd, std::string directory) : fd_(fd), directory_(std::move(directory)) {}
    ~NativeAppendFile() override { ::close(fd_); }
    NativeAppendFile(const NativeAppendFile&) = delete;
    NativeAppendFile& operator=(const NativeAppendFile&) = delete;

    bool Append(std::span<const std::uint8_t> data, Error& error) override
    {
        if (!WriteWhole(fd_, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error))
            return false;
        // Start the writeback of every full stretch without waiting for it, so
        // that the sync at the end of a long run (which the window waits for)
        // finds little left to write. Durability still comes from that sync.
        appended_ += data.size();
        if (appended_ - started_ >= WritebackStretch) {
            ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(appended_ - started_),
                              SYNC_FILE_RANGE_WRITE);
            started_ = appended_;
        }
        return true;
    }

    bool Sync(Error& error) override
    {
        if (::fsync(fd_) != 0) {
            error = FromErrno(errno);
            return false;
        }
        // The new name must survive too, not only the bytes.
        if (!synced_) {
            if (!SyncDirectory(directory_, error))
                return false;
            synced_ = true;
        }
        return true;
    }

private:
    static constexpr std::uint64_t WritebackStretch = 1u << 20;

    int fd_;
    std::string directory_;
    bool synced_ = false;
    std::uint64_t appended_ = 0;  // bytes appended through this handle
    std::uint64_t started_ = 0;   // of which the writeback has been started
};

}  // namespace

std::string DefaultJournalDirectory()
{
    // Relative values are to be ignored, as if unset.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/Varnello/journal";
    const std::string home = Posix::HomeDirectory();
    if (home.empty())
        return {};
    return home + "/.local/state/Varnello/journal";
}

std::string CurrentDirectory()
{
    std::string buffer(4096, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::strlen(buffer.data()));
            return buffer;
        }
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool JournalSwitchedOff()
{
    const char* value = std::getenv("VARNELLO_JOURNAL");
    return value && std::strcmp(value, "off") == 0;
}

bool JournalStore::Prepare(Error& error)
{
    if (directory_.empty()) {
        error = Error::EmptyPath;
        return false;
    }
    // Every missing component in turn, from the root down.
    for (std::size_t slash = directory_.find('/', 1);; slash = directory_.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? directory_ : directory_.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), PrivateDirectory) != 0 && errno != EEXIST) {
            error = FromErrno(errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    if (::stat(directory_.c_str(), &st) != 0) {
        error = FromErrno(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = Error::NotRegularFile;
        return false;
    }
    error = Error::None;
    return true;
}

std::unique_ptr<AppendFile> JournalStore::Create(const std::string& name, Error& error)
{
    const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, PrivateFile);
    if (fd < 0) {
        error = FromErrno(errno);
        return nullptr;
    }
    error = Error::None;
    return std::make_unique<NativeAppendFile>(fd, directory_);
}

std::vector<std::string> JournalStore::List(Error& error) const
{
    std::vector<std::string> names;
    error = Error::None;
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) {
        if (errno != ENOENT)
            error = FromErrno(errno);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool JournalStore::Read(const std::string& name, std::string& bytes, Error& error) const
{
    bytes.clear();
    const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    if (!Posix::ReadAll(fd, bytes)) {
        error = FromErrno(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    error = Error::None;
    return true;
}

bool JournalStore::Replace(const std::string& name, std::string_view bytes, Error& error)
{
    const std::string temporary = PathOf("." + name + ".tmp-" + std::to_string(::getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, PrivateFile);
    if (fd < 0) {
        error = FromErrno(errno);
        return false;
    }
    bool ok = WriteWhole(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
        error = FromErrno(errno);
        ok = false;
    }
    ::close(fd);
    if (ok && ::rename(temporary.c_str(), PathOf(name).c_str()) != 0) {
        error = FromErrno(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncDirectory(directory_, error);
}

bool JournalStore::Remove(const std::string& name, Error& error)
{
    if (::unlink(PathOf(name).c_str()) != 0 && errno != ENOENT) {
        error = FromErrno(errno);
        return false;
    }
    error = Error::None;
    return true;
}

}  // namespace Platform
