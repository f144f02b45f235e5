#pragma once
// Angles, distances, areas and tolerant hit tests. Coordinates are signed 32-bit with y growing
// downward; angles are tenths of a degree, 0 pointing right, counter-clockwise on the screen.
// An "area" is a RECT used as two points (left, top) and (right, bottom).
#include <cstdint>
#include <span>

#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

// Radians per tenth of a degree; the system uses 3.141592 / 1800 rather than the exact value.
inline constexpr double kTenthsToRadians = 0.0017453288888888891;

// Angles.
int32_t AddAngle(int64_t a, int64_t b);                // the sum wrapped once into 0..3599
int32_t ReferenceAngle(int32_t a);                     // folded into 0..900 against the nearer horizontal
bool IsAngleInTrailingHalfTurn(int32_t a, int32_t b);  // b within the closed half-turn ending at a
POINT GetPolarPoint(int32_t angle, int32_t radius);
POINT GetPolarPointD(double angle, double radius);
// The length times the sine of the angle between the two directions, truncated.
int32_t GetPerpendicularLength(int32_t a, int32_t b, int32_t length);
int32_t AbsInt(int32_t v);  // saturates for INT32_MIN

// Distances, truncated toward zero; squares are summed in 64 bits.
int32_t GetDistance(POINT p, POINT q);
int32_t GetVectorLength(int64_t dx, int64_t dy);
inline int32_t GetPointVectorLength(POINT p) {
    return GetVectorLength(p.x, p.y);
}
inline int32_t GetPointDistance(POINT p, POINT q) {
    return GetVectorLength(int64_t{q.x} - p.x, int64_t{q.y} - p.y);
}
int32_t GetPointAreaDistance(const RECT& area, POINT p);

// Areas.
bool IsPointInArea(const RECT& area, POINT p);  // strictly inside
void InflateArea(RECT& area, int32_t n);
void OffsetArea(RECT& area, int32_t dx, int32_t dy);
RECT UnionArea(const RECT& a, const RECT& b);
void UnionOrCopyArea(RECT& target, const RECT& a);     // copies a when target is not a proper area
void UnionOrCopyRect(RECT& target, const RECT& rect);  // rectangle union with empty-rectangle rules
bool IsRectEmpty(const RECT& r);
void SetAreaEmpty(RECT& area);  // left 1, right 0: the next UnionOrCopyArea replaces it
inline bool IsAreaEmptyX(const RECT& area) {
    return area.left >= area.right;
}
bool AreasIntersect(const RECT& a, const RECT& b);  // touching counts
RECT NormalizeArea(const RECT& in);
bool IsAreaInGdiRange(const RECT& area);                // every coordinate within -32000..32000
RECT GetPathBounds(std::span<const PathPoint> points);  // (0, 0, 1, 1) when empty
RECT GetPointsBounds(std::span<const POINT> points);

// Hit tests with tolerance t in the units of the points.
bool IsPointOnSegment(POINT a, POINT b, POINT p, int32_t t);
bool IsPointOnAreaBorder(const RECT& area, POINT p, int32_t t);
bool IsPointNearArea(const RECT& area, POINT p, int32_t t);
bool PointsNear(POINT p, POINT q, int32_t t);
bool IsPointOnPolyline(std::span<const POINT> points, POINT p, int32_t t);
bool IsPointOnPolylines(const PointRunSet& set, POINT p, int32_t t);

enum HitTestFlag : uint32_t {
    kHitOutlines = 0x01,
    kHitInteriors = 0x10,
};
bool HitTestPolygons(const PointRunSet& set, POINT p, int32_t t, uint32_t flags);

// Crossings of the horizontal line at y with the run's segments, written into out until it is full.
// A vertex on the line counts once for a monotonic pass and twice at a turning point. Returns the count.
int ScanlineCrossings(std::span<const POINT> points, int32_t y, std::span<int32_t> out);

}  // namespace geometry
