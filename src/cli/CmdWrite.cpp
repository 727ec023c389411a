#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FileTimes.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"
#include "tag/Track.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace VarnelloCli {
namespace {

struct WriteOptions {
    std::string file;
    std::optional<std::string> title, artist, album, year, comment, genre;
    bool preserveMtime = false;
};

// The option's text as trailer characters, or a message naming the field.
template <std::size_t N>
bool CheckText(const std::optional<std::string>& value, std::string_view option, std::optional<std::u16string>& text,
               std::string& message)
{
    if (!value)
        return true;
    std::u16string decoded = Platform::DecodeUtf8(*value);
    if (Platform::EncodeUtf8(decoded) != *value) {
        message = std::string(option) + ": not valid UTF-8";
        return false;
    }
    const Platform::CodePage& cp = Platform::ActiveCodePage();
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        std::uint8_t byte;
        if (!cp.ToByte(decoded[i], byte)) {
            char32_t c = decoded[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < decoded.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (decoded[i + 1] - 0xDC00);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            message = std::string(option) + ": the character " + code + " has no byte in code page " +
                      std::to_string(cp.Number());
            return false;
        }
    }
    if (decoded.size() > N) {
        message = std::string(option) + ": longer than " + std::to_string(N) + " characters";
        return false;
    }
    text = std::move(decoded);
    return true;
}

bool CheckGenre(const std::optional<std::string>& value, std::optional<std::int16_t>& genre, std::string& message)
{
    if (!value)
        return true;
    int number = -1;
    const char* begin = value->data();
    const char* end = begin + value->size();
    const auto [ptr, ec] = std::from_chars(begin, end, number);
    if (value->empty() || ec != std::errc() || ptr != end || number < 0 || number > 255) {
        message = "--genre: must be a number from 0 to 255, not '" + DisplayPath(*value) + "'";
        return false;
    }
    genre = static_cast<std::int16_t>(number);
    return true;
}

void RunWrite(Context& context, const WriteOptions& options)
{
    std::optional<std::u16string> title, artist, album, year, comment;
    std::optional<std::int16_t> genre;
    std::string message;
    const bool valid = CheckText<30>(options.title, "--title", title, message) &&
                       CheckText<30>(options.artist, "--artist", artist, message) &&
                       CheckText<30>(options.album, "--album", album, message) &&
                       CheckText<4>(options.year, "--year", year, message) &&
                       CheckText<30>(options.comment, "--comment", comment, message) &&
                       CheckGenre(options.genre, genre, message);
    if (!valid) {
        context.UsageError(message);
        return;
    }

    const std::string& path = options.file;
    auto fail = [&](Platform::Error error) {
        context.Error(DisplayPath(path), "Error writing MP3 Tag. (" + std::string(Platform::Describe(error)) + ")");
        context.exitCode = ExitSomeFailed;
    };

    TaggerModule::MP3Tag tag;
    if (const Platform::Error error = TaggerModule::ReadTagDetailed(path, tag); error != Platform::Error::None) {
        fail(error);
        return;
    }
    if (!tag.HasTag) {
        // No tag to keep values from: what is not given is empty text.
        tag.Title = u"";
        tag.Artist = u"";
        tag.Album = u"";
        tag.Year = u"";
        tag.Comment = u"";
        tag.Genre = 0;
    }
    if (title)
        tag.Title = *title;
    if (artist)
        tag.Artist = *artist;
    if (album)
        tag.Album = *album;
    if (year)
        tag.Year = *year;
    if (comment) {
        const TaggerModule::MP3Tag previous = tag;
        tag.Comment = *comment;
        TaggerModule::KeepTrack(previous, tag);
    }
    if (genre)
        tag.Genre = *genre;

    Platform::FileTime mtime;
    bool haveMtime = false;
    if (options.preserveMtime) {
        Platform::Error error;
        haveMtime = Platform::GetModificationTime(path, mtime, error);
        if (!haveMtime) {
            fail(error);
            return;
        }
    }

    auto journal = StartJournal(context, TaggerModule::RunKind::SingleFile, path);
    const Platform::Error error = TaggerModule::WriteTagDetailed(path, tag, journal.get());
    journal->Finish();
    if (error != Platform::Error::None) {
        // The time is left alone: another program may be what stopped the write.
        fail(error);
        return;
    }
    context.out << "Tag has been written.\n";
    Platform::Error timeError;
    if (haveMtime && !Platform::SetModificationTime(path, mtime, timeError)) {
        context.Error(DisplayPath(path), "cannot restore the modification time (" +
                                             std::string(Platform::Describe(timeError)) + ")");
        context.exitCode = ExitSomeFailed;
    }
}

}  // namespace

void RegisterWrite(CLI::App& app, Context& context)
{
    auto options = std::make_shared<WriteOptions>();
    CLI::App* write = app.add_subcommand(
        "write", "Write the ID3v1 tag of one file. Fields not given keep their value, or are empty when the file has no tag.");
    write->add_option("FILE", options->file, "The file to tag")->required();
    write->add_option("--title", options->title, "Title, up to 30 characters");
    write->add_option("--artist", options->artist, "Artist, up to 30 characters");
    write->add_option("--album", options->album, "Album, up to 30 characters");
    write->add_option("--year", options->year, "Year, up to 4 characters");
    write->add_option("--comment", options->comment, "Comment, up to 30 characters");
    write->add_option("--genre", options->genre, "Genre number, 0 to 255");
    write->add_flag("--preserve-mtime", options->preserveMtime, "Keep the file's modification time");
    write->callback([&context, options] { RunWrite(context, *options); });
}

}  // namespace VarnelloCli
