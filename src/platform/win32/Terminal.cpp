#include "platform/Terminal.h"

#include <windows.h>

namespace Platform {

bool StandardErrorIsTerminal()
{
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode);
}

}  // namespace Platform
