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

struct HelpText {
    std::set<std::string> options;      // "-f", "--format", ...
    std::vector<std::string> commands;  // in the order shown
    std::vector<std::string> arguments; // positional names: "FILE", "DIR", ...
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
inline HelpText ParseHelp(const std::string& text)
{
    constexpr std::size_t EntryIndentLimit = 8;
    HelpText help;
    std::istringstream in(text);
    std::string line, section;
    static const std::regex optionName(R"((?:^|[ ,])(--?[A-Za-z0-9?][-A-Za-z0-9]*))");
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            if (line.back() == ':')
                section = line.substr(0, line.size() - 1);
            continue;
        }
        if (line.find_first_not_of(' ') >= EntryIndentLimit)
            continue;
        const std::string entry = Trim(line);
        const std::string names = entry.substr(0, entry.find("  "));
        if (names.starts_with('-')) {
            for (std::sregex_iterator it(names.begin(), names.end(), optionName), end; it != end; ++it)
                help.options.insert((*it)[1]);
        } else if (section == "Subcommands" || section == "Commands") {
            help.commands.push_back(names.substr(0, names.find(' ')));
        } else if (section == "Positionals" || section == "Arguments") {
            help.arguments.push_back(names.substr(0, names.find(' ')));
        }
    }
    return help;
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
