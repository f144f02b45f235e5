// Feeds arbitrary coordinates, angles and zooms to the geometry routines: nothing may trap, read
// out of bounds or write beyond a caller's room.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/arcs.h"
#include "geometry/bezier.h"
#include "geometry/color.h"
#include "geometry/curvefit.h"
#include "geometry/geomath.h"
#include "geometry/pathpointarray.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"

namespace {

struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int32_t Int() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | (at < size ? data[at++] : 0);
        return static_cast<int32_t>(v);
    }
    int32_t Small(int32_t range) { return Int() % range; }
    POINT Point() { return {Int(), Int()}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace geometry;
    Cursor in{data, size};
    const int mode = in.Small(8);
    std::vector<POINT> pts;
    const int n = static_cast<int>(in.Small(64) & 63);
    for (int i = 0; i < n; ++i) pts.push_back(mode & 1 ? in.Point() : POINT{in.Small(4000), in.Small(4000)});

    CVelmarDraw draw;
    DocViewState view;
    view.zoomPercent = in.Int();
    view.halfZoom = view.zoomPercent / 2;
    draw.SetResolution(in.Int());
    draw.BindViewState(&view);
    draw.SetClipRect(in.Int(), in.Int(), in.Int(), in.Int());
    for (POINT& p : pts) {
        (void)draw.DeviceToDoc(p.x);
        (void)draw.DocToDevice(p.y);
    }
    PointRun run{pts, (mode & 2) != 0};
    (void)draw.ClipPointRun(run);
    std::vector<POINT> buf = pts;
    buf.resize(pts.size() * 2 + 1);
    (void)draw.ClipPolyline(buf, static_cast<int>(pts.size()), in.Small(100), in.Int());
    if (pts.size() >= 2) {
        POINT a = pts[0], b = pts[1];
        (void)draw.ClipLine(a, b);
        POINT x;
        (void)IntersectLines(pts[0], pts[1], in.Point(), in.Point(), x);
        (void)IntersectLinesByAngle(in.Int(), pts[0], in.Int(), pts[1], x);
    }
    if (pts.size() >= 4) {
        POINT flat[kMaxFlattenedPoints];
        (void)FlattenBezierFine(Bezier{{pts[0], pts[1], pts[2], pts[3]}}, flat, in.Small(10));
        std::vector<PathPoint> pieces;
        std::vector<int> ends;
        (void)SplitFlattenedBezierAtLine(Bezier{{pts[0], pts[1], pts[2], pts[3]}}, in.Point(), in.Point(),
                                         pieces, ends);
    }
    std::vector<PathPoint> out(static_cast<size_t>(in.Small(500) & 511));
    (void)FitCurveToStroke(pts, in.Small(100), in.Small(100), mode & 4 ? 1 : 0, out);

    PointRunSet set;
    set.runs.push_back(run);
    (void)HitTestPolygons(set, in.Point(), in.Small(50), kHitInteriors | kHitOutlines);

    std::vector<PathPoint> path;
    for (POINT p : pts) path.push_back({p.x, p.y, static_cast<uint16_t>(in.Int())});
    PathPointArray array;
    (void)array.AddPoints(path);
    (void)array.HitTest(in.Point(), in.Small(50));
    (void)array.CountSegments();
    ObjectTransform t;
    t.flags = static_cast<uint16_t>(in.Int());
    t.rotation = static_cast<int16_t>(in.Int());
    t.skewX = static_cast<int16_t>(in.Int());
    t.skewY = static_cast<int16_t>(in.Int());
    (void)ApplyTransformToPathPoints(array.points(), &t, in.Point());
    (void)UndoTransformOnPathPoints(array.points(), &t);

    std::vector<PathPoint> arc;
    (void)MakeArcBezier(in.Point(), in.Small(100000), in.Small(100000), in.Small(3600), in.Small(7200),
                        in.Small(7200), in.Small(3), arc);
    std::vector<POINT> poly;
    (void)MakeArcPolyline(in.Point(), in.Int(), in.Int(), in.Small(900), in.Small(7200), in.Small(7200), 1,
                          poly);
    (void)GetShadeTintColor(static_cast<COLORREF>(in.Int()), in.Int(), in.Int());
    (void)HsvToRgb(in.Int(), in.Small(1000), in.Small(1000));
    return 0;
}
