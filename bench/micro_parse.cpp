#include "batch/Formats.h"
#include "pattern/ParseFileName.h"
#include "pattern/PathFormat.h"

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

namespace {

// The extended reading of the default format against the same sample name,
// beside BM_ParseFileName/0.
void BM_PathFormatMatch(benchmark::State& state)
{
    const PathFormat format(DefaultFormats[0]);
    const std::u16string name = SampleName(DefaultFormats[0]);
    const std::u16string_view level = StemOf(name);
    PathMatch match;
    for (auto _ : state) {
        format.Match({&level, 1}, match);
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(BM_PathFormatMatch);

// Hostile formats of 10,000 keywords against a name of 100,000 characters:
// every separator found, the last one missing after all the others, and
// separators that overlap themselves (where a search that steps back would
// take their length times the name). A backtracking matcher takes
// exponential time on the first two.
enum class Hostile { Found, LastMissing, SelfOverlapping };

void BM_PathFormatHostile(benchmark::State& state)
{
    constexpr int Keywords = 10000;
    constexpr std::size_t NameLength = 100000;
    std::u16string format;
    std::u16string name;
    switch (static_cast<Hostile>(state.range(0))) {
    case Hostile::Found:
        for (int i = 0; i < Keywords; ++i)
            format += u"%Skip%ab";
        while (name.size() < NameLength)
            name += u"ab";
        state.SetLabel("10000 separators, each found");
        break;
    case Hostile::LastMissing:
        for (int i = 0; i < Keywords - 1; ++i)
            format += u"%Skip%a";
        format += u"%Skip%b%Skip%";
        name.assign(NameLength, u'a');
        state.SetLabel("9999 found, the last missing");
        break;
    case Hostile::SelfOverlapping:
        // 5,000 separators of 20 characters: "aaa...ab", which the name of "a"s never holds.
        for (int i = 0; i < Keywords / 2; ++i)
            format += u"%Skip%aaaaaaaaaaaaaaaaaaab%Skip%";
        name.assign(NameLength, u'a');
        state.SetLabel("self-overlapping separators");
        break;
    }
    const PathFormat pathFormat(format);
    const std::u16string_view level = name;
    PathMatch match;
    for (auto _ : state) {
        pathFormat.Match({&level, 1}, match);
        benchmark::DoNotOptimize(match);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(name.size()));
}
BENCHMARK(BM_PathFormatHostile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
