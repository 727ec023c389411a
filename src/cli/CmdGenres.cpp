#include "cli/Commands.h"

#include "cli/Cli.h"
#include "cli/Output.h"
#include "tag/Genres.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace VarnelloCli {
namespace {

struct GenresOptions {
    bool json = false;
};

void RunGenres(const GenresOptions& options, Context& context)
{
    // The output is tested before each genre, so a failed stream ends the loop early.
    for (std::size_t genre = 0; genre < TaggerModule::GenreNameCount && !context.OutputFailed(); ++genre) {
        const std::string_view name = TaggerModule::GenreName(static_cast<int>(genre));
        if (options.json) {
            JsonWriter json;
            json.Field("command", "genres");
            json.Field("result", "ok");
            json.Field("genre", genre);
            json.Field("genreName", name);
            context.out << json.Line();
        } else {
            context.out << genre << ' ' << name << '\n';
        }
    }
}

}  // namespace

void RegisterGenres(CLI::App& app, Context& context)
{
    auto options = std::make_shared<GenresOptions>();
    CLI::App* sub = app.add_subcommand("genres", "List the genre names --genre accepts, with their numbers.");
    sub->add_flag("--json", options->json, "Print one JSON object per genre per line (see " VARNELLO_JSON_DOC ")");
    sub->callback([options, &context] { RunGenres(*options, context); });
}

}  // namespace VarnelloCli
