#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/JournalCli.h"
#include "cli/Output.h"
#include "journal/Undo.h"
#include "platform/JournalStore.h"
#include "platform/Path.h"
#include "platform/Utf.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <ostream>

namespace VarnelloCli {
namespace {

struct HistoryOptions {
    bool json = false;
};

// Gives the undo state for the text listing. The result is empty for a run that was not undone,
// and the caller then leaves the column out.
std::string UndoneText(const TaggerModule::RunSummary& run)
{
    if (!run.Undone)
        return {};
    // Testing with >= keeps the difference below above zero. With 5 files and 3 restored the text
    // is "partly undone (2 left)".
    if (run.Restored >= run.Files)
        return "undone";
    return "partly undone (" + std::to_string(run.Files - run.Restored) + " left)";
}

// "512 bytes", "4.1 KiB", "12.0 MiB": in the powers of 1024 the journal's limit is given in.
std::string SizeText(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Divides until the value is below 1024 or the last unit is reached. 12582912 bytes start as
    // 12288 KiB and become 12.0 MiB after one more step; 2048 TiB stays as it is, because there is
    // no larger unit.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    // Large enough for the greatest 64-bit size, which prints as "16777216.0 TiB".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

void RunHistory(const HistoryOptions& options, Context& context)
{
    const std::string directory = Platform::DefaultJournalDirectory();
    if (directory.empty()) {
        context.Error("journal", "no place for the journal (neither XDG_STATE_HOME nor HOME is set)");
        context.exitCode = ExitSomeFailed;
        return;
    }
    Platform::Error error = Platform::Error::None;
    const auto runs = TaggerModule::ListRuns(directory, error);
    if (error != Platform::Error::None) {
        context.Error(directory, Platform::Describe(error));
        context.exitCode = ExitSomeFailed;
        return;
    }

    // A run file that cannot be trusted or read is named, never shown as a run.
    for (const auto& run : runs) {
        if (run.Problem != Platform::Error::None) {
            context.Error(Platform::JoinPath(directory, run.Id + std::string(TaggerModule::RunSuffix)),
                          run.Problem == Platform::Error::Untrusted ? UntrustedText(Platform::Describe(run.Problem))
                                                                    : UnreadableRunText(Platform::Describe(run.Problem)));
            context.exitCode = ExitSomeFailed;
        }
    }

    if (options.json) {
        for (const auto& run : runs) {
            if (run.Problem != Platform::Error::None || context.OutputFailed())
                continue;
            const auto& completeness = run.Completeness;
            JsonWriter json;
            if (run.NotRecorded) {
                json.Field("command", "history");
                json.Field("result", "not-recorded");
                json.Field("id", run.Id);
                json.Field("time", FormatRunTime(run.Header.Time, true));
                context.out << json.Line();
                continue;
            }
            json.Field("command", "history");
            json.Field("result", "ok");
            json.Field("id", run.Id);
            json.Field("time", FormatRunTime(run.Header.Time, true));
            json.Field("kind", RunKindName(run.Header));
            json.Field("target", Platform::DisplayUtf8(run.Header.Target));
            const bool renames = run.Header.Kind == TaggerModule::RunKind::Rename;
            if (run.Header.Kind == TaggerModule::RunKind::Batch || renames)
                json.Field("format", Platform::DisplayUtf8(run.Header.Detail));
            json.Field("files", static_cast<std::int64_t>(completeness.Writes));
            if (renames)
                json.Field("folders", static_cast<std::int64_t>(run.Folders));
            json.Field("undoable", static_cast<std::int64_t>(run.Files));
            json.Field("finished", completeness.Finished);
            json.Field("beingWritten", run.BeingWritten);
            json.Field("complete", !completeness.Incomplete);
            if (completeness.Incomplete && completeness.Missing > 0) {
                json.Field("notRecorded", static_cast<std::int64_t>(completeness.Missing));
                json.Field("notRecordedExact", completeness.MissingExact);
            }
            json.Field("undone", run.Undone);
            json.Field("restored", static_cast<std::int64_t>(run.Restored));
            json.Field("bytes", static_cast<std::int64_t>(run.Bytes));
            context.out << json.Line();
        }
        return;
    }

    if (std::none_of(runs.begin(), runs.end(), [](const auto& run) { return run.Problem == Platform::Error::None; })) {
        context.out << "No runs in the journal.\n";
        return;
    }
    for (const auto& run : runs) {
        if (run.Problem != Platform::Error::None)
            continue;
        const auto& completeness = run.Completeness;
        context.out << run.Id << "  " << FormatRunTime(run.Header.Time, false) << "  ";
        if (run.NotRecorded) {
            context.out << "not recorded: " << NotRecordedText << '\n';
            continue;
        }
        context.out << RunKindName(run.Header) << ' ' << DisplayPath(run.Header.Target);
        const bool renames = run.Header.Kind == TaggerModule::RunKind::Rename;
        if ((run.Header.Kind == TaggerModule::RunKind::Batch || renames) && !run.Header.Detail.empty())
            context.out << " \"" << DisplayPath(run.Header.Detail) << '"';
        // A run that did not reach its end recorded each write before making
        // it: the last ones recorded may not have been written.
        context.out << "  " << completeness.Writes << (completeness.Writes == 1 ? " file" : " files")
                    << (completeness.Finished ? "" : " recorded");
        if (renames && run.Folders > 0)
            context.out << ", " << run.Folders << (run.Folders == 1 ? " folder" : " folders");
        if (run.BeingWritten)
            context.out << "  being written";
        else if (completeness.Incomplete)
            context.out << "  incomplete (" << run.Files << " can be undone, " << MissingText(completeness) << ')';
        else if (!completeness.Finished)
            context.out << "  not finished";
        if (const std::string undone = UndoneText(run); !undone.empty())
            context.out << "  " << undone;
        context.out << "  " << SizeText(run.Bytes) << '\n';
    }
}

}  // namespace

void RegisterHistory(CLI::App& app, Context& context)
{
    auto options = std::make_shared<HistoryOptions>();
    CLI::App* cmd = app.add_subcommand("history", "List the runs in the undo journal, newest first.");
    cmd->add_flag("--json", options->json, "Print one JSON object per run per line (see " VARNELLO_JSON_DOC ")");
    cmd->callback([options, &context] { RunHistory(*options, context); });
}

}  // namespace VarnelloCli
