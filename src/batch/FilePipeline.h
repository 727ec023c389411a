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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TaggerModule {

// Files in flight at once on a share, where each operation is a round trip.
inline constexpr unsigned NetworkJobs = 16;
// The most a user may ask for: past it, only threads and descriptors grow.
inline constexpr unsigned MaxJobs = 256;

// The default for a directory: NetworkJobs on a share (NFS, SMB/CIFS, FUSE),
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
};

// What a file's steps tell besides the error.
struct FileNotes {
    std::vector<std::string>* warnings = nullptr;  // null: none wanted
    RecordSource source = RecordSource::Name;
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
    bool retry = false;  // its open met the process's descriptor limit: tried again when at the head
    RecordSource source = RecordSource::Name;
    std::unique_ptr<PathMatch> match;  // as FileOutcome::match
};

// Up to `jobs` files written at once, told strictly in the order they were
// handed over. The observer (the journal) is told one write at a time, each
// before its write, in the order the writes happen. At most a few jobs per
// worker wait at once, so a run of any size takes the same memory.
class FilePipeline {
public:
    // False: the front end wants no more (its output failed); from then on
    // no write starts and nothing more is told (Halted).
    using Tell = std::function<bool(FileJob&)>;

    struct Settings {
        unsigned jobs = NetworkJobs;
        WriteObserver* observer = nullptr;
        Platform::FileSystem* fileSystem = nullptr;  // null: the native one
        FileSteps steps;
    };

    FilePipeline(const Settings& settings, Tell tell);
    ~FilePipeline();
    FilePipeline(const FilePipeline&) = delete;
    FilePipeline& operator=(const FilePipeline&) = delete;

    // Tells the finished jobs at the head, then waits for room and hands the job over.
    void Submit(std::unique_ptr<FileJob> job);
    // Tells the finished jobs at the head, without waiting.
    void TellFinished();
    // Waits for every job handed over, telling each as soon as it and all before it are done.
    void Drain();
    // No write starts from here on; those begun are finished; nothing more is told.
    void Stop();
    // Whether a tell answered false: the run is to end as if stopped.
    bool Halted() const { return halted_; }

private:
    struct Slot {
        std::unique_ptr<FileJob> job;
        bool finished = false;
    };
    class Gate;

    void Work();
    void Process(FileJob& job, bool lastTry);
    void Retry(FileJob& job);
    void TellHead(bool wait);
    void Halt();

    Settings settings_;
    Tell tell_;
    std::unique_ptr<Gate> gate_;
    std::size_t window_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable jobFinished_;
    std::deque<std::unique_ptr<Slot>> order_;  // handed over, not yet told (the walk's thread only)
    std::deque<Slot*> waiting_;                // not yet taken by a worker
    std::vector<std::thread> workers_;
    std::size_t busy_ = 0;  // jobs a worker has taken and not finished
    bool closing_ = false;
    bool halted_ = false;
};

}  // namespace TaggerModule
