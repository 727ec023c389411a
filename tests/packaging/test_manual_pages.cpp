// The manual pages document every command, option and argument that the
// programs' --help shows, and have the sections a manual page is read for.

#include "HelpSurface.h"
#include "cli/Cli.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using PackagingTest::HasWord;
using PackagingTest::ProgramSurface;

namespace {

// The page's text with roff's escapes for the hyphen and the fonts undone, cut
// into its sections (.SH) and the subsections (.SS) of each.
struct ManualPage {
    std::map<std::string, std::string> sections;
    std::map<std::string, std::map<std::string, std::string>> subsections;
};

std::string Unescape(std::string text)
{
    static const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\\-", "-"}, {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}, {"\\&", ""},
        {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\e", "\\"},
    };
    for (const auto& [from, to] : escapes)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

std::string Unquote(const std::string& s)
{
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

ManualPage ReadManualPage(const std::string& path)
{
    ManualPage page;
    std::istringstream in(Unescape(TestSupport::ReadAll(path)));
    std::string line, section, subsection;
    while (std::getline(in, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            section = Unquote(PackagingTest::Trim(line.substr(4)));
            subsection.clear();
            page.sections[section];
            continue;
        }
        if (line.rfind(".SS ", 0) == 0) {
            subsection = Unquote(PackagingTest::Trim(line.substr(4)));
            page.subsections[section][subsection];
            continue;
        }
        page.sections[section] += line + '\n';
        if (!subsection.empty())
            page.subsections[section][subsection] += line + '\n';
    }
    return page;
}

struct PageRow {
    const char* name;
    const char* program;  // empty when the program is not built
    const char* source;   // relative to the source tree
    const char* env;      // for the --help run
};

std::ostream& operator<<(std::ostream& os, const PageRow& row) { return os << row.name; }

// The window program is started offscreen with private settings so that a
// build whose --help is not there yet opens no window and ends.
#ifdef VARNELLO_PATH
constexpr const char* WindowProgram = VARNELLO_PATH;
#else
constexpr const char* WindowProgram = "";
#endif
constexpr const char* WindowEnv =
    "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=/nonexistent XDG_STATE_HOME=/nonexistent timeout 5";

const PageRow PageRows[] = {
    {"varnello_cli", VARNELLO_CLI_PATH, "man/varnello-cli.1.in", ""},
    {"varnello", WindowProgram, "man/varnello.1.in", WindowEnv},
};

class ManualPageTest : public ::testing::TestWithParam<PageRow> {
protected:
    void SetUp() override
    {
        const PageRow& row = GetParam();
        page_ = ReadManualPage(std::string(VARNELLO_SOURCE_DIR) + "/" + row.source);
    }

    // The surface of --help, or a skip when the program has no such option.
    bool ReadHelp(ProgramSurface& surface)
    {
        const PageRow& row = GetParam();
        if (!*row.program) {
            ADD_FAILURE() << row.name << " is not built";
            return false;
        }
        surface = PackagingTest::ReadSurface(row.program, row.env);
        return !surface.top.options.empty();
    }

    ManualPage page_;
};

TEST_P(ManualPageTest, HasTheSectionsOfAManualPage)
{
    for (const char* name : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS",
                             "EXAMPLES", "SEE ALSO"})
        EXPECT_TRUE(page_.sections.count(name)) << "no section " << name;
    for (const char* variable : {"VARNELLO_CODEPAGE", "VARNELLO_JOURNAL", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        EXPECT_TRUE(HasWord(page_.sections["ENVIRONMENT"], variable)) << variable << " is not in ENVIRONMENT";
    EXPECT_TRUE(HasWord(page_.sections["FILES"], "settings.ini"));
    EXPECT_TRUE(HasWord(page_.sections["FILES"], "journal"));
}

TEST_P(ManualPageTest, DocumentsEveryOptionCommandAndArgumentOfHelp)
{
    ProgramSurface surface;
    if (!ReadHelp(surface))
        GTEST_SKIP() << GetParam().name << " shows no options with --help yet";

    const std::string synopsisAndOptions = page_.sections["SYNOPSIS"] + page_.sections["OPTIONS"];
    for (const std::string& option : surface.top.options)
        EXPECT_TRUE(HasWord(synopsisAndOptions, option)) << option << " is not in SYNOPSIS or OPTIONS";
    for (const std::string& argument : surface.top.arguments)
        EXPECT_TRUE(HasWord(synopsisAndOptions, argument)) << argument << " is not in SYNOPSIS or OPTIONS";

    // A command's own options are documented in its subsection of COMMANDS;
    // those it shares with the program (--help) once, under OPTIONS.
    for (const auto& [command, help] : surface.commands) {
        SCOPED_TRACE("command " + command);
        ASSERT_TRUE(page_.subsections["COMMANDS"].count(command)) << "no subsection for " << command;
        const std::string& text = page_.subsections["COMMANDS"][command];
        for (const std::string& option : help.options) {
            if (!surface.top.options.count(option)) {
                EXPECT_TRUE(HasWord(text, option)) << option << " is not documented";
            }
        }
        for (const std::string& argument : help.arguments)
            EXPECT_TRUE(HasWord(text, argument)) << argument << " is not documented";
    }
    // And nothing documented that the program no longer has.
    for (const auto& [name, text] : page_.subsections["COMMANDS"])
        EXPECT_TRUE(surface.commands.count(name)) << "the page documents " << name << ", which --help does not list";
}

// Each synopsis shows every option of its command (one of its names) and
// every argument: a reader of the synopsis alone misses none.
TEST_P(ManualPageTest, EverySynopsisShowsEveryOptionAndArgument)
{
    ProgramSurface surface;
    if (!ReadHelp(surface))
        GTEST_SKIP() << GetParam().name << " shows no options with --help yet";

    const auto check = [&](const std::string& synopsis, const PackagingTest::HelpText& help, bool shared) {
        for (const PackagingTest::HelpEntry& entry : help.optionEntries) {
            // --help, which every command takes, is shown once, at the top.
            if (shared && std::all_of(entry.names.begin(), entry.names.end(),
                                      [&](const std::string& n) { return surface.top.options.count(n) > 0; }))
                continue;
            const bool shown = std::any_of(entry.names.begin(), entry.names.end(),
                                           [&](const std::string& n) { return HasWord(synopsis, n); });
            EXPECT_TRUE(shown) << entry.names.back() << " is not in the synopsis:\n" << synopsis;
        }
        for (const std::string& argument : help.arguments)
            EXPECT_TRUE(HasWord(synopsis, argument)) << argument << " is not in the synopsis:\n" << synopsis;
    };
    if (surface.commands.empty())
        check(page_.sections["SYNOPSIS"], surface.top, false);
    for (const auto& [command, help] : surface.commands) {
        SCOPED_TRACE("command " + command);
        const std::string& text = page_.subsections["COMMANDS"][command];
        check(text.substr(0, text.find("\n.PP")), help, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPageTest, ::testing::ValuesIn(PageRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliManualPage, ExitStatusListsEveryExitCode)
{
    ManualPage page = ReadManualPage(std::string(VARNELLO_SOURCE_DIR) + "/man/varnello-cli.1.in");
    for (int code : {VarnelloCli::ExitOk, VarnelloCli::ExitSomeFailed, VarnelloCli::ExitUsage})
        EXPECT_NE(page.sections["EXIT STATUS"].find(".B " + std::to_string(code) + "\n"), std::string::npos)
            << "exit status " << code << " is not described";
}

}  // namespace

namespace {

// The page as a reader sees its words: each macro's arguments kept (joined
// without a space where the macro alternates fonts, as .BR does), quotes
// dropped, all on one line with single spaces.
std::string ReaderText(const std::string& source)
{
    std::istringstream in(Unescape(TestSupport::ReadAll(source)));
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".\\\""))
            continue;
        if (line.starts_with(".")) {
            const std::string macro = line.substr(1, line.find(' ') == std::string::npos ? std::string::npos
                                                                                          : line.find(' ') - 1);
            const bool alternates = macro.size() == 2 && std::string("BIR").find(macro[0]) != std::string::npos &&
                                    std::string("BIR").find(macro[1]) != std::string::npos;
            std::string rest = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
            std::string words;
            bool quoted = false;
            for (char c : rest) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == ' ' && !quoted && alternates)
                    continue;
                else
                    words += c;
            }
            line = words;
        }
        text += line + ' ';
    }
    std::string collapsed;
    for (char c : text)
        if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' '))
            collapsed += c;
    return collapsed;
}

using TestSupport::Audio;
using TestSupport::ReadAll;
using TestSupport::RunCliInProcess;
using TestSupport::WriteAll;

std::size_t RunsInTheJournal()
{
    const auto r = RunCliInProcess({"history", "--json"});
    return static_cast<std::size_t>(std::count(r.out.begin(), r.out.end(), '\n'));
}

// A rule the manual page of varnello-cli states, in its own words, and a check
// of the program against it: the two change together or the row fails.
struct RuleRow {
    const char* name;
    const char* words;
    // Empty when the program keeps the rule, else what it did instead.
    std::string (*check)(const TestSupport::TempDir& dir);
};

std::ostream& operator<<(std::ostream& os, const RuleRow& row) { return os << row.name; }

std::string BatchLines(const std::string& dir, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"batch", dir, "--subdirs"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCliInProcess(args).out;
}

const RuleRow RuleRows[] = {
    {"entries_in_the_order_of_their_name_bytes", "Entries are walked in the order of their name bytes",
     [](const TestSupport::TempDir& dir) -> std::string {
         for (const char* name : {"b - 1.mp3", "\xC3\xA9 - 4.mp3", "B - 2.mp3", "a - 3.mp3"})
             WriteAll(dir / name, Audio(300));
         const std::string out = BatchLines(dir.Path().string());
         const std::string expected = dir / "B - 2.mp3" + " - Success\n" + dir / "a - 3.mp3" + " - Success\n" +
                                      dir / "b - 1.mp3" + " - Success\n" + dir / "\xC3\xA9 - 4.mp3" + " - Success\n";
         return out == expected ? "" : out;
     }},
    {"no_directory_entered_twice", "no directory is entered twice",
     [](const TestSupport::TempDir& dir) -> std::string {
         std::filesystem::create_directory(dir / "sub");
         WriteAll(dir / "sub/A - B.mp3", Audio(300));
         std::filesystem::create_directory_symlink("..", dir / "sub/up");
         std::filesystem::create_directory_symlink("sub", dir / "again");
         const std::string out = BatchLines(dir.Path().string());
         return std::count(out.begin(), out.end(), '\n') == 1 ? "" : out;
     }},
    {"links_of_another_user_are_refused",
     "is followed only when its owner is the user running the program, the owner of what it leads to, or root; any "
     "other is refused as \"link owned by another user\". ",
     [](const TestSupport::TempDir& dir) -> std::string {
         if (::geteuid() != 0)
             return "";  // only root can give a link to another user; the rows below still run
         std::filesystem::create_directory(dir / "top");
         std::filesystem::create_directory(dir / "elsewhere");
         WriteAll(dir / "elsewhere/X - Y.mp3", Audio(300));
         std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "top/mine");
         std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "top/theirs");
         std::filesystem::create_symlink(dir / "elsewhere/X - Y.mp3", dir / "top/Their - Song.mp3");
         for (const char* link : {"top/theirs", "top/Their - Song.mp3"})
             if (::lchown((dir / link).c_str(), TestSupport::NobodyId, TestSupport::NobodyId) != 0)
                 return "cannot give the link to another user";
         const std::string out = BatchLines(dir / "top");
         const std::string expected = dir / "top/Their - Song.mp3" + " - Error\n" + dir / "top/mine/X - Y.mp3" +
                                      " - Success\nError Opening Directory!\n";
         const auto r = RunCliInProcess({"batch", dir / "top", "--subdirs", "--dry-run"});
         if (r.err.find("link owned by another user") == std::string::npos)
             return "no reason given: " + r.err;
         return out == expected ? "" : out;
     }},
    {"a_value_too_long_is_a_usage_error",
     "A value too long for its field (30 characters, 4 for the year) or a character that the code page cannot "
     "hold is a usage error",
     [](const TestSupport::TempDir& dir) -> std::string {
         WriteAll(dir / "a.mp3", Audio(300));
         for (const std::vector<std::string>& args :
              {std::vector<std::string>{"--title", std::string(31, 'x')}, {"--year", "19999"}, {"--artist", "\xE2\x82\xAC\xE2\x98\x83"}}) {
             std::vector<std::string> all = {"write", dir / "a.mp3"};
             all.insert(all.end(), args.begin(), args.end());
             const auto r = RunCliInProcess(all);
             if (r.exitCode != 2 || ReadAll(dir / "a.mp3") != Audio(300))
                 return args[0] + ": exit " + std::to_string(r.exitCode) + " " + r.err;
         }
         return "";
     }},
    {"remove_leaves_a_file_without_a_tag", "A file without a tag is left as it is.",
     [](const TestSupport::TempDir& dir) -> std::string {
         WriteAll(dir / "a.mp3", Audio(300));
         const auto r = RunCliInProcess({"remove", dir / "a.mp3"});
         return r.exitCode == 0 && ReadAll(dir / "a.mp3") == Audio(300) ? "" : r.out + r.err;
     }},
    {"quiet_keeps_errors_and_the_summary",
     "No line per file (nor, with --dry-run, a record per file) and no warnings; errors and the summary stay, "
     "without the count of warnings.",
     [](const TestSupport::TempDir& dir) -> std::string {
         WriteAll(dir / "NoDash.mp3", Audio(300));
         WriteAll(dir / "A - B.mp3", Audio(300));
         for (const char* mode : {"--dry-run", "--preserve-mtime"}) {
             const auto r = RunCliInProcess({"batch", dir.Path().string(), "-q", mode});
             const std::string summary = std::string("2 files: 2 ") +
                                         (std::string(mode) == "--dry-run" ? "to tag" : "tagged") + ", 0 errors\n";
             if (!r.out.empty() || r.err != summary)
                 return std::string(mode) + ": " + r.out + "|" + r.err;
         }
         return "";
     }},
    {"no_files_found", "a run that finds nothing prints \"No Files Found!\"",
     [](const TestSupport::TempDir& dir) -> std::string {
         const std::string out = BatchLines(dir.Path().string());
         return out == "No Files Found!\n" ? "" : out;
     }},
    {"a_list_of_files_is_one_run",
     "However many files they name, they make one run of the journal, which one undo takes back.",
     [](const TestSupport::TempDir& dir) -> std::string {
         std::string list;
         for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) {
             WriteAll(dir / name, Audio(300));
             list += dir / name + '\0';
         }
         const std::size_t before = RunsInTheJournal();
         const auto r = RunCliInProcess({"write", "--album", "X", "--files-from", "-", "-0"}, &list);
         if (r.exitCode != 0 || RunsInTheJournal() != before + 1)
             return "not one run: " + r.err;
         const auto undo = RunCliInProcess({"undo"});
         for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
             if (ReadAll(dir / name) != Audio(300))
                 return std::string(name) + " was not undone: " + undo.err;
         return "";
     }},
    {"a_run_is_undone_only_once", "A run is undone only once",
     [](const TestSupport::TempDir& dir) -> std::string {
         WriteAll(dir / "a.mp3", Audio(300));
         RunCliInProcess({"write", dir / "a.mp3", "--title", "One"});
         const std::string runs = RunCliInProcess({"history", "--json"}).out;
         std::smatch id;
         if (!std::regex_search(runs, id, std::regex("\"id\":\"([^\"]+)\"")))
             return "no run in the history: " + runs;
         RunCliInProcess({"undo"});
         RunCliInProcess({"write", dir / "a.mp3", "--title", "Two"});
         const std::string written = ReadAll(dir / "a.mp3");
         // Naming the undone run again puts nothing back.
         const auto again = RunCliInProcess({"undo", id[1].str()});
         return ReadAll(dir / "a.mp3") == written && written != Audio(300) ? "" : again.out + again.err;
     }},
};

class CliManualPageRules : public ::testing::TestWithParam<RuleRow> {};

TEST_P(CliManualPageRules, ThePageStatesTheRuleAndTheProgramKeepsIt)
{
    static const std::string page = ReaderText(std::string(VARNELLO_SOURCE_DIR) + "/man/varnello-cli.1.in");
    EXPECT_NE(page.find(GetParam().words), std::string::npos) << "the page no longer says: " << GetParam().words;
    TestSupport::TempDir dir;
    EXPECT_EQ(GetParam().check(dir), "");
}

INSTANTIATE_TEST_SUITE_P(Rules, CliManualPageRules, ::testing::ValuesIn(RuleRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
