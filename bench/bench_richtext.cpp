// Format lookups of a text's characters in a pool of many looks, and glyph questions to the coverage
// cache: the per-character costs of laying text out.
#include <benchmark/benchmark.h>

#include <vector>

#include "richtext/char_format.h"
#include "richtext/glyph_coverage.h"

namespace {

using namespace richtext;

void AcquireAlternatingLooks(benchmark::State& state) {
    ZCharFormatPool pool;
    std::vector<ZCharAttrib> looks(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < looks.size(); ++i) looks[i].SetPointSizeTenths(static_cast<int>(80 + i));
    size_t i = 0;
    for (auto _ : state) {
        // Each look runs for a few characters, as runs of a text do.
        benchmark::DoNotOptimize(pool.Acquire(looks[(i++ / 4) % looks.size()], ZTextColour(), 0));
    }
}
BENCHMARK(AcquireAlternatingLooks)->Arg(4)->Arg(1000);

void CoverageLookups(benchmark::State& state) {
    GlyphCoverageCache cache;
    const std::vector<uint8_t> symbol = {0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 12};
    for (int key = 0; key < 200; ++key) cache.AddFromCmap(key, symbol);
    unsigned ch = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.Lookup(static_cast<int>(ch % 200), 0x20 + ch % 0x200));
        ++ch;
    }
}
BENCHMARK(CoverageLookups);

}  // namespace
