#include "support/CliRunner.h"
#include "support/Fixtures.h"

#include "tag/Trailer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// getline drops the newline and yields nothing after a final one, so "a\n" and "a" both give one
// line. A blank line is kept as an empty string, which the index-based checks below rely on.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Expects one JSON document per line. parse throws on anything else, a blank line included, so
// stray text in the output fails the calling test.
std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> objects;
    for (const std::string& line : SplitLines(text))
        objects.push_back(nlohmann::json::parse(line));
    return objects;
}

// The width counts bytes and must not be smaller than the text: the subtraction is unsigned and
// would wrap round to a huge length.
std::string Pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }
std::string Nuls(std::size_t n) { return std::string(n, '\0'); }

TEST(CliParse, DefaultFormatText)
{
    const auto r = RunCliInProcess({"parse", "Foo - Bar.mp3", "T-Pain - Sprung.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "Foo - Bar.mp3\n"
              "  Title:   Bar\n"
              "  Artist:  Foo\n"
              "  Album:\n"
              "  Year:\n"
              "  Comment:\n"
              "  Genre:   0 (Blues)\n"
              "\n"
              "T-Pain - Sprung.mp3\n"
              "  Title:   ain - Sprung\n"
              "  Artist:  T\n"
              "  Album:\n"
              "  Year:\n"
              "  Comment:\n"
              "  Genre:   0 (Blues)\n"
              "  warning: Artist ends at the first \"-\" of the name, inside the value: the format's \" - \" comes "
              "later; with whole separators (--whole-separators) the name matches the format\n");
}

TEST(CliParse, WarningsInWords)
{
    const auto r = RunCliInProcess(
        {"parse", "-f", "%Artist% - %Title% - %Album%", "Ж - A title that is much longer than thirty characters.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 10u) << r.out;
    EXPECT_EQ(lines[1], "  Title:");
    EXPECT_EQ(lines[2], "  Artist:  Ж");
    EXPECT_EQ(lines[7], "  warning: Artist has characters that code page 1252 cannot hold; they are written as \"?\"");
    EXPECT_EQ(lines[8], "  warning: Title is not set: the text that should end it is not in the rest of the name");
    EXPECT_EQ(lines[9], "  warning: Album is not set: the text that should end it is not in the rest of the name");

    const auto genre = RunCliInProcess({"parse", "-f", "%Artist% - %Genre%", "Foo - 300.mp3"});
    EXPECT_EQ(genre.exitCode, 0) << genre.err;
    const auto genreLines = SplitLines(genre.out);
    ASSERT_EQ(genreLines.size(), 8u) << genre.out;
    EXPECT_EQ(genreLines[6], "  Genre:   255");
    EXPECT_EQ(genreLines[7], "  warning: Genre is not a number from 0 to 255 and is written as 255");
}

struct JsonCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    std::string label;
    std::vector<std::string> args;  // options before the name
    std::string name;
    nlohmann::json tag;
    // In the "kind:subject" form that WarningCodes makes, in the order the command reports them.
    std::vector<std::string> warnings;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const JsonCase& c) { return os << c.label; }

// A parse's tag object: nullptr for a field the name never set.
nlohmann::json Tag(nlohmann::json title, nlohmann::json artist, nlohmann::json album, nlohmann::json year,
                   nlohmann::json comment, int genre, nlohmann::json genreName)
{
    return {{"title", title},     {"artist", artist}, {"album", album},         {"year", year},
            {"comment", comment}, {"genre", genre},   {"genreName", genreName}, {"track", 0}};
}

std::vector<JsonCase> JsonCases()
{
    const nlohmann::json unset = nullptr;
    return {
        {"Default", {}, "Foo - Bar.mp3", Tag("Bar", "Foo", unset, unset, unset, 0, "Blues"), {}},
        {"FirstDelimiter", {}, "T-Pain - Sprung.mp3", Tag("ain - Sprung", "T", unset, unset, unset, 0, "Blues"), {"split:artist"}},
        {"Untrimmed", {}, " Foo -  Bar.mp3", Tag(" Bar", " Foo", unset, unset, unset, 0, "Blues"), {}},
        {"Trimmed", {"--trim-spaces"}, " Foo -  Bar.mp3 ", Tag("Bar", "Foo", unset, unset, unset, 0, "Blues"), {}},
        {"TruncAtSpace", {"--trunc-last-space"}, "Foo - A title that is much longer than thirty characters.mp3",
         Tag("A title that is much longer", "Foo", unset, unset, unset, 0, "Blues"), {"cut:title"}},
        {"TruncAtWidth", {}, "Foo - A title that is much longer than thirty characters.mp3",
         Tag("A title that is much longer th", "Foo", unset, unset, unset, 0, "Blues"), {"cut:title"}},
        {"Comment", {"--comment", " ripped"}, "Foo - Bar.mp3", Tag("Bar", "Foo", unset, unset, " ripped", 0, "Blues"), {}},
        {"EmptyComment", {"--comment", ""}, "Foo - Bar.mp3", Tag("Bar", "Foo", unset, unset, "", 0, "Blues"), {}},
        {"EmptyCommentWithEquals", {"--comment=", "--trim-spaces"}, " Foo - Bar.mp3",
         Tag("Bar", "Foo", unset, unset, "", 0, "Blues"), {}},
        {"GenreByName", {"--genre", "hard rock"}, "Foo - Bar.mp3", Tag("Bar", "Foo", unset, unset, unset, 79, "Hard Rock"), {}},
        {"YearGenre", {"-f", "%Artist% - %Year% - %Genre%"}, "Foo - 19999 - 17.mp3",
         Tag(unset, "Foo", unset, "1999", unset, 17, "Rock"), {"cut:year"}},
        {"Unmatched", {"-f", "%Artist% - %Title% - %Album%"}, "Foo - Bar.mp3",
         Tag(unset, "Foo", unset, unset, unset, 0, "Blues"), {"unmatched:title", "unmatched:album"}},
        {"NoKeyword", {"-f", "Nothing here"}, "Foo - Bar.mp3", Tag(unset, unset, unset, unset, unset, 0, "Blues"), {}},
        {"KeywordInTheWrongCase", {"-f", "%artist% - %Title%"}, "Foo - Bar.mp3",
         Tag(unset, unset, unset, unset, unset, 0, "Blues"), {"keyword-case:%artist%"}},
        {"Unencodable", {}, "Фу - Bar.mp3", Tag("Bar", "Фу", unset, unset, unset, 0, "Blues"), {"unencodable:artist"}},
        // What the file would get: a genre outside the byte is written as 255.
        {"GenreAboveAByte", {"-f", "%Artist% - %Genre%"}, "Foo - 300.mp3",
         Tag(unset, "Foo", unset, unset, unset, 255, unset), {"cut:genre"}},
        {"GenreBelowZero", {"-f", "%Artist% - %Genre%"}, "Foo - -5.mp3",
         Tag(unset, "Foo", unset, unset, unset, 255, unset), {"cut:genre"}},
        // A decomposed literal in the format lines up with the composed name.
        {"DecomposedFormat", {"-f", "Cafe\xCC\x81 - %Artist% - %Title%"}, "Caf\xC3\xA9 - Foo - Bar.mp3",
         Tag("Bar", "Foo", unset, unset, unset, 0, "Blues"), {}},
        {"GenreGivenOverTheNames", {"-f", "%Artist% - %Genre%", "--genre", "17"}, "Foo - 300.mp3",
         Tag(unset, "Foo", unset, unset, unset, 17, "Rock"), {}},
    };
}

// The warnings of a JSON line as "kind:subject".
std::vector<std::string> WarningCodes(const nlohmann::json& warnings)
{
    // at() throws when a warning lacks its kind or subject, so an incomplete record fails the test
    // instead of matching by accident.
    std::vector<std::string> codes;
    for (const auto& warning : warnings)
        codes.push_back(warning.at("kind").get<std::string>() + ":" + warning.at("subject").get<std::string>());
    return codes;
}

class CliParseJson : public ::testing::TestWithParam<JsonCase> {};

// The row's options go between --json and the name. The whole tag object is compared, so a missing
// or an additional key fails as surely as a wrong value.
TEST_P(CliParseJson, Record)
{
    const JsonCase& c = GetParam();
    std::vector<std::string> args = {"parse", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(c.name);
    const auto r = RunCliInProcess(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 1u) << r.out;
    EXPECT_EQ(objects[0]["name"], c.name);
    EXPECT_EQ(objects[0]["tag"], c.tag);
    EXPECT_EQ(WarningCodes(objects[0]["warnings"]), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliParseJson, ::testing::ValuesIn(JsonCases()),
                         [](const auto& info) { return info.param.label; });

// The order of keys is checked on the raw line because a parsed nlohmann::json object sorts its
// keys and would hide a change. rfind with position 0 can match only at the start, so a result of
// 0 means the line has that prefix.
TEST(CliParse, JsonKeepsKeyOrderAndOneLinePerName)
{
    const auto r = RunCliInProcess({"parse", "--json", "A - B.mp3", "C - D.mp3", "\xff - x.mp3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("{\"schema\":1,\"command\":\"parse\",\"name\":\"A - B.mp3\",\"result\":\"ok\",\"tag\":{\"title\":\"B\"", 0), 0u) << lines[0];
    // A name that is not UTF-8 is shown with a replacement character, never a failure.
    EXPECT_EQ(JsonLines(r.out)[2]["name"], "\xEF\xBF\xBD - x.mp3");
}

// A missing name, an unknown option and an option without its value all end with 2, apart from the
// 1 used for files that fail. The three lists have different sizes (1, 3 and 2), so the size in
// the message tells which one failed.
TEST(CliParse, UsageErrors)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"parse"}, {"parse", "--bogus", "a.mp3"}, {"parse", "-f"}}) {
        const auto r = RunCliInProcess(args);
        EXPECT_EQ(r.exitCode, 2) << args.size();
        EXPECT_NE(r.err.find("varnello-cli: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A file with the worked example's header and, when given, a trailer.
std::string MakeFile(const std::string& trailer)
{
    // The four leading bytes are the header that HeaderLines spells out, so the two must change
    // together.
    return std::string("\xFF\xFB\x90\x64", 4) + TestSupport::Audio(500) + trailer;
}

// The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes only if the caller has padded each
// one to its width; nothing here checks that.
std::string TrailerOf(const std::string& title, const std::string& artist, const std::string& album,
                      const std::string& year, const std::string& comment, char genre)
{
    return "TAG" + title + artist + album + year + comment + std::string(1, genre);
}

// Sixteen lines, blank ones included, so whatever follows the header starts at index 16: six tag
// lines make 22 in all, the single "No MP3 Tag present" makes 17.
const std::vector<std::string> HeaderLines = {
    "MPEG Version: 1.0", "Layer: 3", "", "Sample Rate: 44,100 Hz", "Bit Rate: 128 kbit", "",
    "Channel Mode: Joint Stereo", "Mode Extension: M/S Stereo", "Emphasis: none", "Padding: no", "",
    "CRC: no", "Copyright: no", "Original: yes", "Private Bit: 0", "",
};

TEST(CliInfo, ReportWithTag)
{
    TempDir dir;
    WriteAll(dir / "song.mp3", MakeFile(TrailerOf(Pad("Bar", 30), Pad("Foo", 30), Pad("Baz", 30), "1999",
                                                  Pad("Qux", 30), 17)));
    const auto r = RunCliInProcess({"info", dir / "song.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> want = HeaderLines;
    // The explicit std::string around the literals gives every element the same type, which the
    // braced list needs to compile. The padding is expected in full, since the text report does
    // not trim fields.
    for (const std::string& line : {"Artist: " + Pad("Foo", 30), "Title: " + Pad("Bar", 30), "Album: " + Pad("Baz", 30),
                                    std::string("Year: 1999"), "Comment: " + Pad("Qux", 30), std::string("Genre: 17")})
        want.push_back(line);
    EXPECT_EQ(SplitLines(r.out), want);
    // SplitLines gives the same result with or without a final newline, so that is checked by
    // itself.
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(CliInfo, NulShownAsSpaceAndControlsEscaped)
{
    TempDir dir;
    WriteAll(dir / "nul-bytes.mp3", MakeFile(TrailerOf("Bar" + Nuls(27), "F" + Nuls(1) + "o" + Nuls(27), Pad("A\x1B[2J\rB", 30),
                                                 Nuls(4), Nuls(30), '\xFF')));
    const auto r = RunCliInProcess({"info", dir / "nul-bytes.mp3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 22u) << r.out;
    EXPECT_EQ(lines[16], "Artist: F o" + std::string(27, ' '));
    EXPECT_EQ(lines[17], "Title: Bar" + std::string(27, ' '));
    // Control characters cannot end a line or move the cursor.
    EXPECT_EQ(lines[18], "Album: A\\x1B[2J\\x0DB" + std::string(23, ' '));
    EXPECT_EQ(lines[19], "Year:     ");
    EXPECT_EQ(lines[21], "Genre: 255");
    EXPECT_EQ(r.out.find('\0'), std::string::npos);
}

// Files too short for a header still open, so they get a report and exit code 0. The two-byte file
// has its version but "<error>" for the bit rate, and the empty one reads as version 2.5, the
// meaning of zero version bits.
TEST(CliInfo, NoTagAndShortFiles)
{
    TempDir dir;
    WriteAll(dir / "plain.mp3", MakeFile(""));
    WriteAll(dir / "tiny.mp3", "\xFF\xFB");
    WriteAll(dir / "empty.mp3", "");
    std::vector<std::string> plain = HeaderLines;
    plain.push_back("No MP3 Tag present");
    EXPECT_EQ(SplitLines(RunCliInProcess({"info", dir / "plain.mp3"}).out), plain);

    const auto tiny = RunCliInProcess({"info", dir / "tiny.mp3"});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    const auto tinyLines = SplitLines(tiny.out);
    ASSERT_EQ(tinyLines.size(), 17u);
    EXPECT_EQ(tinyLines[0], "MPEG Version: 1.0");
    EXPECT_EQ(tinyLines[4], "Bit Rate: <error>");
    EXPECT_EQ(tinyLines[16], "No MP3 Tag present");

    const auto empty = RunCliInProcess({"info", dir / "empty.mp3"});
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    EXPECT_EQ(SplitLines(empty.out)[0], "MPEG Version: 2.5");
}

TEST(CliInfo, UnopenableFileIsAnErrorNotAZeroReport)
{
    TempDir dir;
    WriteAll(dir / "good.mp3", MakeFile(""));
    std::filesystem::create_directory(dir.Path() / "folder");
    // The failing paths stand on both sides of the good one, so the run has to go on after the
    // first error and still end with 1.
    const auto r = RunCliInProcess({"info", dir / "missing.mp3", dir / "good.mp3", dir / "folder"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "varnello-cli: " + (dir / "missing.mp3") + ": no such file or directory\n" +
                         "varnello-cli: " + (dir / "folder") + ": not a regular file\n");
    // The good file is still reported, under its path.
    const auto lines = SplitLines(r.out);
    // With several paths a line naming the file comes first: 1 + 16 header lines + 1 for the
    // missing tag.
    ASSERT_EQ(lines.size(), 18u) << r.out;
    EXPECT_EQ(lines[0], (dir / "good.mp3") + ":");
    EXPECT_EQ(lines[1], "MPEG Version: 1.0");
    // Version 2.5 is what an empty file reports, so its absence shows that no header was made up
    // for the two failing paths.
    EXPECT_EQ(r.out.find("MPEG Version: 2.5"), std::string::npos);
}

TEST(CliInfo, Json)
{
    TempDir dir;
    WriteAll(dir / "song.mp3", MakeFile(TrailerOf(Pad("Bar", 30), "Foo" + Nuls(27), Pad("Baz", 30), "1999",
                                                  Pad("Qux", 30), 17)));
    WriteAll(dir / "plain.mp3", std::string("\xFF\xE3\x1A\xC9", 4));
    const auto r = RunCliInProcess({"info", "--json", dir / "song.mp3", dir / "plain.mp3", dir / "missing.mp3"});
    EXPECT_EQ(r.exitCode, 1);
    const auto objects = JsonLines(r.out);
    ASSERT_EQ(objects.size(), 3u) << r.out;

    const nlohmann::json header = {{"layer", 1},        {"version", 11},     {"protection", 1},   {"padding", 0},
                                   {"channelMode", 1},  {"modeExtension", 10}, {"original", 1},   {"sampleRate", 0},
                                   {"bitRate", 1001},   {"privateBit", 0},   {"copyright", 0},    {"emphasis", 0},
                                   {"mpegVersion", "1.0"}, {"layerNumber", 3}, {"sampleRateHz", 44100},
                                   {"bitRateKbit", 128}, {"channelModeName", "Joint Stereo"},
                                   {"modeExtensionName", "M/S Stereo"}, {"emphasisName", "none"}};
    EXPECT_EQ(objects[0]["path"], dir / "song.mp3");
    EXPECT_EQ(objects[0]["result"], "ok");
    EXPECT_EQ(objects[0]["header"], header);
    EXPECT_EQ(objects[0]["hasTag"], true);
    EXPECT_EQ(objects[0]["tag"], Tag("Bar", "Foo", "Baz", "1999", "Qux", 17, "Rock"));

    // E3 1A C9: MPEG 2.5 Layer III unprotected; rate index 0001, sample rate 10, padded, not private;
    // single channel, extension 00, copyright, not original, emphasis 01.
    const nlohmann::json plainHeader = {{"layer", 1},         {"version", 0},        {"protection", 1}, {"padding", 1},
                                        {"channelMode", 11},  {"modeExtension", 0},  {"original", 0},   {"sampleRate", 10},
                                        {"bitRate", 1},       {"privateBit", 0},     {"copyright", 1},  {"emphasis", 1},
                                        {"mpegVersion", "2.5"}, {"layerNumber", 3}, {"sampleRateHz", 8000},
                                        {"bitRateKbit", 8}, {"channelModeName", "Single Channel Mono"},
                                        {"modeExtensionName", "No Stereo"}, {"emphasisName", "50/15 ms"}};
    EXPECT_EQ(objects[1]["header"], plainHeader);
    EXPECT_EQ(objects[1]["hasTag"], false);
    EXPECT_FALSE(objects[1].contains("tag"));

    EXPECT_EQ(objects[2]["result"], "error");
    EXPECT_EQ(objects[2]["error"], "no such file or directory");
    EXPECT_NE(r.err.find("missing.mp3: no such file or directory"), std::string::npos);
}

// What the JSON spells out of a header is what the text report says, and
// null where the report says <error> or has no line.
struct InfoValuesCase {
    const char* name;
    std::string bytes;  // the file's first four bytes
    friend void PrintTo(const InfoValuesCase& c, std::ostream* os) { *os << c.name; }
};

class InfoValues : public ::testing::TestWithParam<InfoValuesCase> {};

TEST_P(InfoValues, JsonSaysWhatTheTextSays)
{
    TempDir dir;
    WriteAll(dir / "f.mp3", GetParam().bytes + std::string(400, '\0'));
    const auto text = RunCliInProcess({"info", dir / "f.mp3"});
    const auto json = RunCliInProcess({"info", "--json", dir / "f.mp3"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::map<std::string, std::string> lines;
    for (const std::string& line : SplitLines(text.out))
        if (const std::size_t colon = line.find(": "); colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
    const nlohmann::json header = JsonLines(json.out).at(0)["header"];
    // "44,100 Hz" as 44100, "128 kbit" as 128, "<error>" and no line as null.
    const auto expected = [&](const std::string& label, bool number) -> nlohmann::json {
        const auto line = lines.find(label);
        if (line == lines.end() || line->second == "<error>")
            return nullptr;
        if (!number)
            return line->second;
        std::string digits;
        for (char c : line->second.substr(0, line->second.find(' ')))
            if (c != ',')
                digits += c;
        return std::stoi(digits);
    };
    EXPECT_EQ(header["mpegVersion"], expected("MPEG Version", false)) << text.out;
    EXPECT_EQ(header["layerNumber"], expected("Layer", true)) << text.out;
    EXPECT_EQ(header["sampleRateHz"], expected("Sample Rate", true)) << text.out;
    EXPECT_EQ(header["bitRateKbit"], expected("Bit Rate", true)) << text.out;
    EXPECT_EQ(header["channelModeName"], expected("Channel Mode", false)) << text.out;
    EXPECT_EQ(header["modeExtensionName"], expected("Mode Extension", false)) << text.out;
    EXPECT_EQ(header["emphasisName"], expected("Emphasis", false)) << text.out;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, InfoValues,
    ::testing::Values(InfoValuesCase{"Mpeg1Layer3", std::string("\xFF\xFB\x90\x64", 4)},
                      InfoValuesCase{"Mpeg2Layer1At24k", std::string("\xFF\xF7\x94\x00", 4)},
                      InfoValuesCase{"Mpeg1Layer2Dual", std::string("\xFF\xFD\xA4\x80", 4)},
                      InfoValuesCase{"AllZero", std::string(4, '\0')},
                      InfoValuesCase{"ReservedVersionAndEmphasis", std::string("\xFF\xEB\x90\x66", 4)},
                      InfoValuesCase{"FreeFormatAndReservedRate", std::string("\xFF\xFB\x0C\x00", 4)},
                      InfoValuesCase{"BadBitRateIndex", std::string("\xFF\xFB\xF0\x00", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// --scan names a free-format frame and a frame of facts about the stream, in
// words and in JSON.
struct ScanKindCase {
    const char* name;
    std::string bytes;
    bool freeFormat;
    const char* infoFrame;  // "" for none
    friend void PrintTo(const ScanKindCase& c, std::ostream* os) { *os << c.name; }
};

class InfoScanKinds : public ::testing::TestWithParam<ScanKindCase> {};

std::string Frames(const std::string& header, std::size_t length, int count, const std::string& mark = "")
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += header + std::string(length - header.size(), '\0');
    if (!mark.empty())
        out.replace(36, mark.size(), mark);
    return out;
}

TEST_P(InfoScanKinds, AreToldInTextAndJson)
{
    const ScanKindCase& c = GetParam();
    TempDir dir;
    WriteAll(dir / "f.mp3", c.bytes);
    const auto text = RunCliInProcess({"info", "--scan", dir / "f.mp3"});
    const auto json = RunCliInProcess({"info", "--scan", "--json", dir / "f.mp3"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const std::vector<std::string> lines = SplitLines(text.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "First frame at byte 0");
    std::vector<std::string> told(lines.begin() + 1, lines.end() - static_cast<std::ptrdiff_t>(HeaderLines.size()) - 1);
    std::vector<std::string> expected;
    if (c.freeFormat)
        expected.push_back("Free format: no header holds the bit rate; the next frame confirms this one");
    if (*c.infoFrame)
        expected.push_back(std::string("An encoder's ") + c.infoFrame +
                           " frame: it describes the stream, and its bit rate is not the stream's");
    EXPECT_EQ(told, expected) << text.out;
    const nlohmann::json line = JsonLines(json.out).at(0);
    EXPECT_EQ(line["freeFormat"], c.freeFormat);
    EXPECT_EQ(line["infoFrame"], *c.infoFrame ? nlohmann::json(c.infoFrame) : nlohmann::json(nullptr));
}

const std::string FreeFormatHeader("\xFF\xFB\x00\x64", 4);

INSTANTIATE_TEST_SUITE_P(
    Frames, InfoScanKinds,
    ::testing::Values(ScanKindCase{"AudioFrame", Frames("\xFF\xFB\x90\x64", 417, 3), false, ""},
                      ScanKindCase{"FreeFormat", Frames(FreeFormatHeader, 417, 3), true, ""},
                      ScanKindCase{"XingFrame", Frames("\xFF\xFB\x90\x64", 417, 3, "Xing"), false, "Xing"},
                      ScanKindCase{"InfoFrameOfFreeFormat", Frames(FreeFormatHeader, 417, 3, "Info"), true, "Info"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliInfo, UsageError)
{
    const auto r = RunCliInProcess({"info"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
}

TEST(CliInfo, BuiltExecutableEndToEnd)
{
    TempDir dir;
    WriteAll(dir / "Foo - Bar.mp3", MakeFile(""));
    const auto info = TestSupport::RunCliExecutable({"info", dir / "Foo - Bar.mp3", dir / "gone.mp3"});
    EXPECT_EQ(info.exitCode, 1);
    EXPECT_NE(info.out.find("Bit Rate: 128 kbit\n"), std::string::npos) << info.out;
    EXPECT_NE(info.err.find("gone.mp3: no such file or directory"), std::string::npos) << info.err;

    // Only the bare name is passed, not the path in the temporary directory: parse works on the
    // text of the name.
    const auto parse = TestSupport::RunCliExecutable({"parse", "--json", "Foo - Bar.mp3"});
    EXPECT_EQ(parse.exitCode, 0) << parse.err;
    EXPECT_EQ(JsonLines(parse.out).at(0)["tag"]["artist"], "Foo");
}

}  // namespace
