// Fills of a full 1920 x 1080 show frame through the anti-aliased painter. Goals: a linear-gradient
// rectangle within 4 ms, a path-gradient fill within 15 ms, a hatch fill within 4 ms.
#include <benchmark/benchmark.h>

#include "geometry/velmardraw.h"
#include "platform/dc.h"
#include "platform/font.h"
#include "render/fill_helpers.h"
#include "render/gdipluspainter.h"
#include "render/gradient_fill.h"

using render::KGdiPlusPainter;

namespace {

constexpr int kW = 1920, kH = 1080;

docmodel::GradientFill Gradient(int kind) {
    docmodel::GradientFill f;
    f.first.entry = {255, 0, 0, 0, 1};
    f.second.entry = {0, 0, 255, 0, 1};
    f.style = uint8_t(kind);
    f.value40 = 300;
    return f;
}

void BM_LinearGradientRectangle(benchmark::State& state) {
    platform::SetFixedScreenDpi(96);
    platform::Bitmap frame(kW, kH);
    KGdiPlusPainter p(&frame);
    docmodel::GradientFill f = Gradient(render::kGradientLinear);
    for (auto _ : state) {
        render::DrawGradientFill(p, f, {0, 0}, {kW - 1, kH - 1}, {0, 0}, {kW - 1, kH - 1}, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(frame.GetPixel(5, 5));
    }
    state.SetLabel("goal 4 ms");
}
BENCHMARK(BM_LinearGradientRectangle)->Unit(benchmark::kMillisecond);

void BM_PathGradientFill(benchmark::State& state) {
    platform::SetFixedScreenDpi(96);
    platform::Bitmap frame(kW, kH);
    KGdiPlusPainter p(&frame);
    docmodel::GradientFill f = Gradient(render::kGradientCircular);
    for (auto _ : state) {
        render::DrawGradientFill(p, f, {0, 0}, {kW - 1, kH - 1}, {0, 0}, {kW - 1, kH - 1}, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(frame.GetPixel(5, 5));
    }
    state.SetLabel("goal 15 ms");
}
BENCHMARK(BM_PathGradientFill)->Unit(benchmark::kMillisecond);

void BM_HatchFill(benchmark::State& state) {
    platform::SetFixedScreenDpi(96);
    platform::Bitmap frame(kW, kH);
    KGdiPlusPainter p(&frame);
    geometry::CVelmarDraw draw;
    draw.SetResolution(16384);  // one document unit per pixel
    draw.SetClipRect(0, 0, kW, kH);
    docmodel::TwoColorFill h;
    h.first.entry = {0, 0, 0, 0, 1};
    h.value30 = 1;
    h.value32 = 450;
    h.value34 = 8;
    for (auto _ : state) {
        p.SetAntiAlias(state.range(0) != 0);
        render::DrawHatchFill(p, draw, h, {{0, 0}, {kW - 1, kH - 1}}, {0, 0, kW - 1, kH - 1}, 0);
        benchmark::DoNotOptimize(frame.GetPixel(5, 5));
    }
    state.SetLabel("goal 4 ms");
}
BENCHMARK(BM_HatchFill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
