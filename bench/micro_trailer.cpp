/*
 * Times the conversion between a tag and its trailer bytes: each direction alone, then both in a
 * row. SampleTag supplies the same ASCII fields to all the benchmarks, and one of them swaps in
 * accented text. Inputs are prepared before the loops.
 */
#include "tag/MP3Tag.h"
#include "tag/Trailer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace TaggerModule;

MP3Tag SampleTag()
{
    MP3Tag tag;
    tag.Artist = u"Artist 00042";
    tag.Title = u"Title 00042";
    tag.Album = u"Album 00042";
    tag.Comment = u"Comment";
    tag.Year = u"1999";
    tag.Genre = 17;
    return tag;
}

void BM_RecordToTrailer(benchmark::State& state)
{
    const MP3Tag tag = SampleTag();
    for (auto _ : state) {
        TrailerBytes bytes = RecordToTrailer(tag);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_RecordToTrailer);

// Letters beyond ASCII take the code page's table, field by field.
void BM_RecordToTrailerLatin1(benchmark::State& state)
{
    MP3Tag tag = SampleTag();
    tag.Artist = u"Bj\u00f6rk Gu\u00f0mundsd\u00f3ttir";
    // The euro sign, U+20AC, does not fit in one byte, so cutting each character to its low byte
    // would lose it.
    tag.Title = u"J\u00f3ga \u20ac";
    for (auto _ : state) {
        TrailerBytes bytes = RecordToTrailer(tag);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_RecordToTrailerLatin1);

void BM_TrailerToRecord(benchmark::State& state)
{
    const TrailerBytes bytes = RecordToTrailer(SampleTag());
    for (auto _ : state) {
        // A fresh tag per pass keeps earlier results out, at the price of timing its construction
        // and destruction too.
        MP3Tag tag;
        TrailerToRecord(bytes, tag);
        benchmark::DoNotOptimize(tag);
    }
}
BENCHMARK(BM_TrailerToRecord);

void BM_RecordToTrailerAndBack(benchmark::State& state)
{
    const MP3Tag tag = SampleTag();
    for (auto _ : state) {
        const TrailerBytes bytes = RecordToTrailer(tag);
        MP3Tag back;
        TrailerToRecord(bytes, back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_RecordToTrailerAndBack);

}  // namespace
