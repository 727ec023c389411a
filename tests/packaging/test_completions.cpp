// The shell completions of varnello-cli know every command and option that
// its --help shows, and bash, zsh and fish offer them when asked.

#include "HelpSurface.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using PackagingTest::HasWord;
using PackagingTest::ProgramSurface;
using TestSupport::RunShellWithErrors;
using TestSupport::ShellQuote;

namespace {

// Runs the program once for its own help and once for each command, on the first call. The tests
// in the same process then share the result, which stays constant.
const ProgramSurface& CliSurface()
{
    static const ProgramSurface surface = PackagingTest::ReadSurface(VARNELLO_CLI_PATH);
    return surface;
}

// Returns the path unquoted, so it can be opened directly; a caller that puts it into a shell
// command has to quote it.
std::string Script(const char* name)
{
    return std::string(VARNELLO_SOURCE_DIR) + "/completions/" + name;
}

// The exit status of command -v tells whether the shell can find the tool. The name goes into the
// command unquoted, so it must be a plain word.
bool Have(const char* tool)
{
    return TestSupport::RunShell(std::string("command -v ") + tool + " >/dev/null").exitCode == 0;
}

// The name is the suffix of the test name and also selects the fish spelling of options, so it
// must stay exactly "fish" there.
struct ScriptRow {
    const char* name;
    const char* file;
};

std::ostream& operator<<(std::ostream& os, const ScriptRow& row) { return os << row.name; }

const ScriptRow ScriptRows[] = {
    {"bash", "varnello-cli.bash"},
    {"zsh", "_varnello-cli"},
    {"fish", "varnello-cli.fish"},
};

class CompletionScriptTest : public ::testing::TestWithParam<ScriptRow> {};

TEST_P(CompletionScriptTest, NamesEveryCommandAndOption)
{
    const ProgramSurface& surface = CliSurface();
    // Without this check an empty command list would let the loops over commands pass without
    // testing anything.
    ASSERT_FALSE(surface.top.commands.empty()) << "varnello-cli --help lists no commands";
    const std::string text = TestSupport::ReadAll(Script(GetParam().file));
    ASSERT_FALSE(text.empty()) << Script(GetParam().file) << " is missing";

    // fish names options without their dashes (-l json, -s f).
    const auto names = [&](const std::string& option) {
        if (std::string(GetParam().name) != "fish")
            return HasWord(text, option);
        // "--format" is looked up as "-l format" and "-f" as "-s f". ParseHelp accepts an option
        // only with a character other than a dash after its dashes, so the bare name is never
        // empty.
        const std::string bare = option.substr(option.find_first_not_of('-'));
        return HasWord(text, (option.rfind("--", 0) == 0 ? "-l " : "-s ") + bare);
    };
    for (const std::string& command : surface.top.commands)
        EXPECT_TRUE(HasWord(text, command)) << "no command " << command;
    for (const std::string& option : surface.top.options)
        EXPECT_TRUE(names(option)) << "no option " << option;
    // An option counts wherever it stands in the script, even under another command.
    // ShellOffersTest checks that it belongs to the right one.
    for (const auto& [command, help] : surface.commands)
        for (const std::string& option : help.options)
            EXPECT_TRUE(names(option)) << "no option " << option << " of " << command;
}

INSTANTIATE_TEST_SUITE_P(Shells, CompletionScriptTest, ::testing::ValuesIn(ScriptRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What a shell offers for the words of a command line, the last one being
// completed; the script is loaded as the shell would load it.
struct ShellRow {
    // Serves both as the executable that Have looks for and as the suffix of the test name.
    const char* name;
    // Builds a command line that prints the offers one per line and exits with 0 on success, which
    // is what Offered expects.
    std::string (*command)(const std::vector<std::string>& words);
};

std::ostream& operator<<(std::ostream& os, const ShellRow& row) { return os << row.name; }

// Quoted words suit a shell array, where each must stay one element. Unquoted, they form the line
// as typed: {"varnello-cli", ""} gives "varnello-cli " with a trailing space, which tells the
// shell that a new word begins.
std::string Joined(const std::vector<std::string>& words, bool quoted)
{
    std::string line;
    for (const std::string& w : words)
        line += (line.empty() ? "" : " ") + (quoted ? ShellQuote(w) : w);
    return line;
}

// The two expansions cut the function name out of the text after "-F ". The function gets the
// command, the word being completed and the word before it; with two words COMP_CWORD is 2 - 1 =
// 1. An empty COMPREPLY still prints one blank line, which Offered drops.
std::string BashCompletion(const std::vector<std::string>& words)
{
    // The function that `complete -p` names is called as bash calls it.
    const std::string script =
        "source " + ShellQuote(Script("varnello-cli.bash")) +
        " && spec=$(complete -p varnello-cli) || exit 3\n"
        "function=${spec#*-F }; function=${function%% *}\n"
        "COMP_WORDS=(" + Joined(words, true) + ")\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "\"$function\" varnello-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    return "bash --norc --noprofile -c " + ShellQuote(script);
}

// Fish prints a candidate, a tab and its description, so the split keeps only the first field. The
// typed line is quoted as one argument, and the whole script once more for the outer shell.
std::string FishCompletion(const std::vector<std::string>& words)
{
    const std::string script = "source " + ShellQuote(Script("varnello-cli.fish")) +
                               "; complete --do-complete=" + ShellQuote(Joined(words, false)) +
                               " | string split -f 1 \\t";
    return "fish --no-config -c " + ShellQuote(script);
}

// The helper script gets the completions directory, a temporary file for the offers and the typed
// line, and the timeout ends a session that hangs. The exit status is saved before rm runs, so the
// cleanup cannot hide a failure.
std::string ZshCompletion(const std::vector<std::string>& words)
{
    const std::string script = "out=$(mktemp) && timeout 30 zsh -f " +
                               ShellQuote(std::string(VARNELLO_SOURCE_DIR) + "/tests/packaging/zsh-complete.zsh") +
                               " " + ShellQuote(std::string(VARNELLO_SOURCE_DIR) + "/completions") + " \"$out\" " +
                               ShellQuote(Joined(words, false)) + " && sort -u \"$out\"; status=$?; rm -f \"$out\"; exit $status";
    return "sh -c " + ShellQuote(script);
}

const ShellRow ShellRows[] = {
    {"bash", BashCompletion},
    {"zsh", ZshCompletion},
    {"fish", FishCompletion},
};

class ShellOffersTest : public ::testing::TestWithParam<ShellRow> {
protected:
    // A skip in SetUp keeps the test body from running, so a missing shell is reported as skipped
    // and not as failed.
    void SetUp() override
    {
        if (!Have(GetParam().name))
            GTEST_SKIP() << GetParam().name << " is not installed (scripts/deps.sh installs it)";
    }

    std::set<std::string> Offered(const std::vector<std::string>& words)
    {
        const auto r = RunShellWithErrors(GetParam().command(words));
        // Not a fatal check, since GoogleTest allows those only in functions that return void; the
        // output is still parsed after a failure.
        EXPECT_EQ(r.exitCode, 0) << "completing '" << Joined(words, false) << "' failed: " << r.err;
        std::set<std::string> offered;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                offered.insert(line);
        return offered;
    }

    // Checks one direction only: extra offers pass, and a test that forbids them has to check that
    // itself.
    static void ExpectAll(const std::set<std::string>& offered, const std::set<std::string>& wanted,
                          const std::vector<std::string>& words)
    {
        for (const std::string& w : wanted)
            EXPECT_TRUE(offered.count(w)) << "'" << Joined(words, false) << "' does not offer " << w;
    }
};

TEST_P(ShellOffersTest, EveryCommandAtTheStart)
{
    const ProgramSurface& surface = CliSurface();
    ASSERT_FALSE(surface.top.commands.empty());
    const std::vector<std::string> words = {"varnello-cli", ""};
    const std::set<std::string> offered = Offered(words);
    ExpectAll(offered, {surface.top.commands.begin(), surface.top.commands.end()}, words);
    // Together with ExpectAll, equal sizes mean equal sets, provided that the help lists each
    // command once.
    EXPECT_EQ(offered.size(), surface.top.commands.size()) << "offers more than the commands";
}

TEST_P(ShellOffersTest, TheProgramsOptions)
{
    const std::vector<std::string> words = {"varnello-cli", "-"};
    ExpectAll(Offered(words), CliSurface().top.options, words);
}

// The second loop adds the reverse check, so an option that belongs only to another command or to
// the program itself fails here.
TEST_P(ShellOffersTest, EachCommandsOptionsAndOnlyThose)
{
    for (const auto& [command, help] : CliSurface().commands) {
        const std::vector<std::string> words = {"varnello-cli", command, "-"};
        const std::set<std::string> offered = Offered(words);
        ExpectAll(offered, help.options, words);
        for (const std::string& option : offered)
            EXPECT_TRUE(help.options.count(option)) << "'" << Joined(words, false) << "' offers " << option << ", unknown to "
                                                    << command;
    }
}

// The names come from the program (`varnello-cli genres`), the built one here.
// A name with a space is one word for the shell: bash offers it escaped, zsh
// and fish quote it themselves.
TEST_P(ShellOffersTest, GenreNamesAfterGenre)
{
    const std::string built = std::filesystem::path(VARNELLO_CLI_PATH).parent_path().string();
    const char* path = std::getenv("PATH");
    TestSupport::SetEnvironment("PATH", built + ":" + (path ? path : "/usr/bin:/bin"));
    const bool bash = std::string(GetParam().name) == "bash";
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> wanted;
        std::set<std::string> unwanted;
    };
    const Case cases[] = {
        {{"varnello-cli", "write", "--genre", "Ro"}, {"Rock", bash ? "Rock\\ \\&\\ Roll" : "Rock & Roll"}, {"Pop"}},
        {{"varnello-cli", "batch", "--genre", "Classic"}, {bash ? "Classic\\ Rock" : "Classic Rock"}, {"Rock"}},
        {{"varnello-cli", "parse", "--genre", "Jaz"}, {"Jazz", bash ? "Jazz+Funk" : "Jazz+Funk"}, {"Blues"}},
    };
    for (const Case& c : cases) {
        const std::set<std::string> offered = Offered(c.words);
        ExpectAll(offered, c.wanted, c.words);
        for (const std::string& name : c.unwanted)
            EXPECT_FALSE(offered.count(name)) << "'" << Joined(c.words, false) << "' offers " << name;
    }
    TestSupport::SetEnvironment("PATH", path ? path : "");
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellOffersTest, ::testing::ValuesIn(ShellRows),
                         [](const auto& info) { return std::string(info.param.name); });

// zsh -n parses the file without running it. The #compdef tag must be the very first line, because
// compinit reads it there to bind the file to the command.
TEST(ZshCompletion, IsValidZsh)
{
    if (!Have("zsh"))
        GTEST_SKIP() << "zsh is not installed (scripts/deps.sh installs it)";
    const auto r = RunShellWithErrors("zsh -n " + ShellQuote(Script("_varnello-cli")));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(TestSupport::ReadAll(Script("_varnello-cli")).rfind("#compdef varnello-cli\n", 0), 0u);
}

}  // namespace
