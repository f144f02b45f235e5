#pragma once
// Shared pieces of the preset outlines. Intermediate values are 64-bit and bounded, so that adjust
// values from files (anything a 32-bit field holds) never overflow on their way to a point.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "geometry/numeric.h"
#include "geometry/pathpoint.h"
#include "geometry/presetshape.h"

namespace geometry::preset {

inline bool In(int type, std::initializer_list<int> set) {
    for (int t : set)
        if (t == type) return true;
    return false;
}
inline bool Between(int type, int lo, int hi) {
    return type >= lo && type <= hi;
}

// Far beyond any drawable coordinate, small enough that sums and differences of a few such values
// stay inside 64 bits.
inline constexpr int64_t kBound = int64_t{1} << 40;

inline int64_t T(double v) {
    return std::clamp<int64_t>(TruncToInt64(v), -kBound, kBound);
}
inline int64_t Bound(int64_t v) {
    return std::clamp<int64_t>(v, -kBound, kBound);
}
// v + 0.5 truncated.
inline int64_t R(double v) {
    return T(v + 0.5);
}

// Template space is 10000 x 10000; an adjust value v stands for v x 10000 / 21600 there.
inline constexpr double kAdjustToTemplate = 0.46296296296296297;

struct TemplatePoint {
    int32_t x, y;
};
struct TemplateFlagged {
    int32_t x, y;
    uint16_t flags;
};

// Path-point ends.
enum : uint16_t {
    kEndClosedPath = 0x201A,
    kEndClosedSub = 0x200A,
    kEndClosedSubNoLine = 0x2008,
    kEndOpenPath = 0x1A,
    kEndOpenSub = 0x0A,
    kEndOpenNoLine = 0x18,
    kEndPolygon = 0x2018,
};

// The box of one build and the scalings every outline uses.
struct Box {
    int64_t w, h;
    PresetAdjusts a;
    // trunc(w x v / 21600) and trunc(h x v / 21600).
    int64_t X(double v) const { return T(double(w) * v * (1.0 / 21600)); }
    int64_t Y(double v) const { return T(double(h) * v * (1.0 / 21600)); }
    // A template coordinate scaled to the box.
    int64_t SX(double t) const { return T(double(w) * t * 0.0001); }
    int64_t SY(double t) const { return T(double(h) * t * 0.0001); }
};

class Points {
  public:
    void Add(int64_t x, int64_t y, uint16_t flags) { v.push_back({ClampToInt(x), ClampToInt(y), flags}); }
    void Add(const PathPoint& p) { v.push_back(p); }
    size_t size() const { return v.size(); }
    PathPoint& back() { return v.back(); }
    std::vector<PathPoint> v;
};

// Closes a polygon: repeats its first point and gives the first point 3, middles 2, the last 0x2018.
void SetPolygonFlags(std::vector<PathPoint>& p);
int PolygonResult(Points&& p, PresetOutline& out);
int PathResult(Points&& p, PresetOutline& out);
int RectResult(int code, int64_t l, int64_t t, int64_t r, int64_t b, PresetOutline& out);

// Template points scaled to the box: x = trunc(w x (x + dx) x 0.0001), likewise y.
void ScalePointsAt(Points& out, std::span<const TemplatePoint> table, const Box& b, double dx, double dy);
void ScaleFlaggedPointsAt(Points& out, std::span<const PathPoint> in, const Box& b, double dx, double dy);
void ScaleFlaggedTable(Points& out, std::span<const TemplateFlagged> table, const Box& b);
// Scales points already in template space in place.
void ScaleInPlace(std::span<PathPoint> p, const Box& b);

// Curve primitives in template space (scaled by sx, sy; 10000 for unit scale).
int AppendQuarterArc(Points& p, double x0, double y0, double x1, double y1, double sx, double sy,
                     bool horizontalFirst, bool withEnd);
int AppendCircleArc(Points& p, int64_t cx, int64_t cy, int64_t r, int64_t start, int64_t end);
void RotatePresetPoints(std::span<PathPoint> p, int32_t angle, POINT centre);
void ApplyWaveAdjusts(std::span<PathPoint> p, int64_t amplitude, int64_t shift, bool lowerEdge);
void BuildCanOutline(bool lid, Points& p, int64_t capHalf, double sx, double sy);

// Outline builders of the three classes.
int BuildBasicOutline(int type, const Box& b, PresetOutline& out);
int BuildGroupOutline(int type, int part, const Box& b, PresetOutline& out);
int BuildCalloutOutline(int type, int part, const Box& b, PresetOutline& out);
// Scrolls, curved arrows and ribbons.
int BuildRibbonOutline(int type, int part, const Box& b, PresetOutline& out);

}  // namespace geometry::preset
