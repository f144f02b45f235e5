#pragma once
// A growable list of points divided into strokes: the pen's drawing and the fan polygon's points.
#include <vector>

#include "types/wintypes.h"

namespace render {

class StrokeList {
  public:
    // With n > 0 the list holds n points at once, to be set by SetPoint.
    explicit StrokeList(int n = 0);

    // Room for `extra` more points; capacity grows to count + extra rounded up to a multiple of 10.
    void Reserve(int extra);
    // Points and strokes forgotten, storage kept.
    void Clear();
    BOOL SetPoint(int i, int x, int y) { return SetPointAt(i, x, y); }
    BOOL SetPointAt(int i, int x, int y);
    // With autoClose, a third or later point within 4 units of the first becomes the first point and
    // closes the list: TRUE then.
    BOOL AddPointXY(int x, int y, BOOL autoClose);
    BOOL AddPoint(const POINT* p, BOOL autoClose) { return p ? AddPointXY(p->x, p->y, autoClose) : FALSE; }
    // Closes a stroke of the points added since the last one; FALSE when there are none.
    BOOL EndStroke();
    // The n-th stroke's points moved by (-dx, -dy); empty when there is no such stroke.
    std::vector<POINT> CopyStroke(int n, int dx, int dy) const;
    // Bounds of all points (right and bottom one past), divided by the divisor when it is above 1;
    // TRUE when the list holds more than one point.
    BOOL GetBounds(RECT* rect) const;

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(points_.size()); }
    int StrokeCount() const { return strokeCount_; }
    int StrokeCapacity() const { return static_cast<int>(strokeCounts_.size()); }
    BOOL IsClosed() const { return closed_; }
    const POINT* Points() const { return points_.data(); }
    void SetDivisor(int divisor) { divisor_ = divisor; }

  private:
    int CountedPoints() const;

    std::vector<POINT> points_;  // size is the capacity
    int count_ = 0;
    std::vector<int> strokeCounts_;  // size is the stroke capacity
    int strokeCount_ = 0;
    BOOL closed_ = FALSE;
    int divisor_ = 1;
};

// The smallest rectangle holding the points, right and bottom one beyond; empty and FALSE for n <= 0.
BOOL PointsBounds(const POINT* points, int n, RECT* rect);
// The points moved by (-dx, -dy); empty for n <= 0.
std::vector<POINT> CopyPointsOffset(int n, const POINT* points, int dx, int dy);

}  // namespace render
