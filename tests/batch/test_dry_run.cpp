// A dry run that reads each file's tag as it is now, as the window's preview
// shows it beside the tag the run would write: nothing is written, and a file
// the run could not tag says why, as the run would.
#include "batch/TagAllFiles.h"

#include "support/Fixtures.h"
#include "support/JournalFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace TaggerModule;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;

struct Seen {
    Platform::Error error;
    std::optional<MP3Tag> current;
    MP3Tag tag;
};

// Every file's outcome; with `aside`, the reads are done on the run's own
// thread, as for the window.
class Recorder final : public BatchEvents {
public:
    explicit Recorder(bool aside) : aside_(aside) {}
    std::vector<Seen> files;

    bool WritesAside() const override { return aside_; }
    bool WaitsAside() const override { return aside_; }
    void FileDone(const FileOutcome& outcome) override
    {
        files.push_back({outcome.error, outcome.current ? std::optional<MP3Tag>(*outcome.current) : std::nullopt,
                         outcome.tag});
    }
    void DirectoryFailed(const std::string&, Platform::Error) override {}
    void NothingFound() override {}

private:
    bool aside_;
};

std::string Trimmed(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\0'))
        out.pop_back();
    return out;
}

struct CurrentCase {
    const char* name;
    std::string bytes;          // the file
    bool keepExisting;
    bool aside;
    Platform::Error error;      // told for the file
    bool currentRead;
    std::string currentTitle;   // of the file's own tag, when read and tagged
    std::string recordTitle;    // of the record the run would write
    friend void PrintTo(const CurrentCase& c, std::ostream* os) { *os << c.name; }
};

class DryRunCurrent : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(DryRunCurrent, ReadsTheTagAsItIsAndWritesNothing)
{
    const CurrentCase& c = GetParam();
    TempDir dir;
    // "%Artist%" alone: the title is left unset, so a kept title shows.
    const std::string path = dir / "Name.mp3";
    TestSupport::WriteAll(path, c.bytes);
    BatchOptions options;
    options.strFormat = u"%Artist%.";
    options.dryRun = true;
    options.readCurrent = true;
    options.bKeepExisting = c.keepExisting;
    Recorder events(c.aside);
    ASSERT_TRUE(RunTagging(options, dir.Path().string(), events));

    ASSERT_EQ(events.files.size(), 1u);
    const Seen& seen = events.files[0];
    EXPECT_EQ(seen.error, c.error);
    ASSERT_EQ(seen.current.has_value(), c.currentRead);
    if (c.currentRead) {
        EXPECT_EQ(seen.current->HasTag, !c.currentTitle.empty());
        EXPECT_EQ(Trimmed(seen.current->Title.View()), c.currentTitle);
    }
    EXPECT_EQ(Trimmed(seen.tag.Artist.View()), "Name");
    EXPECT_EQ(Trimmed(seen.tag.Title.View()), c.recordTitle);
    EXPECT_EQ(ReadAll(path), c.bytes);
}

const std::string Tagged = Audio(600) + TestSupport::TrailerWithTitle("Old Title");

INSTANTIATE_TEST_SUITE_P(
    Cases, DryRunCurrent,
    ::testing::Values(
        CurrentCase{"Untagged", Audio(600), false, false, Platform::Error::None, true, "", ""},
        CurrentCase{"Tagged", Tagged, false, false, Platform::Error::None, true, "Old Title", ""},
        CurrentCase{"TaggedAside", Tagged, false, true, Platform::Error::None, true, "Old Title", ""},
        // The record the run would write keeps the file's title.
        CurrentCase{"KeepExisting", Tagged, true, true, Platform::Error::None, true, "Old Title", "Old Title"},
        // The write would fail on it: the dry run says so, with nothing read.
        CurrentCase{"ShorterThanATag", Audio(100), false, true, Platform::Error::TooShort, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DryRunCurrent, NotAskedForNothingIsOpened)
{
    TempDir dir;
    TestSupport::WriteAll(dir / "Name.mp3", Audio(100));
    BatchOptions options;
    options.strFormat = u"%Artist%.";
    options.dryRun = true;
    Recorder events(false);
    ASSERT_TRUE(RunTagging(options, dir.Path().string(), events));
    ASSERT_EQ(events.files.size(), 1u);
    // A file too short for a tag would fail an open and read: it is neither.
    EXPECT_EQ(events.files[0].error, Platform::Error::None);
    EXPECT_FALSE(events.files[0].current.has_value());
}

}  // namespace
