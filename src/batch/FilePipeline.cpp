#include "batch/FilePipeline.h"

#include "othertags/OtherTags.h"
#include "pattern/FileRecord.h"
#include "platform/FileSystemKind.h"
#include "tag/RecordWarnings.h"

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
    Platform::Error error = ReadTrailer(file, last128);
    if (error != Platform::Error::None)
        return error;
    MP3Tag current;
    TrailerToRecord(last128, current);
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
    return WriteTagOpened(file, path, tag, observer, last128);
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
    if (steps.keepExisting) {
        MP3Tag current;
        error = ReadTagOpened(file, current);
        if (error == Platform::Error::TooShort)
            error = Platform::Error::None;  // the write says so
        KeepExistingFields(current, tag, steps.genreSet);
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
      window_(static_cast<std::size_t>(settings.jobs) * WaitingPerWorker)
{
    if (!settings_.fileSystem)
        settings_.fileSystem = &Platform::NativeFileSystem();
}

FilePipeline::~FilePipeline()
{
    Stop();
}

void FilePipeline::Submit(std::unique_ptr<FileJob> job)
{
    TellHead(false);
    while (order_.size() >= window_ && !halted_)
        TellHead(true);
    if (halted_)
        return;  // never started
    // Started with the first file: a run that finds none starts no thread.
    if (workers_.empty()) {
        for (unsigned i = 0; i < settings_.jobs; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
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
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
    order_.clear();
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
            Retry(*done->job);
        if (!tell_(*done->job)) {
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
            ++busy_;
        }
        Process(*slot->job, false);
        {
            const std::lock_guard lock(mutex_);
            slot->finished = true;
            --busy_;
        }
        jobFinished_.notify_all();
    }
}

void FilePipeline::Process(FileJob& job, bool lastTry)
{
    if (job.error == Platform::Error::None && job.source != RecordSource::NoMatch) {
        std::unique_ptr<Platform::File> file = settings_.fileSystem->OpenAt(
            *job.directory, job.name, Platform::Access::ReadWrite, job.error);
        if (!file && job.error == Platform::Error::TooManyOpenFiles && !lastTry) {
            // The files in flight and the directories waiting hold what the
            // limit allows; one at a time this file would have been written.
            job.retry = true;
            return;
        }
        if (file) {
            FileNotes notes{settings_.steps.withWarnings ? &job.warnings : nullptr, RecordSource::Name};
            job.error = TagOpenedFile(*file, job.path, job.tag, settings_.steps, gate_.get(), job.timeError, &notes);
            job.source = notes.source;
        }
        // The close is a round trip too: made here, not on the walk's thread.
    }
    job.directory.reset();
}

// At the head, once no other file is open for the run: the descriptors the
// others held are free again.
void FilePipeline::Retry(FileJob& job)
{
    {
        std::unique_lock lock(mutex_);
        jobFinished_.wait(lock, [&] { return busy_ == 0 && waiting_.empty(); });
    }
    job.retry = false;
    job.error = Platform::Error::None;
    Process(job, true);
}

}  // namespace TaggerModule
