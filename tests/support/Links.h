#pragma once

// Symbolic links as each system makes them, for tests of the walk's link
// rule. Windows (and Wine more so) may make none: the calling test is then
// skipped with the reason, and checks ::testing::Test::IsSkipped() before it
// goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include "support/WindowsAccess.h"
#endif

namespace TestSupport {

inline void MakeLinkOrSkip(const std::string& target, const std::string& link, bool directory)
{
#ifdef _WIN32
    if (const std::string why = MakeSymbolicLink(target, link, directory); !why.empty())
        GTEST_SKIP() << "no symbolic link here: " << why;
#else
    if (directory)
        std::filesystem::create_directory_symlink(target, link);
    else
        std::filesystem::create_symlink(target, link);
#endif
}

}  // namespace TestSupport
