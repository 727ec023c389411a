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

// Windows' reading of a path: a name that ends the path loses its trailing
// dots and spaces, a name before a separator one trailing dot ("a.\b" is
// "a\b"); names of dots only ("..") are left to the later steps, and a
// "\\?\" path is taken as it stands. The platform layer opens every path
// by its "\\?\" form, which skips this rule, so a path a user typed goes
// through it first (as Windows' own programs do); names from a listing never.
std::string DropTrailingDotsAndSpaces(std::string_view path);

// A path the user typed or chose (an argument, a text box), as the system
// reads it: DropTrailingDotsAndSpaces on Windows, as it is on Linux.
std::string TypedPath(std::string_view utf8);

// A user's text for a path, as the bytes the platform layer opens (UTF-8 on
// both systems), through TypedPath. Front ends convert through here, never
// through a locale.
std::string PathFromText(std::u16string_view text);

}  // namespace Platform
