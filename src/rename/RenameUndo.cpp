#include "rename/RenameUndo.h"

#include "platform/Digest.h"
#include "platform/Path.h"
#include "platform/Rename.h"
#include "rename/NameFromTag.h"
#include "tag/Trailer.h"

#include <algorithm>
#include <vector>

namespace TaggerModule {
namespace {

using Platform::DirectoryHandle;
using Platform::EntryKind;
using Platform::Error;

struct Split {
    std::vector<std::string> folders;
    std::string name;
};

Split SplitRelative(std::string_view relative)
{
    Split split;
    std::size_t start = 0;
    for (std::size_t slash; (slash = relative.find('/', start)) != std::string_view::npos; start = slash + 1)
        split.folders.emplace_back(relative.substr(start, slash - start));
    split.name = std::string(relative.substr(start));
    return split;
}

// The folders below base, each under the link rule.
bool OpenFolders(const DirectoryHandle& base, const std::vector<std::string>& folders, DirectoryHandle& opened,
                 Error& error)
{
    const DirectoryHandle* at = &base;
    DirectoryHandle current;
    if (folders.empty())
        return opened.Duplicate(base, error);
    for (const std::string& folder : folders) {
        DirectoryHandle next;
        if (!next.OpenAt(*at, folder, error))
            return false;
        current = std::move(next);
        at = &current;
    }
    opened = std::move(current);
    return true;
}

enum class Seen { Ours, Other, None };

// Whether the entry `name` is the file the run renamed: the same place and
// size (a number a removed file's successor may be given takes no size
// with it), or (after a remount, or on FAT under Windows, which numbers a
// file by its place in the folder) the same size, time and last bytes. A
// file that grew since is not as the run left it. Opened as the run opened
// it, so that a link is judged by what it leads to.
Seen Look(Platform::FileSystem& fs, const DirectoryHandle& directory, const std::string& name,
          const RenameRecord& record, Error& error)
{
    const std::unique_ptr<Platform::File> file = fs.OpenAt(directory, name, Platform::Access::Peek, error);
    if (!file)
        return error == Error::NotFound ? Seen::None : Seen::Other;
    const Platform::FileIdentity identity = file->Identity();
    if (identity.size != record.Identity.size)
        return Seen::Other;
    if (identity.SameFile(record.Identity))
        return Seen::Ours;
    if (identity.modified != record.Identity.modified)
        return Seen::Other;
    TrailerBytes tail{};
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(identity.size, Trailer::Size));
    if (identity.size < Trailer::Size ||
        file->ReadAt(identity.size - count, std::span(tail).first(count)) != count)
        return Seen::Other;
    return Platform::DigestOf(std::span(tail)) == record.TailDigest ? Seen::Ours : Seen::Other;
}

// Whether directory lists exactly this name, byte for byte: where letter
// case tells no names apart, a look by name cannot say.
bool ListsExactly(const DirectoryHandle& directory, std::string_view name)
{
    Platform::DirectoryListing listing;
    Error error = Error::None;
    if (!listing.Read(directory, error))
        return false;
    for (const Platform::DirectoryEntry entry : listing.Entries())
        if (entry.name == name)
            return true;
    return false;
}

std::string Shown(const std::string& base, std::string_view relative)
{
    std::string shown(relative);
    if constexpr (Platform::PathSeparator != '/') {
        for (char& c : shown)
            if (c == '/')
                c = Platform::PathSeparator;
    }
    return Platform::JoinPath(base, shown);
}

}  // namespace

struct RenameUndo::Base {
    std::string path;
    DirectoryHandle handle;
};

RenameUndo::RenameUndo(const RunHeader& header, bool dryRun, Platform::FileSystem& fs)
    : header_(header), dryRun_(dryRun), fs_(fs)
{
}

RenameUndo::~RenameUndo() = default;

const RenameUndo::Base* RenameUndo::BaseOf(const RenameRecord& record, Error& error)
{
    const bool own = !record.Base.empty();
    const std::string& path = own ? record.Base : header_.Target;
    auto found = bases_.find(path);
    if (found == bases_.end()) {
        auto base = std::make_unique<Base>();
        base->path = path;
        if (base->handle.OpenUnderLinkRule(path, error)) {
            const Platform::DirectoryId expected = own ? Platform::DirectoryId{record.BaseDevice, record.BaseInode}
                                                       : Platform::DirectoryId{header_.DirectoryDevice, header_.DirectoryInode};
            // Another directory under the run's path: nothing of the run is there.
            if (!(base->handle.Id() == expected)) {
                base->handle.Close();
                error = Error::Replaced;
            }
        }
        found = bases_.emplace(path, std::move(base)).first;
        if (!found->second->handle.IsOpen())
            return nullptr;
    }
    if (!found->second->handle.IsOpen()) {
        error = Error::Replaced;
        return nullptr;
    }
    return found->second.get();
}

EntryResult RenameUndo::Step(const RenameRecord& record)
{
    Error error = Error::None;
    const Base* base = BaseOf(record, error);
    if (!base) {
        EntryResult result;
        result.Change = record.Folder ? UndoneChange::Folder : UndoneChange::Rename;
        const std::string& path = record.Base.empty() ? header_.Target : record.Base;
        result.Path = Shown(path, record.To);
        result.OldPath = record.Folder ? std::string() : Shown(path, record.From);
        result.Outcome = error == Error::NotFound ? EntryOutcome::Missing : EntryOutcome::Failed;
        result.Error = error;
        return result;
    }
    return record.Folder ? Folder(*base, record) : File(*base, record);
}

EntryResult RenameUndo::File(const Base& base, const RenameRecord& record)
{
    EntryResult result;
    result.Change = UndoneChange::Rename;
    result.Path = Shown(base.path, record.To);
    result.OldPath = Shown(base.path, record.From);
    auto fail = [&](EntryOutcome outcome, Error error) {
        result.Outcome = outcome;
        result.Error = error;
        return result;
    };

    const Split to = SplitRelative(record.To);
    const Split from = SplitRelative(record.From);
    Error error = Error::None;
    DirectoryHandle fromDir;
    if (!OpenFolders(base.handle, from.folders, fromDir, error))
        return fail(error == Error::NotFound ? EntryOutcome::Missing : EntryOutcome::Failed, error);
    DirectoryHandle toDir;
    const bool toFolder = OpenFolders(base.handle, to.folders, toDir, error);

    // A change of case cut short between its two renames.
    if (!record.Via.empty()) {
        const Split via = SplitRelative(record.Via);
        if (Look(fs_, fromDir, via.name, record, error) == Seen::Ours) {
            if (dryRun_)
                return fail(EntryOutcome::WouldRestore, Error::None);
            if (!Platform::RenameNoReplace(fromDir, via.name, fromDir, from.name, error))
                return fail(error == Error::Exists ? EntryOutcome::NameTaken : EntryOutcome::Failed, error);
            return fail(EntryOutcome::Restored, Error::None);
        }
    }

    const Seen atNew = toFolder ? Look(fs_, toDir, to.name, record, error) : Seen::None;
    if (atNew == Seen::Ours) {
        const bool sameFolder = fromDir.Id() == toDir.Id();
        Error ignored = Error::None;
        const bool caseOnly = sameFolder && from.name != to.name && SameLettersIgnoringCase(from.name, to.name) &&
                              Look(fs_, fromDir, from.name, record, ignored) == Seen::Ours;
        // Both names lead to the file: only the listing tells which it has.
        if (caseOnly && ListsExactly(fromDir, from.name))
            return fail(EntryOutcome::AlreadyAsBefore, Error::None);
        if (dryRun_)
            return fail(EntryOutcome::WouldRestore, Error::None);
        if (caseOnly) {
            const std::string temporary =
                record.Via.empty() ? ".varnello-case-undo-" + std::to_string(record.Sequence) : SplitRelative(record.Via).name;
            if (!Platform::RenameNoReplace(toDir, to.name, fromDir, temporary, error))
                return fail(EntryOutcome::Failed, error);
            if (!Platform::RenameNoReplace(fromDir, temporary, fromDir, from.name, error)) {
                Error back = Error::None;
                Platform::RenameNoReplace(fromDir, temporary, toDir, to.name, back);
                return fail(error == Error::Exists ? EntryOutcome::NameTaken : EntryOutcome::Failed, error);
            }
            return fail(EntryOutcome::Restored, Error::None);
        }
        if (!Platform::RenameNoReplace(toDir, to.name, fromDir, from.name, error))
            return fail(error == Error::Exists ? EntryOutcome::NameTaken
                        : error == Error::Locked ? EntryOutcome::Locked
                                                 : EntryOutcome::Failed,
                        error);
        return fail(EntryOutcome::Restored, Error::None);
    }
    // Not where the run put it: already back (the run was stopped before
    // the rename, or undone), or gone.
    if (Look(fs_, fromDir, from.name, record, error) == Seen::Ours)
        return fail(EntryOutcome::AlreadyAsBefore, Error::None);
    return fail(atNew == Seen::Other ? EntryOutcome::Changed : EntryOutcome::Missing, Error::None);
}

EntryResult RenameUndo::Folder(const Base& base, const RenameRecord& record)
{
    EntryResult result;
    result.Change = UndoneChange::Folder;
    result.Path = Shown(base.path, record.To);
    const Split folder = SplitRelative(record.To);
    Error error = Error::None;
    DirectoryHandle parent;
    if (!OpenFolders(base.handle, folder.folders, parent, error)) {
        result.Outcome = error == Error::NotFound ? EntryOutcome::AlreadyAsBefore : EntryOutcome::Failed;
        result.Error = error == Error::NotFound ? Error::None : error;
        return result;
    }
    Platform::FileIdentity identity;
    EntryKind kind = EntryKind::Unknown;
    if (!Platform::LookAt(parent, folder.name, identity, kind, error)) {
        result.Outcome = error == Error::NotFound ? EntryOutcome::AlreadyAsBefore : EntryOutcome::Failed;
        result.Error = error == Error::NotFound ? Error::None : error;
        return result;
    }
    if (kind != EntryKind::Directory) {
        result.Outcome = EntryOutcome::Changed;
        return result;
    }
    if (dryRun_) {
        result.Outcome = EntryOutcome::WouldRestore;
        return result;
    }
    if (!Platform::RemoveDirectoryAt(parent, folder.name, error)) {
        result.Outcome = error == Error::NotEmpty    ? EntryOutcome::NotEmpty
                         : error == Error::NotFound  ? EntryOutcome::AlreadyAsBefore
                         : error == Error::NotADirectory ? EntryOutcome::Changed
                                                     : EntryOutcome::Failed;
        result.Error = result.Outcome == EntryOutcome::Failed ? error : Error::None;
        return result;
    }
    result.Outcome = EntryOutcome::Restored;
    return result;
}

}  // namespace TaggerModule
