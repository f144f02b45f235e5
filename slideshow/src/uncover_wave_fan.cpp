// Renderers that re-create the compose bitmap (uncover, wave) or draw through a polygon (fan).
#include <algorithm>
#include <cmath>

#include "platform/dc.h"
#include "platform/region.h"
#include "render/kbitmap.h"
#include "render/stroke_list.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/src/frame_copy.h"

namespace slideshow {

using render::CreateFilledScreenBitmap;
using render::CreateScreenBitmap;
using render::DrawBitmap;
using render::PointsBounds;
using render::StrokeList;

using platform::Bitmap;
using slideshow_detail::Frames;
using slideshow_detail::MulDiv;
using slideshow_detail::ScreenCopier;

// Variants 1 to 4 move the old slide right, left, down or up and build only the changing band; 5
// to 8 move it diagonally and build the whole window. The compose bitmap is re-created with the
// size of that area, and update tells where in the window it belongs. An early return leaves both
// as they were.
void DrawUncoverStep(int w, int ht, RECT* update, int n, int k, int variant, Bitmap* compose,
                     const Bitmap* newSlide, const Bitmap* oldSlide) {
    if (variant < 1 || variant > 8 || !compose || w <= 0 || ht <= 0) return;
    n = Frames(n);
    // k = 0 is let through: with w = 40, n = 4 and variant 1 it makes e = -10, so the band starts
    // 10 pixels left of the window and is 50 wide.
    k = std::clamp(k, 0, n);
    const bool vertical = variant == 3 || variant == 4;
    const int size = vertical ? ht : w;
    // e: where the band starts; s: one column (row) rounded up; h: what is still covered.
    const int e = MulDiv(size, k - 1, n), s = (size + n - 1) / n, h = MulDiv(size, n - k, n);
    // For w = 40, ht = 20, n = 4 and k = 1 these are 10, 5, 30 and 15: the size of the uncovered
    // corner, and where it begins when it lies at the right or bottom edge.
    const int a = MulDiv(w, k, n), b = MulDiv(ht, k, n), a2 = MulDiv(w, n - k, n), b2 = MulDiv(ht, n - k, n);
    RECT rect{0, 0, w, ht};
    if (variant <= 4) {
        if (vertical)
            CreateScreenBitmap(compose, w, ht - e);
        else
            CreateScreenBitmap(compose, w - e, ht);
    } else {
        // Filled first, because the new corner and the shifted old slide leave two rectangles that
        // no copy reaches.
        CreateFilledScreenBitmap(compose, w, ht, 0);
    }
    ScreenCopier copy(compose, newSlide);
    // Switches the copier to the old slide and does not switch back, so the new slide's part must
    // be copied before this is called.
    auto old = [&](int x, int y, int l, int t, int r, int bt) {
        copy.SetSource(oldSlide);
        copy.CopyTo(x, y, l, t, r, bt);
    };
    switch (variant) {
        case 1:
            // With w = 40, n = 4 and k = 2, e and s are 10 and a is 20. Compose columns 0 to 9
            // take new columns 10 to 19, and columns 10 to 29 take old columns 0 to 19, which
            // therefore start at x = 20 in the window.
            rect = RECT{e, 0, w, ht};
            copy.CopyTo(0, 0, e, 0, e + s, ht);
            old(s, 0, 0, 0, w - a, ht);
            break;
        case 2:
            rect = RECT{0, 0, w - e, ht};
            copy.Copy(h, 0, w, ht);
            old(0, 0, w - h, 0, w, ht);
            break;
        case 3:
            rect = RECT{0, e, w, ht};
            copy.CopyTo(0, 0, 0, e, w, e + s);
            old(0, s, 0, 0, w, ht - b);
            break;
        case 4:
            rect = RECT{0, 0, w, ht - e};
            copy.Copy(0, h, w, ht);
            old(0, 0, 0, ht - h, w, ht);
            break;
        case 5:
            copy.Copy(0, 0, a, b);
            old(a, b, 0, 0, w - a, ht - b);
            break;
        case 6:
            copy.Copy(a2, 0, a2 + a, b);
            old(0, b, a, 0, w, ht - b);
            break;
        case 7:
            copy.Copy(0, b2, a, b2 + b);
            old(a, 0, 0, b, w - a, ht);
            break;
        case 8:
            copy.Copy(a2, b2, a2 + a, b2 + b);
            old(0, 0, a, b, w, ht);
            break;
    }
    if (update) *update = rect;
}

void DrawWaveStep(int w, int ht, RECT* update, int n, int k, Bitmap* compose, const Bitmap* slide) {
    if (!compose) return;
    // Set before the size check, so a window without area still gets its rectangle.
    if (update) *update = RECT{0, 0, w, ht};
    if (w <= 0 || ht <= 0) return;
    n = Frames(n);
    k = std::clamp(k, 0, n);
    CreateScreenBitmap(compose, w, ht);
    ScreenCopier copy(compose, slide);
    if (!copy.Ready()) return;
    // Three sine periods across the width on odd frames, four on even ones.
    const double omega = ((k & 1) ? 9.424777960766999 : 12.566370614356) / w * 2.0;
    // The amplitude is the rise of the base line in one step: for ht = 20, n = 4 and k = 2 the
    // base is 15, the next one 10 and the amplitude 5, so the crests reach up to the next frame's
    // base.
    const int amplitude = MulDiv(ht, n - k + 1, n) - MulDiv(ht, n - k, n);
    const int base = MulDiv(ht, n - k + 1, n);
    // Each column m from its wave offset t down; neighbouring columns with one offset go in one copy.
    auto columns = [&](int a, auto&& piece) {
        int start = 1, last = 0;
        for (int m = 1; m <= w; ++m) {  // column 0 is never drawn; column w lies outside
            const int t = m < w ? static_cast<int>(std::sin(m * omega) * a) : 0;
            // A run is closed when the offset changes or at the right edge, and covers start up to
            // but not including m. The round with m == w serves only to close the last run.
            if (m > 1 && (m == w || t != last)) {
                piece(start, m, last);
                start = m;
            }
            last = t;
        }
    };
    // |t| never exceeds the amplitude: below the lowest trough every column is copied, in one piece.
    const int below = base + std::abs(amplitude);
    copy.Copy(1, below, w, ht);
    // At k = 1 the base equals ht and the troughs would fall below the bitmap, so the bottom of
    // each piece is held at ht.
    columns(amplitude, [&](int from, int to, int t) { copy.Copy(from, base - t, to, std::min(below, ht)); });
    // The last wave still leaves gaps at the top, which are filled from above: for ht = 20 and n =
    // 4, rows 0 to 9 in one piece, then each column down to 15 + t, past the wave's own edge at 5
    // - t.
    if (k == n) {
        const int top = ht / n, above = ht - 2 * top;
        copy.Copy(1, 0, w, above);
        // For n = 1 above is -ht, so the start is held at row 0.
        columns(top, [&](int from, int to, int t) { copy.Copy(from, std::max(above, 0), to, ht - top + t); });
    }
}

// Moves along the side first and then along the far edge. R and B serve as width and height, so
// the page is expected to start at (0, 0). For a 40 x 20 page, direction 0 and n = 4, k = 1 gives
// (40, 10) and k = 3 gives (20, 20).
POINT FanMovingPoint(const RECT& page, int direction, int n, int k) {
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    n = Frames(n);
    k = std::max(k, 0);
    const int half = n / 2;
    // As k is not negative, half is at least 1 in here, and B / half cannot divide by zero. Below,
    // done is true whenever half is 0 and guards R / half in the same way.
    if (k < half) {
        const int dy = k * (B / half);
        switch (direction) {
            case 0:
                return POINT{R, dy};
            case 1:
                return POINT{L, dy};
            case 2:
                return POINT{R, B - dy};
            case 3:
                return POINT{L, B - dy};
            default:
                return POINT{};
        }
    }
    // Along the far edge; from d = half on the sweep has reached the edge's end exactly (also for
    // N = 1, where there is no first half).
    const int d = k - half;
    const bool done = d >= half;
    const int step = done ? 0 : d * (R / half);
    switch (direction) {
        case 0:
            return POINT{done ? 0 : R - step, B};
        case 1:
            return POINT{done ? R : step, B};
        case 2:
            return POINT{done ? 0 : R - step, T};
        case 3:
            return POINT{done ? R : step, T};
        default:
            return POINT{};
    }
}

// Outlines the area swept so far: pivot, end of the first edge and moving point, with the corner
// in between once the sweep has turned it. Returns the number of points in use, or 0 for an
// unknown direction or a list of fewer than 4 points.
int BuildFanPolygon(const RECT& page, int direction, int n, int k, StrokeList* points) {
    if (!points || points->Count() < 4 || direction < 0 || direction > 3) return 0;
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    static constexpr bool kRight[4] = {false, true, false, true};  // pivot on the right
    static constexpr bool kBottom[4] = {false, false, true, true};
    const int px = kRight[direction] ? R : L, qx = kRight[direction] ? L : R;
    const int py = kBottom[direction] ? B : T;
    points->SetPoint(0, px, py);
    points->SetPoint(1, qx, py);
    n = Frames(n);
    const int half = n / 2;
    const POINT moving = FanMovingPoint(page, direction, n, k);
    // This must stay the same test as in FanMovingPoint, or the corner would be left out or come
    // in too early.
    if (std::max(k, 0) < half) {
        points->SetPoint(2, moving.x, moving.y);
        return 3;
    }
    points->SetPoint(2, qx, kBottom[direction] ? T : B);
    points->SetPoint(3, moving.x, moving.y);
    return 4;
}

void DrawFanStep(const RECT& page, int direction, int n, int k, RECT* update, Bitmap* compose,
                 const Bitmap* slide) {
    StrokeList points(4);
    const int count = BuildFanPolygon(page, direction, n, k, &points);
    if (count == 0 || !compose || compose->IsNull()) return;
    const platform::Region clip = platform::Region::Polygon(points.Points(), count, platform::WINDING);
    platform::DeviceContext dc(*compose);
    // The slide is drawn whole and the clip region cuts it to the polygon, so the compose bitmap
    // keeps its old pixels outside the swept area.
    dc.SelectClipRgn(&clip);
    DrawBitmap(&dc, 0, 0, slide, platform::SRCCOPY);
    if (update) PointsBounds(points.Points(), count, update);
}

}  // namespace slideshow
