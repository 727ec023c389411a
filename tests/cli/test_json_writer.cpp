// The JSON line writer: every byte of a string in every place it can stand,
// read back by a JSON parser; a writer used for one line after another.

#include "cli/JsonWriter.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using VarnelloCli::JsonWriter;

namespace {

// The writer looks at eight bytes a step, then at the rest one by one: each
// place below is a different lane or the tail.
struct PlaceCase {
    const char* name;
    std::size_t length;    // of the string
    std::size_t position;  // of the byte tried
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class JsonStringBytes : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(JsonStringBytes, EveryAsciiByteReadsBackAsWritten)
{
    const PlaceCase& c = GetParam();
    const std::string around = "Artist 00042 - Title 00042.mp3";
    for (int value = 0; value < 0x80; ++value) {
        std::string text = around.substr(0, c.length);
        text[c.position] = static_cast<char>(value);
        JsonWriter json;
        json.Field("text", text);
        const std::string line(json.Line());
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find_first_of(std::string("\n\r\t\0", 4)), line.size() - 1)
            << "byte " << value << ": a control left as it is";
        const nlohmann::json read = nlohmann::json::parse(line);
        EXPECT_EQ(read.at("text").get<std::string>(), text) << "byte " << value;
    }
}

TEST_P(JsonStringBytes, BytesAboveAsciiAreCopied)
{
    const PlaceCase& c = GetParam();
    const std::string around = "Artist 00042 - Title 00042.mp3";
    for (int value = 0x80; value < 0x100; ++value) {
        std::string text = around.substr(0, c.length);
        text[c.position] = static_cast<char>(value);
        JsonWriter json;
        json.Field("text", text);
        EXPECT_EQ(json.Line(), "{\"schema\":" + std::to_string(VarnelloCli::JsonSchemaVersion) + ",\"text\":\"" +
                                   text + "\"}\n")
            << "byte " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, JsonStringBytes,
                         ::testing::Values(PlaceCase{"FirstOfAWord", 16, 0}, PlaceCase{"LastOfAWord", 16, 7},
                                           PlaceCase{"InTheSecondWord", 16, 13}, PlaceCase{"InTheTail", 21, 18},
                                           PlaceCase{"AloneInAShortString", 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NativeCase {
    const char* name;
    std::string native;
    friend void PrintTo(const NativeCase& c, std::ostream* os) { *os << c.name; }
};

class JsonNativeText : public ::testing::TestWithParam<NativeCase> {};

// A native path reads back as its UTF-8 for display, ASCII or not.
TEST_P(JsonNativeText, ReadsBackAsItsDisplayText)
{
    JsonWriter json;
    json.NativeField("path", GetParam().native);
    const nlohmann::json read = nlohmann::json::parse(json.Line());
    JsonWriter reference;
    reference.Field("path", Platform::DisplayUtf8(GetParam().native));
    EXPECT_EQ(read.at("path").get<std::string>(), nlohmann::json::parse(reference.Line()).at("path").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNativeText,
    ::testing::Values(NativeCase{"Ascii", "/music/Artist - Title.mp3"},
                      NativeCase{"Utf8", "/music/Caf\xC3\xA9 - \xE2\x82\xAC.mp3"},
                      NativeCase{"NotUtf8", "/music/\xFF\xFE - Title.mp3"},
                      NativeCase{"NotUtf8InTheTail", "/music/Artist - Title\xE9.mp3"},
                      NativeCase{"Controls", "/music/a\x1b[2J\tb.mp3"}),
    [](const auto& info) { return std::string(info.param.name); });

// One writer, line after line, as a batch writes them: each line is what a
// fresh writer would make, whatever was written before it.
TEST(JsonWriterRestart, MakesTheLineAFreshWriterWould)
{
    const auto write = [](JsonWriter& json, int i) {
        json.Field("command", "batch");
        json.Field("path", "File " + std::to_string(i) + ".mp3");
        if (i % 2)
            json.Field("error", "locked \"by\" another program");
        json.Key("tag").BeginObject();
        json.Field("title", i % 3 ? std::optional<std::string>("Title") : std::nullopt);
        json.Field("track", i);
        if (i % 4 == 0)
            return;  // left open: Line() closes it
        json.EndObject();
        json.Key("warnings").BeginArray().EndArray();
    };
    JsonWriter reused;
    for (int i = 0; i < 9; ++i) {
        reused.Restart();
        write(reused, i);
        JsonWriter fresh;
        write(fresh, i);
        const std::string line(reused.Line());
        EXPECT_EQ(line, fresh.Line()) << "line " << i;
        EXPECT_EQ(nlohmann::json::parse(line).at("tag").at("track").get<int>(), i);
    }
}

}  // namespace
