#include "geometry/pathpointarray.h"

#include <algorithm>
#include <limits>

#include "geometry/bezier.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/transform.h"

namespace geometry {

void PathPointArray::Free() {
    storage_ = {};
    count_ = 0;
}

void PathPointArray::Attach(std::vector<PathPoint> points) {
    storage_ = std::move(points);
    count_ = static_cast<int>(storage_.size());
}

std::vector<PathPoint> PathPointArray::Detach() {
    std::vector<PathPoint> out = std::move(storage_);
    out.resize(static_cast<size_t>(count_));
    Free();
    return out;
}

int PathPointArray::Reserve(int n) {
    const int64_t need = int64_t{count_} + std::max(n, 0);
    if (need < capacity()) return 1;
    const int64_t grown =
        std::min<int64_t>((need + 9) / 10 * 10, std::numeric_limits<int32_t>::max() / 10 * 10);
    std::vector<PathPoint> bigger(static_cast<size_t>(grown));
    std::copy_n(storage_.begin(), count_, bigger.begin());
    storage_ = std::move(bigger);
    return 1;
}

int PathPointArray::AddPoint(int32_t x, int32_t y, uint16_t flags) {
    Reserve(1);
    if (count_ < capacity()) storage_[static_cast<size_t>(count_++)] = {x, y, flags};
    return 0;
}

int PathPointArray::AddPoints(std::span<const PathPoint> pts) {
    if (pts.empty()) return 0;
    Reserve(static_cast<int>(std::min<size_t>(pts.size(), std::numeric_limits<int32_t>::max())));
    const size_t room = static_cast<size_t>(capacity() - count_);
    const size_t n = std::min(pts.size(), room);
    std::copy_n(pts.begin(), n, storage_.begin() + count_);
    count_ += static_cast<int>(n);
    return 1;
}

bool PathPointArray::IsClosed() const {
    return std::any_of(points().begin(), points().end(), [](const PathPoint& p) {
        return (p.flags & (kPathSubpathEnd | kPathEnd)) && (p.flags & kPathClosed);
    });
}

int PathPointArray::CountSegments() const {
    return count_ ? CountPathSegments(points()) : 0;
}

bool PathPointArray::GetBounds(RECT& out) const {
    if (count_ == 0) {
        out = {};
        return false;
    }
    out = GetPathBounds(points());
    out.right = ClampToInt(int64_t{out.right} + 1);
    out.bottom = ClampToInt(int64_t{out.bottom} + 1);
    return count_ >= 2;
}

void PathPointArray::Rotate(int angle, std::optional<POINT> centre) {
    if (!centre) {
        RECT r;
        GetBounds(r);
        centre = POINT{static_cast<int32_t>((int64_t{r.left} + r.right) / 2),
                       static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2)};
    }
    RotatePathPoints(points(), angle, *centre);
}

void PathPointArray::Offset(int32_t dx, int32_t dy) {
    for (PathPoint& p : points()) {
        p.x = ClampToInt(int64_t{p.x} + dx);
        p.y = ClampToInt(int64_t{p.y} + dy);
    }
}

bool PathPointArray::HitTest(POINT p, int32_t tolerance) const {
    const auto pts = points();
    const size_t n = pts.size();
    if (n < 2) return false;
    auto at = [&pts](size_t i) { return POINT{pts[i].x, pts[i].y}; };
    POINT c = at(0);
    size_t i = 0;
    while (i + 1 < n) {
        if (pts[i + 1].flags & kPathControl) {
            if (i + 3 >= n) break;  // a curve cut short by the end of the list
            POINT flat[kMaxFlattenedPoints];
            int m = FlattenBezier({{c, at(i + 1), at(i + 2), at(i + 3)}}, flat);
            if (IsPointOnPolyline(std::span<const POINT>(flat, static_cast<size_t>(m)), p, tolerance))
                return true;
            i += 3;
        } else {
            if (IsPointOnSegment(c, at(i + 1), p, tolerance)) return true;
            i += 1;
        }
        c = at(i);
        if (pts[i].flags & kPathEnd) break;
        if (pts[i].flags & kPathSubpathEnd) {
            if (i + 1 >= n) break;
            c = at(++i);
        }
    }
    return false;
}

int CountPathSegments(std::span<const PathPoint> pts) {
    const size_t n = pts.size();
    if (n < 2) return 0;
    int ends = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if ((pts[i + 1].flags & kPathControl) && i + 3 < n) i += 2;
        const uint16_t f = pts[i + 1].flags;
        if (f & kPathEnd) return 1 + ends;
        if (f & kPathSubpathEnd) {
            ++ends;
            ++i;
        }
    }
    return std::max(ends, 1);
}

}  // namespace geometry
