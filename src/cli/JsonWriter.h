#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VarnelloCli {

// The version of the JSON lines every command writes; the first key of every line.
inline constexpr int JsonSchemaVersion = 1;

// One JSON line written straight into a string: keys in the order given,
// nothing built in between, so a batch of a million files pays for its text
// only. Strings must be UTF-8 (paths go through Platform::DisplayUtf8 first).
class JsonWriter {
public:
    // "{"schema":1" opened; Line() closes it.
    JsonWriter();

    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view utf8);
    JsonWriter& Number(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();

    // Shorthands for a key and its value.
    JsonWriter& Field(std::string_view key, std::string_view utf8) { return Key(key).String(utf8); }
    JsonWriter& Field(std::string_view key, const char* utf8) { return Key(key).String(utf8); }
    JsonWriter& Field(std::string_view key, const std::string& utf8) { return Key(key).String(utf8); }
    JsonWriter& Field(std::string_view key, std::int64_t value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, int value) { return Key(key).Number(value); }
    JsonWriter& Field(std::string_view key, std::size_t value) { return Key(key).Number(static_cast<std::int64_t>(value)); }
    JsonWriter& Field(std::string_view key, bool value) { return Key(key).Bool(value); }
    JsonWriter& Field(std::string_view key, const std::optional<std::string>& utf8)
    {
        return utf8 ? Field(key, std::string_view(*utf8)) : Key(key).Null();
    }

    // The object closed and the line ended: "...}\n".
    const std::string& Line();

private:
    void BeforeValue();
    void Quoted(std::string_view utf8);

    std::string text_;
    std::vector<bool> first_;  // per open object or array: nothing in it yet
    bool afterKey_ = false;
};

}  // namespace VarnelloCli
