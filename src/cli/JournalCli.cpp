#include "cli/JournalCli.h"

#include <chrono>
#include <cstdio>

namespace VarnelloCli {

TaggerModule::Journal::ProblemHandler JournalProblemReporter(Context& context)
{
    return [&context](const std::string& where, std::string_view reason, std::uint64_t recorded) {
        // As history will tell it: what the journal took before it failed can be undone.
        const std::string undoable =
            recorded == 0 ? "this run cannot be undone"
                          : "only the " + std::to_string(recorded) + (recorded == 1 ? " file" : " files") +
                                " written before this can be undone";
        context.Error(where, "cannot write the journal (" + std::string(reason) + "); tags are still written, but " +
                                 undoable);
    };
}

std::unique_ptr<TaggerModule::Journal> StartJournal(Context& context, TaggerModule::RunKind kind,
                                                    std::string target, std::string detail)
{
    auto journal = std::make_unique<TaggerModule::Journal>(kind, std::move(target), std::move(detail));
    if (!journal->SwitchedOff())
        TellJournalLimitProblem(context);
    journal->OnProblem(JournalProblemReporter(context));
    return journal;
}

void TellJournalLimitProblem(Context& context)
{
    if (const auto limit = TaggerModule::JournalLimitFromEnvironment(); !limit.Problem.empty())
        context.Error("VARNELLO_JOURNAL_MAX", limit.Problem);
}

std::string FormatRunTime(std::int64_t secondsSinceEpoch, bool iso)
{
    using namespace std::chrono;
    const sys_seconds when{seconds{secondsSinceEpoch}};
    // Rounds down, so the time of day is not negative before 1970: -1 gives 1969-12-31 23:59:59,
    // and 86461 gives 1970-01-02 00:01:01.
    const auto day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss clock{when - day};
    char text[40];
    std::snprintf(text, sizeof text, iso ? "%04d-%02u-%02uT%02ld:%02ld:%02ldZ" : "%04d-%02u-%02u %02ld:%02ld:%02ld UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                  static_cast<long>(clock.minutes().count()), static_cast<long>(clock.seconds().count()));
    return text;
}

std::string_view RunKindName(const TaggerModule::RunHeader& header)
{
    if (header.Kind == TaggerModule::RunKind::Batch)
        return "batch";
    if (header.Kind == TaggerModule::RunKind::Rename)
        return "rename";
    return header.Detail == RemoveRunDetail ? "remove" : "write";
}

}  // namespace VarnelloCli

namespace VarnelloCli {

std::string MissingText(const TaggerModule::RunCompleteness& completeness)
{
    // A count of 0 means the number is unknown, not that nothing is missing.
    if (completeness.Missing == 0)
        return "damaged";
    return (completeness.MissingExact ? "" : "at least ") + std::to_string(completeness.Missing) + " not recorded";
}

std::string UntrustedText(std::string_view reason)
{
    return std::string(reason) + "; the journal is not used";
}

std::string UnreadableRunText(std::string_view reason)
{
    return "cannot read this run (" + std::string(reason) + "); its files cannot be undone";
}

}  // namespace VarnelloCli
