/*
 * Turns drawing objects into outlines and uses these for drawing, measuring and conversion. A
 * builder for the object's kind appends flagged points to a vector: curves are stored as two
 * control points between two points on the curve, and end flags close or finish a subpath. The
 * flatteners read those flags and produce runs of straight segments. The conversion functions wrap
 * an outline in a new object of kind 6 or append it to an existing one. Since builders append,
 * code that transforms their result has to remember where its own points began.
 */
#include <algorithm>
#include <cmath>

#include "docmodel/object_ops.h"
#include "geometry/arcs.h"
#include "geometry/bezier.h"
#include "geometry/connector.h"
#include "geometry/geomath.h"
#include "geometry/linestroke.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"

namespace geometry {

namespace {

// Distance of a control point from the end of a quarter arc, as a share of the radius: a radius of
// 1000 gives 552.
constexpr double kKappa = 0.5522848022268123;
constexpr uint16_t kOpenEnd = 26;       // line, subpath end, path end
// The closed values are the open ones plus 0x2000: 26 + 8192 = 8218 and 10 + 8192 = 8202.
constexpr uint16_t kClosedEnd = 8218;   // closed path end after a line
constexpr uint16_t kCurveEnd = 8220;    // closed path end after a curve
constexpr uint16_t kClosedMore = 8202;  // closed subpath, more to follow
constexpr uint16_t kOpenMore = 10;

// Takes 64-bit coordinates, so callers can add offsets freely; the value is limited to the integer
// range when it is stored.
void Add(std::vector<PathPoint>& out, int64_t x, int64_t y, uint16_t f) {
    out.push_back({ClampToInt(x), ClampToInt(y), f});
}

RECT NormalRect(const ObjectRecord& obj) {
    RECT r = obj.rect;
    NormalizeRect(r);
    return r;
}

POINT RectCentre(const RECT& r) {
    return {ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2)};
}

// Turns the points appended since `from` through the object's transform about its rectangle's centre.
int Finish(const ObjectRecord& obj, std::vector<PathPoint>& out, size_t from) {
    // Starting at `from` leaves points of earlier outlines in the same vector alone, since a
    // second transform would displace them.
    std::span<PathPoint> added(out.data() + from, out.size() - from);
    ApplyTransformToPathPoints(added, Get(obj.transform), RectCentre(NormalRect(obj)));
    return static_cast<int>(added.size());
}

// Regular polygon vertex k relative to the centre.
POINT Vertex(int64_t k, int n, int32_t rx, int32_t ry) {
    // The star shapes ask for corners below 0 and above n, so the number is first wrapped into
    // 0..n-1.
    k %= n;
    if (k < 0) k += n;
    // Angles are whole degrees, counted from the top toward the right: with n = 7, corner 1 lies
    // at 51 and not at 51.43.
    int d = RoundToInt(double(k) * 360.0 / n) % 360;
    if (d < 0) d += 360;
    // The four axis directions are answered exactly. The formula below would divide by a tangent
    // of 0 at the top and bottom.
    switch (d) {
        case 0:
            return {0, -ry};
        case 90:
            return {rx, 0};
        case 180:
            return {0, ry};
        case 270:
            return {-rx, 0};
        default:
            break;
    }
    // Folds the angle into the first quarter, measured from the vertical axis: 216 becomes 36. The
    // signs are put back at the end.
    const int r = d < 90 ? d : d < 180 ? 180 - d : d < 270 ? d - 180 : 360 - d;
    const double t = std::tan(r * 3.141592 / 180);
    const double a2 = double(rx) * rx, b2 = double(ry) * ry;
    // Square of x where the ray at this angle meets the ellipse, from x²/a² + y²/b² = 1 and y = x
    // / t. For a circle of radius 1000 at 30 degrees it is about 250000, so x is near 500 and y
    // near 866.
    const double e = a2 * b2 / (b2 + a2 / (t * t));
    int32_t x = TruncToInt(std::sqrt(e)), y = TruncToInt(std::sqrt(e) / t);
    if (d > 180) x = -x;
    if (!(d < 90 || d > 270)) return {x, y};
    return {x, -y};
}

// Cuts the half toward r.left and r.top, where RectCentre cuts toward zero: for -3..0 this gives
// -2 and RectCentre gives -1.
POINT Centre2(const RECT& r) {
    return {ClampToInt(r.left + (int64_t{r.right} - r.left) / 2),
            ClampToInt(r.top + (int64_t{r.bottom} - r.top) / 2)};
}

}  // namespace

// Appends the plain end points; the object's transform is not applied here.
int BuildLinePathPoints(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    Add(out, obj.rect.left, obj.rect.top, 3);
    Add(out, obj.rect.right, obj.rect.bottom, kOpenEnd);
    return 2;
}

// Builds a rectangle whose corner radii are given in thousandths of half a side, a for the height
// and b for the width. The corners are put in order first, and the path starts on the top edge and
// runs by way of the right side. It returns the number of points added.
int BuildRoundRectPath(const RECT& rect, int a, int b, std::vector<PathPoint>& out) {
    RECT n = rect;
    NormalizeRect(n);
    const int64_t L = n.left, T = n.top, R = n.right, B = n.bottom;
    const size_t from = out.size();
    // One radius of zero is enough for square corners, as an arc needs both.
    if (a <= 0 || b <= 0) {
        Add(out, L, T, 3);
        Add(out, R, T, 2);
        Add(out, R, B, 2);
        Add(out, L, B, 2);
        Add(out, L, T, kClosedEnd);
        return 5;
    }
    a = std::min(a, 1000);
    b = std::min(b, 1000);
    // A height of 200 with a = 500 gives 200 * 500 * 0.0005 = 50; the largest value, 1000, gives
    // 100, which is half the side.
    const int64_t ry = RoundToInt(double(B - T + 1) * a * 0.0005);
    const int64_t rx = RoundToInt(double(R - L + 1) * b * 0.0005);
    const int64_t kx = RoundToInt(double(rx) * kKappa), ky = RoundToInt(double(ry) * kKappa);
    Add(out, L + rx, T, 3);
    // At 1000 the two arcs meet in the middle of the side, so there is no straight piece left to
    // add.
    if (b < 1000) Add(out, R - rx, T, 2);
    Add(out, R - rx + kx, T, 4);
    Add(out, R, T + ry - ky, 4);
    Add(out, R, T + ry, 2);
    if (a < 1000) Add(out, R, B - ry, 2);
    Add(out, R, B - ry + ky, 4);
    Add(out, R - rx + kx, B, 4);
    Add(out, R - rx, B, 2);
    if (b < 1000) Add(out, L + rx, B, 2);
    Add(out, L + rx - kx, B, 4);
    Add(out, L, B - ry + ky, 4);
    Add(out, L, B - ry, 2);
    if (a < 1000) Add(out, L, T + ry, 2);
    Add(out, L, T + ry - ky, 4);
    Add(out, L + rx - kx, T, 4);
    Add(out, L + rx, T, kCurveEnd);
    return static_cast<int>(out.size() - from);
}

int BuildRectanglePath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    const size_t from = out.size();
    const auto* r = obj.as<docmodel::RectData>();
    // An object without rectangle data gets square corners.
    BuildRoundRectPath(obj.rect, r ? r->roundV : 0, r ? r->roundH : 0, out);
    return Finish(obj, out, from);
}

int BuildRectPathFromRect(const RECT& rect, std::vector<PathPoint>& out, const docmodel::ObjectTransform* t) {
    const size_t from = out.size();
    BuildRoundRectPath(rect, 0, 0, out);
    RECT n = rect;
    NormalizeRect(n);
    std::span<PathPoint> added(out.data() + from, out.size() - from);
    ApplyTransformToPathPoints(added, t, RectCentre(n));
    // With both radii 0 the builder adds five points whatever the rectangle.
    return 5;
}

int BuildObjectRectPath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    return BuildRectPathFromRect(GetObjectRect(obj), out, Get(obj.transform));
}

// Four curves, one for each quarter, joined at the top, right, bottom and left: 13 points with the
// start repeated at the end. For a width of 200 the radius is 100 and the control points lie 55
// away from the joints.
int BuildEllipsePath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    const size_t from = out.size();
    const RECT n = NormalRect(obj);
    const int64_t w = int64_t{n.right} - n.left, h = int64_t{n.bottom} - n.top;
    const int64_t rx = std::llabs(w / 2), ry = std::llabs(h / 2);
    const int64_t cx = n.left + w / 2, cy = n.top + h / 2;
    const int64_t kx = RoundToInt(double(rx) * kKappa), ky = RoundToInt(double(ry) * kKappa);
    Add(out, cx, cy - ry, 3);
    Add(out, cx + kx, cy - ry, 4);
    Add(out, cx + rx, cy - ky, 4);
    Add(out, cx + rx, cy, 2);
    Add(out, cx + rx, cy + ky, 4);
    Add(out, cx + kx, cy + ry, 4);
    Add(out, cx, cy + ry, 2);
    Add(out, cx - kx, cy + ry, 4);
    Add(out, cx - rx, cy + ky, 4);
    Add(out, cx - rx, cy, 2);
    Add(out, cx - rx, cy - ky, 4);
    Add(out, cx - kx, cy - ry, 4);
    Add(out, cx, cy - ry, kClosedEnd);
    return Finish(obj, out, from);
}

int BuildPiePath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    const auto* e = obj.as<docmodel::EllipseData>();
    if (!e) return 0;
    const size_t from = out.size();
    const RECT n = NormalRect(obj);
    const int32_t rx = AbsInt(ClampToInt((int64_t{n.right} - n.left) / 2));
    const int32_t ry = AbsInt(ClampToInt((int64_t{n.bottom} - n.top) / 2));
    // Style 1 closes the arc through the centre, style 2 with a chord, and other values leave it
    // open.
    const int closing = e->arcStyle == 1 ? kArcPie : e->arcStyle == 2 ? kArcChord : kArcOpen;
    MakeArcBezier(Centre2(n), rx, ry, 30, e->startAngle, e->endAngle, closing, out);
    return Finish(obj, out, from);
}

// Appends a polygon with n corners fitted to the rectangle: mode 1 gives a star of crossing lines,
// mode 2 the outline of a star, and other modes a plain polygon. Three and four corners have
// shapes of their own. A rectangle too thin for a radius adds nothing and gives 0.
int BuildRegularPolygonPoints(int n, int mode, const RECT& rect, std::vector<PathPoint>& out) {
    // No corners, no polygon: nothing below may divide by the corner count.
    if (n <= 0) return 0;
    const POINT c = Centre2(rect);
    const int32_t rx = AbsInt(ClampToInt((int64_t{rect.right} - rect.left) / 2));
    const int32_t ry = AbsInt(ClampToInt((int64_t{rect.bottom} - rect.top) / 2));
    if (rx == 0 || ry == 0) return 0;
    const size_t from = out.size();
    const auto put = [&](POINT v, uint16_t f) { Add(out, int64_t{c.x} + v.x, int64_t{c.y} + v.y, f); };
    const auto V = [&](int64_t k) { return Vertex(k, n, rx, ry); };
    // How many corners a star line skips ahead: 2 for five or six corners, 3 for seven.
    const int s = (n - 1) / 2;
    if (n > 4 && mode == 1) {
        // t is the corner where the present loop began, u the corner reached, and steps counts the
        // lines drawn. Five corners give one loop, 0-2-4-1-3-0. Six corners close after three
        // lines, so a second loop starts at corner 1: 0-2-4-0 and 1-3-5-1.
        int t = 0, u = 0;
        put(V(0), 3);
        for (int steps = 0; steps < n;) {
            u = (u + s) % n;
            ++steps;
            if (u == t) {
                put(V(t), kClosedMore);
                if (steps < n) {
                    t = u = t + 1;
                    put(V(t), 3);
                }
            } else {
                put(V(u), 2);
            }
        }
        // The last loop was marked as having more to follow; this adds the mark that ends the
        // path.
        out.back().flags |= kPathEnd;
    } else if (n > 4 && mode == 2) {
        put(V(0), 3);
        for (int i = 0; i < n; ++i) {
            POINT x;
            // The notch between two tips is where the star lines from corners i and i + 1 cross.
            // If they don't meet, the corner itself is used, so the point count stays 2n + 1.
            if (!IntersectLines(V(i), V(i + s), V(i + 1), V(i + 1 - s), x)) x = V(i);
            put(x, 2);
            put(V(i + 1), 2);
        }
        out.back().flags = kClosedEnd;
    } else if (n == 4 || n == 3) {
        // Written out by hand so that the corners reach the edges of the rectangle: the base of
        // the triangle spans the full width, which corners on an ellipse would not.
        std::vector<POINT> v;
        if (n == 4 && mode == 1)
            v = {{0, -ry}, {rx, -ry}, {0, ry}, {-rx, ry}, {0, -ry}};
        else if (n == 4)
            v = {{0, -ry}, {rx, 0}, {0, ry}, {-rx, 0}, {0, -ry}};
        else if (mode == 1)
            v = {{-rx, -ry}, {rx, ry}, {-rx, ry}, {-rx, -ry}};
        else
            v = {{0, -ry}, {rx, ry}, {-rx, ry}, {0, -ry}};
        for (size_t i = 0; i < v.size(); ++i) put(v[i], i + 1 == v.size() ? kClosedEnd : 2);
    } else {
        put(V(0), 3);
        // Corner n wraps round to corner 0, so the last point repeats the first and closes the
        // polygon.
        for (int k = 1; k <= n; ++k) put(V(k), k == n ? kClosedEnd : 2);
    }
    return static_cast<int>(out.size() - from);
}

int BuildPolygonPath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    const auto* p = obj.as<docmodel::PolygonData>();
    if (!p) return 0;
    const size_t from = out.size();
    BuildRegularPolygonPoints(p->corners, p->mode, NormalRect(obj), out);
    return Finish(obj, out, from);
}

// Five open strokes in 12 points: the line from p to q, a cross stroke at each end, and an arrow
// head at each end. e[0] and e[1] are the lengths of the cross stroke on the two sides of p, e[2]
// and e[3] those at q.
int BuildDimensionLineOutline(POINT p, POINT q, const std::array<int32_t, 4>& e,
                              std::vector<PathPoint>& out) {
    const int32_t a = GetLinePointAngle(p, q);
    const auto at = [](POINT o, int32_t angle, int32_t r) {
        const POINT d = GetPolarPoint(angle, r);
        return POINT{ClampToInt(int64_t{o.x} + d.x), ClampToInt(int64_t{o.y} + d.y)};
    };
    const auto put = [&](POINT v, uint16_t f) { out.push_back({v.x, v.y, f}); };
    put(p, 3);
    put(q, kOpenMore);
    put(at(p, a - 900, e[0]), 3);
    put(at(p, a + 900, e[1]), kOpenMore);
    put(at(q, a + 900, e[2]), 3);
    put(at(q, a - 900, e[3]), kOpenMore);
    put(at(p, a - 450, 3225), 3);
    put(p, 2);
    put(at(p, a + 450, 3225), kOpenMore);
    put(at(q, a + 1350, 3225), 3);
    put(q, 2);
    put(at(q, a - 1350, 3225), kOpenEnd);
    return 12;
}

int BuildDimensionLinePath(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    const auto* d = obj.as<docmodel::DimensionData>();
    if (!d) return 0;
    const size_t from = out.size();
    BuildDimensionLineOutline(d->start, d->end, d->extensions, out);
    return Finish(obj, out, from);
}

// Chooses the builder by kind and returns the number of points appended. Kinds without an outline
// add nothing and give 0, so the caller has to be ready for an empty result.
int BuildObjectOutline(const ObjectRecord& obj, std::vector<PathPoint>& out) {
    switch (obj.kind) {
        case 1:
            return BuildLinePathPoints(obj, out);
        case 2:
            return BuildRectanglePath(obj, out);
        case 3:
            return BuildEllipsePath(obj, out);
        case 4:
            return BuildPiePath(obj, out);
        case 6: {
            const auto* p = obj.as<docmodel::PathData>();
            if (!p) return 0;
            const size_t from = out.size();
            out.insert(out.end(), p->points.begin(), p->points.end());
            std::span<PathPoint> added(out.data() + from, out.size() - from);
            // Path points turn about the object's centre as GetObjectCenter gives it, not about
            // the centre of the rectangle that Finish uses.
            ApplyTransformToPathPoints(added, Get(obj.transform), GetObjectCenter(obj));
            return static_cast<int>(added.size());
        }
        case 7:
            return BuildPolygonPath(obj, out);
        case 16:
            return BuildDimensionLinePath(obj, out);
        case 17:
            return BuildConnectorPath(const_cast<ObjectRecord&>(obj), out, -1, nullptr);
        default:
            return 0;
    }
}

// Replaces the contents of out. Here the offset is added after the transform, while for kind 6
// GetFreeformPoints shifts first and moves the centre along.
int GetObjectPoints(const ObjectRecord& obj, PathPointArray& out, int32_t dx, int32_t dy) {
    out.Clear();
    if (obj.kind == 6) {
        int fillMode = 2;
        return GetFreeformPoints(obj, out, dx, dy, fillMode);
    }
    std::vector<PathPoint> pts;
    BuildObjectOutline(obj, pts);
    out.Reserve(static_cast<int>(pts.size()));
    out.AddPoints(pts);
    if (dx || dy) out.Offset(dx, dy);
    return out.count();
}

int GetFreeformPoints(const ObjectRecord& obj, PathPointArray& out, int32_t dx, int32_t dy, int& fillMode) {
    out.Clear();
    const auto* p = obj.as<docmodel::PathData>();
    if (!p) return 0;
    out.Reserve(static_cast<int>(std::min<size_t>(p->points.size(), 1 << 30)));
    out.AddPoints(p->points);
    fillMode = p->fillMode;
    if (dx || dy) out.Offset(dx, dy);
    POINT c = GetObjectCenter(obj);
    // The points have already been shifted by dx and dy, so the centre must be shifted too, or the
    // transform would turn them about the old place.
    c = {ClampToInt(int64_t{c.x} + dx), ClampToInt(int64_t{c.y} + dy)};
    ApplyTransformToPathPoints(out.points(), Get(obj.transform), c);
    return out.count();
}

int CompactPointArray(std::span<POINT> p, int n) {
    n = std::min(n, static_cast<int>(p.size()));
    // Two points or fewer come back unchecked, even if they are equal; FlattenPath looks at such a
    // pair itself.
    if (n <= 2) return n;
    int count = n;
    for (int i = 0; i + 1 < count; ++i) {
        if (p[i].x == p[i + 1].x && p[i].y == p[i + 1].y) {
            std::copy(p.begin() + i + 1, p.begin() + count, p.begin() + i);
            --count;
        }
    }
    return count;
}

// Drops a point that lies within 1 unit of the last one kept on both axes. A final point that is
// too near replaces the kept one, so the end stays exact: (0,0), (1,1), (5,5), (6,5) becomes
// (0,0), (6,5).
int DropNearDuplicatePoints(int n, std::span<POINT> p) {
    n = std::min(n, static_cast<int>(p.size()));
    if (n <= 1) return n;
    int kept = 1;
    for (int i = 1; i < n; ++i) {
        const POINT& last = p[kept - 1];
        if (std::llabs(int64_t{p[i].x} - last.x) > 1 || std::llabs(int64_t{p[i].y} - last.y) > 1)
            p[kept++] = p[i];
        else if (i == n - 1)
            p[kept - 1] = p[i];
    }
    return kept;
}

// Rewrites the flags so that the points form one open path; subpath breaks inside it are lost. A
// control point with two more points after it starts a curve and is stored as 4, 4, 2. Otherwise
// the point becomes a plain line point.
void InitPathRecord(std::span<PathPoint> p) {
    const size_t n = p.size();
    if (n == 0) return;
    p[0].flags = 3;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i].flags & 4) && i + 2 < n) {
            p[i].flags = 4;
            p[i + 1].flags = 4;
            p[i + 2].flags = 2;
            i += 2;
        } else {
            p[i].flags = 2;
        }
    }
    // Added to a line point this gives 2 + 24 = 26, the same value as kOpenEnd.
    p[n - 1].flags |= 0x18;
}

// Turns a flagged path into straight runs, shifted by dx and dy and, on request, mapped to the
// device and clipped. The former contents of out are dropped, and the number of runs is returned.
int FlattenPath(std::span<const PathPoint> points, PointRunSet& out, int options, int32_t dx, int32_t dy,
                double fineness, const CVelmarDraw* draw) {
    out.runs.clear();
    const int n = static_cast<int>(std::min<size_t>(points.size(), 1 << 30));
    if (n < 1) return 0;
    // One buffer is kept for every call, which saves allocating it each time. Two calls must
    // therefore not run at the same moment.
    static std::vector<POINT> scratch(kFlattenScratchPoints);
    const bool map = (options & kFlattenMap) && draw;
    const bool clip = (options & kFlattenClip) && draw;
    // A positive fineness from the caller wins. Otherwise it is one device unit in document units,
    // if asked for, and 1 as the last resort. The negated test also catches a value that is not a
    // number.
    if (!(fineness > 0)) fineness = ((options & kFlattenFineness) && draw) ? draw->DeviceToDoc(1) : 1;
    if (!(fineness > 0)) fineness = 1;

    const int counted = std::max(CountPathSegments(points), 1);
    out.runs.reserve(static_cast<size_t>(counted));
    int count = 0;
    const auto place = [&](const PathPoint& p) {
        // The shift comes before the mapping, because dx and dy are in the units of the path.
        POINT q{ClampToInt(int64_t{p.x} + dx), ClampToInt(int64_t{p.y} + dy)};
        if (map) draw->DocToDevicePoints(std::span<POINT>(&q, 1));
        return q;
    };
    // Closes the run in the scratch; false when it is too short to keep.
    const auto finish = [&](bool closed, bool keepClippedEmpty) {
        int m = CompactPointArray(std::span<POINT>(scratch.data(), static_cast<size_t>(count)), count);
        // Two equal points are no more a run than one.
        if (m == 2 && scratch[0].x == scratch[1].x && scratch[0].y == scratch[1].y) m = 1;
        if (m < 2) return;
        if (clip)
            m = draw->ClipPolyline(std::span<POINT>(scratch.data(), static_cast<size_t>(m)), m, 0,
                                   kFlattenScratchPoints);
        // A subpath that was clipped away in the middle of the path still adds a run, possibly
        // without points, so readers must accept empty runs. The run that ends the path is left
        // out in that case.
        if (m < 2 && !keepClippedEmpty) return;
        PointRun run;
        run.closed = closed;
        if (m > 0) run.points.assign(scratch.begin(), scratch.begin() + m);
        out.runs.push_back(std::move(run));
    };

    scratch[count++] = place(points[0]);
    int i = 0;
    int last = 0;
    while (i < n - 1 && static_cast<int>(out.runs.size()) < counted) {
        if (points[i + 1].flags & kPathControl) {
            // A curve needs the present point and three more. With fewer left, the control point
            // is passed over without adding anything.
            if (i + 3 < n) {
                const Bezier b{
                    {place(points[i]), place(points[i + 1]), place(points[i + 2]), place(points[i + 3])}};
                // The curve's start is already the scratch's last point.
                const int start = count - 1;
                count = start +
                        FlattenBezierFine(b, std::span<POINT>(scratch.data() + start, scratch.size() - start),
                                          fineness);
                // Together with the step at the end of the loop this moves on by 3, so the curve's
                // end becomes the next start.
                i += 2;
            }
        } else {
            scratch[count++] = place(points[i + 1]);
        }
        last = std::min(i + 1, n - 1);
        const uint16_t f = points[last].flags;
        // Stops while the scratch buffer still has room, or at the mark that ends the path; the
        // run collected so far is closed after the loop.
        if (count >= kFlattenStopPoints || (f & kPathEnd)) break;
        if (f & kPathSubpathEnd) {
            finish((f & kPathClosed) != 0, true);
            count = 0;
            // i + 1 was the end of the subpath, so i + 2 is the first point of the next one, and
            // the loop goes on from there without its usual step.
            if (i + 2 < n) scratch[count++] = place(points[i + 2]);
            last = i + 2;
            i += 2;
            continue;
        }
        ++i;
    }
    if (static_cast<int>(out.runs.size()) < counted && count > 0) {
        const bool closed = n >= 3 && (points[std::min(last, n - 1)].flags & kPathClosed);
        finish(closed, false);
    }
    return static_cast<int>(out.runs.size());
}

// Like FlattenPath, but the runs stay in the units of the path: the mapping just sets how finely
// curves are split. There is no shift and no clipping.
int FlattenPathToPoints(std::span<const PathPoint> points, PointRunSet& out, int options,
                        const CVelmarDraw* draw) {
    constexpr size_t kLimit = 7980;
    out.runs.clear();
    const size_t n = points.size();
    if (n < 1) return 0;
    const bool map = (options & kFlattenMap) && draw;
    const int counted = std::max(CountPathSegments(points), 1);
    std::vector<POINT> run;
    run.reserve(kFlattenScratchPoints);
    POINT curve[kMaxFlattenedPoints];
    const auto close = [&](bool closed) {
        out.runs.push_back({run, closed});
        run.clear();
    };
    run.push_back({points[0].x, points[0].y});
    size_t i = 0, last = 0;
    while (i + 1 < n && static_cast<int>(out.runs.size()) < counted) {
        if (points[i + 1].flags & kPathControl) {
            if (i + 3 < n) {
                Bezier b{{{points[i].x, points[i].y},
                          {points[i + 1].x, points[i + 1].y},
                          {points[i + 2].x, points[i + 2].y},
                          {points[i + 3].x, points[i + 3].y}}};
                // A curve is split in device units, so that the number of pieces suits its size on
                // screen, and the pieces are then mapped back.
                if (map) draw->DocToDevicePoints(b.p);
                const int m = FlattenBezier(b, curve);
                if (map) draw->DeviceToDocPoints(std::span<POINT>(curve, static_cast<size_t>(m)));
                // The curve's start is the run's last point already.
                for (int k = 1; k < m; ++k) run.push_back(curve[k]);
                i += 2;
            }
        } else {
            run.push_back({points[i + 1].x, points[i + 1].y});
        }
        last = i + 1;
        const uint16_t f = points[last].flags;
        // An overlong run is cut here, and what follows in the path is not read.
        if (run.size() >= kLimit || (f & kPathEnd)) break;
        if (f & kPathSubpathEnd) {
            close((f & kPathClosed) != 0);
            if (i + 2 < n) run.push_back({points[i + 2].x, points[i + 2].y});
            i += 2;
            continue;
        }
        ++i;
    }
    if (static_cast<int>(out.runs.size()) < counted && !run.empty())
        close(n >= 3 && (points[std::min(last, n - 1)].flags & kPathClosed));
    // The result is the full number of subpaths or 0. With 0, out may still hold the runs made
    // until then.
    return static_cast<int>(out.runs.size()) == counted ? counted : 0;
}

RECT GetPolygonListBounds(const PointRunSet& set) {
    RECT r{};
    // Marks that a first run was found. Without it the zero rectangle would be joined in and pull
    // the bounds to the origin.
    bool any = false;
    for (const auto& run : set.runs) {
        if (run.points.empty()) continue;
        const RECT b = GetPointsBounds(run.points);
        r = any ? UnionArea(r, b) : b;
        any = true;
    }
    // A set without points gives a rectangle of one unit and not an empty one.
    return any ? r : RECT{0, 0, 1, 1};
}

// Fills out with device polygons and sets mode to 1 for a path whose fill mode is 1, else to 2.
int GetObjectPolygons(const ObjectRecord& obj, PointRunSet& out, int32_t dx, int32_t dy,
                      const CVelmarDraw& draw, int& mode) {
    out.runs.clear();
    mode = 2;
    if (obj.kind == 6) {
        const auto* p = obj.as<docmodel::PathData>();
        if (!p) return 0;
        if (p->fillMode == 1) mode = 1;
        const ObjectTransform* t = Get(obj.transform);
        if (!HasTransform(t)) return FlattenPath(p->points, out, kFlattenMap, dx, dy, 0, &draw);
        // With a transform the order matters: flatten in document units, transform the runs about
        // the shifted centre, and map to the device last.
        FlattenPath(p->points, out, 0, dx, dy, 0, &draw);
        POINT c = GetObjectCenter(obj);
        c = {ClampToInt(int64_t{c.x} + dx), ClampToInt(int64_t{c.y} + dy)};
        ApplyTransformToPolyPolygon(out, t, c);
        for (auto& run : out.runs) draw.DocToDevicePoints(run.points);
        return static_cast<int>(out.runs.size());
    }
    std::vector<PathPoint> pts;
    BuildObjectOutline(obj, pts);
    if (pts.empty()) return 0;
    return FlattenPath(pts, out, kFlattenMap, dx, dy, 0, &draw);
}

// Kinds 6 and 10 are missing because ConvertObjectToPath treats them before it asks here.
bool CanConvertToPath(const ObjectRecord& obj) {
    switch (obj.kind) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 7:
        case 16:
        case 17:
        case 20:
        case 24:
            return true;
        default:
            return false;
    }
}

// Returns a new object, or null when the kind can't be converted or gives no points. A group comes
// back as a plain copy, and a button as its converted inner object. withTransform decides for kind
// 6 whether the transform is worked into the points or stays in the record.
docmodel::ObjectPtr ConvertObjectToPath(const ObjectRecord& obj, bool withTransform, bool noText) {
    switch (obj.kind) {
        case 6: {
            // A copy in every case, so that the caller always owns (and frees) what it is given.
            auto copy = std::make_unique<ObjectRecord>();
            docmodel::CopyPolylineObject(*copy, obj);
            const ObjectTransform* t = Get(obj.transform);
            if (withTransform && HasTransform(t)) {
                auto* path = copy->as<docmodel::PathData>();
                const POINT c{ClampToInt((int64_t{obj.rect.left} + obj.rect.right) / 2),
                              ClampToInt((int64_t{obj.rect.top} + obj.rect.bottom) / 2)};
                if (path) ApplyTransformToPathPoints(path->points, t, c);
                // The points now contain the transform, so keeping the record would apply it a
                // second time.
                copy->transform.reset();
                UpdateObjectGeometry(*copy, false, false);
            }
            return copy;
        }
        case 10: {
            auto copy = std::make_unique<ObjectRecord>();
            docmodel::CopyDrawObject(*copy, obj);
            return copy;
        }
        case 20: {
            const auto* b = obj.as<docmodel::ActionButtonData>();
            if (!b || !b->inner) return nullptr;
            auto inner = ConvertObjectToPath(*b->inner, withTransform, false);
            // The button's transform is worked into the points of a path. If the inner object
            // became another kind, it is returned without it.
            if (inner && obj.transform && inner->kind == 6) {
                auto* path = inner->as<docmodel::PathData>();
                const ObjectTransform* t = Get(obj.transform);
                if (path) ApplyTransformToPathPoints(path->points, t, GetObjectCenter(obj));
            }
            return inner;
        }
        case 24: {
            auto shape = CreatePresetShapeObject(obj, noText);
            if (!shape) return nullptr;
            if (HasTransform(Get(obj.transform))) {
                UpdateObjectGeometry(*shape, true, true);
                shape->transform = obj.transform;
            }
            // Geometry is calculated again here because the shape may just have received the
            // transform.
            UpdateObjectGeometry(*shape, true, true);
            return shape;
        }
        default:
            if (!CanConvertToPath(obj)) return nullptr;
            break;
    }
    std::vector<PathPoint> pts;
    if (obj.kind == 1) {
        // A line is converted to the outline of its stroke. The estimate is checked first, and a
        // stroke with no points or more than 6550 is refused.
        const int estimate = EstimateLineOutlinePoints(&obj);
        if (estimate <= 0 || estimate > 6550) return nullptr;
        pts.reserve(static_cast<size_t>(estimate));
        BuildLineStrokeOutline(obj, pts);
    } else {
        BuildObjectOutline(obj, pts);
    }
    if (pts.empty()) return nullptr;
    auto path = std::make_unique<ObjectRecord>();
    // Without text the bit with the value 4 is taken out of the mask: 0xFFFF becomes 0xFFFB.
    docmodel::CopyObjectExtras(*path, obj, noText ? 0xFFFB : 0xFFFF);
    path->kind = 6;
    // Must come before the path data is fetched, because that data is written to at once.
    path->setKind(6);
    auto* data = path->as<docmodel::PathData>();
    // A polygon of mode 1 is drawn with crossing lines and gets fill mode 1; other outlines get 2.
    data->fillMode = (obj.kind == 7 && obj.as<docmodel::PolygonData>()->mode == 1) ? 1 : 2;
    // Counted before the points are moved into the object, as pts is not to be read after that.
    // The count is limited to what 16 bits hold.
    data->runCount = static_cast<int16_t>(std::min(CountPathSegments(pts), 32767));
    data->points = std::move(pts);
    if (const auto* line = docmodel::ObjectLine(const_cast<ObjectRecord&>(obj))) data->line = *line;
    if (obj.kind == 1 && data->points.size() >= 3) {
        // The outline is the stroke: it is filled in the line's colour and drawn without a line.
        docmodel::InitFillFromColor(data->fill, data->line.color, static_cast<int16_t>(data->line.typeCode),
                                    0);
        data->line.style = 0;
        data->line.width = 0;
    }
    // Lines, dimension lines and connectors have no area of their own, so no fill is taken over
    // from them.
    if (obj.kind != 1 && obj.kind != 16 && obj.kind != 17)
        if (const auto* fill = docmodel::ObjectFill(obj)) docmodel::CopyFillWithStops(data->fill, fill);
    path->transform.reset();
    UpdateObjectGeometry(*path, false, false);
    return path;
}

int GetRegularPolygonOutline(int n, int mode, const RECT& rect, PointRunSet& out, int32_t dx, int32_t dy) {
    std::vector<PathPoint> pts;
    BuildRegularPolygonPoints(n, mode, rect, pts);
    // With no drawing context the options have no effect: the runs stay in the units of rect and
    // the fineness is 1.
    return FlattenPath(pts, out, 1, dx, dy, 0, nullptr);
}

// Adds the outline of obj to the path object and tells whether anything was added. Groups and
// buttons are taken apart by calling this again; other kinds are first converted and then appended
// as kind 6.
bool AppendObjectOutline(ObjectRecord& path, const ObjectRecord& obj) {
    auto* target = path.as<docmodel::PathData>();
    if (path.kind != 6 || !target) return false;
    switch (obj.kind) {
        case 6: {
            const auto* source = obj.as<docmodel::PathData>();
            if (!source || source->points.empty()) return false;
            // The former last point loses its end mark, because the flatteners stop there and
            // would not read the points that follow.
            if (!target->points.empty()) target->points.back().flags &= static_cast<uint16_t>(~kPathEnd);
            target->points.insert(target->points.end(), source->points.begin(), source->points.end());
            return true;
        }
        case 10: {
            bool any = false;
            if (const auto* members = docmodel::GroupMembers(obj))
                for (const auto& m : *members)
                    if (m && AppendObjectOutline(path, *m)) any = true;
            return any;
        }
        case 20: {
            const auto* b = obj.as<docmodel::ActionButtonData>();
            return b && b->inner && AppendObjectOutline(path, *b->inner);
        }
        default: {
            if (!CanConvertToPath(obj)) return false;
            const auto converted = ConvertObjectToPath(obj, true, false);
            return converted && converted->kind == 6 && AppendObjectOutline(path, *converted);
        }
    }
}

// Returns a path object in every case; if nothing could be appended it has no points, so the
// caller has to look at these and not for null.
docmodel::ObjectPtr CreateMergedPathObject(const ObjectRecord& obj) {
    auto path = std::make_unique<ObjectRecord>();
    path->setKind(6);
    AppendObjectOutline(*path, obj);
    return path;
}

}  // namespace geometry
