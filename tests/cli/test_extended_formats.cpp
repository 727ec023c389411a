// The extended reading from the command line: parse takes paths, batch reads
// each file's path below DIR, both say what each keyword took (text and
// JSON), a file that does not match is left alone with its line and warning,
// and formats says how a stored format is read.

#include "platform/Path.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;
namespace fs = std::filesystem;

namespace {

std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

const std::string Deep = "%Artist%/%Album% (%Year%)/%Track% - %Title%";

TEST(CliExtended, ParseShowsWhatEachKeywordTookFromWhichLevel)
{
    const auto r = RunCliInProcess({"parse", "-f", "%Artist%/%Album% (%Year%)/%Track%. %Skip% - %Title%",
                                    "Queen/Innuendo (1991)/01. Intro - Innuendo.mp3", "Innuendo (1991)/02. x - y.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Queen/Innuendo (1991)/01. Intro - Innuendo.mp3\n"
              "  Title:   Innuendo\n"
              "  Artist:  Queen\n"
              "  Album:   Innuendo\n"
              "  Year:    1991\n"
              "  Comment:\n"
              "  Track:   1\n"
              "  Genre:   0 (Blues)\n"
              "  Matched: %Artist% \"Queen\" (folder 2 up) -> Artist\n"
              "           %Album% \"Innuendo\" (folder) -> Album\n"
              "           %Year% \"1991\" (folder) -> Year\n"
              "           %Track% \"01\" -> Track\n"
              "           %Skip% \"Intro\" (not stored)\n"
              "           %Title% \"Innuendo\" -> Title\n"
              "\n"
              "Innuendo (1991)/02. x - y.mp3\n"
              "  warning: the path has fewer folder levels than the format; the file is left alone\n");
}

struct JsonCase {
    std::string label;
    std::vector<std::string> args;  // options before the name
    std::string name;
    std::string result;
    nlohmann::json tag;               // null: the file would be left alone
    std::vector<std::string> values;  // keyword=text@level
    std::vector<std::string> warnings;  // kind:subject
};

std::ostream& operator<<(std::ostream& os, const JsonCase& c) { return os << c.label; }

nlohmann::json Tag(nlohmann::json title, nlohmann::json artist, int track = 0, int genre = 0)
{
    return {{"title", title}, {"artist", artist}, {"album", nullptr}, {"year", nullptr}, {"comment", nullptr},
            {"genre", genre}, {"track", track}};
}

std::vector<JsonCase> JsonCases()
{
    const nlohmann::json none = nullptr;
    return {
        {"WholeSeparators", {"--whole-separators"}, "Jay-Z - Song.mp3", "ok", Tag("Song", "Jay-Z"),
         {"%Artist%=Jay-Z@0", "%Title%=Song@0"}, {}},
        {"AnyLetterCase", {"--whole-separators", "-f", "%artist% - %title%"}, "Foo - Bar.mp3", "ok", Tag("Bar", "Foo"),
         {"%artist%=Foo@0", "%title%=Bar@0"}, {}},
        // The mend: %Track% is read, where the plain reading ended at it.
        {"TrackThenTitle", {"-f", "%Track% - %Title%"}, "07 - Song.mp3", "ok", Tag("Song", none, 7),
         {"%Track%=07@0", "%Title%=Song@0"}, {}},
        {"FolderArtist", {"-f", "%Artist%/%Title%"}, "Queen/Song.mp3", "ok", Tag("Song", "Queen"),
         {"%Artist%=Queen@1", "%Title%=Song@0"}, {}},
        {"TooFewLevels", {"-f", "%Artist%/%Title%"}, "Song.mp3", "left-alone", nullptr, {}, {"no-match:/"}},
        {"SeparatorMissing", {"-f", "%Track% - %Title%"}, "07 Song.mp3", "left-alone", nullptr, {}, {"no-match: - "}},
        {"TrackNoNumber", {"-f", "%Track% - %Title%"}, "A1 - Song.mp3", "left-alone", nullptr, {}, {"no-match:%Track%"}},
        {"TrackOutOfRange", {"-f", "%Track% - %Title%"}, "256 - Song.mp3", "ok", Tag("Song", none),
         {"%Track%=256@0", "%Title%=Song@0"}, {"track-range:track"}},
        {"GenreByNameExtended", {"--whole-separators", "-f", "%Artist% - %Genre%"}, "Foo - Hard Rock.mp3", "ok",
         Tag(none, "Foo", 0, 79), {"%Artist%=Foo@0", "%Genre%=Hard Rock@0"}, {}},
        {"GenreNeither", {"--whole-separators", "-f", "%Artist% - %Genre%"}, "Foo - Rokc.mp3", "ok", Tag(none, "Foo"),
         {"%Artist%=Foo@0", "%Genre%=Rokc@0"}, {"genre-name:genre"}},
    };
}

class CliExtendedJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(CliExtendedJson, Record)
{
    const JsonCase& c = GetParam();
    std::vector<std::string> args = {"parse", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(c.name);
    const auto r = RunCliInProcess(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = JsonLines(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const nlohmann::json& line = lines[0];
    EXPECT_EQ(line["result"], c.result) << r.out;
    if (c.tag.is_null()) {
        EXPECT_TRUE(line.contains("tag") && line["tag"].is_null()) << r.out;
    } else {
        nlohmann::json tag = line["tag"];
        tag.erase("genreName");
        EXPECT_EQ(tag, c.tag);
    }
    std::vector<std::string> values;
    for (const auto& value : line["match"]["values"])
        values.push_back(value["keyword"].get<std::string>() + "=" + value["text"].get<std::string>() + "@" +
                         std::to_string(value["level"].get<int>()));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(line["match"]["failure"].is_null(), c.result == "ok");
    std::vector<std::string> warnings;
    for (const auto& warning : line["warnings"])
        warnings.push_back(warning["kind"].get<std::string>() + ":" + warning["subject"].get<std::string>());
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliExtendedJson, ::testing::ValuesIn(JsonCases()),
                         [](const auto& info) { return info.param.label; });

struct SplitCase {
    std::string label;
    std::string format;
    std::string name;
    std::string warning;  // the text after "warning: "; empty for none
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.label; }

// A plain delimiter that cuts inside a value is named, with the reading that would match.
const SplitCase SplitCases[] = {
    {"HyphenInArtist", "%Artist% - %Title%", "Jay-Z - Song.mp3",
     "Artist ends at the first \"-\" of the name, inside the value: the format's \" - \" comes later; with whole "
     "separators (--whole-separators) the name matches the format"},
    {"DotInTitle", "%Artist% - %Title%", "Foo - St. Elsewhere.mp3",
     "Title ends at the first \".\" of the name, not at the extension's; with whole separators (--whole-separators) "
     "the name matches the format"},
    {"ClosingBracketInTitle", "%Artist% - (%Title%)", "Foo - (Bar (Live)).mp3",
     "Title ends at the first \")\" of the name, not at the \")\" before the extension; with whole separators "
     "(--whole-separators) the name matches the format"},
    // "##" stands for any two characters in the plain reading: the whole-separators reading does not match.
    {"PlaceholderFormat", "%Artist% - ## - %Title%", "Jay-Z - 01 - Song.mp3",
     "Artist ends at the first \"-\" of the name, inside the value: the format's \" - \" comes later"},
    {"CutAtTheSeparator", "%Artist% - %Title%", "Foo - Bar - Baz.mp3", ""},
    {"PlaceholdersMatch", "%Artist% - ## - %Title%", "Foo - 01 - Bar.mp3", ""},
    {"NoSpacesAroundTheDelimiter", "%Artist%-%Title%", "Jay-Z-Song.mp3", ""},
};

class CliSplitWarning : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CliSplitWarning, NamesTheCutAndTheReadingThatMatches)
{
    const SplitCase& c = GetParam();
    const auto r = RunCliInProcess({"parse", "-f", c.format, c.name});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.out.find("  warning: ");
    if (c.warning.empty()) {
        EXPECT_EQ(at, std::string::npos) << r.out;
        return;
    }
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at + 11), c.warning + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliSplitWarning, ::testing::ValuesIn(SplitCases),
                         [](const auto& info) { return info.param.label; });

TEST(CliExtended, FormatWarningsOfTheExtendedReading)
{
    const auto r = RunCliInProcess({"parse", "-f", "%Artist%%Title%/%Disc% %Track%", "a/b.mp3"});
    EXPECT_NE(r.err.find("varnello-cli: warning: %Artist% is followed by %Title% with nothing between them; %Artist% "
                         "stays empty"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("varnello-cli: warning: \"%Disc%\" is not a keyword; it is matched as text"), std::string::npos)
        << r.err;
    // Any letter case is a keyword here: no case warning.
    EXPECT_EQ(r.err.find("case-sensitive"), std::string::npos) << r.err;

    // Each is said once, however often the format repeats it; skips side by side take nothing from anyone.
    std::string repeated;
    for (int i = 0; i < 100; ++i)
        repeated += "%Artist%%Title%%Skip%%Skip%%Disc%";
    const auto many = RunCliInProcess({"parse", "-f", repeated, "x.mp3"});
    EXPECT_EQ(many.err,
              "varnello-cli: warning: %Artist% is followed by %Title% with nothing between them; %Artist% stays empty\n"
              "varnello-cli: warning: %Title% is followed by %Skip% with nothing between them; %Title% stays empty\n"
              "varnello-cli: warning: \"%Disc%\" is not a keyword; it is matched as text\n");
}

class CliExtendedBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string file : {"Queen/Innuendo (1991)/01 - Innuendo.mp3", "Queen/Innuendo (1991)/bonus.mp3",
                                       "Loose/Song.mp3"}) {
            fs::create_directories(TestSupport::FsPath(top + "/" + file.substr(0, file.rfind('/'))));
            WriteAll(top + "/" + file, Audio(400));
        }
    }
    std::string Path(const std::string& relative) const
    {
        std::string path = top;
        for (const char c : "/" + relative)
            path += c == '/' ? Platform::PathSeparator : c;
        return path;
    }
    TempDir dir;
    std::string top = dir / "Music";
};

TEST_F(CliExtendedBatch, LinesWarningsAndSummary)
{
    const auto r = RunCliInProcess({"batch", top, "--subdirs", "-f", Deep});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Path("Loose/Song.mp3") + " - Left Alone (No Match)\n" + Path("Queen/Innuendo (1991)/01 - Innuendo.mp3") +
                         " - Success\n" + Path("Queen/Innuendo (1991)/bonus.mp3") + " - Left Alone (No Match)\n");
    EXPECT_NE(r.err.find("varnello-cli: " + Path("Loose/Song.mp3") +
                         ": warning: the path has fewer folder levels than the format; the file is left alone"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(Path("Queen/Innuendo (1991)/bonus.mp3") +
                         ": warning: the separator \" - \" is not in the path where the format needs it"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("3 files: 1 tagged, 0 errors, 2 left alone, 2 with warnings\n"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(top + "/Loose/Song.mp3"), Audio(400));
    EXPECT_EQ(ReadAll(top + "/Queen/Innuendo (1991)/bonus.mp3"), Audio(400));

    // The journal holds the one write, and undo takes it back.
    const auto undo = RunCliInProcess({"undo"});
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_EQ(ReadAll(top + "/Queen/Innuendo (1991)/01 - Innuendo.mp3"), Audio(400));
}

TEST_F(CliExtendedBatch, DryRunAndJson)
{
    const auto dry = RunCliInProcess({"batch", top, "--subdirs", "--dry-run", "-f", Deep});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find(Path("Queen/Innuendo (1991)/01 - Innuendo.mp3") + "\n  Title:   Innuendo\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("  Matched: %Artist% \"Queen\" (folder 2 up) -> Artist\n"), std::string::npos) << dry.out;
    // A file left alone gets its line, as in a run that writes, and its warning on standard error.
    EXPECT_NE(dry.out.find(Path("Loose/Song.mp3") + " - Left Alone (No Match)\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.err.find(Path("Loose/Song.mp3") + ": warning: the path has fewer folder levels"), std::string::npos)
        << dry.err;
    EXPECT_NE(dry.err.find("3 files: 1 to tag, 0 errors, 2 left alone"), std::string::npos) << dry.err;

    for (const char* jobs : {"1", "3"}) {
        const auto r = RunCliInProcess({"batch", top, "--subdirs", "--json", "--dry-run", "-j", jobs, "-f", Deep});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto lines = JsonLines(r.out);
        ASSERT_EQ(lines.size(), 3u) << r.out;
        EXPECT_EQ(lines[0]["result"], "left-alone");
        EXPECT_EQ(lines[0]["match"]["failure"], "/");
        EXPECT_EQ(lines[1]["result"], "dry-run");
        EXPECT_EQ(lines[1]["match"]["values"][0]["text"], "Queen");
        EXPECT_EQ(lines[1]["match"]["values"][0]["level"], 2);
        EXPECT_EQ(lines[1]["tag"]["track"], 1);
        EXPECT_EQ(lines[2]["result"], "left-alone");
        EXPECT_TRUE(lines[2]["tag"].is_null());
        EXPECT_EQ(lines[2]["warnings"][0]["kind"], "no-match");
        EXPECT_EQ(lines[2]["warnings"][0]["subject"], " - ");
    }
    EXPECT_EQ(ReadAll(top + "/Queen/Innuendo (1991)/01 - Innuendo.mp3"), Audio(400));
}

TEST(CliExtendedFormats, AddSaysHowTheFormatIsReadAndJsonListsItsKeywords)
{
    TempDir dir;
    TestSupport::ScopedEnv config{TestSupport::ConfigHomeVariable, dir / "config"};
    const auto added = RunCliInProcess({"formats", "--add", "%Artist%/%Track% - %Skip% - %title%"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.err, "varnello-cli: \"%Artist%/%Track% - %Skip% - %title%\": extended reading over 2 levels, "
                         "separators whole: %Artist% -> Artist (folder), %Track% -> Track, %Skip% (not stored), "
                         "%title% -> Title\n");
    const auto plain = RunCliInProcess({"formats", "--add", "%Album% - %Title%"});
    EXPECT_EQ(plain.err, "");  // a plain format is read as ever: nothing to say

    const auto lines = JsonLines(RunCliInProcess({"formats", "--json"}).out);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[20]["reading"], "extended");
    EXPECT_EQ(lines[20]["keywords"],
              nlohmann::json::parse(R"([{"keyword":"%Artist%","field":"artist","level":1},)"
                                    R"({"keyword":"%Track%","field":"track","level":0},)"
                                    R"({"keyword":"%Skip%","field":null,"level":0},)"
                                    R"({"keyword":"%title%","field":"title","level":0}])"));
    EXPECT_EQ(lines[21]["reading"], "plain");
    EXPECT_EQ(lines[0]["keywords"].size(), 2u);
}

}  // namespace
