#pragma once

#include "batch/TagAllFiles.h"
#include "othertags/TagRecord.h"
#include "platform/Directory.h"
#include "platform/Error.h"
#include "platform/File.h"
#include "pattern/PathFormat.h"
#include "tag/MP3Tag.h"
#include "tag/TagFile.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TaggerModule {

// Files in flight at once on a share, where each operation is a round trip.
inline constexpr unsigned NetworkJobs = 16;
// The most a user may ask for: past it, only threads and descriptors grow.
inline constexpr unsigned MaxJobs = 256;

// The default for a directory: NetworkJobs on a network file system (FileSystemKind.h),
// one at a time on a local disk, where the system's cache answers at once.
unsigned DefaultJobs(const std::string& directory);

// What is done to each opened file of a run, the same with jobs as without.
struct FileSteps {
    bool keepExisting = false;          // the fields the record leaves unset keep the file's values
    bool genreSet = false;              // with keepExisting: the record's genre stands, set or parsed
    bool write = true;                  // false (a dry run): the tag is read where needed, nothing written
    bool keepModificationTime = false;  // put back the file's time after a success
    // A run from tags: the record is made from the file's own tags, these
    // its options (null: a run from names).
    const TagRecordOptions* fromTags = nullptr;
    bool compareId3v2 = false;          // a run from names: warn where the ID3v2 tag says otherwise
    bool withWarnings = false;          // the steps' warnings are wanted (FileNotes::warnings)
    bool readCurrent = false;           // the file's own ID3v1 tag is read for the caller (FileNotes::current)
};

// What a file's steps tell besides the error.
struct FileNotes {
    std::vector<std::string>* warnings = nullptr;  // null: none wanted
    RecordSource source = RecordSource::Name;
    MP3Tag* current = nullptr;  // with readCurrent: the file's own tag, where it was read (currentRead)
    bool currentRead = false;
};

// In a run from tags, the record made from the file's tags first (nothing
// written when it has none). The file's own tag read first where the record
// keeps existing fields (a file too short for one keeps none), through the
// same open as the write; then, where asked, the file's ID3v2 tag compared;
// then the record written, the observer told first; then the time put back.
// `tag` is left as written.
Platform::Error TagOpenedFile(Platform::File& file, const std::string& path, MP3Tag& tag, const FileSteps& steps,
                              WriteObserver* observer, Platform::Error& timeError, FileNotes* notes = nullptr);

// One file of a run with jobs: built by the walk, opened, written and closed
// on a worker, then told by the walk in its own order.
struct FileJob {
    std::string path;                 // as FileOutcome::path
    std::string name;                 // as listed
    std::u16string text;              // the name decoded
    std::size_t directoryLength = 0;
    MP3Tag tag;
    std::vector<std::string> warnings;
    std::shared_ptr<const Platform::DirectoryHandle> directory;
    Platform::Error error = Platform::Error::None;      // set before the hand-over: nothing is opened
    Platform::Error timeError = Platform::Error::None;  // the modification time could not be put back
    // The name is a link to this file (as the walk found it): another name
    // of the run may be the same file.
    Platform::FileIdentity linkTarget;
    // The file this job claimed, until it is done: later names of it wait.
    Platform::FileIdentity claim;
    // Done again at the head, once no other file of the run is open: its open
    // met the descriptor limit or a lock, or another name of the run may be
    // the same file, whose writes must come in the walk's order.
    bool retry = false;
    RecordSource source = RecordSource::Name;
    std::unique_ptr<PathMatch> match;  // as FileOutcome::match
};

// Up to `jobs` files written at once, told strictly in the order they were
// handed over. The observer (the journal) is told one write at a time, each
// before its write, in the order the writes happen. At most a few jobs per
// worker wait at once, so a run of any size takes the same memory.
//
// A file with two names in one run (a hard link, a link of the user's own) is
// written through each name in the walk's order, as one job at a time would:
// a job whose file has more than one name, or is one a link of the run leads
// to, waits until every job before it has tried its open, and goes to the
// head of the line when one before it may hold the same file. So the run's
// own lock is never "locked by another program".
class FilePipeline {
public:
    // False: the front end wants no more (its output failed); from then on
    // no write starts (Halted). The files in flight then are finished, and
    // those that went to be written are told when the pipeline stops, with
    // stopped true (what they answer no longer matters).
    using Tell = std::function<bool(FileJob&, bool stopped)>;

    struct Settings {
        unsigned jobs = NetworkJobs;
        WriteObserver* observer = nullptr;
        Platform::FileSystem* fileSystem = nullptr;  // null: the native one
        FileSteps steps;
        // Told once when fewer workers than jobs could be started (the system
        // gave no more threads, as under a small address-space limit): how
        // many there are, none meaning each file is done on the walk's thread.
        std::function<void(unsigned started, const std::string& reason)> fewerWorkers;
    };

    FilePipeline(const Settings& settings, Tell tell);
    ~FilePipeline();
    FilePipeline(const FilePipeline&) = delete;
    FilePipeline& operator=(const FilePipeline&) = delete;

    // Tells the finished jobs at the head, then waits for room and hands the job over.
    void Submit(std::unique_ptr<FileJob> job);
    // A file a link of the run leads to, before the link's job is handed over:
    // its other name's job, whenever it comes, keeps to the walk's order.
    void NoteLinkTarget(const Platform::FileIdentity& file);
    // Tells the finished jobs at the head, without waiting.
    void TellFinished();
    // Waits for every job handed over, telling each as soon as it and all before it are done.
    void Drain();
    // No write starts from here on; those begun are finished and told, in
    // the order they were handed over; nothing else is told.
    void Stop();
    // Whether a tell answered false: the run is to end as if stopped.
    bool Halted() const { return halted_; }

private:
    struct Slot {
        std::unique_ptr<FileJob> job;
        std::uint64_t sequence = 0;  // the place in the walk's order
        bool taken = false;          // by a worker: it was done, or is being done
        bool finished = false;
    };
    class Gate;
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, number

    void StartWorkers();
    void Work();
    void Process(FileJob& job, std::uint64_t sequence, bool lastTry);
    bool Claim(const Platform::FileIdentity& file, std::uint64_t sequence);
    bool WritesAfterAnother(const Platform::FileIdentity& file, std::uint64_t sequence);
    void Attempted(std::uint64_t sequence);
    void Release(const Platform::FileIdentity& file, std::uint64_t sequence);
    void Retry(Slot& slot);
    void TellHead(bool wait);
    void TellWritten();
    void Halt();

    Settings settings_;
    Tell tell_;
    std::unique_ptr<Gate> gate_;
    std::size_t window_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable jobFinished_;
    std::condition_variable attempted_;
    std::deque<std::unique_ptr<Slot>> order_;  // handed over, not yet told (the walk's thread only)
    std::deque<Slot*> waiting_;                // not yet taken by a worker
    std::vector<std::thread> workers_;
    bool started_ = false;  // the workers, as many as could be had
    std::uint64_t nextSequence_ = 0;  // the walk's thread only
    std::size_t busy_ = 0;  // jobs a worker has taken and not finished
    // Under mutex_: every job before attemptedBelow_ has tried its open (or
    // had nothing to open), and so has each later one marked in the ring
    // (by its place modulo the window: none in flight is a window further on).
    std::uint64_t attemptedBelow_ = 0;
    std::vector<char> attemptedBeyond_;
    // Files that jobs in flight hold or will open under another name, by the
    // jobs' places; and jobs sent to the head before they knew their file.
    std::map<FileKey, std::set<std::uint64_t>> claims_;
    std::set<std::uint64_t> unknownAtTheHead_;
    bool anyClaim_ = false;  // claims_ was ever used: most runs never look at it
    bool closing_ = false;
    bool halted_ = false;
};

}  // namespace TaggerModule
