#pragma once
// A growing list of device points collected while a line is walked; room grows ten points at a time.
#include <cstddef>
#include <vector>

#include "base/wintypes.h"

class StrokeList {
  public:
    void Add(POINT p) {
        Reserve(points_.size() + 1);
        points_.push_back(p);
    }
    // Makes room for at least n points, rounded up to a multiple of ten.
    void Reserve(size_t n) {
        if (n > points_.capacity()) points_.reserve((n + 9) / 10 * 10);
    }
    void Clear() { points_.clear(); }
    // Keeps only the last point: the start of the next run.
    void RestartAtLast() {
        if (points_.size() > 1) points_.erase(points_.begin(), points_.end() - 1);
    }
    size_t Count() const { return points_.size(); }
    const POINT* Data() const { return points_.data(); }
    const std::vector<POINT>& Points() const { return points_; }

  private:
    std::vector<POINT> points_;
};
