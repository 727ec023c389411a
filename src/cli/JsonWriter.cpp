#include "cli/JsonWriter.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace VarnelloCli {
namespace {

// What a JSON string holds as it is: anything but a control, '"' and '\\'.
bool TakenAsIs(unsigned char byte)
{
    return byte >= 0x20 && byte != '"' && byte != '\\';
}

// How many bytes at the start are taken as they are. Eight a step: a byte
// below 0x20, or one that equals the quote or the backslash, sets the top bit
// of some lane (where one does, the rest is left to the byte-wise look).
std::size_t TakenAsIsRun(std::string_view bytes)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Tops = Ones * 0x80;
    const auto anyZero = [](std::uint64_t v) { return (v - Ones) & ~v & Tops; };
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t eight;
        std::memcpy(&eight, bytes.data() + at, sizeof eight);
        const std::uint64_t control = (eight - Ones * 0x20) & ~eight & Tops;
        if (control | anyZero(eight ^ (Ones * '"')) | anyZero(eight ^ (Ones * '\\')))
            break;
    }
    while (at < bytes.size() && TakenAsIs(static_cast<unsigned char>(bytes[at])))
        ++at;
    return at;
}

}  // namespace

// Room for a batch line with a long path and every field set, at once.
constexpr std::size_t FirstRoom = 512;

JsonWriter::JsonWriter() : buffer_(FirstRoom, '\0')
{
    Restart();
}

void JsonWriter::Grow(std::size_t n)
{
    buffer_.resize(std::max(buffer_.size() * 2, used_ + n));
}

void JsonWriter::Put(std::string_view bytes)
{
    if (!bytes.empty())
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

void JsonWriter::Restart()
{
    used_ = 0;
    first_.clear();
    afterKey_ = false;
    BeginObject();
    Field("schema", JsonSchemaVersion);
}

JsonWriter& JsonWriter::NativeField(std::string_view key, std::string_view native)
{
    if (Platform::IsAscii(native))
        return Field(key, native);
    return Field(key, Platform::DisplayUtf8(native));
}

void JsonWriter::BeforeValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            Put(',');
        first_.back() = false;
    }
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    // Keys are the program's own names, which need no escape: one copy.
    assert(TakenAsIsRun(key) == key.size());
    char* at = Room(key.size() + 3);
    at[0] = '"';
    std::memcpy(at + 1, key.data(), key.size());
    at[key.size() + 1] = '"';
    at[key.size() + 2] = ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    Quoted(utf8);
    return *this;
}

void JsonWriter::Quoted(std::string_view utf8)
{
    static constexpr char Hex[] = "0123456789abcdef";
    // Most strings need no escape: quotes and all in one copy.
    if (const std::size_t run = TakenAsIsRun(utf8); run == utf8.size()) {
        char* at = Room(run + 2);
        at[0] = '"';
        if (run > 0)
            std::memcpy(at + 1, utf8.data(), run);
        at[run + 1] = '"';
        return;
    }
    Put('"');
    // Runs of bytes taken as they are go in at once.
    for (;;) {
        const std::size_t run = TakenAsIsRun(utf8);
        Put(utf8.substr(0, run));
        if (run == utf8.size())
            break;
        const char c = utf8[run];
        utf8.remove_prefix(run + 1);
        switch (c) {
        case '"': Put("\\\""); break;
        case '\\': Put("\\\\"); break;
        case '\n': Put("\\n"); break;
        case '\r': Put("\\r"); break;
        case '\t': Put("\\t"); break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            const char escaped[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
            Put(std::string_view(escaped, sizeof escaped));
        }
        }
    }
    Put('"');
}

JsonWriter& JsonWriter::Number(std::int64_t value)
{
    BeforeValue();
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    Put(value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    Put("null");
    return *this;
}

JsonWriter& JsonWriter::BeginObject()
{
    BeforeValue();
    Put('{');
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    Put('}');
    first_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    Put('[');
    first_.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    Put(']');
    first_.pop_back();
    return *this;
}

std::string_view JsonWriter::Line()
{
    while (!first_.empty())
        EndObject();
    Put('\n');
    return std::string_view(buffer_.data(), used_);
}

}  // namespace VarnelloCli
