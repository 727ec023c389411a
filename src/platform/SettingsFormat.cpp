/*
 * Turns settings text into a document and back so that a save changes only the lines it must.
 * ParseSettings keeps a raw copy of each line, while the sections record which line gave each
 * entry its value and which line was their last. Set marks what differs from then on, and
 * FormatSettings replays the raw lines, rewriting the marked ones and adding new entries behind
 * their section. The recorded line numbers fit only the document that was parsed, so Merge carries
 * over keys and values and no line records.
 */
#include "platform/SettingsFormat.h"

#include <array>
#include <utility>

namespace Platform {
namespace {

enum class Part { Header, Key, Value };

// Characters that must be escaped wherever they appear, per part of a line.
bool NeedsEscape(char c, Part part)
{
    // The first unescaped '=' ends a key and a leading ';' or '#' makes a comment, so keys escape
    // all three. A value runs to the end of its line and needs only its backslashes doubled.
    switch (c) {
    case '\\':
        return true;
    case '=':
    case ';':
    case '#':
        return part == Part::Key;
    case '[':
    case ']':
        return part != Part::Value;
    case '/':
        return part == Part::Header;
    default:
        return false;
    }
}

constexpr std::array<char, 16> HexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void AppendEscaped(std::string& out, std::string_view text, Part part)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Through a signed char, bytes from 0x80 up would be negative and pass the test for
        // control bytes below; unsigned, UTF-8 text goes out as it is.
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '\t') {
            // Blanks at either end would be taken for layout.
            const bool atEnd = i == 0 || i + 1 == text.size();
            if (atEnd)
                out += c == ' ' ? "\\s" : "\\t";
            else
                out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\0') {
            out += "\\0";
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            // High digit first: 0x1B gives 1 and 11, written as \x1B.
            out += HexDigits[u >> 4];
            out += HexDigits[u & 0x0F];
        } else {
            if (NeedsEscape(c, part))
                out += '\\';
            out += c;
        }
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// An unknown escape keeps its backslash, so hand-written text loses nothing.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that ends the text has nothing to escape and stays as itself.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char e = text[i + 1];
        switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '0': out += '\0'; break;
        case '\\':
        case '=':
        case '[':
        case ']':
        case ';':
        case '#':
        case '/': out += e; break;
        case 'x':
            // Both digits must be there and be hex; otherwise "\x4" or "\xZZ" falls through and
            // stays as written.
            if (i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
                out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
                // Two steps for the digits, one below for the 'x' and one by the loop: four
                // characters read for one byte.
                i += 2;
                break;
            }
            [[fallthrough]];
        default:
            out += c;
            continue;  // the next character is read as itself
        }
        ++i;
    }
    return out;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    // A blank right after a backslash is escaped text; keep it (and its backslash).
    while (!s.empty() && IsBlank(s.back())) {
        std::size_t backslashes = 0;
        for (std::size_t j = s.size() - 1; j > 0 && s[j - 1] == '\\'; --j)
            ++backslashes;
        if (backslashes % 2 == 1)
            break;
        s.remove_suffix(1);
    }
    return s;
}

// Position of the first c not preceded by an escaping backslash, or npos.
std::size_t FindUnescaped(std::string_view s, char c)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') {
            // Steps over the escaped character too, so in "a\=b=c" the search for '=' gives 4, not
            // 2.
            ++i;
            continue;
        }
        if (s[i] == c)
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

void SettingsSection::Set(std::string_view key, std::string_view value)
{
    // The size is the position a new entry is about to take. For a known key try_emplace leaves
    // the map alone and hands back the old position, which also indexes line_ and changed_; the
    // three vectors must grow together.
    auto [it, inserted] = index_.try_emplace(std::string(key), entries_.size());
    if (inserted) {
        entries_.emplace_back(std::string(key), std::string(value));
        line_.push_back(NoLine);
        changed_.push_back(true);
    } else if (entries_[it->second].second != value) {
        // Only a different value gets here, so saving the same value again leaves its line byte
        // for byte as it was.
        entries_[it->second].second.assign(value);
        changed_[it->second] = true;
    }
}

void SettingsSection::Read(std::string key, std::string value, std::size_t line)
{
    auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) {
        entries_.emplace_back(std::move(key), std::move(value));
        line_.push_back(line);
        changed_.push_back(false);
    } else {
        // A repeated key keeps its first place but takes the later value and line: "a=1", "b=2",
        // "a=3" lists a=3, then b=2. The earlier line stays in the raw text.
        entries_[it->second].second = std::move(value);
        line_[it->second] = line;
    }
    lastLine_ = line;
}

const SettingsSection* SettingsDocument::Find(std::string_view app, std::string_view section) const
{
    for (const auto& s : sections_) {
        if (s.App() == app && s.Name() == section)
            return &s;
    }
    return nullptr;
}

SettingsSection& SettingsDocument::Section(std::string_view app, std::string_view section)
{
    for (auto& s : sections_) {
        if (s.App() == app && s.Name() == section)
            return s;
    }
    // Adding a section may move the others, so a reference from an earlier call holds only until a
    // new section is added.
    return sections_.emplace_back(std::string(app), std::string(section));
}

void SettingsDocument::Merge(const SettingsDocument& other)
{
    for (const auto& s : other.Sections()) {
        // Creates the section even when the other one has no entries, so its header is still
        // written out.
        SettingsSection& mine = Section(s.App(), s.Name());
        for (const auto& [key, value] : s.Entries())
            mine.Set(key, value);
    }
}

SettingsDocument ParseSettings(std::string_view text)
{
    SettingsDocument document;
    // Indices, not pointers: sections_ grows while the text is read.
    std::size_t current = SettingsSection::NoLine;
    for (bool first = true; !text.empty(); first = false) {
        const std::size_t eol = text.find('\n');
        const std::size_t lineIndex = document.lines_.size();
        // The raw copy is taken before the byte order mark, line end and blanks are stripped, so
        // lines skipped below still reach the output.
        document.lines_.emplace_back(text.substr(0, eol == std::string_view::npos ? text.size() : eol + 1));
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        line = TrimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;

        if (line.front() == '[') {
            const std::size_t close = FindUnescaped(line, ']');
            if (close == std::string_view::npos) {
                current = SettingsSection::NoLine;  // entries under a broken header have no home
                continue;
            }
            const std::string_view inner = line.substr(1, close - 1);
            // The split is found in the escaped text and the halves unescaped afterwards:
            // "[a\/b/c]" is application "a/b", section "c". Without a slash the section name is
            // empty.
            const std::size_t slash = FindUnescaped(inner, '/');
            SettingsSection& section =
                slash == std::string_view::npos
                    ? document.Section(Unescape(inner), "")
                    : document.Section(Unescape(inner.substr(0, slash)), Unescape(inner.substr(slash + 1)));
            // A repeated header continues the same section and moves the place where its new
            // entries go.
            section.lastLine_ = lineIndex;
            current = static_cast<std::size_t>(&section - document.sections_.data());
            continue;
        }

        const std::size_t equals = FindUnescaped(line, '=');
        if (current == SettingsSection::NoLine || equals == std::string_view::npos)
            continue;
        // Trimming comes before unescaping; the other way round, a blank written as "\s" would be
        // trimmed away.
        document.sections_[current].Read(Unescape(TrimBlanks(line.substr(0, equals))),
                                         Unescape(TrimBlanks(line.substr(equals + 1))), lineIndex);
    }
    return document;
}

std::string FormatSettings(const SettingsDocument& document)
{
    const std::size_t lineCount = document.lines_.size();
    // Which entry each line's value belongs to, and which section ends on it.
    std::vector<std::pair<const SettingsSection*, std::size_t>> valueOf(lineCount, {nullptr, 0});
    std::vector<const SettingsSection*> endOf(lineCount, nullptr);
    for (const auto& section : document.Sections()) {
        for (std::size_t e = 0; e < section.entries_.size(); ++e) {
            if (section.line_[e] != SettingsSection::NoLine)
                valueOf[section.line_[e]] = {&section, e};
        }
        if (section.lastLine_ != SettingsSection::NoLine)
            endOf[section.lastLine_] = &section;
    }

    std::string out;
    // A new line starts on a line of its own, ended like the line before it.
    std::string lineEnd = "\n";
    auto startLine = [&] {
        // A last line that stops at a CR needs only the LF, or it would gain a CR of its own.
        if (!out.empty() && out.back() != '\n')
            out += out.back() == '\r' ? "\n" : lineEnd;
    };
    auto entry = [&](const std::string& key, const std::string& value) {
        AppendEscaped(out, key, Part::Key);
        out += '=';
        AppendEscaped(out, value, Part::Value);
    };
    auto newEntries = [&](const SettingsSection& section) {
        for (std::size_t e = 0; e < section.entries_.size(); ++e) {
            if (section.line_[e] != SettingsSection::NoLine)
                continue;
            startLine();
            entry(section.entries_[e].first, section.entries_[e].second);
            out += lineEnd;
        }
    };

    for (std::size_t i = 0; i < lineCount; ++i) {
        const std::string& line = document.lines_[i];
        const auto [section, e] = valueOf[i];
        if (section && section->changed_[e]) {
            const bool crlf = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
            entry(section->entries_[e].first, section->entries_[e].second);
            // The rewritten line keeps its own line end, or the lack of one, but not its layout: "
            // a = 1" changed to 2 becomes "a=2".
            out += crlf ? "\r\n" : line.empty() || line.back() != '\n' ? "" : "\n";
        } else {
            out += line;
        }
        // Remembers the latest line end seen, so added lines match their neighbours; a last line
        // without one changes nothing.
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            lineEnd = "\r\n";
        else if (!line.empty() && line.back() == '\n')
            lineEnd = "\n";
        if (endOf[i])
            newEntries(*endOf[i]);
    }

    // Sections the text did not have go at the end, a blank line before each.
    for (const auto& section : document.Sections()) {
        if (section.lastLine_ != SettingsSection::NoLine)
            continue;
        startLine();
        if (!out.empty())
            out += lineEnd;
        out += '[';
        AppendEscaped(out, section.App(), Part::Header);
        // Written even before an empty section name; the reader takes "[app/]" back as that same
        // empty name.
        out += '/';
        AppendEscaped(out, section.Name(), Part::Header);
        out += ']';
        out += lineEnd;
        // No entry here has a line, as reading one would have set lastLine_, so this writes them
        // all.
        newEntries(section);
    }
    return out;
}

}  // namespace Platform
