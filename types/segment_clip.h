#pragma once
// Clipping a segment to a rectangle, shared by the pixel walkers that must not step through
// coordinates far outside what they draw.
#include <algorithm>

namespace types {

// Narrows [t0, t1] (start at 0 and 1) to the part of the segment (x, y) + t * (dx, dy) that lies in
// [left, right] x [top, bottom]; false when no part does.
inline bool ClipSegment(double x, double y, double dx, double dy, double left, double top, double right,
                        double bottom, double& t0, double& t1) {
    const auto edge = [&](double den, double num) {
        if (den == 0) return num >= 0;
        const double t = num / den;
        if (den < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    return edge(-dx, x - left) && edge(dx, right - x) && edge(-dy, y - top) && edge(dy, bottom - y) && t0 <= t1;
}

}  // namespace types
