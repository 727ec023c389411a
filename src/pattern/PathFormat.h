#pragma once

// The extended reading of a name format: laid over the path of a file
// relative to the directory a run started in, one format level ("/") per
// path level, counted from the file's end; within a level every literal
// separator must stand whole in the text, at the first place from the left
// where the rest of the level can still match. Keywords are read in any
// letter case and take any text of their level.
//
// Matching a level looks at each character of its text a bounded number of
// times, whatever the format: each separator is searched for once, from where
// the one before it ended, by a search that never steps back in the text.

#include "pattern/NameFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TaggerModule {

// Whether a run reads its format (as the user wrote it, without the run's
// ".") the extended way: it asks for it, or the plain reading cannot hold
// the format (a "/", %Track%, %Skip%).
bool ReadsExtended(std::u16string_view format, bool wholeSeparators);

// The run's format without the "." the batch run appends to it.
std::u16string_view UserFormat(std::u16string_view strFormat);

// A file name without its extension: up to its last "."; the whole name when
// it has none.
std::u16string_view StemOf(std::u16string_view name);

// Why a path does not match.
enum class PathMismatch : std::uint8_t {
    None,
    TooFewLevels,    // the path has fewer levels than the format
    Separator,       // a literal is not in its level where the format needs it
    TrackNotNumber,  // the text %Track% takes is no number
};

// One keyword's value.
struct PathValue {
    FormatPiece piece = FormatPiece::Skip;
    std::u16string_view keyword;  // as the format spells it (a view of the format)
    std::size_t level = 0;        // 0: the file name, 1: its folder, 2: the folder above, ...
    std::u16string text;          // the text it took, as it stands in the path
};

struct PathMatch {
    bool matched = false;
    PathMismatch mismatch = PathMismatch::None;
    std::u16string_view piece;  // what did not match: the literal, "/" or the keyword (a view of the format)
    std::size_t level = 0;      // where, counted as PathValue::level

    // The values, in the format's order; all of them once matched.
    std::span<const PathValue> Values() const { return {values_.data(), count_}; }

private:
    friend class PathFormat;
    // Kept from one match to the next, their texts with their room, so that
    // a run matches file after file without allocating.
    std::vector<PathValue> values_;
    std::size_t count_ = 0;
};

class PathFormat {
public:
    // The format as the user wrote it (without the run's ".").
    explicit PathFormat(std::u16string_view format);

    const std::u16string& Text() const { return format_; }
    // The levels the format needs: its "/" plus one.
    std::size_t Levels() const { return segments_.size(); }
    // Whether a keyword of it sets the genre.
    bool SetsGenre() const { return setsGenre_; }
    // The keywords in the format's order, each with its level; their texts
    // are views of this format.
    struct Keyword {
        FormatPiece piece;
        std::u16string_view text;
        std::size_t level;
    };
    std::vector<Keyword> Keywords() const;

    // `levels` holds the last levels of a path, the file name last and
    // without its extension; a path with fewer than Levels() does not match.
    // Returns match.matched.
    bool Match(std::span<const std::u16string_view> levels, PathMatch& match) const;

private:
    struct Piece {
        FormatPiece piece;
        std::size_t begin;  // in format_
        std::size_t size;
        std::size_t table;  // literals: where their failure table starts in tables_
    };
    struct Segment {
        std::size_t first;  // pieces_[first, last)
        std::size_t last;
    };

    std::u16string_view TextOf(const Piece& piece) const { return std::u16string_view(format_).substr(piece.begin, piece.size); }
    bool MatchSegment(const Segment& segment, std::u16string_view text, std::size_t level, PathMatch& match) const;
    // The first place at or after `from` where the literal stands whole,
    // ending at or before `end`; npos when there is none.
    std::size_t Find(const Piece& literal, std::u16string_view text, std::size_t from, std::size_t end) const;

    std::u16string format_;
    std::vector<Piece> pieces_;
    std::vector<Segment> segments_;
    std::vector<std::uint32_t> tables_;  // the literals' failure tables, one after the other
    bool setsGenre_ = false;
};

// What an extended format holds that its writer may not mean: a "%Word%"
// inside literal text that is no keyword (any letter case would be one: it
// is matched as text), and a keyword followed at once by another, which
// leaves it empty (of no account for %Skip%). Each once, in order.
struct FormatNote {
    enum class Kind : std::uint8_t { UnknownKeyword, Adjacent };
    Kind kind;
    std::u16string_view token;  // the word, or the first keyword; views the format
    std::u16string_view next;   // Adjacent: the keyword that follows
};
std::vector<FormatNote> ExtendedFormatNotes(std::u16string_view format);

// The text %Track% took as a number: spaces, digits, spaces. False for any
// other text; `number` is then 0. A number too large for a track is 1000.
bool ReadTrackNumber(std::u16string_view text, unsigned& number);

}  // namespace TaggerModule
