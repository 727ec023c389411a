#pragma once

#include "journal/JournalFormat.h"
#include "platform/JournalStore.h"
#include "rename/RenameObserver.h"
#include "tag/TagFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// How many runs the journal keeps; older ones go when a new run starts.
inline constexpr std::size_t KeptRuns = 50;

// How many bytes of runs the journal keeps unless VARNELLO_JOURNAL_MAX says
// otherwise; the oldest runs go first, when a new run starts and while a run
// grows past the limit, but the run being written, and at its start the
// newest before it, is always kept whole.
inline constexpr std::uint64_t DefaultJournalMax = std::uint64_t{1} << 30;

// "1073741824", "512K", "300M", "1G" (K, M, G: powers of 1024, either case).
std::optional<std::uint64_t> ParseByteSize(std::string_view text);

// The limit in force: VARNELLO_JOURNAL_MAX, or the default. Problem says why
// a set value was not taken; the default is kept then.
struct JournalLimit {
    std::uint64_t Bytes = DefaultJournalMax;
    std::string Problem;
};
JournalLimit JournalLimitFromEnvironment();

// The time a run id names ("YYYYMMDD-HHMMSS-uuuuuu", UTC), in seconds since
// 1970; nothing when the text is no run id.
std::optional<std::int64_t> TimeOfRunId(std::string_view id);

// What one run takes on disk: its run file and its undo marker.
std::uint64_t RunBytes(const Platform::JournalStore& store, const std::string& id);

// Run files are "<id>.run"; an undone run also has "<id>.undone".
inline constexpr std::string_view RunSuffix = ".run";
inline constexpr std::string_view UndoneSuffix = ".undone";

// The journal of one run: told before every tag write what it will change,
// so that the run can be undone later. The run file is made at the first
// write; a run that writes nothing leaves no trace. A journal that cannot be
// written never stops the run: it says so once and records nothing more, but
// it goes on counting the writes and marks the run file as failed, so that
// history and undo can tell how many writes it misses. A rename run records
// its steps the same way, each before it is taken.
class Journal final : public WriteObserver, public RenameObserver {
public:
    // recorded: the writes the journal took before it failed, which undo
    // can still put back (none when it failed at the start).
    using ProblemHandler =
        std::function<void(const std::string& where, std::string_view reason, std::uint64_t recorded)>;

    // In the user's journal directory, or switched off by VARNELLO_JOURNAL=off.
    Journal(RunKind kind, const std::string& target, std::string detail = {});
    // In the given directory (tests, other places).
    Journal(RunKind kind, const std::string& target, std::string detail, std::string directory);
    // In the given store (tests that make the journal fail).
    Journal(RunKind kind, const std::string& target, std::string detail,
            std::unique_ptr<Platform::JournalStore> store);
    ~Journal() override;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void OnProblem(ProblemHandler handler) { onProblem_ = std::move(handler); }

    void BeforeWrite(const TagWrite& write) override;
    void BeforeStep(const RenameRecord& step) override;

    // A rename run: the identity of its directory, told before the first step.
    void SetDirectoryIdentity(std::uint64_t device, std::uint64_t inode)
    {
        header_.DirectoryDevice = device;
        header_.DirectoryInode = inode;
    }

    // Makes the run durable. Also done on destruction.
    void Finish();

    // The most bytes the journal keeps: older runs beyond it go when this run
    // starts, and as this run grows.
    void LimitBytes(std::uint64_t bytes) { maxBytes_ = bytes; }

    bool SwitchedOff() const { return off_; }
    bool Failed() const { return failed_; }
    // Empty until the run file was made (with the first write).
    const std::string& RunId() const { return id_; }
    std::size_t Entries() const { return entries_; }

private:
    bool Start();
    // Appends the record in bytes_ as entry number entries_.
    void Record();
    void Fail(const std::string& where, std::string_view reason);
    bool WriteStatus(bool ended, Platform::Error& error);

    std::string Absolute(const std::string& path) const;

    std::string workingDirectory_;
    RunHeader header_;
    std::unique_ptr<Platform::JournalStore> store_;
    std::unique_ptr<Platform::AppendFile> file_;
    std::uint64_t statusAt_ = 0;  // where the status record is in the run file
    std::vector<std::uint8_t> bytes_;  // the record being appended, kept for the next
    ProblemHandler onProblem_;
    std::string id_;
    std::size_t entries_ = 0;
    std::uint64_t maxBytes_ = DefaultJournalMax;
    std::uint64_t written_ = 0;   // bytes of the run file so far
    std::uint64_t pruneAt_ = 0;   // where the journal's size is looked at next
    std::uint64_t announced_ = 0;  // writes told of, recorded or not
    bool off_ = false;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace TaggerModule
