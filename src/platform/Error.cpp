#include "platform/Error.h"

#include <cerrno>

namespace Platform {

std::string_view Describe(Error error)
{
    switch (error) {
    case Error::None: return "no error";
    case Error::EmptyPath: return "empty path";
    case Error::NotFound: return "no such file or directory";
    case Error::NotADirectory: return "not a directory";
    case Error::LinkLoop: return "too many levels of symbolic links";
    case Error::NameTooLong: return "file name too long";
    case Error::PermissionDenied: return "permission denied";
    case Error::Locked: return "locked by another program";
    case Error::NotRegularFile: return "not a regular file";
    case Error::LinkNotOwned: return "link owned by another user";
    case Error::Replaced: return "moved or replaced while the run was at it";
    case Error::TooShort: return "file is shorter than 128 bytes";
    case Error::ShortWrite: return "write fell short";
    case Error::NoSpace: return "no space left on device";
    case Error::FileTooLarge: return "file size limit exceeded";
    case Error::ReadFailed: return "read failed";
    case Error::TooManyOpenFiles: return "too many open files";
    case Error::IoError: return "input/output error";
    case Error::NoFrameFound: return "no MPEG audio frame found";
    case Error::Untrusted: return "not owned by you, or writable by others";
    case Error::Stopped: return "not written: the run was stopped";
    case Error::BrokenPipe: return "the reader has gone";
    case Error::Damaged: return "damaged";
    case Error::Id3v2Damaged: return "its ID3v2 tag is damaged";
    case Error::Id3v2PastEnd: return "its ID3v2 tag runs past the end of the file";
    case Error::Id3v2TooLarge: return "its ID3v2 tag is larger than the 16 MiB a tag is read up to";
    case Error::ApeDamaged: return "its APE tag is damaged";
    case Error::ApePastEnd: return "its APE tag runs past the start of the file";
    case Error::ApeTooLarge: return "its APE tag is larger than the 16 MiB a tag is read up to";
    case Error::Exists: return "a file of that name exists";
    case Error::NotEmpty: return "the folder is not empty";
    case Error::CrossDevice: return "on another file system";
    case Error::NoSafeRename: return "the file system cannot rename without the risk of replacing a file";
    }
    return "unknown error";
}

Error FromErrno(int e)
{
    switch (e) {
    case ENOENT: return Error::NotFound;
    case EPIPE: return Error::BrokenPipe;
    case ENOTDIR: return Error::NotADirectory;
    case ELOOP: return Error::LinkLoop;
    case ENAMETOOLONG: return Error::NameTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return Error::PermissionDenied;
    case EWOULDBLOCK: return Error::Locked;
    // Opening a directory for writing gives EISDIR, and a non-blocking write open of a FIFO
    // without a reader gives ENXIO.
    case EISDIR:
    case ENXIO:
    case ENODEV: return Error::NotRegularFile;
    case ENOSPC:
#ifdef EDQUOT  // not in the Windows C runtime
    case EDQUOT:
#endif
        return Error::NoSpace;
    case EFBIG: return Error::FileTooLarge;
    case EMFILE:
    case ENFILE: return Error::TooManyOpenFiles;
    // EIO lands here, and so does 0: the result is never None, so call this only after a failure.
    default: return Error::IoError;
    }
}

}  // namespace Platform
