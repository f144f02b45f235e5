#pragma once
// Outlines of drawing objects as path points (already turned through their transforms), their
// flattening into point runs, and conversion of objects into path objects.
#include <cstdint>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "geometry/pathpoint.h"
#include "geometry/pathpointarray.h"
#include "types/wintypes.h"

namespace geometry {

class CVelmarDraw;
using docmodel::ObjectRecord;

enum FlattenOption : int {
    kFlattenMap = 0x04,       // map every point to device pixels
    kFlattenClip = 0x10,      // clip every run against the drawing base's clip rectangle
    kFlattenFineness = 0x40,  // a non-positive fineness becomes one device pixel in document units
};

// Scratch room of the flattener, in points, and where it stops adding.
inline constexpr int kFlattenScratchPoints = 8000;
inline constexpr int kFlattenStopPoints = 7950;

// Per-kind builders; each appends to out and returns the number of points written.
int BuildLinePathPoints(const ObjectRecord& obj, std::vector<PathPoint>& out);
int BuildRoundRectPath(const RECT& rect, int a, int b, std::vector<PathPoint>& out);
int BuildRectanglePath(const ObjectRecord& obj, std::vector<PathPoint>& out);
int BuildRectPathFromRect(const RECT& rect, std::vector<PathPoint>& out, const docmodel::ObjectTransform* t);
int BuildObjectRectPath(const ObjectRecord& obj, std::vector<PathPoint>& out);
int BuildEllipsePath(const ObjectRecord& obj, std::vector<PathPoint>& out);
int BuildPiePath(const ObjectRecord& obj, std::vector<PathPoint>& out);
// Polygon (mode 0), star in one stroke (mode 1) or star with inner corners (mode 2) in the rectangle.
int BuildRegularPolygonPoints(int n, int mode, const RECT& rect, std::vector<PathPoint>& out);
int BuildPolygonPath(const ObjectRecord& obj, std::vector<PathPoint>& out);
int BuildDimensionLineOutline(POINT p, POINT q, const std::array<int32_t, 4>& e, std::vector<PathPoint>& out);
int BuildDimensionLinePath(const ObjectRecord& obj, std::vector<PathPoint>& out);
// The object's own outline points for any kind with one (kinds 1, 2, 3, 4, 6, 7, 16 and a connector's
// cached route); 0 for the others.
int BuildObjectOutline(const ObjectRecord& obj, std::vector<PathPoint>& out);

// The object's outline points offset by (dx, dy) for the painters; returns the count.
int GetObjectPoints(const ObjectRecord& obj, PathPointArray& out, int32_t dx, int32_t dy);
// The path points of a kind-6 object, offset and turned through its transform; the array's fill mode
// is returned through fillMode.
int GetFreeformPoints(const ObjectRecord& obj, PathPointArray& out, int32_t dx, int32_t dy, int& fillMode);

// Flattens points into runs. draw maps and clips (it may be null when neither is asked). Returns the
// number of runs.
int FlattenPath(std::span<const PathPoint> points, PointRunSet& out, int options, int32_t dx, int32_t dy,
                double fineness, const CVelmarDraw* draw);
// Runs in document units: only curves are flattened (in device pixels when kFlattenMap is given, then
// mapped back); short runs are kept and nothing is clipped. The run count, or 0 when the walk ended
// before every counted run.
int FlattenPathToPoints(std::span<const PathPoint> points, PointRunSet& out, int options,
                        const CVelmarDraw* draw);
// The object's outline flattened into device pixels, offset by (dx, dy) document units. The fill mode
// the region builder should use is returned through mode (1 for a path of fill mode 1, else 2).
int GetObjectPolygons(const ObjectRecord& obj, PointRunSet& out, int32_t dx, int32_t dy,
                      const CVelmarDraw& draw, int& mode);

// Union of the bounds of every run; (0, 0, 1, 1) without points.
RECT GetPolygonListBounds(const PointRunSet& set);

// Point operations.
int CompactPointArray(std::span<POINT> points, int n);
int DropNearDuplicatePoints(int n, std::span<POINT> points);
void InitPathRecord(std::span<PathPoint> points);

bool CanConvertToPath(const ObjectRecord& obj);
// Always a new record the caller owns (a kind-6 source is copied too), or null.
docmodel::ObjectPtr ConvertObjectToPath(const ObjectRecord& obj, bool withTransform, bool noText);

// A polygon or star in the rectangle, flattened in document units.
int GetRegularPolygonOutline(int n, int mode, const RECT& rect, PointRunSet& out, int32_t dx, int32_t dy);

// Appends the object's outline to a path object (kind 6); true when anything was appended.
bool AppendObjectOutline(ObjectRecord& path, const ObjectRecord& obj);
// A new path object holding the object's outline (empty when it has none).
docmodel::ObjectPtr CreateMergedPathObject(const ObjectRecord& obj);

}  // namespace geometry
