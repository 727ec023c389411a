#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VarnelloCli {

// A --genre value: a number from 0 to 255, or a genre name in any ASCII case.
// False with a message (and, for a near name, a suggestion) otherwise.
bool ParseGenreArgument(std::string_view value, std::uint8_t& genre, std::string& message);

}  // namespace VarnelloCli
