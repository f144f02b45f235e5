/*
 * Draws polylines on a painter as plain, compound, dashed, marked, wavy or zigzag lines, with
 * optional shapes at their ends. DrawPolylineWithEnds shortens an open run to make room for the
 * end shapes, strokes a thin solid body itself and passes other bodies to DrawStyledPolyline. That
 * function strokes with a pen up to 8 device units wide and hands wider lines to DrawWidePolyline,
 * which fills polygons with a brush and no outline. Dashes, marks and waves carry their position
 * from one segment to the next, and parts outside the clip box still advance it, so a pattern does
 * not shift when the view changes. Helpers draw with the pen and brush on top of the painter's
 * stacks, so the order of pushes and pops matters throughout.
 */
#include "render/src/line_drawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/bezier.h"
#include "geometry/geomath.h"
#include "geometry/linestroke.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/velmardraw.h"
#include "render/painter.h"
#include "render/stroke_list.h"
#include "types/segment_clip.h"

namespace render {

using docmodel::LineRecord;
using geometry::CVelmarDraw;
using geometry::GetPolarPoint;
using geometry::RoundHalfAway;
using geometry::TruncToInt;

namespace {

// Pen widths by type code 0 to 8, used when the line's width field holds -2.
constexpr int kPresetWidths[9] = {1, 1, 1, 2, 2, 3, 4, 5, 6};
// Limit on the points gathered for one wide dash. At the limit the part so far is filled and a new
// part starts from the same point.
constexpr size_t kDashBufferPoints = 1024;

// The sum is formed in 64 bits because two int coordinates near the limits would overflow before
// they could be clamped.
POINT Add(POINT a, POINT b) {
    return {geometry::ClampToInt(int64_t{a.x} + b.x), geometry::ClampToInt(int64_t{a.y} + b.y)};
}
POINT Sub(POINT a, POINT b) {
    return {geometry::ClampToInt(int64_t{a.x} - b.x), geometry::ClampToInt(int64_t{a.y} - b.y)};
}

// Segment lengths in floating point: a segment across the whole coordinate range is longer than 2^31.
double Length(POINT p, POINT q) {
    return std::hypot(double(q.x) - p.x, double(q.y) - p.y);
}

// Type codes 9 to 12 are drawn as two or three parallel sub-lines; code 12 is the one with three.
bool IsCompound(const LineRecord& line) {
    return line.typeCode >= 9 && line.typeCode <= 12;
}

// Widths 0 and -1 are special values, not measures, and count as one device unit here. Callers
// that want -1 to look heavier add to it themselves.
double DeviceWidthF(const CVelmarDraw& draw, int32_t width) {
    return width == 0 || width == -1 ? 1.0 : draw.DocToDeviceF(width);
}
int DeviceWidth(const CVelmarDraw& draw, int32_t width) {
    return std::max(1, TruncToInt(DeviceWidthF(draw, width)));
}

// The device rectangle drawing may reach: the painter's clip box, cut to the drawing base's clip
// rectangle when one is set.
RECT DrawingBounds(KPainter& painter, const CVelmarDraw& draw) {
    RECT box{};
    painter.GetClipBox(&box);
    const RECT c = draw.GetClipArea();
    // An empty or inverted rectangle counts as no clip, so the painter's own box then stands
    // unchanged.
    if (c.right > c.left && c.bottom > c.top) {
        box.left = std::max(box.left, c.left);
        box.top = std::max(box.top, c.top);
        box.right = std::min(box.right, c.right);
        box.bottom = std::min(box.bottom, c.bottom);
    }
    return box;
}

// Gives the point at distance d from p on segment p-q, with len as its length worked out by the
// caller. Adding 0.5 and taking the floor rounds halves upward for negative coordinates too, so
// -2.5 becomes -2. A zero length returns p and avoids a division by zero.
POINT PointAlong(POINT p, POINT q, double d, double len) {
    if (len <= 0) return p;
    const double t = d / len;
    return {TruncToInt(std::floor(p.x + (double(q.x) - p.x) * t + 0.5)),
            TruncToInt(std::floor(p.y + (double(q.y) - p.y) * t + 0.5))};
}

// The part [s0, s1] of segment p-q (length len) that lies in the box grown by margin; false when none.
bool VisibleRange(POINT p, POINT q, double len, const RECT& box, int margin, double& s0, double& s1) {
    const double x0 = box.left - margin, x1 = box.right + margin, y0 = box.top - margin, y1 = box.bottom + margin;
    double t0 = 0, t1 = 1;
    if (!types::ClipSegment(p.x, p.y, double(q.x) - p.x, double(q.y) - p.y, x0, y0, x1, y1, t0, t1)) return false;
    // The range is widened to whole units so that a partly visible unit is kept. This can put s1
    // just past the end: a length of 10.5 seen in full gives s1 = 11.
    s0 = std::floor(t0 * len);
    s1 = std::ceil(t1 * len);
    return true;
}

// The dash pattern's walk state, carried across vertices.
struct DashWalk {
    // The span does not own its numbers, so the array behind it must outlive the walk. It must not
    // be empty, because the constructor reads the first entry.
    std::span<const int> pattern;
    double unit = 1;
    size_t index = 0;
    // Distance left in the current entry. It survives the end of a segment, which is how a dash
    // bends around a corner.
    double remaining = 0;
    bool drawn = true;

    DashWalk(std::span<const int> p, double u) : pattern(p), unit(std::max(1.0, u)) {
        remaining = pattern[0] * unit;
    }
    double Period() const {
        double s = 0;
        for (int v : pattern) s += v * unit;
        return s;
    }
    // Entries alternate between dash and gap, starting with a dash. The flag is simply flipped, so
    // it agrees with the index after a wrap only because the pattern has an even number of
    // entries.
    void Next() {
        index = (index + 1) % pattern.size();
        remaining = pattern[index] * unit;
        drawn = !drawn;
    }
    // Moves along by d without drawing.
    void Skip(double d) {
        const double period = Period();
        // A whole period brings index, remaining and drawn back to where they were, so only the
        // remainder needs walking. With a period of 10, a distance of 25 is walked as 5.
        if (period > 0 && d > period) d = std::fmod(d, period);  // patterns have an even length
        while (d > 0) {
            const double step = std::min(d, remaining);
            d -= step;
            remaining -= step;
            if (remaining <= 0) Next();
        }
    }
    // Walks a segment; piece(a, b, lastOfDash) for every drawn piece.
    template <class F>
    void Walk(POINT p, POINT q, const RECT& box, int margin, F&& piece) {
        const double len = Length(p, q);
        double s0 = 0, s1 = 0;
        // A hidden segment still uses up its length of the pattern, so that later dashes fall
        // where they would if it were drawn.
        if (!VisibleRange(p, q, len, box, margin, s0, s1)) {
            Skip(len);
            return;
        }
        Skip(s0);
        double pos = s0;
        while (pos < s1) {
            const double step = std::min(remaining, s1 - pos);
            // The last argument is true when the piece uses up its dash and false when the range
            // ends first. With pattern 3, 1 and unit 2 on a visible segment of 10, the pieces are
            // 0 to 6 (true) and 8 to 10 (false), with 4 units left for the next segment.
            if (drawn) piece(PointAlong(p, q, pos, len), PointAlong(p, q, pos + step, len), step >= remaining);
            pos += step;
            remaining -= step;
            if (remaining <= 0) Next();
        }
        // Accounts for the hidden tail. When s1 has been rounded past the length the distance is
        // negative and Skip does nothing.
        Skip(len - s1);
    }
};

// Offsets of the first (above) and second (below) sub-line of a two-point compound line.
void CompoundOffsets(int a, int g, int f, POINT& first, POINT& second) {
    // The angle a is in whole degrees; g is the distance of the first sub-line and f that of the
    // second. A horizontal line needs a purely vertical shift, and the upright case below a purely
    // horizontal one.
    if (a == 0 || a == 180 || a == 360) {
        first = {0, -g};
        second = {0, f};
        return;
    }
    if (a == 90 || a == 270) {
        first = {-g, 0};
        second = {f, 0};
        return;
    }
    // Turns the line's direction into a shift at right angles to it. At 30 degrees t is 60, so a
    // distance of 10 gives (-5, -8.7) for the first sub-line before rounding and (5, 8.7) for the
    // second. Opposite directions, such as 30 and 210, share the same t and signs, so the first
    // sub-line stays above whichever way the line runs.
    int t;
    if (a < 90)
        t = 90 - a;
    else if (a > 180 && a < 270)
        t = 90 - (a - 180);
    else if (a < 180)
        t = a - 90;
    else
        t = a - 270;
    const double r = t * 3.141592 / 180, c = std::cos(r), s = std::sin(r);
    const auto rd = [](double v) { return geometry::TruncHalfUp(v); };
    if ((a > 0 && a < 90) || (a > 180 && a < 270)) {
        first = {rd(-g * c), rd(-g * s)};
        second = {rd(f * c), rd(f * s)};
    } else {
        first = {rd(g * c), rd(-g * s)};
        second = {rd(-f * c), rd(f * s)};
    }
}

// Divides in document units first and converts afterwards, with a floor of one device unit so that
// a thin sub-line does not vanish. For width 10 and divisor 4, rounding gives 3 and plain division
// gives 2.
int SubWidth(const CVelmarDraw& draw, int32_t width, int divisor, bool roundHalfUp) {
    const int32_t part = roundHalfUp ? (width + divisor / 2) / divisor : width / divisor;
    return std::max(1, TruncToInt(draw.DocToDeviceF(part)));
}

void Segment(KPainter& p, POINT a, POINT b, bool asPolyline) {
    if (asPolyline) {
        const POINT pts[2] = {a, b};
        p.Polyline(pts, 2);
    } else {
        // LineTo starts at the current position, so the move must come first.
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
    }
}

// One straight compound segment, each sub-line with its own pen.
void DrawTwoPointCompound(KPainter& p, const CVelmarDraw& draw, POINT a, POINT b, const LineRecord& line,
                          COLORREF colour, bool asPolyline) {
    const int W = DeviceWidth(draw, line.width);
    // Tenths of a degree become the nearest whole degree. An angle of 3596 gives 360, which the
    // remainder taken below turns back into 0.
    const int angle = (geometry::GetLinePointAngle(a, b) + 5) / 10;
    // The special negative widths are not measures, so the sub-line shares are taken from zero and
    // end at their minimum.
    const int32_t w = line.width > 0 ? line.width : 0;
    struct Sub {
        int width;
        int offset;  // negative: above
    };
    std::vector<Sub> subs;
    const auto half = [](double v) { return geometry::TruncHalfUp(v); };
    // Offsets are fractions of the full device width W, measured from the line's axis. With W =
    // 20, type 10 puts a thin line about 8 above the axis and one twice as thick about 4 below it;
    // type 11 mirrors this. The default branch, type 12, adds a thicker line on the axis itself.
    switch (line.typeCode) {
        case 9: {
            const int s = SubWidth(draw, w, 3, true);
            subs = {{s, -half(W / 3.0)}, {s, half(W / 3.0)}};
            break;
        }
        case 10: {
            const int s = SubWidth(draw, w, 4, true);
            subs = {{s, -half(0.4 * W)}, {2 * s, half(0.2 * W)}};
            break;
        }
        case 11: {
            const int s = SubWidth(draw, w, 4, true);
            subs = {{2 * s, -half(0.2 * W)}, {s, half(0.4 * W)}};
            break;
        }
        default: {
            const int s = SubWidth(draw, w, 6, true);
            subs = {{s, -half(3.0 * W / 7)}, {2 * s, 0}, {s, half(3.0 * W / 7)}};
            break;
        }
    }
    for (const Sub& s : subs) {
        POINT first{}, second{};
        // Both distances are passed as the same value because just one result is used: the sign of
        // the offset picks the side, and zero stays on the axis.
        CompoundOffsets(angle % 360, std::abs(s.offset), std::abs(s.offset), first, second);
        const POINT o = s.offset < 0 ? first : s.offset > 0 ? second : POINT{0, 0};
        p.PushPen(0, s.width, colour, 0);
        Segment(p, Add(a, o), Add(b, o), asPolyline);
        p.PopPen();
    }
}

// The scaling of a compound polyline's copies about the centre of its box.
struct CompoundFrame {
    // Centre of the box (cx, cy), its extents (X, Y) and the line's device width (c).
    double cx = 0, cy = 0, X = 0, Y = 0, c = 0;
    bool degenerate = false;
    static CompoundFrame Of(const CVelmarDraw& draw, const POINT* pts, int n, int32_t width) {
        CompoundFrame f;
        const RECT b = geometry::GetPointsBounds(std::span(pts, static_cast<size_t>(n)));
        f.X = double(b.right) - b.left;
        f.Y = double(b.bottom) - b.top;
        f.cx = std::trunc((double(b.left) + b.right + 1) * 0.5);
        f.cy = std::trunc((double(b.top) + b.bottom + 1) * 0.5);
        f.c = draw.DocToDeviceF(width);
        // A straight horizontal or vertical line has no extent to scale across.
        f.degenerate = f.X == 0 || f.Y == 0;
        return f;
    }
    POINT Scaled(POINT p, double sign) const {
        // Grows or shrinks the box by one line width in total, which is half a width on either
        // side. With X = 100 and c = 10, sign 1 gives a factor of 1.1 and a point 50 right of the
        // centre moves to 55. A degenerate frame must not get here, since X or Y would be a zero
        // divisor.
        const double fx = (X + sign * c) / X, fy = (Y + sign * c) / Y;
        return {geometry::TruncHalfUp(cx + fx * (p.x - cx)), geometry::TruncHalfUp(cy + fy * (p.y - cy))};
    }
};

void DrawCompoundPolyline(KPainter& p, const CVelmarDraw& draw, const POINT* pts, int n, const LineRecord& line,
                          COLORREF colour, const CompoundFrame& f, bool asPolyline) {
    // Without extent in one direction scaling cannot separate the copies, so each segment gets
    // sub-lines shifted at right angles instead.
    if (f.degenerate) {
        for (int i = 0; i + 1 < n; ++i) DrawTwoPointCompound(p, draw, pts[i], pts[i + 1], line, colour, asPolyline);
        return;
    }
    const int32_t w = line.width > 0 ? line.width : 0;
    struct Copy {
        int width;
        double sign;
    };
    std::vector<Copy> copies;
    // These shares are cut down, whereas the two-point variant rounds them.
    const int w2 = SubWidth(draw, w, 2, false), w3 = SubWidth(draw, w, 3, false), w4 = SubWidth(draw, w, 4, false),
              w6 = SubWidth(draw, w, 6, false);
    // Sign 1 is the enlarged copy, -1 the shrunken one and 0 the path itself. Type 10 has its thin
    // copy outside and its thick copy inside; type 11 is the reverse.
    switch (line.typeCode) {
        case 9:
            copies = {{w3, 1}, {w3, -1}};
            break;
        case 10:
            copies = {{w4, 1}, {w2, -1}};
            break;
        case 11:
            copies = {{w2, 1}, {w4, -1}};
            break;
        default:
            copies = {{w6, 1}, {w3, 0}, {w6, -1}};
            break;
    }
    std::vector<POINT> copy(static_cast<size_t>(n));
    for (const Copy& c : copies) {
        for (int i = 0; i < n; ++i) copy[size_t(i)] = c.sign == 0 ? pts[i] : f.Scaled(pts[i], c.sign);
        p.PushPen(0, c.width, colour, 0);
        if (asPolyline)
            p.Polyline(copy.data(), n);
        else
            for (int i = 0; i + 1 < n; ++i) Segment(p, copy[size_t(i)], copy[size_t(i) + 1], false);
        p.PopPen();
    }
}

void FillPolygon(KPainter& p, const std::vector<POINT>& pts) {
    // Fewer than three points enclose no area, so they are dropped here and callers need not
    // check.
    if (pts.size() >= 3) p.Polygon(pts.data(), static_cast<int>(pts.size()));
}

// Wide solid line as filled bands with joins; the caller has pushed the brush and the null pen.
void DrawWideBands(KPainter& p, std::vector<POINT> pts, double h, const LineRecord& line, bool closed) {
    // Points that nearly coincide are merged first, because bands and joins are both built from
    // the direction of each segment, and a tiny segment gives no dependable direction.
    int n = geometry::DropNearDuplicatePoints(static_cast<int>(pts.size()), pts);
    pts.resize(static_cast<size_t>(std::max(n, 0)));
    // The first point is repeated at the end so that the loop below also fills the closing
    // segment. A closed triangle therefore has n = 4.
    if (closed && pts.size() > 2 && (pts.front().x != pts.back().x || pts.front().y != pts.back().y))
        pts.push_back(pts.front());
    n = static_cast<int>(pts.size());
    if (n < 2) return;
    struct Band {
        double outer, inner;  // edges measured toward +900 (negative: the -900 side)
    };
    std::vector<Band> bands;
    // h is half the line width, so the bands lie between h and -h. With h = 9, type 10 fills 9 to
    // 6 and 0 to -9, while type 12 fills 9 to 6, 3 to -3 and -6 to -9.
    switch (line.typeCode) {
        case 9:
            bands = {{h, h / 3}, {-h / 3, -h}};
            break;
        case 10:
            bands = {{h, 2 * h / 3}, {0, -h}};
            break;
        case 11:
            bands = {{h, 0}, {-2 * h / 3, -h}};
            break;
        case 12:
            bands = {{h, 2 * h / 3}, {h / 3, -h / 3}, {-2 * h / 3, -h}};
            break;
        default:
            bands = {{h, -h}};
            break;
    }
    const int flags = LineFlags(line);
    // The wedge that joins segment P-Q to segment Q-R at Q.
    const auto join = [&](POINT P, POINT Q, POINT R) {
        const int a = geometry::GetLinePointAngle(P, Q);
        const int b = geometry::GetLinePointAngle(Q, R);
        // A straight continuation leaves no gap between the bands.
        if (b == a) return;
        // Picks the outer side of the turn, where the bands leave a gap. Angles run
        // counterclockwise in tenths of a degree: going right (0) and then down (2700) gives a
        // difference of 2700, so the gap is above, at +900. Going right and then up (900) puts it
        // below, at -900.
        const int s = ((b < a ? b + 3600 : b) - a >= 1800) ? 900 : -900;
        const int32_t hr = TruncToInt(h);
        // P1 and P2 are the outer corners of the two segments at Q, and X is where their outer
        // edges meet when extended.
        const POINT P1 = Add(Q, GetPolarPoint(a + s, hr)), P2 = Add(Q, GetPolarPoint(b + s, hr));
        POINT X{};
        const bool hasX = geometry::IntersectLinesByAngle(a, P1, b, P2, X) != 0;
        std::vector<POINT> wedge;
        // Flag 0x0100 carries the wedge out to X for a pointed corner, and 0x0200 curves it from
        // P1 to P2. With neither, the corner is cut straight across.
        if (flags & 0x0100) {
            wedge = hasX ? std::vector<POINT>{Q, P1, X, P2} : std::vector<POINT>{Q, P1, P2};
        } else if (flags & 0x0200) {
            // The curve is used when X lies ahead of P1 along the first segment. Dividing by 100
            // compares the directions in steps of ten degrees, which leaves room for the rounding
            // of integer points.
            if (hasX && geometry::GetLinePointAngle(P1, X) / 100 == a / 100) {
                // On a right-angle turn the distance from P1 to X is the radius, and this factor
                // is the usual control length for a cubic that follows a quarter circle.
                const double k = 0.5522848022268123 * geometry::GetDistance(P1, X);
                const geometry::Bezier bz{{P1, Add(P1, geometry::GetPolarPointD(a, k)),
                                           Sub(P2, geometry::GetPolarPointD(b, k)), P2}};
                POINT flat[geometry::kMaxFlattenedPoints];
                const int m = geometry::FlattenBezier(bz, flat);
                wedge.push_back(Q);
                wedge.insert(wedge.end(), flat, flat + m);
            } else {
                wedge = hasX ? std::vector<POINT>{Q, P1, X, P2} : std::vector<POINT>{Q, P1, P2};
            }
        } else {
            wedge = {Q, P1, P2};
        }
        FillPolygon(p, wedge);
    };
    for (int i = 0; i + 1 < n; ++i) {
        const POINT P = pts[size_t(i)], Q = pts[size_t(i) + 1];
        const int a = geometry::GetLinePointAngle(P, Q);
        for (const Band& b : bands) {
            // Each band of a segment is a four-cornered polygon, offset at right angles from both
            // end points. With square ends the bands do not meet at a bend, which is why the join
            // follows.
            const POINT o1 = geometry::GetPolarPointD(a + 900, b.outer), o2 = geometry::GetPolarPointD(a + 900, b.inner);
            FillPolygon(p, {Add(P, o1), Add(P, o2), Add(Q, o2), Add(Q, o1)});
        }
        if (i + 2 < n) join(P, Q, pts[size_t(i) + 2]);
    }
    // A closed outline is joined at its starting corner too, or that corner shows a notch.
    if (closed && n > 3) join(pts[size_t(n) - 2], pts[0], pts[1]);
}

void DrawSolidBody(KPainter& p, const CVelmarDraw& draw, const POINT* pts, int n, const LineRecord& line,
                   COLORREF colour, int baseWidth, int flags) {
    // Width -2 takes its pen widths from tables by type code. The pens pushed here lie over the
    // caller's pen and are popped again before the last stroke.
    if (line.width == -2) {
        if (line.typeCode <= 8) {
            p.PushPen(0, kPresetWidths[line.typeCode], colour, flags);
            p.Polyline(pts, n);
            p.PopPen();
        } else if (IsCompound(line)) {
            struct Step {
                int width, dy;
            };
            static const std::vector<Step> steps[4] = {
                {{1, -1}, {1, 2}}, {{1, -2}, {2, 3}}, {{2, -1}, {1, 2}}, {{1, -2}, {2, 3}, {1, 2}}};
            std::vector<POINT> copy(pts, pts + n);
            // The same copy is moved again for each step, so the dy values add up: type 12 is
            // drawn at -2, +1 and +3.
            for (const Step& s : steps[line.typeCode - 9]) {
                for (POINT& q : copy) q.y += s.dy;
                p.PushPen(0, s.width, colour, flags);
                p.Polyline(copy.data(), n);
                p.PopPen();
            }
        }
    }
    (void)draw;
    (void)baseWidth;
    // Drawn with the pen the caller has pushed.
    p.Polyline(pts, n);
}

// Marks of styles 22-25 and the line of 24 and 25, along the run.
struct MarkStep {
    // Length of the step along the run in device units. A negative value has the same length but
    // swaps the mark colour as the step begins.
    int distance;
    // Zero means a plain advance, 1 or -1 a half disc, and other values a triangle. The sign
    // chooses the side of the line, positive being above a line that runs to the right.
    int code;
};

void BuildMark(int code, int s, int angle, POINT centre, std::vector<POINT>& out) {
    out.clear();
    // The shape has its base on the line and reaches d away from it. k is the control length for a
    // quarter circle of radius d: a size of 8 gives d = 4 and k = 2.
    const int d = s / 2, k = RoundHalfAway(s * 0.27614240111340616);
    const int sd = code < 0 ? d : -d, sk = code < 0 ? k : -k;
    std::vector<POINT> shape;
    if (code == 1 || code == -1) {
        const geometry::Bezier b1{{{d, 0}, {d, sk}, {k, sd}, {0, sd}}};
        const geometry::Bezier b2{{{0, sd}, {-k, sd}, {-d, sk}, {-d, 0}}};
        POINT flat[geometry::kMaxFlattenedPoints];
        int m = geometry::FlattenBezier(b1, flat);
        shape.insert(shape.end(), flat, flat + m);
        m = geometry::FlattenBezier(b2, flat);
        // The second curve starts where the first ended, so its first point is left out to avoid a
        // duplicate.
        shape.insert(shape.end(), flat + 1, flat + m);
    } else {
        shape = {{d, 0}, {0, sd}, {-d, 0}};
    }
    // Turns the shape counterclockwise with y pointing down: at 900 tenths the point (4, 0)
    // becomes (0, -4).
    const double r = angle * geometry::kTenthsToRadians, c = std::cos(r), sn = std::sin(r);
    for (const POINT& q : shape)
        out.push_back(Add(centre, {RoundHalfAway(q.x * c + q.y * sn), RoundHalfAway(q.y * c - q.x * sn)}));
}

void DrawMarkedLine(KPainter& p, const CVelmarDraw& draw, const POINT* pts, int n, const LineRecord& line,
                    COLORREF colour, int penWidth, int flags, const DrawContext* ctx) {
    // V is the spacing of the repeat and M the size of a mark. With a context both are scaled from
    // document units; without one they are fixed device sizes.
    const int V = ctx ? draw.DocToDevice(5805) : 25, M = ctx ? draw.DocToDevice(1935) : 8;
    // Below 2 the half size of a mark is zero, so the function returns before it pushes any tool.
    if (M < 2) return;
    const bool outlines = !(flags & kStrokeNoMarkOutline) && !(ctx && (ctx->flags & kDrawNoMarkOutlines));
    std::vector<MarkStep> steps;
    // Length of the first step from the second repeat onward, in place of steps[0].distance. For
    // style 22 with V = 25 and M = 8 the run starts with a gap of 8, and later gaps are 17, so
    // marks repeat every 25.
    int wrapFirst = 0;
    switch (line.style) {
        case 22:
        case 23:
            steps = {{(V - M) / 2, 0}, {M, line.style == 22 ? 1 : 2}};
            wrapFirst = V - M;
            break;
        case 24:
            steps = {{V / 2 - M - 3, 0}, {M, 2}, {3, 0}, {-3, 0}, {M, 1}, {V / 2 - M - 3, 0}};
            wrapFirst = -(V / 2 - M - 3);
            break;
        default:
            steps = {{3, 0}, {M, 2}, {-3, 0}, {M, -1}};
            wrapFirst = -1;
            break;
    }
    const bool drawsLine = line.style == 24 || line.style == 25;
    COLORREF markColour = colour;
    // Puts the mark's pen and brush over the caller's pen. The pair of helpers must stay balanced,
    // because popping the mark tools is what brings the caller's pen back for the line itself.
    const auto pushMarkTools = [&] {
        if (outlines)
            p.PushPen(0, 1, markColour, 0);
        else
            p.PushNullPen();
        p.PushSolidBrush(markColour, 0);
    };
    const auto popMarkTools = [&] {
        p.PopBrush();
        p.PopPen();
    };
    pushMarkTools();
    StrokeList stroke;
    const RECT box = DrawingBounds(p, draw);
    std::vector<POINT> mark;
    size_t k = 0;
    // Distance still to go in the current step, carried across vertices.
    double need = std::abs(steps[0].distance);
    POINT stepStart = pts[0];
    bool wrapped = false;
    // For style 22 with the sizes 25 and 8, one repeat is 17 + 8 = 25 and the doubled cycle is 50.
    double cycle = std::max(1, std::abs(wrapFirst));
    for (size_t j = 1; j < steps.size(); ++j) cycle += std::max(1, std::abs(steps[j].distance));
    cycle *= 2;  // an even number of colour swaps
    if (drawsLine) stroke.AddPointXY(pts[0].x, pts[0].y, FALSE);
    for (int i = 0; i + 1 < n; ++i) {
        const POINT P = pts[size_t(i)], Q = pts[size_t(i) + 1];
        const double len = Length(P, Q);
        double s0 = 0, s1 = 0;
        // A segment far outside the visible area only advances the walk.
        const bool visible = VisibleRange(P, Q, len, box, M + penWidth, s0, s1);
        double pos = 0;
        // Once the walk has wrapped it repeats every cycle, colour swaps included: whole cycles that
        // cannot be seen are stepped over.
        const auto skipTo = [&](double target) {
            // Stops at least one cycle short of the target, so that stepStart is set afresh by
            // real steps before anything shows. With a cycle of 50 and 230 to go it jumps 150 and
            // leaves 80. The first pass must be over, since its opening step has a different
            // length.
            if (wrapped && target - pos > 2 * cycle) pos += std::floor((target - pos - cycle) / cycle) * cycle;
        };
        skipTo(visible ? s0 : len);
        while (pos + need <= len) {
            // Past the visible part the walk jumps toward the end of the segment, and before it
            // toward the start of that part. Without this a very long segment would be stepped
            // through mark by mark.
            if (!visible || pos > s1 + 2 * cycle)
                skipTo(len);
            else if (pos + 2 * cycle < s0)
                skipTo(s0);
            if (pos + need > len) break;
            pos += need;
            const POINT end = PointAlong(P, Q, pos, len);
            if (drawsLine) stroke.AddPointXY(end.x, end.y, FALSE);
            if (steps[k].code != 0) {
                // The line gathered so far is stroked before the mark is filled, so the mark lies
                // on top. The mark tools come off first because the line needs the caller's pen.
                if (drawsLine && stroke.Count() > 1) {
                    popMarkTools();
                    p.Polyline(stroke.Points(), stroke.Count());
                    // The next run starts where this one ended.
                    const POINT last = stroke.Points()[stroke.Count() - 1];
                    stroke.Clear();
                    stroke.AddPointXY(last.x, last.y, FALSE);
                    pushMarkTools();
                }
                // The mark sits halfway along its step and is turned to the step's own direction.
                const POINT mid{geometry::ClampToInt((int64_t{stepStart.x} + end.x) / 2),
                                geometry::ClampToInt((int64_t{stepStart.y} + end.y) / 2)};
                BuildMark(steps[k].code, M, geometry::GetLinePointAngle(stepStart, end), mid, mark);
                if (mark.size() >= 3) p.Polygon(mark.data(), static_cast<int>(mark.size()));
            }
            stepStart = end;
            k = (k + 1) % steps.size();
            wrapped = wrapped || k == 0;
            const int dist = k == 0 ? wrapFirst : steps[k].distance;
            if (dist < 0) {
                // Swaps red and blue, so pure red marks alternate with pure blue ones. The tools
                // hold the old colour and have to be pushed again.
                markColour = RGB(GetBValue(markColour), GetGValue(markColour), GetRValue(markColour));
                popMarkTools();
                pushMarkTools();
            }
            // A step of at least 1 keeps the loop moving even when the sizes leave no gap between
            // marks.
            need = std::max(1, std::abs(dist));
        }
        // The part of the step that did not fit is taken up by the next segment, and stepStart
        // moves to the vertex so that a mark follows the segment it ends on.
        need -= len - pos;
        if (drawsLine) stroke.AddPointXY(Q.x, Q.y, FALSE);
        stepStart = Q;
    }
    popMarkTools();
    // The last stretch has no mark after it to trigger its stroke. It must come after the mark
    // tools are popped, so that the caller's pen draws it.
    if (drawsLine && stroke.Count() > 1) p.Polyline(stroke.Points(), stroke.Count());
}

// Wave (26) and zigzag (27 and above) lines, one period at a time, keeping the phase across segments.
void DrawPatternLine(KPainter& p, const CVelmarDraw& draw, const POINT* pts, int n, const LineRecord& line) {
    // T is the length of one full wave in device units. It must be at least 1, as it serves as a
    // divisor and as the step of the walk.
    const int T = std::max(1, 2 * draw.DocToDevice(1290));
    std::vector<POINT> period;
    if (line.style == 26) {
        // Four cubic curves in thousandths of T, each sharing its end point with the next, hence
        // the step of 3 below. With T = 100 the wave rises 25 above the line and then dips 25
        // below it.
        const POINT ctl[13] = {{0, 0},      {0, -138},  {112, -250}, {250, -250}, {388, -250}, {500, -138}, {500, 0},
                               {500, 138},  {612, 250}, {750, 250},  {888, 250},  {1000, 138}, {1000, 0}};
        period.push_back({0, 0});
        for (int s = 0; s < 4; ++s) {
            geometry::Bezier b{};
            for (int j = 0; j < 4; ++j)
                b.p[j] = {ctl[3 * s + j].x * T / 1000 * 1, ctl[3 * s + j].y * T / 1000};
            POINT flat[geometry::kMaxFlattenedPoints];
            const int m = geometry::FlattenBezier(b, flat);
            period.insert(period.end(), flat + 1, flat + m);
        }
    } else {
        // With T = 100 the corners are (0, 0), (25, -25), (75, 25) and (100, 0).
        period = {{0, 0}, {250 * T / 1000, -250 * T / 1000}, {750 * T / 1000, 250 * T / 1000}, {T, 0}};
    }
    // The period's y at x, interpolated along its flattened points.
    const auto yAt = [&](double x) {
        for (size_t j = 0; j + 1 < period.size(); ++j) {
            const POINT a = period[j], b = period[j + 1];
            // The last piece also takes any x beyond its end, so rounding at the end of the period
            // cannot miss.
            if (x <= b.x || j + 2 == period.size()) {
                // Scaling to a small T can leave two points at the same x; the end value is
                // returned to avoid dividing by zero.
                if (b.x == a.x) return double(b.y);
                return a.y + (b.y - a.y) * (x - a.x) / double(b.x - a.x);
            }
        }
        return 0.0;
    };
    const RECT box = DrawingBounds(p, draw);
    double phase = 0;
    std::vector<POINT> piece;
    for (int i = 0; i + 1 < n; ++i) {
        const POINT P = pts[size_t(i)], Q = pts[size_t(i) + 1];
        const double len = Length(P, Q);
        double s0 = 0, s1 = 0;
        if (!VisibleRange(P, Q, len, box, T + 4, s0, s1)) {
            // A hidden segment still moves the phase on, so the wave continues unbroken where the
            // line comes back into view.
            phase = std::fmod(phase + len, double(T));
            continue;
        }
        const int angle = geometry::GetLinePointAngle(P, Q);
        const double r = angle * geometry::kTenthsToRadians, c = std::cos(r), sn = std::sin(r);
        // Maps a distance along the segment and a height across it to device coordinates.
        const auto place = [&](double along, double y) {
            return POINT{TruncToInt(std::floor(P.x + along * c + y * sn + 0.5)),
                         TruncToInt(std::floor(P.y - along * sn + y * c + 0.5))};
        };
        // Skip whole periods before the visible part.
        double walked = 0;
        if (s0 > 2 * T) {
            // Jumps a whole number of periods, which leaves the phase valid, and keeps a spare one
            // before the visible part. With T = 100 and s0 = 350 it skips 200.
            const double skip = s0 - std::fmod(s0, double(T)) - T;
            walked = skip;
        }
        piece.clear();
        while (walked < len && walked <= s1 + T) {
            // Position within the period where this part stops: its end, or earlier where the
            // segment ends. With T = 100, phase 30 and 50 left, the part runs from 30 to 80, and
            // the next segment resumes at 80.
            const double to = std::min(double(T), phase + (len - walked));
            for (size_t j = 0; j < period.size(); ++j) {
                // Only points strictly inside the part are taken here. Its two ends are added
                // separately with interpolated heights, as they rarely fall on a stored point.
                if (period[j].x <= phase || period[j].x >= to) continue;
                piece.push_back(place(walked + period[j].x - phase, yAt(period[j].x)));
            }
            if (piece.empty()) piece.push_back(place(walked, yAt(phase)));
            piece.push_back(place(walked + to - phase, yAt(to)));
            walked += to - phase;
            phase = to >= T ? 0 : to;
        }
        if (piece.size() > 1) p.Polyline(piece.data(), static_cast<int>(piece.size()));
        // The walk stopped after the visible range, so the untravelled rest is added to the phase.
        if (walked < len) phase = std::fmod(phase + (len - walked), double(T));
    }
}

std::vector<POINT> ConvertedPoints(const CVelmarDraw& draw, int count, const POINT* points, int flags) {
    // Works on a copy, so converting to device units leaves the caller's points untouched.
    std::vector<POINT> pts(points, points + count);
    if (flags & kStrokePointsInDocUnits) draw.DocToDevicePoints(pts);
    return pts;
}

}  // namespace

int BuildEndShape(POINT anchor, int code, int scale, int angle, POINT* out, int sizeCode) {
    std::vector<POINT> shape;
    // The caller's array must have room for kMaxEndShapePoints; the count is capped to that.
    const int n = std::min(geometry::BuildLineEndShape(code, shape, sizeCode), kMaxEndShapePoints);
    bool any = false;
    const double r = angle * geometry::kTenthsToRadians, c = std::cos(r), s = std::sin(r);
    for (int i = 0; i < n; ++i) {
        // The scale is ten times the line width. A scale of 40 and a coordinate of 1100 give 2.2,
        // cut to 2, before the shape is turned.
        const double x = std::trunc(double(scale) * shape[size_t(i)].x * 0.00005);
        const double y = std::trunc(double(scale) * shape[size_t(i)].y * 0.00005);
        any = any || x != 0 || y != 0;
        out[i] = Add(anchor, {RoundHalfAway(x * c + y * s), RoundHalfAway(-x * s + y * c)});
    }
    // When each point has shrunk onto the anchor there is no shape to draw, and 0 tells the caller
    // so.
    return any ? n : 0;
}

void DrawPolylineWithEnds(KPainter& p, const CVelmarDraw& draw, const geometry::PointRun& run, LineRecord& line,
                          const DrawContext* ctx, bool drawBody) {
    const int count = static_cast<int>(run.points.size());
    if (count < 1) return;
    const POINT* pts = run.points.data();
    const double F = DeviceWidthF(draw, line.width);
    const int N = std::max(1, TruncToInt(F));
    // S is the width that end shapes are sized by. It is kept apart from the pen width so that the
    // special width -1 gets larger shapes, and it is held above zero.
    double S = line.width == -1 ? F + 3 : F;
    if (!(S > 0)) S = 0.01;
    std::vector<POINT> work;
    work.reserve(static_cast<size_t>(count) + 100);
    const bool open = !run.closed;

    int from = 0, to = count - 1;
    POINT startAnchor{}, endAnchor{};
    int a0 = 0, a1 = 0;
    bool hasStart = false, hasEnd = false;
    POINT newFirst = pts[0], newLast = pts[count - 1];
    // Closed runs have no free ends, so they get no shapes.
    if (line.startEnd && open) {
        // E is the length of line that the shape takes up, at least 2 device units.
        const int E = std::max(2, TruncToInt(geometry::GetLineEndExtent(line.startEnd, 4) * S * 0.05));
        // Looks for the first point at least E away; nearer ones would lie within the shape and
        // are dropped. For x positions 0, 1 and 20 with E = 5, the point at 1 goes, the body
        // starts at 4 and the shape is anchored at 5. That overlap of one unit closes the seam. If
        // no point is far enough, the shape is left out.
        for (int i = 1; i < count; ++i)
            if (geometry::GetDistance(pts[0], pts[i]) >= E) {
                a0 = geometry::GetLinePointAngle(pts[0], pts[i]);
                newFirst = Add(pts[0], GetPolarPoint(a0, E - 1));
                startAnchor = Add(pts[0], GetPolarPoint(a0, E));
                from = i;
                hasStart = true;
                break;
            }
    }
    if (line.endEnd && open) {
        const int E = std::max(2, TruncToInt(geometry::GetLineEndExtent(line.endEnd, 4) * S * 0.05));
        const POINT last = pts[count - 1];
        // The same search from the far end. The angle still points toward the last point, so
        // adding 1800 steps back along the line.
        for (int i = count - 2; i >= 0; --i)
            if (geometry::GetDistance(last, pts[i]) >= E) {
                a1 = geometry::GetLinePointAngle(pts[i], last);
                endAnchor = Add(last, GetPolarPoint(a1 + 1800, E));
                newLast = Add(last, GetPolarPoint(a1 + 1800, E - 1));
                to = i;
                hasEnd = true;
                break;
            }
    }
    if (hasStart) work.push_back(newFirst);
    // With shapes at both ends of a two-point line, from is 1 and to is 0, so no original point is
    // copied and the body is just the two new ends.
    for (int i = hasStart ? from : 0; i <= (hasEnd ? to : count - 1); ++i) work.push_back(pts[i]);
    if (hasEnd) work.push_back(newLast);

    const COLORREF colour = ResolveColorRef(line.color, ctx, kUsageLine);
    const int n = static_cast<int>(work.size());
    if (n >= 2 && drawBody) {
        // The points are already in device units, so only the width flag is passed on.
        if (line.style != 1 || N > 8) {
            DrawStyledPolyline(p, draw, n, work.data(), line, kStrokeWidthInDocUnits, run.closed, ctx);
        } else if (IsCompound(line)) {
            if (n >= 3)
                DrawCompoundPolyline(p, draw, work.data(), n, line, colour, CompoundFrame::Of(draw, work.data(), n, line.width),
                                     true);
            else
                DrawTwoPointCompound(p, draw, work[0], work[1], line, colour, true);
        } else {
            p.PushPen(0, TruncToInt(F), colour, 0);
            p.Polyline(work.data(), n);
            p.PopPen();
        }
    }
    if (!open || count < 2 || !(hasStart || hasEnd)) return;
    p.PushPen(0, N, colour, 0);
    p.PushSolidBrush(colour, 0);
    // Raises very small shapes to a visible size. E was worked out earlier, so the body's
    // shortening does not change.
    if (ctx) S = std::max(S, (ctx->flags & kDrawPageBitmapText) ? 1.0 : 2.0);
    POINT shape[kMaxEndShapePoints];
    const auto drawShape = [&](POINT anchor, int code, int angle, int size) {
        const int m = BuildEndShape(anchor, code, TruncToInt(S * 10), angle, shape, size);
        // Code 31 yields curve control points instead of corners. The absolute value is needed
        // because the end shape's code arrives negated.
        if (std::abs(code) == 31 && m > 0)
            p.FillClosedBezier(shape, m);
        else if (m > 2)
            p.Polygon(shape, m);
    };
    if (hasStart) drawShape(startAnchor, line.startEnd, a0, line.startSize);
    // Both angles run from the first point toward the last, so the negated code is what sets the
    // far end's shape apart from the start's.
    if (hasEnd) drawShape(endAnchor, -line.endEnd, a1, line.endSize);
    p.PopPen();
    p.PopBrush();
}

void DrawStyledPolyline(KPainter& p, const CVelmarDraw& draw, int count, const POINT* points, LineRecord& line,
                        int flags, bool closed, const DrawContext* ctx) {
    if (count < 2 || !points || line.style == 0) return;
    int penWidth;
    if (line.width == 0) {
        penWidth = 1;
    } else if (line.width == -1) {
        penWidth = 3;
        // Changes the caller's record, and does so before LineFlags reads it for the pen below.
        line.plain9 = static_cast<uint8_t>((line.plain9 & 0xF0) | 0x01);
    } else {
        penWidth = std::max(1, draw.DocToDevice(line.width));
        // Wider lines are filled as polygons. Nothing has been pushed yet, so returning here
        // leaves the painter's stacks balanced.
        if (penWidth > 8) {
            DrawWidePolyline(p, draw, count, points, line, flags, closed, ctx);
            return;
        }
    }
    const COLORREF colour = ResolveColorRef(line.color, ctx, kUsageLine);
    const std::vector<POINT> pts = ConvertedPoints(draw, count, points, flags);
    const int n = static_cast<int>(pts.size());
    // This pen serves the branches below and is popped once at the end, so a branch that removes
    // it must put it back.
    p.PushPen(0, penWidth, colour, LineFlags(line));
    const int style = line.style;
    if (style == 1 || style == 22 || style == 23) {
        if (style != 1) p.PushSolidBrush(colour, 0);
        DrawSolidBody(p, draw, pts.data(), n, line, colour, penWidth, LineFlags(line));
        if (style != 1) {
            DrawMarkedLine(p, draw, pts.data(), n, line, colour, penWidth, flags, ctx);
            p.PopBrush();
        }
    } else if (style == 24 || style == 25) {
        DrawMarkedLine(p, draw, pts.data(), n, line, colour, penWidth, flags, ctx);
    } else if (style >= 2 && style <= 21) {
        DashWalk walk(geometry::GetDashPattern(style), penWidth);
        const RECT box = DrawingBounds(p, draw);
        const bool compound = IsCompound(line) && line.width != -1;
        // The frame comes from the whole line, so every dash is shifted just as that stretch of an
        // undashed compound line would be. Taking it from a single dash would scale about the
        // wrong centre.
        const CompoundFrame frame = CompoundFrame::Of(draw, pts.data(), n, line.width);
        for (int i = 0; i + 1 < n; ++i)
            walk.Walk(pts[size_t(i)], pts[size_t(i) + 1], box, penWidth * 2 + 2, [&](POINT a, POINT b, bool) {
                if (!compound) {
                    Segment(p, a, b, false);
                    return;
                }
                // The compound helpers push a pen for each sub-line, so the plain pen is taken off
                // first and restored afterwards for the next piece.
                p.PopPen();
                const POINT piece[2] = {a, b};
                if (n >= 3)
                    DrawCompoundPolyline(p, draw, piece, 2, line, colour, frame, false);
                else
                    DrawTwoPointCompound(p, draw, a, b, line, colour, false);
                p.PushPen(0, penWidth, colour, LineFlags(line));
            });
    } else if (style >= 26) {
        DrawPatternLine(p, draw, pts.data(), n, line);
    }
    p.PopPen();
}

void DrawWidePolyline(KPainter& p, const CVelmarDraw& draw, int count, const POINT* points, LineRecord& line,
                      int flags, bool closed, const DrawContext* ctx) {
    if (count < 2 || !points || line.style == 0) return;
    const COLORREF colour = ResolveColorRef(line.color, ctx, kUsageLine);
    const std::vector<POINT> pts = ConvertedPoints(draw, count, points, flags);
    // Without the flag the record's width is taken as device units already.
    const double width = (flags & kStrokeWidthInDocUnits) ? draw.DocToDeviceF(line.width) : double(line.width);
    const double h = width / 2;
    p.PushSolidBrush(colour, 0);
    // The null pen keeps the polygons from gaining an outline, which would make the line wider
    // than asked.
    p.PushNullPen();
    if (line.style >= 2 && line.style <= 21) {
        // The width is the pattern's unit, so dashes lengthen in proportion as the line gets
        // wider.
        DashWalk walk(geometry::GetDashPattern(line.style), width);
        const RECT box = DrawingBounds(p, draw);
        std::vector<POINT> dash;
        LineRecord solid = line;
        solid.style = 1;
        // Each dash ends as a narrower line's pen ends it: round unless the line asks for flat ends, so
        // that a dotted line keeps its pattern at every resolution (on paper its width passes the
        // narrow pen's limit where the screen's does not).
        const bool roundEnds = (LineFlags(line) & 0x1) == 0;
        const auto cap = [&](POINT c) {
            // Half the width rounded to a whole radius, at least 1: h = 4.5 gives 5.
            const int r = std::max(1, TruncToInt(h + 0.5));
            p.Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
        };
        const auto flush = [&] {
            if (dash.size() >= 2) {
                const int m = geometry::CompactPointArray(dash, static_cast<int>(dash.size()));
                dash.resize(static_cast<size_t>(std::max(m, 0)));
                DrawWideBands(p, dash, h, solid, false);
                if (roundEnds && !dash.empty()) {
                    cap(dash.front());
                    cap(dash.back());
                }
            }
            dash.clear();
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            walk.Walk(pts[i], pts[i + 1], box, TruncToInt(width) + 2, [&](POINT a, POINT b, bool endsDash) {
                // A piece that starts where the last one ended belongs to the same dash, bent
                // around a vertex, and is gathered so that the bands get a join there. Any other
                // start means that a gap or a hidden stretch lies between, so the earlier dash is
                // filled first.
                if (dash.empty() || dash.back().x != a.x || dash.back().y != a.y) {
                    flush();
                    dash.push_back(a);
                }
                // The new part begins at a, where the old one ended, so a split dash has no gap.
                if (dash.size() >= kDashBufferPoints) flush(), dash.push_back(a);
                dash.push_back(b);
                if (endsDash) flush();
            });
        // The line may end in the middle of a dash, which no piece has reported as finished.
        flush();
    } else {
        DrawWideBands(p, pts, h, line, closed);
    }
    p.PopPen();
    p.PopBrush();
}

}  // namespace render
