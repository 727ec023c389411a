#include "cli/GenreArgument.h"

#include "cli/Output.h"
#include "tag/Genres.h"

#include <charconv>

namespace VarnelloCli {

bool ParseGenreArgument(std::string_view value, std::uint8_t& genre, std::string& message)
{
    int number = -1;
    // Spaces around a number are no part of it, as around a name.
    std::string_view digits = value;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
        digits.remove_suffix(1);
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    if (!digits.empty() && ec == std::errc() && ptr == end) {
        if (number < 0 || number > 255) {
            message = "--genre: a number must be from 0 to 255, not " + std::string(value);
            return false;
        }
        genre = static_cast<std::uint8_t>(number);
        return true;
    }
    if (const auto named = TaggerModule::GenreFromName(value)) {
        genre = *named;
        return true;
    }
    message = "--genre: no genre is called '" + DisplayPath(value) + "'";
    if (const std::string_view nearest = TaggerModule::NearestGenreName(value); !nearest.empty())
        message += "; did you mean '" + std::string(nearest) + "'?";
    message += " (varnello-cli genres lists them)";
    return false;
}

}  // namespace VarnelloCli
