/*
 * Keeps the track number that shares the comment's last two characters with ordinary text. TrackOf
 * alone decides whether a number is present, and the other functions build on its answer. Text in
 * those two places is left as it is, since a new number goes in only where both are free.
 */
#include "tag/Track.h"

#include "platform/CodePage.h"

namespace TaggerModule {
namespace {

bool IsFree(char16_t ch)
{
    // Spaces count as free because FixedText pads with them.
    return ch == u'\0' || ch == u' ';
}

bool RoomForTrack(const MP3Tag& tag)
{
    return IsFree(tag.Comment[TrackField::MarkerIndex]) && IsFree(tag.Comment[TrackField::NumberIndex]);
}

}  // namespace

std::uint8_t TrackOf(const MP3Tag& tag)
{
    const char16_t number = tag.Comment[TrackField::NumberIndex];
    if (tag.Comment[TrackField::MarkerIndex] != u'\0' || number == u'\0')
        return 0;
    std::uint8_t byte = 0;
    // Every character read from a trailer has its byte; a character typed in
    // without one is not a track the file could hold.
    if (!Platform::ActiveCodePage().ToByte(number, byte))
        return 0;
    return byte;
}

bool SetTrack(MP3Tag& tag, std::uint8_t track)
{
    if (track == 0) {
        // Without a track the last character may be text, so it stays.
        if (TrackOf(tag) != 0)
            tag.Comment[TrackField::NumberIndex] = u'\0';
        return true;
    }
    // An existing track skips the room test, which its own number character would usually fail.
    if (TrackOf(tag) == 0 && !RoomForTrack(tag))
        return false;
    tag.Comment[TrackField::MarkerIndex] = u'\0';
    tag.Comment[TrackField::NumberIndex] = Platform::ActiveCodePage().ToChar(track);
    return true;
}

void KeepTrack(const MP3Tag& previous, MP3Tag& fresh)
{
    const std::uint8_t track = TrackOf(previous);
    if (track == 0 || TrackOf(fresh) != 0 || !RoomForTrack(fresh))
        return;
    SetTrack(fresh, track);
}

std::u16string_view CommentWithoutTrack(const MP3Tag& tag)
{
    const std::u16string_view comment = tag.Comment.View();
    return TrackOf(tag) != 0 ? comment.substr(0, TrackField::MarkerIndex) : comment;
}

}  // namespace TaggerModule
