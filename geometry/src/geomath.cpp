/*
 * Measures and hit-tests lines, rectangles and point runs in integer coordinates. Angles are in
 * tenths of a degree, counter-clockwise from the positive x axis, with y growing downwards. The
 * sums and differences written out here are taken in 64 bits or double and narrowed only at the
 * end, so coordinates near the 32-bit limits do not wrap midway. The hit tests build on one
 * another: IsPointOnSegment serves IsPointOnPolyline, which HitTestPolygons uses for outlines
 * before it pairs the crossings from ScanlineCrossings for interiors.
 */
#include "geometry/geomath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "docmodel/records.h"
#include "geometry/numeric.h"
#include "types/rects.h"

namespace geometry {
namespace {

int64_t Abs64(int64_t v) {
    return v < 0 ? -v : v;
}

}  // namespace

// Corrects by one turn at most, so the sum must lie in -3600..7199 to end up in 0..3599. For
// example 3500 + 200 gives 3700 and returns 100.
int32_t AddAngle(int64_t a, int64_t b) {
    int64_t r = a + b;
    if (r < 0)
        r += 3600;
    else if (r >= 3600)
        r -= 3600;
    return ClampToInt(r);
}

// Folds an angle of 0..3599 onto the acute angle it makes with the horizontal axis: 1000 gives
// 800, 2000 gives 200 and 3500 gives 100. Values outside that range come back unchanged.
int32_t ReferenceAngle(int32_t a) {
    if (a < 900) return a;
    if (a < 1800) return 1800 - a;
    if (a < 2700) return a - 1800;
    if (a < 3600) return 3600 - a;
    return a;
}

// True when b lies in the 1800 tenths that end at a, both ends included. Below 1800 that range
// wraps through zero, so a = 300 accepts b up to 300 or from 2100, while a = 2000 accepts
// 200..2000.
bool IsAngleInTrailingHalfTurn(int32_t a, int32_t b) {
    int64_t a64 = a;
    if (a < 1800) return b <= a || b >= a64 + 1800;
    return a64 - 1800 <= b && b <= a;
}

POINT GetPolarPoint(int32_t angle, int32_t radius) {
    return GetPolarPointD(angle, radius);
}

POINT GetPolarPointD(double angle, double radius) {
    if (angle < 0)
        angle += 3600;
    else if (angle > 3600)
        angle -= 3600;
    double r = angle * kTenthsToRadians;
    // The sine is negated because y grows downwards: angle 900 with radius 100 gives (0, -100).
    return {RoundHalfAway(std::cos(r) * radius), RoundHalfAway(-std::sin(r) * radius)};
}

// Scales length by the sine of the angle between a and b. The difference is folded to 0..1800, and
// e is how far it is from a right angle, so the cosine of e is that sine. Directions 300 apart
// give e = 600, about half the length; a right angle returns length without rounding.
int32_t GetPerpendicularLength(int32_t a, int32_t b, int32_t length) {
    int64_t d = Abs64(int64_t{a} - b);
    if (d >= 3600) d -= 3600;
    if (d >= 1800) d = 3600 - d;
    int64_t e = Abs64(900 - d);
    if (e == 0) return length;
    return TruncToInt(length * std::cos(static_cast<double>(e) * kTenthsToRadians));
}

int32_t AbsInt(int32_t v) {
    // Widening first matters for the lowest int32_t, whose absolute value does not fit in 32 bits.
    return ClampToInt(Abs64(v));
}

int32_t GetVectorLength(int64_t dx, int64_t dy) {
    // Squared in double: exact for differences below 2^26, and no overflow for any 32-bit difference.
    double sq = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (!(sq > 0)) return 0;
    return TruncToInt(std::sqrt(sq));
}

int32_t GetDistance(POINT p, POINT q) {
    return GetVectorLength(int64_t{q.x} - p.x, int64_t{q.y} - p.y);
}

// Outside the area the answer depends on where p lies: beside an edge it is the straight distance
// to that edge, and past a corner it is the distance to the nearest corner. With area {0, 0, 100,
// 50} and p (30, 60), only inX holds and the result is 10.
int32_t GetPointAreaDistance(const RECT& area, POINT p) {
    if (IsPointInArea(area, p)) return 0;
    const bool inX = area.left <= p.x && p.x <= area.right, inY = area.top <= p.y && p.y <= area.bottom;
    const int64_t toY = std::min(Abs64(int64_t{area.top} - p.y), Abs64(int64_t{area.bottom} - p.y));
    const int64_t toX = std::min(Abs64(int64_t{area.left} - p.x), Abs64(int64_t{area.right} - p.x));
    // A point on the left or right border lies in both ranges and is 0 away, not its distance to the
    // top or bottom.
    if (inX && inY) return ClampToInt(std::min(toX, toY));
    if (inX) return ClampToInt(toY);
    if (inY) return ClampToInt(toX);
    int32_t best = std::numeric_limits<int32_t>::max();
    for (POINT c : {POINT{area.left, area.top}, POINT{area.right, area.top}, POINT{area.right, area.bottom},
                    POINT{area.left, area.bottom}})
        best = std::min(best, GetPointDistance(c, p));
    return best;
}

// All four comparisons are strict, so a point on the border is outside and an area one unit wide
// contains no integer point.
bool IsPointInArea(const RECT& area, POINT p) {
    return area.left < p.x && p.x < area.right && area.top < p.y && p.y < area.bottom;
}

void InflateArea(RECT& area, int32_t n) {
    area = RectInflated(area, n);
}

void OffsetArea(RECT& area, int32_t dx, int32_t dy) {
    area.left = ClampToInt(int64_t{area.left} + dx);
    area.right = ClampToInt(int64_t{area.right} + dx);
    area.top = ClampToInt(int64_t{area.top} + dy);
    area.bottom = ClampToInt(int64_t{area.bottom} + dy);
}

RECT UnionArea(const RECT& a, const RECT& b) {
    return RectSpan(a, b);
}

// The added area counts even when it is empty: degenerate bounds (a straight line's) are real.
void UnionOrCopyArea(RECT& target, const RECT& a) {
    // An empty target is overwritten, since spanning it would pull its leftover coordinates into
    // the result.
    target = RectIsEmpty(target) ? a : RectSpan(target, a);
}

bool IsRectEmpty(const RECT& r) {
    return RectIsEmpty(r);
}

void UnionOrCopyRect(RECT& target, const RECT& rect) {
    target = RectUnion(target, rect);
}

// Marks the area empty through left > right alone; top and bottom keep their old values.
void SetAreaEmpty(RECT& area) {
    area.left = 1;
    area.right = 0;
}

// Shared edges count as an intersection: {0, 0, 10, 10} meets {10, 0, 20, 10}. Both areas need
// left <= right and top <= bottom.
bool AreasIntersect(const RECT& a, const RECT& b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

RECT NormalizeArea(const RECT& in) {
    return RectNormalized(in);
}

bool IsAreaInGdiRange(const RECT& area) {
    for (int32_t v : {area.left, area.top, area.right, area.bottom})
        if (v < -32000 || v > 32000) return false;
    return true;
}

template <typename P>
static RECT BoundsOf(std::span<const P> points) {
    // No points still yields a rectangle of size one, whereas a single point yields one of zero
    // size, as right and bottom are the largest coordinates themselves.
    if (points.empty()) return {0, 0, 1, 1};
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const P& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

RECT GetPathBounds(std::span<const PathPoint> points) {
    return BoundsOf(points);
}
RECT GetPointsBounds(std::span<const POINT> points) {
    return BoundsOf(points);
}

bool IsPointOnSegment(POINT a, POINT b, POINT p, int32_t t) {
    int64_t minx = std::min(a.x, b.x), maxx = std::max(a.x, b.x);
    int64_t miny = std::min(a.y, b.y), maxy = std::max(a.y, b.y);
    // The box grown by t limits the hit to the ends of the segment; the slope test below treats
    // the line as endless.
    if (p.x < minx - t || p.x > maxx + t || p.y < miny - t || p.y > maxy + t) return false;
    // For a horizontal, vertical or single-point segment the box is the whole answer. Returning
    // here also keeps s finite and non-zero for the divisions below.
    if (a.x == b.x || a.y == b.y) return true;
    double s = (double(b.y) - a.y) / (double(b.x) - a.x);
    double ex = double(p.x) - a.x, ey = double(p.y) - a.y;
    int64_t vertical = Abs64(TruncToInt64(ey - ex * s));
    int64_t horizontal = Abs64(TruncToInt64(ex - ey / s));
    // The smaller offset decides, so steep and flat segments are equally easy to hit. For (0, 0)
    // to (100, 50) and p (50, 27), vertical is 2 and horizontal is 4, a hit with t = 2.
    return std::min(vertical, horizontal) <= t;
}

bool IsPointOnAreaBorder(const RECT& area, POINT p, int32_t t) {
    auto near = [t](int64_t v, int64_t edge) { return Abs64(v - edge) <= t; };
    auto within = [t](int64_t v, int64_t lo, int64_t hi) { return lo - t <= v && v <= hi + t; };
    if ((near(p.x, area.left) || near(p.x, area.right)) && within(p.y, area.top, area.bottom)) return true;
    return within(p.x, area.left, area.right) && (near(p.y, area.top) || near(p.y, area.bottom));
}

bool IsPointNearArea(const RECT& area, POINT p, int32_t t) {
    return int64_t{area.left} - t <= p.x && p.x <= int64_t{area.right} + t && int64_t{area.top} - t <= p.y &&
           p.y <= int64_t{area.bottom} + t;
}

// Compares each axis separately, so the reach is a square: points 3 apart on both axes are near
// with t = 3.
bool PointsNear(POINT p, POINT q, int32_t t) {
    return Abs64(int64_t{p.x} - q.x) <= t && Abs64(int64_t{p.y} - q.y) <= t;
}

bool IsPointOnPolyline(std::span<const POINT> points, POINT p, int32_t t) {
    // Written as i + 1 < size so that an empty run does not underflow. The segment from last point
    // back to first is left to the caller.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (IsPointOnSegment(points[i], points[i + 1], p, t)) return true;
    return false;
}

bool IsPointOnPolylines(const PointRunSet& set, POINT p, int32_t t) {
    for (const PointRun& run : set.runs) {
        if (IsPointOnPolyline(run.points, p, t)) return true;
        if (run.closed && run.points.size() > 1 && IsPointOnSegment(run.points.back(), run.points[0], p, t))
            return true;
    }
    return false;
}

// Writes the x of each crossing with the horizontal line y, in path order and unsorted, until out
// is full. No closing segment is added, so a closed run has to repeat its first point.
int ScanlineCrossings(std::span<const POINT> points, int32_t y, std::span<int32_t> out) {
    size_t count = 0;
    int lastDirection = 0;
    for (size_t i = 0; i + 1 < points.size() && count < out.size(); ++i) {
        POINT a = points[i], b = points[i + 1];
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y) || a.y == b.y) continue;
        int direction = b.y > a.y ? 1 : -1;
        if (y == a.y) {
            // A vertex on the scanline was already written as the end of the previous segment.
            // Passing straight through it must count once, so it is skipped; at a peak or dip the
            // direction flips and it is written again, making a pair.
            if (direction != lastDirection) out[count++] = a.x;
        } else if (y == b.y) {
            out[count++] = b.x;
        } else {
            // Ordering by y keeps the divisor positive and gives the same x whichever way the
            // segment runs. From (0, 0) to (10, 20) at y = 10 that is 5.
            POINT lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
            out[count++] =
                ClampToInt(lo.x + MulDiv(int64_t{hi.x} - lo.x, int64_t{y} - lo.y, int64_t{hi.y} - lo.y));
        }
        lastDirection = direction;
    }
    return static_cast<int>(count);
}

bool HitTestPolygons(const PointRunSet& set, POINT p, int32_t t, uint32_t flags) {
    if (flags & kHitOutlines) {
        for (const PointRun& run : set.runs) {
            const auto& pts = run.points;
            if (IsPointOnPolyline(pts, p, t)) return true;
            if (run.closed && pts.size() >= 2 && IsPointOnSegment(pts[pts.size() - 2], pts[0], p, t))
                return true;
        }
    }
    if (!(flags & kHitInteriors)) return false;
    constexpr size_t kMaxCrossings = 300;
    int32_t crossings[kMaxCrossings];
    size_t count = 0;
    for (const PointRun& run : set.runs) {
        if (!run.closed) continue;
        if (count >= kMaxCrossings) break;
        int n =
            ScanlineCrossings(run.points, p.y, std::span<int32_t>(crossings + count, kMaxCrossings - count));
        // Rounding down to an even number keeps one run's odd crossing from shifting the pairs of
        // the others; the next run overwrites it.
        count += static_cast<size_t>(n & ~1);
    }
    if (count < 2) return false;
    // Sorting all runs together gives even-odd filling: an outer run at 0 and 100 with an inner
    // one at 40 and 60 fills 0..40 and 60..100, so x = 50 misses.
    std::sort(crossings, crossings + count);
    int64_t widen = (flags & kHitOutlines) ? t : 0;
    for (size_t i = 0; i + 1 < count; i += 2)
        if (crossings[i] - widen <= p.x && p.x <= crossings[i + 1] + widen) return true;
    return false;
}

}  // namespace geometry
