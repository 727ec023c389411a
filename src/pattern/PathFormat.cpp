#include "pattern/PathFormat.h"

namespace TaggerModule {
namespace {

constexpr std::size_t NotFound = std::u16string_view::npos;

bool IsKeyword(FormatPiece piece)
{
    return piece != FormatPiece::Literal && piece != FormatPiece::Folder;
}

}  // namespace

std::vector<FormatNote> ExtendedFormatNotes(std::u16string_view format)
{
    std::vector<FormatNote> notes;
    auto add = [&](FormatNote note) {
        for (const FormatNote& said : notes)
            if (said.kind == note.kind && said.token == note.token && said.next == note.next)
                return;
        notes.push_back(note);
    };
    auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const std::vector<FormatToken> tokens = SplitFormat(format);
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const FormatToken& token = tokens[t];
        if (IsKeyword(token.piece)) {
            if (t + 1 < tokens.size() && IsKeyword(tokens[t + 1].piece) && token.piece != FormatPiece::Skip)
                add({FormatNote::Kind::Adjacent, token.text, tokens[t + 1].text});
            continue;
        }
        if (token.piece != FormatPiece::Literal)
            continue;
        const std::u16string_view text = token.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'%')
                continue;
            std::size_t end = i + 1;
            while (end < text.size() && isLetter(text[end]))
                ++end;
            if (end > i + 1 && end < text.size() && text[end] == u'%') {
                add({FormatNote::Kind::UnknownKeyword, text.substr(i, end - i + 1), {}});
                i = end - 1;  // the closing "%" may open the next one
            }
        }
    }
    return notes;
}

bool ReadsExtended(std::u16string_view format, bool wholeSeparators)
{
    return wholeSeparators || IsExtendedFormat(format);
}

std::u16string_view UserFormat(std::u16string_view strFormat)
{
    return strFormat.ends_with(u'.') ? strFormat.substr(0, strFormat.size() - 1) : strFormat;
}

std::u16string_view StemOf(std::u16string_view name)
{
    const std::size_t dot = name.rfind(u'.');
    return dot == NotFound ? name : name.substr(0, dot);
}

bool ReadTrackNumber(std::u16string_view text, unsigned& number)
{
    // A number far past a track's range stops growing here.
    constexpr unsigned Ceiling = 1000;
    number = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const std::size_t digits = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (number < Ceiling)
            number = number * 10 + static_cast<unsigned>(text[i] - u'0');
    }
    if (i == digits) {
        number = 0;
        return false;
    }
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i != text.size()) {
        number = 0;
        return false;
    }
    if (number > Ceiling)
        number = Ceiling;
    return true;
}

PathFormat::PathFormat(std::u16string_view format) : format_(format)
{
    segments_.push_back({0, 0});
    for (const FormatToken& token : SplitFormat(format_)) {
        if (token.piece == FormatPiece::Folder) {
            segments_.back().last = pieces_.size();
            segments_.push_back({pieces_.size(), pieces_.size()});
            continue;
        }
        Piece piece{token.piece, token.position, token.text.size(), 0};
        if (token.piece == FormatPiece::Literal) {
            // The length of the longest proper border of each prefix.
            piece.table = tables_.size();
            const std::u16string_view text = token.text;
            tables_.resize(tables_.size() + text.size());
            std::uint32_t* border = tables_.data() + piece.table;
            border[0] = 0;
            std::uint32_t k = 0;
            for (std::size_t i = 1; i < text.size(); ++i) {
                while (k > 0 && text[i] != text[k])
                    k = border[k - 1];
                if (text[i] == text[k])
                    ++k;
                border[i] = k;
            }
        }
        if (token.piece == FormatPiece::Genre)
            setsGenre_ = true;
        pieces_.push_back(piece);
    }
    segments_.back().last = pieces_.size();
}

std::vector<PathFormat::Keyword> PathFormat::Keywords() const
{
    std::vector<Keyword> keywords;
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        for (std::size_t i = segments_[s].first; i < segments_[s].last; ++i) {
            if (IsKeyword(pieces_[i].piece))
                keywords.push_back({pieces_[i].piece, TextOf(pieces_[i]), segments_.size() - 1 - s});
        }
    }
    return keywords;
}

std::size_t PathFormat::Find(const Piece& literal, std::u16string_view text, std::size_t from, std::size_t end) const
{
    const std::u16string_view pattern = TextOf(literal);
    const std::uint32_t* border = tables_.data() + literal.table;
    // Knuth, Morris and Pratt: the text is read once, left to right, and the
    // part of the literal matched so far falls back along its borders.
    std::size_t matched = 0;
    for (std::size_t i = from; i < end; ++i) {
        while (matched > 0 && text[i] != pattern[matched])
            matched = border[matched - 1];
        if (text[i] == pattern[matched] && ++matched == pattern.size())
            return i + 1 - matched;
    }
    return NotFound;
}

bool PathFormat::MatchSegment(const Segment& segment, std::u16string_view text, std::size_t level,
                              PathMatch& match) const
{
    auto fail = [&](PathMismatch why, std::u16string_view piece) {
        match.mismatch = why;
        match.piece = piece;
        match.level = level;
        return false;
    };
    auto take = [&](const Piece& keyword, std::u16string_view value) {
        if (keyword.piece == FormatPiece::Track) {
            unsigned number = 0;
            if (!ReadTrackNumber(value, number))
                return fail(PathMismatch::TrackNotNumber, TextOf(keyword));
        }
        if (match.count_ == match.values_.size())
            match.values_.emplace_back();
        PathValue& slot = match.values_[match.count_++];
        slot.piece = keyword.piece;
        slot.keyword = TextOf(keyword);
        slot.level = level;
        slot.text.assign(value);
        return true;
    };

    std::size_t first = segment.first;
    std::size_t last = segment.last;  // one past
    bool anyKeyword = false;
    for (std::size_t i = first; i < last; ++i)
        anyKeyword = anyKeyword || IsKeyword(pieces_[i].piece);
    if (!anyKeyword) {
        // Literal text alone (or nothing) stands for the whole level.
        const std::u16string_view literal = first < last ? TextOf(pieces_[first]) : std::u16string_view();
        return literal == text || fail(PathMismatch::Separator, literal);
    }

    // The text in front of the first keyword and behind the last stand at the ends.
    std::size_t pos = 0;
    std::size_t end = text.size();
    if (pieces_[first].piece == FormatPiece::Literal) {
        const std::u16string_view head = TextOf(pieces_[first]);
        if (!text.starts_with(head))
            return fail(PathMismatch::Separator, head);
        pos = head.size();
        ++first;
    }
    if (pieces_[last - 1].piece == FormatPiece::Literal) {
        const std::u16string_view tail = TextOf(pieces_[last - 1]);
        if (text.size() - pos < tail.size() || !text.ends_with(tail))
            return fail(PathMismatch::Separator, tail);
        end = text.size() - tail.size();
        --last;
    }

    // Keywords, each followed by the literal that ends it, if any; the last
    // keyword takes what is left before the tail.
    for (std::size_t i = first; i < last;) {
        const Piece& keyword = pieces_[i++];
        if (i == last) {
            if (!take(keyword, text.substr(pos, end - pos)))
                return false;
            break;
        }
        if (IsKeyword(pieces_[i].piece)) {
            // Nothing stands between the two: the first one ends where it begins.
            if (!take(keyword, {}))
                return false;
            continue;
        }
        const Piece& literal = pieces_[i++];
        const std::size_t at = Find(literal, text, pos, end);
        if (at == NotFound)
            return fail(PathMismatch::Separator, TextOf(literal));
        if (!take(keyword, text.substr(pos, at - pos)))
            return false;
        pos = at + literal.size;
    }
    return true;
}

bool PathFormat::Match(std::span<const std::u16string_view> levels, PathMatch& match) const
{
    match.matched = false;
    match.mismatch = PathMismatch::None;
    match.piece = {};
    match.level = 0;
    match.count_ = 0;
    const std::size_t needed = segments_.size();
    if (levels.size() < needed) {
        match.mismatch = PathMismatch::TooFewLevels;
        match.piece = u"/";
        match.level = levels.size();
        return false;
    }
    const std::span<const std::u16string_view> path = levels.subspan(levels.size() - needed);
    for (std::size_t i = 0; i < needed; ++i) {
        if (!MatchSegment(segments_[i], path[i], needed - 1 - i, match))
            return false;
    }
    match.matched = true;
    return true;
}

}  // namespace TaggerModule
