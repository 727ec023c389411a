#pragma once

// What a program's --help offers (its options, commands and arguments), read
// from the help text itself so that a new option needs no edit in the tests
// of the manual pages and completions that must document it.

#include "support/CliRunner.h"

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace PackagingTest {

// One line of options or of commands: its names and what it says of them.
struct HelpEntry {
    std::vector<std::string> names;  // "-f", "--format"; or the command
    bool takesValue = false;         // "--title TEXT", "--genre N|NAME"
    std::string description;
};

struct HelpText {
    std::string description;             // of the program or the command
    std::set<std::string> options;       // "-f", "--format", ...
    std::vector<std::string> commands;   // in the order shown
    std::vector<std::string> arguments;  // positional names: "FILE", "DIR", ...
    std::vector<HelpEntry> optionEntries;
    std::vector<HelpEntry> commandEntries;
};

inline std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Understands the layouts of CLI11 and of QCommandLineParser: section headings
// end in ':' at the start of a line, entries are indented a little (a wrapped
// description much more), and an entry's names end at the first gap of two
// spaces before its description. An entry that starts with '-' is an option in
// whichever section (an option group has a heading of its own).
// The description of the program or command is its first line of text that
// is not the usage line, before the first section. A description too long
// for the entry's line starts on the next one, indented further.
inline HelpText ParseHelp(const std::string& text)
{
    constexpr std::size_t EntryIndentLimit = 8;
    HelpText help;
    std::istringstream in(text);
    std::string line, section;
    bool inSections = false;
    std::vector<HelpEntry>* lastEntries = nullptr;  // whose last entry may want its description
    static const std::regex optionName(R"((?:^|[ ,])(--?[A-Za-z0-9?][-A-Za-z0-9]*))");
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            if (line.back() == ':') {
                section = line.substr(0, line.size() - 1);
                inSections = true;
            } else if (!inSections && help.description.empty() && !line.starts_with("Usage:")) {
                help.description = Trim(line);
            }
            lastEntries = nullptr;
            continue;
        }
        if (line.find_first_not_of(' ') >= EntryIndentLimit) {
            if (lastEntries && !lastEntries->empty() && lastEntries->back().description.empty())
                lastEntries->back().description = Trim(line);
            continue;
        }
        const std::string entry = Trim(line);
        const std::size_t gap = entry.find("  ");
        const std::string names = entry.substr(0, gap);
        const std::string description = gap == std::string::npos ? "" : Trim(entry.substr(gap));
        lastEntries = nullptr;
        if (names.starts_with('-')) {
            HelpEntry option;
            for (std::sregex_iterator it(names.begin(), names.end(), optionName), end; it != end; ++it) {
                help.options.insert((*it)[1]);
                option.names.push_back((*it)[1]);
            }
            // Past the names, a word that is no option is the value's name.
            std::istringstream words(names);
            for (std::string word; words >> word;)
                option.takesValue = option.takesValue || !word.starts_with('-');
            option.description = description;
            help.optionEntries.push_back(option);
            lastEntries = &help.optionEntries;
        } else if (section == "Subcommands" || section == "Commands") {
            help.commands.push_back(names.substr(0, names.find(' ')));
            help.commandEntries.push_back({{help.commands.back()}, false, description});
            lastEntries = &help.commandEntries;
        } else if (section == "Positionals" || section == "Arguments") {
            help.arguments.push_back(names.substr(0, names.find(' ')));
        }
    }
    return help;
}

// Whether a description speaks as the others do, in the imperative ("Print",
// "Tag", "Write"): not in the third person ("Prints", "Tags") nor as a noun
// phrase ("The title", "One JSON object"). A rough test of the first word,
// which is all the help texts need.
inline bool IsImperative(const std::string& description)
{
    std::string word;
    for (char c : description) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        word += c;
    }
    if (word.empty())
        return false;
    static const std::set<std::string> notVerbs = {"The", "A", "An", "One", "Files", "Fields", "No", "Name", "Title",
                                                   "Artist", "Album", "Year", "Comment", "Genre", "Track", "Run"};
    if (notVerbs.count(word))
        return false;
    return !(word.size() > 2 && word.back() == 's' && word[word.size() - 2] != 's');
}

struct ProgramSurface {
    HelpText top;
    std::map<std::string, HelpText> commands;
};

// The program's --help, and that of each command it lists.
inline ProgramSurface ReadSurface(const std::string& program, const std::string& env = "")
{
    const auto run = [&](const std::string& args) {
        return TestSupport::RunShellWithErrors(env + " " + TestSupport::ShellQuote(program) + args + " </dev/null");
    };
    ProgramSurface surface;
    surface.top = ParseHelp(run(" --help").out);
    for (const std::string& command : surface.top.commands)
        surface.commands[command] = ParseHelp(run(" " + command + " --help").out);
    return surface;
}

// True when `word` stands in `text` on its own: not as a part of a longer
// option or name.
inline bool HasWord(const std::string& text, const std::string& word)
{
    auto isNamePart = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startOk = at == 0 || !isNamePart(text[at - 1]);
        const std::size_t after = at + word.size();
        const bool endOk = after == text.size() || !isNamePart(text[after]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

}  // namespace PackagingTest
