#pragma once
// The handle-drag rules of lines, dimension lines and box-shaped objects: which edges or ends a drag
// moves, under grid constraint, symmetric resizing, the aspect ratio and the object's size locks.
#include <array>
#include <cstdint>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace editing {

// Handle codes are the editing layer's (editing_layer.h): the box handles, the line ends 0x10 and
// 0x01, and 0xF00 for a dimension line's extensions. Input flags are those of events.h.

// Besides the protection word's four size locks (geometry::ProtectionBit): all four, and the aspect ratio.
inline constexpr uint16_t kLockAllSizes = 0x0F;
inline constexpr uint16_t kLockAspect = 0x10;

// Ratios of 0.75 and more, or -0.5 and less, round to the nearest integer; from 0.25 below 0.75 give
// 0.5; others 0.
double RoundToHalf(double ratio);

// What the rules need of the dragged object.
struct DragTarget {
    uint16_t protection = 0;
    bool locked = false;  // its layer is locked
    const docmodel::ObjectTransform* transform = nullptr;
    POINT centre{};              // the transform's centre
    bool sideHandlesOnly = false;  // boxes that offer only the four side handles
};

// Moves the ends of a line for a drag of `handle` to p (document units). False when refused.
bool ResizeLine(std::array<POINT, 2>& ends, POINT p, int handle, uint32_t flags, const DragTarget& target);
// The dimension line's ends (end handles) or extension lengths (0xF00) for a drag to p.
bool ResizeDimension(docmodel::DimensionData& dimension, POINT p, int handle, uint32_t flags,
                     const DragTarget& target);
// Moves the rectangle's dragged edges to p; p becomes the new dragged corner or edge point. False only
// for a handle that is not a box handle; fully locked objects accept without change.
bool ResizeBox(RECT& rect, POINT& p, int handle, uint32_t flags, const DragTarget& target);

}  // namespace editing
