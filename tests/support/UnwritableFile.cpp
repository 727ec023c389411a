// The parts of the window tests' support that call the system (kept out of
// UiTest.h: <windows.h> defines macros such as Yield that clash with ours).

#include "UiTest.h"

#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace UiTest {

UnwritableFile::UnwritableFile(const std::string& path)
{
#ifdef _WIN32
    TestSupport::WriteAll(path, TestSupport::Audio(300));
    const std::u16string wide = Platform::DecodeUtf8(path);
    const HANDLE holder = ::CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    if (holder == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + path);
    holder_ = holder;
#else
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed: " + path);
#endif
}

UnwritableFile::~UnwritableFile()
{
#ifdef _WIN32
    ::CloseHandle(static_cast<HANDLE>(holder_));
#endif
}

}  // namespace UiTest
