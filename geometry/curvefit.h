#pragma once
// Least-squares cubic Bezier fitting of integer point runs (freehand strokes, arc samples, split
// curves), in fixed point: tangents are integer vectors of length 32768.
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

// Fits a stroke with Bezier curves. `error` is compared with squared distances. With mode 1 the stroke
// is broken where two neighbours are at least `breakDistance` apart. Writes line points (flag 2) and
// curves as two control points (flag 4) and an end point (flag 2); never writes beyond out.size().
// Returns the number of path points written.
int FitCurveToStroke(std::span<const POINT> points, int32_t error, int32_t breakDistance, int mode,
                     std::span<PathPoint> out);

// One Bezier through the run: out[0] is the first point; returns 2 (out[1] is the last point) for two
// points or fewer, else 4 (two control points and the last point). 0 for an empty run.
int FitCubicBezier(std::span<const POINT> points, POINT out[4]);

// FitCubicBezier appended to out as path points: two line points, or start (2), two control
// points (4, 4) and end (2). Returns the number appended.
int FitBezierSegment(std::span<const POINT> points, std::vector<PathPoint>& out);

}  // namespace geometry
