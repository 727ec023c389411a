#pragma once

// Helpers for tests of the undo journal: environment overrides, a small tree
// of tagged and untagged files, and writes that go through a journal.

#include "support/Fixtures.h"
#include "tag/MP3Tag.h"
#include "tag/TagFile.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            SetEnvironment(name_, *value);
        else
            UnsetEnvironment(name_);
    }
    ~ScopedEnv()
    {
        if (old_)
            SetEnvironment(name_, *old_);
        else
            UnsetEnvironment(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A 128-byte trailer with the given title, as another tagger would have left it.
inline std::string TrailerWithTitle(const std::string& title)
{
    std::string t(128, '\0');
    t.replace(0, 3, "TAG");
    t.replace(3, title.size() < 30 ? title.size() : 30, title.substr(0, 30));
    t[127] = 17;
    return t;
}

inline TaggerModule::MP3Tag TagWithTitle(const std::u16string& title)
{
    TaggerModule::MP3Tag tag;
    tag.Title = title;
    tag.Artist = u"Someone";
    tag.Genre = 12;
    return tag;
}

// Files under root: some untagged, some tagged, one in a subdirectory, one
// with an odd name (not valid UTF-8; on Windows, whose names are UTF-16, one
// outside the ANSI code page). Returns path -> original bytes.
inline std::map<std::string, std::string> MakeMixedTree(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    std::filesystem::create_directories(root / "sub");
    const auto add = [&](const std::filesystem::path& p, const std::string& bytes) {
        WriteAll(Utf8Path(p), bytes);
        files[Utf8Path(p)] = bytes;
    };
    add(root / "Plain - One.mp3", Audio(1000, 'a'));
    add(root / "Tagged - Two.mp3", Audio(777, 'b') + TrailerWithTitle("Old Two"));
    add(root / "sub" / "Deep - Three.mp3", Audio(4096, 'c'));
    add(root / "sub" / "Tagged - Four.mp3", Audio(300, 'd') + TrailerWithTitle("Old Four"));
#ifdef _WIN32
    add(root / FsPath("Odd \xCE\xA9\xE6\x97\xA5 name.mp3"), Audio(500, 'e'));
#else
    add(root / std::string("Odd \xff\xfe name.mp3"), Audio(500, 'e'));
#endif
    add(root / "Exact.mp3", TrailerWithTitle("All trailer"));
    return files;
}

}  // namespace TestSupport
