#pragma once
// Pixel regions in device coordinates: rectangles (right and bottom excluded), ellipses, polygons with
// either fill mode and poly-polygons, combined with the five combine modes.
#include <memory>
#include <vector>

#include "types/wintypes.h"

namespace platform {

struct RegionImpl;

class Region {
  public:
    Region();  // empty
    Region(const Region&);
    Region& operator=(const Region&);
    Region(Region&&) noexcept;
    Region& operator=(Region&&) noexcept;
    ~Region();

    static Region Rect(int left, int top, int right, int bottom);
    static Region Rect(const RECT& r) { return Rect(r.left, r.top, r.right, r.bottom); }
    static Region Ellipse(int left, int top, int right, int bottom);
    static Region Polygon(const POINT* points, int count, int fillMode);
    static Region PolyPolygon(const POINT* points, const int* counts, int polygons, int fillMode);

    // Sets this region to `a` combined with `b` (b is ignored for RGN_COPY); returns the kind of the
    // result (NULLREGION, SIMPLEREGION, COMPLEXREGION) or RGN_ERROR for an unknown mode.
    int Combine(const Region& a, const Region& b, int mode);
    int Kind() const;
    bool IsEmpty() const;
    RECT Box() const;  // (0,0,0,0) when empty
    bool Contains(int x, int y) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    friend bool operator==(const Region& a, const Region& b);

    const RegionImpl& Impl() const { return *impl_; }
    RegionImpl& Impl() { return *impl_; }

  private:
    std::unique_ptr<RegionImpl> impl_;
};

}  // namespace platform
