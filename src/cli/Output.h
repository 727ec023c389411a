#pragma once

#include <string>
#include <string_view>

namespace VarnelloCli {

// A native path as UTF-8 for messages: invalid bytes replaced, control
// characters shown as \xHH so that a file name cannot move the cursor or end a line.
std::string DisplayPath(std::string_view path);

// Tag text as UTF-8 for people: trailing spaces and NULs (the padding) dropped,
// control characters shown as \xHH.
std::string DisplayText(std::u16string_view text);

}  // namespace VarnelloCli
