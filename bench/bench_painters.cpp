// A page's worth of shapes and text through each painter on a 1920 x 1080 surface.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/codepage.h"
#include "platform/dc.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace {

// Sixty cells of shapes and a line of text are drawn by one routine for both painters, so that
// their times compare like with like. Each benchmark makes its bitmap once, then in every
// iteration builds a painter on it, draws the page and reads a pixel back. Making and destroying
// the painter is therefore part of the time.
void DrawPage(KPainter& p) {
    p.SelectFont(platform::FromUtf16(u"굴림").c_str(), 12, 0, 100, 100, 0, 96);
    p.FillSolidRect(0, 0, 1920, 1080, RGB(255, 255, 255), 0);
    for (int i = 0; i < 60; ++i) {
        // Ten columns and six rows of cells: i = 59 gives x = 1720 and y = 860, so the last cell
        // ends at 1890 x 1020, inside the surface.
        const int x = (i % 10) * 190 + 10, y = (i / 10) * 170 + 10;
        // The colour parts stay within a byte for all sixty cells: i = 59 gives 236, 80 and 23.
        p.PushPen(i % 3 == 0 ? 2 : 0, 1 + i % 4, RGB(i * 4, 80, 200 - i * 3), 0);
        p.PushSolidBrush(RGB(200, i * 4, 120), i % 5 * 40);
        p.Rectangle(x, y, x + 170, y + 60);
        p.Ellipse(x, y + 70, x + 80, y + 150);
        const POINT tri[] = {{x + 100, y + 150}, {x + 170, y + 150}, {x + 135, y + 80}};
        p.Polygon(tri, 3);
        p.DrawLine(x, y + 160, x + 170, y + 160);
        p.PopBrush();
        p.PopPen();
        static const std::u16string line = u"슬라이드 본문 텍스트 Slide body text";
        p.TextOut(x + 4, y + 20, line.data(), int(line.size()));
    }
}

void BM_GdiPainter(benchmark::State& state) {
    platform::SetFixedScreenDpi(96);
    platform::Bitmap page(1920, 1080);
    platform::DeviceContext dc(page);
    for (auto _ : state) {
        KPainter p(&dc, TRUE);
        DrawPage(p);
        benchmark::DoNotOptimize(page.GetPixel(5, 5));
    }
}
BENCHMARK(BM_GdiPainter)->Unit(benchmark::kMillisecond);

void BM_GdiPlusPainter(benchmark::State& state) {
    platform::SetFixedScreenDpi(96);
    platform::Bitmap page(1920, 1080);
    for (auto _ : state) {
        KGdiPlusPainter p(&page);
        DrawPage(p);
        benchmark::DoNotOptimize(page.GetPixel(5, 5));
    }
}
BENCHMARK(BM_GdiPlusPainter)->Unit(benchmark::kMillisecond);

}  // namespace
