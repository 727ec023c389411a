#include "platform/Utf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A file name as the walk hands it to the parser: ASCII names take the fast
// path, others go through composition.
void BM_DecodeName(benchmark::State& state, const std::string& name)
{
    for (auto _ : state) {
        std::u16string text = Platform::DecodeName(name);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK_CAPTURE(BM_DecodeName, Ascii, std::string("Artist 00042 - Title 00042.mp3"));
BENCHMARK_CAPTURE(BM_DecodeName, Composed, std::string("Beyonc\xC3\xA9 - Halo.mp3"));
BENCHMARK_CAPTURE(BM_DecodeName, Decomposed, std::string("Beyonce\xCC\x81 - Halo.mp3"));

void BM_DecodeUtf8Ascii(benchmark::State& state)
{
    const std::string name = "Artist 00042 - Title 00042.mp3";
    for (auto _ : state) {
        std::u16string text = Platform::DecodeUtf8(name);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DecodeUtf8Ascii);

}  // namespace
