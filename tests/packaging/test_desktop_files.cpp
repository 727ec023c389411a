// The desktop entry, the metadata and the manual pages pass the checkers the
// distributions run, and the metadata, the icons and the README agree with
// what is built and kept in the repository.

#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::ReadAll;
using TestSupport::ShellQuote;

namespace {

const std::string Source = VARNELLO_SOURCE_DIR;
const std::string Binary = VARNELLO_BINARY_DIR;
const std::string AppId = VARNELLO_APP_ID;

struct CheckRow {
    const char* name;
    std::string command;
    // Output lines that are findings; a line that matches none is a summary.
    const char* finding;
};

std::ostream& operator<<(std::ostream& os, const CheckRow& row) { return os << row.name; }

// appstreamcli's pedantic notes are reported, not failed: the one left asks for
// a lower-case id, which would rename the desktop entry users already have.
const CheckRow CheckRows[] = {
    {"desktop_file_validate", "desktop-file-validate " + ShellQuote(Binary + "/data/" + AppId + ".desktop"), "."},
    {"appstreamcli_validate",
     "appstreamcli validate --no-net --pedantic " + ShellQuote(Binary + "/data/" + AppId + ".metainfo.xml"),
     "^[EWI]: "},
    {"man_varnello_cli", "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " +
                             ShellQuote(Binary + "/man/varnello-cli.1") + " >/dev/null", "."},
    {"man_varnello", "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l " +
                         ShellQuote(Binary + "/man/varnello.1") + " >/dev/null", "."},
};

class CheckerTest : public ::testing::TestWithParam<CheckRow> {};

// The exit code and the text are judged separately, since a checker can end with 0 and still print
// a warning. The pattern "." makes each non-empty line a finding, while "^[EWI]: " lets a line
// starting with "P: " pass. The man rows send the rendered page to /dev/null, so only what man
// writes to stderr is judged.
TEST_P(CheckerTest, FindsNothing)
{
    const CheckRow& row = GetParam();
    const auto r = TestSupport::RunShellWithErrors(row.command);
    const std::string output = r.out + r.err;
    EXPECT_EQ(r.exitCode, 0) << row.command << "\n" << output;
    const std::regex finding(row.finding);
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        EXPECT_FALSE(std::regex_search(line, finding)) << line;
    if (!output.empty())
        std::cout << output;
}

INSTANTIATE_TEST_SUITE_P(Checkers, CheckerTest, ::testing::ValuesIn(CheckRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects capture group 1 of each match, so a pattern passed in needs a group. The set drops
// repeats, which lets a caller count distinct values or compare with another set. The regex is a
// named local because the iterator keeps a pointer to it.
std::set<std::string> Matches(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

TEST(Metadata, ReleaseIsTheProgramsVersion)
{
    const std::string metainfo = ReadAll(Binary + "/data/" + AppId + ".metainfo.xml");
    const auto versions = Matches(metainfo, R"re(<release version="([^"]+)")re");
    // This has to stop the test before *versions.begin(), which is undefined on an empty set. Two
    // entries with the same version count as one here.
    ASSERT_EQ(versions.size(), 1u) << metainfo;
    const auto cli = TestSupport::RunCliExecutable({"--version"});
    EXPECT_EQ(cli.out, "varnello-cli " + *versions.begin() + "\n");
}

TEST(Metadata, ScreenshotsAreTheOnesInTheRepositoryAndTheReadme)
{
    const std::string metainfo = ReadAll(Binary + "/data/" + AppId + ".metainfo.xml");
    const std::string readme = ReadAll(Source + "/README.md");
    const auto shown = Matches(metainfo, R"re(<image>[^<]*/([^/<]+\.png)</image>)re");
    std::set<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(Source + "/docs/screenshots"))
        kept.insert(entry.path().filename().string());
    EXPECT_EQ(shown, kept);
    EXPECT_EQ(shown.size(), 6u) << "one screenshot per view, and the preview";
    for (const std::string& name : kept)
        EXPECT_NE(readme.find("docs/screenshots/" + name), std::string::npos) << "the README does not show " << name;
}

TEST(DesktopEntry, NamesTheIconAndTheWindowClass)
{
    const std::string entry = ReadAll(Binary + "/data/" + AppId + ".desktop");
    EXPECT_NE(entry.find("\nIcon=" + AppId + "\n"), std::string::npos);
    // One file per program: the window edits one file at a time.
    EXPECT_NE(entry.find("\nExec=varnello %f\n"), std::string::npos);
    // Qt names the window class after the application name, "Varnello".
    EXPECT_NE(entry.find("\nStartupWMClass=Varnello\n"), std::string::npos);
}

// The languages the window speaks besides English, as translations/ holds them.
std::vector<std::string> WindowLanguages()
{
    std::vector<std::string> languages;
    const std::regex ts("varnello_([a-z]+)\\.ts");
    for (const auto& entry : std::filesystem::directory_iterator(Source + "/translations")) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, m, ts))
            languages.push_back(m[1]);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

TEST(WindowLanguages, AreTheFourOfTheTranslations)
{
    EXPECT_EQ(WindowLanguages(), (std::vector<std::string>{"de", "es", "fr", "ru"}));
}

// A desktop in a language the window speaks names and describes the program
// in it too: every text of the entry and of the metadata has its translation.
class TranslatedMetadataTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranslatedMetadataTest, EveryTextHasTheLanguage)
{
    const std::string& language = GetParam();
    const std::string entry = ReadAll(Binary + "/data/" + AppId + ".desktop");
    for (const char* key : {"GenericName", "Comment", "Keywords"}) {
        EXPECT_NE(entry.find(std::string("\n") + key + "="), std::string::npos) << key;
        const std::regex translated(std::string("\n") + key + "\\[" + language + "\\]=[^\n]*[^\\s;][^\n]*\n");
        EXPECT_TRUE(std::regex_search(entry, translated)) << key << "[" << language << "] is missing or empty";
    }
    const std::string metainfo = ReadAll(Binary + "/data/" + AppId + ".metainfo.xml");
    for (const std::string element : {"summary", "p", "li", "caption"}) {
        const auto count = [&](const std::string& pattern) {
            const std::regex re(pattern);
            return std::distance(std::sregex_iterator(metainfo.begin(), metainfo.end(), re), std::sregex_iterator());
        };
        const auto english = count("<" + element + ">");
        EXPECT_GT(english, 0) << element;
        EXPECT_EQ(count("<" + element + " xml:lang=\"" + language + "\">"), english)
            << "not every <" << element << "> has its " << language << " translation";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedMetadataTest, ::testing::ValuesIn(WindowLanguages()),
                         [](const auto& info) { return info.param; });

// Reads four bytes from at, highest first: 00 00 01 00 gives 0, 0, 1 and then 256. The caller must
// make sure that all four exist. Without the cast to unsigned char, a byte of 0x80 or more could
// be sign-extended and set the higher bits.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST(Icons, EachPngHasTheSizeOfItsDirectory)
{
    std::set<int> sizes;
    for (const auto& dir : std::filesystem::directory_iterator(Source + "/data/icons/hicolor")) {
        const std::string name = dir.path().filename().string();
        // stoi reads "48x48" up to the x and gives 48; rebuilding the name from that number
        // rejects "48x32". A name that does not start with a number throws and fails the test.
        const int size = std::stoi(name);
        ASSERT_EQ(name, std::to_string(size) + "x" + std::to_string(size));
        const std::string png = ReadAll((dir.path() / "apps" / (AppId + ".png")).string());
        // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type
        // at 12; the width is at 16 and the height at 20. 24 bytes cover the substr and both
        // reads.
        ASSERT_GE(png.size(), 24u) << name << " has no icon";
        ASSERT_EQ(png.substr(12, 4), "IHDR") << name;
        EXPECT_EQ(BigEndian(png, 16), static_cast<std::uint32_t>(size)) << name;
        EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(size)) << name;
        sizes.insert(size);
    }
    // The loop checks only the directories that exist; this catches a size that is absent or new.
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

// The window draws PNG renders of our SVG pictures: each at its drawing's own
// size times its ratio, and the same bytes scripts/render-icons.sh writes now
// (an SVG changed without rendering it again fails here).
TEST(Pictures, RendersMatchTheirDrawings)
{
    const std::string scratch = TestSupport::MakeTemporaryDirectory("varnello-renders-").string();
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Source + "/assets")) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".svg" || name == "icon")
            continue;
        ++pictures;
        const std::string svg = ReadAll(entry.path().string());
        std::smatch size;
        ASSERT_TRUE(std::regex_search(svg, size, std::regex("<svg[^>]* width=\"([0-9]+)\" height=\"([0-9]+)\"")))
            << name;
        const double width = std::stod(size[1]);
        const double height = std::stod(size[2]);
        for (const char* scale : {"1", "1.5", "2"}) {
            const std::string png = name + "@" + scale + "x.png";
            const std::string committed = ReadAll(Source + "/assets/png/" + png);
            ASSERT_GE(committed.size(), 24u) << png << " is missing: run scripts/render-icons.sh";
            ASSERT_EQ(committed.substr(12, 4), "IHDR") << png;
            const double ratio = std::stod(scale);
            EXPECT_EQ(BigEndian(committed, 16), static_cast<std::uint32_t>(width * ratio + 0.5)) << png;
            EXPECT_EQ(BigEndian(committed, 20), static_cast<std::uint32_t>(height * ratio + 0.5)) << png;
            const std::string fresh = scratch + "/" + png;
            const auto r = TestSupport::RunShellWithErrors(
                "rsvg-convert --width " + std::to_string(BigEndian(committed, 16)) + " --height " +
                std::to_string(BigEndian(committed, 20)) + " --format png --output " + ShellQuote(fresh) + " " +
                ShellQuote(entry.path().string()));
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(ReadAll(fresh) == committed) << png << " differs from its drawing: run scripts/render-icons.sh";
        }
    }
    EXPECT_GE(pictures, 5);
    std::filesystem::remove_all(scratch);
}

}  // namespace
