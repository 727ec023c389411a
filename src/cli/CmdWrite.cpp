#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/JournalCli.h"
#include "cli/FileList.h"
#include "cli/Output.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "platform/Utf.h"
#include "othertags/TagRecord.h"
#include "tag/TagFile.h"
#include "tag/Track.h"
#include "cli/GenreArgument.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct WriteOptions {
    FileList list;
    // An option that was not given stays without a value, which is how Apply knows to keep the
    // file's field.
    std::optional<std::string> title, artist, album, year, comment, genre;
    // Wider than the byte it ends up in, so that a number out of range reaches the check in
    // CheckValues instead of wrapping.
    std::optional<int> track;
    bool preserveMtime = false;
    bool json = false;
};

// The checked values to write; what is not given keeps the file's value.
struct WriteValues {
    std::optional<std::u16string> title, artist, album, year, comment;
    std::optional<std::uint8_t> genre;
    std::optional<std::uint8_t> track;
};

// The option's text as trailer characters, or a message naming the field.
template <std::size_t N>
bool CheckText(const std::optional<std::string>& value, std::string_view option, std::optional<std::u16string>& text,
               std::string& message)
{
    // Not given is no error: text stays without a value.
    if (!value)
        return true;
    std::u16string decoded = Platform::DecodeUtf8(*value);
    // Bytes that are not valid UTF-8 do not survive decoding and encoding again, so a difference
    // from the input shows them.
    if (Platform::EncodeUtf8(decoded) != *value) {
        message = std::string(option) + ": not valid UTF-8";
        return false;
    }
    const Platform::CodePage& cp = Platform::ActiveCodePage();
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        std::uint8_t byte;
        if (!cp.ToByte(decoded[i], byte)) {
            char32_t c = decoded[i];
            // Joins a surrogate pair so that the message names the real character. For 0xD83D
            // 0xDE00: 0x3D shifted left by 10 is 0xF400, plus 0x200 and 0x10000 gives U+1F600.
            // This affects the message alone; the character is refused either way.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < decoded.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (decoded[i + 1] - 0xDC00);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            message = std::string(option) + ": the character " + code + " has no byte in code page " +
                      std::to_string(cp.Number());
            return false;
        }
    }
    // At this point each UTF-16 unit has one byte in the code page, so the size is also the number
    // of bytes in the field. Exactly N characters still fit.
    if (decoded.size() > N) {
        message = std::string(option) + ": longer than " + std::to_string(N) + " characters";
        return false;
    }
    text = std::move(decoded);
    return true;
}

// The room a track number leaves the comment (ID3v1.1).
constexpr std::size_t CommentWidthWithTrack = TaggerModule::TrackField::MarkerIndex;

bool CheckValues(const WriteOptions& options, WriteValues& values, std::string& message)
{
    // The chain stops at the first bad field, so message names that one. Values may be partly
    // filled when this returns false and must not be used then.
    if (!(CheckText<30>(options.title, "--title", values.title, message) &&
          CheckText<30>(options.artist, "--artist", values.artist, message) &&
          CheckText<30>(options.album, "--album", values.album, message) &&
          CheckText<4>(options.year, "--year", values.year, message) &&
          CheckText<30>(options.comment, "--comment", values.comment, message)))
        return false;
    if (options.genre) {
        std::uint8_t genre = 0;
        if (!ParseGenreArgument(*options.genre, genre, message))
            return false;
        values.genre = genre;
    }
    if (options.track) {
        // Must come before the cast to a byte: 256 would become 0, which asks for the track to be
        // removed, and -1 would become 255.
        if (*options.track < 0 || *options.track > 255) {
            message = "--track: must be a number from 1 to 255 (0 removes it), not " + std::to_string(*options.track);
            return false;
        }
        values.track = static_cast<std::uint8_t>(*options.track);
        // Catches a clash between two given options before any file is touched. A comment already
        // in a file cannot be judged here; Apply finds that one through SetTrack. Track 0 needs no
        // room and is exempt.
        if (*values.track != 0 && values.comment && values.comment->size() > CommentWidthWithTrack) {
            message = "--comment: longer than " + std::to_string(CommentWidthWithTrack) +
                      " characters, which is all a comment can hold next to a track number";
            return false;
        }
    }
    return true;
}

// The file's tag with the given values in it; the reason when the track and
// the comment both want the comment's last two bytes, empty otherwise.
std::string Apply(const WriteValues& values, TaggerModule::MP3Tag& tag)
{
    if (!tag.HasTag) {
        // No tag to keep values from: what is not given is empty text.
        tag.Title = u"";
        tag.Artist = u"";
        tag.Album = u"";
        tag.Year = u"";
        tag.Comment = u"";
        tag.Genre = 0;
    }
    if (values.title)
        tag.Title = *values.title;
    if (values.artist)
        tag.Artist = *values.artist;
    if (values.album)
        tag.Album = *values.album;
    if (values.year)
        tag.Year = *values.year;
    if (values.comment) {
        const TaggerModule::MP3Tag previous = tag;
        tag.Comment = *values.comment;
        TaggerModule::KeepTrack(previous, tag);
        // A track number is dropped only when asked for (--track 0).
        const std::uint8_t track = TaggerModule::TrackOf(previous);
        if (track != 0 && TaggerModule::TrackOf(tag) == 0 && !values.track)
            return "the comment would take the place of the file's track number " + std::to_string(track) +
                   "; give --track 0 to drop the track, or a comment of at most " +
                   std::to_string(CommentWidthWithTrack) + " characters";
    }
    if (values.genre)
        tag.Genre = *values.genre;
    if (values.track && !TaggerModule::SetTrack(tag, *values.track))
        return "the comment has text where the track number goes; shorten it with --comment";
    return {};
}

// What `write` did to one file.
struct WriteResult {
    const std::string& path;
    std::string failure;  // empty when the tag was written
    TaggerModule::MP3Tag tag;
    std::string mtimeProblem;  // the tag was written, its time could not be kept
    std::vector<Warning> warnings;
};

// Tags one file: read, changed and written through one open, the path under
// the link rule, and its time put back on that open file.
void WriteOne(const WriteOptions& options, const WriteValues& values, TaggerModule::Journal& journal,
              WriteResult& result)
{
    const std::string& path = result.path;
    TaggerModule::MP3Tag& tag = result.tag;
    Platform::Error error = Platform::Error::None;
    const auto file = Platform::NativeFileSystem().OpenUnderLinkRule(path, Platform::Access::ReadWrite, error);
    if (file)
        error = TaggerModule::ReadTagOpened(*file, tag);
    if (error != Platform::Error::None) {
        result.failure = Platform::Describe(error);
        return;
    }
    if (std::string why = Apply(values, tag); !why.empty()) {
        result.failure = std::move(why);
        return;
    }

    // Told with the result: what other taggers will read otherwise.
    result.warnings = RecordWarnings(TaggerModule::WarningsForWrite(*file, tag, values.genre.has_value()));

    if (error = TaggerModule::WriteTagOpened(*file, path, tag, &journal); error != Platform::Error::None) {
        // The time is left alone: another program may be what stopped the write.
        result.failure = Platform::Describe(error);
        return;
    }
    Platform::Error timeError = Platform::Error::None;
    if (options.preserveMtime && !file->RestoreModificationTime(timeError))
        result.mtimeProblem = "cannot restore the modification time (" +
                              std::string(Platform::Describe(timeError)) + ")";
}

void WriteText(Context& context, const WriteOptions& options, const WriteResult& result)
{
    if (!result.failure.empty())
        return;
    if (options.list.files.size() > 1)
        context.out << DisplayPath(result.path) << ": ";
    context.out << "Tag has been written.\n";
}

void WriteJson(Context& context, const WriteResult& result)
{
    JsonWriter json;
    if (WriteFileResultJson(json, "write", result.path, result.failure)) {
        WriteTagJson(json, "tag", ViewOfTag(result.tag));
        json.Field("trailer", TrailerHex(result.tag));
        if (!result.mtimeProblem.empty())
            json.Field("error", result.mtimeProblem);
        WriteWarningsJson(json, {}, result.warnings);
    }
    context.out << json.Line();
}

void RunWrite(Context& context, const WriteOptions& options)
{
    WriteValues values;
    std::string message;
    if (!CheckValues(options, values, message)) {
        context.UsageError(message);
        return;
    }
    // One run for all the files, so that one undo takes them all back.
    auto journal = StartJournal(context, TaggerModule::RunKind::SingleFile, options.list.files.front());
    for (const std::string& path : options.list.files) {
        if (context.OutputFailed())
            break;
        WriteResult result{path, {}, {}, {}, {}};
        WriteOne(options, values, *journal, result);
        // Problems go to standard error in both forms of output.
        if (!result.failure.empty())
            context.Error(DisplayPath(path), "Error writing MP3 Tag. (" + result.failure + ")");
        if (!result.mtimeProblem.empty())
            context.Error(DisplayPath(path), result.mtimeProblem);
        if (result.failure.empty()) {
            for (const Warning& warning : result.warnings)
                context.Error(DisplayPath(path), "warning: " + WarningText(warning));
        }
        if (!result.failure.empty() || !result.mtimeProblem.empty())
            context.exitCode = ExitSomeFailed;
        if (options.json)
            WriteJson(context, result);
        else
            WriteText(context, options, result);
    }
    journal->Finish();
}

}  // namespace

void RegisterWrite(CLI::App& app, Context& context)
{
    auto options = std::make_shared<WriteOptions>();
    CLI::App* write = app.add_subcommand(
        "write", "Write the ID3v1 tag of each file. Fields not given keep their value, or are empty when the file has no tag.");
    AddFileList(*write, context, options->list, "The files to tag, in one run that one undo takes back");
    write->add_option("--title", options->title, "Set the title, up to 30 characters");
    write->add_option("--artist", options->artist, "Set the artist, up to 30 characters");
    write->add_option("--album", options->album, "Set the album, up to 30 characters");
    write->add_option("--year", options->year, "Set the year, up to 4 characters");
    write->add_option("--comment", options->comment, "Set the comment, up to 30 characters");
    write->add_option("--genre", options->genre, "Set the genre: a number from 0 to 255, or a name (see varnello-cli genres)")
        ->type_name("N|NAME");
    write->add_option("--track", options->track, "Set the track number, 1 to 255 (ID3v1.1); 0 removes it")->type_name("N");
    write->add_flag("--preserve-mtime", options->preserveMtime, "Keep the file's modification time");
    write->add_flag("--json", options->json, "Print one JSON object per file per line (see " VARNELLO_JSON_DOC ")");
    write->callback([&context, options] { RunWrite(context, *options); });
}

}  // namespace VarnelloCli
