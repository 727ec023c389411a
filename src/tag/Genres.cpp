#include "tag/Genres.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace TaggerModule {
namespace {

using namespace std::string_view_literals;

// Position is meaning here: 0 is "Blues" and 17 is "Rock". Inserting, removing or sorting entries
// would renumber those after them. The literals live for the whole program, so views of them may
// be handed out freely.
static constexpr std::array<std::string_view, GenreNameCount> Names = {
    "Blues"sv, "Classic Rock"sv, "Country"sv, "Dance"sv, "Disco"sv, "Funk"sv, "Grunge"sv, "Hip-Hop"sv, "Jazz"sv,
    "Metal"sv, "New Age"sv, "Oldies"sv, "Other"sv, "Pop"sv, "R&B"sv, "Rap"sv, "Reggae"sv, "Rock"sv, "Techno"sv,
    "Industrial"sv, "Alternative"sv, "Ska"sv, "Death Metal"sv, "Pranks"sv, "Soundtrack"sv, "Euro-Techno"sv,
    "Ambient"sv, "Trip-Hop"sv, "Vocal"sv, "Jazz+Funk"sv, "Fusion"sv, "Trance"sv, "Classical"sv, "Instrumental"sv,
    "Acid"sv, "House"sv, "Game"sv, "Sound Clip"sv, "Gospel"sv, "Noise"sv, "Alt. Rock"sv, "Bass"sv, "Soul"sv,
    "Punk"sv, "Space"sv, "Meditative"sv, "Instrumental Pop"sv, "Instrumental Rock"sv, "Ethnic"sv, "Gothic"sv,
    "Darkwave"sv, "Techno-Industrial"sv, "Electronic"sv, "Pop-Folk"sv, "Eurodance"sv, "Dream"sv, "Southern Rock"sv,
    "Comedy"sv, "Cult"sv, "Gangsta Rap"sv, "Top 40"sv, "Christian Rap"sv, "Pop/Funk"sv, "Jungle"sv,
    "Native American"sv, "Cabaret"sv, "New Wave"sv, "Psychedelic"sv, "Rave"sv, "Showtunes"sv, "Trailer"sv,
    "Lo-Fi"sv, "Tribal"sv, "Acid Punk"sv, "Acid Jazz"sv, "Polka"sv, "Retro"sv, "Musical"sv, "Rock & Roll"sv,
    "Hard Rock"sv, "Folk"sv, "Folk-Rock"sv, "National Folk"sv, "Swing"sv, "Fast-Fusion"sv, "Bebop"sv, "Latin"sv,
    "Revival"sv, "Celtic"sv, "Bluegrass"sv, "Avantgarde"sv, "Gothic Rock"sv, "Progressive Rock"sv,
    "Psychedelic Rock"sv, "Symphonic Rock"sv, "Slow Rock"sv, "Big Band"sv, "Chorus"sv, "Easy Listening"sv,
    "Acoustic"sv, "Humour"sv, "Speech"sv, "Chanson"sv, "Opera"sv, "Chamber Music"sv, "Sonata"sv, "Symphony"sv,
    "Booty Bass"sv, "Primus"sv, "Porn Groove"sv, "Satire"sv, "Slow Jam"sv, "Club"sv, "Tango"sv, "Samba"sv,
    "Folklore"sv, "Ballad"sv, "Power Ballad"sv, "Rhythmic Soul"sv, "Freestyle"sv, "Duet"sv, "Punk Rock"sv,
    "Drum Solo"sv, "A Cappella"sv, "Euro-House"sv, "Dance Hall"sv, "Goa"sv, "Drum & Bass"sv, "Club-House"sv,
    "Hardcore"sv, "Terror"sv, "Indie"sv, "BritPop"sv, "Afro-Punk"sv, "Polsk Punk"sv, "Beat"sv,
    "Christian Gangsta Rap"sv, "Heavy Metal"sv, "Black Metal"sv, "Crossover"sv, "Contemporary Christian"sv,
    "Christian Rock"sv, "Merengue"sv, "Salsa"sv, "Thrash Metal"sv, "Anime"sv, "JPop"sv, "Synthpop"sv, "Abstract"sv,
    "Art Rock"sv, "Baroque"sv, "Bhangra"sv, "Big Beat"sv, "Breakbeat"sv, "Chillout"sv, "Downtempo"sv, "Dub"sv,
    "EBM"sv, "Eclectic"sv, "Electro"sv, "Electroclash"sv, "Emo"sv, "Experimental"sv, "Garage"sv, "Global"sv,
    "IDM"sv, "Illbient"sv, "Industro-Goth"sv, "Jam Band"sv, "Krautrock"sv, "Leftfield"sv, "Lounge"sv,
    "Math Rock"sv, "New Romantic"sv, "Nu-Breakz"sv, "Post-Punk"sv, "Post-Rock"sv, "Psytrance"sv, "Shoegaze"sv,
    "Space Rock"sv, "Trop Rock"sv, "World Music"sv, "Neoclassical"sv, "Audiobook"sv, "Audio Theatre"sv,
    "Neue Deutsche Welle"sv, "Podcast"sv, "Indie Rock"sv, "G-Funk"sv, "Dubstep"sv, "Garage Rock"sv, "Psybient"sv,
};

// The names other taggers write for some of the same numbers (id3lib,
// eyeD3, TagLib, Winamp's own older lists), taken as they are.
struct GenreAlias {
    std::string_view name;
    std::uint8_t genre;
};
static constexpr std::array<GenreAlias, 8> Aliases = {{
    {"AlternRock"sv, 40},
    {"Alternative Rock"sv, 40},
    {"Gangsta"sv, 59},
    {"Pop / Funk"sv, 62},
    {"Pop-Funk"sv, 62},
    {"Fast Fusion"sv, 84},
    {"Bebob"sv, 85},
    {"A capella"sv, 123},
}};

// Spaces and tabs around a typed name are not part of it.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact and the locale plays no
// part.
constexpr char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualFolded(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal takes b's length on trust.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

// Levenshtein distance without regard to ASCII case.
std::size_t Distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row stands for the whole table: row[j] is the distance from the part of a read so
        // far to the first j bytes of b. diagonal keeps the previous row's left neighbour, which
        // the loop overwrites. For "rok" against "rock" the rows run 0 1 2 3 4, 1 0 1 2 3, 2 1 0 1
        // 2, 3 2 1 1 1, so the distance is 1.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string_view GenreName(int genre)
{
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    if (genre < 0 || static_cast<std::size_t>(genre) >= Names.size())
        return {};
    return Names[static_cast<std::size_t>(genre)];
}

std::optional<std::uint8_t> GenreFromName(std::string_view utf8Name)
{
    const std::string_view name = Trimmed(utf8Name);
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (EqualFolded(Names[i], name))
            return static_cast<std::uint8_t>(i);
    }
    for (const GenreAlias& alias : Aliases) {
        if (EqualFolded(alias.name, name))
            return alias.genre;
    }
    return std::nullopt;
}

std::string_view NearestGenreName(std::string_view utf8Name)
{
    return NearestName(Trimmed(utf8Name), Names);
}

std::string_view NearestName(std::string_view typed, std::span<const std::string_view> candidates)
{
    if (typed.empty())
        return {};
    // A typed beginning ("hip") is the likeliest intent.
    for (std::string_view name : candidates) {
        // The first match in candidate order wins: "hard" gives "Hard Rock", which stands before
        // "Hardcore".
        if (StartsFolded(name, typed))
            return name;
    }
    // Otherwise the fewest edits, when they leave most of what was typed.
    const std::size_t allowed = std::max<std::size_t>(2, typed.size() / 3);
    // The result is a view of a candidate's own text, so it lasts only as long as that text.
    std::string_view best;
    // Starting one above the limit lets a single comparison enforce both limit and minimum.
    // "regae" has five bytes, so two edits are allowed, and "Reggae" wins with one. On a tie the
    // earlier candidate stays; with none inside the limit the result is empty.
    std::size_t bestDistance = allowed + 1;
    for (std::string_view name : candidates) {
        const std::size_t d = Distance(name, typed);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace TaggerModule
