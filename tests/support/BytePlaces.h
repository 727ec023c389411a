#pragma once

// Places in a text where one byte is tried, for code that looks at eight
// bytes a step and then at the rest one by one: each place is a different
// lane of a step, or the tail.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace TestSupport {

struct BytePlace {
    const char* name;
    std::size_t length;    // of the text
    std::size_t position;  // of the byte tried
    friend void PrintTo(const BytePlace& c, std::ostream* os) { *os << c.name; }
};

// A path-like text of the place's length with `byte` at its position.
inline std::string WithByteAt(const BytePlace& place, char byte)
{
    std::string text = std::string("/music/Artist 00042 - Title 00042.mp3").substr(0, place.length);
    text[place.position] = byte;
    return text;
}

inline auto BytePlaces()
{
    return ::testing::Values(BytePlace{"FirstOfAStep", 16, 0}, BytePlace{"LastOfAStep", 16, 7},
                             BytePlace{"InTheSecondStep", 16, 13}, BytePlace{"InTheTail", 21, 18},
                             BytePlace{"AloneInAShortText", 1, 0});
}

inline std::string BytePlaceName(const ::testing::TestParamInfo<BytePlace>& info)
{
    return info.param.name;
}

}  // namespace TestSupport
