// Directories held from one path to the next must find exactly what a
// lookup from the root finds, path by path: the same directory, or the same
// refusal, whatever came before.

#include "platform/Directory.h"

#include "support/Fixtures.h"
#include "support/Links.h"
#ifndef _WIN32
#include "support/PlantedLinks.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::DirectoryHandle;
using Platform::Error;
using Platform::HeldDirectories;
using TestSupport::TempDir;

struct Looked {
    bool opened = false;
    Error error = Error::None;
    Platform::DirectoryId id;
};

Looked FromTheRoot(const std::string& path)
{
    Looked looked;
    DirectoryHandle directory;
    looked.opened = directory.OpenUnderLinkRule(path, looked.error);
    if (looked.opened)
        looked.id = directory.Id();
    return looked;
}

Looked Held(HeldDirectories& held, const std::string& path)
{
    Looked looked;
    const auto directory = held.Open(path, looked.error);
    looked.opened = directory != nullptr;
    if (directory)
        looked.id = directory->Id();
    return looked;
}

std::string Differs(const std::string& path, const Looked& plain, const Looked& held)
{
    if (plain.opened == held.opened && plain.error == held.error && plain.id == held.id)
        return {};
    return path + ": from the root " + (plain.opened ? "opened" : "refused") + " (" + std::string(Platform::Describe(plain.error)) +
           "), held " + (held.opened ? "opened" : "refused") + " (" + std::string(Platform::Describe(held.error)) + ")" +
           (plain.opened && held.opened ? ", another directory" : "");
}

struct SequenceCase {
    const char* name;
    std::vector<std::string> paths;  // under the tree; "@" at the start: relative to it, from the working directory
    bool link = false;               // needs the tree's link a/link -> a/x
};

std::ostream& operator<<(std::ostream& os, const SequenceCase& c) { return os << c.name; }

class HeldDirectoriesSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(HeldDirectoriesSequence, FindsWhatALookupFromTheRootFinds)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp.Path() / "a/b/c/d/e/f/g");
    std::filesystem::create_directories(tmp.Path() / "a/x/y");
    TestSupport::WriteAll(tmp / "a/file", "not a directory");
    if (GetParam().link) {
        TestSupport::MakeLinkOrSkip(tmp / "a/x", tmp / "a/link", true);
        if (IsSkipped())
            return;
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.Path());
    HeldDirectories held;
    for (const std::string& name : GetParam().paths) {
        const bool relative = name.front() == '@';
        const std::string path = relative ? name.substr(1) : tmp / name;
        const Looked plain = FromTheRoot(path);
        EXPECT_EQ(Differs(path, plain, Held(held, path)), "");
    }
    std::filesystem::current_path(before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HeldDirectoriesSequence,
    ::testing::Values(SequenceCase{"SameDirectoryAgain", {"a/b", "a/b", "a/b"}},
                      SequenceCase{"SiblingsInTurn", {"a/b", "a/x", "a/b", "a/x/y"}},
                      SequenceCase{"DeeperThenShallower", {"a/b/c/d/e/f/g", "a/b", "a/b/c/d/e/f/g", "a/b/c"}},
                      // Past the few held at once: found from higher up again.
                      SequenceCase{"BackAboveTheDeepestHeld", {"a/b/c/d/e/f/g", "a", "a/b/c/d/e/f", "a/b", "a/x"}},
                      SequenceCase{"MissingThenThere", {"a/b/none/deeper", "a/b/none", "a/b/c", "a/none"}},
                      SequenceCase{"AFileInTheWay", {"a/file/below", "a/file", "a/b", "a/file/below"}},
                      SequenceCase{"DotsOnTheWay", {"a/./b/../x", "a/b/..", "a/x/./y", "a/b"}},
                      SequenceCase{"RelativeAndAbsoluteMixed", {"@a/b", "a/b", "@a/x", "@a", "a/x/y"}},
                      SequenceCase{"ThroughOnesOwnLink", {"a/link/y", "a/x/y", "a/link", "a/b"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Many threads at once, each path checked against its lookup from the root.
TEST(HeldDirectories, SharedByThreadsFindsWhatEachLookupFinds)
{
    TempDir tmp;
    std::vector<std::string> paths;
    for (int album = 0; album < 6; ++album) {
        const std::string path = tmp / ("artist/album " + std::to_string(album) + "/disc");
        std::filesystem::create_directories(TestSupport::FsPath(path));
        paths.push_back(path);
        paths.push_back(tmp / ("artist/album " + std::to_string(album)));
    }
    paths.push_back(tmp / "artist/missing");
    std::vector<Looked> plain;
    for (const std::string& path : paths)
        plain.push_back(FromTheRoot(path));
    HeldDirectories held;
    std::vector<std::string> wrong(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < 300 && wrong[t].empty(); ++i) {
                const std::size_t k = (i * 7 + t * 3) % paths.size();
                wrong[t] = Differs(paths[k], plain[k], Held(held, paths[k]));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& w : wrong)
        EXPECT_EQ(w, "");
}

#ifndef _WIN32
// Another user's link on the way is refused held as from the root, and a
// directory held before it does not let it through.
TEST(HeldDirectories, AnotherUsersLinkIsRefusedAsFromTheRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's link";
    TempDir tmp;
    const TestSupport::PlantedLinks planted(tmp.Path());
    HeldDirectories held;
    for (const std::string& path : {planted.RootData(), planted.Incoming(), planted.DirectoryLink(),
                                    planted.DirectoryLink() + "/deeper", planted.Incoming()}) {
        const Looked plain = FromTheRoot(path);
        if (path.starts_with(planted.DirectoryLink())) {
            EXPECT_FALSE(plain.opened) << path;
        }
        EXPECT_EQ(Differs(path, plain, Held(held, path)), "");
    }
}
#endif

}  // namespace
