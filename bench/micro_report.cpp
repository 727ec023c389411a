/*
 * Times FileInfoReport on one fixed frame header, with a default-constructed tag for argument 0
 * and a filled one for argument 1. Both inputs are built before the loop, so the timing covers
 * making the lines and freeing them.
 */
#include "mpeginfo/FrameHeader.h"
#include "mpeginfo/Report.h"
#include "tag/MP3Tag.h"

#include <benchmark/benchmark.h>

namespace {

using namespace TaggerModule;

void BM_FileInfoReport(benchmark::State& state)
{
    // MPEG-1 Layer III, 44.1 kHz, 128 kbit/s, joint stereo, as digit-coded bits.
    FrameHeader header;
    header.Version = 11;
    header.Layer = 1;
    header.Protection = 1;
    // Decimal one thousand and one, its digits spelling the bits; 9 or 0b1001 would be another
    // value.
    header.BitRate = 1001;
    header.SampleRate = 0;
    header.ChannelMode = 1;
    header.ModeExtension = 10;
    header.Original = 1;
    MP3Tag tag;
    if (state.range(0) != 0) {
        tag.HasTag = true;
        tag.Artist = u"Artist 00042";
        tag.Title = u"Title 00042";
        tag.Album = u"Album 00042";
        tag.Year = u"1999";
        tag.Comment = u"Comment";
        tag.Genre = 17;
    }
    for (auto _ : state) {
        auto lines = FileInfoReport(header, tag);
        benchmark::DoNotOptimize(lines);
    }
    state.SetLabel(state.range(0) != 0 ? "with tag" : "no tag");
}
BENCHMARK(BM_FileInfoReport)->Arg(0)->Arg(1);

}  // namespace
