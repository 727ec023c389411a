#include "cli/RecordOptions.h"

#include <CLI/CLI.hpp>

namespace VarnelloCli {

// The count tells an empty comment given on purpose from none at all, which the string cannot.
// Before AddRecordOptions the pointer is null and the answer false.
bool RecordCommandOptions::SetsComment() const
{
    return commentOption != nullptr && commentOption->count() > 0;
}

bool RecordCommandOptions::SetsGenre() const
{
    return genreOption != nullptr && genreOption->count() > 0;
}

bool RecordCommandOptions::SetsFormat() const
{
    return formatOption != nullptr && formatOption->count() > 0;
}

void AddRecordOptions(CLI::App& command, RecordCommandOptions& options)
{
    options.formatOption = command.add_option(
        "-f,--format", options.format,
        "Read each name by FORMAT, which describes it without its extension (default \"%Artist% - %Title%\")");
    command.add_flag("--trunc-last-space", options.truncLastSpace,
                     "Cut a value over 30 characters at its last space instead of its last character");
    command.add_flag("--trim-spaces", options.trimSpaces,
                     "Trim leading and trailing spaces of the name and the fields");
    command.add_flag("--whole-separators", options.wholeSeparators,
                     "Read the format's separators whole and its keywords in any letter case, as for a format "
                     "with \"/\", %Track% or %Skip%");
    options.commentOption =
        command.add_option("--comment", options.comment, "Set the comment to TEXT (even an empty one)");
    options.commentOption->type_name("TEXT");
    options.genreOption = command.add_option(
        "--genre", options.genre, "Set the genre: a number from 0 to 255 or a name (see varnello-cli genres)");
    options.genreOption->type_name("N|NAME");
    command.add_flag("--transliterate", options.transliterate,
                     "Write characters the code page cannot hold in Latin letters (\"Ω\" as \"O\") instead of \"?\"");
    command.add_flag("--json", options.json, "Print one JSON object per line (see " VARNELLO_JSON_DOC ")");
}

}  // namespace VarnelloCli
