// Undo with several files in flight must give what one file at a time
// gives: the same outcome for every entry, in the same order, the same
// counts, and every file left with the same bytes.

#include "journal/Journal.h"
#include "journal/Undo.h"
#include "platform/File.h"
#include "support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace TaggerModule;
using namespace TestSupport;

namespace {

// Albums of tracks, every third ending in another tagger's tag.
constexpr int Albums = 4;
constexpr int Tracks = 11;

std::string Track(int album, int track)
{
    return "album " + std::to_string(album) + "/Artist - Track " + std::to_string(track) + ".mp3";
}

// One tree, one run over it, and what is done to it between the run and its undo.
class Scene {
public:
    explicit Scene(const std::function<void(Scene&)>& before, const std::function<void(Scene&)>& afterRun)
    {
        for (int album = 0; album < Albums; ++album) {
            std::filesystem::create_directories(tmp.Path() / "music" / ("album " + std::to_string(album)));
            for (int track = 0; track < Tracks; ++track) {
                std::string bytes = Audio(500 + 13 * track, static_cast<char>('a' + album));
                if (track % 3 == 0)
                    bytes += TrailerWithTitle("Old " + std::to_string(track));
                WriteAll(Path(Track(album, track)), bytes);
                names.push_back(Track(album, track));
            }
        }
        runNames = names;
        if (before)
            before(*this);
        Journal journal(RunKind::Batch, tmp / "music", "%Artist% - %Title%", JournalDir());
        int n = 0;
        for (const std::string& name : runNames)
            EXPECT_EQ(WriteTagDetailed(Path(name), TagWithTitle(u"New " + std::u16string(1, u'A' + n++ % 26)), &journal),
                      Platform::Error::None)
                << name;
        journal.Finish();
        EXPECT_FALSE(journal.Failed());
        if (afterRun)
            afterRun(*this);
    }

    std::string Path(const std::string& name) const { return tmp / ("music/" + name); }
    std::string JournalDir() const { return tmp / "state/journal"; }

    // Every file under the tree, by its name below it, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        const std::filesystem::path top = tmp.Path() / "music";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string name = Utf8Path(std::filesystem::relative(entry.path(), top));
            files[name] = entry.is_regular_file() ? ReadAll(Utf8Path(entry.path())) : "(not a file)";
        }
        return files;
    }

    // An entry told by its name below the tree, its outcome and its error.
    std::string Told(const EntryResult& entry) const
    {
        const std::string top = tmp / "music/";
        const std::string name = entry.Path.starts_with(top) ? entry.Path.substr(top.size()) : entry.Path;
        return name + ": " + std::to_string(static_cast<int>(entry.Outcome)) + " " +
               std::string(Platform::Describe(entry.Error));
    }

    TempDir tmp;
    std::vector<std::string> names;
    std::vector<std::string> runNames;             // what the run writes, in its order
    std::unique_ptr<Platform::File> holder;        // a file held open by "another program"
};

struct JobsCase {
    const char* name;
    std::function<void(Scene&)> before;    // before the run
    std::function<void(Scene&)> afterRun;  // between the run and its undo
    bool dryRun = false;
};

std::ostream& operator<<(std::ostream& os, const JobsCase& c) { return os << c.name; }

struct Outcome {
    std::vector<std::string> entries;
    std::string counts;
    std::map<std::string, std::string> files;
};

Outcome UndoScene(const JobsCase& c, unsigned jobs)
{
    Scene scene(c.before, c.afterRun);
    const UndoResult result = UndoRun(scene.JournalDir(), "", c.dryRun, UndoProgress{}, Platform::NativeFileSystem(), jobs);
    scene.holder.reset();
    Outcome outcome;
    for (const EntryResult& entry : result.Entries)
        outcome.entries.push_back(scene.Told(entry));
    outcome.counts = "status " + std::to_string(static_cast<int>(result.Status)) + ", done " +
                     std::to_string(result.Done) + ", left alone " + std::to_string(result.LeftAlone) + ", locked " +
                     std::to_string(result.Locked);
    outcome.files = scene.Files();
    // What a second undo finds: the same run marked the same way.
    const UndoResult again = UndoRun(scene.JournalDir(), "", c.dryRun, UndoProgress{}, Platform::NativeFileSystem(), 1);
    outcome.counts += "; again: status " + std::to_string(static_cast<int>(again.Status)) + ", entries " +
                      std::to_string(again.Entries.size());
    return outcome;
}

class UndoJobs : public ::testing::TestWithParam<JobsCase> {};

TEST_P(UndoJobs, GivesWhatOneAtATimeGives)
{
    const Outcome one = UndoScene(GetParam(), 1);
    ASSERT_FALSE(one.entries.empty());
    for (unsigned jobs : {2u, 8u, 64u}) {
        const Outcome many = UndoScene(GetParam(), jobs);
        EXPECT_EQ(many.counts, one.counts) << jobs << " jobs";
        EXPECT_EQ(many.entries, one.entries) << jobs << " jobs";
        EXPECT_EQ(many.files, one.files) << jobs << " jobs";
    }
}

void Hold(Scene& scene, const std::string& name)
{
    Platform::Error error = Platform::Error::None;
    scene.holder = Platform::NativeFileSystem().Open(scene.Path(name), Platform::Access::Read, error);
    ASSERT_TRUE(scene.holder) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UndoJobs,
    ::testing::Values(
        JobsCase{"EveryFilePutBack", nullptr, nullptr},
        JobsCase{"DryRun", nullptr, nullptr, true},
        JobsCase{"OneFileGone", nullptr,
                 [](Scene& s) { std::filesystem::remove(FsPath(s.Path(Track(1, 4)))); }},
        JobsCase{"AnAlbumGone", nullptr,
                 [](Scene& s) { std::filesystem::remove_all(FsPath(s.Path("album 2"))); }},
        JobsCase{"OneFileHeldByAnotherProgram", nullptr, [](Scene& s) { Hold(s, Track(0, 5)); }},
        JobsCase{"OneFileChangedSince", nullptr,
                 [](Scene& s) { WriteAll(s.Path(Track(3, 2)), Audio(99, 'z')); }},
        JobsCase{"ADirectoryWhereAFileWas", nullptr,
                 [](Scene& s) {
                     std::filesystem::remove(FsPath(s.Path(Track(2, 7))));
                     std::filesystem::create_directory(FsPath(s.Path(Track(2, 7))));
                 }},
        // Written twice in one run, next to each other and far apart: the
        // newest write undone first, the file back at its very first state.
        JobsCase{"SameFileTwiceInARow",
                 [](Scene& s) { s.runNames.insert(s.runNames.begin() + 6, s.runNames[5]); }, nullptr},
        JobsCase{"SameFileByAHardLink",
                 [](Scene& s) {
                     std::filesystem::create_hard_link(FsPath(s.Path(Track(1, 1))), FsPath(s.Path("album 1/link.mp3")));
                     s.runNames.insert(s.runNames.begin() + 14, "album 1/link.mp3");
                 },
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
