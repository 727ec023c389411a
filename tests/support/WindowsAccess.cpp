/*
 * Denies access to files, makes symbolic links and junctions, and reaches paths beyond MAX_PATH
 * for the Windows tests. Denials and links are each backed by a probe that tries them in a
 * temporary directory and keeps the answer for the rest of the process. The link functions run
 * their probe themselves on the first call, whereas a user of DenyAccess has to ask
 * DeniedAccessNotEnforced first, which itself tries a DenyAccess. Failures come back as text,
 * empty meaning success, except in the long path functions.
 */
#include "support/WindowsAccess.h"

#include "support/Fixtures.h"
#include "support/WindowsProcess.h"

#include <windows.h>
#include <aclapi.h>
#include <winioctl.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace TestSupport {
namespace {

std::string ErrorText(const char* what, unsigned long code)
{
    return std::string(what) + " failed: error " + std::to_string(code);
}

// Names only the data rights, so that other rights, such as deleting, are left as they were. One
// denied bit is enough to refuse an open that asks for it.
DWORD Mask(Denied what)
{
    switch (what) {
    case Denied::Read:
        return FILE_READ_DATA;
    case Denied::Write:
        return FILE_WRITE_DATA | FILE_APPEND_DATA;
    case Denied::List:
        break;
    }
    return FILE_LIST_DIRECTORY | FILE_TRAVERSE;
}

// Closes a handle from CreateFileW when it goes out of scope.
struct Handle {
    HANDLE h;
    ~Handle()
    {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};

// The header and the mount point part of a reparse data buffer, as the
// system lays it out (the DDK's REPARSE_DATA_BUFFER).
struct MountPointBuffer {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    wchar_t paths[1];
};

}  // namespace

// Saves the current ACL, merges a deny entry for Everyone into a new one and sets that on path. A
// step that fails fills failure_, and the ACL stays as it was.
DenyAccess::DenyAccess(const std::string& path, Denied what) : path_(WideText(path))
{
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD code = ::GetNamedSecurityInfoW(path_.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         &old, nullptr, &descriptor);
    if (code != ERROR_SUCCESS) {
        failure_ = ErrorText("GetNamedSecurityInfoW", code);
        return;
    }
    // The old ACL lies inside the descriptor, so the descriptor has to live until the destructor
    // has set that ACL again. Both are stored before a later step can fail, so it is freed then
    // too.
    descriptor_ = descriptor;
    oldAcl_ = old;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!::CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize)) {
        failure_ = ErrorText("CreateWellKnownSid", ::GetLastError());
        return;
    }
    EXPLICIT_ACCESS_W deny{};
    deny.grfAccessPermissions = Mask(what);
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    ::BuildTrusteeWithSidW(&deny.Trustee, sid);
    PACL acl = nullptr;
    // Builds a new ACL with the denial ahead of the entries that allow; the old one stays
    // unchanged for the destructor to put back.
    code = ::SetEntriesInAclW(1, &deny, old, &acl);
    if (code != ERROR_SUCCESS) {
        failure_ = ErrorText("SetEntriesInAclW", code);
        return;
    }
    code = ::SetNamedSecurityInfoW(path_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                                   nullptr);
    ::LocalFree(acl);
    if (code != ERROR_SUCCESS)
        failure_ = ErrorText("SetNamedSecurityInfoW", code);
}

DenyAccess::~DenyAccess()
{
    // Only a constructor that succeeded changed the ACL. The descriptor is freed after this call
    // because the old ACL is part of it.
    if (failure_.empty())
        ::SetNamedSecurityInfoW(path_.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                static_cast<PACL>(oldAcl_), nullptr);
    if (descriptor_)
        ::LocalFree(descriptor_);
}

std::string DeniedAccessNotEnforced(Denied what)
{
    static std::string reasons[3];
    static bool probed[3] = {false, false, false};
    const int which = static_cast<int>(what);
    if (probed[which])
        return reasons[which];
    probed[which] = true;
    // Declared first so that it is destroyed last: the handle closes and the old ACL returns
    // before the directory goes.
    TempDir dir;
    const std::string path = dir / "probe";
    if (what == Denied::List)
        ::CreateDirectoryW(WideText(path).c_str(), nullptr);
    else
        WriteAll(path, "probe");
    DenyAccess deny(path, what);
    if (!deny.Failure().empty())
        return reasons[which] = "no deny ACE could be set: " + deny.Failure();
    // Asks for a right that Mask has denied, so where ACEs are enforced the open below fails.
    const DWORD access = what == Denied::Read ? GENERIC_READ : what == Denied::Write ? GENERIC_WRITE : FILE_LIST_DIRECTORY;
    const Handle h{::CreateFileW(WideText(path).c_str(), access,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (h.h != INVALID_HANDLE_VALUE)
        reasons[which] = "a deny ACE does not stop an open here (Wine keeps ACLs without enforcing them)";
    return reasons[which];
}

namespace {

// Gives empty when made, otherwise why not.
using LinkMaker = std::string (*)(const std::string& target, const std::string& link);

std::string SetSymbolicLink(const std::string& target, const std::string& link, bool directory)
{
    // The target is stored in the link as text, so a/b has to become a\b before it is written.
    std::wstring wideTarget = WideText(target);
    for (wchar_t& ch : wideTarget)
        ch = ch == L'/' ? L'\\' : ch;
    const DWORD flags = (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!::CreateSymbolicLinkW(WideText(link).c_str(), wideTarget.c_str(), flags))
        return ErrorText("CreateSymbolicLinkW", ::GetLastError());
    return "";
}

std::string SetDirectorySymbolicLink(const std::string& target, const std::string& link)
{
    return SetSymbolicLink(target, link, true);
}

// Makes an empty directory and turns it into a mount point by writing a reparse buffer to it. A
// junction stores an absolute path, so a relative target is joined to the link's directory; an
// absolute target replaces that directory in the join.
std::string SetJunction(const std::string& target, const std::string& link)
{
    if (!::CreateDirectoryW(WideText(link).c_str(), nullptr))
        return ErrorText("CreateDirectoryW", ::GetLastError());
    const std::filesystem::path absolute =
        (FsPath(link).parent_path() / FsPath(target)).lexically_normal().make_preferred();
    const std::wstring print = absolute.wstring();
    const std::wstring substitute = L"\\??\\" + print;
    // Both names are stored with a closing zero. For C:\t the print name has 4 characters and the
    // substitute 8, which gives (8 + 1 + 4 + 1) * 2 = 28 bytes here, a buffer of 16 + 28 = 44,
    // dataLength 36 and printOffset 18.
    const std::size_t pathBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    std::vector<std::byte> bytes(offsetof(MountPointBuffer, paths) + pathBytes);
    auto* buffer = reinterpret_cast<MountPointBuffer*>(bytes.data());
    buffer->tag = IO_REPARSE_TAG_MOUNT_POINT;
    buffer->dataLength = static_cast<WORD>(bytes.size() - offsetof(MountPointBuffer, substituteOffset));
    buffer->substituteOffset = 0;
    buffer->substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    buffer->printOffset = static_cast<WORD>((substitute.size() + 1) * sizeof(wchar_t));
    buffer->printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
    wchar_t* paths = buffer->paths;
    substitute.copy(paths, substitute.size());
    paths[substitute.size()] = L'\0';
    print.copy(paths + substitute.size() + 1, print.size());
    paths[substitute.size() + 1 + print.size()] = L'\0';
    // Opening a directory takes the backup flag; the other one opens the directory itself and not
    // a place it may lead to.
    const Handle h{::CreateFileW(WideText(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)};
    if (h.h == INVALID_HANDLE_VALUE)
        return ErrorText("CreateFileW", ::GetLastError());
    DWORD returned = 0;
    if (!::DeviceIoControl(h.h, FSCTL_SET_REPARSE_POINT, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0,
                           &returned, nullptr)) {
        // Kept at once, because the next system call may replace it.
        const DWORD code = ::GetLastError();
        ::RemoveDirectoryW(WideText(link).c_str());
        return ErrorText("FSCTL_SET_REPARSE_POINT", code);
    }
    return "";
}

// Empty when a link to a directory made here leads into it and is listed as
// a link, as on Windows; otherwise why not (Wine 8 may make one that does
// neither).
std::string LinksNotWorking(LinkMaker make, const char* kind)
{
    TempDir dir;
    ::CreateDirectoryW(WideText(dir / "target").c_str(), nullptr);
    WriteAll(dir / "target/file", "x");
    if (std::string why = make("target", dir / "link"); !why.empty())
        return why;
    // These are the attributes of the link itself, not of its target; the open after it then goes
    // through the link. A working link passes both.
    const DWORD attributes = ::GetFileAttributesW(WideText(dir / "link").c_str());
    const Handle through{::CreateFileW(WideText(dir / "link/file").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, 0, nullptr)};
    ::RemoveDirectoryW(WideText(dir / "link").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        through.h == INVALID_HANDLE_VALUE)
        return std::string("a ") + kind + " made here is not one Windows would make (Wine)";
    return "";
}

}  // namespace

std::string MakeSymbolicLink(const std::string& target, const std::string& link, bool directory)
{
    // Probed once, on the first call, and with a directory link even when a file link is asked
    // for.
    static const std::string notWorking = LinksNotWorking(SetDirectorySymbolicLink, "symbolic link");
    return notWorking.empty() ? SetSymbolicLink(target, link, directory) : notWorking;
}

std::string MakeJunction(const std::string& target, const std::string& link)
{
    static const std::string notWorking = LinksNotWorking(SetJunction, "junction");
    return notWorking.empty() ? SetJunction(target, link) : notWorking;
}

namespace {

// The prefix turns off the usual clean-up of paths, so path has to be absolute, with backslashes
// and without . or .. parts.
std::wstring Long(const std::string& path)
{
    return L"\\\\?\\" + WideText(path);
}

}  // namespace

bool CreateLongDirectory(const std::string& path)
{
    return ::CreateDirectoryW(Long(path).c_str(), nullptr);
}

bool RemoveLongDirectory(const std::string& path)
{
    return ::RemoveDirectoryW(Long(path).c_str());
}

bool WriteLongFile(const std::string& path, const std::string& bytes)
{
    const Handle file{::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)};
    DWORD written = 0;
    return file.h != INVALID_HANDLE_VALUE &&
           ::WriteFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// An empty file and one that cannot be opened give the same empty text.
std::string ReadLongFile(const std::string& path)
{
    std::string bytes;
    const Handle file{
        ::CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
    char buffer[4096];
    DWORD n = 0;
    while (file.h != INVALID_HANDLE_VALUE && ::ReadFile(file.h, buffer, sizeof buffer, &n, nullptr) && n > 0)
        bytes.append(buffer, n);
    return bytes;
}

bool DeleteLongFile(const std::string& path)
{
    return ::DeleteFileW(Long(path).c_str());
}

}  // namespace TestSupport
