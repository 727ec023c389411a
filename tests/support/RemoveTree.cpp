#include "support/Fixtures.h"

#include <windows.h>

#include <string>

namespace TestSupport {
namespace {

// The \\?\ form: Windows' plain paths drop a trailing dot or space from
// every name, so a name that ends in one is reached only through it.
std::wstring LongForm(const std::wstring& path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path;
    if (path.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

void RemoveBelow(const std::wstring& directory)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW((directory + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = directory + L'\\' + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        // A link or junction goes itself; what it leads to stays.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            RemoveBelow(path);
            ::RemoveDirectoryW(path.c_str());
        } else if (!::DeleteFileW(path.c_str())) {
            ::RemoveDirectoryW(path.c_str());  // a directory link or junction
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

}  // namespace

void RemoveTree(const std::filesystem::path& path)
{
    const std::wstring root = LongForm(std::filesystem::absolute(path).wstring());
    const DWORD attributes = ::GetFileAttributesW(root.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesW(root.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    RemoveBelow(root);
    ::RemoveDirectoryW(root.c_str());
}

}  // namespace TestSupport
