#include "platform/Settings.h"

#include "platform/PosixSupport.h"
#include "platform/SettingsFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// "<path>: <what>: <why>", ready to follow "varnello-cli: ".
std::string Reason(const std::string& what, const std::string& path, int errnoValue)
{
    return path + ": " + what + ": " + std::strerror(errnoValue);
}

std::string ParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// mkdir -p, private to the user for the levels it creates.
bool MakeDirectories(const std::string& dir, int& err)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        err = ENOTDIR;
        return false;
    }
    const std::string parent = ParentOf(dir);
    if (parent != dir && !MakeDirectories(parent, err))
        return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        err = errno;
        return false;
    }
    return true;
}

// The whole store file; a missing file is an empty store.
bool ReadStoreText(const std::string& path, std::string& text, std::string& why)
{
    text.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        why = Reason("cannot read", path, errno);
        return false;
    }
    if (!Posix::ReadAll(fd, text)) {
        why = Reason("cannot read", path, errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// An exclusive advisory lock on the store's lock file, held while it lives.
// The store file itself cannot carry the lock: every save replaces it.
class WriterLock {
public:
    bool Acquire(const std::string& lockPath, std::string& why)
    {
        do {
            fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            why = Reason("cannot open", lockPath, errno);
            return false;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                why = Reason("cannot lock", lockPath, errno);
                return false;
            }
        }
        return true;
    }
    ~WriterLock()
    {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }

private:
    int fd_ = -1;
};

struct Change {
    std::string app;
    std::string section;
    std::string key;
    std::string value;
};

class FileSettingsStore final : public SettingsStore {
public:
    explicit FileSettingsStore(std::string path) : path_(std::move(path)), lockPath_(path_ + ".lock") {}

    bool Save(std::string_view app, std::string_view section, std::string_view key, std::string_view value,
              std::string* message) override
    {
        return SaveOutcome::Saved == Commit(
            [&](const SettingsDocument&, std::vector<Change>& changes, std::string&) {
                changes.push_back({std::string(app), std::string(section), std::string(key), std::string(value)});
                return true;
            },
            message);
    }

    bool SaveMany(std::string_view app, std::string_view section, const Entries& entries,
                  std::string* message) override
    {
        return SaveOutcome::Saved == Commit(
            [&](const SettingsDocument&, std::vector<Change>& changes, std::string&) {
                for (const auto& [key, value] : entries)
                    changes.push_back({std::string(app), std::string(section), key, value});
                return true;
            },
            message);
    }

    Entries List(std::string_view app, std::string_view section) override
    {
        const SettingsDocument document = Current(nullptr);
        const SettingsSection* found = document.Find(app, section);
        return found ? found->Entries() : Entries{};
    }

    bool SaveAtCount(std::string_view app, std::string_view section, std::string_view value,
                     std::size_t maxEntries, std::string* message) override
    {
        return SaveAtCountOutcome(app, section, value, maxEntries, message) == SaveOutcome::Saved;
    }

    SaveOutcome SaveAtCountOutcome(std::string_view app, std::string_view section, std::string_view value,
                                   std::size_t maxEntries, std::string* message) override
    {
        return Commit(
            [&](const SettingsDocument& document, std::vector<Change>& changes, std::string& why) {
                const SettingsSection* found = document.Find(app, section);
                const std::size_t count = found ? found->Entries().size() : 0;
                if (count >= maxEntries) {
                    why = std::string(app) + "/" + std::string(section) + ": already holds " + std::to_string(count) +
                          " entries, the most it can hold";
                    return false;
                }
                changes.push_back({std::string(app), std::string(section), std::to_string(count), std::string(value)});
                return true;
            },
            message);
    }

private:
    // What the file holds (as far as it parses) with this object's unsaved
    // changes on top. why is set when the file must not be written over;
    // fileText, when given, receives the file's text as read.
    SettingsDocument Current(std::string* why, std::string* fileText = nullptr)
    {
        std::string text;
        std::string reason;
        const bool read = path_.empty() || ReadStoreText(path_, text, reason);
        if (!read && why)
            *why = reason;
        if (read && why && InWideEncoding(text))
            *why = path_ + ": not saved: the file is not in UTF-8 (UTF-16 or UTF-32?), so it is left as it is";
        SettingsDocument document = read ? ParseSettings(text) : SettingsDocument{};
        document.Merge(unsaved_);
        if (fileText)
            *fileText = std::move(text);
        return document;
    }

    // Text in UTF-16 or UTF-32 (a byte-order mark, or every other byte NUL):
    // its lines cannot be kept beside new ones written in UTF-8.
    static bool InWideEncoding(std::string_view text)
    {
        if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
            text.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
            return true;
        const std::size_t nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
        return nuls > 0 && nuls * 4 >= text.size();
    }

    // Plans the changes on the current store under the writer lock and writes
    // the result. When the file cannot be written the changes are kept here.
    template <typename Plan>
    SaveOutcome Commit(Plan plan, std::string* message)
    {
        std::string why;
        WriterLock lock;
        bool writable = false;
        if (path_.empty()) {
            why = "settings: not saved: neither XDG_CONFIG_HOME nor HOME names a directory";
        } else {
            const std::string dir = ParentOf(path_);
            int dirError = 0;
            writable = MakeDirectories(dir, dirError);
            if (!writable)
                why = Reason("cannot create", dir, dirError);
            else
                writable = lock.Acquire(lockPath_, why);
        }

        std::string readWhy;
        std::string before;
        SettingsDocument document = Current(&readWhy, &before);
        if (!readWhy.empty()) {
            // Writing now would drop whatever the unreadable file holds.
            if (writable)
                why = readWhy;
            writable = false;
        }

        std::vector<Change> changes;
        std::string refusal;
        if (!plan(static_cast<const SettingsDocument&>(document), changes, refusal)) {
            if (message)
                *message = refusal;
            return SaveOutcome::Refused;
        }
        for (const auto& c : changes)
            document.Set(c.app, c.section, c.key, c.value);

        const std::string text = FormatSettings(document);
        if (writable && !ReadsBackAs(text, document)) {
            // Never write a store that would lose or change an entry.
            why = path_ + ": not saved: the new text would not read back as saved";
            writable = false;
        }
        // The file already says exactly this: a listing or a start of the
        // window program costs no write, no sync and no rename.
        if (writable && text == before) {
            unsaved_ = SettingsDocument{};
            return SaveOutcome::Saved;
        }
        if (writable && WriteStore(text, why)) {
            unsaved_ = SettingsDocument{};
            return SaveOutcome::Saved;
        }
        for (const auto& c : changes)
            unsaved_.Set(c.app, c.section, c.key, c.value);
        if (message)
            *message = why;
        return SaveOutcome::KeptForThisRun;
    }

    static bool ReadsBackAs(const std::string& text, const SettingsDocument& document)
    {
        const SettingsDocument back = ParseSettings(text);
        const Entries none;
        for (const auto& section : document.Sections()) {
            const SettingsSection* found = back.Find(section.App(), section.Name());
            if ((found ? found->Entries() : none) != section.Entries())
                return false;
        }
        return true;
    }

    // A symbolic link to the store (dotfile managers make them) stays a link:
    // the save goes to the file it points to. A link that points nowhere is
    // left alone rather than replaced by a file.
    bool TargetPath(std::string& target, std::string& why) const
    {
        target = path_;
        struct stat st {};
        if (::lstat(path_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char* resolved = ::realpath(path_.c_str(), nullptr);
        if (!resolved) {
            const int err = errno;
            std::string to(PATH_MAX, '\0');
            const ssize_t n = ::readlink(path_.c_str(), to.data(), to.size());
            to.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
            why = err == ENOENT ? path_ + ": not saved: it is a link to " + to + ", which does not exist"
                                : Reason("cannot follow the link", path_, err);
            return false;
        }
        target = resolved;
        std::free(resolved);
        return true;
    }

    // The new text goes to a temporary file beside the store, reaches the disk,
    // and then replaces the store in one rename: a reader sees the old or the
    // new store, never a part of one. Only the lock holder uses the temporary
    // name, so one left by a killed writer is simply reused.
    bool WriteStore(const std::string& text, std::string& why)
    {
        std::string target;
        if (!TargetPath(target, why))
            return false;
        const std::string temp = target + ".new";
        ::unlink(temp.c_str());
        int fd;
        do {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            why = Reason("cannot write", temp, errno);
            return false;
        }
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0)
            (void)::fchmod(fd, old.st_mode & 07777);

        bool ok = Posix::WriteAll(fd, text);
        while (ok && ::fsync(fd) != 0) {
            if (errno != EINTR)
                ok = false;
        }
        const int writeErrno = errno;
        if (::close(fd) != 0 && ok)
            ok = false;
        if (!ok) {
            why = Reason("cannot write", temp, writeErrno);
            ::unlink(temp.c_str());
            return false;
        }
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            why = Reason("cannot replace", target, errno);
            ::unlink(temp.c_str());
            return false;
        }
        // The rename itself must reach the disk too.
        const int dirFd = ::open(ParentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            (void)::fsync(dirFd);
            ::close(dirFd);
        }
        return true;
    }

    std::string path_;
    std::string lockPath_;
    SettingsDocument unsaved_;
};

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;  // relative values are to be ignored
    const std::string home = Posix::HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

}  // namespace

std::unique_ptr<SettingsStore> OpenUserSettings()
{
    const std::string home = ConfigHome();
    // Without a home the store lives in memory only; every save says so.
    return OpenSettingsFile(home.empty() ? std::string() : home + "/Varnello/settings.ini");
}

std::unique_ptr<SettingsStore> OpenSettingsFile(const std::string& path)
{
    return std::make_unique<FileSettingsStore>(path);
}

}  // namespace Platform
