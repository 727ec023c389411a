#pragma once

// Files and helpers shared by the tests of the read and write commands.

#include "support/Fixtures.h"
#include "tag/Trailer.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace CliTest {

// A trailer with NUL padding in two fields, as many taggers write it.
inline std::string NulPaddedTrailer()
{
    std::string t = "TAG";
    t += "Song" + std::string(26, '\0');
    t += "Band" + std::string(26, ' ');
    t += std::string("Re\0cord", 7) + std::string(23, '\0');
    t += "1999";
    t += "Nice" + std::string(26, ' ');
    t += '\x11';
    return t;
}

inline std::vector<nlohmann::json> JsonLines(const std::string& out)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

inline std::string Pad(const std::string& s, std::size_t width, char fill = ' ')
{
    return s + std::string(width - s.size(), fill);
}

}  // namespace CliTest
