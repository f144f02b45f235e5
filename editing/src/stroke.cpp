/*
 * Thins the pointer points of a freehand stroke in two passes held in separate vectors, first
 * dropping one-pixel staircase corners and then collapsing nearly straight runs, before the result
 * is copied back over the caller's span.
 */
#include "editing/src/stroke.h"

#include <cstdlib>
#include <vector>

#include "docmodel/records.h"
#include "geometry/geomath.h"

namespace editing {

bool IsStairCorner(const POINT* p) {
    // Widening before the subtraction keeps far-apart coordinates from overflowing LONG.
    const auto d = [](LONG a, LONG b) { return std::llabs(int64_t{a} - b); };
    return d(p[0].x, p[2].x) == 1 && d(p[0].y, p[2].y) == 1 && d(p[1].x, p[2].x) + d(p[1].y, p[2].y) == 1;
}

size_t FindStraightRunEnd(std::span<const POINT> points, size_t start) {
    const size_t n = points.size();
    for (size_t e = start + 2; e < n; ++e) {
        for (size_t k = start + 1; k < e; ++k)
            if (!geometry::IsPointOnSegment(points[start], points[e], points[k], 1)) return e - 1;
    }
    // The empty case is separate because n - 1 would wrap.
    return n == 0 ? 0 : n - 1;
}

size_t SimplifyStroke(std::span<POINT> points, size_t count) {
    count = std::min(count, points.size());
    if (count < 1) return 0;
    // Staircase corners go; the point after a dropped one always stays.
    std::vector<POINT> kept{points[0]};
    // Corners are judged on the original points: (0,0),(1,0),(1,1),(2,1),(2,2) keeps
    // (0,0),(1,1),(2,2) here and ends as (0,0),(2,2),(2,2).
    for (size_t k = 1; k + 1 < count; ++k) {
        const POINT three[3] = {points[k - 1], points[k], points[k + 1]};
        if (IsStairCorner(three)) {
            if (k + 1 < count - 1) kept.push_back(points[++k]);
            continue;
        }
        kept.push_back(points[k]);
    }
    if (count > 1) kept.push_back(points[count - 1]);
    // Straight runs keep their ends.
    std::vector<POINT> out{kept[0]};
    for (size_t s = 0; s + 1 < kept.size();) {
        const size_t e = FindStraightRunEnd(kept, s);
        out.push_back(kept[e]);
        s = e;
    }
    out.push_back(kept.back());
    const size_t n = std::min(out.size(), points.size());
    std::copy_n(out.begin(), n, points.begin());
    return n;
}

}  // namespace editing
