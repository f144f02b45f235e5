#pragma once
// Ellipse points, elliptic arcs as polylines and Bezier paths, and line crossings.
#include <cstdint>
#include <vector>

#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

// How an arc is closed.
enum ArcClosing : int {
    kArcOpen = 0,
    kArcPie = 1,    // through the centre back to the start
    kArcChord = 2,  // straight back to the start
};

// The point of the axis-aligned ellipse with radii rx, ry in the direction of the angle, relative to
// the centre.
POINT GetEllipsePoint(int32_t rx, int32_t ry, int32_t angle);

// Appends the arc from start to end (counter-clockwise; step 0 means 50) to out; returns the number
// of points appended.
int MakeArcPolyline(POINT centre, int32_t rx, int32_t ry, int32_t step, int32_t start, int32_t end,
                    int closing, std::vector<POINT>& out);

// Appends the arc as a Bezier path running from the end angle back to the start; start and end equal
// modulo 3600 give the whole ellipse. Returns the number of path points appended.
int MakeArcBezier(POINT centre, int32_t rx, int32_t ry, int32_t step, int32_t start, int32_t end, int closing,
                  std::vector<PathPoint>& out);

// One piece of an elliptic arc sampled from `from` to `to` (step carries the direction) and fitted
// with one cubic. Returns the number of path points appended.
int MakeArcPieceBezier(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t from, int32_t to, int32_t step,
                       std::vector<PathPoint>& out, bool writeStart);

// A circular arc as one cubic built from its end tangents. Returns the number of path points appended.
int MakeCircleArcBezier(int32_t cx, int32_t cy, int32_t radius, int32_t start, int32_t end,
                        std::vector<PathPoint>& out, bool writeEnd);

// Crossing of the line through a1, a2 with the line through b1, b2; 0 when parallel.
int IntersectLines(POINT a1, POINT a2, POINT b1, POINT b2, POINT& out);

// Crossing of the line through p at angle a with the line through q at angle b (whole degrees are
// compared); 0 when the lines are parallel and opposite.
int IntersectLinesByAngle(int32_t a, POINT p, int32_t b, POINT q, POINT& out);

}  // namespace geometry
