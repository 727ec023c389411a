#pragma once

// Takes typed values off the front of a fuzz input. Past the end every value
// reads as zero, so any input, the empty one included, is a valid case.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace FuzzSupport {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data, size) {}

    std::uint8_t U8() { return pos_ < data_.size() ? data_[pos_++] : 0; }
    std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(U16()) | (static_cast<std::uint32_t>(U16()) << 16); }
    bool Bit() { return (U8() & 1) != 0; }

    // Up to n bytes (fewer at the end).
    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        const std::size_t take = n < Remaining() ? n : Remaining();
        auto out = data_.subspan(pos_, take);
        pos_ += take;
        return out;
    }

    // Bytes up to (not including) the next occurrence of the separator, which is skipped.
    std::string Until(std::uint8_t separator)
    {
        std::string out;
        while (pos_ < data_.size() && data_[pos_] != separator)
            out += static_cast<char>(data_[pos_++]);
        if (pos_ < data_.size())
            ++pos_;
        return out;
    }

    std::span<const std::uint8_t> Rest() { return Bytes(Remaining()); }
    std::size_t Remaining() const { return data_.size() - pos_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// A failed property: prints it and aborts, which both libFuzzer and the replay
// program report as a crash with the input that caused it.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace FuzzSupport

#define FUZZ_CHECK(cond)                                          \
    do {                                                          \
        if (!(cond))                                              \
            ::FuzzSupport::Fail(#cond, __FILE__, __LINE__);       \
    } while (0)
