#pragma once
// Freehand strokes: the pointer's device points thinned before they are fitted with curves.
#include <cstddef>
#include <span>

#include "types/wintypes.h"

namespace editing {

// Corner of a one-pixel staircase step: the outer points differ by 1 on both axes and the middle one
// is a four-neighbour of the last.
bool IsStairCorner(const POINT* three);
// The largest e after s such that every point strictly between lies within 1 unit of the segment
// from point s to point e; count - 1 when none fails.
size_t FindStraightRunEnd(std::span<const POINT> points, size_t start);
// Drops staircase corners and merges straight runs in place; the stroke then ends with its last point
// twice (so the result is at most count + 1, and the span must have room for it). Returns the count.
size_t SimplifyStroke(std::span<POINT> points, size_t count);

}  // namespace editing
