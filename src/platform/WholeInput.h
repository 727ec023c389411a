#pragma once

#include "platform/Error.h"

#include <string>

namespace Platform {

// Every byte of what path names, read to its end: a regular file, or a pipe
// or a device such as the /dev/fd/N a shell's <(...) gives. A directory is
// NotRegularFile. Nothing is locked: the bytes are a list to read, not a file
// to tag.
Error ReadWholeInput(const std::string& path, std::string& bytes);

// Every byte of standard input, as it comes (no line ends translated).
Error ReadWholeStandardInput(std::string& bytes);

}  // namespace Platform
