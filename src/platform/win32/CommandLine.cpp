/*
 * Gives the program's arguments as narrow strings split from the process's own UTF-16 command
 * line, and falls back to argv when that line cannot be split.
 */
#include "platform/CommandLine.h"

#include "platform/win32/Win32Support.h"

#include <windows.h>

#include <shellapi.h>

namespace Platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Win32::Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

}  // namespace Platform
