#include "platform/JournalStore.h"

#include "platform/Path.h"
#include "platform/ReservedAppendFile.h"
#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <algorithm>

namespace Platform {
namespace {

using Win32::UniqueHandle;

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring WideIn(const std::string& directory, const std::string& name)
{
    return Win32::LongPath(JoinPath(directory, name));
}

// A journal directory or file is believed only when it is the user's own.
UniqueHandle Trusted(UniqueHandle handle, Error& error)
{
    if (!Win32::OwnedByCurrentUser(handle.Get())) {
        // The empty return value drops the handle passed in, so a refused file or directory is
        // closed here.
        error = Error::Untrusted;
        return {};
    }
    error = Error::None;
    return handle;
}

// The journal directory itself, never through a link or junction.
UniqueHandle OpenDirectory(const std::string& directory, Error& error)
{
    const std::wstring wide = Win32::LongPath(directory);
    UniqueHandle handle(wide.empty() ? INVALID_HANDLE_VALUE
                                     : ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | READ_CONTROL,
                                                     ShareAll, nullptr, OPEN_EXISTING,
                                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                                     nullptr));
    if (!handle) {
        error = Win32::FromLastError(::GetLastError());
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.Get(), &info)) {
        error = Win32::FromLastError(::GetLastError());
        return {};
    }
    // A junction has the directory bit and the reparse bit both set, so the first test alone would
    // let it through.
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = Error::NotADirectory;
        return {};
    }
    return Trusted(std::move(handle), error);
}

// A file of the journal opened for reading, never through a link.
UniqueHandle OpenJournalFile(const std::string& directory, const std::string& name, Error& error)
{
    if (!OpenDirectory(directory, error))
        return {};
    const std::wstring wide = WideIn(directory, name);
    // Sharing writes: the run file of a run still going is read as far as it has come.
    UniqueHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        error = Win32::FromLastError(::GetLastError());
        return handle;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The link flag above opens a link as itself, so its reparse bit shows here and it is refused.
    // Pipes and devices already fail the disk test.
    if (::GetFileType(handle.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        error = Error::NotRegularFile;
        return {};
    }
    return Trusted(std::move(handle), error);
}

bool WriteWhole(void* handle, std::string_view data, Error& error)
{
    unsigned long code = 0;
    if (Win32::WriteAll(handle, data, code))
        return true;
    error = Win32::FromLastError(code);
    return false;
}

// Every write is positioned: the file is this handle's alone (made with
// CREATE_NEW), so its end is known. The space is reserved by making the file
// longer, which takes the disk's clusters. A run stopped before its end
// leaves that space zero-filled; the end of a run cuts it off.
class NativeAppendFile final : public ReservedAppendFile {
public:
    NativeAppendFile(UniqueHandle handle, bool mapped)
        : ReservedAppendFile(Granularity(), mapped), handle_(std::move(handle))
    {
    }
    ~NativeAppendFile() override
    {
        Error ignored = Error::None;
        Release(ignored);
    }
    NativeAppendFile(const NativeAppendFile&) = delete;
    NativeAppendFile& operator=(const NativeAppendFile&) = delete;

    // NTFS journals its own metadata: the new name needs no sync of the directory.
    bool Sync(Error& error) override
    {
        if (!Release(error))
            return false;
        if (!::FlushFileBuffers(handle_.Get())) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        return true;
    }

private:
    // Where a view of a file may begin.
    static std::uint64_t Granularity()
    {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return info.dwAllocationGranularity;
    }

    bool WriteAt(std::uint64_t position, std::span<const std::uint8_t> data, Error& error) override
    {
        unsigned long code = 0;
        if (Win32::WriteAt(handle_.Get(), position, data.data(), data.size(), code) == data.size())
            return true;
        error = code != 0 ? Win32::FromLastError(code) : Error::ShortWrite;
        return false;
    }

    bool Reserve(std::uint64_t, std::uint64_t to, Error& error) override { return Truncate(to, error); }

    bool Truncate(std::uint64_t length, Error& error) override
    {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(length);
        if (!::SetFilePointerEx(handle_.Get(), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_.Get())) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        return true;
    }

    std::uint8_t* Map(std::uint64_t start, std::size_t size) override
    {
        // The view keeps the mapping it was made from.
        const UniqueHandle mapping(::CreateFileMappingW(handle_.Get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
        if (!mapping)
            return nullptr;
        return static_cast<std::uint8_t*>(::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                                                          static_cast<DWORD>(start), size));
    }

    bool Flush(std::uint8_t* map, std::size_t size, Error& error) override
    {
        if (::FlushViewOfFile(map, size))
            return true;
        error = Win32::FromLastError(::GetLastError());
        return false;
    }

    void Unmap(std::uint8_t* map, std::size_t) override { ::UnmapViewOfFile(map); }

    UniqueHandle handle_;
};

// A directory given by the environment, used only when it is absolute.
std::string AbsoluteFromEnvironment(const wchar_t* name)
{
    const std::string value = Win32::EnvironmentValue(name);
    // A relative value counts as none, since the place it names would change with the current
    // directory.
    return IsAbsolutePath(value) ? value : std::string();
}

}  // namespace

// Empty when the variable holds no absolute path; a store whose directory is empty fails in
// Prepare with EmptyPath.
std::string DefaultJournalDirectory()
{
    const std::string local = AbsoluteFromEnvironment(L"LOCALAPPDATA");
    return local.empty() ? std::string() : JoinPath(JoinPath(local, "Varnello"), "journal");
}

std::string CurrentDirectory()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0)
            return {};
        // On success n leaves out the terminating null, but for a buffer too small it includes it.
        // A path of 300 characters first returns 301 and then, with a buffer of 301, returns 300.
        // The loop repeats because the directory may change to a longer one between calls.
        if (n < buffer.size()) {
            buffer.resize(n);
            return Win32::Narrow(buffer);
        }
        buffer.resize(n);
    }
}

// Only the exact lower-case word counts; any other value leaves the journal on.
bool JournalSwitchedOff()
{
    return Win32::EnvironmentValue(L"VARNELLO_JOURNAL") == "off";
}

std::optional<std::string> JournalMaxSetting()
{
    std::string value = Win32::EnvironmentValue(L"VARNELLO_JOURNAL_MAX");
    // Set and empty reads as nothing too: only the system can tell the two apart.
    if (value.empty() && ::GetEnvironmentVariableW(L"VARNELLO_JOURNAL_MAX", nullptr, 0) == 0 &&
        ::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return std::nullopt;
    return value;
}

bool JournalStore::Prepare(Error& error)
{
    if (directory_.empty()) {
        error = Error::EmptyPath;
        return false;
    }
    // Every missing level in turn, from the drive or share down. The new levels
    // take the ACL of %LOCALAPPDATA%, which is the user's alone.
    const std::wstring wide = Win32::LongPath(directory_);
    if (wide.empty()) {
        error = Win32::FromLastError(::GetLastError());
        return false;
    }
    // The levels below the drive (\\?\C:\) or the share (\\?\UNC\server\share\).
    const bool share = wide.rfind(L"\\\\?\\UNC\\", 0) == 0;
    // In \\?\C:\Users\me the search from 4 finds the separator after the drive, at 6, and the
    // loop's first part is \\?\C:\Users. For a share the search from 8 finds the end of the server
    // name and the next one the end of the share name, since neither of these can be created as a
    // directory.
    std::size_t at = wide.find(L'\\', share ? 8 : 4);
    if (share && at != std::wstring::npos)
        at = wide.find(L'\\', at + 1);
    while (at != std::wstring::npos) {
        at = wide.find(L'\\', at + 1);
        // With no separator left the part is the whole path, and the loop ends after this round.
        const std::wstring part = at == std::wstring::npos ? wide : wide.substr(0, at);
        const DWORD attributes = ::GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // Another process may have made the level since the attributes were read, so finding it
        // there is no failure. If a file has the name, a later level or the check at the end fails
        // instead.
        if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
    }
    // Levels that existed before were not examined for their owner, so the last one has to pass
    // the same check as in every later open.
    return static_cast<bool>(OpenDirectory(directory_, error));
}

std::unique_ptr<AppendFile> JournalStore::Create(const std::string& name, Error& error)
{
    if (!OpenDirectory(directory_, error))
        return nullptr;
    // Read as well: a mapping needs it. Not shared for deletion: a run being
    // written is never removed under its writer.
    UniqueHandle handle(::CreateFileW(WideIn(directory_, name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        error = Win32::FromLastError(::GetLastError());
        return nullptr;
    }
    error = Error::None;
    return std::make_unique<NativeAppendFile>(std::move(handle), mapAppends_);
}

std::vector<std::string> JournalStore::List(Error& error) const
{
    std::vector<std::string> names;
    if (!OpenDirectory(directory_, error)) {
        // A journal directory that does not exist yet means an empty journal, not an error.
        if (error == Error::NotFound)
            error = Error::None;
        return names;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileExW(WideIn(directory_, "*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Nothing is filtered by name, so the temporary file of a Replace still going on can be in
        // the list.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
            names.push_back(Win32::Narrow(found.cFileName));
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    // The order in which the system finds files depends on the file system; sorting makes the
    // result the same everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

bool JournalStore::Read(const std::string& name, std::string& bytes, Error& error) const
{
    // Emptied before the open, so a refused or missing file does not leave the caller with old
    // content.
    bytes.clear();
    const UniqueHandle handle = OpenJournalFile(directory_, name, error);
    if (!handle)
        return false;
    unsigned long code = 0;
    if (!Win32::ReadAll(handle.Get(), bytes, code)) {
        error = Win32::FromLastError(code);
        return false;
    }
    error = Error::None;
    return true;
}

// Anyone holding the file open keeps an open without sharing from succeeding.
bool JournalStore::InUse(const std::string& name) const
{
    const UniqueHandle handle(::CreateFileW(WideIn(directory_, name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return !handle && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// The writer alone opens the file for writing: an open that lets nobody
// write meanwhile fails while it does, and not for the readers.
bool JournalStore::BeingWritten(const std::string& name) const
{
    const UniqueHandle handle(::CreateFileW(WideIn(directory_, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return !handle && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

std::unique_ptr<File> JournalStore::Open(const std::string& name, Error& error) const
{
    UniqueHandle handle = OpenJournalFile(directory_, name, error);
    if (!handle)
        return nullptr;
    // The handle was opened with GENERIC_READ alone, so writing or truncating through the returned
    // File fails.
    return Win32::AdoptHandle(std::move(handle), error);
}

// The new content reaches the disk under a temporary name, which then replaces
// the old file in one MoveFileExW.
bool JournalStore::Replace(const std::string& name, std::string_view bytes, Error& error)
{
    if (!OpenDirectory(directory_, error))
        return false;
    // The process id keeps two processes from writing the same temporary file: "index" in process
    // 42 gives ".index.tmp-42". It lies in the same directory, so the move is a rename within one
    // volume.
    const std::wstring temporary = WideIn(directory_, "." + name + ".tmp-" + std::to_string(::GetCurrentProcessId()));
    bool ok = false;
    {
        // The inner block closes this handle before the move. It shares nothing, so MoveFileExW
        // would fail with a sharing violation while it was open.
        const UniqueHandle handle(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            error = Win32::FromLastError(::GetLastError());
            return false;
        }
        ok = WriteWhole(handle.Get(), bytes, error);
        // Flushed before the move, or a crash could leave the final name on content that never
        // reached the disk.
        if (ok && !::FlushFileBuffers(handle.Get())) {
            error = Win32::FromLastError(::GetLastError());
            ok = false;
        }
    }
    if (ok && !::MoveFileExW(temporary.c_str(), WideIn(directory_, name).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = Win32::FromLastError(::GetLastError());
        ok = false;
    }
    // Until the move succeeds the old file is untouched, so only the temporary one has to go.
    if (!ok) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    error = Error::None;
    return true;
}

bool JournalStore::Remove(const std::string& name, Error& error)
{
    if (!::DeleteFileW(WideIn(directory_, name).c_str())) {
        const DWORD code = ::GetLastError();
        // A file already gone counts as removed, so the call can be repeated; a missing directory
        // gives another code and remains an error.
        if (code != ERROR_FILE_NOT_FOUND) {
            error = Win32::FromLastError(code);
            return false;
        }
    }
    error = Error::None;
    return true;
}

// The entry itself, not what a link leads to, as the listing sees it.
std::uint64_t JournalStore::SizeOf(const std::string& name) const
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The result 0 stands for a missing entry and one that is no regular file as well as for an
    // empty file.
    if (!::GetFileAttributesExW(WideIn(directory_, name).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return 0;
    // A high part of 1 and a low part of 0 make 4,294,967,296 bytes.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace Platform
