#pragma once

// Renaming entries below open directories, never replacing one, and the
// folders a rename needs.

#include "platform/Directory.h"
#include "platform/Error.h"
#include "platform/File.h"

#include <cstddef>
#include <string>

namespace Platform {

// The names a file system takes. Posix: every byte but "/" and NUL.
// Windows: no <>:"\|?*, no control character, no trailing dot or space, none
// of the reserved device names; letter case alone does not tell names apart.
enum class NameRules { Posix, Windows };

// The longest name: 255 bytes on Linux, 255 UTF-16 units on Windows.
inline constexpr std::size_t NameLimit = 255;
#ifdef _WIN32
inline constexpr bool NameLimitInUtf16 = true;
#else
inline constexpr bool NameLimitInUtf16 = false;
#endif

// What the file system of an open directory takes: Windows on Windows, and
// on Linux for FAT, exFAT, NTFS and SMB/CIFS shares.
NameRules NameRulesOf(const DirectoryHandle& directory);

// Renames the entry `from` of fromDir to `to` of toDir, a link as itself.
// Never replaces an entry: Error::Exists when `to` is taken, also when it
// names the same file (letters that differ in case only, on a file system
// that does not tell them apart). Where the system refuses such a rename, a
// second link and the removal of the first; where it refuses both,
// NoSafeRename, and nothing is moved.
bool RenameNoReplace(const DirectoryHandle& fromDir, const std::string& from, const DirectoryHandle& toDir,
                     const std::string& to, Error& error);

// The entry `name` as it is, a link not followed: its identity and kind.
// False with NotFound when there is none.
bool LookAt(const DirectoryHandle& directory, const std::string& name, FileIdentity& identity, EntryKind& kind,
            Error& error);

// A new folder `name` of parent, opened as `created`. Error::Exists when an
// entry of that name is there already.
bool CreateDirectoryAt(const DirectoryHandle& parent, const std::string& name, DirectoryHandle& created,
                       Error& error);

// Removes the empty folder `name` of parent: NotEmpty when it holds
// anything, NotADirectory when it is no folder (a link to one included).
bool RemoveDirectoryAt(const DirectoryHandle& parent, const std::string& name, Error& error);

}  // namespace Platform
