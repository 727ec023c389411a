#include "platform/Path.h"

#include "platform/Utf.h"

namespace Platform {

namespace {

#ifdef _WIN32
constexpr bool IsDriveLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}
#endif

}  // namespace

bool IsPathSeparator(char ch)
{
#ifdef _WIN32
    return ch == '\\' || ch == '/';
#else
    return ch == '/';
#endif
}

bool IsAbsolutePath(std::string_view path)
{
#ifdef _WIN32
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsPathSeparator(path[2]))
        return true;
    return path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
#else
    return !path.empty() && path.front() == '/';
#endif
}

std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string joined(directory);
    // An empty directory gets no separator, which would turn the relative "x" into "/x".
    if (!joined.empty() && !IsPathSeparator(joined.back()))
        joined += PathSeparator;
    joined += name;
    return joined;
}

std::string ParentPath(std::string_view path)
{
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("\\/");
    // "C:\x" has the parent "C:\", which keeps its separator.
    const std::size_t rootEnd = path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' ? 2 : 0;
#else
    const std::size_t separator = path.find_last_of('/');
    const std::size_t rootEnd = 0;
#endif
    if (separator == std::string_view::npos)
        return ".";
    // In "/x" the separator at 0 is the root itself, so it is kept and the parent is "/", not an
    // empty string; "a/b" gives "a".
    if (separator == rootEnd)
        return std::string(path.substr(0, separator + 1));
    return std::string(path.substr(0, separator));
}

bool IsUsablePath(std::string_view path, Error& error)
{
    // error is set only on refusal; a usable path leaves its old value there.
    if (path.empty())
        error = Error::EmptyPath;
    else if (path.find('\0') != std::string_view::npos)
        error = Error::NotFound;
    else
        return true;
    return false;
}

std::string DropTrailingDotsAndSpaces(std::string_view path)
{
    if (path.rfind("\\\\?\\", 0) == 0)
        return std::string(path);
    const auto isSeparator = [](char ch) { return ch == '\\' || ch == '/'; };
    const auto dotsOnly = [](std::string_view name) {
        return !name.empty() && name.find_first_not_of('.') == std::string_view::npos;
    };
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        // "C:" before a first name is the drive, not part of the name.
        if (start == 0 && end >= 2 && path[1] == ':') {
            out += path.substr(0, 2);
            start = 2;
        }
        std::string_view name = path.substr(start, end - start);
        if (!dotsOnly(name)) {
            if (end < path.size()) {
                if (name.ends_with('.'))
                    name.remove_suffix(1);
            } else {
                while (!name.empty() && (name.back() == '.' || name.back() == ' '))
                    name.remove_suffix(1);
            }
        }
        out += name;
        if (end == path.size())
            return out;
        out += path[end];
        start = end + 1;
    }
}

std::string TypedPath(std::string_view utf8)
{
#ifdef _WIN32
    return DropTrailingDotsAndSpaces(utf8);
#else
    return std::string(utf8);
#endif
}

std::string PathFromText(std::u16string_view text)
{
    return TypedPath(EncodeUtf8(text));
}

}  // namespace Platform
