#pragma once

#include "mpeginfo/FrameHeader.h"
#include "tag/MP3Tag.h"

#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// The lines of the file information report, its empty first line included; a
// NUL inside a tag value is shown as a space. Joined by CR LF they are the text
// of the report box.
std::vector<std::u16string> FileInfoReport(const FrameHeader& header, const MP3Tag& tag);

// How the report's comment line starts.
inline constexpr std::string_view CommentLabel = "Comment: ";

}  // namespace TaggerModule
