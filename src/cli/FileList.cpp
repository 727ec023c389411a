#include "cli/FileList.h"

#include "cli/Cli.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "platform/WholeInput.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace VarnelloCli {

std::vector<std::string> SplitFileList(const std::string& bytes, bool nulSeparated)
{
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t stop = bytes.find(end, start);
        if (stop == std::string::npos)
            stop = bytes.size();
        std::size_t length = stop - start;
        if (!nulSeparated && length > 0 && bytes[start + length - 1] == '\r')
            --length;
        if (length > 0)
            names.emplace_back(bytes, start, length);
        start = stop + 1;
    }
    return names;
}

void AddFileList(CLI::App& command, Context& context, FileList& list, const std::string& fileHelp)
{
    // The arguments are typed paths; the names of a list (find's, a listing)
    // are taken as they are.
    TypedPaths(command.add_option("FILE", list.files, fileHelp));
    TypedPaths(command.add_option("--files-from", list.listPath,
                                  "Take the files named in LIST too, one a line (\"-\": standard input), in the same run"))
        ->type_name("LIST");
    command.add_flag("-0,--null", list.nulSeparated,
                     "Read the names of --files-from as ended by NUL bytes, as find -print0 writes them");
    command.parse_complete_callback([&command, &context, &list] {
        if (list.nulSeparated && list.listPath.empty())
            throw EarlyExit{"-0 is for the names of --files-from, and there is no --files-from", ExitUsage};
        if (!list.listPath.empty()) {
            std::string bytes;
            const Platform::Error error = list.listPath == "-" ? context.readStandardInput(bytes)
                                                               : Platform::ReadWholeInput(list.listPath, bytes);
            if (error != Platform::Error::None) {
                const std::string shown = list.listPath == "-" ? "standard input" : DisplayPath(list.listPath);
                throw EarlyExit{"--files-from: " + shown + ": " + std::string(Platform::Describe(error)), ExitUsage};
            }
            std::vector<std::string> names = SplitFileList(bytes, list.nulSeparated);
            list.files.insert(list.files.end(), std::make_move_iterator(names.begin()),
                              std::make_move_iterator(names.end()));
            // A selection that found nothing (find, grep) is nothing to do, as with xargs -r.
            if (list.files.empty())
                throw EarlyExit{"", ExitOk};
        }
        if (list.files.empty())
            throw EarlyExit{command.get_name() + ": no file given (FILE... or --files-from LIST)", ExitUsage};
    });
}

}  // namespace VarnelloCli
