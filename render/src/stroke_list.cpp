/*
 * Collects points in one flat array and splits it into consecutive strokes by keeping a point
 * count for each. Points are appended first, then EndStroke gives those not yet claimed by an
 * earlier stroke to a new one. CopyStroke and GetBounds read the result back through the two free
 * helpers.
 */
#include "render/stroke_list.h"

#include <algorithm>
#include <limits>

namespace render {

StrokeList::StrokeList(int n) {
    if (n > 0) {
        Reserve(n);
        count_ = n;
    }
}

void StrokeList::Reserve(int extra) {
    if (extra < 0) return;
    const long long need = static_cast<long long>(count_) + extra;
    if (need < Capacity()) return;
    // Rounds up to a multiple of ten: a need of 11 gives 20 slots, so the next nine appends fit.
    const long long rounded = (need + 9) / 10 * 10;
    if (rounded > std::numeric_limits<int>::max()) return;
    points_.resize(static_cast<size_t>(rounded));
}

void StrokeList::Clear() {
    count_ = 0;
    strokeCount_ = 0;
}

BOOL StrokeList::SetPointAt(int i, int x, int y) {
    if (i < 0 || i >= count_) return FALSE;
    points_[static_cast<size_t>(i)] = POINT{x, y};
    return TRUE;
}

// TRUE means the point closed the shape; an ordinary append that was stored still returns FALSE.
BOOL StrokeList::AddPointXY(int x, int y, BOOL autoClose) {
    Reserve(1);
    if (count_ >= Capacity()) return FALSE;
    POINT& p = points_[static_cast<size_t>(count_++)];
    p = POINT{x, y};
    if (!autoClose || count_ < 3) return FALSE;
    const long long dx = static_cast<long long>(x) - points_[0].x,
                    dy = static_cast<long long>(y) - points_[0].y;
    // Squared distance 16 is a radius of 4: an offset of (3, 2) gives 13 and snaps to the first
    // point, (3, 3) gives 18 and does not.
    if (dx * dx + dy * dy > 16) return FALSE;
    p = points_[0];
    closed_ = TRUE;
    return TRUE;
}

int StrokeList::CountedPoints() const {
    int sum = 0;
    for (int i = 0; i < strokeCount_; ++i) sum += strokeCounts_[static_cast<size_t>(i)];
    return sum;
}

BOOL StrokeList::EndStroke() {
    if (count_ == 0) return FALSE;
    if (strokeCount_ >= StrokeCapacity()) strokeCounts_.resize(strokeCounts_.size() + 4, 0);
    const int counted = CountedPoints();
    if (counted >= count_) return FALSE;
    // With 5 points counted and 8 in the list, the new stroke gets 3.
    strokeCounts_[static_cast<size_t>(strokeCount_++)] = count_ - counted;
    return TRUE;
}

std::vector<POINT> StrokeList::CopyStroke(int n, int dx, int dy) const {
    if (n < 0 || n >= strokeCount_) return {};
    // A lone stroke takes the whole list; with counts {5, 3}, stroke 1 starts at index 5 and has 3
    // points.
    int first = 0, size = count_;
    if (strokeCount_ > 1) {
        for (int i = 0; i < n; ++i) first += strokeCounts_[static_cast<size_t>(i)];
        size = std::min(strokeCounts_[static_cast<size_t>(n)], count_ - first);
    }
    return CopyPointsOffset(size, points_.data() + first, dx, dy);
}

BOOL StrokeList::GetBounds(RECT* rect) const {
    if (!rect) return FALSE;
    PointsBounds(points_.data(), count_, rect);
    if (divisor_ > 1) {
        rect->left /= divisor_;
        rect->top /= divisor_;
        rect->right /= divisor_;
        rect->bottom /= divisor_;
    }
    return count_ > 1 ? TRUE : FALSE;
}

BOOL PointsBounds(const POINT* points, int n, RECT* rect) {
    if (!rect) return FALSE;
    *rect = RECT{};
    if (n <= 0 || !points) return FALSE;
    RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    // Right and bottom are exclusive: points (2, 3) and (5, 1) give {2, 1, 6, 4}.
    r.right += 1;
    r.bottom += 1;
    *rect = r;
    return TRUE;
}

std::vector<POINT> CopyPointsOffset(int n, const POINT* points, int dx, int dy) {
    if (n <= 0 || !points) return {};
    std::vector<POINT> out(points, points + n);
    for (POINT& p : out) {
        p.x -= dx;
        p.y -= dy;
    }
    return out;
}

}  // namespace render
