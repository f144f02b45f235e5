#pragma once
// Path points and flattened outlines: the point lists every outline is built from.
#include <cstdint>
#include <vector>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace geometry {

// Point flags of a PathPoint.
enum PathPointFlag : uint16_t {
    kPathFirst = 0x0001,       // first point of a built path
    kPathLine = 0x0002,        // ends a straight segment (also the first point of a path)
    kPathControl = 0x0004,     // Bezier control point; two of them precede the curve's end point
    kPathSubpathEnd = 0x0008,  // the next point starts a new subpath
    kPathEnd = 0x0010,         // the path ends here
    kPathClosed = 0x2000,      // the subpath is closed
};

// x and y in document units (or device pixels where the caller works in pixels). Stored as 10 bytes.
using PathPoint = docmodel::PathPoint;

// A flattened outline run. A closed run repeats its first point at its end.
struct PointRun {
    std::vector<POINT> points;
    bool closed = false;
};

struct PointRunSet {
    std::vector<PointRun> runs;
};

// A cubic Bezier for flattening: start, first control, second control, end.
struct Bezier {
    POINT p[4];
};

}  // namespace geometry
