#include "journal/Journal.h"

#include "platform/Path.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

namespace TaggerModule {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// "YYYYMMDD-HHMMSS-uuuuuu" in UTC: sorts by time, and is short enough to type.
std::string MakeRunId(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto micros = floor<microseconds>(when);
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss clock{micros - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02ld%02ld%02ld-%06ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()), static_cast<long>(clock.subseconds().count()));
    return text;
}

// Drops the oldest runs so that, with the run `own` (about to start when
// empty, else being written and ownBytes long so far), KeptRuns remain and
// they take at most maxBytes. The run being written is always kept whole, and
// so, when a run starts, is the newest one before it; so is any run a program
// holds open at the moment (being written or undone): the next older one goes
// instead.
void Prune(Platform::JournalStore& store, std::uint64_t maxBytes, const std::string& own, std::uint64_t ownBytes)
{
    Platform::Error error = Platform::Error::None;
    const std::vector<std::string> names = store.List(error);
    std::vector<std::string> runs;
    for (const auto& name : names) {
        if (EndsWith(name, RunSuffix) && name.substr(0, name.size() - RunSuffix.size()) != own)
            runs.push_back(name.substr(0, name.size() - RunSuffix.size()));
    }
    std::sort(runs.begin(), runs.end());
    std::size_t excess = runs.size() + 1 > KeptRuns ? runs.size() + 1 - KeptRuns : 0;
    std::uint64_t total = ownBytes;
    std::vector<std::uint64_t> sizes(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        sizes[i] = RunBytes(store, runs[i]);
        total += sizes[i];
    }
    const std::size_t droppable = own.empty() && !runs.empty() ? runs.size() - 1 : runs.size();
    std::vector<std::string> dropped;
    for (std::size_t i = 0; i < droppable && (excess > 0 || total > maxBytes); ++i) {
        if (store.InUse(runs[i] + std::string(RunSuffix)))
            continue;
        // The marker first: a marker without its run is never read.
        store.Remove(runs[i] + std::string(UndoneSuffix), error);
        store.Remove(runs[i] + std::string(RunSuffix), error);
        total -= sizes[i];
        excess -= excess > 0 ? 1 : 0;
        dropped.push_back(runs[i]);
    }
    // Half-written markers of an undo that was killed go with their run.
    for (const auto& name : names) {
        if (name.size() > 1 && name.front() == '.' &&
            std::any_of(dropped.begin(), dropped.end(),
                        [&](const std::string& id) { return name.compare(1, id.size(), id) == 0; }))
            store.Remove(name, error);
    }
}

// How much a run writes between two looks at the journal's size: a sixteenth
// of the limit, so that a run overshoots it by little, but never so little
// that the looks cost anything next to the writing.
std::uint64_t PruneStretch(std::uint64_t maxBytes)
{
    constexpr std::uint64_t Least = 64u << 10;
    constexpr std::uint64_t Most = 8u << 20;
    return std::clamp<std::uint64_t>(maxBytes / 16, Least, Most);
}

}  // namespace

std::optional<std::int64_t> TimeOfRunId(std::string_view id)
{
    // Digits where MakeRunId puts them, and its two dashes.
    if (id.size() != 22 || id[8] != '-' || id[15] != '-')
        return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (id[i] < '0' || id[i] > '9')
                return std::nullopt;
            value = value * 10 + (id[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const auto hour = number(9, 2), minute = number(11, 2), second = number(13, 2);
    if (!year || !month || !day || !hour || !minute || !second || !number(16, 6))
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    return duration_cast<seconds>(sys_days{date}.time_since_epoch()).count() + *hour * 3600 + *minute * 60 + *second;
}

std::optional<std::uint64_t> ParseByteSize(std::string_view text)
{
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (i == 0 || text.size() - i > 1)
        return std::nullopt;
    unsigned shift = 0;
    if (i < text.size()) {
        switch (text[i]) {
        case 'K': case 'k': shift = 10; break;
        case 'M': case 'm': shift = 20; break;
        case 'G': case 'g': shift = 30; break;
        default: return std::nullopt;
        }
    }
    if (value > (std::numeric_limits<std::uint64_t>::max() >> shift))
        return std::nullopt;
    return value << shift;
}

JournalLimit JournalLimitFromEnvironment()
{
    JournalLimit limit;
    const std::optional<std::string> setting = Platform::JournalMaxSetting();
    if (!setting)
        return limit;
    if (const auto bytes = ParseByteSize(*setting))
        limit.Bytes = *bytes;
    else
        limit.Problem = "\"" + *setting + "\" is not a size in bytes (digits, then K, M or G if wanted); keeping at most " +
                        std::to_string(DefaultJournalMax >> 30) + "G";
    return limit;
}

std::uint64_t RunBytes(const Platform::JournalStore& store, const std::string& id)
{
    return store.SizeOf(id + std::string(RunSuffix)) + store.SizeOf(id + std::string(UndoneSuffix));
}

Journal::Journal(RunKind kind, const std::string& target, std::string detail)
    : Journal(kind, target, std::move(detail), Platform::DefaultJournalDirectory())
{
    off_ = Platform::JournalSwitchedOff();
    maxBytes_ = JournalLimitFromEnvironment().Bytes;
}

Journal::Journal(RunKind kind, const std::string& target, std::string detail, std::string directory)
    : Journal(kind, target, std::move(detail), std::make_unique<Platform::JournalStore>(std::move(directory)))
{
}

Journal::Journal(RunKind kind, const std::string& target, std::string detail,
                 std::unique_ptr<Platform::JournalStore> store)
    : workingDirectory_(Platform::CurrentDirectory()), store_(std::move(store))
{
    header_.Kind = kind;
    header_.Target = Absolute(target);
    header_.Detail = std::move(detail);
}

// Undo may run from anywhere: a relative path is kept joined to where the run ran.
std::string Journal::Absolute(const std::string& path) const
{
    if (path.empty() || Platform::IsAbsolutePath(path) || workingDirectory_.empty())
        return path;
    return Platform::JoinPath(workingDirectory_, path);
}

Journal::~Journal()
{
    Finish();
}

void Journal::Fail(const std::string& where, std::string_view reason)
{
    if (failed_)
        return;
    failed_ = true;
    // Said in place, where no new space is needed; should even that fail, the
    // run file stays marked as not finished, which never reads as complete.
    Platform::Error error = Platform::Error::None;
    if (file_ && statusAt_ > 0)
        WriteStatus(false, error);
    if (onProblem_)
        onProblem_(where, reason, entries_);
}

bool Journal::WriteStatus(bool ended, Platform::Error& error)
{
    RunStatus status;
    status.Ended = ended;
    status.Failed = failed_;
    status.Recorded = entries_;
    status.Announced = announced_;
    return file_->Rewrite(statusAt_, EncodeStatus(status), error);
}

bool Journal::Start()
{
    if (store_->Directory().empty()) {
        Fail("journal", "no place for the journal (neither XDG_STATE_HOME nor HOME is set)");
        return false;
    }
    Platform::Error error = Platform::Error::None;
    if (!store_->Prepare(error)) {
        Fail(store_->Directory(), Platform::Describe(error));
        return false;
    }
    Prune(*store_, maxBytes_, {}, 0);

    const auto now = std::chrono::system_clock::now();
    header_.Time = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // Two runs within one microsecond: the later takes the next free id.
    for (int attempt = 0; attempt < 64 && !file_; ++attempt) {
        id_ = MakeRunId(now + std::chrono::microseconds(attempt));
        file_ = store_->Create(id_ + std::string(RunSuffix), error);
        if (!file_ && error != Platform::Error::IoError)
            break;  // not a name clash: trying other names will not help
    }
    if (!file_) {
        id_.clear();
        Fail(store_->Directory(), Platform::Describe(error));
        return false;
    }
    // The header and the status go out on their own, so that the status is on
    // disk to be rewritten even when the first entry finds the disk full.
    const std::vector<std::uint8_t> head = EncodeHeader(header_);
    if (!file_->Append(head, error)) {
        file_.reset();
        Fail(store_->PathOf(id_ + std::string(RunSuffix)), Platform::Describe(error));
        return false;
    }
    statusAt_ = head.size() - JournalFormat::StatusRecordSize;
    written_ = head.size();
    pruneAt_ = written_ + PruneStretch(maxBytes_);
    return true;
}

void Journal::BeforeWrite(const TagWrite& write)
{
    if (off_ || finished_)
        return;
    ++announced_;
    if (failed_)
        return;
    if (!file_ && !Start())
        return;
    bytes_.clear();
    const TrailerDigest digest = DigestOfTrailer(write.NewTrailer);
    const bool same = write.Overwrites && write.OldTrailer == write.NewTrailer;
    if (Platform::IsAbsolutePath(write.Path))
        AppendEntry(bytes_, entries_, write.Path, write.SizeBefore, write.Overwrites, write.OldTrailer, same, digest,
                    header_.Target, write.Removes);
    else
        AppendEntry(bytes_, entries_, Absolute(write.Path), write.SizeBefore, write.Overwrites, write.OldTrailer,
                    same, digest, header_.Target, write.Removes);
    Record();
}

void Journal::BeforeStep(const RenameRecord& step)
{
    if (off_ || finished_)
        return;
    ++announced_;
    if (failed_)
        return;
    if (!file_ && !Start())
        return;
    bytes_.clear();
    AppendRename(bytes_, step, entries_);
    Record();
}

void Journal::Record()
{
    Platform::Error error = Platform::Error::None;
    if (!file_->Append(bytes_, error)) {
        Fail(store_->PathOf(id_ + std::string(RunSuffix)), Platform::Describe(error));
        return;
    }
    ++entries_;
    written_ += bytes_.size();
    // A long run makes room for itself as it grows, not only when it starts.
    if (written_ >= pruneAt_) {
        Prune(*store_, maxBytes_, id_, written_);
        pruneAt_ = written_ + PruneStretch(maxBytes_);
    }
}

void Journal::Finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (!file_)
        return;
    Platform::Error error = Platform::Error::None;
    if (!WriteStatus(true, error) || !file_->Sync(error))
        Fail(store_->PathOf(id_ + std::string(RunSuffix)), Platform::Describe(error));
    file_.reset();
}

}  // namespace TaggerModule
