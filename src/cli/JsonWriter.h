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
// only. Strings must be UTF-8 (paths go through NativeField or Platform::DisplayUtf8).
class JsonWriter {
public:
    // "{"schema":1" opened; Line() closes it.
    JsonWriter();
    // A new line in the same writer: the text so far dropped, its room kept,
    // so that a line per file costs no allocation.
    void Restart();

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
    // A native text (a path) as Platform::DisplayUtf8 shows it, without its
    // copy for the ASCII of most paths.
    JsonWriter& NativeField(std::string_view key, std::string_view native);

    // The object closed and the line ended: "...}\n"; valid until the next call.
    std::string_view Line();

private:
    void BeforeValue();
    void Quoted(std::string_view utf8);

    // Where the next n bytes of the line go. The line is written into room
    // kept from line to line, without the checks of a string's every append.
    char* Room(std::size_t n)
    {
        if (buffer_.size() - used_ < n)
            Grow(n);
        char* at = buffer_.data() + used_;
        used_ += n;
        return at;
    }
    void Grow(std::size_t n);
    void Put(char c) { *Room(1) = c; }
    void Put(std::string_view bytes);

    std::string buffer_;     // its size is the room; the line is its first used_ bytes
    std::size_t used_ = 0;
    std::vector<char> first_;  // per open object or array: nothing in it yet (not vector<bool>: a bit costs more)
    bool afterKey_ = false;
};

}  // namespace VarnelloCli
