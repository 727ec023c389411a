#pragma once

#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace VarnelloCli {

// The options `parse` and `batch` share: how a name becomes a record.
struct RecordCommandOptions {
    std::string format = "%Artist% - %Title%";
    CLI::Option* formatOption = nullptr;
    bool truncLastSpace = false;
    bool trimSpaces = false;
    bool wholeSeparators = false;
    std::string comment;
    CLI::Option* commentOption = nullptr;
    std::string genre;
    CLI::Option* genreOption = nullptr;
    bool json = false;
    bool transliterate = false;

    bool SetsComment() const;
    bool SetsGenre() const;
    bool SetsFormat() const;
};

// Adds them to a command, with the help text of each said once.
void AddRecordOptions(CLI::App& command, RecordCommandOptions& options);

}  // namespace VarnelloCli
