// Split and box pieces, blinds bands, fly steps, band and grow rectangles and the effect bitmaps.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/picture_bitmap.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "slideshow/blit.h"
#include "slideshow/frame_renderers.h"
#include "slideshow/src/frame_copy.h"

namespace slideshow {

using render::CreateScreenBitmap;
using render::GetBitmapSize;
using render::GetGdiplusImageSize;
using render::KGdiPlusPainter;
using render::KPainter;

using platform::Bitmap;
using platform::Picture;
using slideshow_detail::Frames;
using slideshow_detail::MulDiv;
using slideshow_detail::ScreenCopier;

// Kinds 50 and 51 cut the area into left and right halves, 52 and 53 into upper and lower halves,
// 54 and 55 into four equal quarters. Both halves take their shared edge from the same MulDiv
// call, so they meet without a gap or overlap.
RECT SplitPieceRect(int kind, int piece, int sw, int sh) {
    switch (kind) {
        case 50:
        case 51:
            return RECT{MulDiv(sw, piece, 2), 0, MulDiv(sw, piece + 1, 2), sh};
        case 52:
        case 53:
            return RECT{0, MulDiv(sh, piece, 2), sw, MulDiv(sh, piece + 1, 2)};
        case 54:
        case 55: {
            // Bit 0 of piece picks the column and bit 1 the row. In 800 x 600, piece 2 is column
            // 0, row 1, giving {0, 300, 400, 600}.
            const int qw = sw / 2, qh = sh / 2, col = piece & 1, row = (piece >> 1) & 1;
            return RECT{col * qw, row * qh, (col + 1) * qw, (row + 1) * qh};
        }
        default:
            return RECT{};
    }
}

// Step s counts as s + 1 parts of n, so step 0 already shows something and step n - 1 shows the
// full piece: pw 400 with n 10 and s 4 gives 200.
SIZE SplitPieceRevealSize(int kind, int pw, int ph, int n, int s) {
    n = Frames(n);
    // The lower limit of -1 turns s + 1 into zero, so earlier steps give an empty size instead of
    // a negative one.
    s = std::clamp(s, -1, n);
    switch (kind) {
        case 50:
        case 51:
            return SIZE{MulDiv(pw, s + 1, n), ph};
        case 52:
        case 53:
            return SIZE{pw, MulDiv(ph, s + 1, n)};
        case 54:
        case 55:
            return SIZE{MulDiv(pw, s + 1, n), MulDiv(ph, s + 1, n)};
        default:
            return SIZE{};
    }
}

SIZE SplitPieceStepSize(int kind, int piece, int sw, int sh, int n, int s) {
    const RECT r = SplitPieceRect(kind, piece, sw, sh);
    // Just the extent of the piece matters here; SplitPlacements works out where the revealed part
    // sits.
    return SplitPieceRevealSize(kind, r.right - r.left, r.bottom - r.top, n, s);
}

namespace {

// Where each revealed piece of size z lies in a source of sw x sh; `place` takes (x, y, w, h).
template <typename Place>
void SplitPlacements(int kind, int sw, int sh, int n, int s, Place&& place) {
    const int pieces = kind >= 54 ? 4 : 2;
    const int mw = sw / 2, mh = sh / 2;
    for (int f = 0; f < pieces; ++f) {
        const SIZE z = SplitPieceStepSize(kind, f, sw, sh, n, s);
        const int w = z.cx, h = z.cy;
        // Even kinds hold each piece against the outer edges, so it grows inward; odd kinds hold
        // it against the middle, so it grows outward. With sw 800 and w 100, kind 50 places pieces
        // at x 0 and 700, kind 51 at 300 and 400.
        switch (kind) {
            case 50:
                place(f == 0 ? 0 : sw - w, 0, w, h);
                break;
            case 51:
                place(f == 0 ? mw - w : mw, 0, w, h);
                break;
            case 52:
                place(0, f == 0 ? 0 : sh - h, w, h);
                break;
            case 53:
                place(0, f == 0 ? mh - h : mh, w, h);
                break;
            case 54:
                // The bit tests on f follow the piece numbering of SplitPieceRect: bit 0 means the
                // right column, bit 1 the lower row.
                place((f & 1) ? sw - w : 0, (f & 2) ? sh - h : 0, w, h);
                break;
            case 55:
                place((f & 1) ? mw : mw - w, (f & 2) ? mh : mh - h, w, h);
                break;
        }
    }
}

}  // namespace

// The update rectangle is filled before any check, so the caller gets it even when nothing is
// drawn. w, ht and origin affect just that rectangle and the return value; the pieces are placed
// from the size of source, in its own coordinates.
POINT DrawSplitBoxStep(int w, int ht, RECT* update, int n, int s, int kind, Bitmap* target,
                       const Bitmap* source, POINT origin) {
    if (update) *update = RECT{origin.x, origin.y, origin.x + w, origin.y + ht};
    if (kind < 50 || kind > 55) return origin;
    const SIZE size = GetBitmapSize(source);
    KPainter painter;
    if (!target || target->IsNull()) return origin;
    painter.SelectBitmapOnce(target);
    // Sizes are cumulative, so each call redraws everything revealed up to step s and does not
    // need the previous step to have run.
    SplitPlacements(kind, size.cx, size.cy, n, s, [&](int x, int y, int pw, int ph) {
        BlitRectIfNotEmpty(&painter, x, y, pw, ph, source);
    });
    painter.ReleaseOutput();
    return origin;
}

// Shares SplitPlacements with DrawSplitBoxStep, so both forms reveal the same rectangles for equal
// source sizes. Here too, out is set before the early return.
POINT DrawSplitBoxStepGdiplus(int w, int ht, RECT* out, int n, int s, int kind, Bitmap* target,
                              const Picture* image, POINT origin) {
    if (out) *out = RECT{origin.x, origin.y, origin.x + w, origin.y + ht};
    if (kind < 50 || kind > 55 || !target || target->IsNull() || !image) return origin;
    const SIZE size = GetGdiplusImageSize(image);
    KGdiPlusPainter painter(target);
    SplitPlacements(kind, size.cx, size.cy, n, s, [&](int x, int y, int pw, int ph) {
        DrawImageRectIfNotEmpty(&painter, x, y, pw, ph, image);
    });
    painter.ReleaseOutput();
    return origin;
}

// Kind 65 stacks the bands from top to bottom, kind 66 sets them side by side. Each band ends
// where the next begins, and the last one ends exactly at the image edge. With ih 600 and 6 bands,
// band 2 spans 200 to 300.
RECT BlindsBandRect(int kind, int band, int bands, int iw, int ih) {
    if (bands <= 0) return RECT{};
    if (kind == 65) return RECT{0, MulDiv(ih, band, bands), iw, MulDiv(ih, band + 1, bands)};
    if (kind == 66) return RECT{MulDiv(iw, band, bands), 0, MulDiv(iw, band + 1, bands), ih};
    return RECT{};
}

// Unlike SplitPieceRevealSize this scales by s, not s + 1: step 0 is empty and step n is the full
// band. A band 100 high with n 10 and s 3 shows 30. s is not clamped, so callers must keep it
// within 0 to n for the result to stay inside the band.
SIZE BlindsRevealSize(int kind, const RECT& band, int n, int s) {
    n = Frames(n);
    const int bw = band.right - band.left, bh = band.bottom - band.top;
    if (kind == 65) return SIZE{bw, MulDiv(bh, s, n)};
    if (kind == 66) return SIZE{MulDiv(bw, s, n), bh};
    return SIZE{};
}

POINT DrawBlindsStepGdiplus(Bitmap* target, const Picture* image, POINT point, int kind, int bands, int n,
                            int s) {
    if (bands <= 0 || (kind != 65 && kind != 66) || !target || target->IsNull() || !image || image->IsEmpty())
        return point;
    const SIZE size = GetGdiplusImageSize(image);
    // The inner max keeps the limit at 1 or more, so an image size of zero cannot turn bands into
    // a zero divisor. With kind 66, a width of 5 and 8 requested bands, 5 are drawn.
    bands = std::min(bands, std::max(kind == 65 ? size.cy : size.cx, 1));  // no band thinner than a pixel
    KGdiPlusPainter painter(target);
    for (int i = 0; i < bands; ++i) {
        const RECT band = BlindsBandRect(kind, i, bands, size.cx, size.cy);
        const SIZE z = BlindsRevealSize(kind, band, n, s);
        // The left and top of the band stay fixed, so kind 65 opens downward and kind 66 to the
        // right. At step 0 the size is empty and the helper skips the draw.
        DrawImageRectIfNotEmpty(&painter, band.left, band.top, z.cx, z.cy, image);
    }
    painter.ReleaseOutput();
    return point;
}

// Gives the distance to move in step k, not a position. The full path runs from just outside the
// client area to home: from the left that is home.x + object.cx, from the right client.cx -
// home.x.
SIZE FlyStepDelta(POINT home, SIZE object, SIZE client, int direction, int n, int k) {
    n = Frames(n);
    k = std::clamp(k, 0, n);
    // Taking the difference of two cumulative positions keeps rounding from piling up: steps 0 to
    // n - 1 add up to exactly d. With home.x 100, an object 200 wide and n 10, each step from the
    // left is 30.
    auto step = [&](int d) { return MulDiv(d, k + 1, n) - MulDiv(d, k, n); };
    const int fromLeft = step(home.x + object.cx), fromRight = step(client.cx - home.x);
    const int fromTop = step(home.y + object.cy), fromBottom = step(client.cy - home.y);
    // For directions 1 to 4 the axis that does not move carries the object's size, not a distance.
    // ApplyFlyDelta ignores that member, so other users of the result must do so too.
    switch (direction) {
        case 1:
            return SIZE{fromLeft, object.cy};
        case 2:
            return SIZE{fromRight, object.cy};
        case 3:
            return SIZE{object.cx, fromTop};
        case 4:
            return SIZE{object.cx, fromBottom};
        case 5:
            return SIZE{fromLeft, fromTop};
        case 6:
            return SIZE{fromRight, fromTop};
        case 7:
            return SIZE{fromLeft, fromBottom};
        case 8:
            return SIZE{fromRight, fromBottom};
        default:
            return SIZE{};
    }
}

// Turns the unsigned distances of FlyStepDelta into a signed move toward home: an object coming
// from the right or from below has its distance subtracted. Direction 6 takes (700, -100) with a
// delta of (30, 20) to (670, -80). An unknown direction leaves the point alone.
POINT ApplyFlyDelta(POINT p, int direction, SIZE d) {
    switch (direction) {
        case 1:
            return POINT{p.x + d.cx, p.y};
        case 2:
            return POINT{p.x - d.cx, p.y};
        case 3:
            return POINT{p.x, p.y + d.cy};
        case 4:
            return POINT{p.x, p.y - d.cy};
        case 5:
            return POINT{p.x + d.cx, p.y + d.cy};
        case 6:
            return POINT{p.x - d.cx, p.y + d.cy};
        case 7:
            return POINT{p.x + d.cx, p.y - d.cy};
        case 8:
            return POINT{p.x - d.cx, p.y - d.cy};
        default:
            return p;
    }
}

namespace {

// home fixes the length of the path, while current is the point that gets advanced. The caller
// therefore has to pass each result back as current for the next step. Only the size of client
// counts, not its offset.
POINT FlyStepForSize(POINT home, POINT current, SIZE object, const RECT& client, int direction, int n,
                     int k) {
    const SIZE clientSize{client.right - client.left, client.bottom - client.top};
    return ApplyFlyDelta(current, direction, FlyStepDelta(home, object, clientSize, direction, n, k));
}

}  // namespace

POINT FlyStepPosition(POINT home, POINT current, const Bitmap* picture, const RECT& client, int direction,
                      int n, int k) {
    return FlyStepForSize(home, current, GetBitmapSize(picture), client, direction, n, k);
}

POINT FlyStepPositionGdiplus(POINT home, POINT current, const Picture* image, const RECT& client,
                             int direction, int n, int k) {
    return FlyStepForSize(home, current, GetGdiplusImageSize(image), client, direction, n, k);
}

// Gives just the strip that step k adds, in picture coordinates, where GrowRectForSize gives
// everything up to that step. When it returns FALSE, out is left untouched.
BOOL BandRectForSize(SIZE size, int direction, int n, int k, RECT* out) {
    if (!out || direction < 1 || direction > 8) return FALSE;
    n = Frames(n);
    k = std::clamp(k, 0, n);
    const int pw = size.cx, ph = size.cy;
    const int x0 = MulDiv(pw, k, n), x1 = MulDiv(pw, k + 1, n);
    // The r-prefixed edges count the same strips from the far side. With pw 400, n 10 and k 3,
    // direction 1 covers x 120 to 160 and direction 2 covers 240 to 280.
    const int rx0 = MulDiv(pw, n - k - 1, n), rx1 = MulDiv(pw, n - k, n);
    const int y0 = MulDiv(ph, k, n), y1 = MulDiv(ph, k + 1, n);
    const int ry0 = MulDiv(ph, n - k - 1, n), ry1 = MulDiv(ph, n - k, n);
    switch (direction) {
        case 1:
            *out = RECT{x0, 0, x1, ph};
            break;
        case 2:
            *out = RECT{rx0, 0, rx1, ph};
            break;
        case 3:
            *out = RECT{0, y0, pw, y1};
            break;
        case 4:
            *out = RECT{0, ry0, pw, ry1};
            break;
        // Directions 5 to 8 yield only the block where the column strip and the row strip cross,
        // so successive steps walk along a diagonal.
        case 5:
            *out = RECT{x0, y0, x1, y1};
            break;
        case 6:
            *out = RECT{rx0, y0, rx1, y1};
            break;
        case 7:
            *out = RECT{x0, ry0, x1, ry1};
            break;
        case 8:
            *out = RECT{rx0, ry0, rx1, ry1};
            break;
    }
    return TRUE;
}

// The rectangle is offset by x and y and grows from one side or corner while the opposite edge of
// the growth stays put. At k = n - 1 it covers the whole picture.
BOOL GrowRectForSize(int x, int y, SIZE size, int direction, int n, int k, RECT* out) {
    if (!out || direction < 1 || direction > 8) return FALSE;
    n = Frames(n);
    k = std::clamp(k, 0, n);
    const int pw = size.cx, ph = size.cy;
    const int gx = MulDiv(pw, k + 1, n), gy = MulDiv(ph, k + 1, n);
    // sx and sy are the parts still hidden. With x 50, pw 400, n 10 and k 3, sx is 240, so
    // direction 2 spans 290 to 450 and its right edge never moves.
    const int sx = MulDiv(pw, n - k - 1, n), sy = MulDiv(ph, n - k - 1, n);
    switch (direction) {
        case 1:
            *out = RECT{x, y, x + gx, y + ph};
            break;
        case 2:
            *out = RECT{x + sx, y, x + pw, y + ph};
            break;
        case 3:
            *out = RECT{x, y, x + pw, y + gy};
            break;
        case 4:
            *out = RECT{x, y + sy, x + pw, y + ph};
            break;
        case 5:
            *out = RECT{x, y, x + gx, y + gy};
            break;
        case 6:
            *out = RECT{x + sx, y, x + pw, y + gy};
            break;
        case 7:
            *out = RECT{x, y + sy, x + gx, y + ph};
            break;
        case 8:
            *out = RECT{x + sx, y + sy, x + pw, y + ph};
            break;
    }
    return TRUE;
}

// The success flag is dropped here, so for a direction outside 1 to 8 the caller's rectangle keeps
// its old contents. Set it beforehand if that can happen. The other three wrappers below behave
// the same way.
void BandRect(const Bitmap* picture, int direction, int n, int k, RECT* out) {
    BandRectForSize(GetBitmapSize(picture), direction, n, k, out);
}
void BandRectGdiplus(const Picture* image, int direction, int n, int k, RECT* out) {
    BandRectForSize(GetGdiplusImageSize(image), direction, n, k, out);
}
void GrowRect(int x, int y, const Bitmap* picture, int direction, int n, int k, RECT* out) {
    GrowRectForSize(x, y, GetBitmapSize(picture), direction, n, k, out);
}
void GrowRectGdiplus(int x, int y, const Picture* image, int direction, int n, int k, RECT* out) {
    GrowRectForSize(x, y, GetGdiplusImageSize(image), direction, n, k, out);
}

void CopyBitmapRectToNew(int left, int top, int right, int bottom, const Bitmap* source, Bitmap* target) {
    if (!target) return;
    CreateScreenBitmap(target, right - left, bottom - top);
    // Creation is judged by the state of the target, since the call's result is not looked at.
    if (target->IsNull()) return;
    BitBltBitmapRect(target, 0, 0, source, left, top, right, bottom, platform::SRCCOPY);
}

// rect selects the part of screen to use, and that part fills the whole target, so it is scaled
// when the two sizes differ.
void DrawHBitmapIntoImage(const RECT& rect, const Bitmap* screen, Bitmap* target) {
    if (!screen || screen->IsNull() || !target || target->IsNull()) return;
    const Picture image = platform::FromBitmap(*screen);
    KGdiPlusPainter painter(target);
    const RECT dst{0, 0, target->Width(), target->Height()};
    painter.DrawPictureWithAttributes(&image, &dst, &rect, platform::SRCCOPY, 0, 0, 0, 0, -1);
    painter.ReleaseOutput();
}

namespace {
// Far edges of rectangles whose origin and size come from slide records, kept in range.
int FarEdge(int origin, int size) {
    return static_cast<int>(std::min<int64_t>(int64_t{origin} + size, std::numeric_limits<int>::max()));
}
}  // namespace

// Source and destination share the same x and y, so a piece lands where it lies in the slide.
// Early steps produce zero sizes, and the guard drops them.
void BlitRectIfNotEmpty(KPainter* painter, int x, int y, int w, int h, const Bitmap* source) {
    if (w <= 0 || h <= 0) return;
    const RECT src{x, y, FarEdge(x, w), FarEdge(y, h)};
    BlitBitmapToPainter(painter, x, y, source, &src, platform::SRCCOPY);
}

void DrawImageRectIfNotEmpty(KGdiPlusPainter* painter, int x, int y, int w, int h, const Picture* image) {
    if (!painter || w <= 0 || h <= 0) return;
    const RECT r{x, y, FarEdge(x, w), FarEdge(y, h)};
    // One rectangle serves as both source and destination, so the picture is drawn unscaled and in
    // place.
    painter->DrawPictureWithAttributes(image, &r, &r, platform::SRCCOPY, 0, 0, 0, 0, -1);
}

}  // namespace slideshow
