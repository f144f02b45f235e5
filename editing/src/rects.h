#pragma once
// Rectangle helpers of the editing layer.
#include <algorithm>

#include "types/wintypes.h"

namespace editing {

inline RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
inline RECT Inflate(const RECT& r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}
// Inclusive of the left and top edges, exclusive of the right and bottom ones.
inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace editing
