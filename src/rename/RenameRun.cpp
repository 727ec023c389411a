#include "rename/RenameRun.h"

#include "batch/AsideThread.h"
#include "batch/DirectoryWalk.h"
#include "batch/FilePipeline.h"
#include "platform/Digest.h"
#include "platform/File.h"
#include "platform/JournalStore.h"
#include "platform/Path.h"
#include "platform/Rename.h"
#include "platform/Utf.h"
#include "tag/Trailer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace TaggerModule {
namespace {

using Platform::DirectoryHandle;
using Platform::EntryKind;
using Platform::Error;

// The journal first, then the front end's own observers.
class Steps final : public RenameObserver {
public:
    void Add(RenameObserver* observer) { observers_.push_back(observer); }
    void BeforeStep(const RenameRecord& step) override
    {
        for (RenameObserver* observer : observers_)
            observer->BeforeStep(step);
    }

private:
    std::vector<RenameObserver*> observers_;
};

// A directory files are renamed relative to: the run's, or a named file's own.
struct Base {
    const DirectoryHandle* handle = nullptr;  // open while its files are handled
    std::string text;        // as the user gave it: the front of every path shown
    std::string recordBase;  // for the journal: empty for the run's own directory, else its absolute path
    Platform::DirectoryId id;
    Platform::NameRules rules = Platform::NameRules::Posix;
    std::size_t index = 0;   // tells the names of one base from another's
};

std::string JoinRelative(std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    if (!joined.empty())
        joined += '/';
    joined += name;
    return joined;
}

// A path under base as the user sees it: the base's text, then the
// relative name with the system's separators.
std::string Shown(const Base& base, std::string_view relative)
{
    std::string shown(relative);
    if constexpr (Platform::PathSeparator != '/') {
        for (char& c : shown)
            if (c == '/')
                c = Platform::PathSeparator;
    }
    return base.text.empty() ? shown : Platform::JoinPath(base.text, shown);
}

// What became of one file, kept until it is told.
struct Done {
    RenameResult result = RenameResult::Failed;
    RenameSkip skip = RenameSkip::None;
    FormatPiece field = FormatPiece::Literal;
    Error error = Error::None;
    std::string newPath;
};

// An old name about to be free, once its file's rename is done.
struct Vacating {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    void Wait()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return done; });
    }
    void Done()
    {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
    }
};

// One file between the phases of its work.
struct Plan {
    const Base* base = nullptr;
    NameFromTag made;
    std::string oldRelative;
    std::string newRelative;
    std::string folder;  // the new name's folder below the base (a folder format)
    std::string key;     // the new name's claim
    Platform::FileIdentity identity;
    TrailerBytes trailer{};
    // The folder it goes into: the file's own, or held here, so that it
    // stays open while other files go into other folders.
    const DirectoryHandle* target = nullptr;
    std::shared_ptr<const DirectoryHandle> targetHeld;
    RenameRecord step;
    std::uint64_t sequence = 0;
    bool throughTemporary = false;
    // With files in flight: the rename of an earlier file away from this
    // file's new name, waited for first; and this file's own, for a later one.
    std::shared_ptr<Vacating> after;
    std::shared_ptr<Vacating> vacating;
};


// The work on one file, shared by the walk of a directory and the files
// named one by one, in three phases: Read (its tag and new name), Decide
// (claims, folders, the journal: one file at a time, in the walk's order)
// and Move (the rename). With jobs, Read and Move run on several files at once.
class Renamer {
public:
    Renamer(const RenameFormat& format, bool dryRun, RenameObserver& steps, Platform::FileSystem& fs)
        : format_(format), dryRun_(dryRun), steps_(steps), fs_(fs)
    {
    }

    // Whether the walk meets a file this run put there: it is not taken again.
    bool PutThereByRun(const Base& base, std::string_view relative)
    {
        if (dryRun_)
            return false;
        const std::lock_guard lock(claims_);
        return claimed_.count(Key(base, relative)) > 0;
    }

    void Process(const Base& base, const DirectoryHandle& directory, std::string_view relDir, const std::string& name,
                 EntryKind kind, Error error, Done& done)
    {
        Plan plan;
        if (Read(plan, base, directory, relDir, name, kind, error, done) &&
            Decide(plan, base, directory, relDir, name, done))
            Move(plan, directory, relDir, name, done);
    }

    // The tag and the new name; false when that settles the file.
    bool Read(Plan& plan, const Base& base, const DirectoryHandle& directory, std::string_view relDir,
              const std::string& name, EntryKind kind, Error error, Done& done)
    {
        done = Done{};
        plan.base = &base;
        if (error == Error::None && kind == EntryKind::Other)
            error = Error::NotRegularFile;  // never opened: a device may act on an open
        if (error != Error::None) {
            done.error = error;
            return false;
        }
        MP3Tag tag;
        {
            std::unique_ptr<Platform::File> file;
            // Files in flight may hold what the limit allows for a moment.
            for (int attempt = 0; attempt < 100; ++attempt) {
                file = fs_.OpenAt(directory, name, Platform::Access::Peek, error);
                if (file || error != Error::TooManyOpenFiles)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!file) {
                done.error = error;
                return false;
            }
            plan.identity = file->Identity();
            const std::uint64_t size = file->Size();
            if (size >= Trailer::Size) {
                if (file->ReadAt(size - Trailer::Size, plan.trailer) != Trailer::Size) {
                    done.error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
                    return false;
                }
                TrailerToRecord(plan.trailer, tag);
            }
            // Closed before the rename: Windows renames no file held open.
        }
        plan.made = MakeName(format_, tag, name, base.rules);
        if (plan.made.skip != RenameSkip::None) {
            done.result = RenameResult::LeftAlone;
            done.skip = plan.made.skip;
            done.field = plan.made.field;
            return false;
        }
        plan.oldRelative = JoinRelative(relDir, name);
        for (const std::string& step : plan.made.folders)
            plan.folder = JoinRelative(plan.folder, step);
        plan.newRelative =
            JoinRelative(format_.HasFolders() ? plan.folder : std::string(relDir), plan.made.name);
        done.newPath = Shown(base, plan.newRelative);
        if (plan.newRelative == plan.oldRelative) {
            done.result = RenameResult::Unchanged;
            return false;
        }
        plan.key = Key(base, plan.newRelative);
        return true;
    }

    // The claim, the folder and the journal, in the walk's order; false when
    // that settles the file (always in a dry run).
    bool Decide(Plan& plan, const Base& base, const DirectoryHandle& directory, std::string_view relDir,
                const std::string& name, Done& done)
    {
        {
            const std::lock_guard lock(claims_);
            if (claimed_.count(plan.key) > 0) {
                done.result = RenameResult::LeftAlone;
                done.skip = RenameSkip::TakenInRun;
                return false;
            }
        }
        Error error = Error::None;
        plan.target = &directory;
        if (format_.HasFolders()) {
            plan.targetHeld = Folders(base, plan.made.folders, plan.folder, error);
            plan.target = plan.targetHeld.get();
            if (!plan.target && (!dryRun_ || error != Error::NotFound)) {
                done.error = error;
                return false;
            }
        }
        if (dryRun_) {
            // Moves nothing; a name is free when no file has it, or an
            // earlier file of the run would have moved away from it.
            Platform::FileIdentity there;
            EntryKind thereKind = EntryKind::Unknown;
            if (plan.target && Platform::LookAt(*plan.target, plan.made.name, there, thereKind, error) &&
                !there.SameFile(plan.identity) && vacated_.count(plan.key) == 0) {
                done.result = RenameResult::LeftAlone;
                done.skip = RenameSkip::Exists;
                return false;
            }
            claimed_.insert(plan.key);
            vacated_.insert(Key(base, plan.oldRelative));
            done.result = RenameResult::WouldRename;
            return false;
        }
        if (stopped_.load(std::memory_order_acquire)) {
            done.error = Error::Stopped;
            return false;
        }

        RenameRecord& step = plan.step;
        step.Base = base.recordBase;
        step.BaseDevice = base.id.device;
        step.BaseInode = base.id.inode;
        step.From = plan.oldRelative;
        step.To = plan.newRelative;
        step.Identity = plan.identity;
        step.TailDigest = Platform::DigestOf(std::span(plan.trailer));
        // Letter case alone, where the file system takes both names for the
        // same file: through a name of its own first.
        plan.throughTemporary = SameFolder(plan, directory) && SameLettersIgnoringCase(plan.made.name, name) &&
                                SameFileThere(*plan.target, plan.made.name, plan.identity);
        if (plan.throughTemporary)
            step.Via = JoinRelative(relDir, TemporaryName(plan.identity));
        {
            const std::lock_guard lock(claims_);
            claimed_.insert(plan.key);
            // An earlier file in flight may still have this name: as one
            // at a time, its rename comes first.
            if (inFlight_) {
                if (const auto earlier = vacating_.find(plan.key); earlier != vacating_.end())
                    plan.after = earlier->second;
                plan.vacating = std::make_shared<Vacating>();
                vacating_[Key(base, plan.oldRelative)] = plan.vacating;
            }
        }
        plan.sequence = Record(step);
        return true;
    }

    // The rename, journaled already.
    void Move(Plan& plan, const DirectoryHandle& directory, std::string_view relDir, const std::string& name,
              Done& done)
    {
        if (plan.after)
            plan.after->Wait();
        Error error = Error::None;
        if (plan.throughTemporary) {
            error = ThroughTemporary(plan, directory, name);
        } else if (!Platform::RenameNoReplace(directory, name, *plan.target, plan.made.name, error)) {
            NotTaken(plan.sequence, false);
            // Letters whose case the check above does not know.
            if (error == Error::Exists && SameFolder(plan, directory) &&
                SameFileThere(*plan.target, plan.made.name, plan.identity)) {
                plan.step.Via = JoinRelative(relDir, TemporaryName(plan.identity));
                plan.sequence = Record(plan.step);
                error = ThroughTemporary(plan, directory, name);
            }
        }
        if (error != Error::None || plan.vacating) {
            const std::lock_guard lock(claims_);
            if (error != Error::None)
                claimed_.erase(plan.key);
            if (plan.vacating) {
                const auto mine = vacating_.find(Key(*plan.base, plan.oldRelative));
                if (mine != vacating_.end() && mine->second == plan.vacating)
                    vacating_.erase(mine);
            }
        }
        if (plan.vacating)
            plan.vacating->Done();
        if (error == Error::Exists) {
            done.result = RenameResult::LeftAlone;
            done.skip = RenameSkip::Exists;
            return;
        }
        done.error = error;
        done.result = error == Error::None ? RenameResult::Renamed : RenameResult::Failed;
    }

    // No rename is decided from here on.
    void Stop() { stopped_.store(true, std::memory_order_release); }
    // Files are read and renamed on several threads: a rename may have to
    // wait for an earlier one.
    void InFlight() { inFlight_ = true; }

private:
    std::string Key(const Base& base, std::string_view relative) const
    {
        std::string key = std::to_string(base.index);
        key += ':';
        key += relative;
        // Where letter case alone tells no names apart, the claims do not either.
        if (base.rules == Platform::NameRules::Windows) {
            for (char& c : key)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
        }
        return key;
    }

    static bool SameFolder(const Plan& plan, const DirectoryHandle& directory)
    {
        return plan.target == &directory || plan.target->Id() == directory.Id();
    }

    std::string TemporaryName(const Platform::FileIdentity& identity)
    {
        return ".varnello-case-" + std::to_string(++temporaries_) + "-" + std::to_string(identity.number);
    }

    // Each step told before it is taken, numbered as the journal numbers it.
    std::uint64_t Record(const RenameRecord& step)
    {
        const std::lock_guard lock(journal_);
        steps_.BeforeStep(step);
        return recorded_++;
    }

    // A step told and then not taken.
    void NotTaken(std::uint64_t sequence, bool folder)
    {
        RenameRecord step;
        step.NotTaken = true;
        step.Cancels = sequence;
        step.CancelsFolder = folder;
        Record(step);
    }

    static bool SameFileThere(const DirectoryHandle& directory, const std::string& name,
                              const Platform::FileIdentity& identity)
    {
        Platform::FileIdentity there;
        EntryKind kind = EntryKind::Unknown;
        Error error = Error::None;
        return Platform::LookAt(directory, name, there, kind, error) && there.SameFile(identity);
    }

    // The file `name` of directory to its new name in the same directory by
    // way of the step's own name, journaled with it.
    Error ThroughTemporary(const Plan& plan, const DirectoryHandle& directory, const std::string& name)
    {
        const std::string temporary = plan.step.Via.substr(plan.step.Via.rfind('/') + 1);
        Error error = Error::None;
        if (!Platform::RenameNoReplace(directory, name, directory, temporary, error)) {
            NotTaken(plan.sequence, false);
            return error;
        }
        if (!Platform::RenameNoReplace(directory, temporary, directory, plan.made.name, error)) {
            // Back where it was, the step was not taken; else undo finds it by the name it has.
            Error back = Error::None;
            if (Platform::RenameNoReplace(directory, temporary, directory, name, back))
                NotTaken(plan.sequence, false);
            return error;
        }
        return Error::None;
    }

    // The folder `relative` (its steps `folders`) under base, made where it
    // is missing (each one journaled first) unless this is a dry run. Null
    // with error when it cannot be had (NotFound: missing, in a dry run).
    std::shared_ptr<const DirectoryHandle> Folders(const Base& base, const std::vector<std::string>& folders,
                                                   const std::string& relative, Error& error)
    {
        if (folder_ && folderBase_ == base.index && folderRelative_ == relative)
            return folder_;
        folder_.reset();
        DirectoryHandle current;
        const DirectoryHandle* at = base.handle;
        std::string made;
        for (const std::string& name : folders) {
            made = JoinRelative(made, name);
            DirectoryHandle next;
            if (!next.OpenAt(*at, name, error)) {
                if (error != Error::NotFound || dryRun_)
                    return nullptr;
                RenameRecord step;
                step.Folder = true;
                step.Base = base.recordBase;
                step.BaseDevice = base.id.device;
                step.BaseInode = base.id.inode;
                step.To = made;
                const std::uint64_t sequence = Record(step);
                if (!Platform::CreateDirectoryAt(*at, name, next, error)) {
                    // Made meanwhile by someone else: not the run's to remove.
                    NotTaken(sequence, true);
                    if (error != Error::Exists || !next.OpenAt(*at, name, error))
                        return nullptr;
                }
            }
            current = std::move(next);
            at = &current;
        }
        folder_ = std::make_shared<DirectoryHandle>(std::move(current));
        folderBase_ = base.index;
        folderRelative_ = relative;
        error = Error::None;
        return folder_;
    }

    const RenameFormat& format_;
    bool dryRun_;
    RenameObserver& steps_;
    Platform::FileSystem& fs_;
    std::mutex claims_;
    std::unordered_set<std::string> claimed_;  // new names given (in a dry run: that would be given)
    std::unordered_set<std::string> vacated_;  // a dry run's old names that would be free
    // The folder the last file went into: most files of an album go into one.
    std::shared_ptr<const DirectoryHandle> folder_;
    std::size_t folderBase_ = 0;
    std::string folderRelative_;
    std::atomic<unsigned> temporaries_{0};
    std::mutex journal_;
    std::uint64_t recorded_ = 0;  // steps told so far
    std::atomic<bool> stopped_{false};
    bool inFlight_ = false;
    std::unordered_map<std::string, std::shared_ptr<Vacating>> vacating_;  // old names of files in flight
};

// One file of a run with jobs: handed over by the walk, read, decided in
// turn and renamed on a worker, then told by the walk in its own order.
struct RenameJob {
    const Base* base = nullptr;
    std::shared_ptr<const DirectoryHandle> directory;
    std::string relDir;
    std::string name;
    std::string path;
    std::size_t directoryLength = 0;
    EntryKind kind = EntryKind::Unknown;
    Error error = Error::None;
    std::uint64_t turn = 0;  // its place in the walk's order
    Done done;
};

// Up to `jobs` files in flight (see FilePipeline, whose rules these follow):
// each read and renamed on a worker, its claim and its journal entry made in
// the walk's order, so that the second of two files aiming at one name is
// the one left alone; told strictly in the order handed over.
class RenamePipeline {
public:
    using TellJob = std::function<bool(RenameJob&)>;

    RenamePipeline(unsigned jobs, Renamer& renamer, TellJob tell)
        : jobs_(jobs), window_(static_cast<std::size_t>(jobs) * 4), renamer_(renamer), tell_(std::move(tell))
    {
        renamer_.InFlight();
    }
    ~RenamePipeline() { Stop(); }
    RenamePipeline(const RenamePipeline&) = delete;
    RenamePipeline& operator=(const RenamePipeline&) = delete;

    void Submit(std::unique_ptr<RenameJob> job)
    {
        TellHead(false);
        while (order_.size() >= window_ && !halted_)
            TellHead(true);
        if (halted_)
            return;
        if (workers_.empty()) {
            for (unsigned i = 0; i < jobs_; ++i)
                workers_.emplace_back([this] { Work(); });
        }
        job->turn = handed_++;
        auto slot = std::make_unique<Slot>();
        slot->job = std::move(job);
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(slot.get());
        }
        order_.push_back(std::move(slot));
        workReady_.notify_one();
    }
    void TellFinished() { TellHead(false); }
    void Drain()
    {
        while (!order_.empty() && !halted_)
            TellHead(true);
    }
    void Stop()
    {
        renamer_.Stop();
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
            // Never started: their turns are later than any taken.
            waiting_.clear();
        }
        workReady_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
        order_.clear();
    }
    bool Halted() const { return halted_; }

private:
    struct Slot {
        std::unique_ptr<RenameJob> job;
        bool finished = false;
    };

    void TellHead(bool wait)
    {
        while (!order_.empty() && !halted_) {
            Slot& head = *order_.front();
            {
                std::unique_lock lock(mutex_);
                if (wait)
                    jobFinished_.wait(lock, [&] { return head.finished; });
                else if (!head.finished)
                    return;
            }
            std::unique_ptr<Slot> done = std::move(order_.front());
            order_.pop_front();
            if (!tell_(*done->job)) {
                halted_ = true;
                renamer_.Stop();
                const std::lock_guard lock(mutex_);
                waiting_.clear();
                return;
            }
            wait = false;
        }
    }

    void Work()
    {
        for (;;) {
            Slot* slot = nullptr;
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                slot = waiting_.front();
                waiting_.pop_front();
            }
            Process(*slot->job);
            {
                const std::lock_guard lock(mutex_);
                slot->finished = true;
            }
            jobFinished_.notify_all();
        }
    }

    void Process(RenameJob& job)
    {
        Plan plan;
        const bool read = renamer_.Read(plan, *job.base, *job.directory, job.relDir, job.name, job.kind, job.error,
                                        job.done);
        bool decided = false;
        {
            // Every file takes its turn, read or not, so that the next may take theirs.
            std::unique_lock lock(turnMutex_);
            turnReady_.wait(lock, [&] { return turn_ == job.turn; });
            if (read)
                decided = renamer_.Decide(plan, *job.base, *job.directory, job.relDir, job.name, job.done);
            ++turn_;
        }
        turnReady_.notify_all();
        if (decided)
            renamer_.Move(plan, *job.directory, job.relDir, job.name, job.done);
        job.directory.reset();
    }

    unsigned jobs_;
    std::size_t window_;
    Renamer& renamer_;
    TellJob tell_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable jobFinished_;
    std::deque<std::unique_ptr<Slot>> order_;  // handed over, not yet told (the walk's thread only)
    std::deque<Slot*> waiting_;
    std::vector<std::thread> workers_;
    std::uint64_t handed_ = 0;
    std::mutex turnMutex_;
    std::condition_variable turnReady_;
    std::uint64_t turn_ = 0;  // the next turn to decide
    bool closing_ = false;
    bool halted_ = false;
};

void Tell(RenameEvents& events, const std::string& path, std::size_t directoryLength, const Done& done)
{
    events.FileDone(RenameOutcome{path, directoryLength, done.newPath, done.result, done.skip, done.field, done.error});
}

// Does one file's work in place, or aside for a front end that asks so.
template <typename Work>
void DoWork(RenameEvents& events, AsideThread& aside, Work work)
{
    if (!events.WritesAside()) {
        work();
        return;
    }
    if (aside.Run(work, [&] { events.WhileWriting(); }))
        events.WritingEnded();
}

// The run's directory, walked.
class RenameVisitor final : public WalkVisitor {
public:
    RenameVisitor(Renamer& renamer, RenameEvents& events, const std::string& directory, Journal* journal,
                  unsigned jobs)
        : renamer_(renamer), events_(events), journal_(journal)
    {
        base_.text = directory;
        if (jobs > 1)
            pipeline_ = std::make_unique<RenamePipeline>(jobs, renamer, [this](RenameJob& job) {
                Tell(events_, job.path, job.directoryLength, job.done);
                return events_.GoOn();
            });
    }

    void Pending() override
    {
        if (pipeline_)
            pipeline_->TellFinished();
    }
    void Flush() override
    {
        if (pipeline_)
            pipeline_->Drain();
    }
    bool Halted() const override { return pipeline_ && pipeline_->Halted(); }
    void Stop() override
    {
        if (pipeline_)
            pipeline_->Stop();
    }
    bool Finish() override
    {
        if (!pipeline_)
            return true;
        pipeline_->Drain();
        return !pipeline_->Halted();
    }

    bool AnyReported() const { return anyReported_; }

    bool Yield() override { return events_.Yield(); }
    bool WaitsAside() const override { return events_.WaitsAside(); }
    bool WhileWaiting() override { return events_.WhileWaiting(); }

    void Entered(DirectoryWalk& walk) override
    {
        // A descriptor of its own: the walk's may move as its levels grow.
        Error error = Error::None;
        if (!top_.Duplicate(walk.Top(), error))
            return;
        base_.handle = &top_;
        base_.id = walk.Top().Id();
        base_.rules = Platform::NameRulesOf(walk.Top());
        if (journal_)
            journal_->SetDirectoryIdentity(base_.id.device, base_.id.inode);
    }

    void File(DirectoryWalk& walk, const WalkedFile& file) override
    {
        const std::string_view relDir =
            file.directoryLength > file.topLength
                ? std::string_view(file.path).substr(file.topLength + 1, file.directoryLength - file.topLength - 1)
                : std::string_view();
        relDirText_.assign(relDir);
        if constexpr (Platform::PathSeparator != '/') {
            for (char& c : relDirText_)
                if (c == Platform::PathSeparator)
                    c = '/';
        }
        if (renamer_.PutThereByRun(base_, JoinRelative(relDirText_, file.name)))
            return;
        if (!base_.handle) {
            // No descriptor of the run's directory to rename under.
            anyReported_ = true;
            done_ = Done{};
            done_.error = Error::TooManyOpenFiles;
            Tell(events_, file.path, file.directoryLength, done_);
            return;
        }
        anyReported_ = true;
        if (pipeline_ && Hand(walk, file))
            return;
        DoWork(events_, walk.Aside(), [&] {
            renamer_.Process(base_, file.directory, relDirText_, file.name, file.kind, file.error, done_);
        });
        Tell(events_, file.path, file.directoryLength, done_);
    }

    // Hands the file to the pipeline; false when it must be done here
    // instead (no second descriptor of its directory could be had).
    bool Hand(DirectoryWalk& walk, const WalkedFile& file)
    {
        Error error = Error::None;
        std::shared_ptr<const DirectoryHandle> directory = walk.SharedDirectory(error);
        if (!directory) {
            pipeline_->Drain();  // the files before it are told first
            return pipeline_->Halted();
        }
        auto job = std::make_unique<RenameJob>();
        job->base = &base_;
        job->directory = std::move(directory);
        job->relDir = relDirText_;
        job->name = file.name;
        job->path = file.path;
        job->directoryLength = file.directoryLength;
        job->kind = file.kind;
        job->error = file.error;
        pipeline_->Submit(std::move(job));
        return true;
    }

    void DirectoryFailed(const std::string& path, Error error) override
    {
        anyReported_ = true;
        events_.DirectoryFailed(path, error);
    }

private:
    Renamer& renamer_;
    RenameEvents& events_;
    Journal* journal_;
    DirectoryHandle top_;
    Base base_;
    std::string relDirText_;
    Done done_;
    bool anyReported_ = false;
    std::unique_ptr<RenamePipeline> pipeline_;  // with jobs: the files in flight; last, so it stops first
};

// Where the name of a path named by the user begins.
std::size_t NameStart(const std::string& path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (Platform::IsPathSeparator(path[i]))
            start = i + 1;
#ifdef _WIN32
    if (start == 0 && path.size() >= 2 && path[1] == ':')
        start = 2;
#endif
    return start;
}

// The directory of a path the user named, as given, without the separator
// that ends it (a root keeps it).
std::string DirectoryText(const std::string& path)
{
    std::string text = path.substr(0, NameStart(path));
    if (text.size() > 1 && Platform::IsPathSeparator(text.back()) && !(text.size() == 3 && text[1] == ':'))
        text.pop_back();
    return text;
}

// Files named one by one: each renamed in its own directory, its folders
// made there. The first file's directory is the run's; a step in another
// records that directory with it.
bool RenameNamedFiles(const std::vector<std::string>& files, Renamer& renamer, RenameEvents& events, Journal* journal)
{
    AsideThread aside;
    DirectoryHandle directory;
    Base base;
    const std::string runText = DirectoryText(files.front());
    std::map<std::string, std::size_t> indexes;  // one per directory, however often it comes back
    Done done;
    for (const std::string& path : files) {
        if (!events.Yield())
            return false;
        const std::string name = path.substr(NameStart(path));
        const std::string text = DirectoryText(path);
        const std::size_t directoryLength = text.size();
        Error error = Error::None;
        if (!directory.IsOpen() || text != base.text) {
            directory.Close();
            base = Base{};
            base.text = text;
            base.index = indexes.emplace(text, indexes.size() + 1).first->second;
            if (directory.OpenUnderLinkRule(text.empty() ? "." : text, error)) {
                base.handle = &directory;
                base.id = directory.Id();
                base.rules = Platform::NameRulesOf(directory);
                if (text == runText) {
                    if (journal)
                        journal->SetDirectoryIdentity(base.id.device, base.id.inode);
                } else {
                    base.recordBase = Platform::IsAbsolutePath(text) ? text
                                      : text.empty()                  ? Platform::CurrentDirectory()
                                                                      : Platform::JoinPath(Platform::CurrentDirectory(), text);
                }
            }
        }
        EntryKind kind = EntryKind::Unknown;
        if (error == Error::None) {
            Platform::FileIdentity identity;
            if (name.empty())
                error = Error::NotFound;
            else if (Platform::LookAt(directory, name, identity, kind, error) && kind == EntryKind::Link)
                kind = directory.Follow(name, error);
            if (error == Error::None && kind == EntryKind::Directory)
                error = Error::NotRegularFile;
        }
        DoWork(events, aside, [&] { renamer.Process(base, directory, {}, name, kind, error, done); });
        Tell(events, path, directoryLength, done);
        if (!events.GoOn())
            return false;
    }
    return true;
}

}  // namespace

RenameRun::RenameRun(RenameSettings settings) : settings_(std::move(settings)), format_(settings_.format) {}

RenameRun::~RenameRun() = default;

bool RenameRun::Run(RenameEvents& events)
{
    runId_.clear();
    if (!Problem().empty())
        return true;
    std::unique_ptr<Journal> journal;
    Steps steps;
    if (!settings_.dryRun) {
        const std::string target = !settings_.directory.empty() || settings_.files.empty()
                                       ? settings_.directory
                                       : DirectoryText(settings_.files.front());
        // Undo may run from anywhere: the run's directory by a path that names it from there.
        journal = std::make_unique<Journal>(RunKind::Rename,
                                            target.empty() || target == "." ? Platform::CurrentDirectory() : target,
                                            Platform::EncodeUtf8(settings_.format));
        if (onJournalProblem_)
            journal->OnProblem(onJournalProblem_);
        steps.Add(journal.get());
    }
    for (RenameObserver* observer : observers_)
        steps.Add(observer);
    Platform::FileSystem& fs = settings_.fileSystem ? *settings_.fileSystem : Platform::NativeFileSystem();
    Renamer renamer(format_, settings_.dryRun, steps, fs);

    bool finished = true;
    if (!settings_.directory.empty() || settings_.files.empty()) {
        RenameVisitor visitor(renamer, events, settings_.directory, journal.get(),
                              settings_.dryRun ? 1 : std::min(settings_.jobs, MaxJobs));
        finished = DirectoryWalk({settings_.bAllFiles, settings_.bSubDirs}, visitor).Run(settings_.directory);
        if (finished && !visitor.AnyReported())
            events.NothingFound();
    } else {
        finished = RenameNamedFiles(settings_.files, renamer, events, journal.get());
    }
    if (journal) {
        if (events.WaitsAside())
            RunAside([&] { journal->Finish(); }, [&] { return events.WhileWaiting(); });
        else
            journal->Finish();
        runId_ = journal->RunId();
    }
    return finished;
}

}  // namespace TaggerModule
