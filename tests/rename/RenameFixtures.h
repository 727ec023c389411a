#pragma once

// Trees of tagged files for the rename tests, their snapshots, and a front
// end that keeps what a run tells.

#include "platform/Utf.h"
#include "rename/RenameRun.h"
#include "support/Fixtures.h"
#include "tag/Track.h"
#include "tag/Trailer.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace RenameTest {

struct Song {
    std::string artist, title, album;
    std::uint8_t track = 0;
};

// A file of made-up audio (its size and bytes from seed) with the song's tag,
// or none.
inline std::string Mp3Bytes(const std::optional<Song>& song, int seed)
{
    std::string bytes = TestSupport::Audio(300 + static_cast<std::size_t>(seed) * 7, static_cast<char>('a' + seed % 20));
    if (!song)
        return bytes;
    TaggerModule::MP3Tag tag;
    tag.Artist = Platform::DecodeUtf8(song->artist);
    tag.Title = Platform::DecodeUtf8(song->title);
    tag.Album = Platform::DecodeUtf8(song->album);
    tag.Genre = 17;
    TaggerModule::SetTrack(tag, song->track);
    const TaggerModule::TrailerBytes trailer = TaggerModule::RecordToTrailer(tag);
    return bytes + std::string(trailer.begin(), trailer.end());
}

// Every file (its bytes) and folder ("/") below root, by "/"-separated relative path.
using Tree = std::map<std::string, std::string>;

inline Tree Snapshot(const std::string& root)
{
    Tree tree;
    const std::filesystem::path base = TestSupport::FsPath(root);
    for (auto it = std::filesystem::recursive_directory_iterator(base); it != std::filesystem::recursive_directory_iterator();
         ++it) {
        std::string rel = TestSupport::Utf8Path(it->path().lexically_relative(base));
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        if (it->is_symlink())
            tree[rel] = "->" + TestSupport::Utf8Path(std::filesystem::read_symlink(it->path()));
        else if (it->is_directory())
            tree[rel] = "/";
        else
            tree[rel] = TestSupport::ReadAll(TestSupport::Utf8Path(it->path()));
    }
    return tree;
}

// The files of a tree, without its folders.
inline std::set<std::string> FilesOfTree(const Tree& tree)
{
    std::set<std::string> files;
    for (const auto& [path, content] : tree)
        if (content != "/")
            files.insert(path);
    return files;
}

// What the front end was told of one file.
struct Told {
    std::string path;
    std::string newPath;
    TaggerModule::RenameResult result;
    TaggerModule::RenameSkip skip;
    Platform::Error error;
};

class Keeper : public TaggerModule::RenameEvents {
public:
    std::vector<Told> files;
    std::vector<std::string> failedDirectories;
    bool nothingFound = false;
    int stopAfter = -1;  // Yield says false once this many files were told

    bool Yield() override { return stopAfter < 0 || static_cast<int>(files.size()) < stopAfter; }
    void FileDone(const TaggerModule::RenameOutcome& outcome) override
    {
        files.push_back({outcome.path, std::string(outcome.newPath), outcome.result, outcome.skip, outcome.error});
    }
    void DirectoryFailed(const std::string& path, Platform::Error) override { failedDirectories.push_back(path); }
    void NothingFound() override { nothingFound = true; }
};

}  // namespace RenameTest
