// Every JSON line of every command against docs/json.md: each line a command
// writes has the keys, in the order, and the types of one of the document's
// examples for that command and result, and every command the document shows
// is run.

#include "platform/File.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/JournalFixtures.h"
#include "support/UserDirectories.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using Json = nlohmann::ordered_json;
using TestSupport::Audio;
using TestSupport::RunCliInProcess;
using TestSupport::TempDir;
using TestSupport::WriteAll;

namespace {

// The lines of every ```json block of the document.
std::vector<Json> DocumentedExamples()
{
    // If the document cannot be opened, the loop ends at once and the list is empty, which the
    // test checks for before it uses the examples.
    std::ifstream in(std::string(VARNELLO_SOURCE_DIR) + "/docs/json.md");
    std::vector<Json> examples;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            // A fence inside a block always closes it; outside, only a line that is exactly
            // "```json" opens one. A "```sh" block therefore stays unread, and its closing fence
            // does not open anything either.
            inBlock = !inBlock && line == "```json";
            continue;
        }
        // One line is one example: an object spread over several lines would make parse throw.
        if (inBlock && !line.empty())
            examples.push_back(Json::parse(line));
    }
    return examples;
}

// The elements of the arrays a key holds in any example ("warnings").
using ElementShapes = std::map<std::string, Json>;

// Shapes are kept by key alone, whatever the command or depth, so arrays with the same key must
// have elements of one shape throughout the document.
ElementShapes CollectElementShapes(const std::vector<Json>& examples)
{
    ElementShapes shapes;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const Json&)> visit = [&](const Json& value) {
        if (!value.is_object())
            return;
        for (const auto& [key, inner] : value.items()) {
            // Only the first element is kept, and a later example with the same key replaces an
            // earlier one. Empty arrays are skipped, so they do not wipe out a shape already
            // found.
            if (inner.is_array() && !inner.empty())
                shapes[key] = inner.front();
            visit(inner);
        }
    };
    for (const Json& example : examples)
        visit(example);
    return shapes;
}

// Null and a string stand for each other: a field a parse did not set.
bool SameType(const Json& a, const Json& b)
{
    // A null matches "Halo" but not 3: once either side is text or null, the other must be too.
    const bool aText = a.is_string() || a.is_null();
    const bool bText = b.is_string() || b.is_null();
    if (aText || bText)
        return aText && bText;
    // The library gives signed, unsigned and floating-point numbers separate types, so -1 and 3
    // would differ if type() alone were compared.
    if (a.is_number() || b.is_number())
        return a.is_number() && b.is_number();
    return a.type() == b.type();
}

// Declared ahead because this function and ShapeDifference call each other.
std::string ArrayDifference(const std::string& key, const Json& actual, const ElementShapes& shapes,
                            const std::string& where);

// Empty when `actual` has the shape of `example`; otherwise where it differs.
std::string ShapeDifference(const Json& example, const Json& actual, const ElementShapes& shapes,
                            const std::string& where = "")
{
    // Types are compared first, so below this point an object in the example means an object in
    // the line as well.
    if (!SameType(example, actual))
        return where + ": " + std::string(actual.type_name()) + " where the document has " + example.type_name();
    if (example.is_object()) {
        // Vectors and not sets, because order is part of the shape. It survives parsing only
        // because Json is ordered_json; the plain json type sorts its keys.
        std::vector<std::string> keys, actualKeys;
        for (const auto& [key, value] : example.items())
            keys.push_back(key);
        for (const auto& [key, value] : actual.items())
            actualKeys.push_back(key);
        if (keys != actualKeys) {
            std::string text = where + ": keys";
            for (const auto& key : actualKeys)
                text += " " + key;
            return text;
        }
        // The key lists are equal by now, so looking up each key in both objects is valid. The
        // first difference found ends the search, with its path built up on the way down, such as
        // ".tag.title".
        for (const auto& key : keys) {
            const std::string inner = example[key].is_array()
                                          ? ArrayDifference(key, actual[key], shapes, where + "." + key)
                                          : ShapeDifference(example[key], actual[key], shapes, where + "." + key);
            if (!inner.empty())
                return inner;
        }
    }
    return {};
}

std::string ArrayDifference(const std::string& key, const Json& actual, const ElementShapes& shapes,
                            const std::string& where)
{
    if (!actual.is_array())
        return where + ": not an array";
    // An empty array fits even when the document shows no element for its key; one that holds
    // anything needs a documented element.
    if (actual.empty())
        return {};
    const auto shape = shapes.find(key);
    if (shape == shapes.end())
        return where + ": the document shows no element of this array";
    for (const Json& element : actual) {
        if (const std::string difference = ShapeDifference(shape->second, element, shapes, where + "[]");
            !difference.empty())
            return difference;
    }
    return {};
}

// Anything on standard output that is not JSON, even a blank line, makes parse throw and fails the
// test. Empty output gives no lines.
std::vector<Json> Lines(const std::string& out)
{
    std::vector<Json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(Json::parse(line));
    return lines;
}

// An MPEG-1 Layer III frame stream after an ID3v2 tag.
std::string TaggedAudio()
{
    // 4 + 413 makes 417 bytes a frame, and the three frames follow each other without a gap.
    const std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
    const std::string body(100, 'x');
    std::string id3 = "ID3\x04";
    // Appended by count, since a string literal with NULs in it would be cut at the first one.
    id3 += std::string(2, '\0');
    // ID3v2 writes the size in four bytes of seven bits each, highest first, without counting the
    // 10-byte header. The 100 here becomes 0, 0, 0, 0x64; a size of 200 would become 0, 0, 1,
    // 0x48.
    for (int shift = 21; shift >= 0; shift -= 7)
        id3 += static_cast<char>((body.size() >> shift) & 0x7F);
    return id3 + body + frame + frame + frame;
}

class JsonSchema : public ::testing::Test {
protected:

    // Every command, the ways that give each kind of line.
    std::vector<Json> RunEveryCommand()
    {
        const std::string music = dir / "Music";
        std::filesystem::create_directories(music + "/Empty");
        const std::string frame = std::string("\xFF\xFB\x90\x64", 4);
        WriteAll(music + "/song.mp3", frame + Audio(600));
        WriteAll(music + "/plain.mp3", frame + Audio(600));
        WriteAll(music + "/Alpha - One.mp3", Audio(600));
        WriteAll(music + "/scanned.mp3", TaggedAudio());
        // A file the batch cannot tag: a FIFO, or on Windows one another program holds.
#ifdef _WIN32
        WriteAll(music + "/held.mp3", Audio(600));
        Platform::Error error = Platform::Error::None;
        const auto holder = Platform::NativeFileSystem().Open(music + "/held.mp3", Platform::Access::Read, error);
        EXPECT_TRUE(holder) << Platform::Describe(error);
#else
        ::mkfifo((music + "/fifo.mp3").c_str(), 0644);
#endif
        const std::string missing = music + "/missing.mp3";

        const std::vector<std::vector<std::string>> commands = {
            {"write", "--json", "--title", "Halo", "--track", "3", "--genre", "pop", music + "/song.mp3", missing},
            {"read", "--json", music + "/song.mp3", music + "/plain.mp3", missing},
            {"remove", "--json", music + "/song.mp3", music + "/plain.mp3", missing},
            {"write", "--json", "--title", "Halo", music + "/song.mp3"},
            {"parse", "--json", "-f", "%artist% - %Title% - %Album%", "Alpha - One.mp3"},
            {"parse", "--json", "-f", "%Artist%/%Track% - %Title%", "Queen/07 - Song.mp3", "Song.mp3"},
            {"info", "--json", music + "/song.mp3", music + "/plain.mp3", missing},
            {"info", "--json", "--scan", music + "/scanned.mp3"},
            {"batch", "--json", "--dry-run", music},
            {"batch", "--json", "--dry-run", "--whole-separators", music},
            {"batch", "--json", "--keep-existing", "--genre", "Rock", music},
            {"batch", "--json", "--from-tags", music},
            {"batch", "--json", music + "/gone"},
            {"batch", "--json", music + "/Empty"},
            {"rename", "--json", "--dry-run", music, "-f", "%Title%"},
            {"rename", "--json", music, "-f", "%Artist%/%Title%"},
            {"rename", "--json", "--subdirs", music, "-f", "%Artist%/%Title%"},
            {"rename", "--json", "-f", "%Title%", music + "/plain.mp3"},
            {"rename", "--json", music + "/Empty", "-f", "%Title%"},
            {"formats", "--json", "--add", "%Title%"},
            {"history", "--json"},
            {"undo", "--json"},
            {"undo", "--json", "--dry-run"},
            {"genres", "--json"},
        };
        std::vector<Json> lines;
        for (const auto& args : commands) {
            const auto r = RunCliInProcess(args);
            EXPECT_LE(r.exitCode, 1) << args.front() << ": " << r.err;
            for (Json& line : Lines(r.out))
                lines.push_back(std::move(line));
        }
        // Every run undone, to the end of the journal.
        for (int run = 0; run < 20; ++run) {
            const auto r = RunCliInProcess({"undo", "--json"});
            const std::vector<Json> undone = Lines(r.out);
            lines.insert(lines.end(), undone.begin(), undone.end());
            if (undone.empty() || undone.back().value("result", "") == "nothing-to-undo")
                break;
        }
        return lines;
    }

    TempDir dir;
    // Must stay below dir, which its initializer uses; it is also destroyed before dir.
    TestSupport::ScopedEnv config{TestSupport::ConfigHomeVariable, dir / "config"};
};

TEST_F(JsonSchema, EveryLineOfEveryCommandIsDocumented)
{
    const std::vector<Json> examples = DocumentedExamples();
    ASSERT_FALSE(examples.empty()) << "no examples in docs/json.md";
    const ElementShapes shapes = CollectElementShapes(examples);
    std::set<std::string> documented;
    for (const Json& example : examples) {
        ASSERT_EQ(example.value("schema", 0), 1) << example.dump();
        ASSERT_TRUE(example.contains("result")) << example.dump();
        documented.insert(example["command"].get<std::string>());
    }

    std::set<std::string> seen;
    std::set<std::pair<std::string, std::string>> results;
    for (const Json& line : RunEveryCommand()) {
        const std::string command = line.value("command", "");
        seen.insert(command);
        results.insert({command, line.value("result", "")});
        std::string differences;
        bool matched = false;
        for (const Json& example : examples) {
            if (example["command"] != line["command"] || example["result"] != line["result"])
                continue;
            const std::string difference = ShapeDifference(example, line, shapes);
            if (difference.empty()) {
                matched = true;
                break;
            }
            differences += "\n  " + difference;
        }
        EXPECT_TRUE(matched) << line.dump() << differences;
    }
    EXPECT_EQ(seen, documented) << "every documented command is run, and only those";
    // The fixture reaches the kinds of line that matter to a reader.
    for (const auto& wanted : std::vector<std::pair<std::string, std::string>>{
             {"read", "error"}, {"batch", "dry-run"}, {"batch", "error"}, {"batch", "no-files-found"},
             {"batch", "error-opening-directory"}, {"batch", "left-alone"}, {"parse", "left-alone"}, {"undo", "restored"},
             {"undo", "nothing-to-undo"}, {"rename", "ok"}, {"rename", "dry-run"}, {"rename", "unchanged"},
             {"rename", "left-alone"}, {"rename", "no-files-found"}})
        EXPECT_TRUE(results.contains(wanted)) << wanted.first << " " << wanted.second;
}

// The document's words on the first keys, held against every line: "schema"
// and "command"; then "path" (or "name") and "result" on a line about one
// file or name; "result" third on the others, what they are about after it.
TEST_F(JsonSchema, FirstKeysAreAsTheDocumentSays)
{
    const std::set<std::string> aboutOne = {"read", "write", "remove", "parse", "info", "batch", "rename", "undo"};
    for (const Json& line : RunEveryCommand()) {
        std::vector<std::string> keys;
        for (const auto& item : line.items())
            keys.push_back(item.key());
        ASSERT_GE(keys.size(), 3u) << line.dump();
        EXPECT_EQ(keys[0], "schema") << line.dump();
        EXPECT_EQ(keys[1], "command") << line.dump();
        const std::string command = line["command"];
        const std::string named = command == "parse" ? "name" : "path";
        if (keys[2] == named) {
            EXPECT_TRUE(aboutOne.contains(command)) << line.dump();
            ASSERT_GE(keys.size(), 4u) << line.dump();
            EXPECT_EQ(keys[3], "result") << line.dump();
            continue;
        }
        EXPECT_EQ(keys[2], "result") << line.dump();
        // Only the run line of undo, among the commands about files, names no file.
        EXPECT_TRUE(!aboutOne.contains(command) || command == "undo") << line.dump();
        if (command == "history") {
            EXPECT_EQ(keys.at(3), "id") << line.dump();
        }
        if (command == "undo" && line.contains("run")) {
            EXPECT_EQ(keys.at(3), "run") << line.dump();
        }
    }
}

}  // namespace
