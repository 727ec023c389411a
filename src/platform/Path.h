#pragma once

// Paths as each system's users write them: "/" on Linux, "\" on Windows
// (where "/" is taken as a separator too, as Windows itself does).

#include "platform/Error.h"

#include <string>
#include <string_view>

namespace Platform {

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

bool IsPathSeparator(char ch);

// "/x" on Linux; "C:\x", "C:/x", "\\server\share" and "\\?\C:\x" on Windows.
// A Windows path such as "\x" or "C:x" depends on a current drive or
// directory, so it is not absolute.
bool IsAbsolutePath(std::string_view path);

// directory and name with one separator between them.
std::string JoinPath(std::string_view directory, std::string_view name);

// The directory part: "." for a bare name, the root for a name in the root.
std::string ParentPath(std::string_view path);

// False with a reason for a path no system call may be given: an empty one
// (EmptyPath), or one holding a NUL, at which the system would stop and name
// some other file (NotFound).
bool IsUsablePath(std::string_view path, Error& error);

// A user's text for a path, as the bytes the platform layer opens (UTF-8 on
// both systems). Front ends convert through here, never through a locale.
std::string PathFromText(std::u16string_view text);

}  // namespace Platform
