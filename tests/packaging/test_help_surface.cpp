// The reading of --help that the tests of the manual pages and completions
// rest on, for the two layouts the programs print: CLI11's and Qt's.

#include "HelpSurface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// options is a set, so its order does not count; commands and arguments are vectors and must come
// out in the order of the help text.
struct HelpRow {
    const char* name;
    const char* text;
    std::set<std::string> options;
    std::vector<std::string> commands;
    std::vector<std::string> arguments;
};

std::ostream& operator<<(std::ostream& os, const HelpRow& row) { return os << row.name; }

// Words in the descriptions that look like options (--subdirs, --number, -x) must not be picked
// up, even on a continuation line as in the qt row. --genre stands under a heading of its own,
// "Fields:", and still counts as an option. Of "DIR TEXT REQUIRED" only DIR is the argument, and
// FILE|DIR stays one argument.
const HelpRow HelpRows[] = {
    {"cli11_program",
     "Writes ID3v1 tags.\n"
     "Usage: varnello-cli [OPTIONS] SUBCOMMAND\n\n"
     "Options:\n"
     "  -h,--help                   Print this help message and exit\n"
     "  --version                   Display program version information and exit\n\n"
     "Subcommands:\n"
     "  read                        Show the ID3v1 tag of each file.\n"
     "  batch                       Tags every MP3 file of a directory from its file name, as the --subdirs view.\n",
     {"-h", "--help", "--version"},
     {"read", "batch"},
     {}},
    {"cli11_command_with_group",
     "Usage: varnello-cli batch [OPTIONS] DIR\n\n"
     "Positionals:\n"
     "  DIR TEXT REQUIRED           The directory to walk\n\n"
     "Options:\n"
     "  -h,--help                   Print this help message and exit\n"
     "  -f,--format TEXT            Name format (default \"%Artist% - %Title%\")\n\n"
     "Fields:\n"
     "  --genre NAME                Genre by name, not --number\n",
     {"-h", "--help", "-f", "--format", "--genre"},
     {},
     {"DIR"}},
    {"qt",
     "Usage: varnello [options] [FILE|DIR]\n"
     "Writes ID3v1 tags into MP3 files\n\n"
     "Options:\n"
     "  -h, --help     Displays help on commandline options.\n"
     "  --help-all     Displays help including Qt specific options.\n"
     "  -v, --version  Displays version information.\n\n"
     "Arguments:\n"
     "  FILE|DIR       A file for the tag editor, or a directory for the batch\n"
     "                 view, as -x would.\n",
     {"-h", "--help", "--help-all", "-v", "--version"},
     {},
     {"FILE|DIR"}},
};

class HelpParsingTest : public ::testing::TestWithParam<HelpRow> {};

TEST_P(HelpParsingTest, FindsTheOptionsCommandsAndArguments)
{
    const HelpRow& row = GetParam();
    const PackagingTest::HelpText help = PackagingTest::ParseHelp(row.text);
    EXPECT_EQ(help.options, row.options);
    EXPECT_EQ(help.commands, row.commands);
    EXPECT_EQ(help.arguments, row.arguments);
}

// The row names become parts of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, HelpParsingTest, ::testing::ValuesIn(HelpRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordRow {
    const char* name;
    const char* text;
    const char* word;
    bool found;
};

std::ostream& operator<<(std::ostream& os, const WordRow& row) { return os << row.name; }

// The characters on both sides of a hit decide. -f occurs in --format from the second hyphen on,
// so the character before it matters; --dry is followed by a hyphen in --dry-run, so a hyphen
// continues a word, while the brackets of [--json] end it. In "--jsonl and --json" the first hit
// fails and the search has to go on to the second.
const WordRow WordRows[] = {
    {"alone", "[--json]", "--json", true},
    {"at_the_ends", "--json", "--json", true},
    {"inside_a_longer_option", "--format", "-f", false},
    {"prefix_of_a_longer_option", "--dry-run", "--dry", false},
    {"after_another_mention", "--jsonl and --json", "--json", true},
};

class HasWordTest : public ::testing::TestWithParam<WordRow> {};

TEST_P(HasWordTest, SeesOnlyTheWholeWord)
{
    EXPECT_EQ(PackagingTest::HasWord(GetParam().text, GetParam().word), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Words, HasWordTest, ::testing::ValuesIn(WordRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
