// The JSON line writer: every byte of a string in every place it can stand,
// read back by a JSON parser; a writer used for one line after another.

#include "cli/JsonWriter.h"
#include "platform/Utf.h"
#include "support/BytePlaces.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using VarnelloCli::JsonWriter;

namespace {

// Every byte value in every place: ASCII reads back as written through a JSON
// parser, with no control left bare; bytes above ASCII are copied as they are.
class JsonStringBytes : public ::testing::TestWithParam<TestSupport::BytePlace> {};

TEST_P(JsonStringBytes, ReadBackAsWritten)
{
    for (int value = 0; value < 0x100; ++value) {
        const std::string text = TestSupport::WithByteAt(GetParam(), static_cast<char>(value));
        JsonWriter json;
        json.Field("text", text);
        const std::string line(json.Line());
        if (value >= 0x80) {
            EXPECT_EQ(line, "{\"schema\":" + std::to_string(VarnelloCli::JsonSchemaVersion) + ",\"text\":\"" + text +
                                "\"}\n")
                << "byte " << value;
            continue;
        }
        EXPECT_EQ(line.find_first_of(std::string("\n\r\t\0", 4)), line.size() - 1)
            << "byte " << value << ": a control left as it is";
        EXPECT_EQ(nlohmann::json::parse(line).at("text").get<std::string>(), text) << "byte " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, JsonStringBytes, TestSupport::BytePlaces(), TestSupport::BytePlaceName);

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
