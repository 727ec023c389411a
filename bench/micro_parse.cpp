/*
 * Times ParseFileName on the entries of DefaultFormats, one run per entry, and on generated
 * formats of growing length. SampleName turns each format into a file name that fits it, and both
 * benchmarks append a dot to the format to meet the dot of ".mp3" in the name. Formats and names
 * are built before the loop, so the timing covers the parse and the tag's destruction.
 */
#include "batch/Formats.h"
#include "pattern/ParseFileName.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace TaggerModule;

// A file name that fits the format: each keyword replaced by a value of its
// kind, each "#" by a digit, and the extension behind it.
std::u16string SampleName(std::u16string_view format)
{
    static constexpr std::pair<std::u16string_view, std::u16string_view> Values[] = {
        {u"%Artist%", u"Artist 00042"}, {u"%Title%", u"Title 00042"}, {u"%Album%", u"Album 00042"},
        {u"%Year%", u"1999"},           {u"%Comment%", u"Comment 42"}, {u"%Genre%", u"17"},
    };
    std::u16string name;
    for (std::size_t i = 0; i < format.size();) {
        bool replaced = false;
        for (const auto& [keyword, value] : Values) {
            // substr clips at the end of the format, so a keyword longer than what is left
            // compares unequal. "%Year%-#" becomes "1999-4.mp3".
            if (format.substr(i, keyword.size()) == keyword) {
                name += value;
                i += keyword.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            name += format[i] == u'#' ? u'4' : format[i];
            ++i;
        }
    }
    return name + u".mp3";
}

void BM_ParseFileName(benchmark::State& state)
{
    const std::u16string_view userFormat = DefaultFormats.at(static_cast<std::size_t>(state.range(0)));
    const std::u16string format = std::u16string(userFormat) + u".";
    const std::u16string name = SampleName(userFormat);
    for (auto _ : state) {
        MP3Tag tag = ParseFileName(format, name, true);
        benchmark::DoNotOptimize(tag);
    }
    std::string label;
    for (char16_t c : userFormat)
        label += static_cast<char>(c);
    state.SetLabel(label);
}
// DenseRange includes both ends, hence the - 1: at() would throw for an index equal to the size.
BENCHMARK(BM_ParseFileName)->DenseRange(0, static_cast<int>(DefaultFormats.size()) - 1);

// A format of n keywords: the time per file name grows with n, not with n squared.
void BM_ParseLongFormat(benchmark::State& state)
{
    std::u16string userFormat;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        userFormat += i % 2 == 0 ? u"%Artist% - " : u"%Title% _ ";
    // This keyword comes on top of the n counted: n = 2 gives "%Artist% - %Title% _ %Album%".
    userFormat += u"%Album%";
    const std::u16string format = userFormat + u".";
    const std::u16string name = SampleName(userFormat);
    for (auto _ : state) {
        MP3Tag tag = ParseFileName(format, name, true);
        benchmark::DoNotOptimize(tag);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseLongFormat)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
