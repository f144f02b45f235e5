/*
 * Computes angles, bounds and distances for integer points. Differences are taken as double, so
 * far-apart coordinates cannot overflow.
 */
#include "base/pointmath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace base {

// Gives tenths of a degree from 0 to 3599, counted counterclockwise from the right. A point
// straight above gives 900, and one straight below gives -900, which becomes 2700. Equal points
// give 0.
int GetLinePointAngle(const POINT& from, const POINT& to) {
    double dx = static_cast<double>(to.x) - from.x;
    double dy = static_cast<double>(from.y) - to.y;  // y grows downward
    if (dx == 0 && dy == 0) return 0;
    auto tenths = static_cast<long>(std::lround(std::atan2(dy, dx) * 1800.0 / std::numbers::pi));
    tenths %= 3600;
    if (tenths < 0) tenths += 3600;
    return static_cast<int>(tenths);
}

// The area must already hold a real point, since a zeroed one would keep the origin inside.
void AddPointToArea(RECT& area, const POINT& point) {
    area.left = std::min(area.left, point.x);
    area.top = std::min(area.top, point.y);
    area.right = std::max(area.right, point.x);
    area.bottom = std::max(area.bottom, point.y);
}

// Divides the cross product by the length of a-b, which measures to the endless line and not the
// segment. For (0,0)-(10,0) and the point (20,3) that is 30 / 10 = 3. If a equals b, it is the
// distance to that point.
double GetDistanceFromLine(const POINT& a, const POINT& b, const POINT& point) {
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    double px = static_cast<double>(point.x) - a.x;
    double py = static_cast<double>(point.y) - a.y;
    double len = std::hypot(dx, dy);
    if (len == 0) return std::hypot(px, py);
    return std::fabs(dx * py - dy * px) / len;
}

}  // namespace base
