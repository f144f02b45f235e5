/*
 * Turns an object record into a device region that covers it, for hit testing. AddObjectRegion
 * starts ObjectArea, which picks a method by kind: a plain rectangle or ellipse region, or an
 * outline flattened to point runs that PolygonListToRegion converts. Groups, arrays and kind 24
 * call ObjectArea again, with the offset dx, dy carried down and a depth count that ends the
 * recursion. Results are merged by Unite, and an empty region stands for nothing to hit.
 */
#include "geometry/hitregion.h"

#include <vector>

#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"
#include "platform/gdi.h"

namespace geometry {

namespace {

using platform::Region;

// An empty target is replaced by a copy, so a default Region can be the starting value of any
// union.
void Unite(Region& target, const Region& add) {
    if (target.IsEmpty())
        target = add;
    else
        target.Combine(target, add, platform::RGN_OR);
}

RECT Moved(RECT r, int32_t dx, int32_t dy) {
    return {ClampToInt(int64_t{r.left} + dx), ClampToInt(int64_t{r.top} + dy),
            ClampToInt(int64_t{r.right} + dx), ClampToInt(int64_t{r.bottom} + dy)};
}

Region RectangleFallback(const docmodel::ObjectRecord& obj, int32_t dx, int32_t dy, const CVelmarDraw& draw) {
    RECT r = Moved(GetObjectRect(obj), dx, dy);
    const ObjectTransform* t = Get(obj.transform);
    // A transformed rectangle may no longer be parallel to the axes, so it goes through a path and
    // becomes a polygon instead of a rectangle region.
    if (HasTransform(t)) {
        std::vector<PathPoint> pts;
        BuildRectPathFromRect(r, pts, t);
        PointRunSet runs;
        FlattenPath(pts, runs, kFlattenMap, 0, 0, 0, &draw);
        return PolygonListToRegion(runs, kRegionEachRun);
    }
    NormalizeRect(r);
    draw.DocToDeviceRect(r);
    return Region::Rect(r);
}

Region ObjectArea(const docmodel::ObjectRecord& obj, int32_t dx, int32_t dy, const CVelmarDraw& draw,
                  int depth);

// Yields an empty region when GetObjectPolygons reports no runs. The mode variable is handed to
// that call first and only then selects how the runs are combined.
Region OutlineArea(const docmodel::ObjectRecord& obj, int32_t dx, int32_t dy, const CVelmarDraw& draw) {
    PointRunSet runs;
    int mode = kRegionEachRun;
    if (GetObjectPolygons(obj, runs, dx, dy, draw, mode) < 1) return {};
    return PolygonListToRegion(runs, mode);
}

// Groups nested deeper than this add nothing: a crafted chain must not exhaust the stack.
constexpr int kMaxNesting = 64;

Region ObjectArea(const docmodel::ObjectRecord& obj, int32_t dx, int32_t dy, const CVelmarDraw& draw,
                  int depth) {
    // The outermost object has depth 0 and every recursive call passes depth + 1, so any new
    // recursive case must do the same to stay bounded.
    if (depth > kMaxNesting) return {};
    switch (obj.kind) {
        case 1:
        case 4:
        case 6:
        case 7:
        case 16:
        case 17:
            return OutlineArea(obj, dx, dy, draw);
        case 2: {
            const auto* r = obj.as<docmodel::RectData>();
            // Both radii must be non-zero for rounded corners; if either is zero the corners are
            // square and the rectangle describes the shape fully.
            if (r && r->roundV != 0 && r->roundH != 0) return OutlineArea(obj, dx, dy, draw);
            return RectangleFallback(obj, dx, dy, draw);
        }
        case 3: {
            // Region::Ellipse takes only an upright bounding box, so a transformed ellipse needs
            // the polygon route.
            if (HasTransform(Get(obj.transform))) return OutlineArea(obj, dx, dy, draw);
            RECT r = Moved(obj.rect, dx, dy);
            NormalizeRect(r);
            draw.DocToDeviceRect(r);
            return Region::Ellipse(r.left, r.top, r.right, r.bottom);
        }
        case 10: {
            Region area;
            if (const auto* members = docmodel::GroupMembers(obj))
                for (const auto& m : *members)
                    if (m) Unite(area, ObjectArea(*m, dx, dy, draw, depth + 1));
            return area;
        }
        case 12: {
            const auto* array = obj.as<docmodel::ArrayData>();
            if (!array || !array->templ) return {};
            const RECT t = GetObjectRect(*array->templ);
            // Edges are inclusive, hence the + 1: a template from 0 to 99 has a cell 100 wide.
            const SIZE cell{ClampToInt(int64_t{t.right} - t.left + 1),
                            ClampToInt(int64_t{t.bottom} - t.top + 1)};
            int columns = 0, rows = 0;
            ArrayWalkExtent(array->grid, columns, rows);
            Region area;
            for (int c = 0; c < columns; ++c)
                for (int r = 0; r < rows; ++r) {
                    const POINT o = GetGridCellOrigin(c, r, array->grid, cell);
                    // Each copy is the same template moved by its cell origin on top of the
                    // incoming offset, so arrays inside groups or other arrays add up their
                    // shifts.
                    Unite(area, ObjectArea(*array->templ, ClampToInt(int64_t{dx} + o.x),
                                           ClampToInt(int64_t{dy} + o.y), draw, depth + 1));
                }
            return area;
        }
        case 24: {
            // The converted object is held by path only for this call, which is enough because the
            // region returned does not refer to it.
            auto path = ConvertObjectToPath(obj, false, false);
            return path ? ObjectArea(*path, dx, dy, draw, depth + 1) : Region{};
        }
        case 8:
        case 9:
        case 13:
        case 15:
        case 18:
        case 20:
        case 21:
        case 22:
        case 25:
            return RectangleFallback(obj, dx, dy, draw);
        // Within 1..25 this leaves kinds 5, 11, 14, 19 and 23, which add no area.
        default:
            return {};
    }
}

bool Usable(const PointRun& run) {
    return run.points.size() >= 2;
}

}  // namespace

// A line has no area, so it is given one: the points run forward shifted by (-1, -1), then
// backward shifted by (+1, +1), and the first is repeated to close the band. For (0, 0) to (10, 0)
// the corners are (-1, -1), (9, -1), (11, 1) and (1, 1).
void PolylineToRegion(Region& target, std::span<const POINT> points) {
    const size_t n = points.size();
    if (n == 0) return;
    std::vector<POINT> band;
    band.reserve(2 * n + 1);
    for (const POINT& p : points)
        band.push_back({ClampToInt(int64_t{p.x} - 1), ClampToInt(int64_t{p.y} - 1)});
    for (size_t i = n; i-- > 0;)
        band.push_back({ClampToInt(int64_t{points[i].x} + 1), ClampToInt(int64_t{points[i].y} + 1)});
    band.push_back(band.front());
    Unite(target, Region::Polygon(band.data(), static_cast<int>(band.size()), platform::ALTERNATE));
}

// With one run the mode is irrelevant. With several, kRegionPolyPolygon fills the closed runs
// together, so an inner square cuts a hole in an outer one, while the other mode unites them and
// the inner square stays filled. Open runs become thin bands either way.
Region PolygonListToRegion(const PointRunSet& set, int mode) {
    Region target;
    std::vector<const PointRun*> runs;
    // Runs of fewer than two points are dropped unless the set holds just that one. The pointers
    // refer into set, which outlives them.
    for (const auto& run : set.runs)
        if (Usable(run) || set.runs.size() == 1) runs.push_back(&run);
    if (runs.empty()) return target;
    const auto polygon = [](const PointRun& r) {
        return Region::Polygon(r.points.data(), static_cast<int>(r.points.size()), platform::ALTERNATE);
    };
    if (runs.size() == 1) {
        if (runs[0]->closed)
            target = polygon(*runs[0]);
        else
            PolylineToRegion(target, runs[0]->points);
        return target;
    }
    if (mode == kRegionPolyPolygon) {
        std::vector<POINT> points;
        std::vector<int> counts;
        for (const PointRun* r : runs) {
            if (!r->closed) {
                PolylineToRegion(target, r->points);
                continue;
            }
            // All closed runs are laid end to end in points, and counts tells Region::PolyPolygon
            // where each one stops, so both must grow together.
            points.insert(points.end(), r->points.begin(), r->points.end());
            counts.push_back(static_cast<int>(r->points.size()));
        }
        if (!counts.empty())
            Unite(target, Region::PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()),
                                              platform::ALTERNATE));
        return target;
    }
    for (const PointRun* r : runs) {
        if (r->closed)
            Unite(target, polygon(*r));
        else
            PolylineToRegion(target, r->points);
    }
    return target;
}

void AddObjectRegion(const docmodel::ObjectRecord& obj, Region& region, int32_t dx, int32_t dy,
                     const CVelmarDraw& draw) {
    // Unknown kinds leave region untouched, so a caller can accumulate many objects in one region.
    if (obj.kind < 1 || obj.kind > 25) return;
    Region area = ObjectArea(obj, dx, dy, draw, 0);
    if (!area.IsEmpty()) Unite(region, area);
}

void GetObjectRegion(const docmodel::ObjectRecord& obj, Region& region, int32_t dx, int32_t dy,
                     const CVelmarDraw& draw) {
    // Clearing first means an object without any area leaves an empty region rather than the
    // previous contents.
    region = Region();
    AddObjectRegion(obj, region, dx, dy, draw);
}

}  // namespace geometry
