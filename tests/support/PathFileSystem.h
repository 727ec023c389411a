#pragma once

// The base of the in-memory file systems: they hold files by path alone, so
// there is no directory handle to open a name relative to.

#include "platform/Directory.h"
#include "platform/File.h"

#include <memory>
#include <string>

namespace TestSupport {

class PathFileSystem : public Platform::FileSystem {
public:
    std::unique_ptr<Platform::File> OpenAt(const Platform::DirectoryHandle&, const std::string&, Platform::Access,
                                           Platform::Error& error) override
    {
        error = Platform::Error::NotADirectory;
        return nullptr;
    }
};

}  // namespace TestSupport
