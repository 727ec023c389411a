#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace VarnelloCli {

struct Context;

// The files of a command that goes through a list of them: its FILE
// arguments, then with --files-from LIST the names that LIST holds (standard
// input for "-"), one a line or, with -0, each ended by a NUL byte. A
// selection of any size is thereby one run of the journal, which one undo
// takes back.
struct FileList {
    std::vector<std::string> files;
    std::string listPath;
    bool nulSeparated = false;
};

// Adds FILE..., --files-from and -0 to a command. Once the command's
// arguments are parsed, and before its callback runs, the names of the list
// are put after the FILE arguments; a list that cannot be read, or no file at
// all, is a usage error and the command does not run.
void AddFileList(CLI::App& command, Context& context, FileList& list, const std::string& fileHelp);

// The names of a list's bytes: lines (a CR before the LF taken off, as a
// Windows program writes them) or, nulSeparated, NUL-ended names kept byte for
// byte. Empty names are skipped.
std::vector<std::string> SplitFileList(const std::string& bytes, bool nulSeparated);

}  // namespace VarnelloCli
