// Flattening and clipping of a large path: the work of drawing a detailed freeform at a high zoom.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/bezier.h"
#include "geometry/velmardraw.h"

namespace {

using geometry::Bezier;

// A spiral of n cubic curves in device pixels, wide enough to cross the clip rectangle many times.
std::vector<Bezier> Spiral(int n) {
    std::vector<Bezier> curves;
    POINT last{0, 0};
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.05, r = 50 + i * 0.4;
        auto at = [&](double da) {
            return POINT{static_cast<int32_t>(800 + r * std::cos(a + da)),
                         static_cast<int32_t>(600 + r * std::sin(a + da))};
        };
        const POINT end = at(0.05);
        curves.push_back({{last, at(0.015), at(0.035), end}});
        last = end;
    }
    return curves;
}

std::vector<POINT> Flatten(const std::vector<Bezier>& curves) {
    std::vector<POINT> run;
    POINT buf[geometry::kMaxFlattenedPoints];
    for (const Bezier& b : curves) {
        const int n = geometry::FlattenBezier(b, buf);
        run.insert(run.end(), run.empty() ? buf : buf + 1, buf + n);
    }
    return run;
}

void BM_FlattenLargePath(benchmark::State& state) {
    const auto curves = Spiral(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Flatten(curves));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenLargePath)->Arg(1000)->Arg(20000);

void BM_ClipLargePath(benchmark::State& state) {
    const auto flat = Flatten(Spiral(static_cast<int>(state.range(0))));
    geometry::CVelmarDraw draw;
    draw.SetClipRect(200, 150, 1400, 1050);
    for (auto _ : state) {
        geometry::PointRun run{flat, true};
        benchmark::DoNotOptimize(draw.ClipPointRun(run));
        benchmark::DoNotOptimize(run.points.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flat.size()));
}
BENCHMARK(BM_ClipLargePath)->Arg(1000)->Arg(20000);

}  // namespace
