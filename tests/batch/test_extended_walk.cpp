// The walk with an extended format: each file's path below the run's
// directory is matched from its end, a file that does not match is never
// opened and keeps every byte, and the window's log says which was which;
// the same with files in flight (jobs).

#include "batch/TagAllFiles.h"
#include "pattern/PathFormat.h"
#include "platform/Path.h"
#include "platform/Utf.h"
#include "tag/TagFile.h"
#include "tag/Track.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace TaggerModule;
using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::TempDir;
namespace fs = std::filesystem;

constexpr std::size_t AudioSize = 700;

// What the run told of one file.
struct Told {
    bool leftAlone = false;
    Platform::Error error = Platform::Error::None;
    std::vector<std::string> warnings;
    std::vector<std::string> values;  // "keyword=text@level"
    MP3Tag tag;
};

class Recorder final : public BatchEvents {
public:
    std::map<std::string, Told> files;  // by path below the top, "/" between levels
    std::string top;

    void FileDone(const FileOutcome& outcome) override
    {
        Told told;
        told.leftAlone = outcome.source == RecordSource::NoMatch;
        told.error = outcome.error;
        told.warnings = outcome.warnings;
        told.tag = outcome.tag;
        if (outcome.match) {
            for (const PathValue& value : outcome.match->Values())
                told.values.push_back(Platform::EncodeUtf8(value.keyword) + "=" + Platform::EncodeUtf8(value.text) + "@" +
                                      std::to_string(value.level));
        }
        std::string relative = outcome.path.substr(top.size() + 1);
        for (char& c : relative)
            if (Platform::IsPathSeparator(c))
                c = '/';
        files[relative] = told;
    }
    void DirectoryFailed(const std::string& path, Platform::Error) override { ADD_FAILURE() << "failed: " << path; }
    void NothingFound() override {}
};

class ExtendedWalk : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        for (const char* file : {"Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3",
                                 "Queen/A Night at the Opera (1975)/bonus.mp3",
                                 "Bj\xC3\xB6rk/D\xC3\xA9" "but (1993)/01 - Human Behaviour.mp3",
                                 "Cafe\xCC\x81/Album (2000)/02 - Deux.mp3",
                                 "Loose/Song.mp3",
                                 "top - level.mp3"}) {
            // The folders by the text's own "/": a path made of the UTF-8
            // text would read it in the ANSI code page on Windows.
            const std::string path = file;
            if (const std::size_t slash = path.rfind('/'); slash != std::string::npos)
                fs::create_directories(TestSupport::FsPath(dir / path.substr(0, slash)));
            TestSupport::WriteAll(dir / file, Audio(AudioSize));
        }
        top = dir / "";
        top.pop_back();
    }

    BatchOptions Options(std::u16string format) const
    {
        BatchOptions options;
        options.strFormat = format + u".";
        options.bSubDirs = true;
        options.jobs = GetParam();
        return options;
    }

    bool Untouched(const std::string& file) const { return ReadAll(dir / file) == Audio(AudioSize); }

    MP3Tag TagOf(const std::string& file) const
    {
        MP3Tag tag;
        EXPECT_EQ(ReadTag(dir / file, tag), 0) << file;
        EXPECT_TRUE(tag.HasTag) << file;
        return tag;
    }

    TempDir dir;
    std::string top;
};

TEST_P(ExtendedWalk, ReadsFoldersFromTheFilesEndAndLeavesTheRestAlone)
{
    Recorder recorder;
    recorder.top = top;
    ASSERT_TRUE(RunTagging(Options(u"%Artist%/%Album% (%Year%)/%Track% - %Title%"), top, recorder));
    ASSERT_EQ(recorder.files.size(), 6u);

    const Told& queen = recorder.files.at("Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3");
    EXPECT_FALSE(queen.leftAlone);
    EXPECT_EQ(queen.values, (std::vector<std::string>{"%Artist%=Queen@2", "%Album%=A Night at the Opera@1",
                                                      "%Year%=1975@1", "%Track%=11@0", "%Title%=Love of My Life@0"}));
    const MP3Tag written = TagOf("Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3");
    EXPECT_EQ(written.Artist, FixedText<30>(u"Queen"));
    EXPECT_EQ(written.Album, FixedText<30>(u"A Night at the Opera"));
    EXPECT_EQ(written.Year, FixedText<4>(u"1975"));
    EXPECT_EQ(written.Title, FixedText<30>(u"Love of My Life"));
    EXPECT_EQ(TrackOf(written), 11);

    // Folder names are composed as file names are.
    EXPECT_EQ(TagOf("Cafe\xCC\x81/Album (2000)/02 - Deux.mp3").Artist, FixedText<30>(u"Caf\u00E9"));
    EXPECT_EQ(TagOf("Bj\xC3\xB6rk/D\xC3\xA9" "but (1993)/01 - Human Behaviour.mp3").Album, FixedText<30>(u"D\u00E9but"));

    // Left alone, each with its reason, every byte as it was.
    const std::map<std::string, std::string> alone = {
        {"Queen/A Night at the Opera (1975)/bonus.mp3", "no-match:path: - "},
        {"Loose/Song.mp3", "no-match:path:/"},
        {"top - level.mp3", "no-match:path:/"},
    };
    for (const auto& [file, warning] : alone) {
        const Told& told = recorder.files.at(file);
        EXPECT_TRUE(told.leftAlone) << file;
        EXPECT_EQ(told.error, Platform::Error::None) << file;
        EXPECT_EQ(told.warnings, std::vector<std::string>{warning}) << file;
        EXPECT_EQ(told.tag, MP3Tag{}) << file;
        EXPECT_TRUE(Untouched(file)) << file;
    }
}

// "%Track% - %Title%" once ended its parse at %Track% and wrote the same
// zeroed record over every file; it is now read the extended way: the track
// and the title from each name, and a name that holds no number left alone.
TEST_P(ExtendedWalk, TrackThenTitleFillsBothAndWritesNoZeroedRecord)
{
    Recorder recorder;
    recorder.top = top;
    ASSERT_TRUE(RunTagging(Options(u"%Track% - %Title%"), top, recorder));
    ASSERT_EQ(recorder.files.size(), 6u);

    const MP3Tag love = TagOf("Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3");
    EXPECT_EQ(love.Title, FixedText<30>(u"Love of My Life"));
    EXPECT_EQ(TrackOf(love), 11);
    EXPECT_EQ(love.Artist, FixedText<30>());  // no artist in the format: the field stays unset
    const MP3Tag deux = TagOf("Cafe\xCC\x81/Album (2000)/02 - Deux.mp3");
    EXPECT_EQ(deux.Title, FixedText<30>(u"Deux"));
    EXPECT_EQ(TrackOf(deux), 2);

    const std::map<std::string, std::string> alone = {
        {"Queen/A Night at the Opera (1975)/bonus.mp3", "no-match:path: - "},
        {"Loose/Song.mp3", "no-match:path: - "},
        {"top - level.mp3", "no-match:path:%Track%"},
    };
    for (const auto& [file, warning] : alone) {
        const Told& told = recorder.files.at(file);
        EXPECT_TRUE(told.leftAlone) << file;
        EXPECT_EQ(told.warnings, std::vector<std::string>{warning}) << file;
        EXPECT_TRUE(Untouched(file)) << file;
    }
}

TEST_P(ExtendedWalk, LevelsStartAtTheRunsDirectory)
{
    // Run on Queen itself, the artist's folder is above the run: no file matches.
    Recorder recorder;
    recorder.top = dir / "Queen";
    ASSERT_TRUE(RunTagging(Options(u"%Artist%/%Album% (%Year%)/%Track% - %Title%"), recorder.top, recorder));
    ASSERT_EQ(recorder.files.size(), 2u);
    for (const auto& [file, told] : recorder.files)
        EXPECT_TRUE(told.leftAlone) << file;
    EXPECT_TRUE(Untouched("Queen/A Night at the Opera (1975)/11 - Love of My Life.mp3"));

    // One level fewer in the format, and the album's folder is the top level below the run.
    Recorder second;
    second.top = dir / "Queen";
    ASSERT_TRUE(RunTagging(Options(u"%Album% (%Year%)/%Track% - %Title%"), second.top, second));
    EXPECT_FALSE(second.files.at("A Night at the Opera (1975)/11 - Love of My Life.mp3").leftAlone);
}

TEST_P(ExtendedWalk, WholeSeparatorsReadAPlainFormatTheExtendedWay)
{
    TestSupport::WriteAll(dir / "Jay-Z - Song.mp3", Audio(AudioSize));
    BatchOptions options = Options(u"%Artist% - %Title%");
    options.bSubDirs = false;
    Recorder plain;
    plain.top = top;
    ASSERT_TRUE(RunTagging(options, top, plain));
    EXPECT_TRUE(plain.files.at("Jay-Z - Song.mp3").values.empty());  // no match details for the plain reading
    EXPECT_EQ(TagOf("Jay-Z - Song.mp3").Artist, FixedText<30>(u"Jay"));

    options.bWholeSeparators = true;
    Recorder whole;
    whole.top = top;
    ASSERT_TRUE(RunTagging(options, top, whole));
    EXPECT_EQ(TagOf("Jay-Z - Song.mp3").Artist, FixedText<30>(u"Jay-Z"));
    EXPECT_EQ(TagOf("top - level.mp3").Title, FixedText<30>(u"level"));
}

INSTANTIATE_TEST_SUITE_P(Jobs, ExtendedWalk, ::testing::Values(1u, 4u),
                         [](const auto& info) { return "Jobs" + std::to_string(info.param); });

// The window's log: a line per file, " - Left Alone (No Match)" for a file
// the format does not match, " - Success" and " - Error" as ever for the rest.
class LogSink final : public BatchSink {
public:
    std::u16string log;
    void ReplaceLog(std::u16string_view text) override { log = text; }
    void AppendLogLine(std::u16string_view line) override { log.append(u"\r\n").append(line); }
    bool LogIs(std::u16string_view text) const override { return log == text; }
    bool Yield() override { return true; }
};

TEST(ExtendedWalkLog, SaysWhichFilesWereLeftAlone)
{
    TempDir dir;
    fs::create_directories(TestSupport::FsPath(dir / "Band"));
    TestSupport::WriteAll(dir / "Band/01 - One.mp3", Audio(AudioSize));
    TestSupport::WriteAll(dir / "Band/Two.mp3", Audio(AudioSize));
    std::string top = dir / "";
    top.pop_back();
    BatchOptions options;
    options.strFormat = u"%Artist%/%Track% - %Title%.";
    options.bSubDirs = true;
    options.withWarnings = false;  // as the window runs
    LogSink sink;
    StartTagging(options, top, sink);
    const std::u16string band = Platform::DecodeUtf8(Platform::JoinPath(top, "Band"));
    const std::u16string separator(1, static_cast<char16_t>(Platform::PathSeparator));
    EXPECT_EQ(sink.log, u"Progress...\r\n" + band + separator + u"01 - One.mp3 - Success\r\n" + band + separator +
                            u"Two.mp3 - Left Alone (No Match)");
    EXPECT_EQ(ReadAll(dir / "Band/Two.mp3"), Audio(AudioSize));

    // A run where nothing matches still lists its files: "No Files Found!" is for no files at all.
    LogSink none;
    options.strFormat = u"%Artist%/%Album%/%Title%.";
    StartTagging(options, top, none);
    EXPECT_NE(none.log.find(u"Two.mp3 - Left Alone (No Match)"), std::u16string::npos);
    EXPECT_EQ(none.log.find(NoFilesFoundText), std::u16string::npos);
}

}  // namespace
