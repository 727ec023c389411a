#include "cli/Commands.h"
#include "cli/Cli.h"
#include "cli/FileList.h"
#include "cli/Output.h"

#include "mpeginfo/FrameHeader.h"
#include "mpeginfo/FrameScan.h"
#include "mpeginfo/Report.h"
#include "platform/Utf.h"
#include "othertags/OtherTags.h"
#include "platform/File.h"
#include "tag/TagFile.h"
#include "tag/Track.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct InfoOptions {
    bool json = false;
    bool scan = false;
    FileList list;
};

// What `info` found in one file.
struct InfoResult {
    const std::string& path;
    Platform::Error error = Platform::Error::None;
    TaggerModule::FrameHeader header;
    std::optional<std::uint64_t> offset;  // with --scan: where the frame starts
    bool freeFormat = false;              // with --scan: the frame's length is in no header
    std::string_view infoFrame;           // with --scan: "Xing", "Info" or "VBRI"
    TaggerModule::MP3Tag tag;
    TaggerModule::TrailerBytes trailer{};  // the 128 bytes read, when the file has a tag
    TaggerModule::OtherTags others;
};

void WriteHeaderJson(JsonWriter& json, const TaggerModule::FrameHeader& h)
{
    // The codes as the header holds them, then what the text report spells
    // out of them (null where it says <error>, or has no line).
    const TaggerModule::HeaderValues values = TaggerModule::ValuesOfHeader(h);
    const auto text = [&json](std::string_view key, std::string_view value) {
        if (value.empty())
            json.Key(key).Null();
        else
            json.Field(key, value);
    };
    const auto number = [&json](std::string_view key, int value) {
        if (value == 0)
            json.Key(key).Null();
        else
            json.Field(key, value);
    };
    json.Key("header").BeginObject();
    json.Field("layer", h.Layer);
    json.Field("version", h.Version);
    json.Field("protection", h.Protection);
    json.Field("padding", h.Padding);
    json.Field("channelMode", h.ChannelMode);
    json.Field("modeExtension", h.ModeExtension);
    json.Field("original", h.Original);
    json.Field("sampleRate", h.SampleRate);
    json.Field("bitRate", h.BitRate);
    json.Field("privateBit", static_cast<int>(h.PrivateBit));
    json.Field("copyright", h.Copyright);
    json.Field("emphasis", h.Emphasis);
    text("mpegVersion", values.Version);
    number("layerNumber", values.Layer);
    number("sampleRateHz", values.SampleRateHz);
    number("bitRateKbit", values.BitRateKbit);
    text("channelModeName", values.ChannelMode);
    text("modeExtensionName", values.ModeExtension);
    text("emphasisName", values.Emphasis);
    json.EndObject();
}

void WriteJson(Context& context, const InfoResult& result)
{
    JsonWriter json;
    if (!WriteFileResultJson(json, "info", result.path, FailureText(result.error))) {
        context.out << json.Line();
        return;
    }
    if (result.offset) {
        json.Field("offset", static_cast<std::int64_t>(*result.offset));
        json.Field("freeFormat", result.freeFormat);
        if (result.infoFrame.empty())
            json.Key("infoFrame").Null();
        else
            json.Field("infoFrame", result.infoFrame);
    }
    WriteHeaderJson(json, result.header);
    json.Field("hasTag", result.tag.HasTag);
    if (result.tag.HasTag) {
        WriteTagJson(json, "tag", ViewOfTag(result.tag));
        json.Field("trailer", BytesHex(result.trailer));
    }
    WriteOtherTagsJson(json, result.others);
    context.out << json.Line();
}

// A report line for a terminal: control characters in tag text shown as \xHH, so
// that every line stays one line; the padding of the values is kept.
std::string ReportLine(const std::u16string& line)
{
    const std::size_t end = line.find_last_not_of(u' ');
    const std::size_t padding = end == std::u16string::npos ? line.size() : line.size() - end - 1;
    return DisplayText(line) + std::string(padding, ' ');
}

// Reads both records; Error::None, or the reason the file gives no report.
Platform::Error ReadRecords(const InfoOptions& options, InfoResult& result)
{
    const std::string& path = result.path;
    TaggerModule::FrameHeader& header = result.header;
    TaggerModule::MP3Tag& tag = result.tag;
    if (options.scan) {
        TaggerModule::FrameScan scan;
        if (const Platform::Error error = TaggerModule::ScanFirstFrame(path, scan); error != Platform::Error::None)
            return error;
        header = scan.Header;
        result.offset = scan.Offset;
        result.freeFormat = scan.FreeFormat;
        result.infoFrame = scan.InfoFrame;
    } else if (const Platform::Error error = TaggerModule::ReadFrameHeaderDetailed(path, header);
               error != Platform::Error::None) {
        return error;
    }
    Platform::Error error = Platform::Error::None;
    const auto file = Platform::NativeFileSystem().Open(path, Platform::Access::Read, error);
    if (!file)
        return error;
    const Platform::Error tagError = TaggerModule::ReadTagOpened(*file, tag, &result.trailer);
    // A file too short for a trailer simply has no tag.
    if (tagError == Platform::Error::TooShort)
        tag = TaggerModule::MP3Tag{};
    else if (tagError != Platform::Error::None)
        return tagError;
    return TaggerModule::ReadOtherTags(*file, tag.HasTag, result.others);
}

void WriteText(Context& context, const InfoResult& result, bool several, bool first)
{
    // Several reports are told apart by their path, like ls does with several directories.
    if (several) {
        if (!first)
            context.out << '\n';
        context.out << DisplayPath(result.path) << ":\n";
    }
    if (result.offset) {
        context.out << "First frame at byte " << *result.offset << '\n';
        if (result.freeFormat)
            context.out << "Free format: no header holds the bit rate; the next frame confirms this one\n";
        if (!result.infoFrame.empty())
            context.out << "An encoder's " << result.infoFrame
                        << " frame: it describes the stream, and its bit rate is not the stream's\n";
    }
    // A track number is no part of the comment's text: its two bytes show as
    // padding, and the number gets a line of its own after the comment.
    TaggerModule::MP3Tag shown = result.tag;
    const int track = TaggerModule::TrackOf(shown);
    if (track != 0) {
        shown.Comment[TaggerModule::TrackField::MarkerIndex] = u' ';
        shown.Comment[TaggerModule::TrackField::NumberIndex] = u' ';
    }
    const std::vector<std::u16string> lines = TaggerModule::FileInfoReport(result.header, shown);
    // The report's empty first line is the report box's, not ours.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        context.out << ReportLine(lines[i]) << '\n';
        if (track != 0 && Platform::EncodeUtf8(lines[i]).starts_with(TaggerModule::CommentLabel))
            context.out << "Track: " << track << '\n';
    }
    if (!result.others.tags.empty()) {
        context.out << '\n';
        ShowOtherTags(context.out, result.others, 0);
    }
}

void RunInfo(const InfoOptions& options, Context& context)
{
    const bool several = options.list.files.size() > 1;
    bool first = true;
    for (const std::string& path : options.list.files) {
        if (context.OutputFailed())
            return;
        InfoResult result{path, Platform::Error::None, {}, std::nullopt, false, {}, {}, {}, {}};
        result.error = ReadRecords(options, result);
        if (result.error != Platform::Error::None) {
            context.Error(DisplayPath(path), Platform::Describe(result.error));
            context.exitCode = ExitSomeFailed;
        } else {
            WarnAboutOtherTags(context, path, result.others);
        }
        if (options.json) {
            WriteJson(context, result);
        } else if (result.error == Platform::Error::None) {
            WriteText(context, result, several, first);
            first = false;
        }
    }
}

}  // namespace

void RegisterInfo(CLI::App& app, Context& context)
{
    auto options = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand(
        "info", "Show the first MPEG frame header and the ID3v1 tag of each file, as the file information view does, and its ID3v2 and APE tags.");
    sub->add_flag("--json", options->json, "Print one JSON object per file per line (see " VARNELLO_JSON_DOC ")");
    sub->add_flag("--scan", options->scan,
                  "Look for the first frame past any ID3v2 tag and junk (confirmed by the frame after it), and "
                  "report it with its byte offset");
    AddFileList(*sub, context, options->list, "The files to report on");
    sub->callback([options, &context] { RunInfo(*options, context); });
}

}  // namespace VarnelloCli
