/*
 * Fills an area with a repeated motif: a built-in shape, stripes or a vector pattern from the
 * library. DrawPatternFill unpacks the motif record from the fill, converts its sizes to device
 * units, paints the background and then visits the rows and columns that can reach the visible
 * rectangle. The lattice hangs on the object's top left corner and not on the paint rectangle, so
 * partial repaints of one object line up. Drawing can also write a reduced angle back into the
 * fill.
 */
#include "render/pattern_fill.h"

#include <algorithm>
#include <cmath>

#include "docmodel/record_io.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/velmardraw.h"
#include "platform/byte_cursor.h"
#include "platform/graphics.h"
#include "render/draw_context.h"
#include "render/fill_helpers.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"

namespace render {

using geometry::TruncToInt;

// The motif fields sit at fill offsets 2..51, the fill's leading bytes; lead[0] is fill offset 2.
MotifPattern ReadMotif(const docmodel::PictureFill& fill) {
    MotifPattern m;
    platform::ByteReader in(fill.lead);
    // The reads follow the byte layout, so their order and widths must stay the same as in
    // WriteMotif. Transparency is not among these bytes; it travels in the fill's alpha.
    docmodel::ReadColorRecord(in, m.motif);
    docmodel::ReadColorRecord(in, m.background);
    m.kind = in.i16();
    m.noBackground = in.u16();
    m.tileWidth = in.i32();
    m.tileHeight = in.i32();
    m.offsetX = in.i16();
    m.offsetY = in.i16();
    m.motifWidth = in.i16();
    m.motifHeight = in.i16();
    m.angle = in.i16();
    m.transparency = fill.alpha;
    return m;
}

void WriteMotif(docmodel::PictureFill& fill, const MotifPattern& m) {
    platform::ByteWriter out;
    docmodel::WriteColorRecord(out, m.motif);
    docmodel::WriteColorRecord(out, m.background);
    out.i16(m.kind);
    out.u16(m.noBackground);
    out.i32(m.tileWidth);
    out.i32(m.tileHeight);
    out.i16(m.offsetX);
    out.i16(m.offsetY);
    out.i16(m.motifWidth);
    out.i16(m.motifHeight);
    out.i16(m.angle);
    const auto& bytes = out.data();
    // The shorter length wins, so the copy stays inside lead, and bytes of lead past the record
    // keep their values.
    std::copy_n(bytes.begin(), std::min(bytes.size(), fill.lead.size()), fill.lead.begin());
    fill.alpha = m.transparency;
}

// The target's whole record is read and written back with just the angle replaced.
void CopyMotifAngle(docmodel::PictureFill& to, const docmodel::PictureFill& from) {
    MotifPattern m = ReadMotif(to);
    m.angle = ReadMotif(from).angle;
    WriteMotif(to, m);
}

namespace {

// Results built on this value are cut to whole numbers, so adding digits could move a coordinate
// by one.
constexpr double kPi = 3.141592;

// The five vertices on the ellipse of the motif rectangle, clockwise from straight up; false when the
// rectangle has no width or height to hold them.
bool PentagonVertices(const RECT& r, POINT out[5]) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int rx = std::abs(w / 2), ry = std::abs(h / 2);
    if (rx == 0 || ry == 0) return false;
    const POINT c{r.left + w / 2, r.top + h / 2};
    out[0] = {c.x, c.y - ry};
    const float rx2 = float(rx) * float(rx), ry2 = float(ry) * float(ry);
    // Finds where a ray at phiDeg from the vertical meets the ellipse: e is the horizontal and d
    // the vertical distance from the centre. With both radii 100, 72 degrees gives 95 and 30, and
    // 36 degrees gives 58 and 80.
    const auto offset = [&](double phiDeg, int& e, int& d) {
        const double t = std::tan(phiDeg * kPi / 180);
        const float G = rx2 * ry2 / (ry2 + rx2 / float(t * t));
        e = TruncToInt(std::sqrt(double(G)));
        d = TruncToInt(std::sqrt(double(G)) / t);
    };
    int e, d;
    // The upper pair lies 72 degrees from straight up and the lower pair 36 degrees from straight
    // down. As y grows downward, d is subtracted for the first pair and added for the second.
    offset(72, e, d);
    out[1] = {c.x + e, c.y - d};
    out[4] = {c.x - e, c.y - d};
    offset(36, e, d);
    out[2] = {c.x + e, c.y + d};
    out[3] = {c.x - e, c.y + d};
    return true;
}

void FillWinding(KPainter& p, const POINT* pts, int n) {
    // The anti-aliased painter keeps no polygon fill mode: a winding path fills the star's centre.
    if (auto* gp = dynamic_cast<KGdiPlusPainter*>(&p)) {
        platform::GPath path(platform::FillMode::Winding);
        path.AddPolygon(pts, n);
        gp->FillPath(path);
        return;
    }
    // The fill mode stays in the DC after the call, so the earlier one is put back for later
    // polygons.
    const int previous = p.SetPolyFillMode(platform::WINDING);
    p.Polygon(pts, n);
    p.SetPolyFillMode(previous);
}

// Handles kinds 0 to 6 with whatever pen and brush are selected, so the caller pushes them first.
// Other kinds draw nothing here; 7 and 8 go to DrawStripes.
void DrawBuiltIn(KPainter& p, int kind, const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    switch (kind) {
        case 0:
            p.Rectangle(&r);
            break;
        case 1:
            p.Ellipse(&r);
            break;
        case 2: {
            const POINT pts[4] = {{r.left + w / 2, r.top}, {r.left, r.top + h / 2}, {r.left + w / 2, r.bottom},
                                  {r.right, r.top + h / 2}};
            p.Polygon(pts, 4);
            break;
        }
        case 3: {
            const POINT pts[3] = {{r.left + w / 2, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
            p.Polygon(pts, 3);
            break;
        }
        case 4:
        case 5: {
            POINT v[5];
            if (!PentagonVertices(r, v)) break;
            if (kind == 5) {
                // Stepping three vertices at a time joins points that are not neighbours, and the
                // outline that crosses itself is the star.
                const POINT star[5] = {v[0], v[3], v[1], v[4], v[2]};
                FillWinding(p, star, 5);
            } else {
                FillWinding(p, v, 5);
            }
            break;
        }
        case 6:
            // The cross is two overlapping bars. Multiplying before dividing keeps the thirds
            // close: a width of 10 puts the upright bar from 3 to 6.
            p.Rectangle(r.left + w / 3, r.top, r.left + 2 * w / 3, r.bottom);
            p.Rectangle(r.left, r.top + h / 3, r.right, r.top + 2 * h / 3);
            break;
        default:
            break;
    }
}

// Stripes run over the whole object; only those that cross the paint rectangle are drawn.
void DrawStripes(KPainter& p, const MotifPattern& m, int kind, int a, int tw, int th, int mw, int mh, int ox, int oy,
                 POINT o0, POINT o1, const RECT& R) {
    // a is in tenths of a degree, so the limit is 45 degrees either way. Within it the tangent
    // stays around 1 at most and the cosine, a divisor below, stays well away from 0.
    if (a < -450 || a > 450) return;
    const double r = a * kPi / 1800, C = a == 0 ? 1.0 : std::cos(r), t = std::tan(r);
    (void)m;
    // Tiles from the object's corner to the far edge of R, plus one: a distance of 100 with tiles
    // of 20 gives 6.
    const int64_t N = int64_t((double(R.right) - o0.x) / tw + 1), V = int64_t((double(R.bottom) - o0.y) / th + 1);
    if (kind == 7) {
        // k is the sideways shift between the top and bottom ends of a kind 7 stripe.
        const int k = TruncToInt((double(R.bottom) - o0.y) * t);
        // Leaning stripes enter from the side, so extra columns are needed left of the object for
        // a positive angle and right of it for a negative one: N of 6 gives -6 to 5, or -1 to 11.
        int64_t from = a >= 0 ? -N : -1, to = a >= 0 ? N - 1 : 2 * N - 1;
        // Columns whose stripe can reach the paint rectangle.
        const double H = std::max(1.0, double(o1.y) - o0.y);
        // s0 and s1 are the shift at the top and bottom of R. lo and hi turn the formula for x
        // below around to get a column number, with the larger shift for the low end, the smaller
        // for the high end and some slack, so that rounding does not lose a stripe at the edge.
        const double s0 = k * (double(R.top) - o0.y) / H, s1 = k * (double(R.bottom) - o0.y) / H;
        const double lo = (double(R.left) - o0.x - std::max(s0, s1) - mw / C - 2) * C / tw - ox / double(tw) - 1;
        const double hi = (double(R.right) - o0.x - std::min(s0, s1) + 2) * C / tw - ox / double(tw) + 1;
        from = std::max<int64_t>(from, int64_t(std::floor(lo)));
        to = std::min<int64_t>(to, int64_t(std::ceil(hi)));
        for (int64_t c = from; c <= to; ++c) {
            // Dividing by C widens the horizontal step so that the spacing measured across the
            // slanted stripes stays tw: at 45 degrees a tile of 20 steps by about 28.
            const int x = TruncToInt(double(c) * tw / C + ox / C + o0.x);
            const int x1 = TruncToInt(x + mw / C);
            const POINT pts[4] = {{x, o0.y}, {x1, o0.y}, {TruncToInt(double(x1) + k), o1.y}, {TruncToInt(double(x1) + k - mw / C), o1.y}};
            p.Polygon(pts, 4);
        }
        return;
    }
    // The same scheme for stripes running left to right. Here k is subtracted at the right end, so
    // a positive angle climbs and needs extra rows below, and the shifts enter lo and hi with the
    // opposite sign.
    const int k = TruncToInt((double(R.right) - o0.x) * t);
    int64_t from = a >= 0 ? -1 : -V, to = a >= 0 ? 2 * V - 1 : V - 1;
    const double W = std::max(1.0, double(o1.x) - o0.x);
    const double s0 = k * (double(R.left) - o0.x) / W, s1 = k * (double(R.right) - o0.x) / W;
    const double lo = (double(R.top) - o0.y + std::min(s0, s1) - mh / C - 2) * C / th - oy / double(th) - 1;
    const double hi = (double(R.bottom) - o0.y + std::max(s0, s1) + 2) * C / th - oy / double(th) + 1;
    from = std::max<int64_t>(from, int64_t(std::floor(lo)));
    to = std::min<int64_t>(to, int64_t(std::ceil(hi)));
    for (int64_t rr = from; rr <= to; ++rr) {
        const int y = TruncToInt(double(rr) * th / C + oy / C + o0.y);
        const int y1 = TruncToInt(y + mh / C);
        const POINT pts[4] = {{o0.x, y}, {o0.x, y1}, {o1.x, TruncToInt(double(y1) - k)}, {o1.x, TruncToInt(double(y1) - k - mh / C)}};
        p.Polygon(pts, 4);
    }
}

}  // namespace

void DrawPatternFill(KPainter& p, const geometry::CVelmarDraw& draw, docmodel::PictureFill& fill,
                     const PaintArea& object, const RECT& paintIn, int flags) {
    MotifPattern m = ReadMotif(fill);
    const int tw = draw.DocToDevice(m.tileWidth), th = draw.DocToDevice(m.tileHeight);
    // Such small tiles end the call before even the background is painted. The divisions by tw and
    // th further down rely on this test.
    if (tw <= 1 || th <= 1) return;
    // The lattice need only cover what can be seen.
    RECT R = paintIn;
    RECT box{};
    // R becomes the overlap with the clip box, taken one unit larger on each side. An error or an
    // empty box leaves R as the full paint rectangle.
    if (p.GetClipBox(&box) != platform::RGN_ERROR && box.right > box.left && box.bottom > box.top) {
        R.left = std::max(R.left, box.left - 1);
        R.top = std::max(R.top, box.top - 1);
        R.right = std::min(R.right, box.right + 1);
        R.bottom = std::min(R.bottom, box.bottom + 1);
    }
    if (R.right < R.left || R.bottom < R.top) return;
    const uint8_t alpha = m.transparency;
    // The background covers all of paintIn, not the reduced R, which just limits the motifs
    // visited.
    if (!m.noBackground) p.FillSolidRect(&paintIn, ColorRefOf(m.background), alpha);
    const VptPatternLibrary& lib = PatternLibrary();
    const VectorPattern* vector = m.kind >= VptPatternLibrary::kFirstBase ? lib.FindPattern(m.kind) : nullptr;
    // When this is false, the selected pen and brush are left alone. The same flag guards the pops
    // at the end, so the painter's stacks stay balanced.
    const bool ownBrush = (m.kind >= 0 && m.kind <= 8) || (vector && vector->fillColourFlag) || (flags & kPatternMotifColour);
    if (ownBrush) {
        p.PushSolidBrush(ColorRefOf(m.motif), alpha);
        p.PushNullPen();
    }
    // Motif size and offset are ten-thousandths of a tile: 5000 with a tile of 40 gives 20.
    const int mw = TruncToInt(m.motifWidth * double(tw) * 0.0001), mh = TruncToInt(m.motifHeight * double(th) * 0.0001);
    const int ox = TruncToInt(m.offsetX * double(tw) * 0.0001), oy = TruncToInt(m.offsetY * double(th) * 0.0001);
    int s = m.angle;
    if (s >= 900) {
        // The reduced angle also goes back into the caller's fill: 1250 is stored as 350.
        s %= 900;
        m.angle = static_cast<int16_t>(s);
        WriteMotif(fill, m);
    }
    // Angles from 0 to 899 land between -449 and 450, the range DrawStripes accepts; 600 becomes
    // -300.
    const int a = s <= 450 ? s : s - 900;
    const POINT o0 = object.topLeft, o1 = object.bottomRight;
    if (m.kind == 7 || m.kind == 8) {
        DrawStripes(p, m, m.kind, a, tw, th, mw, mh, ox, oy, o0, o1, R);
    } else if ((m.kind >= 0 && m.kind <= 6) || vector) {
        int size[2] = {0, 0};
        const bool hasVector = vector && lib.GetPatternSize(m.kind, size);
        const double r = a * kPi / 1800, sn = std::sin(r), cs = std::cos(r);
        // Cells whose motif can touch R: the lattice turned back over R, grown by one motif.
        const double pad = std::abs(mw) + std::abs(mh) + tw + th;
        // The start values lie beyond any coordinate, so the first corner sets all four bounds.
        double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300;
        const double corners[4][2] = {{double(R.left) - o0.x - pad, double(R.top) - o0.y - pad},
                                      {double(R.right) - o0.x + pad, double(R.top) - o0.y - pad},
                                      {double(R.left) - o0.x - pad, double(R.bottom) - o0.y + pad},
                                      {double(R.right) - o0.x + pad, double(R.bottom) - o0.y + pad}};
        for (const auto& c : corners) {
            // Inverse of X = y sin + x cos, Y = y cos - x sin.
            const double x = c[0] * cs - c[1] * sn, y = c[0] * sn + c[1] * cs;
            xlo = std::min(xlo, x), xhi = std::max(xhi, x), ylo = std::min(ylo, y), yhi = std::max(yhi, y);
        }
        // The offset is taken off because cell 0 starts at ox. c1 and r1 are exclusive ends, and
        // the added 1 keeps a spare column and row.
        const int64_t c0 = int64_t(std::floor((xlo - ox) / tw)), c1 = int64_t(std::ceil((xhi - ox) / tw)) + 1;
        const int64_t r0 = int64_t(std::floor((ylo - oy) / th)), r1 = int64_t(std::ceil((yhi - oy) / th)) + 1;
        for (int64_t row = r0; row < r1; ++row)
            for (int64_t col = c0; col < c1; ++col) {
                // Each position comes from the cell's index and not from a running sum, so
                // rounding does not build up across the lattice.
                int x = TruncToInt(ox + double(col) * tw), y = TruncToInt(oy + double(row) * th);
                if (a != 0) {
                    // The cell's corner turns about the object's corner while the motif rectangle
                    // stays upright. Both results need the old x and y, hence the two temporaries.
                    const int xr = TruncToInt(y * sn + x * cs), yr = TruncToInt(y * cs - x * sn);
                    x = xr;
                    y = yr;
                }
                const auto at = [](int64_t v) { return geometry::ClampToInt(v); };
                // The sums are made in 64 bits so that a far cell cannot overflow before it is
                // clamped.
                const RECT motif{at(int64_t{o0.x} + x), at(int64_t{o0.y} + y), at(int64_t{o0.x} + x + mw),
                                 at(int64_t{o0.y} + y + mh)};
                // The range comes from the bounding box of a turned rectangle, so it includes
                // cells that miss R; they are dropped here.
                if (!geometry::AreasIntersect(motif, R)) continue;
                // A vector pattern whose size cannot be had draws nothing; the built-in shapes
                // serve kinds without a vector pattern.
                if (hasVector)
                    lib.DrawPattern(p, m.kind, motif, {0, 0}, {size[0], size[1]}, flags);
                else if (!vector)
                    DrawBuiltIn(p, m.kind, motif);
            }
    }
    if (ownBrush) {
        p.PopBrush();
        p.PopPen();
    }
}

}  // namespace render
