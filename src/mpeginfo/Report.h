#pragma once

#include "mpeginfo/FrameHeader.h"
#include "tag/MP3Tag.h"

#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// What the report spells out of a header, one value per line; empty (or 0)
// where the report says <error>, and for a line it leaves out.
struct HeaderValues {
    std::string_view Version;        // "1.0", "2.0" or "2.5"
    int Layer = 0;                   // 1, 2 or 3
    int SampleRateHz = 0;
    int BitRateKbit = 0;
    std::string_view ChannelMode;    // "Stereo", ...
    std::string_view ModeExtension;  // by layer; empty for Layer II and the reserved layer
    std::string_view Emphasis;       // "none", "50/15 ms", "CCIT J.17"
};
HeaderValues ValuesOfHeader(const FrameHeader& header);

// The lines of the file information report, its empty first line included; a
// NUL inside a tag value is shown as a space. Joined by CR LF they are the text
// of the report box.
std::vector<std::u16string> FileInfoReport(const FrameHeader& header, const MP3Tag& tag);

// How the report's comment line starts.
inline constexpr std::string_view CommentLabel = "Comment: ";

}  // namespace TaggerModule
