/*
 * Runs BatchRun on small temporary trees and compares what it reports, the titles it takes from
 * file names and when its journal shows up on disk. RecordingEvents keeps the callbacks so that
 * they can be compared after Run returns, while RunFileCounter looks into the journal directory at
 * each announced write. The tables hold one tree or mode per row. The environment variables are
 * set before a batch is constructed and stay set until its test ends.
 */
#include "batch/BatchRun.h"

#include "platform/Utf.h"

#include "support/Fixtures.h"
#include "support/JournalFixtures.h"
#include "support/Links.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace TaggerModule;
using Platform::Error;
using TestSupport::Audio;
using TestSupport::ScopedEnv;
using TestSupport::TempDir;
namespace fs = std::filesystem;

class RecordingEvents final : public BatchEvents {
public:
    std::vector<std::pair<std::string, Error>> files;
    std::vector<std::u16string> titles;
    std::vector<std::pair<std::string, Error>> directories;
    int nothingFound = 0;

    void FileDone(const FileOutcome& outcome) override
    {
        files.emplace_back(outcome.path, outcome.error);
        // Pushed together with files, so the same index in both vectors means the same outcome,
        // failed ones included.
        titles.push_back(outcome.tag.Title.Value());
    }
    void DirectoryFailed(const std::string& path, Error error) override { directories.emplace_back(path, error); }
    void NothingFound() override { ++nothingFound; }
};

struct EventCase {
    const char* name;
    std::function<void(const std::string& top)> make;
    bool subDirs;
    std::vector<std::pair<std::string, Error>> files;  // relative to top
    std::vector<std::pair<std::string, Error>> directories;
    int nothingFound;
    friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class TypedEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(TypedEvents, TellWhatTheRunMet)
{
    const EventCase& c = GetParam();
    TempDir dir;
    const ScopedEnv journal("VARNELLO_JOURNAL", "off");
    const std::string top = dir / "top";
    c.make(top);
    // A skip raised inside make returns only from make, so the body must leave by itself;
    // otherwise the run would go over a tree without its link.
    if (IsSkipped())
        return;
    BatchSettings settings;
    settings.directory = top;
    settings.format = u"%Artist% - %Title%";
    settings.bSubDirs = c.subDirs;
    RecordingEvents events;
    BatchRun(settings).Run(events);

    std::vector<std::pair<std::string, Error>> files, directories;
    for (const auto& [path, error] : c.files)
        files.emplace_back(TestSupport::Native(top + "/" + path), error);
    // An empty relative path stands for top itself, which must be expected without a slash added
    // to it.
    for (const auto& [path, error] : c.directories)
        directories.emplace_back(TestSupport::Native(top + (path.empty() ? "" : "/" + path)), error);
    // Vectors compare element by element, so the order of the reports counts as well as their
    // content.
    EXPECT_EQ(events.files, files);
    EXPECT_EQ(events.directories, directories);
    EXPECT_EQ(events.nothingFound, c.nothingFound);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedEvents,
    ::testing::Values(
        EventCase{"AFileAndItsOutcome",
                  [](const std::string& top) {
                      fs::create_directory(top);
                      TestSupport::WriteAll(top + "/Foo - Bar.mp3", Audio(1000));
                      TestSupport::WriteAll(top + "/Short - One.mp3", "x");
                  },
                  false,
                  {{"Foo - Bar.mp3", Error::None}, {"Short - One.mp3", Error::TooShort}},
                  {},
                  0},
        EventCase{"OnlyFilesThatDoNotQualify",
                  [](const std::string& top) {
                      fs::create_directory(top);
                      // The content is the same audio the first case tags, so only the name can
                      // rule this file out.
                      TestSupport::WriteAll(top + "/cover.jpg", Audio(1000));
                  },
                  false, {}, {}, 1},
        EventCase{"AMissingDirectory", [](const std::string&) {}, false, {}, {{"", Error::NotFound}}, 0},
        EventCase{"ADanglingLink",
                  [](const std::string& top) {
                      fs::create_directory(top);
                      // The link's target does not exist, yet the entry counts as a file found:
                      // its failure goes to FileDone, and nothingFound stays 0.
                      TestSupport::MakeLinkOrSkip("none", TestSupport::Native(top + "/gone.mp3"), false);
                  },
                  true, {{"gone.mp3", Error::NotFound}}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchRun, TheFormatGetsItsDot)
{
    TempDir dir;
    const ScopedEnv journal("VARNELLO_JOURNAL", "off");
    TestSupport::WriteAll(dir / "Foo - Bar.mp3", Audio(1000));
    BatchSettings settings;
    settings.directory = dir.Path().string();
    settings.format = u"%Artist% - %Title%";
    RecordingEvents events;
    BatchRun(settings).Run(events);
    ASSERT_EQ(events.titles.size(), 1u);
    // The title comes padded with spaces to a width of 30: the 3 letters of Bar and 27 spaces.
    EXPECT_EQ(events.titles[0], std::u16string(u"Bar") + std::u16string(27, u' '));
}

// Told after the journal: by then the run's file holds the write.
class RunFileCounter final : public WriteObserver {
public:
    explicit RunFileCounter(std::string directory) : directory_(std::move(directory)) {}
    std::vector<std::size_t> seen;
    void BeforeWrite(const TagWrite&) override { seen.push_back(RunFiles(directory_)); }

    static std::size_t RunFiles(const std::string& directory)
    {
        std::size_t n = 0;
        std::error_code ec;
        // With an error code passed in, a missing directory yields no entries instead of throwing,
        // so the count is 0, as the dry run needs. Each comparison adds 0 or 1.
        for (const auto& entry : fs::directory_iterator(directory, ec))
            n += entry.path().extension() == ".run";
        return n;
    }

private:
    std::string directory_;
};

struct JournalCase {
    const char* name;
    bool dryRun;
    std::vector<std::size_t> seen;  // run files when the observer is told, per write
    std::size_t runFiles;           // at the end
    friend void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }
};

class RunJournal : public ::testing::TestWithParam<JournalCase> {};

TEST_P(RunJournal, EveryWriteIsJournaledBeforeTheObserversHearOfIt)
{
    TempDir dir;
#ifdef _WIN32
    const ScopedEnv state("LOCALAPPDATA", dir / "state");
#else
    const ScopedEnv state("XDG_STATE_HOME", dir / "state");
#endif
    // The other tests set this to off; here the journal has to run, or Writing would find no run
    // file.
    const ScopedEnv on("VARNELLO_JOURNAL", std::nullopt);
    fs::create_directory(dir / "music");
    TestSupport::WriteAll(dir / "music/a - b.mp3", Audio(1000));
    TestSupport::WriteAll(dir / "music/c - d.mp3", Audio(1000));
    const std::string journal = dir / "state/Varnello/journal";

    BatchSettings settings;
    settings.directory = dir / "music";
    settings.format = u"%Artist% - %Title%";
    settings.dryRun = GetParam().dryRun;
    RunFileCounter counter(journal);
    BatchRun run(settings);
    run.AddObserver(counter);
    RecordingEvents events;
    run.Run(events);

    EXPECT_EQ(counter.seen, GetParam().seen);
    EXPECT_EQ(RunFileCounter::RunFiles(journal), GetParam().runFiles);
}

// Two files make two writes, and both go to one run file: the count is 1 at the first write, 1 at
// the second and 1 at the end. A dry run announces no write and leaves no run file.
INSTANTIATE_TEST_SUITE_P(Cases, RunJournal,
                         ::testing::Values(JournalCase{"Writing", false, {1, 1}, 1},
                                           JournalCase{"DryRun", true, {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
