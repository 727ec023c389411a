#include "batch/TagAllFiles.h"

#include "platform/Utf.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace TaggerModule;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;
namespace fs = std::filesystem;

// The window's way of running: a log, a yield per entry, and (when aside)
// the listings read on a thread of their own while it keeps handling events.
class WindowSink final : public BatchSink {
public:
    explicit WindowSink(bool aside) : aside_(aside) {}

    std::u16string log;
    int yields = 0;
    int whileWaiting = 0;
    std::function<bool(int)> onWhileWaiting;  // given the call's number, from 1

    void ReplaceLog(std::u16string_view text) override { log = text; }
    void AppendLogLine(std::u16string_view line) override { log.append(u"\r\n").append(line); }
    bool LogIs(std::u16string_view text) const override { return log == text; }
    bool Yield() override
    {
        ++yields;
        return true;
    }
    bool WaitsAside() const override { return aside_; }
    bool WhileWaiting() override
    {
        ++whileWaiting;
        return onWhileWaiting ? onWhileWaiting(whileWaiting) : true;
    }

private:
    bool aside_;
};

BatchOptions Options()
{
    BatchOptions options;
    options.strFormat = u"%Artist% - %Title%.";
    options.bSubDirs = true;
    return options;
}

// Top: "A - 1.mp3", "M" (with two files), "Z - 2.mp3"; listed in that order.
void MakeTree(const fs::path& top)
{
    fs::create_directories(top / "M");
    for (const char* name : {"A - 1.mp3", "Z - 2.mp3", "M/B - 3.mp3", "M/C - 4.mp3"})
        TestSupport::WriteAll((top / name).string(), Audio(1000));
}

bool Tagged(const fs::path& file)
{
    return ReadAll(file.string()).size() == 1000 + 128;
}

std::u16string Line(const fs::path& file)
{
    return Platform::DecodeUtf8(file.string()) + std::u16string(SuccessSuffix);
}

TEST(ListingAside, TheLogAndTheYieldsAreThoseOfAListingInPlace)
{
    TempDir dir;
    MakeTree(dir / "inPlace");
    MakeTree(dir / "aside");
    WindowSink inPlace(false), aside(true);
    StartTagging(Options(), dir / "inPlace", inPlace);
    StartTagging(Options(), dir / "aside", aside);

    const std::u16string prefix = Platform::DecodeUtf8(dir / "");
    std::u16string expected = inPlace.log;
    for (std::size_t at = 0; (at = expected.find(prefix + u"inPlace", at)) != std::u16string::npos;)
        expected.replace(at, prefix.size() + 7, prefix + u"aside");
    EXPECT_EQ(aside.log, expected);
    EXPECT_EQ(aside.yields, inPlace.yields);
    EXPECT_EQ(inPlace.whileWaiting, 0) << "a front end that lists in place is never asked";
    EXPECT_GE(aside.whileWaiting, 2) << "once per listing at least: the top and M";
}

struct StopCase {
    const char* name;
    // The first WhileWaiting once this many yields were made answers false:
    // counted in yields, not calls, since a slow listing is waited on more
    // than once.
    int stopOnceYields;
    std::vector<const char*> tagged;   // the files written before the stop
    std::vector<const char*> untouched;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class ListingAsideStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ListingAsideStop, NothingIsWrittenOrToldAfterIt)
{
    const StopCase& c = GetParam();
    TempDir dir;
    MakeTree(dir.Path());
    WindowSink sink(true);
    int stoppedAfterYields = -1;
    sink.onWhileWaiting = [&](int) {
        if (sink.yields < c.stopOnceYields)
            return true;
        stoppedAfterYields = sink.yields;
        return false;
    };
    StartTagging(Options(), dir.Path().string(), sink);

    std::u16string expected(ProgressText);
    for (const char* name : c.tagged) {
        EXPECT_TRUE(Tagged(dir.Path() / name)) << name;
        expected.append(u"\r\n").append(Line(dir.Path() / name));
    }
    for (const char* name : c.untouched)
        EXPECT_EQ(ReadAll(dir / name), Audio(1000)) << name;
    EXPECT_EQ(sink.log, expected) << "no line, and no \"No Files Found!\", after the stop";
    EXPECT_EQ(sink.yields, stoppedAfterYields) << "no yield after the stop";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingAsideStop,
    ::testing::Values(StopCase{"WhileTheTopIsListed", 0, {}, {"A - 1.mp3", "M/B - 3.mp3", "M/C - 4.mp3", "Z - 2.mp3"}},
                      StopCase{"WhileASubdirectoryIsListed", 2, {"A - 1.mp3"}, {"M/B - 3.mp3", "M/C - 4.mp3", "Z - 2.mp3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// As during a yield: the second run resets the log and runs to its end, then
// the first goes on where it was.
TEST(ListingAside, ASecondRunStartedWhileWaitingRunsWhole)
{
    TempDir dir;
    MakeTree(dir / "first");
    MakeTree(dir / "second");
    WindowSink sink(true);
    bool started = false;
    sink.onWhileWaiting = [&](int) {
        if (!started) {
            started = true;
            StartTagging(Options(), dir / "second", sink);
        }
        return true;
    };
    StartTagging(Options(), dir / "first", sink);

    std::u16string expected(ProgressText);
    for (const char* top : {"second", "first"}) {
        for (const char* name : {"A - 1.mp3", "M/B - 3.mp3", "M/C - 4.mp3", "Z - 2.mp3"}) {
            // The log shows the system's own separator.
            const fs::path file = (fs::path(dir / top) / name).make_preferred();
            EXPECT_TRUE(Tagged(file)) << file;
            expected.append(u"\r\n").append(Line(file));
        }
    }
    EXPECT_EQ(sink.log, expected);
}

}  // namespace
