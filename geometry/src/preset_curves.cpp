// Point helpers and curve primitives shared by the preset outlines.
#include <cmath>
#include <cstdlib>

#include "geometry/arcs.h"
#include "geometry/geomath.h"
#include "preset_impl.h"

namespace geometry::preset {

namespace {
constexpr double kKappa = 0.5522848022268123;  // control length of a quarter ellipse
}

// The copied first point closes the ring, so n corners become n + 1 points. The plain line flag is
// written first because the loop would otherwise wipe the special flags of the two ends.
void SetPolygonFlags(std::vector<PathPoint>& p) {
    if (p.empty()) return;
    p.push_back(p.front());
    for (auto& q : p) q.flags = kPathLine;
    p.front().flags = kPathFirst | kPathLine;
    p.back().flags = kEndPolygon;
}

int PolygonResult(Points&& p, PresetOutline& out) {
    SetPolygonFlags(p.v);
    out.points = std::move(p.v);
    return out.code = kPartPath;
}

int PathResult(Points&& p, PresetOutline& out) {
    out.points = std::move(p.v);
    return out.code = kPartPath;
}

// Takes edges, not a size, and leaves out.points untouched. The code passed in tells the reader of
// the rectangle what to draw in it, such as the box itself or an ellipse.
int RectResult(int code, int64_t l, int64_t t, int64_t r, int64_t b, PresetOutline& out) {
    out.rect = {ClampToInt(l), ClampToInt(t), ClampToInt(r), ClampToInt(b)};
    return out.code = code;
}

void ScalePointsAt(Points& out, std::span<const TemplatePoint> table, const Box& b, double dx, double dy) {
    // The offset is added before scaling, so dx and dy are in template units and shift the shape
    // in proportion to the box.
    for (const auto& t : table) out.Add(b.SX(t.x + dx), b.SY(t.y + dy), kPathLine);
}

void ScaleFlaggedPointsAt(Points& out, std::span<const PathPoint> in, const Box& b, double dx, double dy) {
    for (const auto& t : in) out.Add(b.SX(t.x + dx), b.SY(t.y + dy), t.flags);
}

void ScaleFlaggedTable(Points& out, std::span<const TemplateFlagged> table, const Box& b) {
    for (const auto& t : table) out.Add(b.SX(t.x), b.SY(t.y), t.flags);
}

// Turns an outline built on the template grid into box units. It must run once per point, because
// a second pass would scale the scaled values again.
void ScaleInPlace(std::span<PathPoint> p, const Box& b) {
    for (auto& q : p) {
        q.x = ClampToInt(b.SX(q.x));
        q.y = ClampToInt(b.SY(q.y));
    }
}

int AppendQuarterArc(Points& p, double x0, double y0, double x1, double y1, double sx, double sy,
                     bool horizontalFirst, bool withEnd) {
    // Coordinates run on a grid of 10000 per side and sx, sy map them to the target; passing 10000
    // for both keeps grid units. From (5000, 0) to (10000, 5000) with horizontalFirst, the
    // controls land near (7761, 0) and (10000, 2239).
    const double o = (y1 - y0) * kKappa;
    p.Add(T(x0 * sx / 10000), T(y0 * sy / 10000), kPathLine);
    if (horizontalFirst) {
        p.Add(R(sx * ((x1 - x0) * kKappa + x0) * 0.0001), T(sy * y0 * 0.0001), kPathControl);
        p.Add(T(sx * x1 * 0.0001), R(sy * (y1 - o) * 0.0001), kPathControl);
    } else {
        p.Add(T(sx * x0 * 0.0001), R(sy * (y0 + o) * 0.0001), kPathControl);
        p.Add(R(sx * (x1 + (x0 - x1) * kKappa) * 0.0001), T(sy * y1 * 0.0001), kPathControl);
    }
    // Without the end point the next piece supplies it as its own start, which avoids a doubled
    // point at the joint.
    if (!withEnd) return 3;
    p.Add(T(sx * x1 * 0.0001), T(sy * y1 * 0.0001), kPathLine);
    return 4;
}

namespace {

// The quarter of the circle from angle g (a multiple of 900) to g + 900, or back when down is set.
void AppendWholeQuarter(Points& p, int64_t cx, int64_t cy, int64_t r, int64_t g, bool down) {
    // The extra + 4 and % 4 bring negative angles into range, as C++ remainders keep the sign: g =
    // -900 gives -1, then 3, the bottom point.
    const int64_t q = ((g / 900) % 4 + 4) % 4;
    const POINT axis[4] = {{ClampToInt(cx + r), ClampToInt(cy)},
                           {ClampToInt(cx), ClampToInt(cy - r)},
                           {ClampToInt(cx - r), ClampToInt(cy)},
                           {ClampToInt(cx), ClampToInt(cy + r)}};
    POINT from = axis[q], to = axis[(q + 1) % 4];
    // Starting on a horizontal axis point the tangent is vertical.
    bool horizontalFirst = q % 2 == 1;
    // Walking the same quarter backwards swaps its ends, and the tangent at the new start is the
    // other one, so the flag flips too.
    if (down) {
        std::swap(from, to);
        horizontalFirst = !horizontalFirst;
    }
    AppendQuarterArc(p, from.x, from.y, to.x, to.y, 10000, 10000, horizontalFirst, true);
}

void AppendArcPiece(Points& p, int64_t cx, int64_t cy, int64_t r, int64_t from, int64_t to) {
    std::vector<PathPoint> piece;
    MakeCircleArcBezier(ClampToInt(cx), ClampToInt(cy), ClampToInt(r), ClampToInt(from), ClampToInt(to),
                        piece, true);
    for (const auto& q : piece) p.Add(q);
}

}  // namespace

int AppendCircleArc(Points& p, int64_t cx, int64_t cy, int64_t r, int64_t start, int64_t end) {
    const size_t before = p.size();
    // A segment's first point replaces the previous segment's last one.
    auto join = [&p, before]() {
        if (p.size() > before) p.v.pop_back();
    };
    // A sweep of up to a quarter turn goes out as one piece. Equal angles also land here, and
    // callers test for an empty result.
    if (std::llabs(end - start) <= 900) {
        AppendArcPiece(p, cx, cy, r, start, end);
        return static_cast<int>(p.size() - before);
    }
    const bool down = end < start;
    // Multiples of 900 strictly between start and end, walked from start.
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // The first multiple of 900 in the walking direction. From 450 to 2000 this gives 900, so the
    // pieces are 450 to 900, 900 to 1800 and 1800 to 2000. Descending from 2000 it gives 1800.
    int64_t g = down ? floorDiv(start, 900) * 900 : -floorDiv(-start, 900) * 900;
    if (g != start) AppendArcPiece(p, cx, cy, r, start, g);
    while (down ? g - 900 >= end : g + 900 <= end) {
        join();
        AppendWholeQuarter(p, cx, cy, r, down ? g - 900 : g, down);
        g += down ? -900 : 900;
    }
    if (g != end) {
        join();
        AppendArcPiece(p, cx, cy, r, g, end);
    }
    return static_cast<int>(p.size() - before);
}

void RotatePresetPoints(std::span<PathPoint> p, int32_t angle, POINT centre) {
    if (angle == 0) return;
    const double t = angle * kTenthsToRadians, c = std::cos(t), s = std::sin(t);
    for (auto& q : p) {
        const double dx = double(q.x) - centre.x, dy = double(q.y) - centre.y;
        // With y growing downwards a positive angle turns counterclockwise on screen: 900 moves
        // (5000, 0) around (5000, 5000) to (0, 5000). Adding 0.5 before truncation rounds
        // non-negative results to the nearest integer.
        q.x = TruncToInt(centre.x + dx * c + dy * s + 0.5);
        q.y = TruncToInt(centre.y + dy * c - dx * s + 0.5);
    }
}

void ApplyWaveAdjusts(std::span<PathPoint> p, int64_t amplitude, int64_t shift, bool lowerEdge) {
    const double l = double(std::min<int64_t>(amplitude, 4459));
    // The width kept by an edge, out of 21600: full at shift 10800 and shrinking evenly to either
    // side, so 8100 gives 16200, or three quarters.
    const double c = shift <= 10800 ? 2.0 * double(shift) : 2.0 * (21600.0 - double(shift));
    for (auto& q : p) {
        q.y = lowerEdge ? ClampToInt(T(10000 - l * (10000.0 - q.y) / 4459)) : ClampToInt(T(q.y * l / 4459));
        if (shift == 10800) continue;
        // The two edges shrink towards opposite sides. At shift 8100 the upper edge covers 2500 to
        // 10000 and the lower one 0 to 7500; above 10800 the sides change places.
        if ((shift <= 10800) != lowerEdge)
            q.x = ClampToInt(T(10000 - c * (10000.0 - q.x) / 21600));
        else
            q.x = ClampToInt(T(c * q.x / 21600));
    }
}

void BuildCanOutline(bool lid, Points& p, int64_t capHalf, double sx, double sy) {
    const double b = double(capHalf), e = 2 * b;
    const size_t first = p.size();
    if (lid) {
        AppendQuarterArc(p, 0, b, 5000, 0, sx, sy, false, false);
        AppendQuarterArc(p, 5000, 0, 10000, b, sx, sy, true, false);
        AppendQuarterArc(p, 10000, b, 5000, e, sx, sy, false, false);
        AppendQuarterArc(p, 5000, e, 0, b, sx, sy, true, true);
        p.v[first].flags = kPathFirst | kPathLine;
        p.back().flags = kEndClosedSub;
        return;
    }
    AppendQuarterArc(p, 0, b, 5000, e, sx, sy, false, false);
    AppendQuarterArc(p, 5000, e, 10000, b, sx, sy, true, false);
    // The previous arc left out its end point. Adding it here, before the next arc's start at
    // 10000 - b, draws the straight right side.
    p.Add(T(sx * 10000 * 0.0001), T(sy * b * 0.0001), kPathLine);
    AppendQuarterArc(p, 10000, 10000 - b, 5000, 10000, sx, sy, false, false);
    AppendQuarterArc(p, 5000, 10000, 0, 10000 - b, sx, sy, true, true);
    p.v[first].flags = kPathFirst | kPathLine;
    // The closing point goes out with a plain line flag, so the caller has to put the end flag on
    // the last point, as Can does.
    PathPoint again = p.v[first];
    again.flags = kPathLine;
    p.Add(again);
}

}  // namespace geometry::preset
