#pragma once

#include "cli/Commands.h"
#include "journal/Journal.h"
#include "journal/Undo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VarnelloCli {

// What a writing command does when its journal cannot be written: it goes
// on, and standard error says so once.
TaggerModule::Journal::ProblemHandler JournalProblemReporter(Context& context);

// A VARNELLO_JOURNAL_MAX that is not a size, said on standard error by every
// command that journals (the default is kept).
void TellJournalLimitProblem(Context& context);

// The journal of one writing command. When it cannot be written the command
// goes on, and standard error says so once.
std::unique_ptr<TaggerModule::Journal> StartJournal(Context& context, TaggerModule::RunKind kind,
                                                    std::string target, std::string detail = {});

// "2026-12-22 04:45:32 UTC", or with iso "2026-12-22T04:45:32Z".
std::string FormatRunTime(std::int64_t secondsSinceEpoch, bool iso);

// What a single-file run of `remove` records as its detail.
inline constexpr std::string_view RemoveRunDetail = "remove";

// "batch", "rename", "write" or "remove".
std::string_view RunKindName(const TaggerModule::RunHeader& header);

// "656 not recorded", "at least 1 not recorded", or "damaged" when the count is not known.
std::string MissingText(const TaggerModule::RunCompleteness& completeness);

// The journal's trust problem with a run file, for standard error.
std::string UntrustedText(std::string_view reason);

// A run file whose start is damaged or cannot be read, for standard error.
std::string UnreadableRunText(std::string_view reason);

// A run whose journal recorded nothing, as history and undo tell it.
inline constexpr std::string_view NotRecordedText =
    "this run recorded nothing (its journal could not be written), so none of its files can be undone";

}  // namespace VarnelloCli
