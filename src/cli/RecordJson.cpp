/*
 * Builds the JSON object of a tag's untrimmed fields, keys in insertion order, and turns such
 * objects into lines.
 */
#include "cli/RecordJson.h"

#include "platform/Utf.h"

namespace VarnelloCli {

nlohmann::ordered_json TagFieldsJson(const TaggerModule::MP3Tag& tag)
{
    nlohmann::ordered_json fields;
    fields["title"] = Platform::EncodeUtf8(tag.Title.View());
    fields["artist"] = Platform::EncodeUtf8(tag.Artist.View());
    fields["album"] = Platform::EncodeUtf8(tag.Album.View());
    fields["year"] = Platform::EncodeUtf8(tag.Year.View());
    fields["comment"] = Platform::EncodeUtf8(tag.Comment.View());
    fields["genre"] = tag.Genre;
    return fields;
}

std::string JsonLine(const nlohmann::ordered_json& object)
{
    // An indent of -1 keeps everything on one line; replace puts U+FFFD for invalid UTF-8, where
    // the default handler throws.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace VarnelloCli
