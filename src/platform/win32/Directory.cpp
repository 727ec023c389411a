#include "platform/Directory.h"

#include "platform/Path.h"
#include "platform/win32/Win32Support.h"

#include <mutex>

#include <windows.h>

// Windows has no openat: below an open directory an entry is opened by the
// directory's full \\?\ path and the entry's name. The directory's handle is
// held without FILE_SHARE_DELETE, so while it is open the directory cannot be
// renamed or removed and that path names it alone. A link is a reparse point
// (a symbolic link or a junction): it is opened as itself first
// (FILE_FLAG_OPEN_REPARSE_POINT) and followed only under the link rule, on the
// owners of the two handles.

namespace Platform {
namespace {

using Win32::UniqueHandle;

// READ_CONTROL allows the owner to be read from the handle, which the ownership check in Adopt and
// the link rule need.
constexpr DWORD DirectoryAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL;
constexpr DWORD DirectoryShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Looking shares deletion too, so Follow does not stop another program from renaming or deleting
// the entry meanwhile.
constexpr DWORD LookingAccess = FILE_READ_ATTRIBUTES | READ_CONTROL;
constexpr DWORD LookingShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsDotEntry(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// The reparse bit is tested first: a junction carries the directory bit as well and would
// otherwise be reported as a plain directory.
EntryKind KindOfAttributes(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryKind::Other;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

// Never answers Link, because Follow passes a handle that was opened through the link. Pipes,
// consoles and handles that cannot be queried count as Other.
EntryKind KindOfHandle(void* handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info))
        return EntryKind::Other;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Directory : EntryKind::File;
}

// CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS; files open with it as well.
HANDLE OpenEntry(const std::wstring& path, DWORD access, DWORD share, bool follow)
{
    return ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// A directory's identity: the volume serial number and the file index, the
// pair that stays the same through every link and junction leading to it.
DirectoryId IdOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    // The two halves form one 64-bit index: high 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The directory above a \\?\ path; the root of a drive keeps its separator.
std::string ParentOfLongPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of('\\');
    if (separator == std::string::npos)
        return path;
    std::string parent = path.substr(0, separator);
    // \\?\C:\a\b gives \\?\C:\a, while \\?\C:\a is cut to \\?\C: and needs its separator back to
    // name the root directory. The root itself gives the root again.
    if (!parent.empty() && parent.back() == ':')
        parent += '\\';
    return parent;
}

}  // namespace

DirectoryHandle::DirectoryHandle(DirectoryHandle&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), id_(other.id_), othersMayRename_(other.othersMayRename_)
{
    // Ownership has moved: without this both objects would close the same handle.
    other.handle_ = nullptr;
}

DirectoryHandle& DirectoryHandle::operator=(DirectoryHandle&& other) noexcept
{
    // Moving an object onto itself must not reach Close, which would close the very handle to be
    // kept.
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        id_ = other.id_;
        othersMayRename_ = other.othersMayRename_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool DirectoryHandle::IsOpen() const
{
    return handle_ != nullptr;
}

// May be called on an object that is already closed. The identity and the rename flag keep their
// old values, so they mean something only while the handle is open.
void DirectoryHandle::Close()
{
    if (handle_)
        ::CloseHandle(handle_);
    handle_ = nullptr;
    path_.clear();
}

// The copy is a second handle to the same open directory with the same access, and each object
// closes its own. After a failure this object is closed, not back in its former state.
bool DirectoryHandle::Duplicate(const DirectoryHandle& other, Error& error)
{
    Close();
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, other.handle_, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    handle_ = copy;
    path_ = other.path_;
    id_ = other.id_;
    othersMayRename_ = other.othersMayRename_;
    error = Error::None;
    return true;
}

// Takes ownership of the handle at once, so every failing return closes it. The fields are set
// only after the last check, which leaves this object closed on failure and never half filled.
bool DirectoryHandle::Adopt(void* handle, std::string path, Error& error)
{
    Close();
    UniqueHandle owned(handle);
    if (!owned) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(owned.Get(), &info)) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = Error::NotADirectory;
        return false;
    }
    // Who else may rename entries in is the ACL's to say; a directory that is
    // not the user's own is taken to be open to others.
    othersMayRename_ = !Win32::OwnedByCurrentUser(owned.Get());
    handle_ = owned.Release();
    path_ = std::move(path);
    id_ = IdOf(info);
    error = Error::None;
    return true;
}

bool DirectoryHandle::Open(const std::string& path, Error& error)
{
    Close();
    if (!IsUsablePath(path, error))
        return false;
    const std::wstring wide = Win32::LongPath(path);
    if (wide.empty()) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    // Links in the path are followed here without the link rule. The long form of the path is what
    // gets stored, so OpenAt, KindOf and Follow can append a name to it without converting it
    // again.
    return Adopt(OpenEntry(wide, DirectoryAccess, DirectoryShare, true), Win32::Narrow(wide), error);
}

// Windows opens by the whole path: the names on the way are not looked at one
// at a time, as they are not for undo either.
bool DirectoryHandle::OpenUnderLinkRule(const std::string& path, Error& error)
{
    return Open(path, error);
}

// Windows opens by the whole path: the directory of the path before is kept
// while the paths stay in it.
struct HeldDirectories::State {
    std::mutex mutex;
    std::string path;
    std::shared_ptr<const DirectoryHandle> held;
};

HeldDirectories::HeldDirectories() : state_(std::make_unique<State>()) {}

HeldDirectories::~HeldDirectories() = default;

std::shared_ptr<const DirectoryHandle> HeldDirectories::Open(const std::string& path, Error& error)
{
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (state.held && state.path == path) {
        error = Error::None;
        return state.held;
    }
    auto opened = std::make_shared<DirectoryHandle>();
    if (!opened->OpenUnderLinkRule(path, error))
        return nullptr;
    state.path = path;
    state.held = std::move(opened);
    return state.held;
}

bool DirectoryHandle::OpenAt(const DirectoryHandle& parent, const std::string& name, Error& error)
{
    Close();
    if (!Win32::IsPlainName(name) || !parent.IsOpen()) {
        error = Error::NotFound;
        return false;
    }
    const std::string path = JoinPath(parent.path_, name);
    const std::wstring wide = Win32::Widen(path);
    // The entry stays open while its target is opened below. As it does not share deletion, the
    // link cannot be renamed or removed between the two opens.
    UniqueHandle entry(OpenEntry(wide, DirectoryAccess, DirectoryShare, false));
    BY_HANDLE_FILE_INFORMATION info{};
    if (entry && ::GetFileInformationByHandle(entry.Get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        UniqueHandle target(OpenEntry(wide, DirectoryAccess, DirectoryShare, true));
        if (!target) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        if (!Win32::LinkMayBeFollowed(entry.Get(), target.Get())) {
            error = Error::LinkNotOwned;
            return false;
        }
        // The path stored is the one through the link, not the target's own, so ParentOfLongPath
        // later yields the directory that holds the link.
        return Adopt(target.Release(), path, error);
    }
    if (!entry) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    return Adopt(entry.Release(), path, error);
}

// The parent is found by cutting the child's path, so its identity is compared with the expected
// one: another directory now standing at that path gives Replaced. The path is copied before Adopt
// closes this object, so child may be this same object.
bool DirectoryHandle::OpenParentOf(const DirectoryHandle& child, DirectoryId expected, Error& error)
{
    const std::string path = ParentOfLongPath(child.path_);
    if (!Adopt(OpenEntry(Win32::Widen(path), DirectoryAccess, DirectoryShare, true), path, error))
        return false;
    if (id_ == expected)
        return true;
    Close();
    error = Error::Replaced;
    return false;
}

// Does not follow links: a link is reported as Link whatever it leads to. Unknown stands for a
// name that is not plain as well as for an entry whose attributes cannot be read.
EntryKind DirectoryHandle::KindOf(const std::string& name) const
{
    if (!Win32::IsPlainName(name))
        return EntryKind::Unknown;
    const DWORD attributes = ::GetFileAttributesW(Win32::Widen(JoinPath(path_, name)).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? EntryKind::Unknown : KindOfAttributes(attributes);
}

EntryKind DirectoryHandle::Follow(const std::string& name, Error& error, FileIdentity* identity) const
{
    error = Error::None;
    if (!Win32::IsPlainName(name))
        return EntryKind::File;
    const std::wstring wide = Win32::Widen(JoinPath(path_, name));
    const UniqueHandle link(OpenEntry(wide, LookingAccess, LookingShare, false));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!link || !::GetFileInformationByHandle(link.Get(), &info))
        return EntryKind::File;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return KindOfAttributes(info.dwFileAttributes);
    const UniqueHandle target(OpenEntry(wide, LookingAccess, LookingShare, true));
    if (!target)
        return EntryKind::File;
    if (!Win32::LinkMayBeFollowed(link.Get(), target.Get()))
        error = Error::LinkNotOwned;
    BY_HANDLE_FILE_INFORMATION targetInfo{};
    if (identity && ::GetFileInformationByHandle(target.Get(), &targetInfo))
        *identity = {targetInfo.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(targetInfo.nFileIndexHigh) << 32) | targetInfo.nFileIndexLow,
                     targetInfo.nNumberOfLinks};
    return KindOfHandle(target.Get());
}

char* SystemPages::Map(std::size_t bytes)
{
    return static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

// MEM_RELEASE frees the whole reservation and demands a size of 0, so the byte count goes unused
// and data must be the address Map returned.
void SystemPages::Unmap(char* data, std::size_t)
{
    ::VirtualFree(data, 0, MEM_RELEASE);
}

// The address range stays reserved, and only its memory is returned. Decommitting takes every page
// that holds a byte of the range, so both bounds must lie on page boundaries or neighbouring bytes
// are lost.
bool SystemPages::GiveBack(std::size_t from, std::size_t to)
{
    return ::VirtualFree(data_ + from, to - from, MEM_DECOMMIT) != 0;
}

bool DirectoryListing::Read(const DirectoryHandle& directory, Error& error)
{
    // Cleared first, so a failed read leaves an empty listing without an identity instead of the
    // previous directory's.
    id_ = {};
    entries_.Clear();
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW(Win32::Widen(JoinPath(directory.FullPath(), "*")).c_str(),
                                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) {  // an empty root directory has not even "." and ".."
            error = Win32::FromLastError(code);
            return false;
        }
    }
    id_ = directory.Id();
    error = Error::None;
    bool sawDot = false;
    bool sawDotDot = false;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (IsDotEntry(found.cFileName)) {
                (found.cFileName[1] == L'\0' ? sawDot : sawDotDot) = true;
                continue;
            }
            entries_.Add(Win32::Narrow(found.cFileName), KindOfAttributes(found.dwFileAttributes));
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    // The dot entries are passed on as two flags and not added as names. An empty root directory
    // gets here too, with both flags false.
    entries_.Order(sawDot, sawDotDot);
    return true;
}

}  // namespace Platform
