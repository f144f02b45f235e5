#pragma once
// The clickable area of a drawing object in device pixels, built from its outline.
#include <cstdint>
#include <span>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "platform/region.h"
#include "types/wintypes.h"

namespace geometry {

class CVelmarDraw;

enum RegionMode : int {
    kRegionPolyPolygon = 1,  // the runs form one poly-polygon (holes under the alternate rule)
    kRegionEachRun = 2,      // every run stands by itself
};

// Replaces the region by the object's area, the object moved by (dx, dy) document units.
void GetObjectRegion(const docmodel::ObjectRecord& obj, platform::Region& region, int32_t dx, int32_t dy,
                     const CVelmarDraw& draw);
// Unites the object's area into the region.
void AddObjectRegion(const docmodel::ObjectRecord& obj, platform::Region& region, int32_t dx, int32_t dy,
                     const CVelmarDraw& draw);
// The region of a set of runs; open runs become bands two pixels wide.
platform::Region PolygonListToRegion(const PointRunSet& runs, int mode);
// Unites the band around one open run into the target.
void PolylineToRegion(platform::Region& target, std::span<const POINT> points);

}  // namespace geometry
