#pragma once

#include "tag/MP3Tag.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace VarnelloCli {

// {"title", "artist", "album", "year", "comment", "genre"} with every character
// of each field (NUL included, written as \u0000).
nlohmann::ordered_json TagFieldsJson(const TaggerModule::MP3Tag& tag);

// One JSON object per line; names that are not UTF-8 never make it fail.
std::string JsonLine(const nlohmann::ordered_json& object);

}  // namespace VarnelloCli
