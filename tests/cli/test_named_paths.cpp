// The paths a user names on the command line, under the same link rule as the
// walk and undo: another user's link in such a path never leads a write to a
// third user's file, and root's links (as /music -> /home/me/Music) are
// followed, so that what was written through one can be undone through it.

#include "cli/CliTestUtil.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/PlantedLinks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include "reliability/Process.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Other users' links and files given to them need a POSIX system and root.
#ifndef _WIN32
using TestSupport::Audio;
using TestSupport::NobodyId;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

constexpr std::size_t AudioSize = 1000;

void Give(const std::string& path, uid_t owner)
{
    if (::lchown(path.c_str(), owner, owner) != 0)
        throw std::runtime_error("chown " + path);
}

class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to give the directory to another user";
        planted_.emplace(dir_.Path());
    }

    std::string Important() const { return planted_->Important(); }
    std::string Incoming() const { return planted_->Incoming(); }

    TestSupport::TempDir dir_;
    std::optional<TestSupport::PlantedLinks> planted_;
};

struct NamedPathCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the directory incoming
    int exitCode;
    std::string err;                // "@" likewise; empty: nothing on standard error
    friend void PrintTo(const NamedPathCase& c, std::ostream* os) { *os << c.name; }
};

std::string Expand(std::string text, const std::string& incoming)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + incoming.size()))
        text.replace(at, 1, incoming);
    return text;
}

class NamedPath : public PlantedLinks, public ::testing::WithParamInterface<NamedPathCase> {};

TEST_P(NamedPath, NeverReachesAThirdUsersFile)
{
    const NamedPathCase& c = GetParam();
    const std::string before = ReadAll(Important());
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(Expand(arg, Incoming()));
    const auto r = RunCliInProcess(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.err.empty())
        EXPECT_EQ(r.err.find("link owned by another user"), std::string::npos) << r.err;
    else
        EXPECT_NE(r.err.find(Expand(c.err, Incoming())), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(Important()), before) << "root's file was written through the user's link";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NamedPath,
    ::testing::Values(
        NamedPathCase{"WriteThroughALinkToAFile", {"write", "--album", "Box", "@/Evil - Song.mp3"}, 1,
                      "varnello-cli: @/Evil - Song.mp3: Error writing MP3 Tag. (link owned by another user)\n"},
        NamedPathCase{"RemoveThroughALinkToAFile", {"remove", "@/Evil - Song.mp3"}, 1,
                      "varnello-cli: @/Evil - Song.mp3: Error removing MP3 Tag. (link owned by another user)\n"},
        NamedPathCase{"WriteThroughALinkToADirectory", {"write", "--album", "Box", "@/album/important.bin"}, 1,
                      "varnello-cli: @/album/important.bin: Error writing MP3 Tag. (link owned by another user)\n"},
        NamedPathCase{"RemoveThroughALinkToADirectory", {"remove", "@/album/important.bin"}, 1,
                      "varnello-cli: @/album/important.bin: Error removing MP3 Tag. (link owned by another user)\n"},
        NamedPathCase{"BatchOfALinkToADirectory", {"batch", "@/album", "--all-files"}, 1,
                      "varnello-cli: @/album: cannot list the directory: link owned by another user\n"},
        NamedPathCase{"BatchOfADirectoryBelowALink", {"batch", "@/album/.", "--all-files"}, 1,
                      "varnello-cli: @/album/.: cannot list the directory: link owned by another user\n"},
        NamedPathCase{"BatchOfTheUsersDirectory", {"batch", "@"}, 1,
                      "varnello-cli: @/Evil - Song.mp3: link owned by another user\n"},
        NamedPathCase{"WriteOfTheUsersOwnFile", {"write", "--album", "Box", "@/Own - Song.mp3"}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// As user 65534 through the built program: a link that root made, leading to
// the user's own music, is followed by the write and by its undo.
struct RootLinkCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the link's path
    std::string written;            // the file's bytes after the run, "" for the file as it was
    friend void PrintTo(const RootLinkCase& c, std::ostream* os) { *os << c.name; }
};

std::string WithTitle(const std::string& title)
{
    std::string t = "TAG" + title;
    t.resize(128, ' ');
    t[127] = '\0';
    return t;
}

class RootsLink : public ::testing::TestWithParam<RootLinkCase> {};

TEST_P(RootsLink, IsFollowedAndTheRunIsUndoneThroughIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to own the link and give the music to another user";
    const RootLinkCase& c = GetParam();
    TestSupport::TempDir dir, home;
    ::chmod(dir.Path().c_str(), 0755);
    Give(home.Path().string(), NobodyId);
    const std::string music = dir / "home-me-Music";
    fs::create_directory(music);
    Give(music, NobodyId);
    const std::string song = music + "/Foo - Bar.mp3";
    const std::string original = Audio(AudioSize) + WithTitle("Old");
    WriteAll(song, original);
    Give(song, NobodyId);
    const std::string link = dir / "music";
    ASSERT_EQ(::symlink(music.c_str(), link.c_str()), 0);  // root's

    const auto run = [&](std::vector<std::string> args, const std::string& name) {
        Reliability::Launch launch;
        for (std::string& arg : args)
            arg = Expand(arg, link);
        launch.args = std::move(args);
        launch.asNobody = true;
        launch.home = home.Path().string();
        launch.outPath = home / (name + ".out");
        launch.errPath = home / (name + ".err");
        const Reliability::Finished finished = Reliability::Run(launch);
        return std::make_pair(finished.exitCode, ReadAll(launch.outPath) + ReadAll(launch.errPath));
    };
    const auto [runCode, runText] = run(c.args, "run");
    EXPECT_EQ(runCode, 0) << runText;
    EXPECT_EQ(ReadAll(song), c.written) << runText;
    const auto [undoCode, undoText] = run({"undo"}, "undo");
    EXPECT_EQ(undoCode, 0) << undoText;
    EXPECT_NE(undoText.find("Restored 1 of 1 file."), std::string::npos) << undoText;
    EXPECT_EQ(ReadAll(song), original);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RootsLink,
    ::testing::Values(RootLinkCase{"Write", {"write", "--title", "New", "@/Foo - Bar.mp3"},
                                   Audio(AudioSize) + WithTitle("New")},
                      RootLinkCase{"Remove", {"remove", "@/Foo - Bar.mp3"}, Audio(AudioSize)},
                      RootLinkCase{"Batch", {"batch", "@", "-f", "%Artist% - %Title%"}, [] {
                                       std::string t = "TAG" + std::string("Bar") + std::string(27, ' ') + "Foo";
                                       t.resize(3 + 60, ' ');
                                       t.resize(127, '\0');
                                       return Audio(AudioSize) + t + std::string(1, '\0');
                                   }()}),
    [](const auto& info) { return std::string(info.param.name); });
#endif  // !_WIN32

}  // namespace
