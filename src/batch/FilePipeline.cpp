#include "batch/FilePipeline.h"

#include "othertags/OtherTags.h"
#include "pattern/FileRecord.h"
#include "platform/FileSystemKind.h"
#include "tag/RecordWarnings.h"

#include <system_error>

namespace TaggerModule {

unsigned DefaultJobs(const std::string& directory)
{
    return Platform::KindOfFileSystem(directory) == Platform::FileSystemKind::Network ? NetworkJobs : 1;
}

namespace {

// A run from tags: the record from the file's ID3v2 tag, else its APE tag.
Platform::Error TagFromOtherTags(Platform::File& file, const std::string& path, MP3Tag& tag, const FileSteps& steps,
                                 WriteObserver* observer, FileNotes& notes)
{
    TrailerBytes last128;
    bool isTag = false;
    Platform::Error error = ReadId3v1(file, last128, isTag);
    if (error != Platform::Error::None)
        return error;
    MP3Tag current;
    if (isTag)
        TrailerToRecord(last128, current);
    if (notes.current) {
        *notes.current = current;
        notes.currentRead = true;
    }
    OtherTags others;
    if (error = ReadOtherTags(file, current.HasTag, others, false); error != Platform::Error::None)
        return error;
    const OtherTag* source = others.Source();
    if (!source) {
        notes.source = RecordSource::Nothing;
        if (notes.warnings)
            notes.warnings->push_back(RecordWarning("no-other-tag", ""));
        return Platform::Error::None;
    }
    if (source->error != Platform::Error::None)
        return source->error;
    notes.source = source->kind == OtherTagKind::Id3v2 ? RecordSource::Id3v2 : RecordSource::Ape;
    bool genreSet = false;
    tag = RecordFromTag(source->fields, *steps.fromTags, genreSet, notes.warnings);
    if (steps.keepExisting)
        KeepExistingFields(current, tag, genreSet);
    if (!steps.write)
        return Platform::Error::None;
    return WriteTagOpened(file, path, tag, observer, last128, isTag);
}

}  // namespace

Platform::Error TagOpenedFile(Platform::File& file, const std::string& path, MP3Tag& tag, const FileSteps& steps,
                              WriteObserver* observer, Platform::Error& timeError, FileNotes* notes)
{
    FileNotes none;
    FileNotes& told = notes ? *notes : none;
    Platform::Error error = Platform::Error::None;
    if (steps.fromTags) {
        error = TagFromOtherTags(file, path, tag, steps, observer, told);
        if (error == Platform::Error::None && steps.write && told.source != RecordSource::Nothing &&
            steps.keepModificationTime)
            file.RestoreModificationTime(timeError);
        return error;
    }
    if (steps.keepExisting || steps.readCurrent) {
        MP3Tag current;
        error = ReadTagOpened(file, current);
        // A file too short for a tag has none; the write says so. A dry run
        // that reads for its caller says it as the write would.
        if (error == Platform::Error::TooShort && (steps.write || !steps.readCurrent))
            error = Platform::Error::None;
        if (steps.keepExisting)
            KeepExistingFields(current, tag, steps.genreSet);
        if (told.current && error == Platform::Error::None) {
            *told.current = current;
            told.currentRead = true;
        }
    }
    if (error == Platform::Error::None && steps.compareId3v2 && told.warnings) {
        // Only a warning: a tag that cannot be read here says nothing.
        std::optional<OtherTag> id3v2;
        if (ReadId3v2Tag(file, id3v2) == Platform::Error::None && id3v2)
            AddId3v2Disagreements(*id3v2, tag, steps.genreSet, *told.warnings);
    }
    if (error == Platform::Error::None && steps.write)
        error = WriteTagOpened(file, path, tag, observer);
    if (error == Platform::Error::None && steps.keepModificationTime)
        file.RestoreModificationTime(timeError);
    return error;
}

// One write at a time past the observer, so that the journal sees whole
// entries in the order of the writes; once stopped, no write is let through.
class FilePipeline::Gate final : public WriteObserver {
public:
    explicit Gate(WriteObserver* inner) : inner_(inner) {}

    void BeforeWrite(const TagWrite& write) override { Admit(write); }

    bool Admit(const TagWrite& write) override
    {
        const std::lock_guard lock(mutex_);
        if (stopped_)
            return false;
        if (inner_)
            inner_->BeforeWrite(write);
        return true;
    }

    void Stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }

private:
    WriteObserver* inner_;
    std::mutex mutex_;
    bool stopped_ = false;
};

// Jobs waiting per worker: enough that a slow file at the head keeps no
// worker idle for long, few enough to take no memory worth naming.
constexpr std::size_t WaitingPerWorker = 4;

FilePipeline::FilePipeline(const Settings& settings, Tell tell)
    : settings_(settings),
      tell_(std::move(tell)),
      gate_(std::make_unique<Gate>(settings.observer)),
      window_(static_cast<std::size_t>(settings.jobs) * WaitingPerWorker),
      attemptedBeyond_(window_, 0)
{
    if (!settings_.fileSystem)
        settings_.fileSystem = &Platform::NativeFileSystem();
}

FilePipeline::~FilePipeline()
{
    Stop();
}

void FilePipeline::StartWorkers()
{
    started_ = true;
    std::string reason;
    for (unsigned i = 0; i < settings_.jobs; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error& e) {
            // The system gives no more threads (memory for their stacks, a
            // limit on threads): the run goes on with those it has.
            reason = e.code().message();
            break;
        }
    }
    if (workers_.size() < settings_.jobs && settings_.fewerWorkers)
        settings_.fewerWorkers(static_cast<unsigned>(workers_.size()), reason);
}

void FilePipeline::NoteLinkTarget(const Platform::FileIdentity& file)
{
    if (!file.Known())
        return;
    const std::lock_guard lock(mutex_);
    // The link's job is the next one handed over.
    claims_[{file.device, file.number}].insert(nextSequence_);
    anyClaim_ = true;
}

void FilePipeline::Submit(std::unique_ptr<FileJob> job)
{
    TellHead(false);
    while (order_.size() >= window_ && !halted_)
        TellHead(true);
    if (halted_)
        return;  // never started
    // Started with the first file: a run that finds none starts no thread.
    if (!started_)
        StartWorkers();
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slot->sequence = nextSequence_++;
    if (workers_.empty()) {
        // No thread at all: each file here, one at a time.
        slot->taken = true;
        Process(*slot->job, slot->sequence, true);
        slot->finished = true;
        order_.push_back(std::move(slot));
        TellHead(false);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(slot.get());
    }
    order_.push_back(std::move(slot));
    workReady_.notify_one();
}

void FilePipeline::TellFinished()
{
    TellHead(false);
}

void FilePipeline::Drain()
{
    while (!order_.empty() && !halted_)
        TellHead(true);
}

void FilePipeline::Halt()
{
    halted_ = true;
    gate_->Stop();
    const std::lock_guard lock(mutex_);
    waiting_.clear();  // never started: left as they are
}

void FilePipeline::Stop()
{
    gate_->Stop();
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        waiting_.clear();  // never started: left as they are
    }
    workReady_.notify_all();
    attempted_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
    TellWritten();
    order_.clear();
}

// The files that were done in flight when the run stopped, as one job at a
// time would have told them before it stopped: a summary counts every write.
void FilePipeline::TellWritten()
{
    for (const auto& slot : order_) {
        const FileJob& job = *slot->job;
        if (slot->taken && slot->finished && !job.retry && job.error != Platform::Error::Stopped)
            tell_(*slot->job, true);
    }
}

// Tells the head while it is finished; with wait, first waits for it once.
void FilePipeline::TellHead(bool wait)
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
        if (done->job->retry)
            Retry(*done);
        if (!tell_(*done->job, false)) {
            Halt();
            return;
        }
        wait = false;
    }
}

void FilePipeline::Work()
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
            slot->taken = true;
            ++busy_;
        }
        Process(*slot->job, slot->sequence, false);
        {
            const std::lock_guard lock(mutex_);
            slot->finished = true;
            --busy_;
        }
        jobFinished_.notify_all();
    }
}

void FilePipeline::Attempted(std::uint64_t sequence)
{
    {
        const std::lock_guard lock(mutex_);
        const std::size_t ring = attemptedBeyond_.size();
        if (sequence != attemptedBelow_) {
            attemptedBeyond_[sequence % ring] = 1;
        } else {
            ++attemptedBelow_;
            while (attemptedBeyond_[attemptedBelow_ % ring]) {
                attemptedBeyond_[attemptedBelow_ % ring] = 0;
                ++attemptedBelow_;
            }
        }
    }
    attempted_.notify_all();
}

// A file that another name of the run may lead to (it has more than one
// name, or a link of the run leads to it) is claimed for the job, by its place.
bool FilePipeline::Claim(const Platform::FileIdentity& file, std::uint64_t sequence)
{
    const FileKey key{file.device, file.number};
    const std::lock_guard lock(mutex_);
    if (file.links <= 1 && !(anyClaim_ && claims_.count(key)))
        return false;  // one name, and no link of the run leads to it
    claims_[key].insert(sequence);
    anyClaim_ = true;
    return true;
}

// Once every job before this one has tried its open: whether one of them has
// the same file still to write, or went to the head without knowing its
// file. That one writes first; this one goes to the head after it.
bool FilePipeline::WritesAfterAnother(const Platform::FileIdentity& file, std::uint64_t sequence)
{
    std::unique_lock lock(mutex_);
    attempted_.wait(lock, [&] { return attemptedBelow_ >= sequence || closing_; });
    const std::set<std::uint64_t>& holders = claims_[{file.device, file.number}];
    return (!holders.empty() && *holders.begin() < sequence) ||
           (!unknownAtTheHead_.empty() && *unknownAtTheHead_.begin() < sequence);
}

void FilePipeline::Release(const Platform::FileIdentity& file, std::uint64_t sequence)
{
    const std::lock_guard lock(mutex_);
    const auto claim = claims_.find({file.device, file.number});
    if (claim == claims_.end())
        return;
    claim->second.erase(sequence);
    if (claim->second.empty())
        claims_.erase(claim);
}

void FilePipeline::Process(FileJob& job, std::uint64_t sequence, bool lastTry)
{
    // Every job tells once that it has tried its open (WritesAfterAnother
    // waits for that); done again at the head, it told before.
    bool told = lastTry;
    const auto attempted = [&] {
        if (!told)
            Attempted(sequence);
        told = true;
    };
    // A file the format did not match is never opened.
    if (job.error == Platform::Error::None && job.source != RecordSource::NoMatch) {
        std::unique_ptr<Platform::File> file = settings_.fileSystem->OpenAt(
            *job.directory, job.name, Platform::Access::ReadWrite, job.error);
        if (!file && !lastTry &&
            (job.error == Platform::Error::TooManyOpenFiles || job.error == Platform::Error::Locked)) {
            // The files in flight and the directories waiting hold what the
            // limit allows, or another name of this file is in flight: one
            // at a time this file would have been written. Which file it is
            // is not known: every later file with other names waits for it.
            {
                const std::lock_guard lock(mutex_);
                unknownAtTheHead_.insert(sequence);
            }
            attempted();
            job.retry = true;
            return;
        }
        if (file && !lastTry && Claim(file->Identity(), sequence)) {
            job.claim = file->Identity();
            attempted();
            if (WritesAfterAnother(job.claim, sequence)) {
                job.retry = true;  // the claim stays: later names of the file wait for this one
                return;
            }
        }
        attempted();
        if (file) {
            FileNotes notes{settings_.steps.withWarnings ? &job.warnings : nullptr, RecordSource::Name};
            job.error = TagOpenedFile(*file, job.path, job.tag, settings_.steps, gate_.get(), job.timeError, &notes);
            job.source = notes.source;
        }
        // The close is a round trip too: made here, not on the walk's thread.
    }
    attempted();
    for (Platform::FileIdentity* claim : {&job.claim, &job.linkTarget}) {
        if (claim->Known())
            Release(*claim, sequence);
        *claim = {};
    }
    job.directory.reset();
}

// At the head, once no other file is open for the run: the descriptors the
// others held are free again, and no other name of its file is held.
void FilePipeline::Retry(Slot& slot)
{
    {
        std::unique_lock lock(mutex_);
        jobFinished_.wait(lock, [&] { return busy_ == 0 && waiting_.empty(); });
    }
    FileJob& job = *slot.job;
    job.retry = false;
    job.error = Platform::Error::None;
    Process(job, slot.sequence, true);
    const std::lock_guard lock(mutex_);
    unknownAtTheHead_.erase(slot.sequence);
}

}  // namespace TaggerModule
