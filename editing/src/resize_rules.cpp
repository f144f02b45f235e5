/*
 * Works out the new geometry when a handle of a line, dimension line or box is dragged, without
 * touching the view or the undo state. A pointer position is first taken back through the object's
 * transform, if it has one, and turned into displacements of ends or edges. Constraint, symmetry
 * and locks then adjust those displacements, with the locks last so that nothing overrides them.
 * Dimension lines reuse the line rules for their ends, and lines with a transform can instead be
 * solved in screen coordinates.
 */
#include "editing/src/resize_rules.h"

#include <cmath>
#include <cstdlib>

#include "base/pointmath.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "geometry/objectmove.h"
#include "geometry/transform.h"

namespace editing {

namespace {

// Callers compute in 64 bits and narrow here, so extreme coordinates stop at the 32-bit limits
// instead of overflowing.
LONG Clamp(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool FullyLocked(const DragTarget& t) {
    return t.locked || (t.protection & kLockAllSizes) == kLockAllSizes;
}

POINT IntoFrame(POINT p, const DragTarget& t) {
    if (geometry::HasTransform(t.transform)) geometry::UndoTransformOnPoints(std::span(&p, 1), t.transform, t.centre);
    return p;
}

// A displacement component rounded to a multiple of the extent; nothing along a zero extent.
LONG RoundToExtent(LONG d, LONG extent) {
    if (extent == 0) return 0;
    // Half an extent is a valid step too, but only in the positive direction. For an extent of
    // 100, 130 gives 100 and 40 gives 50, while -40 gives 0 and -60 gives -100.
    return Clamp(std::llround(RoundToHalf(static_cast<double>(d) / extent) * extent));
}

bool MoveEnds(std::array<POINT, 2>& ends, POINT p, int handle, uint32_t flags, uint16_t protection) {
    if (handle != kHandleStart && handle != kHandleEnd) return false;
    const POINT& moved = handle == kHandleStart ? ends[0] : ends[1];
    POINT d{Clamp(int64_t{p.x} - moved.x), Clamp(int64_t{p.y} - moved.y)};
    if (flags & kConstrain) {
        d.x = RoundToExtent(d.x, Clamp(int64_t{ends[1].x} - ends[0].x));
        d.y = RoundToExtent(d.y, Clamp(int64_t{ends[1].y} - ends[0].y));
    }
    const POINT opposite = (flags & kCopyOrSymmetric) ? POINT{-d.x, -d.y} : POINT{0, 0};
    POINT ds = handle == kHandleStart ? d : opposite;
    POINT de = handle == kHandleStart ? opposite : d;
    // Move locks pin the start. Size locks then make the end copy the start's displacement, so
    // they must come second: dragging the start under a width lock shifts the whole line in x, and
    // with the x move lock as well nothing moves in x.
    if (protection & geometry::kLockMoveX) ds.x = 0;
    if (protection & geometry::kLockMoveY) ds.y = 0;
    if (protection & geometry::kLockWidth) de.x = ds.x;
    if (protection & geometry::kLockHeight) de.y = ds.y;
    if (!ds.x && !ds.y && !de.x && !de.y) return false;
    ends[0] = {Clamp(int64_t{ends[0].x} + ds.x), Clamp(int64_t{ends[0].y} + ds.y)};
    ends[1] = {Clamp(int64_t{ends[1].x} + de.x), Clamp(int64_t{ends[1].y} + de.y)};
    return true;
}

}  // namespace

double RoundToHalf(double ratio) {
    if (ratio >= 0.75 || ratio <= -0.5) return std::round(ratio);
    if (ratio >= 0.25) return 0.5;
    return 0;
}

bool ResizeLine(std::array<POINT, 2>& ends, POINT p, int handle, uint32_t flags, const DragTarget& target) {
    if (FullyLocked(target)) return false;
    if (!geometry::HasTransform(target.transform)) return MoveEnds(ends, p, handle, flags, target.protection);
    if (!(flags & kThroughTransform)) return MoveEnds(ends, IntoFrame(p, target), handle, flags, target.protection);
    // On screen: the moved end follows the pointer, the other stays put, and both go back into the
    // object's frame about their new centre.
    std::array<POINT, 2> screen = ends;
    geometry::ApplyTransformToPoints(screen, target.transform, target.centre);
    std::array<POINT, 2> moved = screen;
    // The drag is worked out on a copy, so a refused one leaves the caller's ends as they were.
    // The locks act along the screen axes here.
    if (!MoveEnds(moved, p, handle, flags & ~kConstrain, target.protection)) return false;
    const POINT centre{Clamp((int64_t{moved[0].x} + moved[1].x) / 2), Clamp((int64_t{moved[0].y} + moved[1].y) / 2)};
    // The object will be drawn about its new centre, so the transform must be undone about that
    // one; with the old centre the end that was not dragged would shift on screen. Screen ends
    // (0,0) and (100,60) give the centre (50,30).
    geometry::UndoTransformOnPoints(moved, target.transform, centre);
    ends = moved;
    return true;
}

bool ResizeDimension(docmodel::DimensionData& dimension, POINT p, int handle, uint32_t flags,
                     const DragTarget& target) {
    if ((handle & kHandleAdjustMask) == 0) {
        std::array<POINT, 2> ends{dimension.start, dimension.end};
        if (!ResizeLine(ends, p, handle, flags, target)) return false;
        dimension.start = ends[0];
        dimension.end = ends[1];
        return true;
    }
    if (FullyLocked(target)) return false;
    const POINT a = dimension.start, b = dimension.end;
    // The distance is capped before the cast, because converting a double beyond the int32_t range
    // is undefined.
    const auto h = static_cast<int32_t>(std::min(base::GetDistanceFromLine(a, b, p), 2147483647.0));
    if (flags & kCopyOrSymmetric) {
        dimension.extensions.fill(h);
        return true;
    }
    // Clockwise on screen from the line's direction (y grows downward): the minus-90 side.
    const double cross = static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
    // With the line from (0,0) to (100,0) and the pointer at (50,30), cross is 3000, so extensions
    // 0 and 3 become 30. A pointer exactly on the line takes the other branch and sets 1 and 2 to
    // 0.
    if (cross > 0) {
        dimension.extensions[0] = dimension.extensions[3] = h;
    } else {
        dimension.extensions[1] = dimension.extensions[2] = h;
    }
    return true;
}

bool ResizeBox(RECT& rect, POINT& p, int handle, uint32_t flags, const DragTarget& target) {
    bool left = false, top = false, right = false, bottom = false;
    switch (handle) {
        case kHandleTopLeft: left = top = true; break;
        case kHandleTop: top = true; break;
        case kHandleTopRight: right = top = true; break;
        case kHandleLeft: left = true; break;
        case kHandleRight: right = true; break;
        case kHandleBottomLeft: left = bottom = true; break;
        case kHandleBottom: bottom = true; break;
        case kHandleBottomRight: right = bottom = true; break;
        default: return false;
    }
    if (target.sideHandlesOnly && (left + top + right + bottom) != 1) return false;
    if (FullyLocked(target)) return true;
    const POINT q = IntoFrame(p, target);
    int64_t dl = left ? int64_t{q.x} - rect.left : 0, dr = right ? int64_t{q.x} - rect.right : 0;
    int64_t dt = top ? int64_t{q.y} - rect.top : 0, db = bottom ? int64_t{q.y} - rect.bottom : 0;
    if (target.sideHandlesOnly && (top || bottom)) {
        // The edge goes to the point's distance from the middle line.
        const int64_t mid = (int64_t{rect.top} + rect.bottom) / 2;
        // The distance has no sign, so an edge cannot be dragged across the middle. With top 0,
        // bottom 100 and the pointer at 80, the top handle puts the top edge at 50 - 30 = 20.
        const int64_t dist = std::llabs(int64_t{q.y} - mid);
        if (top) dt = mid - dist - rect.top;
        if (bottom) db = mid + dist - rect.bottom;
    }
    const bool corner = (left || right) && (top || bottom);
    if (corner && ((flags & kConstrain) || (target.protection & kLockAspect))) {
        const int64_t ow = int64_t{rect.right} - rect.left, oh = int64_t{rect.bottom} - rect.top;
        int64_t& dx = left ? dl : dr;
        int64_t& dy = top ? dt : db;
        if (ow != 0 && oh != 0) {
            const int64_t w = (int64_t{rect.right} + dr) - (int64_t{rect.left} + dl);
            const int64_t h = (int64_t{rect.bottom} + db) - (int64_t{rect.top} + dt);
            const double sx = static_cast<double>(w + 1) / static_cast<double>(ow + 1);
            const double sy = static_cast<double>(h + 1) / static_cast<double>(oh + 1);
            // The smaller scale wins, so the box stays within the dragged corner. Dragging the
            // bottom right of a 100 by 50 box by (100, 10) gives scales of about 1.99 and 1.196;
            // nw is 119 and nh 59, and the box ends up 118 by 58.
            const double scale = sy < sx ? sy : sx;
            const auto nw = static_cast<int64_t>(static_cast<double>(ow) * scale);
            const auto nh = static_cast<int64_t>(static_cast<double>(oh) * scale);
            if (nw != w + 1) dx += left ? (w + 1 - nw) : (nw - (w + 1));
            if (nh != h + 1) dy += top ? (h + 1 - nh) : (nh - (h + 1));
        } else {
            // Without an old extent the corner moves by equal amounts on both axes.
            const bool sameSigns = (left && top) || (right && bottom);
            // The larger displacement sets both. At the top right or bottom left, growing means
            // opposite signs, so (30, -10) at the top right becomes (30, -30).
            const int64_t d = std::llabs(dx) >= std::llabs(dy) ? dx : (sameSigns ? dy : -dy);
            dx = d;
            dy = sameSigns ? d : -d;
        }
    }
    // Mirroring follows the aspect correction, so the opposite edges copy the corrected
    // displacements.
    if (flags & kCopyOrSymmetric) {
        if (left) dr = -dl;
        if (right) dl = -dr;
        if (top) db = -dt;
        if (bottom) dt = -db;
    }
    if (target.protection & geometry::kLockMoveX) dl = 0;
    if (target.protection & geometry::kLockMoveY) dt = 0;
    // The right edge copies the left one's displacement after the move lock has had its say, which
    // keeps the width whichever edge was dragged.
    if (target.protection & geometry::kLockWidth) dr = dl;
    if (target.protection & geometry::kLockHeight) db = dt;
    rect = {Clamp(rect.left + dl), Clamp(rect.top + dt), Clamp(rect.right + dr), Clamp(rect.bottom + db)};
    // The point is read from the finished rectangle, so it reflects constraint and locks. An axis
    // without a dragged edge keeps the pointer's coordinate, and the transform takes the result
    // back to where p came from.
    POINT tracked{left ? rect.left : right ? rect.right : q.x, top ? rect.top : bottom ? rect.bottom : q.y};
    if (geometry::HasTransform(target.transform))
        geometry::ApplyTransformToPoints(std::span(&tracked, 1), target.transform, target.centre);
    p = tracked;
    return true;
}

}  // namespace editing
