/*
 * Implements a GDI-style drawing context on top of Qt. Drawing state lives in one value, `d_->s`,
 * which the setters swap and SaveDC and RestoreDC copy whole; the logical coordinates of shapes
 * and transfers are mapped to device pixels before drawing. Shapes then go either to a QPainter
 * from Begin and Stroke or, for thin lines, to a pixel walk in ThinPolyline. Block transfers
 * prepare a source image in device pixels and end in ApplyRop3, CopyRows or a blend loop, clipped
 * by ClipArea. The cached painter belongs to the surface, so it has to be dropped before a context
 * leaves its bitmap.
 */
#include "platform/dc.h"

#include "types/segment_clip.h"

#include "platform/font_list.h"

#include <QPolygon>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/dib.h"
#include "platform/src/qtbridge.h"
#include "platform/src/dc_impl.h"

namespace platform {

// An empty result means that nothing is to be drawn, and R2_NOP is the one code that gives it.
// R2_COPYPEN has no case of its own: it takes the default, ordinary painting over the target, as
// does an unknown code.
std::optional<QPainter::CompositionMode> CompositionFor(int rop2) {
    using C = QPainter::CompositionMode;
    switch (rop2) {
        case R2_BLACK:
            return C::RasterOp_ClearDestination;
        case R2_NOTMERGEPEN:
            return C::RasterOp_NotSourceAndNotDestination;
        case R2_MASKNOTPEN:
            return C::RasterOp_NotSourceAndDestination;
        case R2_NOTCOPYPEN:
            return C::RasterOp_NotSource;
        case R2_MASKPENNOT:
            return C::RasterOp_SourceAndNotDestination;
        case R2_NOT:
            return C::RasterOp_NotDestination;
        case R2_XORPEN:
            return C::RasterOp_SourceXorDestination;
        case R2_NOTMASKPEN:
            return C::RasterOp_NotSourceOrNotDestination;
        case R2_MASKPEN:
            return C::RasterOp_SourceAndDestination;
        case R2_NOTXORPEN:
            return C::RasterOp_NotSourceXorDestination;
        case R2_NOP:
            return std::nullopt;
        case R2_MERGENOTPEN:
            return C::RasterOp_NotSourceOrDestination;
        case R2_MERGEPENNOT:
            return C::RasterOp_SourceOrNotDestination;
        case R2_MERGEPEN:
            return C::RasterOp_SourceOrDestination;
        case R2_WHITE:
            return C::RasterOp_SetDestination;
        default:
            return C::CompositionMode_SourceOver;
    }
}

// Thin styled pens: lengths in pixels.
QList<qreal> DashPattern(int style) {
    // Entries alternate between drawn and blank lengths, starting with a drawn one. PS_DASHDOT,
    // for example, draws 9, skips 6, draws 3 and skips 6, and then repeats after 24 pixels. A
    // style without a case yields an empty list, which ThinPolyline takes as a solid line.
    switch (style) {
        case PS_DASH:
            return {18, 6};
        case PS_DOT:
            return {3, 3};
        case PS_DASHDOT:
            return {9, 6, 3, 6};
        case PS_DASHDOTDOT:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

namespace {

// The operation code is itself a truth table: bit number (pattern << 2 | source << 1 |
// destination) holds the result for that combination of input bits. 0xCC has bits 2, 3, 6 and 7
// set, exactly those where the source bit is 1, so it yields the source. The switch answers common
// codes directly with the same result the loop would reach. The top byte is computed like the
// others, so a caller that cares about alpha has to replace it.
uint32_t Rop3Pixel(uint8_t op, uint32_t p, uint32_t s, uint32_t d) {
    switch (op) {
        case 0x00:
            return 0;
        case 0xFF:
            return 0xFFFFFFFF;
        case 0xCC:
            return s;
        case 0xF0:
            return p;
        case 0xAA:
            return d;
        case 0x55:
            return ~d;
        case 0x33:
            return ~s;
        case 0x66:
            return s ^ d;
        case 0x88:
            return s & d;
        case 0xEE:
            return s | d;
        case 0x5A:
            return p ^ d;
        default:
            break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        // Each set table bit adds the positions where the three inputs have that very combination.
        // For i = 5 that is pattern 1, source 0, destination 1, so the term is p & ~s & d.
        if (!((op >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

bool RopUsesSource(uint8_t op) {
    // The table entries with source 1 are bits 2, 3, 6 and 7, and their partners with source 0 are
    // bits 0, 1, 4 and 5. Shifting by two lines up the pairs, and if they all agree the source has
    // no influence. For 0xF0 both sides are 0x30, so the answer is false; for 0xCC they are 0x33
    // and 0, so it is true.
    return ((op >> 2) & 0x33) != (op & 0x33);
}

// Built on the first DefaultFont call and shared by its callers until ReleaseDefaultFont clears
// it.
Font g_defaultFont;

}  // namespace

// The reference returned is to the shared object itself, so after ReleaseDefaultFont it reads as a
// null font until the next call here builds the font again.
const Font& DefaultFont() {
    if (g_defaultFont.IsNull()) {
        LOGFONTA lf;
        lf.lfHeight = 16;
        const std::string face = FromUtf16(u"굴림", CodePage::Ansi);
        SetFaceName(lf, face.c_str());
        g_defaultFont = Font::FromLogFont(lf);
    }
    return g_defaultFont;
}

namespace {

// x + w held to the integer range: extents from damaged records may run past it.
int Reach(int x, int w) {
    return int(std::clamp<int64_t>(int64_t(x) + w, INT_MIN, INT_MAX));
}

// Stretches up to this many device pixels are scaled whole; larger ones only where they show.
constexpr int64_t kMaxScaledPixels = int64_t(1) << 24;

}  // namespace

void ReleaseDefaultFont() {
    g_defaultFont = Font();
}

namespace {

// ROP2 on the colour bits: the code less one is the truth table, bit (pen << 1 | destination).
uint32_t Rop2Pixel(int rop2, uint32_t pen, uint32_t dst) {
    // R2 codes run from 1 to 16, so subtracting one gives a four-bit table. R2_COPYPEN is 13 and
    // gives 12, which sets the two terms containing pen, and the result is the pen colour.
    // R2_XORPEN is 7 and gives 6, the two terms where pen and destination differ.
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    uint32_t r = 0;
    if (table & 1) r |= ~pen & ~dst;
    if (table & 2) r |= ~pen & dst;
    if (table & 4) r |= pen & ~dst;
    if (table & 8) r |= pen & dst;
    // Inverting codes would also flip the alpha byte, so it is discarded and the pixel is written
    // opaque.
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

}  // namespace

// Draws one-pixel lines through points already in device coordinates. A plain copy pen goes to the
// vector painter if there is one; everything else is walked pixel by pixel on the surface. The
// dash position carries over from one segment to the next, and the last point of the polyline is
// not painted on the raster route.
void DeviceContext::Impl::ThinPolyline(const QPolygon& device) {
    SurfaceImpl* surf = s.bitmap.Impl();
    if (!surf || device.size() < 2 || s.rop2 == R2_NOP) return;
    // The painter route fits only a pen that replaces the target. Other ROP2 codes combine with
    // the pixels already there, and a styled pen in OPAQUE mode has to colour its gaps with the
    // background, which a dashed QPen leaves untouched.
    if (s.rop2 == R2_COPYPEN && (!Styled() || s.bkMode != OPAQUE))
        if (QPainter* p = VectorPainter()) {
            QPen pen(ToQColor(s.pen.color), 0);
            pen.setCapStyle(Qt::FlatCap);
            if (Styled()) pen.setDashPattern(s.pen.style == PS_USERSTYLE ? UserDashes(1) : DashPattern(s.pen.style));
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            // Pixel centres, as the raster walk sets them.
            p->translate(0.5, 0.5);
            p->drawPolyline(device);
            return;
        }
    const QRegion clip = ClipArea();
    const QRect bounds = clip.boundingRect();
    // Each step of a segment lies within the box of its ends.
    QImage& img = surf->PixelsIn(bounds & device.boundingRect());
    // Dash lengths in whole pixels, with even positions drawn and odd ones blank. Each is at least
    // 1, because the countdown below tests for zero after decrementing and would run past a length
    // of 0.
    std::vector<int> runs;
    if (Styled()) {
        const QList<qreal> dash = s.pen.style == PS_USERSTYLE ? UserDashes(1) : DashPattern(s.pen.style);
        for (qreal d : dash) runs.push_back(std::max(1, int(std::lround(d))));
    }
    const uint32_t pen = 0xFF000000u | ToQColor(s.pen.color).rgb();
    const uint32_t back = 0xFF000000u | ToQColor(s.bkColor).rgb();
    const bool opaque = s.bkMode == OPAQUE;
    // With a single rectangle the bounding box is the clip itself, so the slower region lookup for
    // each pixel can be left out.
    const bool simpleClip = clip.rectCount() <= 1;
    size_t run = 0;
    int left = runs.empty() ? 0 : runs[0];
    // Handles one step of the walk. The dash counter moves before the clip is tested, so a hidden
    // pixel uses up its part of the pattern just as a visible one does.
    const auto plot = [&](int x, int y) {
        bool on = true;
        if (!runs.empty()) {
            on = run % 2 == 0;
            // `on` was read before this countdown, so a run of 3 covers exactly three pixels: the
            // third still counts to the old run and then switches to the next one.
            if (--left == 0) {
                run = (run + 1) % runs.size();
                left = runs[run];
            }
        }
        if (!on && !opaque) return;
        // This test has to come before the scan line is addressed, since it keeps the write inside
        // the clip box.
        if (!bounds.contains(x, y) || (!simpleClip && !clip.contains(QPoint(x, y)))) return;
        auto* px = reinterpret_cast<uint32_t*>(img.scanLine(y)) + x;
        *px = Rop2Pixel(s.rop2, on ? pen : back, *px);
    };
    // Length of one whole dash cycle. With every run at least 1 it cannot be 0 when there are
    // runs, so the remainder taken in `skip` is well defined.
    int64_t period = 0;
    for (int r : runs) period += r;
    // Steps not drawn still move the dash pattern on, so a clipped line keeps its phase.
    const auto skip = [&](int64_t steps) {
        if (runs.empty() || steps <= 0) return;
        // Whole cycles leave the pattern where it was, so only the remainder is counted off. With
        // PS_DASH the cycle is 24, and skipping 1000 steps takes just 16 countdowns.
        for (int64_t k = steps % period; k > 0; --k) {
            if (--left == 0) {
                run = (run + 1) % runs.size();
                left = runs[run];
            }
        }
    };
    // A segment is walked only across the clip bounds (with a margin): far-off coordinates in a
    // damaged metafile would otherwise take billions of steps.
    if (bounds.isEmpty()) return;
    // Bounds must be known to be non-empty here: an empty rectangle widened by two pixels on each
    // side would turn into a real one.
    const QRect walk = bounds.adjusted(-2, -2, 2, 2);
    for (int i = 0; i + 1 < device.size(); ++i) {
        int64_t x0 = device[i].x(), y0 = device[i].y();
        int64_t xe = device[i + 1].x(), ye = device[i + 1].y();
        // The walk moves one pixel along the longer axis at each step, so the larger difference is
        // the number of pixels. A segment from (0,0) to (10,4) takes 10 steps, and that is what
        // the dash pattern has to advance by, seen or not.
        const int64_t total = std::max(std::abs(xe - x0), std::abs(ye - y0));
        int64_t skipped = 0;
        // A segment with both ends inside is walked from its exact end points. Only the others are
        // cut, since rounding the cut points to whole pixels can shift the slope slightly.
        if (!walk.contains(int(x0), int(y0)) || !walk.contains(int(xe), int(ye))) {
            const double fx = double(xe - x0), fy = double(ye - y0);
            double t0 = 0, t1 = 1;
            if (!types::ClipSegment(double(x0), double(y0), fx, fy, walk.left(), walk.top(), walk.right(),
                                    walk.bottom(), t0, t1)) {
                // The segment misses the area altogether, but the next one must still find the
                // dash pattern where this one would have left it.
                skip(total);
                continue;
            }
            // t0 and t1 are fractions of the segment where it enters and leaves the walk
            // rectangle. After the cut both ends lie near the clip box, so the int arithmetic of
            // the walk deals with short distances however far away the original points were.
            const int64_t ax = x0 + std::llround(t0 * fx), ay = y0 + std::llround(t0 * fy);
            const int64_t bx = x0 + std::llround(t1 * fx), by = y0 + std::llround(t1 * fy);
            const int64_t before = std::max(std::abs(ax - x0), std::abs(ay - y0));
            skip(before);
            skipped = before;
            x0 = ax, y0 = ay;
            xe = bx, ye = by;
        }
        int x = int(x0), y = int(y0);
        const int x1 = int(xe), y1 = int(ye);
        const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
        const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        // Bresenham walk for all directions, with dy held negative. From (0,0) to (4,2), dx is 4,
        // dy is -2 and err starts at 2; the pixels plotted are (0,0), (1,1), (2,1) and (3,2).
        int err = dx + dy;
        int64_t walked = 0;
        // The end point is left out, and the next segment plots it as its start. A shared corner
        // is therefore touched once per pass, which matters for XOR, where a second touch would
        // undo the first. A segment of zero length plots nothing.
        while (x != x1 || y != y1) {
            plot(x, y);
            ++walked;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        skip(total - skipped - walked);  // the part past the far edge
    }
}

DeviceContext::DeviceContext() : d_(std::make_unique<Impl>()) {
    d_->dpi = ScreenLogPixelsY();
}
DeviceContext::DeviceContext(Bitmap surface) : DeviceContext() {
    d_->s.bitmap = std::move(surface);
}
DeviceContext::~DeviceContext() {
    // The painter is stored on the surface, and the bitmap may be held elsewhere after this
    // context is gone, so painting has to be ended here.
    if (SurfaceImpl* s = d_->s.bitmap.Impl()) s->painter.reset();
}

// Ends painting on the outgoing surface before swapping. The previous bitmap is returned so that
// the caller can select it back later, and the same holds for the pen, brush and font below.
Bitmap DeviceContext::SelectBitmap(Bitmap b) {
    if (SurfaceImpl* s = d_->s.bitmap.Impl()) s->painter.reset();
    std::swap(d_->s.bitmap, b);
    return b;
}
Pen DeviceContext::SelectPen(const Pen& p) {
    return std::exchange(d_->s.pen, p);
}
Brush DeviceContext::SelectBrush(const Brush& b) {
    return std::exchange(d_->s.brush, b);
}
Font DeviceContext::SelectFont(const Font& f) {
    return std::exchange(d_->s.font, f);
}
const Bitmap& DeviceContext::CurrentBitmap() const {
    return d_->s.bitmap;
}
const Pen& DeviceContext::CurrentPen() const {
    return d_->s.pen;
}
const Brush& DeviceContext::CurrentBrush() const {
    return d_->s.brush;
}
const Font& DeviceContext::CurrentFont() const {
    return d_->CurFont();
}

int DeviceContext::SetROP2(int mode) {
    // Zero is no ROP2 code, so it tells the caller that the mode was refused and the old one kept.
    // SetBkMode, SetPolyFillMode, SetStretchBltMode and SetMapMode refuse a bad value in the same
    // way.
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(d_->s.rop2, mode);
}
int DeviceContext::GetROP2() const {
    return d_->s.rop2;
}
int DeviceContext::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(d_->s.bkMode, mode);
}
COLORREF DeviceContext::SetBkColor(COLORREF c) {
    // Only the three colour bytes are stored, so a value with flags in its top byte, such as
    // 0x020000FF, is kept as 0x0000FF. The returned previous colour is therefore free of flags
    // too.
    return std::exchange(d_->s.bkColor, c & 0xFFFFFF);
}
COLORREF DeviceContext::SetTextColor(COLORREF c) {
    return std::exchange(d_->s.textColor, c & 0xFFFFFF);
}
COLORREF DeviceContext::GetTextColor() const {
    return d_->s.textColor;
}
UINT DeviceContext::SetTextAlign(UINT flags) {
    return std::exchange(d_->s.textAlign, flags);
}
int DeviceContext::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(d_->s.polyFillMode, mode);
}
int DeviceContext::SetStretchBltMode(int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(d_->s.stretchMode, mode);
}
int DeviceContext::GetStretchBltMode() const {
    return d_->s.stretchMode;
}

// A map mode is stored as a pair of extents whose ratio is the scale. MM_TEXT makes it 1 to 1, the
// metric, English and twips modes derive it from the resolution, and the two scalable modes start
// from whatever extents are in force. The origins are left alone.
int DeviceContext::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int prev = std::exchange(d_->s.mapMode, mode);
    const int dpi = d_->dpi;
    // One inch is perInch logical units and dpi device pixels. At 96 dpi in MM_TWIPS, 720 units
    // come to 48 pixels. The negative viewport height makes logical y grow upwards, so later code
    // cannot assume that top maps above bottom.
    auto fixed = [&](int perInch) {
        d_->s.winExt = {perInch, perInch};
        d_->s.vpExt = {dpi, -dpi};
    };
    switch (mode) {
        case MM_TEXT:
            d_->s.winExt = d_->s.vpExt = {1, 1};
            break;
        case MM_LOMETRIC:
            fixed(254);
            break;
        case MM_HIMETRIC:
            fixed(2540);
            break;
        case MM_LOENGLISH:
            fixed(100);
            break;
        case MM_HIENGLISH:
            fixed(1000);
            break;
        case MM_TWIPS:
            fixed(1440);
            break;
        default:
            break;  // the scalable modes keep the extents
    }
    return prev;
}
int DeviceContext::GetMapMode() const {
    return d_->s.mapMode;
}
POINT DeviceContext::SetWindowOrg(int x, int y) {
    return std::exchange(d_->s.winOrg, POINT{x, y});
}
POINT DeviceContext::GetWindowOrg() const {
    return d_->s.winOrg;
}
POINT DeviceContext::SetViewportOrg(int x, int y) {
    return std::exchange(d_->s.vpOrg, POINT{x, y});
}
POINT DeviceContext::GetViewportOrg() const {
    return d_->s.vpOrg;
}
SIZE DeviceContext::GetViewportExt() const {
    return d_->s.vpExt;
}
SIZE DeviceContext::GetWindowExt() const {
    return d_->s.winExt;
}

// Isotropic mapping keeps one scale for both axes: the viewport extent shrinks on the larger axis.
static void Isotropic(DcState& s) {
    // Both setters call this after storing an extent. A zero window extent would divide by zero,
    // so it leaves the pair as it is.
    if (s.mapMode != MM_ISOTROPIC || !s.winExt.cx || !s.winExt.cy) return;
    const double sx = std::abs(double(s.vpExt.cx) / s.winExt.cx),
                 sy = std::abs(double(s.vpExt.cy) / s.winExt.cy);
    if (sx > sy) {
        // With window 100 x 100 and viewport 300 x 200 the scales are 3 and 2. The larger one
        // gives way: cx becomes 100 * 2 = 200, and the viewport ends as 200 x 200.
        const int cx = int(std::lround(std::abs(double(s.winExt.cx)) * sy));
        // The two sign factors together give back the sign the viewport extent had, so a flipped
        // axis stays flipped after shrinking.
        s.vpExt.cx = (s.vpExt.cx * s.winExt.cx < 0 ? -1 : 1) * cx * (s.winExt.cx < 0 ? -1 : 1);
    } else if (sy > sx) {
        const int cy = int(std::lround(std::abs(double(s.winExt.cy)) * sx));
        s.vpExt.cy = (s.vpExt.cy * s.winExt.cy < 0 ? -1 : 1) * cy * (s.winExt.cy < 0 ? -1 : 1);
    }
}

// Takes effect only in the two scalable modes and for non-zero values; otherwise the current
// extent is returned and nothing changes. In MM_ISOTROPIC the order of calls matters, because the
// viewport extent is shrunk in place against the window extent of the moment. Setting the window
// first and the viewport second fits the viewport to the intended window.
SIZE DeviceContext::SetWindowExt(int cx, int cy) {
    const SIZE prev = d_->s.winExt;
    if ((d_->s.mapMode != MM_ISOTROPIC && d_->s.mapMode != MM_ANISOTROPIC) || !cx || !cy) return prev;
    d_->s.winExt = {cx, cy};
    Isotropic(d_->s);
    return prev;
}
SIZE DeviceContext::SetViewportExt(int cx, int cy) {
    const SIZE prev = d_->s.vpExt;
    // Same conditions as for the window extent. The extent asked for may be shrunk at once, so
    // GetViewportExt can report less than was passed in.
    if ((d_->s.mapMode != MM_ISOTROPIC && d_->s.mapMode != MM_ANISOTROPIC) || !cx || !cy) return prev;
    d_->s.vpExt = {cx, cy};
    Isotropic(d_->s);
    return prev;
}

// Converts in place. A null array or a count of zero or less does nothing, and DPtoLP behaves
// alike.
void DeviceContext::LPtoDP(POINT* points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        const QPoint p = d_->Dev(points[i].x, points[i].y);
        points[i] = {p.x(), p.y()};
    }
}
void DeviceContext::DPtoLP(POINT* points, int count) const {
    for (int i = 0; points && i < count; ++i) points[i] = d_->Log(points[i].x, points[i].y);
}

// Gives the mapping as device = logical * scale + offset. With scale 2, window origin 100 and
// viewport origin 20 the offset is 20 - 200 = -180, and logical 100 lands on 20. The scales are
// read back for the offsets, so they have to be written first, and all four pointers must be
// valid.
void DeviceContext::DeviceMapping(double* sx, double* sy, double* ox, double* oy) const {
    *sx = d_->s.mapMode == MM_TEXT ? 1 : d_->Sx();
    *sy = d_->s.mapMode == MM_TEXT ? 1 : d_->Sy();
    *ox = d_->s.vpOrg.x - d_->s.winOrg.x * *sx;
    *oy = d_->s.vpOrg.y - d_->s.winOrg.y * *sy;
}

// Returns the depth of the stack, so the first saved state is number 1. The path under
// construction and the resolution are kept outside `s` and are not part of what is saved.
int DeviceContext::SaveDC() {
    d_->saved.push_back(d_->s);
    return int(d_->saved.size());
}

bool DeviceContext::RestoreDC(int saved) {
    const int n = int(d_->saved.size());
    // A positive number is a level from SaveDC, a negative one counts back from the newest. With
    // three states saved, -1 gives index 2 and 1 gives index 0.
    const int index = saved < 0 ? n + saved : saved - 1;
    if (saved == 0 || index < 0 || index >= n) return false;
    // The painter may stay if the restored state draws on the same surface. Otherwise it must be
    // ended while the current bitmap is still held, that is, before the state is replaced.
    if (!d_->s.bitmap.SameSurface(d_->saved[index].bitmap))
        if (SurfaceImpl* s = d_->s.bitmap.Impl()) s->painter.reset();
    d_->s = std::move(d_->saved[index]);
    // Drops the restored level together with those saved after it, so their numbers are no longer
    // valid.
    d_->saved.resize(index);
    return true;
}

// The region is in device pixels: it is combined with the pixel rectangle of the bitmap and passes
// through no mapping. A null region is accepted only with RGN_COPY and removes the clip.
int DeviceContext::SelectClipRgn(const Region* rgn, int mode) {
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        d_->s.hasClip = false;
        d_->s.clip = Region();
        return SIMPLEREGION;
    }
    // Without a clip the whole surface stands in for it, so subtracting a region from an unclipped
    // context leaves the surface less that region.
    Region base =
        d_->s.hasClip ? d_->s.clip : Region::Rect(0, 0, d_->s.bitmap.Width(), d_->s.bitmap.Height());
    // The result is built apart from the state, so a failed combination leaves the old clip in
    // force.
    Region out;
    if (mode == RGN_COPY)
        out = *rgn;
    else if (out.Combine(base, *rgn, mode) == RGN_ERROR)
        return RGN_ERROR;
    d_->s.clip = std::move(out);
    d_->s.hasClip = true;
    // The kind reported is that of the resulting clip area, not of the region passed in.
    Region visible;
    visible.Impl().region = d_->ClipArea();
    return visible.Kind();
}

// Answers in logical units, while the clip is kept in device pixels. An empty area gives a zeroed
// rectangle and NULLREGION, and `out` may be null when only the kind is wanted.
int DeviceContext::GetClipBox(RECT* out) const {
    const QRegion area = d_->ClipArea();
    if (area.isEmpty()) {
        if (out) *out = {};
        return NULLREGION;
    }
    const QRect b = area.boundingRect();
    if (out) {
        // The far corner is left plus width, one past the last pixel, as a RECT expects. Where the
        // mapping flips an axis the converted corners change places, so they are sorted before
        // being stored.
        const POINT a = d_->Log(b.left(), b.top()), c = d_->Log(b.left() + b.width(), b.top() + b.height());
        *out = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
    return area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool DeviceContext::HasClip() const {
    return d_->s.hasClip;
}

Region DeviceContext::GetClipRegion() const {
    Region r;
    r.Impl().region = d_->ClipArea();
    return r;
}

// The current position is kept in logical units, so a later change of mapping moves where it
// lands. Inside a path the move also starts a new subpath.
POINT DeviceContext::MoveTo(int x, int y) {
    if (d_->inPath) {
        d_->path.moveTo(d_->Dev(x, y));
    }
    return std::exchange(d_->s.cur, POINT{x, y});
}
POINT DeviceContext::GetCurrentPosition() const {
    return d_->s.cur;
}

bool DeviceContext::LineTo(int x, int y) {
    // The position moves before anything is drawn, so it advances even when there is no surface or
    // the line only joins a path.
    const POINT from = std::exchange(d_->s.cur, POINT{x, y});
    if (d_->inPath) {
        d_->path.lineTo(d_->Dev(x, y));
        return true;
    }
    const QPoint a = d_->Dev(from.x, from.y), b = d_->Dev(x, y);
    // Thin lines that OwnThinLines claims are set pixel by pixel, without the last point; the
    // others are drawn by the painter through Stroke. Polyline and Rectangle make the same choice.
    if (d_->OwnThinLines()) {
        d_->ThinPolyline(QPolygon({a, b}));
        return d_->s.bitmap.Impl() != nullptr;
    }
    QPainter* p = d_->Begin();
    // Begin can give no painter although a surface is selected. That counts as success with
    // nothing drawn; only a missing surface is reported as failure. The other shape methods follow
    // the same rule.
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    d_->Stroke(*p, [&] { p->drawLine(a, b); });
    return true;
}

static QPolygon DevPolygon(const DeviceContext::Impl& d, const POINT* pts, int count) {
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << d.Dev(pts[i].x, pts[i].y);
    return poly;
}

bool DeviceContext::Polyline(const POINT* pts, int count) {
    if (!pts || count < 2) return false;
    if (d_->OwnThinLines()) {
        d_->ThinPolyline(DevPolygon(*d_, pts, count));
        return d_->s.bitmap.Impl() != nullptr;
    }
    QPainter* p = d_->Begin();
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    const QPolygon poly = DevPolygon(*d_, pts, count);
    d_->Stroke(*p, [&] { p->drawPolyline(poly); });
    return true;
}

bool DeviceContext::Polygon(const POINT* pts, int count) {
    if (!pts || count < 2) return false;
    const auto brush = d_->MakeBrush(d_->s.brush);
    QPainter* p = d_->Begin();
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    const QPolygon poly = DevPolygon(*d_, pts, count);
    const Qt::FillRule rule = d_->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    // The interior is painted first without a pen and the outline drawn after it, so the outline
    // ends on top. An empty `brush` leaves the interior untouched.
    if (brush) {
        p->setPen(Qt::NoPen);
        p->setBrush(*brush);
        p->drawPolygon(poly, rule);
    }
    d_->Stroke(*p, [&] { p->drawPolygon(poly, rule); });
    return true;
}

bool DeviceContext::PolyPolygon(const POINT* pts, const int* counts, int polygons) {
    if (!pts || !counts || polygons <= 0) return false;
    const auto brush = d_->MakeBrush(d_->s.brush);
    QPainter* p = d_->Begin();
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    // All polygons go into one path, so the fill rule works across them: under ALTERNATE, a
    // polygon inside another one cuts a hole.
    QPainterPath path;
    path.setFillRule(d_->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        // The path is still only being built, so refusing a negative count here leaves the surface
        // unpainted.
        if (counts[i] < 0) return false;
        if (counts[i] >= 2) {
            QPolygon poly = DevPolygon(*d_, pts + at, counts[i]);
            // addPolygon leaves the figure open, so the first point is repeated to give the
            // outline its closing edge.
            poly << poly.first();
            path.addPolygon(poly);
        }
        // Skipped polygons of 0 or 1 points still occupy their place in `pts`, so the index moves
        // past them too.
        at += counts[i];
    }
    if (brush) {
        p->setPen(Qt::NoPen);
        p->setBrush(*brush);
        p->drawPath(path);
    }
    d_->Stroke(*p, [&] { p->drawPath(path); });
    return true;
}

// Fills and outlines separately, so that the two do not overlap for a thin pen. A rectangle that
// is empty after mapping succeeds without drawing.
bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    const auto brush = d_->MakeBrush(d_->s.brush);
    QPainter* p = d_->Begin();
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    const QRect r = d_->DevRect(left, top, right, bottom);  // right and bottom already excluded
    // Sizes in 64 bits: a damaged rectangle may span more than an int holds.
    const int64_t w = int64_t{r.right()} - r.left() + 1, h = int64_t{r.bottom()} - r.top() + 1;
    if (w <= 0 || h <= 0) return true;
    if (d_->PenIsNull()) {
        // Without a pen the filled area loses one more pixel on the right and bottom.
        if (brush && w > 1 && h > 1) p->fillRect(r.adjusted(0, 0, -1, -1), *brush);
        return true;
    }
    // Only the inside is filled, since the outline pixels belong to the pen: a 10 x 6 rectangle
    // gets an 8 x 4 fill. At a width or height of 2 the outline covers everything and there is no
    // inside.
    if (brush && w > 2 && h > 2) p->fillRect(r.adjusted(1, 1, -1, -1), *brush);
    if (d_->OwnThinLines()) {
        const QPoint a = r.topLeft(), b = r.bottomRight();
        // The loop returns to its first corner, and as ThinPolyline omits the last point, that
        // corner is not painted twice. Dashes run on around all four sides.
        d_->ThinPolyline(QPolygon({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a}));
        return true;
    }
    // An outline drawn by Qt reaches one pixel past the width and height it is given, so both
    // branches take one off to stay within the rectangle.
    if (d_->Cosmetic())
        d_->Stroke(*p, [&] { p->drawRect(r.adjusted(0, 0, -1, -1)); });
    else
        d_->Stroke(*p, [&] { p->drawRect(QRectF(r.left(), r.top(), double(w) - 1, double(h) - 1)); });
    return true;
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
    const auto brush = d_->MakeBrush(d_->s.brush);
    QPainter* p = d_->Begin();
    if (!p) return d_->s.bitmap.Impl() != nullptr;
    const QRect r = d_->DevRect(left, top, right, bottom);
    if (r.width() <= 0 || r.height() <= 0) return true;
    // The outline runs through the centres of the outermost pixels, inside the right and bottom edge.
    const QRectF path = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (brush) {
        p->setPen(Qt::NoPen);
        p->setBrush(*brush);
        // As in Rectangle, a fill without a pen is one pixel smaller on the right and bottom.
        p->drawEllipse(d_->PenIsNull() ? QRectF(r).adjusted(0, 0, -1, -1) : path);
    }
    const bool wide = !d_->Cosmetic();
    d_->Stroke(*p, [&] { p->drawEllipse(wide ? QRectF(r).adjusted(0, 0, -1, -1) : path); });
    return true;
}

// Uses the brush passed in rather than the selected one and draws no outline. Nothing happens if
// the brush gives no fill or the mapped rectangle is empty.
void DeviceContext::FillRect(const RECT& r, const Brush& b) {
    const auto brush = d_->MakeBrush(b);
    if (!brush) return;
    QPainter* p = d_->Begin(false);
    if (!p) return;
    const QRect dev = d_->DevRect(r.left, r.top, r.right, r.bottom);
    if (dev.width() > 0 && dev.height() > 0) p->fillRect(dev, *brush);
}

void DeviceContext::FillSolidRect(const RECT& r, COLORREF c) {
    FillRect(r, Brush::Solid(c));
}

// The region's rectangles are painted as they stand, so they are in device pixels, unlike the
// logical RECT that FillRect takes.
bool DeviceContext::FillRgn(const Region& rgn, const Brush& b) {
    const auto brush = d_->MakeBrush(b);
    if (!brush) return false;
    QPainter* p = d_->Begin(false);
    if (!p) return false;
    for (const QRect& r : rgn.Impl().region) p->fillRect(r, *brush);
    return true;
}

COLORREF DeviceContext::GetPixel(int x, int y) const {
    const QPoint d = d_->Dev(x, y);
    // A point outside the clip reads as CLR_INVALID even if the surface has a pixel there.
    if (!d_->ClipArea().contains(d)) return CLR_INVALID;
    return d_->s.bitmap.GetPixel(d.x(), d.y());
}

// Writes the colour directly, without regard to the ROP2 mode. The return value is the colour
// asked for, not one read back from the surface.
COLORREF DeviceContext::SetPixel(int x, int y, COLORREF c) {
    const QPoint d = d_->Dev(x, y);
    if (!d_->ClipArea().contains(d)) return CLR_INVALID;
    d_->s.bitmap.SetPixel(d.x(), d.y(), c);
    return c & 0xFFFFFF;
}

// Starts the path at the current position, so a LineTo needs no MoveTo before it. An earlier path,
// finished or not, is discarded. While `inPath` is set, MoveTo, LineTo and PolyBezierTo collect
// geometry; EndPath then marks it ready for FillPath.
bool DeviceContext::BeginPath() {
    d_->inPath = true;
    d_->havePath = false;
    d_->path = QPainterPath();
    d_->path.moveTo(d_->Dev(d_->s.cur.x, d_->s.cur.y));
    return true;
}

bool DeviceContext::EndPath() {
    if (!d_->inPath) return false;
    d_->inPath = false;
    d_->havePath = true;
    return true;
}

// Points come in threes: two control points and an end point, which is the start of the next
// curve. The first curve starts at the current position. Inside a path the curves are only
// collected, otherwise they are stroked at once as one line.
bool DeviceContext::PolyBezierTo(const POINT* pts, int count) {
    if (!pts || count % 3 != 0) return false;
    for (int i = 0; i + 2 < count; i += 3) {
        if (d_->inPath)
            d_->path.cubicTo(d_->Dev(pts[i].x, pts[i].y), d_->Dev(pts[i + 1].x, pts[i + 1].y),
                             d_->Dev(pts[i + 2].x, pts[i + 2].y));
    }
    if (!d_->inPath) {
        QPainter* p = d_->Begin();
        if (p) {
            QPainterPath path(d_->Dev(d_->s.cur.x, d_->s.cur.y));
            for (int i = 0; i + 2 < count; i += 3)
                path.cubicTo(d_->Dev(pts[i].x, pts[i].y), d_->Dev(pts[i + 1].x, pts[i + 1].y),
                             d_->Dev(pts[i + 2].x, pts[i + 2].y));
            d_->Stroke(*p, [&] { p->drawPath(path); });
        }
    }
    d_->s.cur = pts[count - 1];
    return true;
}

// Needs a path finished by EndPath and uses it up, even when there is no surface or brush to fill
// with. Filling again takes a new BeginPath. The outline is not stroked.
bool DeviceContext::FillPath() {
    if (!d_->havePath) return false;
    d_->havePath = false;
    QPainterPath path = std::move(d_->path);
    d_->path = QPainterPath();
    path.closeSubpath();
    path.setFillRule(d_->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const auto brush = d_->MakeBrush(d_->s.brush);
    QPainter* p = d_->Begin();
    if (!p || !brush) return d_->s.bitmap.Impl() != nullptr;
    p->setPen(Qt::NoPen);
    p->setBrush(*brush);
    p->drawPath(path);
    return true;
}

// Raster operation of pattern, source and destination over a device rectangle, inside the clip.
// `src`, when given, holds the source pixels for the rectangle at its own origin.
bool DeviceContext::Impl::ApplyRop3(const QRect& dst, uint8_t op, const QImage* src,
                                    std::optional<COLORREF> pat) {
    SurfaceImpl* surf = s.bitmap.Impl();
    if (!surf) return false;
    // The pattern operand is either one colour or an image. A colour passed in `pat` goes before
    // the selected brush.
    QImage patImg;
    uint32_t patColor = 0;
    if (pat) {
        patColor = ToQColor(*pat).rgb();
    } else if (s.brush.style == BrushStyle::Solid) {
        patColor = ToQColor(s.brush.color).rgb();
    } else if (s.brush.style == BrushStyle::Pattern && !s.brush.pattern.IsNull()) {
        patImg = s.brush.pattern.Impl()->Pixels().convertToFormat(QImage::Format_RGB32);
    }
    // Copies and fills that ignore the target are drawn on a printer as they are.
    const bool plainPattern = op == 0xF0 && patImg.isNull() && (pat || s.brush.style == BrushStyle::Solid);
    if ((op == 0xCC && src) || plainPattern || op == 0x00 || op == 0xFF)
        if (QPainter* p = VectorPainter()) {
            if (op == 0xCC)
                p->drawImage(dst.topLeft(), surf->Shared(*src));
            else
                p->fillRect(dst, op == 0x00 ? QColor(Qt::black) : op == 0xFF ? QColor(Qt::white) : QColor(patColor));
            return true;
        }
    // Looping over the rectangles of this region means that no pixel below needs a clip test of
    // its own.
    const QRegion area = ClipArea().intersected(QRegion(dst));
    QImage& im = surf->PixelsIn(area.boundingRect());
    const bool alpha = im.hasAlphaChannel();
    // A plain copy moves whole rows; a target without alpha only forces its alpha byte opaque.
    if (op == 0xCC && src) {
        for (const QRect& r : area)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                uint32_t* to = reinterpret_cast<uint32_t*>(im.scanLine(y)) + r.left();
                // The source image begins at the corner of `dst`, not of the surface, so rows and
                // columns are shifted by it. When the clip cuts off the left part, the copy starts
                // equally far into the source row.
                const uint32_t* from = reinterpret_cast<const uint32_t*>(src->constScanLine(y - dst.top())) +
                                       (r.left() - dst.left());
                if (alpha) {
                    std::memcpy(to, from, size_t(r.width()) * sizeof(uint32_t));
                } else {
                    for (int i = 0, n = r.width(); i < n; ++i) to[i] = from[i] | 0xFF000000u;
                }
            }
        return true;
    }
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<uint32_t*>(im.scanLine(y));
            const uint32_t* srow =
                src ? reinterpret_cast<const uint32_t*>(src->constScanLine(y - dst.top())) : nullptr;
            // The pattern is tiled from the surface origin rather than from `dst`, so two fills
            // side by side continue the same pattern without a seam.
            const uint32_t* prow =
                patImg.isNull()
                    ? nullptr
                    : reinterpret_cast<const uint32_t*>(patImg.constScanLine(y % patImg.height()));
            for (int x = r.left(); x <= r.right(); ++x) {
                const uint32_t d = line[x];
                const uint32_t sp = srow ? srow[x - dst.left()] : 0;
                const uint32_t pp = prow ? prow[x % patImg.width()] : patColor;
                // Operations that invert would spoil the alpha byte, so it is stripped here and
                // set separately on the next line.
                uint32_t out = Rop3Pixel(op, pp, sp, d) & 0x00FFFFFF;
                // A target with alpha takes the source's alpha when the operation depends on the
                // source and keeps its own otherwise. A target without alpha gets 0xFF.
                const uint32_t a = !alpha ? 0xFF000000u : (srow && RopUsesSource(op) ? sp : d) & 0xFF000000u;
                line[x] = out | a;
            }
        }
    }
    return true;
}

bool DeviceContext::PatBlt(int x, int y, int w, int h, DWORD rop) {
    // The third byte of the code is the truth table: PATCOPY, 0x00F00021, gives 0xF0. The
    // remaining bits are not used.
    const uint8_t op = uint8_t(rop >> 16);
    // There is no source here, so an operation that depends on one is refused before anything is
    // drawn.
    if (RopUsesSource(op)) return false;
    return d_->ApplyRop3(d_->DevRect(x, y, Reach(x, w), Reach(y, h)), op, nullptr);
}

// Source pixels of a device rectangle, with what lies outside the surface black.
static QImage SourcePixels(const DeviceContext& src, const QRect& r) {
    SurfaceImpl* s = src.Surface();
    if (!s) return {};
    // QImage::copy accepts a rectangle reaching beyond the image and sets the excess to zero. The
    // result is also a separate image, so a transfer within one surface cannot overwrite pixels it
    // has yet to read.
    QImage out = s->Pixels().copy(r);
    // Callers read the rows as 32-bit words, which is why the result is brought to one of two
    // 32-bit formats.
    return out.convertToFormat(s->image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
}

// A plain copy between two surfaces, row by row straight from the source; what lies outside the
// source reads as black. False when the formats need the general path.
static bool CopyRows(QImage& to, const QRegion* clip, const QRect& surface, const QRect& dst, QImage& from,
                     QPoint s0) {
    const bool toAlpha = to.hasAlphaChannel();
    // Rows are copied as raw 32-bit words, so a source in another layout is left to the caller's
    // general path.
    if (from.format() !=
        (from.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32))
        return false;
    // Black outside the source is all zero for a target with alpha, hence transparent there, and
    // opaque black for a target without.
    const uint32_t fill = toAlpha ? 0u : 0xFF000000u;
    auto copy = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            uint32_t* line = reinterpret_cast<uint32_t*>(to.scanLine(y));
            const int fy = s0.y() + (y - dst.top());
            const int fx0 = s0.x() + (r.left() - dst.left());
            // The row splits into black, copied and black parts at a and b. With fx0 = -3, n = 10
            // and a source 5 wide, a is 3 and b is 8: pixels 0 to 2 are black, 3 to 7 come from
            // the source, 8 and 9 are black.
            const int n = r.width();
            // The part of the row that the source covers.
            const int a = std::clamp(-fx0, 0, n), b = std::clamp(from.width() - fx0, a, n);
            if (fy < 0 || fy >= from.height() || a >= b) {
                std::fill(line + r.left(), line + r.left() + n, fill);
                continue;
            }
            const uint32_t* srow = reinterpret_cast<const uint32_t*>(from.constScanLine(fy)) + fx0;
            std::fill(line + r.left(), line + r.left() + a, fill);
            if (toAlpha) {
                std::memcpy(line + r.left() + a, srow + a, size_t(b - a) * sizeof(uint32_t));
            } else {
                for (int i = a; i < b; ++i) line[r.left() + i] = srow[i] | 0xFF000000u;
            }
            std::fill(line + r.left() + b, line + r.left() + n, fill);
        }
    };
    // Without a clip one intersection with the surface is enough, and no region has to be built.
    if (!clip) {
        const QRect r = dst.intersected(surface);
        if (!r.isEmpty()) copy(r);
    } else {
        for (const QRect& r : clip->intersected(QRegion(dst))) copy(r);
    }
    return true;
}

bool DeviceContext::BitBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, DWORD rop) {
    const uint8_t op = uint8_t(rop >> 16);
    const QRect dst = d_->DevRect(x, y, Reach(x, w), Reach(y, h));
    // An operation that ignores the source works without one, so this test comes before `src` is
    // checked.
    if (!RopUsesSource(op)) return d_->ApplyRop3(dst, op, nullptr);
    if (!src || !src->Surface()) return false;
    // The direct row copy needs two different surfaces, because within one surface an overlapping
    // copy would read pixels it had just written. It also needs a raster target and the plain copy
    // code.
    if (op == 0xCC && d_->s.bitmap.Impl() && !d_->s.bitmap.Impl()->IsVector() &&
        src->Surface() != d_->s.bitmap.Impl()) {
        const QRegion clip = d_->s.hasClip ? d_->ClipArea() : QRegion();
        if (CopyRows(d_->s.bitmap.Impl()->Pixels(), d_->s.hasClip ? &clip : nullptr, d_->SurfaceRect(), dst,
                     src->Surface()->Pixels(), src->d_->Dev(sx, sy)))
            return true;
    }
    // The source origin goes through the source context's own mapping, but the size is that of the
    // destination in device pixels, so nothing is scaled here.
    const QPoint s0 = src->d_->Dev(sx, sy);
    const QImage pixels = SourcePixels(*src, QRect(s0, dst.size()));
    return d_->ApplyRop3(dst, op, &pixels);
}

// Scaled source for a destination of w x h device pixels (negative sizes mirror).
static QImage ScaleSource(const QImage& img, int w, int h, bool smooth) {
    const int aw = std::abs(w), ah = std::abs(h);
    QImage out;
    if (aw == img.width() && ah == img.height()) {
        out = img;
    } else if (smooth) {
        out = img.scaled(aw, ah, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        out = QImage(aw, ah, img.format());
        for (int y = 0; y < ah; ++y) {
            // Takes the source pixel under the centre of each target pixel. Going from 2 to 4
            // pixels, the positions 0.25, 0.75, 1.25 and 1.75 give 0, 0, 1, 1. The minimum guards
            // the last index against rounding.
            const int syy = std::min(img.height() - 1, int((y + 0.5) * img.height() / ah));
            const auto* srow = reinterpret_cast<const uint32_t*>(img.constScanLine(syy));
            auto* drow = reinterpret_cast<uint32_t*>(out.scanLine(y));
            for (int x = 0; x < aw; ++x)
                drow[x] = srow[std::min(img.width() - 1, int((x + 0.5) * img.width() / aw))];
        }
    }
    if (w < 0 || h < 0) out = out.mirrored(w < 0, h < 0);
    // Smooth scaling may come back in another format, and callers rely on the one they passed in.
    return out.convertToFormat(img.format());
}

// The source scaled to `dst`, mirrored as asked; `at` is where the image lands. A stretch too large to
// scale whole (a damaged placement, or a zoom far in) is made only where it meets the surface, each
// pixel from the source pixel the whole stretch puts there.
static QImage ScaleInto(const QImage& img, const QRect& dst, bool mirrorX, bool mirrorY, bool smooth,
                        const QRect& surface, QRect& at) {
    // The limit is 16,777,216 pixels, for instance 4096 x 4096. The product is taken in 64 bits,
    // since the sides of a huge stretch would overflow an int.
    if (int64_t(dst.width()) * dst.height() <= kMaxScaledPixels) {
        at = dst;
        return ScaleSource(img, mirrorX ? -dst.width() : dst.width(), mirrorY ? -dst.height() : dst.height(),
                           smooth);
    }
    // From here on only the visible part is made, by nearest sampling whatever `smooth` says.
    at = dst.intersected(surface);
    // An empty image goes together with an empty `at`, so the caller's clip intersection is empty
    // and the missing rows are never read.
    if (at.isEmpty() || img.isNull()) return at = QRect(), QImage();
    QImage window(at.size(), img.format());
    if (window.isNull()) return at = QRect(), QImage();
    // Maps a position in the full stretch to a source index. With 100 source pixels over 10000,
    // position 250 gives 2.505 and so pixel 2; mirrored, it becomes position 9749, 97.495 and
    // pixel 97.
    const auto sample = [](int64_t to, int64_t length, int64_t source, bool mirror) {
        const int64_t d = mirror ? length - 1 - to : to;
        return int(std::min<int64_t>(source - 1, int64_t((d + 0.5) * double(source) / double(length))));
    };
    for (int y = 0; y < at.height(); ++y) {
        const int sy = sample(at.top() - dst.top() + y, dst.height(), img.height(), mirrorY);
        const auto* srow = reinterpret_cast<const uint32_t*>(img.constScanLine(sy));
        auto* drow = reinterpret_cast<uint32_t*>(window.scanLine(y));
        for (int x = 0; x < at.width(); ++x)
            drow[x] = srow[sample(at.left() - dst.left() + x, dst.width(), img.width(), mirrorX)];
    }
    return window;
}

// Device rectangle and signed device size of a logical (x, y, w, h): negative sizes mean mirroring.
static QRect SignedDevRect(const DeviceContext::Impl& d, int x, int y, int w, int h, int* dw, int* dh) {
    // Both corners are mapped and then subtracted, so an upward y axis gives a negative height
    // just as a negative extent does. With a 1 to 1 mapping, x = 10 and w = -4 give dw = -4 and
    // the pixels 7 to 10.
    const QPoint a = d.HeldDev(x, y), b = d.HeldDev(Reach(x, w), Reach(y, h));
    *dw = b.x() - a.x();
    *dh = b.y() - a.y();
    // A negative extent covers the pixels from x + w + 1 up to x.
    return QRect(QPoint(*dw < 0 ? b.x() + 1 : a.x(), *dh < 0 ? b.y() + 1 : a.y()),
                 QSize(std::abs(*dw), std::abs(*dh)));
}

bool DeviceContext::Impl::Stretch(int x, int y, int w, int h, const QImage& srcImg, QRect srcRect,
                                  DWORD rop) {
    int dw = 0, dh = 0;
    const QRect dst = SignedDevRect(*this, x, y, w, h, &dw, &dh);
    if (dst.isEmpty() || srcRect.isEmpty()) return false;
    const QImage part = srcImg.copy(srcRect.normalized());
    // `dst` itself has positive sizes; the signs left in dw and dh are what still tells the
    // direction.
    const bool mirrorX = (dw < 0) != (srcRect.width() < 0), mirrorY = (dh < 0) != (srcRect.height() < 0);
    // A printer takes the picture at its own resolution and scales it itself.
    if (uint8_t(rop >> 16) == 0xCC)
        if (QPainter* p = VectorPainter()) {
            p->drawImage(QRectF(dst), s.bitmap.Impl()->Shared(part.mirrored(mirrorX, mirrorY)));
            return true;
        }
    QRect at;
    // `at` may be smaller than `dst` when only the visible part was made, so the transfer must use
    // `at`, whose corner is the origin of `scaled`.
    const QImage scaled =
        ScaleInto(part, dst, mirrorX, mirrorY, s.stretchMode == HALFTONE, SurfaceRect(), at);
    return ApplyRop3(at, uint8_t(rop >> 16), &scaled);
}

bool DeviceContext::StretchBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, int sw,
                               int sh, DWORD rop) {
    const uint8_t op = uint8_t(rop >> 16);
    // Without a source there is nothing to stretch, and this is the same fill as in PatBlt.
    if (!RopUsesSource(op)) return d_->ApplyRop3(d_->DevRect(x, y, Reach(x, w), Reach(y, h)), op, nullptr);
    if (!src || !src->Surface()) return false;
    int sdw = 0, sdh = 0;
    // `sr` has positive sizes, with the direction kept in sdw and sdh. The pixels are turned
    // accordingly before Stretch, which then handles only the destination's direction.
    QRect sr = SignedDevRect(*src->d_, sx, sy, sw, sh, &sdw, &sdh);
    const QImage img = SourcePixels(*src, sr);
    // A mirrored source is expressed by the destination's direction.
    QImage oriented = img.mirrored(sdw < 0, sdh < 0);
    return d_->Stretch(x, y, w, h, oriented, QRect(0, 0, sr.width(), sr.height()), rop);
}

// target = source * ca / 255 + target * ia / 255 per byte, each product rounded, the sum at most 255.
// t / 255 for t up to 65152 is (t + 1 + (t >> 8)) >> 8 exactly, which 16-bit vector lanes compute.
#if defined(__x86_64__)
// The same arithmetic 32 bytes at a time, where the processor has the wider lanes; returns how many
// bytes it did.
__attribute__((target("avx2"))) static int BlendBytesAvx2(uint8_t* __restrict target,
                                                         const uint8_t* __restrict source, int n, uint32_t ca,
                                                         uint32_t ia) {
    // With both factors at most 255, the product plus 127 is at most 65152 and fits an unsigned
    // 16-bit lane. For v = 200 and f = 128, t is 25727, t >> 8 is 100, and (25727 + 1 + 100) >> 8
    // is 100, the same as 25727 / 255.
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1), half = _mm256_set1_epi16(127);
    const __m256i a = _mm256_set1_epi16(short(ca)), b = _mm256_set1_epi16(short(ia));
#define PEMORA_SCALED(v, f)                                                          \
    _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, f), half), one), \
                                       _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(v, f), half), 8)), \
                      8)
    int i = 0;
    // Handles whole blocks of 32 only. The count returned tells BlendBytes where to go on.
    for (; i + 32 <= n; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        // Interleaving with zeros widens the bytes to 16 bits, which the products need.
        const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        const __m256i dl = _mm256_unpacklo_epi8(d, zero), dh = _mm256_unpackhi_epi8(d, zero);
        const __m256i lo = _mm256_add_epi16(PEMORA_SCALED(sl, a), PEMORA_SCALED(dl, b));
        const __m256i hi = _mm256_add_epi16(PEMORA_SCALED(sh, a), PEMORA_SCALED(dh, b));
        // Unpacking and packing both work within 128-bit halves: the bytes come back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), _mm256_packus_epi16(lo, hi));
    }
#undef PEMORA_SCALED
    return i;
}
#endif

// Blends n bytes in place; target and source must not overlap. The wide lanes, the 16-byte lanes
// and the single bytes take over from each other: with AVX2, n = 60 is done as 32, 16 and 12. All
// three use the same rounding, so the result does not depend on the processor.
static void BlendBytes(uint8_t* __restrict target, const uint8_t* __restrict source, int n, uint32_t ca,
                       uint32_t ia) {
    int i = 0;
#if defined(__x86_64__)
    // The processor is asked once and the answer kept for later calls.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) i = BlendBytesAvx2(target, source, n, ca, ia);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), half = _mm_set1_epi16(127);
    const __m128i a = _mm_set1_epi16(short(ca)), b = _mm_set1_epi16(short(ia));
    auto scaled = [&](__m128i v, __m128i f) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, f), half);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i lo =
            _mm_add_epi16(scaled(_mm_unpacklo_epi8(s, zero), a), scaled(_mm_unpacklo_epi8(d, zero), b));
        const __m128i hi =
            _mm_add_epi16(scaled(_mm_unpackhi_epi8(s, zero), a), scaled(_mm_unpackhi_epi8(d, zero), b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_packus_epi16(lo, hi));  // saturates at 255
    }
#endif
    for (; i < n; ++i) {
        const uint32_t v = (source[i] * ca + 127) / 255 + (target[i] * ia + 127) / 255;
        target[i] = uint8_t(v > 255 ? 255 : v);
    }
}

// Has three routes: blending straight from an opaque source of equal size, one constant alpha over
// a prepared copy, and alpha per pixel. Negative sizes are refused, so this transfer never
// mirrors.
bool DeviceContext::AlphaBlend(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy, int sw,
                               int sh, BLENDFUNCTION blend) {
    if (!src || !src->Surface() || w < 0 || h < 0 || sw < 0 || sh < 0) return false;
    const QRect sr(src->d_->Dev(sx, sy), QSize(sw, sh));
    // Unlike BitBlt, the source rectangle has to lie wholly inside the source bitmap, or the call
    // fails without drawing.
    if (!QRect(0, 0, src->CurrentBitmap().Width(), src->CurrentBitmap().Height()).contains(sr)) return false;
    SurfaceImpl* surf = d_->s.bitmap.Impl();
    if (!surf) return false;
    const QRect dst = d_->DevRect(x, y, Reach(x, w), Reach(y, h));
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const uint32_t ca = blend.SourceConstantAlpha;
    auto mul = [](uint32_t v, uint32_t a) { return (v * a + 127) / 255; };
    // An opaque source of the destination's size is read in place; anything else through a copy.
    QImage& from = src->Surface()->Pixels();
    // A different surface is required because BlendBytes does not allow its two ranges to overlap;
    // a transfer within one surface goes through the copy.
    const bool inPlace = !perPixel && src->Surface() != surf && from.format() == QImage::Format_RGB32 &&
                         sr.size() == dst.size();
    QRect at = dst;
    const QImage scaled = inPlace ? QImage()
                                  : ScaleInto(SourcePixels(*src, sr), dst, false, false, false,
                                              d_->SurfaceRect(), at);
    QImage& im = surf->Pixels();
    if (inPlace) {
        // mul(255, ca) gives ca back, so the two weights add up to 255. An alpha of 64 leaves 191
        // for the target.
        const uint32_t ia = 255 - mul(255, ca);
        for (const QRect& r : d_->ClipArea().intersected(QRegion(dst))) {
            for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                auto* line = reinterpret_cast<uint8_t*>(im.scanLine(yy)) + size_t(r.left()) * 4;
                const uint8_t* srow = from.constScanLine(sr.top() + (yy - dst.top())) +
                                      size_t(sr.left() + (r.left() - dst.left())) * 4;
                const int n = r.width() * 4;
                // Opaque over opaque stays opaque: ca + ia is 255 in the alpha byte too.
                BlendBytes(line, srow, n, ca, ia);
            }
        }
        return true;
    }
    if (!perPixel) {
        // One alpha for every pixel: the products come from two tables, with the rounding above.
        uint8_t srcPart[256], dstPart[256];
        // There are just 256 possible byte values, so both products are worked out once and each
        // channel then needs two lookups and an addition.
        for (uint32_t v = 0; v < 256; ++v) {
            srcPart[v] = uint8_t(mul(v, ca));
            dstPart[v] = uint8_t(mul(v, 255 - mul(255, ca)));
        }
        const uint32_t sa = mul(255, ca);
        const bool alpha = im.hasAlphaChannel();
        if (scaled.format() == QImage::Format_RGB32) {
            // An opaque source makes every byte, alpha included, the same blend: plain loops over bytes.
            const uint32_t ia = 255 - sa;
            for (const QRect& r : d_->ClipArea().intersected(QRegion(at))) {
                for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                    auto* line = reinterpret_cast<uint8_t*>(im.scanLine(yy)) + size_t(r.left()) * 4;
                    const auto* srow =
                        scaled.constScanLine(yy - at.top()) + size_t(r.left() - at.left()) * 4;
                    const int n = r.width() * 4;
                    BlendBytes(line, srow, n, ca, ia);
                    // The blend also ran over the unused top byte of a target without alpha, so
                    // that byte is set back to opaque.
                    if (!alpha)
                        for (int i = 3; i < n; i += 4) line[i] = 0xFF;
                }
            }
            return true;
        }
        for (const QRect& r : d_->ClipArea().intersected(QRegion(at))) {
            for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                auto* line = reinterpret_cast<uint32_t*>(im.scanLine(yy));
                const auto* srow = reinterpret_cast<const uint32_t*>(scaled.constScanLine(yy - at.top()));
                for (int xx = r.left(); xx <= r.right(); ++xx) {
                    const uint32_t sp = srow[xx - at.left()], dp = line[xx];
                    auto ch = [&](int shift) {
                        return std::min<uint32_t>(255, uint32_t(srcPart[(sp >> shift) & 0xFF]) +
                                                           dstPart[(dp >> shift) & 0xFF])
                               << shift;
                    };
                    // The source's own alpha is not used here: each source pixel counts as opaque
                    // and weighs sa. A target with alpha gets sa plus what remains of its own.
                    const uint32_t a =
                        alpha ? (std::min<uint32_t>(255, sa + dstPart[qAlpha(dp)]) << 24) : 0xFF000000u;
                    line[xx] = a | ch(16) | ch(8) | ch(0);
                }
            }
        }
        return true;
    }
    for (const QRect& r : d_->ClipArea().intersected(QRegion(at))) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* line = reinterpret_cast<uint32_t*>(im.scanLine(yy));
            const auto* srow = reinterpret_cast<const uint32_t*>(scaled.constScanLine(yy - at.top()));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                const uint32_t sp = srow[xx - at.left()], dp = line[xx];
                // The source colours are already multiplied by their alpha, so they are scaled by
                // the constant only, while the target is weighted by 255 - sa. Half-transparent
                // red with alpha 128 and red 128, over white with ca = 255, gives red 128 + 127 =
                // 255 and green 0 + 127 = 127.
                const uint32_t sa = mul(perPixel ? qAlpha(sp) : 255, ca);
                auto ch = [&](int shift) {
                    const uint32_t sc = mul((sp >> shift) & 0xFF, ca), dc = (dp >> shift) & 0xFF;
                    return std::min<uint32_t>(255, sc + mul(dc, 255 - sa)) << shift;
                };
                const uint32_t a = im.hasAlphaChannel()
                                       ? (std::min<uint32_t>(255, sa + mul(qAlpha(dp), 255 - sa)) << 24)
                                       : 0xFF000000u;
                line[xx] = a | ch(16) | ch(8) | ch(0);
            }
        }
    }
    return true;
}

bool DeviceContext::TransparentBlt(int x, int y, int w, int h, const DeviceContext* src, int sx, int sy,
                                   int sw, int sh, COLORREF transparent) {
    if (!src || !src->Surface() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
    SurfaceImpl* surf = d_->s.bitmap.Impl();
    if (!surf) return false;
    const QRect sr(src->d_->Dev(sx, sy), QSize(sw, sh));
    const QRect dst = d_->DevRect(x, y, Reach(x, w), Reach(y, h));
    QRect at;
    // Sampling is nearest, not smooth: averaged pixels at the edge of the key colour would no
    // longer equal it and would show as a fringe. The copy is finished before the target is
    // written, so source and target may be the same surface.
    const QImage scaled =
        ScaleInto(SourcePixels(*src, sr), dst, false, false, false, d_->SurfaceRect(), at);
    const uint32_t key = ToQColor(transparent).rgb() & 0xFFFFFF;
    QImage& im = surf->Pixels();
    for (const QRect& r : d_->ClipArea().intersected(QRegion(at))) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* line = reinterpret_cast<uint32_t*>(im.scanLine(yy));
            const auto* srow = reinterpret_cast<const uint32_t*>(scaled.constScanLine(yy - at.top()));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                const uint32_t sp = srow[xx - at.left()];
                // The comparison leaves alpha out, and pixels that differ from the key are written
                // opaque.
                if ((sp & 0xFFFFFF) != key) line[xx] = sp | 0xFF000000u;
            }
        }
    }
    return true;
}

int DeviceContext::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                                 std::span<const uint8_t> bits, std::span<const uint8_t> header, DWORD rop) {
    const auto dib = ParseDib(header, bits);
    if (!dib) return 0;
    // The pixels are first taken as plain, unmultiplied colour and then converted, as the drawing
    // code expects alpha images in premultiplied form.
    QImage img(dib->width, dib->height, dib->hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int row = 0; row < dib->height; ++row)
        std::copy_n(dib->pixels.data() + size_t(row) * dib->width, dib->width,
                    reinterpret_cast<uint32_t*>(img.scanLine(row)));
    img = img.convertToFormat(dib->hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Source rows of a bottom-up bitmap count from its last stored row.
    const int top = dib->bottomUp ? dib->height - sy - sh : sy;
    // In a bottom-up bitmap of height 100, sy = 10 and sh = 20 give top = 70, since the image is
    // held with its top row first. On success the return value is the number of source rows asked
    // for, and 0 means that nothing was drawn.
    if (!d_->Stretch(x, y, w, h, img, QRect(sx, top, sw, sh), rop)) return 0;
    return sh;
}

// Sizes come from the selected bitmap, while depth and planes are fixed at 32 and 1. The
// millimetre sizes follow from pixels and resolution: 960 pixels at 96 dpi are 254 mm. An unknown
// index gives 0.
int DeviceContext::GetDeviceCaps(int index) const {
    const int w = d_->s.bitmap.Width(), h = d_->s.bitmap.Height();
    switch (index) {
        case HORZRES:
            return w;
        case VERTRES:
            return h;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return d_->dpi;
        case HORZSIZE:
            return int(std::lround(w * 25.4 / d_->dpi));
        case VERTSIZE:
            return int(std::lround(h * 25.4 / d_->dpi));
        case TECHNOLOGY:
            return technology_;
        default:
            return 0;
    }
}

void DeviceContext::SetLogPixels(int dpi) {
    // SetMapMode turns the resolution into extents when it is called, so a new value reaches a
    // metric, English or twips mode only with the next SetMapMode. Zero or less is ignored, which
    // keeps the divisions in GetDeviceCaps valid.
    if (dpi > 0) d_->dpi = dpi;
}

SurfaceImpl* DeviceContext::Surface() const {
    return d_->s.bitmap.Impl();
}

}  // namespace platform
