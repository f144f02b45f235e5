#pragma once
// A growable list of path points (capacity grows in steps of 10) and its path walks.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

class PathPointArray {
  public:
    PathPointArray() = default;

    // Frees the points; count and capacity become 0.
    void Free();
    // Takes the points as they are; count and capacity become their number.
    void Attach(std::vector<PathPoint> points);
    // Hands the points in use to the caller and leaves the array empty.
    std::vector<PathPoint> Detach();
    // Room for n more points: when count + n reaches the capacity, the capacity becomes
    // (count + n + 9) / 10 x 10. Returns 1.
    int Reserve(int n);
    void Clear() { count_ = 0; }
    // Appends; reports 0 whatever happens, as callers expect.
    int AddPoint(int32_t x, int32_t y, uint16_t flags);
    int AddPathPoint(const PathPoint& p) { return AddPoint(p.x, p.y, p.flags); }
    // 0 for an empty run, else appends and returns 1.
    int AddPoints(std::span<const PathPoint> points);

    // True when a subpath or path end carries the closed flag.
    bool IsClosed() const;
    int CountSegments() const;
    // Right and bottom are one past the largest coordinates. False (and an empty rectangle) without
    // points; true with two or more.
    bool GetBounds(RECT& out) const;
    // About the centre of GetBounds when none is given.
    void Rotate(int angle, std::optional<POINT> centre = std::nullopt);
    void Offset(int32_t dx, int32_t dy);
    bool HitTestXY(int32_t x, int32_t y, int32_t tolerance) const { return HitTest({x, y}, tolerance); }
    bool HitTest(POINT p, int32_t tolerance) const;

    int count() const { return count_; }
    int capacity() const { return static_cast<int>(storage_.size()); }
    std::span<PathPoint> points() { return {storage_.data(), static_cast<size_t>(count_)}; }
    std::span<const PathPoint> points() const { return {storage_.data(), static_cast<size_t>(count_)}; }
    PathPoint& operator[](int i) { return storage_[static_cast<size_t>(i)]; }
    const PathPoint& operator[](int i) const { return storage_[static_cast<size_t>(i)]; }

  private:
    std::vector<PathPoint> storage_;  // every slot is allocated capacity; the first count_ are in use
    int count_ = 0;
};

// Runs counted the way the path flattener walks them: 0 for fewer than 2 points; else 1 plus the
// subpath ends met before the path end, or the subpath ends (at least 1) when no point ends the path.
int CountPathSegments(std::span<const PathPoint> points);

}  // namespace geometry
