// The manual pages document every command, option and argument that the
// programs' --help shows, and have the sections a manual page is read for.

#include "HelpSurface.h"
#include "cli/Cli.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
