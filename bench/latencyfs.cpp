// A passthrough file system that waits a set time in every operation, as a
// network share does for each round trip. It shows SOURCE at MOUNT and runs
// in the foreground until unmounted (fusermount3 -u MOUNT) or interrupted.
// Requests are served by many threads, so that operations in flight at once
// wait at once, as on a real share. Caches of names and attributes are off:
// every lookup and every stat costs a round trip.
//
// Usage: bench_latencyfs --delay-ms X SOURCE MOUNT
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// More than any job count the benchmark asks for, so that no request queues
// behind a sleeping one.
constexpr unsigned MaxThreads = 128;

struct State {
    std::string source;
    timespec delay {};
};

State& Fs()
{
    return *static_cast<State*>(fuse_get_context()->private_data);
}

// The round trip, then the real path on the source.
std::string Wait(const char* path)
{
    State& state = Fs();
    if (state.delay.tv_sec != 0 || state.delay.tv_nsec != 0) {
        timespec left = state.delay;
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return state.source + path;
}

int Result(int rc)
{
    return rc < 0 ? -errno : rc;
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 1;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi)
{
    const std::string real = Wait(path);
    return Result(fi ? ::fstat(static_cast<int>(fi->fh), st) : ::lstat(real.c_str(), st));
}

int Access(const char* path, int mask)
{
    return Result(::access(Wait(path).c_str(), mask));
}

int ReadLink(const char* path, char* buffer, size_t size)
{
    const ssize_t got = ::readlink(Wait(path).c_str(), buffer, size - 1);
    if (got < 0)
        return -errno;
    buffer[got] = '\0';
    return 0;
}

int OpenDir(const char* path, fuse_file_info* fi)
{
    DIR* dir = ::opendir(Wait(path).c_str());
    if (!dir)
        return -errno;
    fi->fh = reinterpret_cast<std::uintptr_t>(dir);
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi, fuse_readdir_flags)
{
    Wait(path);
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    return 0;
}

int ReleaseDir(const char* path, fuse_file_info* fi)
{
    Wait(path ? path : "");
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

int MakeDir(const char* path, mode_t mode)
{
    return Result(::mkdir(Wait(path).c_str(), mode));
}

int Unlink(const char* path)
{
    return Result(::unlink(Wait(path).c_str()));
}

int RemoveDir(const char* path)
{
    return Result(::rmdir(Wait(path).c_str()));
}

int Symlink(const char* target, const char* path)
{
    return Result(::symlink(target, Wait(path).c_str()));
}

// A rename that must not replace is passed on as such, as SMB and NFS 4 shares take it.
int Rename(const char* from, const char* to, unsigned int flags)
{
    if ((flags & ~static_cast<unsigned int>(RENAME_NOREPLACE)) != 0)
        return -EINVAL;
    const std::string realFrom = Wait(from);
    return Result(::renameat2(AT_FDCWD, realFrom.c_str(), AT_FDCWD, (Fs().source + to).c_str(), flags));
}

int Link(const char* from, const char* to)
{
    const std::string realFrom = Wait(from);
    return Result(::link(realFrom.c_str(), (Fs().source + to).c_str()));
}

int Chmod(const char* path, mode_t mode, fuse_file_info* fi)
{
    const std::string real = Wait(path);
    return Result(fi ? ::fchmod(static_cast<int>(fi->fh), mode) : ::chmod(real.c_str(), mode));
}

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi)
{
    const std::string real = Wait(path);
    return Result(fi ? ::fchown(static_cast<int>(fi->fh), uid, gid) : ::lchown(real.c_str(), uid, gid));
}

int Truncate(const char* path, off_t size, fuse_file_info* fi)
{
    const std::string real = Wait(path);
    return Result(fi ? ::ftruncate(static_cast<int>(fi->fh), size) : ::truncate(real.c_str(), size));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info* fi)
{
    const std::string real = Wait(path);
    return Result(fi ? ::futimens(static_cast<int>(fi->fh), times)
                     : ::utimensat(AT_FDCWD, real.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Create(const char* path, mode_t mode, fuse_file_info* fi)
{
    const int fd = ::open(Wait(path).c_str(), fi->flags, mode);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    const int fd = ::open(Wait(path).c_str(), fi->flags);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    Wait(path ? path : "");
    return Result(static_cast<int>(::pread(static_cast<int>(fi->fh), buffer, size, offset)));
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    Wait(path ? path : "");
    return Result(static_cast<int>(::pwrite(static_cast<int>(fi->fh), buffer, size, offset)));
}

int StatFs(const char* path, struct statvfs* st)
{
    return Result(::statvfs(Wait(path).c_str(), st));
}

// The kernel sends the release after close() has returned, so a lock let go
// only there could still be held when the same program opens the file again.
// A share lets it go with the close, which close() waits for: the flush.
int Flush(const char* path, fuse_file_info* fi)
{
    Wait(path ? path : "");
    ::flock(static_cast<int>(fi->fh), LOCK_UN);
    return 0;
}

int Release(const char* path, fuse_file_info* fi)
{
    Wait(path ? path : "");
    ::close(static_cast<int>(fi->fh));
    return 0;
}

int Fsync(const char* path, int dataOnly, fuse_file_info* fi)
{
    Wait(path ? path : "");
    const int fd = static_cast<int>(fi->fh);
    return Result(dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

// The lock is taken on the source, so that two clients exclude each other as
// they would on the share.
int Flock(const char* path, fuse_file_info* fi, int operation)
{
    Wait(path ? path : "");
    return Result(::flock(static_cast<int>(fi->fh), operation));
}

fuse_operations Operations()
{
    fuse_operations ops {};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.access = Access;
    ops.readlink = ReadLink;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.mkdir = MakeDir;
    ops.unlink = Unlink;
    ops.rmdir = RemoveDir;
    ops.symlink = Symlink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.truncate = Truncate;
    ops.utimens = Utimens;
    ops.create = Create;
    ops.open = Open;
    ops.read = Read;
    ops.write = Write;
    ops.statfs = StatFs;
    ops.flush = Flush;
    ops.release = Release;
    ops.fsync = Fsync;
    ops.flock = Flock;
    return ops;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_latencyfs --delay-ms X SOURCE MOUNT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], "--delay-ms") != 0)
        return Usage();
    char* end = nullptr;
    const double delayMs = std::strtod(argv[2], &end);
    if (end == argv[2] || *end != '\0' || !(delayMs >= 0) || delayMs > 60000)
        return Usage();
    char* source = ::realpath(argv[3], nullptr);
    if (!source) {
        std::fprintf(stderr, "bench_latencyfs: %s: %s\n", argv[3], std::strerror(errno));
        return 1;
    }
    static State state;
    state.source = source;
    std::free(source);
    const auto nanos = static_cast<long long>(delayMs * 1e6);
    state.delay.tv_sec = static_cast<time_t>(nanos / 1000000000);
    state.delay.tv_nsec = static_cast<long>(nanos % 1000000000);

    const std::string options = "max_threads=" + std::to_string(MaxThreads) + ",fsname=varnello-latency";
    std::vector<std::string> args = {argv[0], "-f", "-o", options, argv[4]};
    std::vector<char*> fuseArgv;
    for (auto& arg : args)
        fuseArgv.push_back(arg.data());
    fuseArgv.push_back(nullptr);
    const fuse_operations ops = Operations();
    return fuse_main(static_cast<int>(args.size()), fuseArgv.data(), &ops, &state);
}
