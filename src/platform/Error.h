#pragma once

#include <string_view>

namespace Platform {

// Why an operation failed, so that front ends can word a precise message.
enum class Error {
    None,
    EmptyPath,
    NotFound,
    NotADirectory,
    LinkLoop,
    NameTooLong,
    PermissionDenied,
    Locked,
    NotRegularFile,
    LinkNotOwned,
    Replaced,
    TooShort,
    ShortWrite,
    NoSpace,
    FileTooLarge,
    ReadFailed,
    TooManyOpenFiles,
    IoError,
    NoFrameFound,
    Untrusted,
    Stopped,
    BrokenPipe,
    Damaged,
    // A tag other programs write, found and not read: damaged, past the end
    // of the file, or larger than a tag is read.
    Id3v2Damaged,
    Id3v2PastEnd,
    Id3v2TooLarge,
    ApeDamaged,
    ApePastEnd,
    ApeTooLarge,
    Exists,         // a rename found its new name taken
    NotEmpty,       // a folder holds entries
    CrossDevice,    // a rename between two file systems
    NoSafeRename,   // the file system offers no rename that cannot replace
};

std::string_view Describe(Error error);

// Maps an errno value from open/read/write to a reason.
Error FromErrno(int errnoValue);

}  // namespace Platform
