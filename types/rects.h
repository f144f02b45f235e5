#pragma once
// Operations on rectangles. A rectangle is empty when it has no width or no height. The union comes in
// two kinds: `RectUnion` passes over an empty rectangle (an area where nothing is adds nothing), while
// `RectSpan` reaches the sides of both whatever they are (the bounds of a vertical line have no width
// and still count).
#include <algorithm>
#include <cstdint>

#include "types/wintypes.h"

constexpr bool RectIsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// From the smaller left and top to the larger right and bottom of both, empty or not.
constexpr RECT RectSpan(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; an empty one adds nothing (of two empty ones, `b`).
constexpr RECT RectUnion(const RECT& a, const RECT& b) {
    if (RectIsEmpty(a)) return b;
    if (RectIsEmpty(b)) return a;
    return RectSpan(a, b);
}

// Where both lie; all zeros when they do not meet.
constexpr RECT RectIntersection(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return RectIsEmpty(r) ? RECT{} : r;
}

// Every side moved out by `by` (in when negative), saturated at the ends of the int range.
constexpr RECT RectInflated(const RECT& r, int32_t by) {
    return {SaturatedInt(int64_t{r.left} - by), SaturatedInt(int64_t{r.top} - by),
            SaturatedInt(int64_t{r.right} + by), SaturatedInt(int64_t{r.bottom} + by)};
}

// The left and top edges are inside, the right and bottom ones outside.
constexpr bool RectContains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// With left <= right and top <= bottom.
constexpr RECT RectNormalized(const RECT& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}
