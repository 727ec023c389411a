#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RecordJson.h"

#include "mpeginfo/FrameHeader.h"
#include "mpeginfo/Report.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VarnelloCli {
namespace {

struct InfoOptions {
    bool json = false;
    std::vector<std::string> files;
};

nlohmann::ordered_json HeaderJson(const TaggerModule::FrameHeader& h)
{
    nlohmann::ordered_json fields;
    fields["layer"] = h.Layer;
    fields["version"] = h.Version;
    fields["protection"] = h.Protection;
    fields["padding"] = h.Padding;
    fields["channelMode"] = h.ChannelMode;
    fields["modeExtension"] = h.ModeExtension;
    fields["original"] = h.Original;
    fields["sampleRate"] = h.SampleRate;
    fields["bitRate"] = h.BitRate;
    fields["privateBit"] = h.PrivateBit;
    fields["copyright"] = h.Copyright;
    fields["emphasis"] = h.Emphasis;
    return fields;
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
Platform::Error ReadRecords(const std::string& path, TaggerModule::FrameHeader& header, TaggerModule::MP3Tag& tag)
{
    const Platform::Error error = TaggerModule::ReadFrameHeaderDetailed(path, header);
    if (error != Platform::Error::None)
        return error;
    const Platform::Error tagError = TaggerModule::ReadTagDetailed(path, tag);
    // A file too short for a trailer simply has no tag.
    if (tagError == Platform::Error::TooShort) {
        tag = TaggerModule::MP3Tag{};
        return Platform::Error::None;
    }
    return tagError;
}

void RunInfo(const InfoOptions& options, Context& context)
{
    const bool several = options.files.size() > 1;
    bool first = true;
    for (const std::string& path : options.files) {
        TaggerModule::FrameHeader header;
        TaggerModule::MP3Tag tag;
        const Platform::Error error = ReadRecords(path, header, tag);
        if (error != Platform::Error::None) {
            context.Error(DisplayPath(path), Platform::Describe(error));
            context.exitCode = 1;
            if (options.json) {
                nlohmann::ordered_json object;
                object["path"] = Platform::DisplayUtf8(path);
                object["result"] = "error";
                object["error"] = std::string(Platform::Describe(error));
                context.out << JsonLine(object);
            }
            continue;
        }

        if (options.json) {
            nlohmann::ordered_json object;
            object["path"] = Platform::DisplayUtf8(path);
            object["result"] = "ok";
            object["header"] = HeaderJson(header);
            object["hasTag"] = tag.HasTag;
            if (tag.HasTag)
                object["tag"] = TagFieldsJson(tag);
            context.out << JsonLine(object);
            continue;
        }

        // Several reports are told apart by their path, like ls does with several directories.
        if (several) {
            if (!first)
                context.out << '\n';
            context.out << DisplayPath(path) << ":\n";
        }
        first = false;
        const std::vector<std::u16string> lines = TaggerModule::FileInfoReport(header, tag);
        // The report's empty first line is the report box's, not ours.
        for (std::size_t i = 1; i < lines.size(); ++i)
            context.out << ReportLine(lines[i]) << '\n';
    }
}

}  // namespace

void RegisterInfo(CLI::App& app, Context& context)
{
    auto options = std::make_shared<InfoOptions>();
    CLI::App* sub = app.add_subcommand(
        "info", "Shows the first MPEG frame header and the ID3v1 tag of each file, as the file information view does.");
    sub->add_flag("--json", options->json, "One JSON object per file per line");
    sub->add_option("FILE", options->files, "Files to report on")->required();
    sub->callback([options, &context] { RunInfo(*options, context); });
}

}  // namespace VarnelloCli
