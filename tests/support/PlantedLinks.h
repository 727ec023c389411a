#pragma once

// As root: root's private data, and beside it a directory of user 65534's in
// which they planted links to that data, with a file of their own. What a
// user names through such a link must never reach root's file. POSIX only:
// no other owner can be given to a file on Windows without the privilege to
// restore backups.

#ifndef _WIN32

#include "support/Fixtures.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace TestSupport {

class PlantedLinks {
public:
    static constexpr std::size_t ImportantSize = 1000;

    // Root's file ends in a trailer, so that a write would overwrite it and a
    // removal cut it off.
    explicit PlantedLinks(const std::filesystem::path& dir)
        : rootData_(Utf8Path(dir / "rootdata")), incoming_(Utf8Path(dir / "incoming"))
    {
        std::filesystem::create_directory(rootData_);
        ::chmod(rootData_.c_str(), 0700);
        std::string trailer = "TAG" + std::string("Root's");
        trailer.resize(128, ' ');
        WriteAll(Important(), Audio(ImportantSize - 128) + trailer);
        ::chmod(Important().c_str(), 0600);
        std::filesystem::create_directory(incoming_);
        Give(incoming_);
        WriteAll(Own(), Audio(ImportantSize));
        Give(Own());
        for (const auto& [target, link] : {std::pair{Important(), FileLink()}, std::pair{rootData_, DirectoryLink()}}) {
            if (::symlink(target.c_str(), link.c_str()) != 0)
                throw std::runtime_error("symlink " + link);
            Give(link);
        }
    }

    const std::string& RootData() const { return rootData_; }
    std::string Important() const { return rootData_ + "/important.bin"; }
    const std::string& Incoming() const { return incoming_; }
    // The user's link to root's file, named as a song.
    std::string FileLink() const { return incoming_ + "/Evil - Song.mp3"; }
    // The user's link to root's directory.
    std::string DirectoryLink() const { return incoming_ + "/album"; }
    // A file of the user's own, reached through no link.
    std::string Own() const { return incoming_ + "/Own - Song.mp3"; }

private:
    static void Give(const std::string& path)
    {
        if (::lchown(path.c_str(), NobodyId, NobodyId) != 0)
            throw std::runtime_error("chown " + path);
    }

    std::string rootData_;
    std::string incoming_;
};

}  // namespace TestSupport

#endif  // !_WIN32
