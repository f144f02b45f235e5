#pragma once
// Fixed-point flattening of cubic Beziers, and splitting a Bezier where it crosses a segment.
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

inline constexpr int kMaxFlattenedPoints = 51;

// Where DrawBezierRun sends its lines: a device context or painter in device pixels.
class LineSink {
  public:
    virtual ~LineSink() = default;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
};

// Writes the start point and the curve points (at most 51, never beyond out.size()); returns the count.
// The step through the 50 rows of the table shrinks as the chord grows past 4 x fineness.
int FlattenBezierFine(const Bezier& b, std::span<POINT> out, double fineness);
inline int FlattenBezier(const Bezier& b, std::span<POINT> out) {
    return FlattenBezierFine(b, out, 1);
}

// The curve point of table row k (t = k / 50).
POINT BezierTablePoint(const Bezier& b, int row);

// Draws n / 3 Beziers sharing their end points (points 0-3, 3-6, ...) as flattened lines; only as
// many as `points` holds.
void DrawBezierRun(LineSink& sink, int n, std::span<const POINT> points);

// True when the segments cross; the crossing is written to out.
bool SegmentsIntersect(POINT a1, POINT a2, POINT b1, POINT b2, POINT& out);

// Flattens the Bezier and refits the pieces between its crossings with the segment s1-s2. Appends the
// pieces' path points to out and each piece's running end (counted from the call) to ends. Returns
// the number of path points appended.
int SplitFlattenedBezierAtLine(const Bezier& b, POINT s1, POINT s2, std::vector<PathPoint>& out,
                               std::vector<int>& ends);

// Replaces the four points of a Bezier by piece `piece` (0 = before the first crossing) of it split at
// the segment. Returns the piece's point count (2 or 4), or 0 when there is no such piece.
int SplitBezierAtLine(std::span<PathPoint, 4> points, POINT s1, POINT s2, int piece);

}  // namespace geometry
