#include "batch/TagAllFiles.h"
#include "pattern/ParseFileName.h"

#include "batch/AsideThread.h"
#include "batch/DirectoryWalk.h"
#include "batch/FilePipeline.h"
#include "pattern/FileRecord.h"
#include "pattern/PathFormat.h"
#include "platform/Directory.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_set>
#include <utility>

namespace TaggerModule {
namespace {

using Platform::EntryKind;
using Platform::Error;

// Directory descriptors held at once: the top one, for reopening from, and
// the deepest few. The others are closed on the way down and opened again
// on the way up, so a deep tree needs no more descriptors than a flat one.
constexpr std::size_t OpenDirectories = 4;

struct DirectoryIdHash {
    std::size_t operator()(const Platform::DirectoryId& id) const
    {
        return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
    }
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Made on the bytes: the four are ASCII, and an ASCII byte always stands for
// itself in UTF-8.
bool QualifiesForRun(std::string_view name, bool bAllFiles)
{
    if (bAllFiles)
        return true;
    const std::size_t n = name.size();
    return n >= 4 && name[n - 4] == '.' && LowerAscii(name[n - 3]) == 'm' && LowerAscii(name[n - 2]) == 'p' &&
           name[n - 1] == '3';
}

namespace {

bool IsDotEntry(std::string_view name)
{
    return name == "." || name == "..";
}

// One level of the walk: a directory being listed, with its entries read at
// once and handled one at a time. Its descriptor may be closed while a level
// below it is walked.
struct Level {
    Platform::DirectoryHandle directory;
    Platform::DirectoryId id;
    Platform::DirectoryEntries entries;
    std::size_t next = 0;        // the entry after the one being handled
    std::size_t pathLength = 0;  // of the walk's path text at this level
    // A second descriptor for the files in flight, which may outlive the
    // level's own; made with the first of them.
    std::shared_ptr<const Platform::DirectoryHandle> shared;
};

}  // namespace

// One run of the walk, without recursion: the levels from the top to the
// directory at hand are kept in a vector, so neither the stack nor the
// descriptors grow with the depth. The directories entered so far are kept
// too, so that links can never lead it round in a circle or over a tree twice.
class DirectoryWalk::Impl {
public:
    Impl(DirectoryWalk& owner, const WalkChoices& choices, WalkVisitor& visitor)
        : owner_(owner), choices_(choices), visitor_(visitor)
    {
    }

    // False when the visitor asked the run to stop.
    bool Run(const std::string& strPath)
    {
        Level top;
        Error error = Error::EmptyPath;
        // An empty text would name no directory the user chose; it is never listed.
        if (strPath.empty() || !List(top, error, [&] { return top.directory.OpenUnderLinkRule(strPath, error); })) {
            if (stopped_)
                return false;
            Failed(strPath, error);
            return true;
        }
        entered_.insert(top.id);
        path_ = strPath;
        top.pathLength = path_.size();
        levels_.push_back(std::move(top));
        visitor_.Entered(owner_);

        while (!levels_.empty()) {
            Level& level = levels_.back();
            if (level.next == level.entries.size()) {
                Leave();
                continue;
            }
            const Platform::DirectoryEntry entry = level.entries[level.next++];
            // Reopen needs the entry at hand again; none before it.
            level.entries.Release(level.next - 1);
            visitor_.Pending();
            if (!visitor_.Halted() && visitor_.Yield())
                Handle(entry);
            else
                stopped_ = true;
            if (visitor_.Halted())
                stopped_ = true;
            if (stopped_) {
                visitor_.Stop();
                return false;
            }
        }
        if (!visitor_.Finish()) {
            visitor_.Stop();
            return false;
        }
        return true;
    }

    const Platform::DirectoryHandle& Top() const { return levels_.front().directory; }

    std::shared_ptr<const Platform::DirectoryHandle> SharedDirectory(Error& error)
    {
        Level& level = levels_.back();
        if (!level.shared) {
            auto shared = std::make_shared<Platform::DirectoryHandle>();
            if (!shared->Duplicate(level.directory, error))
                return nullptr;
            level.shared = std::move(shared);
        }
        return level.shared;
    }

    AsideThread& Aside() { return aside_; }

private:
    // Opens the directory (open, which says false with error) and lists it.
    // False with error when it cannot be opened or listed, or (stopped_)
    // when the visitor asked to stop meanwhile. On a share the open takes
    // round trips too: it is done aside with the listing.
    template <typename Open>
    bool List(Level& level, Error& error, Open open)
    {
        Platform::DirectoryListing listing;
        bool listed = false;
        if (!visitor_.WaitsAside()) {
            listed = open() && listing.Read(level.directory, error);
        } else {
            // As RunAside (once at the start, then while it lasts), on the
            // run's own thread: a tree of small directories would otherwise
            // start a thread for each.
            bool goOn = visitor_.WhileWaiting();
            auto work = [&] { listed = open() && listing.Read(level.directory, error); };
            aside_.Run(work, [&] { goOn = goOn && visitor_.WhileWaiting(); });
            if (!goOn)
                stopped_ = true;
            if (stopped_)
                return false;
        }
        if (!listed)
            return false;
        level.id = listing.Id();
        level.entries = listing.Take();
        return true;
    }

    void Failed(const std::string& path, Error error)
    {
        // Told in the walk's order: after every file before it.
        visitor_.Flush();
        if (visitor_.Halted()) {
            stopped_ = true;
            return;
        }
        visitor_.DirectoryFailed(path, error);
    }

    void Handle(const Platform::DirectoryEntry& entry)
    {
        // A copy the system calls can take as it is; the listing keeps the
        // names packed, each without the end a system call needs.
        name_.assign(entry.name);
        const std::string& name = name_;
        EntryKind kind = entry.kind;
        Error error = Error::None;
        Platform::FileIdentity linkTarget;
        if (kind == EntryKind::Unknown || kind == EntryKind::Link) {
            // Nothing can come of it: no look at the entry at all.
            if (!choices_.bSubDirs && !QualifiesForRun(name, choices_.bAllFiles))
                return;
            const Platform::DirectoryHandle& directory = levels_.back().directory;
            if (kind == EntryKind::Unknown)
                kind = directory.KindOf(name);
            if (kind == EntryKind::Link)
                kind = directory.Follow(name, error, visitor_.WantsLinkTargets() ? &linkTarget : nullptr);
        }
        if (kind == EntryKind::Directory) {
            if (choices_.bSubDirs && !IsDotEntry(name))
                Enter(name, error);
            return;
        }
        if (!QualifiesForRun(name, choices_.bAllFiles))
            return;
        // The name as listed: it names the file that was found.
        const std::size_t directoryLength = levels_.back().pathLength;
        path_.append(1, Platform::PathSeparator).append(name);
        visitor_.File(owner_, WalkedFile{name, kind, error, path_, directoryLength, levels_.front().pathLength,
                                         levels_.back().directory, linkTarget});
        path_.resize(directoryLength);
    }

    void Enter(const std::string& name, Error error)
    {
        const std::size_t parentLength = path_.size();
        path_.append(1, Platform::PathSeparator).append(name);
        Level child;
        const Platform::DirectoryHandle& parent = levels_.back().directory;
        if (error != Error::None ||
            !List(child, error, [&] { return child.directory.OpenAt(parent, name, error); })) {
            if (stopped_)
                return;
            Failed(path_, error);
            path_.resize(parentLength);
            return;
        }
        if (!entered_.insert(child.id).second) {
            path_.resize(parentLength);
            return;
        }
        child.pathLength = path_.size();
        levels_.push_back(std::move(child));
        // The deepest few stay open, and the top: see OpenDirectories.
        if (levels_.size() > OpenDirectories) {
            Level& above = levels_[levels_.size() - OpenDirectories];
            above.directory.Close();
            above.shared.reset();  // the files still in flight hold it as long as they need it
        }
    }

    void Leave()
    {
        Level done = std::move(levels_.back());
        levels_.pop_back();
        if (levels_.empty())
            return;
        Level& parent = levels_.back();
        path_.resize(parent.pathLength);
        if (parent.directory.IsOpen() || parent.next == parent.entries.size())
            return;
        Error error = Error::None;
        if (!Reopen(levels_.size() - 1, done.directory, error)) {
            // Moved away or replaced meanwhile: the rest of it is not walked.
            Failed(path_, error);
            parent.next = parent.entries.size();
        }
    }

    // Opens the level at index again: through ".." of the child just left
    // when that is still the same directory, otherwise down from the nearest
    // open level above it, each step checked against the identity first seen.
    bool Reopen(std::size_t index, const Platform::DirectoryHandle& child, Error& error)
    {
        Level& level = levels_[index];
        if (child.IsOpen() && level.directory.OpenParentOf(child, level.id, error))
            return true;
        std::size_t from = index;
        while (from > 0 && !levels_[from - 1].directory.IsOpen())
            --from;
        if (from == 0) {
            error = Error::Replaced;
            return false;
        }
        // Each step is held only until the next one is open.
        Platform::DirectoryHandle above;
        for (std::size_t i = from; i <= index; ++i) {
            const Level& parent = levels_[i - 1];
            Platform::DirectoryHandle step;
            if (!step.OpenAt(above.IsOpen() ? above : parent.directory, std::string(parent.entries[parent.next - 1].name),
                             error))
                return false;
            if (!(step.Id() == levels_[i].id)) {
                error = Error::Replaced;
                return false;
            }
            above = std::move(step);
        }
        level.directory = std::move(above);
        return true;
    }

    DirectoryWalk& owner_;
    WalkChoices choices_;
    WalkVisitor& visitor_;
    std::vector<Level> levels_;
    std::string path_;  // the text of the directory at hand, or of the file at hand
    std::string name_;  // the entry at hand
    std::unordered_set<Platform::DirectoryId, DirectoryIdHash> entered_;
    AsideThread aside_;  // with WaitsAside (or the visitor's own work aside): where listings and files are done
    bool stopped_ = false;  // the visitor asked to stop
};

DirectoryWalk::DirectoryWalk(const WalkChoices& choices, WalkVisitor& visitor)
    : impl_(std::make_unique<Impl>(*this, choices, visitor))
{
}

DirectoryWalk::~DirectoryWalk() = default;

bool DirectoryWalk::Run(const std::string& strPath)
{
    return impl_->Run(strPath);
}

const Platform::DirectoryHandle& DirectoryWalk::Top() const
{
    return impl_->Top();
}

std::shared_ptr<const Platform::DirectoryHandle> DirectoryWalk::SharedDirectory(Error& error)
{
    return impl_->SharedDirectory(error);
}

AsideThread& DirectoryWalk::Aside()
{
    return impl_->Aside();
}

namespace {

// A batch run on the walk: each file's record built from its name, then the
// file opened, written and closed in place, aside, or (with jobs) on the
// pipeline's workers.
class TagVisitor final : public WalkVisitor {
public:
    TagVisitor(const BatchOptions& options, BatchEvents& events) : options_(options), events_(events)
    {
        record_.bTruncLastSpace = options.bTruncLastSpace;
        record_.bTrimSpaces = options.bTrimSpaces;
        record_.bSetComment = options.bSetComment;
        record_.strComment = options.strComment;
        record_.bSetGenre = options.bSetGenre;
        record_.genre = options.genre;
        record_.transliterate = options.transliterate;
        if (options.bFromTags) {
            fromTags_.bTruncLastSpace = options.bTruncLastSpace;
            fromTags_.bTrimSpaces = options.bTrimSpaces;
            fromTags_.bSetComment = options.bSetComment;
            fromTags_.strComment = options.strComment;
            fromTags_.bSetGenre = options.bSetGenre;
            fromTags_.genre = options.genre;
            fromTags_.transliterate = options.transliterate;
            steps_.fromTags = &fromTags_;
        }
        steps_.withWarnings = options.withWarnings;
        steps_.compareId3v2 = options.withWarnings && options.compareId3v2 && !options.bFromTags;
        fileSystem_ = options.fileSystem ? options.fileSystem : &Platform::NativeFileSystem();
        const std::u16string_view format = UserFormat(options.strFormat);
        // A run from tags takes no values from the path: the format is not read.
        if (!options.bFromTags && ReadsExtended(format, options.bWholeSeparators))
            pathFormat_ = std::make_unique<PathFormat>(format);
        steps_.keepExisting = options.bKeepExisting;
        steps_.genreSet = options.bSetGenre || FormatSetsGenre();
        steps_.write = !options.dryRun;
        steps_.keepModificationTime = options.keepModificationTime;
        steps_.readCurrent = options.dryRun && options.readCurrent;
        if (options.jobs > 1 && !options.dryRun) {
            FilePipeline::Settings settings;
            settings.jobs = options.jobs;
            settings.observer = options.observer;
            settings.fileSystem = fileSystem_;
            settings.steps = steps_;
            settings.fewerWorkers = [this, asked = options.jobs](unsigned started, const std::string& reason) {
                events_.FewerJobs(asked, started, reason);
            };
            pipeline_ = std::make_unique<FilePipeline>(
                settings, [this](FileJob& job, bool stopped) { return Tell(job, stopped); });
        }
    }

    bool AnyReported() const { return anyReported_; }

    bool Yield() override { return events_.Yield(); }
    bool WaitsAside() const override { return events_.WaitsAside(); }
    bool WhileWaiting() override { return events_.WhileWaiting(); }
    // With jobs, a link's target keeps the file's two names in the walk's order.
    bool WantsLinkTargets() const override { return pipeline_ != nullptr; }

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

    void DirectoryFailed(const std::string& path, Error error) override
    {
        anyReported_ = true;
        events_.DirectoryFailed(path, error);
    }

    void File(DirectoryWalk& walk, const WalkedFile& file) override
    {
        nameText_ = Platform::DecodeName(file.name);
        const std::u16string& text = nameText_;
        warnings_.clear();
        std::vector<std::string>* warnings = options_.withWarnings ? &warnings_ : nullptr;
        // A run from tags makes the record from the file's tags, once it is open.
        RecordSource source = options_.bFromTags ? RecordSource::Nothing : RecordSource::Name;
        MP3Tag tag;
        if (pathFormat_) {
            tag = BuildPathRecord(*pathFormat_, PathLevels(file), record_, pathMatch_, warnings);
            if (!pathMatch_.matched)
                source = RecordSource::NoMatch;
        } else if (!options_.bFromTags) {
            tag = BuildFileRecord(options_.strFormat, text, record_, warnings);
        }
        const PathMatch* match = pathFormat_ ? &pathMatch_ : nullptr;

        Error error = file.error;
        if (error == Error::None && file.kind == EntryKind::Other)
            error = Error::NotRegularFile;  // never opened: a device may act on an open
        // A file the format does not match is not a file of the run: nothing about it is a failure.
        if (source == RecordSource::NoMatch)
            error = Error::None;
        anyReported_ = true;
        if (pipeline_ && Hand(walk, file, text, tag, error, source))
            return;
        std::unique_ptr<Platform::File> opened;
        Error timeError = Error::None;
        MP3Tag current;
        bool currentRead = false;
        if (error == Error::None && source != RecordSource::NoMatch &&
            (!options_.dryRun || options_.bKeepExisting || steps_.fromTags || steps_.compareId3v2 ||
             steps_.readCurrent)) {
            if (events_.WritesAside()) {
                auto work = [&] {
                    currentRead = Write(file, tag, opened, error, timeError, source, current);
                    opened.reset();  // the close, too, may wait for the disk
                };
                if (walk.Aside().Run(work, [this] { events_.WhileWriting(); }))
                    events_.WritingEnded();
            } else {
                currentRead = Write(file, tag, opened, error, timeError, source, current);
            }
        }
        events_.FileDone(FileOutcome{file.path, tag, warnings_, error, text, file.directoryLength, opened.get(),
                                     timeError, source, currentRead ? &current : nullptr, match});
    }

private:
    // The levels of the file's path below the run's directory that the
    // format reaches, the name at hand last; fewer when the file lies higher
    // up. The folders' names are decoded once for the files of a directory.
    std::span<const std::u16string_view> PathLevels(const WalkedFile& file)
    {
        const std::string_view directory = std::string_view(file.path).substr(0, file.directoryLength);
        if (!foldersRead_ || directory != folderBytes_) {
            folderBytes_.assign(directory);
            folders_.clear();
            // From the directory's end up, as many as the format reaches.
            std::size_t end = file.directoryLength;
            while (folders_.size() + 1 < pathFormat_->Levels() && end > file.topLength) {
                const std::size_t separator = directory.rfind(Platform::PathSeparator, end - 1);
                const std::size_t begin = separator == std::string_view::npos ? 0 : separator + 1;
                if (begin <= file.topLength)
                    break;
                if (end > begin)  // a run's directory text that ends in its separator leaves an empty step
                    folders_.insert(folders_.begin(), Platform::DecodeName(directory.substr(begin, end - begin)));
                end = separator;
            }
            foldersRead_ = true;
        }
        pathLevels_.assign(folders_.begin(), folders_.end());
        pathLevels_.push_back(nameText_);
        return pathLevels_;
    }

    // Opens the file (the entry `name` of the directory at hand), reads what
    // the options need, writes the tag and puts back the time. True when the
    // file's own tag was read for the front end into `current`.
    bool Write(const WalkedFile& file, MP3Tag& tag, std::unique_ptr<Platform::File>& opened, Error& error,
               Error& timeError, RecordSource& source, MP3Tag& current)
    {
        const auto access = options_.dryRun ? Platform::Access::Read : Platform::Access::ReadWrite;
        opened = fileSystem_->OpenAt(file.directory, file.name, access, error);
        // A dry run that opens a file only to compare its ID3v2 tag: a file
        // it cannot open is no error of the run (the comparison says nothing).
        // One that reads the file's tag for its caller says it, as the write would.
        if (!opened && options_.dryRun && !options_.bKeepExisting && !steps_.fromTags && !steps_.readCurrent)
            error = Error::None;
        if (!opened)
            return false;
        FileNotes notes{options_.withWarnings ? &warnings_ : nullptr, source, steps_.readCurrent ? &current : nullptr};
        error = TagOpenedFile(*opened, file.path, tag, steps_, options_.observer, timeError, &notes);
        source = notes.source;
        return notes.currentRead;
    }

    // Hands the file to the pipeline; false when it must be done here
    // instead (no second descriptor of its directory could be had).
    bool Hand(DirectoryWalk& walk, const WalkedFile& file, const std::u16string& text, const MP3Tag& tag,
              Error error, RecordSource source)
    {
        Error dupError = Error::None;
        std::shared_ptr<const Platform::DirectoryHandle> directory = walk.SharedDirectory(dupError);
        if (!directory) {
            pipeline_->Drain();  // the files before it are told first
            return pipeline_->Halted();  // halted: not written at all
        }
        auto job = std::make_unique<FileJob>();
        job->path = file.path;
        job->name = file.name;
        job->text = text;
        job->directoryLength = file.directoryLength;
        job->tag = tag;
        job->warnings = warnings_;
        job->directory = std::move(directory);
        job->error = error;
        job->source = source;
        if (pathFormat_)
            job->match = std::make_unique<PathMatch>(pathMatch_);
        job->linkTarget = file.linkTarget;
        // Its other name, handed over before or after it, keeps to the walk's order.
        pipeline_->NoteLinkTarget(file.linkTarget);
        pipeline_->Submit(std::move(job));
        return true;
    }

    bool Tell(FileJob& job, bool stopped)
    {
        events_.FileDone(FileOutcome{job.path, job.tag, job.warnings, job.error, job.text, job.directoryLength,
                                     nullptr, job.timeError, job.source, nullptr, job.match.get()});
        return !stopped && events_.GoOn();
    }

    bool FormatSetsGenre() const
    {
        if (pathFormat_)
            return pathFormat_->SetsGenre();
        return options_.strFormat.find(KeywordText(ParseNotes::Genre)) != std::u16string::npos;
    }

    const BatchOptions& options_;
    BatchEvents& events_;
    Platform::FileSystem* fileSystem_ = nullptr;
    FileSteps steps_;
    std::unique_ptr<FilePipeline> pipeline_;  // with jobs: the files in flight
    RecordOptions record_;
    TagRecordOptions fromTags_;  // a run from tags
    std::vector<std::string> warnings_;
    std::u16string nameText_;                 // the file at hand's name, decoded
    std::unique_ptr<PathFormat> pathFormat_;  // the extended reading; null for the plain one
    PathMatch pathMatch_;                     // the file at hand's, kept for its room
    std::string folderBytes_;                 // the directory whose folders_ are decoded
    std::vector<std::u16string> folders_;     // its last levels below the run's directory, decoded
    bool foldersRead_ = false;
    std::vector<std::u16string_view> pathLevels_;
    bool anyReported_ = false;
};

// The window's log rules on top of the walk's events: a line per file, and
// "Error Opening Directory!" in place of the whole log for a failed directory.
class LogEvents final : public BatchEvents {
public:
    LogEvents(BatchSink& sink, bool dryRun) : sink_(sink), dryRun_(dryRun) {}

    bool Yield() override { return sink_.Yield(); }
    bool WaitsAside() const override { return sink_.WaitsAside(); }
    bool WhileWaiting() override { return sink_.WhileWaiting(); }
    bool WritesAside() const override { return sink_.WritesAside(); }
    void WhileWriting() override { sink_.WhileWriting(); }
    void WritingEnded() override { sink_.WritingEnded(); }

    void FileDone(const FileOutcome& outcome) override
    {
        // The directory's text is decoded once for all of its files.
        const std::string_view directory = std::string_view(outcome.path).substr(0, outcome.directoryLength);
        if (!decoded_ || directory != directoryBytes_) {
            directoryBytes_.assign(directory);
            directoryText_ = Platform::DecodeUtf8(directory);
            directoryText_.append(1, static_cast<char16_t>(Platform::PathSeparator));
            decoded_ = true;
        }
        line_.assign(directoryText_).append(outcome.name);
        if (outcome.error != Error::None && !dryRun_)
            line_.append(ErrorSuffix);
        else if (outcome.source == RecordSource::Nothing)
            line_.append(LeftAloneSuffix);
        else if (outcome.source == RecordSource::NoMatch)
            line_.append(NoMatchSuffix);
        else if (!dryRun_)
            line_.append(SuccessSuffix);
        sink_.AppendLogLine(line_);
        sink_.FileDone(outcome);
    }

    void DirectoryFailed(const std::string& path, Error error) override
    {
        sink_.ReplaceLog(ErrorOpeningDirectoryText);
        sink_.DirectoryFailed(path, error);
    }

    void NothingFound() override {}  // told by the log's own text instead

private:
    BatchSink& sink_;
    bool dryRun_;
    bool decoded_ = false;
    std::string directoryBytes_;
    std::u16string directoryText_;
    std::u16string line_;
};

}  // namespace

bool RunAside(const std::function<void()>& work, const std::function<bool()>& whileWaiting)
{
    std::future<void> done = std::async(std::launch::async, work);
    bool goOn = true;
    do {
        if (goOn && !whileWaiting())
            goOn = false;
    } while (done.wait_for(WaitSlice) != std::future_status::ready);
    done.get();
    return goOn;
}

void TagAllFiles(const BatchOptions& options, const std::string& strPath, BatchSink& sink)
{
    LogEvents events(sink, options.dryRun);
    TagVisitor visitor(options, events);
    DirectoryWalk({options.bAllFiles, options.bSubDirs}, visitor).Run(strPath);
}

void StartTagging(const BatchOptions& options, const std::string& strPath, BatchSink& sink)
{
    sink.ReplaceLog(ProgressText);
    LogEvents events(sink, options.dryRun);
    TagVisitor visitor(options, events);
    if (!DirectoryWalk({options.bAllFiles, options.bSubDirs}, visitor).Run(strPath))
        return;  // stopped: nothing more is written
    if (sink.LogIs(ProgressText))
        sink.ReplaceLog(NoFilesFoundText);
}

bool RunTagging(const BatchOptions& options, const std::string& strPath, BatchEvents& events)
{
    TagVisitor visitor(options, events);
    if (!DirectoryWalk({options.bAllFiles, options.bSubDirs}, visitor).Run(strPath))
        return false;
    if (!visitor.AnyReported())
        events.NothingFound();
    return true;
}

}  // namespace TaggerModule
