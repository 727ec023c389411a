#include "rename/RenameRun.h"

#include "batch/AsideThread.h"
#include "batch/DirectoryWalk.h"
#include "platform/Digest.h"
#include "platform/File.h"
#include "platform/JournalStore.h"
#include "platform/Path.h"
#include "platform/Rename.h"
#include "platform/Utf.h"
#include "tag/Trailer.h"

#include <memory>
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

bool SameLettersAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// What became of one file, kept until it is told.
struct Done {
    RenameResult result = RenameResult::Failed;
    RenameSkip skip = RenameSkip::None;
    FormatPiece field = FormatPiece::Literal;
    Error error = Error::None;
    std::string newPath;
};

// The work on one file, shared by the walk of a directory and the files
// named one by one.
class Renamer {
public:
    Renamer(const RenameFormat& format, bool dryRun, RenameObserver& steps, Platform::FileSystem& fs)
        : format_(format), dryRun_(dryRun), steps_(steps), fs_(fs)
    {
    }

    // Whether the walk meets a file this run put there: it is not taken again.
    bool PutThereByRun(const Base& base, std::string_view relative) const
    {
        return !dryRun_ && claimed_.count(Key(base, relative)) > 0;
    }

    void Process(const Base& base, const DirectoryHandle& directory, std::string_view relDir, const std::string& name,
                 EntryKind kind, Error error, Done& done)
    {
        done = Done{};
        if (error == Error::None && kind == EntryKind::Other)
            error = Error::NotRegularFile;  // never opened: a device may act on an open
        if (error != Error::None) {
            done.error = error;
            return;
        }
        MP3Tag tag;
        TrailerBytes trailer{};
        Platform::FileIdentity identity;
        {
            const std::unique_ptr<Platform::File> file = fs_.OpenAt(directory, name, Platform::Access::Read, error);
            if (!file) {
                done.error = error;
                return;
            }
            identity = file->Identity();
            const std::uint64_t size = file->Size();
            if (size >= Trailer::Size) {
                if (file->ReadAt(size - Trailer::Size, trailer) != Trailer::Size) {
                    done.error = file->LastError() == Error::None ? Error::ReadFailed : file->LastError();
                    return;
                }
                TrailerToRecord(trailer, tag);
            }
            // Closed before the rename: Windows renames no file held open.
        }
        const NameFromTag made = MakeName(format_, tag, name, base.rules);
        if (made.skip != RenameSkip::None) {
            done.result = RenameResult::LeftAlone;
            done.skip = made.skip;
            done.field = made.field;
            return;
        }
        const std::string oldRelative = JoinRelative(relDir, name);
        std::string folder;
        for (const std::string& step : made.folders)
            folder = JoinRelative(folder, step);
        const std::string newRelative = JoinRelative(format_.HasFolders() ? folder : std::string(relDir), made.name);
        done.newPath = Shown(base, newRelative);
        if (newRelative == oldRelative) {
            done.result = RenameResult::Unchanged;
            return;
        }
        const std::string key = Key(base, newRelative);
        if (claimed_.count(key) > 0) {
            done.result = RenameResult::LeftAlone;
            done.skip = RenameSkip::TakenInRun;
            return;
        }

        const DirectoryHandle* target = &directory;
        if (format_.HasFolders()) {
            target = Folders(base, made.folders, folder, error);
            if (!target && (!dryRun_ || error != Error::NotFound)) {
                done.error = error;
                return;
            }
        }
        if (dryRun_) {
            // Moves nothing; a name is free when no file has it, or an
            // earlier file of the run would have moved away from it.
            Platform::FileIdentity there;
            EntryKind thereKind = EntryKind::Unknown;
            if (target && Platform::LookAt(*target, made.name, there, thereKind, error) && !there.SamePlace(identity) &&
                vacated_.count(key) == 0) {
                done.result = RenameResult::LeftAlone;
                done.skip = RenameSkip::Exists;
                return;
            }
            claimed_.insert(key);
            vacated_.insert(Key(base, oldRelative));
            done.result = RenameResult::WouldRename;
            return;
        }

        RenameRecord step;
        step.Base = base.recordBase;
        step.BaseDevice = base.id.device;
        step.BaseInode = base.id.inode;
        step.From = oldRelative;
        step.To = newRelative;
        step.Identity = identity;
        step.TailDigest = Platform::DigestOf(std::span(trailer));
        // Letter case alone, where the file system takes both names for the
        // same file: through a name of its own first.
        const bool sameFolder = target == &directory || target->Id() == directory.Id();
        if (sameFolder && SameLettersAscii(made.name, name) && SameFileThere(*target, made.name, identity)) {
            done.error = ThroughTemporary(base, directory, relDir, name, made.name, step);
        } else {
            const std::uint64_t sequence = Record(step);
            if (!Platform::RenameNoReplace(directory, name, *target, made.name, error)) {
                NotTaken(sequence, false);
                if (error == Error::Exists && sameFolder && SameFileThere(*target, made.name, identity))
                    error = ThroughTemporary(base, directory, relDir, name, made.name, step);
                if (error == Error::Exists) {
                    done.result = RenameResult::LeftAlone;
                    done.skip = RenameSkip::Exists;
                    return;
                }
            }
            done.error = error;
        }
        if (done.error != Error::None)
            return;
        claimed_.insert(key);
        done.result = RenameResult::Renamed;
    }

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

    // Each step told before it is taken, numbered as the journal numbers it.
    std::uint64_t Record(const RenameRecord& step)
    {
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
        return Platform::LookAt(directory, name, there, kind, error) && there.SamePlace(identity);
    }

    // The file `name` of directory to `newName` of the same directory by way
    // of a name of the run's own, journaled with it.
    Error ThroughTemporary(const Base& base, const DirectoryHandle& directory, std::string_view relDir,
                           const std::string& name, const std::string& newName, RenameRecord& step)
    {
        const std::string temporary = ".varnello-case-" + std::to_string(++temporaries_) + "-" +
                                      std::to_string(step.Identity.inode);
        step.Via = JoinRelative(relDir, temporary);
        const std::uint64_t sequence = Record(step);
        (void)base;
        Error error = Error::None;
        if (!Platform::RenameNoReplace(directory, name, directory, temporary, error)) {
            NotTaken(sequence, false);
            return error;
        }
        if (!Platform::RenameNoReplace(directory, temporary, directory, newName, error)) {
            // Back where it was, the step was not taken; else undo finds it by the name it has.
            Error back = Error::None;
            if (Platform::RenameNoReplace(directory, temporary, directory, name, back))
                NotTaken(sequence, false);
            return error;
        }
        return Error::None;
    }

    // The folder `relative` (its steps `folders`) under base, made where it
    // is missing (each one journaled first) unless this is a dry run. Null
    // with error when it cannot be had (NotFound: missing, in a dry run).
    const DirectoryHandle* Folders(const Base& base, const std::vector<std::string>& folders,
                                   const std::string& relative, Error& error)
    {
        if (folder_ && folderBase_ == base.index && folderRelative_ == relative)
            return folder_.get();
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
        folder_ = std::make_unique<DirectoryHandle>(std::move(current));
        folderBase_ = base.index;
        folderRelative_ = relative;
        error = Error::None;
        return folder_.get();
    }

    const RenameFormat& format_;
    bool dryRun_;
    RenameObserver& steps_;
    Platform::FileSystem& fs_;
    std::unordered_set<std::string> claimed_;  // new names given (in a dry run: that would be given)
    std::unordered_set<std::string> vacated_;  // a dry run's old names that would be free
    // The folder the last file went into: most files of an album go into one.
    std::unique_ptr<DirectoryHandle> folder_;
    std::size_t folderBase_ = 0;
    std::string folderRelative_;
    unsigned temporaries_ = 0;
    std::uint64_t recorded_ = 0;  // steps told so far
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
    RenameVisitor(Renamer& renamer, RenameEvents& events, const std::string& directory, Journal* journal)
        : renamer_(renamer), events_(events), journal_(journal)
    {
        base_.text = directory;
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
        DoWork(events_, walk.Aside(), [&] {
            renamer_.Process(base_, file.directory, relDirText_, file.name, file.kind, file.error, done_);
        });
        Tell(events_, file.path, file.directoryLength, done_);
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

// Files named one by one: each renamed in its own directory, its folders made there.
bool RenameNamedFiles(const std::vector<std::string>& files, Renamer& renamer, RenameEvents& events, Journal* journal)
{
    AsideThread aside;
    DirectoryHandle directory;
    Base base;
    std::string firstText;
    bool haveFirst = false;
    std::size_t bases = 0;
    Done done;
    for (const std::string& path : files) {
        if (!events.Yield())
            return false;
        const std::size_t nameStart = NameStart(path);
        const std::string name = path.substr(nameStart);
        // The directory as given, without the separator that ends it (a root keeps it).
        std::string text = path.substr(0, nameStart);
        if (text.size() > 1 && Platform::IsPathSeparator(text.back()) && !(text.size() == 3 && text[1] == ':'))
            text.pop_back();
        const std::size_t directoryLength = text.size();
        Error error = Error::None;
        if (!directory.IsOpen() || text != base.text) {
            directory.Close();
            base = Base{};
            base.text = text;
            base.index = ++bases;
            if (directory.Open(text.empty() ? "." : text, error)) {
                base.handle = &directory;
                base.id = directory.Id();
                base.rules = Platform::NameRulesOf(directory);
                if (!haveFirst) {
                    haveFirst = true;
                    firstText = text;
                    if (journal)
                        journal->SetDirectoryIdentity(base.id.device, base.id.inode);
                } else if (text != firstText) {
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
        const std::string target =
            !settings_.directory.empty() || settings_.files.empty()
                ? settings_.directory
                : settings_.files.front().substr(0, NameStart(settings_.files.front()));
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
        RenameVisitor visitor(renamer, events, settings_.directory, journal.get());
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
