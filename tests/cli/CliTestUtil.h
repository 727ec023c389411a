#pragma once

// Files and helpers shared by the tests of the read and write commands.

#include "platform/Path.h"
#include "support/Fixtures.h"
#include "tag/Trailer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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

// Bytes as lower-case hex, as the JSON "trailer" holds them.
inline std::string Hex(const std::string& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += Digits[static_cast<unsigned char>(c) >> 4];
        hex += Digits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

// The lines of `undo --json`: one per file, then the run's; the run's object
// with the files' objects under "entries".
inline nlohmann::json UndoDocument(const std::string& out)
{
    std::vector<nlohmann::json> lines = JsonLines(out);
    if (lines.empty())
        return nlohmann::json::object();
    nlohmann::json run = lines.back();
    lines.pop_back();
    run["entries"] = lines;
    return run;
}

// The "format" of each line of `formats --json`.
inline std::vector<std::string> FormatsOf(const std::string& out)
{
    std::vector<std::string> formats;
    for (const auto& line : JsonLines(out))
        formats.push_back(line.at("format").get<std::string>());
    return formats;
}

// A path written here with "/" as the program shows it, with the system's separator.
inline std::string NativePath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', Platform::PathSeparator);
    return path;
}

inline std::string Pad(const std::string& s, std::size_t width, char fill = ' ')
{
    return s + std::string(width - s.size(), fill);
}

}  // namespace CliTest
