// The extended reading on an arbitrary format and path: no crash or hang; a
// match gives one value per keyword, and the format's literal text with the
// values in place of its keywords spells each level the format reaches
// exactly; a path that does not match says why and sets nothing; the record
// builder agrees with the matcher and never sets HasTag.

#include "FuzzInput.h"

#include "pattern/FileRecord.h"
#include "pattern/PathFormat.h"
#include "platform/Utf.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace TaggerModule;
using FuzzSupport::FuzzInput;

namespace {

// UTF-8 text (the dictionary's keywords arrive whole), or any code units.
std::u16string TakeText(FuzzInput& in, bool utf16)
{
    const std::string bytes = in.Until(0xFF);
    if (!utf16)
        return Platform::DecodeUtf8(bytes);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return text;
}

bool IsKeyword(FormatPiece piece)
{
    return piece != FormatPiece::Literal && piece != FormatPiece::Folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t flags = in.U8();
    const bool utf16 = flags & 1;
    const std::u16string format = TakeText(in, utf16);
    // The path's levels, split at "/" as the walk lists them; the last one is the name.
    const std::u16string path = TakeText(in, utf16);
    std::vector<std::u16string> levels(1);
    for (const char16_t c : path) {
        if (c == u'/')
            levels.emplace_back();
        else
            levels.back() += c;
    }

    const PathFormat matcher(format);
    std::vector<std::u16string_view> views(levels.begin(), levels.end());
    views.back() = StemOf(views.back());
    PathMatch match;
    const bool matched = matcher.Match(views, match);
    FUZZ_CHECK(matched == match.matched);

    std::size_t keywords = 0;
    for (const FormatToken& token : SplitFormat(format))
        keywords += IsKeyword(token.piece) ? 1 : 0;
    if (!matched) {
        FUZZ_CHECK(match.mismatch != PathMismatch::None);
        FUZZ_CHECK(match.Values().size() <= keywords);
    } else {
        FUZZ_CHECK(match.mismatch == PathMismatch::None);
        FUZZ_CHECK(match.Values().size() == keywords);
        FUZZ_CHECK(views.size() >= matcher.Levels());
        // Spelled back, level by level.
        std::vector<std::u16string> spelled(1);
        std::size_t next = 0;
        for (const FormatToken& token : SplitFormat(format)) {
            if (token.piece == FormatPiece::Folder)
                spelled.emplace_back();
            else if (token.piece == FormatPiece::Literal)
                spelled.back() += token.text;
            else {
                const PathValue& value = match.Values()[next++];
                FUZZ_CHECK(value.piece == token.piece);
                FUZZ_CHECK(value.level == matcher.Levels() - spelled.size());
                FUZZ_CHECK(value.text.find(u'/') == std::u16string::npos);
                if (value.piece == FormatPiece::Track) {
                    unsigned number = 0;
                    FUZZ_CHECK(ReadTrackNumber(value.text, number));
                }
                spelled.back() += value.text;
            }
        }
        FUZZ_CHECK(spelled.size() == matcher.Levels());
        for (std::size_t i = 0; i < spelled.size(); ++i)
            FUZZ_CHECK(spelled[i] == views[views.size() - spelled.size() + i]);
    }
    // Matching again from the same state gives the same.
    PathMatch again = match;
    FUZZ_CHECK(matcher.Match(views, again) == matched);
    FUZZ_CHECK(again.Values().size() == match.Values().size());

    RecordOptions options;
    options.bTruncLastSpace = flags & 2;
    options.bTrimSpaces = flags & 4;
    options.bSetComment = flags & 8;
    options.strComment = TakeText(in, utf16);
    std::vector<std::string> warnings;
    PathMatch built;
    const std::vector<std::u16string_view> raw(levels.begin(), levels.end());
    const MP3Tag record = BuildPathRecord(matcher, raw, options, built, &warnings);
    FUZZ_CHECK(!record.HasTag);
    if (!options.bTrimSpaces)
        FUZZ_CHECK(built.matched == matched);
    if (!built.matched) {
        FUZZ_CHECK(record == MP3Tag{});
        FUZZ_CHECK(warnings.size() == 1 && warnings[0].rfind("no-match:", 0) == 0);
    }
    PathMatch quiet;
    FUZZ_CHECK(BuildPathRecord(matcher, raw, options, quiet) == record);
    return 0;
}
