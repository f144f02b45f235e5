// Outlines of the preset shapes made of several parts, curves, arcs or several subpaths.
#include <cmath>

#include "geometry/geomath.h"
#include "preset_impl.h"
#include "preset_tables.h"

namespace geometry::preset {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// AppendQuarterArc flags its start as an ordinary line point, so a path that opens with an arc
// needs this afterwards. An index past the end is ignored.
void MarkFirst(Points& p, size_t at) {
    if (at < p.size()) p.v[at].flags = kPathFirst | kPathLine;
}
// Ends a subpath by repeating the point at index first with the end flag. When nothing was added
// since first was taken, there is no point to copy and the call does nothing.
void Close(Points& p, size_t first, uint16_t end) {
    if (first >= p.size()) return;
    PathPoint q = p.v[first];
    q.flags = end;
    p.Add(q);
}

// An ellipse through the four points (top, right, bottom, left) of a template circle as four quarter
// arcs (13 points); the last point gets `end`.
void AppendEllipse(Points& p, double l, double t, double r, double b, double sx, double sy, uint16_t end) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const size_t first = p.size();
    // Runs top, right, bottom, left and back to the top. Three arcs omit their end because the
    // next one starts there. The start keeps a plain line flag, and callers mark just the first
    // point of the whole outline.
    AppendQuarterArc(p, cx, t, r, cy, sx, sy, true, false);
    AppendQuarterArc(p, r, cy, cx, b, sx, sy, false, false);
    AppendQuarterArc(p, cx, b, l, cy, sx, sy, true, false);
    AppendQuarterArc(p, l, cy, cx, t, sx, sy, false, true);
    p.back().flags = end;
    (void)first;
}

// A polygon of box points closed by repeating its first point; flags 2, the last 0x201A.
int FacePolygon(std::initializer_list<std::pair<int64_t, int64_t>> pts, const Box& b, PresetOutline& out) {
    Points p;
    // Faces are laid out with absolute sizes, and the sign of the box is put back here, so a box
    // with negative width or height gets a mirrored face.
    const int64_t sx = b.w < 0 ? -1 : 1, sy = b.h < 0 ? -1 : 1;
    for (auto [x, y] : pts) p.Add(x * sx, y * sy, kPathLine);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

// Template degrees of a 16.16 adjust, whole degrees in 0..359.
int64_t WholeDegrees(int32_t v) {
    // The shift rounds towards minus infinity, so -32768 (minus half a degree) becomes -1 and then
    // 359 through the wrap below.
    const int64_t g = int64_t{v} >> 16;
    return ((g % 360) + 360) % 360;
}

// The corner size of the plaque and the bracket pair: a circle on the shorter side.
std::pair<double, double> CircularCorner(int32_t a0, const Box& b) {
    // The fraction k belongs to the shorter side, and the longer side gets a smaller fraction so
    // that both lengths match. With a0 = 3600 in a 2000 by 1000 box, k is 1666 and the pair is
    // (833, 1666), about 166 units each way. The zero tests avoid dividing by an empty side.
    const double k = std::trunc(double(a0) * 10000 / 21600);
    const double aw = std::fabs(double(b.w)), ah = std::fabs(double(b.h));
    if (aw >= ah) return {aw == 0 ? k : k * ah / aw, k};
    return {k, ah == 0 ? k : k * aw / ah};
}

int Cube(const Box& b, int part, bool bevel, PresetOutline& out) {
    // Taking the smaller of the two depths gives the same offset on both axes, so the slanted
    // edges run at 45 degrees.
    const int64_t d = std::min(std::llabs(b.X(b.a[0])), std::llabs(b.Y(b.a[0])));
    const int64_t u = std::llabs(b.w), v = std::llabs(b.h);
    // The three visible faces share their edges. For u = 1000, v = 800 and d = 200 the front
    // covers x 0 to 800 and y 200 to 800, with the top and right faces filling the strip of width
    // d.
    if (!bevel) {
        switch (part) {
            case 0:
                return FacePolygon({{0, d}, {0, v}, {u - d, v}, {u - d, d}}, b, out);
            case 1:
                return FacePolygon({{d, 0}, {0, d}, {u - d, d}, {u, 0}}, b, out);
            case 2:
                return FacePolygon({{u - d, d}, {u - d, v}, {u, v - d}, {u, 0}}, b, out);
            default:
                return kPartNone;
        }
    }
    // Four trapezoids frame the inner rectangle, in the order top, left, bottom, right, and part 4
    // is the rectangle itself. Neighbouring parts use identical corner points, so no gap opens
    // between them.
    switch (part) {
        case 0:
            return FacePolygon({{0, 0}, {d, d}, {u - d, d}, {u, 0}}, b, out);
        case 1:
            return FacePolygon({{0, 0}, {d, d}, {d, v - d}, {0, v}}, b, out);
        case 2:
            return FacePolygon({{0, v}, {d, v - d}, {u - d, v - d}, {u, v}}, b, out);
        case 3:
            return FacePolygon({{u, 0}, {u - d, d}, {u - d, v - d}, {u, v}}, b, out);
        case 4:
            return FacePolygon({{d, d}, {d, v - d}, {u - d, v - d}, {u - d, d}}, b, out);
        default:
            return kPartNone;
    }
}

// The flags come straight from the table, including those of the first and last points, so neither
// MarkFirst nor Close is needed.
int Table(std::span<const TemplateFlagged> t, const Box& b, PresetOutline& out) {
    Points p;
    ScaleFlaggedTable(p, t, b);
    return PathResult(std::move(p), out);
}

// Diagonal through the circle inscribed in the box, in box units.
void AppendDiagonal(Points& p, const Box& b, bool rising, uint16_t end) {
    // The points where a 45 degree line through the centre meets the circle, as fractions of the
    // box: about 0.146 and 0.854. In a 1000 by 1000 box the falling line runs from about (146,
    // 146) to (854, 854).
    const double lo = (2 - kSqrt2) / 4, hi = (2 + kSqrt2) / 4;
    p.Add(T(double(b.w) * lo), T(double(b.h) * (rising ? hi : lo)), kPathLine);
    p.Add(T(double(b.w) * hi), T(double(b.h) * (rising ? lo : hi)), end);
}

int Arc(const Box& b, PresetOutline& out) {
    auto angle = [](int32_t v) {
        const int64_t g = WholeDegrees(v);
        // Reverses the direction of turning, since AppendCircleArc counts counterclockwise on
        // screen: 90 becomes 270, while 0 stays 0.
        return g < 1 ? -g : 360 - g;
    };
    int64_t s = angle(b.a[0]);
    const int64_t e = angle(b.a[1]);
    if (b.a[0] == 0 && b.a[3] == 0) s = 90;
    Points p;
    // Adding a full turn when s is below e keeps the start at or above the end, so the arc runs
    // clockwise on screen. Start 0 and end 270 become 3600 down to 2700, the lower right quarter.
    AppendCircleArc(p, 5000, 5000, 5000, 10 * s + (s < e ? 3600 : 0), 10 * e);
    // Checked before p.back() is used below, which needs at least one point.
    if (p.size() == 0) return kPartNone;
    ScaleInPlace(p.v, b);
    MarkFirst(p, 0);
    p.back().flags = kEndOpenPath;
    return PathResult(std::move(p), out);
}

int Plaque(const Box& b, PresetOutline& out) {
    // With no corner size the four arcs would collapse to points, so the plain rectangle is
    // returned instead.
    if (b.a[0] == 0) return RectResult(kPartRectangle, 0, 0, b.w, b.h, out);
    const auto [kx, ky] = CircularCorner(b.a[0], b);
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    // The arc leaves the left edge horizontally and meets the top edge vertically, which makes the
    // corner curve into the shape, around the box corner as its centre. The other three corners
    // follow clockwise, and the gaps between them become straight sides.
    AppendQuarterArc(p, 0, ky, kx, 0, sx, sy, true, true);
    AppendQuarterArc(p, 10000 - kx, 0, 10000, ky, sx, sy, false, true);
    AppendQuarterArc(p, 10000, 10000 - ky, 10000 - kx, 10000, sx, sy, true, true);
    AppendQuarterArc(p, kx, 10000, 0, 10000 - ky, sx, sy, false, true);
    MarkFirst(p, 0);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

int Donut(const Box& b, PresetOutline& out) {
    // The ring's thickness on the 10000 grid, where 5000 reaches the centre. A value of 2700 gives
    // 1250, so the hole spans 1250 to 8750.
    const int64_t r = int64_t{b.a[0]} * 5000 / 10800;
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    AppendEllipse(p, 0, 0, 10000, 10000, sx, sy, kEndClosedSub);
    MarkFirst(p, 0);
    // At both limits a second ellipse would be useless: at 0 it would coincide with the outer one,
    // and at 5000 it would shrink to a point. The last point of the outer ellipse then has to
    // carry the path's final flag.
    if (r == 0) {
        p.back().flags = kEndOpenPath;
    } else if (r == 5000) {
        p.back().flags = kEndClosedPath;
    } else {
        const double d = double(r);
        AppendEllipse(p, d, d, 10000 - d, 10000 - d, sx, sy, kEndClosedPath);
    }
    return PathResult(std::move(p), out);
}

int NoSymbol(const Box& b, PresetOutline& out) {
    // Beyond 7200 the bar would be wider than the ring's hole (no angle exists), and at 10800 the hole
    // vanishes: such values draw as the widest bar the handle allows.
    const int64_t a0 = std::clamp<int64_t>(b.a[0], 0, 7200);
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    AppendEllipse(p, 0, 0, 10000, 10000, sx, sy, kEndClosedSub);
    MarkFirst(p, 0);
    if (a0 == 0) {
        AppendDiagonal(p, b, false, kEndClosedPath);
    } else if (a0 == 7200) {
        // At this width the two halves of the hole have shrunk to nothing as the bar fills it, so
        // the hole is drawn as one whole ellipse instead, from 3333 to 6667.
        const double d = double(a0 * 10000 / 21600);
        AppendEllipse(p, d, d, 10000 - d, 10000 - d, sx, sy, kEndClosedPath);
    } else {
        const int64_t r = (10800 - a0) * 10000 / 21600;
        // Half the bar's width over the hole's radius is the sine of the angle between the bar's
        // direction and the hole's corner, converted to tenths of a degree. For a0 = 2700 that is
        // 625 / 3750, or about 96. The ratio reaches 1 at 7200, and the clamp keeps rounding from
        // pushing it out of the range of asin.
        const double t =
            std::asin(std::clamp((a0 * 5000 / 21600.0) / (5000 - a0 * 10000 / 21600.0), -1.0, 1.0)) *
            572.9577951308232;
        // The segments are built apart from p because p already holds box units, and ScaleInPlace
        // would scale the outer ellipse a second time.
        Points arcs;
        const size_t h1 = arcs.size();
        // The upper right half of the hole, walked clockwise from 135 degrees to 315, less t at
        // both ends. Close then adds the chord along the bar. The second call does the same for
        // the lower left half.
        AppendCircleArc(arcs, 5000, 5000, r, T(4950 - t), T(t + 3150));
        Close(arcs, h1, kEndClosedSubNoLine);
        const size_t h2 = arcs.size();
        AppendCircleArc(arcs, 5000, 5000, r, T(3150 - t), T(t + 1350));
        Close(arcs, h2, kEndPolygon);
        ScaleInPlace(arcs.v, b);
        for (const auto& q : arcs.v) p.Add(q);
    }
    return PathResult(std::move(p), out);
}

int WaveShape(std::span<const TemplateFlagged> table, int upper, const Box& b, PresetOutline& out) {
    Points p;
    for (const auto& t : table) p.Add(t.x, t.y, t.flags);
    // The index of the table's last point, which repeats the first one. It is left out of both
    // adjusted ranges; the upper count covers the top edge and the rest up to n is the bottom
    // edge. The table must hold more than upper points.
    const int n = static_cast<int>(p.size()) - 1;
    std::span<PathPoint> all(p.v);
    ApplyWaveAdjusts(all.subspan(0, static_cast<size_t>(upper)), b.a[0], b.a[1], false);
    ApplyWaveAdjusts(all.subspan(static_cast<size_t>(upper), static_cast<size_t>(n - upper)), b.a[0], b.a[1],
                     true);
    // The first point may have moved with the upper edge, so the closing point takes its new
    // position. This has to come after the adjusts and before scaling, so that both are scaled
    // alike.
    p.v[static_cast<size_t>(n)].x = p.v[0].x;
    p.v[static_cast<size_t>(n)].y = p.v[0].y;
    ScaleInPlace(p.v, b);
    return PathResult(std::move(p), out);
}

int Multidocument(const Box& b, PresetOutline& out) {
    std::vector<PathPoint> sheet;
    for (const auto& t : Sheet()) sheet.push_back({t.x, t.y, t.flags});
    Points p;
    // Offsets on the template grid: the second and third copies move left and down. Each copy ends
    // as its own subpath, and the last end flag is then replaced by the one that finishes the
    // path.
    const std::pair<double, double> shifts[] = {{0, 0}, {-680, 850}, {-1250, 1700}};
    for (const auto& [dx, dy] : shifts) {
        ScaleFlaggedPointsAt(p, sheet, b, dx, dy);
        p.back().flags = kEndClosedSub;
    }
    p.back().flags = kEndClosedPath;
    return PathResult(std::move(p), out);
}

int Bracket(const Box& b, bool right, PresetOutline& out) {
    Points p;
    // Mirrors x for the right-hand form, so one set of coordinates, written for the left bracket,
    // serves both.
    auto mx = [right](double x) { return right ? 10000 - x : x; };
    if (b.a[0] == 0) {
        const int64_t far = right ? 0 : b.w, near = right ? b.w : 0;
        p.Add(far, 0, kPathFirst | kPathLine);
        p.Add(near, 0, kPathLine);
        p.Add(near, b.h, kPathLine);
        p.Add(far, b.h, kEndOpenPath);
        return PathResult(std::move(p), out);
    }
    // The radius applies to height alone, as the arcs span the full width of the box. A value of
    // 1800 gives 833, so the straight part runs from 833 to 9167.
    const double r = double(int64_t{b.a[0]} * 10000 / 21600), sx = double(b.w), sy = double(b.h);
    AppendQuarterArc(p, mx(10000), 0, mx(0), r, sx, sy, true, true);
    AppendQuarterArc(p, mx(0), 10000 - r, mx(10000), 10000, sx, sy, false, true);
    MarkFirst(p, 0);
    p.back().flags = kEndOpenPath;
    return PathResult(std::move(p), out);
}

int Brace(const Box& b, bool right, PresetOutline& out) {
    Points p;
    if (b.a[0] == 0) {
        // Without curvature the brace is a straight spine at half the width. The path goes out to
        // the tip at height y and returns over the same line before going on down.
        auto x = [&](int64_t v) { return right ? b.w - v : v; };
        const int64_t y = b.Y(b.a[1]);
        p.Add(x(b.w), 0, kPathFirst | kPathLine);
        p.Add(x(b.w / 2), 0, kPathLine);
        p.Add(x(b.w / 2), y, kPathLine);
        p.Add(x(0), y, kPathLine);
        p.Add(x(b.w / 2), y, kPathLine);
        p.Add(x(b.w / 2), b.h, kPathLine);
        p.Add(x(b.w), b.h, kEndOpenPath);
        return PathResult(std::move(p), out);
    }
    auto mx = [right](double x) { return right ? 10000 - x : x; };
    const int64_t r = int64_t{b.a[0]} * 10000 / 21600;
    // The tip needs two arcs of height r above it and two below, so it is held between 2r and
    // 10000 - 2r. For a0 = 1800, r is 833, and a1 = 1000 moves the tip from 462 to 1666. If r
    // exceeds 2500 the two limits cross and the one on the next line wins.
    const int64_t m = std::max<int64_t>(int64_t{b.a[1]} * 10000 / 21600, 2 * r);
    const double c = double(std::min<int64_t>(10000 - 2 * r, m)), rr = double(r);
    const double sx = double(b.w), sy = double(b.h);
    AppendQuarterArc(p, mx(10000), 0, mx(5000), rr, sx, sy, true, true);
    AppendQuarterArc(p, mx(5000), c - rr, mx(0), c, sx, sy, false, true);
    AppendQuarterArc(p, mx(0), c, mx(5000), c + rr, sx, sy, true, true);
    AppendQuarterArc(p, mx(5000), 10000 - rr, mx(10000), 10000, sx, sy, false, true);
    MarkFirst(p, 0);
    p.back().flags = kEndOpenPath;
    return PathResult(std::move(p), out);
}

int BracketPair(const Box& b, bool braces, PresetOutline& out) {
    Points p;
    // Without a corner size both kinds reduce to two vertical lines, one on either side, as
    // separate open subpaths.
    if (b.a[0] == 0) {
        p.Add(0, 0, kPathFirst | kPathLine);
        p.Add(0, b.h, kPathSubpathEnd);
        p.Add(b.w, 0, kPathFirst | kPathLine);
        p.Add(b.w, b.h, kEndOpenNoLine);
        return PathResult(std::move(p), out);
    }
    const auto [kx, ky] = CircularCorner(b.a[0], b);
    const double sx = double(b.w), sy = double(b.h);
    if (!braces) {
        AppendQuarterArc(p, kx, 0, 0, ky, sx, sy, true, true);
        AppendQuarterArc(p, 0, 10000 - ky, kx, 10000, sx, sy, false, true);
        MarkFirst(p, 0);
        p.back().flags = kPathSubpathEnd;
        // Remembers where the second subpath starts, since its first point needs its own start
        // flag. The left bracket runs downwards and the right one upwards.
        const size_t right = p.size();
        AppendQuarterArc(p, 10000 - kx, 10000, 10000, 10000 - ky, sx, sy, true, true);
        AppendQuarterArc(p, 10000, ky, 10000 - kx, 0, sx, sy, false, true);
        MarkFirst(p, right);
        p.back().flags = kEndOpenNoLine;
        return PathResult(std::move(p), out);
    }
    for (int side = 0; side < 2; ++side) {
        auto mx = [side](double x) { return side ? 10000 - x : x; };
        const size_t first = p.size();
        // A brace is 2 * kx wide: the ends lie at 2 * kx, the spine at kx and the tip on the box
        // edge at half the height. The second round mirrors x, and its end flag finishes the path.
        AppendQuarterArc(p, mx(2 * kx), 0, mx(kx), ky, sx, sy, true, true);
        AppendQuarterArc(p, mx(kx), 5000 - ky, mx(0), 5000, sx, sy, false, true);
        AppendQuarterArc(p, mx(0), 5000, mx(kx), 5000 + ky, sx, sy, true, true);
        AppendQuarterArc(p, mx(kx), 10000 - ky, mx(2 * kx), 10000, sx, sy, false, true);
        MarkFirst(p, first);
        p.back().flags = side ? kEndOpenPath : kEndOpenSub;
    }
    return PathResult(std::move(p), out);
}

// Terminator and online storage: two pairs of quarter arcs joined by lines.
int RoundedEnds(const Box& b, double a, double bb, double c, double d, PresetOutline& out) {
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    // The first pair curves through (bb, 5000) and the second through (d, 5000). With a = 1500 and
    // bb = 0 the left end bulges outwards; with a = 10000 and bb = 8300 the first pair is the
    // right end and curves into the shape.
    AppendQuarterArc(p, a, 0, bb, 5000, sx, sy, true, false);
    AppendQuarterArc(p, bb, 5000, a, 10000, sx, sy, false, true);
    AppendQuarterArc(p, c, 10000, d, 5000, sx, sy, true, false);
    AppendQuarterArc(p, d, 5000, c, 0, sx, sy, false, true);
    MarkFirst(p, 0);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

int Drum(const Box& b, int part, PresetOutline& out) {
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    if (part == 0) {
        AppendQuarterArc(p, 8300, 0, 6600, 5000, sx, sy, true, false);
        AppendQuarterArc(p, 6600, 5000, 8300, 10000, sx, sy, false, false);
        // Supplies the end of the arc above, which was asked to leave it out. The next arc starts
        // at x = 1700, so the bottom line is drawn from here.
        p.Add(T(0.83 * double(b.w)), b.h, kPathLine);
        AppendQuarterArc(p, 1700, 10000, 0, 5000, sx, sy, true, false);
        AppendQuarterArc(p, 0, 5000, 1700, 0, sx, sy, false, true);
        MarkFirst(p, 0);
        Close(p, 0, kEndClosedPath);
    } else if (part == 1) {
        // The end face is a full ellipse between x = 6600 and 10000. Its left half uses the same
        // coordinates as the body's curved right edge, so the two parts meet.
        AppendQuarterArc(p, 8300, 0, 10000, 5000, sx, sy, true, false);
        AppendQuarterArc(p, 10000, 5000, 8300, 10000, sx, sy, false, false);
        AppendQuarterArc(p, 8300, 10000, 6600, 5000, sx, sy, true, false);
        AppendQuarterArc(p, 6600, 5000, 8300, 0, sx, sy, false, true);
        MarkFirst(p, 0);
        p.back().flags = kEndClosedPath;
    } else {
        return kPartNone;
    }
    return PathResult(std::move(p), out);
}

// Display and delay: a rounded right end and straight lines back.
int RoundedRight(const Box& b, bool display, PresetOutline& out) {
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    // The x where the curved end begins. The display keeps a cap 1700 wide, while the delay shape
    // curves over its whole right half.
    const double top = display ? 8300 : 5000;
    AppendQuarterArc(p, top, 0, 10000, 5000, sx, sy, true, false);
    AppendQuarterArc(p, 10000, 5000, top, 10000, sx, sy, false, true);
    if (display) {
        const int64_t x = T(0.17 * double(b.w));
        p.Add(x, b.h, kPathLine);
        p.Add(0, b.h / 2, kPathLine);
        p.Add(x, 0, kPathLine);
    } else {
        p.Add(0, b.h, kPathLine);
        p.Add(0, 0, kPathLine);
    }
    MarkFirst(p, 0);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

int PunchedTape(const Box& b, PresetOutline& out) {
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    // Points where the wave is level or crosses its middle line, the upper edge left to right and
    // the lower edge right to left, so the outline runs round in one direction.
    const double up[][2] = {{0, 1000}, {2500, 2000}, {5000, 1000}, {7500, 0}, {10000, 1000}};
    const double low[][2] = {{10000, 9000}, {7500, 8000}, {5000, 9000}, {2500, 10000}, {0, 9000}};
    // Odd pieces start at a peak or trough, where the curve is level, and even ones start on the
    // middle line, where it is vertical; neighbours therefore share a tangent. The last piece
    // keeps its end point so that the straight side starts from it.
    for (int i = 0; i < 4; ++i)
        AppendQuarterArc(p, up[i][0], up[i][1], up[i + 1][0], up[i + 1][1], sx, sy, i % 2 == 1, i == 3);
    for (int i = 0; i < 4; ++i)
        AppendQuarterArc(p, low[i][0], low[i][1], low[i + 1][0], low[i + 1][1], sx, sy, i % 2 == 1, i == 3);
    MarkFirst(p, 0);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

int CircleWithLines(const Box& b, bool cross, PresetOutline& out) {
    Points p;
    AppendEllipse(p, 0, 0, 10000, 10000, double(b.w), double(b.h), kEndClosedSub);
    MarkFirst(p, 0);
    // Every line is a subpath of two points, and the second line carries the flag that finishes
    // the path.
    if (!cross) {
        AppendDiagonal(p, b, false, kEndClosedSubNoLine);
        AppendDiagonal(p, b, true, kEndClosedPath);
    } else {
        p.Add(b.w / 2, 0, kPathLine);
        p.Add(b.w / 2, b.h, kEndClosedSubNoLine);
        p.Add(0, b.h / 2, kPathLine);
        p.Add(b.w, b.h / 2, kEndClosedPath);
    }
    return PathResult(std::move(p), out);
}

int Sun(const Box& b, PresetOutline& out) {
    const double k = double(b.a[0]) - 2700;
    // A larger adjust makes the rays longer and narrower and the disc smaller. At 2700 a ray has
    // half width 1100 and depth 1200, and the disc is inset by 1300, leaving a gap of 100. At
    // 10125 the values are about 100, 3600 and 4700.
    const int64_t s = T(1100 - k * 0.13468013468013468), q = T(k * 0.3232323232323232 + 1200);
    const double f = std::trunc(k * 0.457912457912457882 + 1300);
    Points p;
    for (int i = 0; i < 8; ++i) {
        Points ray;
        ray.Add(5000, 0, kPathLine);
        ray.Add(5000 + s, q, kPathLine);
        ray.Add(5000 - s, q, kPathLine);
        ray.Add(5000, 0, kEndClosedSub);
        // Rays turn in steps of 45 degrees on the square template grid and are scaled afterwards.
        // Turning them in box units would distort them when width and height differ.
        RotatePresetPoints(ray.v, 450 * i, {5000, 5000});
        ScaleInPlace(ray.v, b);
        for (const auto& r : ray.v) p.Add(r);
    }
    MarkFirst(p, 0);
    const size_t disc = p.size();
    const double sx = double(b.w), sy = double(b.h);
    AppendQuarterArc(p, 5000, f, f, 5000, sx, sy, true, false);
    AppendQuarterArc(p, f, 5000, 5000, 10000 - f, sx, sy, false, false);
    AppendQuarterArc(p, 5000, 10000 - f, 10000 - f, 5000, sx, sy, true, false);
    AppendQuarterArc(p, 10000 - f, 5000, 5000, f, sx, sy, false, true);
    (void)disc;
    p.back().flags = kEndClosedPath;
    return PathResult(std::move(p), out);
}

int Moon(const Box& b, PresetOutline& out) {
    // The x on the middle line where the inner edge lies, cut to a whole grid unit; 10800 gives
    // 5005. The outer edge goes down through x = 0 and the inner one comes back up through this
    // point.
    const double c = std::trunc(double(b.a[0]) * 0.4634920634920635), sx = double(b.w), sy = double(b.h);
    Points p;
    AppendQuarterArc(p, 10000, 0, 0, 5000, sx, sy, true, false);
    AppendQuarterArc(p, 0, 5000, 10000, 10000, sx, sy, false, false);
    AppendQuarterArc(p, 10000, 10000, c, 5000, sx, sy, true, false);
    AppendQuarterArc(p, c, 5000, 10000, 0, sx, sy, false, true);
    MarkFirst(p, 0);
    p.back().flags = kEndClosedPath;
    return PathResult(std::move(p), out);
}

int BentArrow(const Box& b, PresetOutline& out) {
    // The top of the shaft within a head 5800 high. The shaft runs from s to 5800 - s around the
    // tip's height of 2900, so the cap stops it from turning inside out. A value of 2900 gives
    // 1383.
    const double s = std::min(std::trunc(double(b.a[1]) * 0.4770521467346602873), 2900.0);
    // The base of the head moves from 5800 at 12427 to about 10000, the right edge, at 21600.
    const double et = std::trunc((double(b.a[0]) - 12427) * 0.4578654747628911) + 5800;
    const int64_t e = b.SX(et);
    const double sx = double(b.w), sy = double(b.h);
    Points p;
    p.Add(0, b.h, kPathFirst | kPathLine);
    AppendQuarterArc(p, 0, 5800, 5800, s, sx, sy, false, true);
    p.Add(e, b.SY(s), kPathLine);
    p.Add(e, 0, kPathLine);
    p.Add(b.w, T(0.29 * double(b.h)), kPathLine);
    p.Add(e, T(0.58 * double(b.h)), kPathLine);
    p.Add(e, b.SY(5800 - s), kPathLine);
    // The inner bend ends at 2 * (2900 - s), which equals the shaft's thickness on the grid, so
    // the upright stem is as wide as the shaft: 3034 for s = 1383.
    AppendQuarterArc(p, 5800, 5800 - s, 2 * (2900 - s), 5800, sx, sy, true, true);
    p.Add(b.SX(2 * (2900 - s)), b.h, kPathLine);
    Close(p, 0, kEndClosedPath);
    return PathResult(std::move(p), out);
}

int StripedArrow(const Box& b, PresetOutline& out) {
    // The shaft's inset from the top and bottom. A value of 5400 gives 2500, so the shaft fills
    // the middle half; at 5000 it has no height left.
    const int64_t x = std::min<int64_t>(int64_t{b.a[1]} * 10000 / 21600, 5000);
    // The lower bound of 1540 matches the shaft's start at 0.154 of the width, so the head's base
    // cannot move left of it.
    const int64_t e = b.SX(
        double(std::clamp<int64_t>(T((double(b.a[0]) - 3375) * 0.4641975308641975 + 1540), 1540, 10000)));
    const int64_t top = T(double(b.h) * double(x) / 10000),
                  bottom = T(double(b.h) * double(10000 - x) / 10000);
    Points p;
    const std::pair<int64_t, int64_t> stripes[] = {{0, T(0.03 * double(b.w))},
                                                   {T(0.06 * double(b.w)), T(0.123 * double(b.w))}};
    for (auto [l, r] : stripes) {
        // With no height a stripe would be a flat rectangle, so it is drawn as an open line of two
        // points instead.
        if (x == 5000) {
            p.Add(l, b.h / 2, kPathLine);
            p.Add(r, b.h / 2, kEndOpenSub);
            continue;
        }
        const size_t first = p.size();
        p.Add(l, top, kPathLine);
        p.Add(r, top, kPathLine);
        p.Add(r, bottom, kPathLine);
        p.Add(l, bottom, kPathLine);
        Close(p, first, kEndClosedSubNoLine);
    }
    MarkFirst(p, 0);
    const int64_t shaft = T(0.154 * double(b.w));
    const size_t arrow = p.size();
    p.Add(shaft, top, kPathLine);
    p.Add(e, top, kPathLine);
    p.Add(e, 0, kPathLine);
    p.Add(b.w, b.h / 2, kPathLine);
    p.Add(e, b.h, kPathLine);
    p.Add(e, bottom, kPathLine);
    p.Add(shaft, bottom, kPathLine);
    Close(p, arrow, kEndPolygon);
    return PathResult(std::move(p), out);
}

int BlockArc(const Box& b, PresetOutline& out) {
    const int64_t e = WholeDegrees(b.a[0]);
    if (e == 270) return kPartNone;
    const int64_t r = int64_t{b.a[1]} * 10000 / 21600;
    const bool inner = r > 0 && r < 5000;
    Points p;
    // Here the start and its mirror image are both 900, a sweep of zero for AppendCircleArc, so
    // the full ring is built from ellipses. Passing 10000 as their scale keeps them on the grid
    // until ScaleInPlace.
    if (e == 90) {
        AppendEllipse(p, 0, 0, 10000, 10000, 10000, 10000, inner ? kEndClosedSub : kEndClosedPath);
        MarkFirst(p, 0);
        if (inner) {
            const double d = double(5000 - r);
            AppendEllipse(p, d, d, 10000 - d, 10000 - d, 10000, 10000, kEndClosedPath);
        }
        ScaleInPlace(p.v, b);
        return PathResult(std::move(p), out);
    }
    // The arc runs over the top of the circle to the start angle's mirror image.
    const int64_t start = 10 * e;
    int64_t end = 10 * (180 - e);
    if (e > 270) end += 3600;
    // For e = 180 this walks from 1800 down to 0, and for e = 0 from 0 up to 1800; both are the
    // upper half circle.
    AppendCircleArc(p, 5000, 5000, 5000, start, end);
    // The inner arc is walked back from end to start, so the jump between the arcs forms one
    // straight end and Close the other. A zero radius has no inner arc, and the centre point turns
    // the shape into a pie slice.
    if (inner)
        AppendCircleArc(p, 5000, 5000, r, end, start);
    else if (r == 0)
        p.Add(5000, 5000, kPathLine);
    MarkFirst(p, 0);
    Close(p, 0, inner ? kEndClosedPath : kEndOpenPath);
    ScaleInPlace(p.v, b);
    return PathResult(std::move(p), out);
}

int CircularArrow(const Box& b, PresetOutline& out) {
    const int64_t r = b.a[2] < 10800 ? T(double(b.a[2]) * 10000 / 21600) : 4999;
    auto angle = [](int32_t v) {
        const int64_t g = WholeDegrees(v);
        return g < 1 ? -g : 360 - g;
    };
    int64_t s = angle(b.a[0]);
    const int64_t e = angle(b.a[1]);
    if (s < e) s += 360;
    Points p;
    AppendCircleArc(p, 5000, 5000, 5000, 10 * s, 10 * e);
    // The head is built from the arc's last point, so an empty arc has to leave before p.back() is
    // read.
    if (p.size() == 0) return kPartNone;
    const PathPoint last = p.back();
    // Extends the line from the centre to the arc's end by a quarter, from radius 5000 to 6250. An
    // end at (10000, 5000) gives (11250, 5000).
    const double cx = (5.0 * last.x - 5000) / 4, cy = (5.0 * last.y - 5000) / 4;
    const double l = (7500.0 - double(r)) / 2, rad = -double(e) * 10 * kTenthsToRadians;
    const double c = l * std::cos(rad), sn = l * std::sin(rad);
    p.Add(T(cx), T(cy), kPathLine);
    p.Add(T(cx - std::trunc(c + sn)), T(cy + std::trunc(c / 2 - sn)), kPathLine);
    const double ir = double(r) - 1250, rest = 5000 * (7500 - double(r));
    // The head's inner corner lies on the same line from the centre at radius r - 1250, as 0.00016
    // is 1 / 6250. For r = 2500 and cx = 11250 the result is 6250.
    p.Add(T((cx * ir + rest) * 0.00016), T((cy * ir + rest) * 0.00016), kPathLine);
    MarkFirst(p, 0);
    if (r > 0 && r < 5000) {
        // Returns along the inner radius with the angles swapped, so that Close joins it to the
        // start of the outer arc.
        AppendCircleArc(p, 5000, 5000, r, 10 * e, 10 * s);
        Close(p, 0, kEndClosedPath);
    } else {
        p.back().flags = kEndOpenPath;
    }
    ScaleInPlace(p.v, b);
    return PathResult(std::move(p), out);
}

int FoldedCorner(const Box& b, int part, PresetOutline& out) {
    // The fold's size on the grid, growing as the adjust falls: 18000 gives 1666. The clamp limits
    // it to half a side.
    const double f = double(std::clamp<int64_t>((21600 - int64_t{b.a[0]}) * 10000 / 21600, 0, 5000));
    Points p;
    if (part == 0) {
        const TemplateFlagged page[] = {{0, 0, 3}, {10000, 0, 2}, {10000, 0, 2},
                                        {0, 0, 2}, {0, 10000, 2}, {0, 0, kEndClosedPath}};
        ScaleFlaggedTable(p, page, b);
        // Entries 2 and 3 of the table merely hold places and are replaced by the ends of the cut
        // corner. These writes bypass Add, so they are converted with ClampToInt here.
        p.v[2] = {ClampToInt(b.SX(10000)), ClampToInt(b.SY(10000 - f)), kPathLine};
        p.v[3] = {ClampToInt(b.SX(10000 - f)), ClampToInt(b.SY(10000)), kPathLine};
    } else if (part == 1) {
        const double xs[] = {10000, 10000 - f, 10000 - 0.74 * f, 10000 - 0.74 * f, 10000 - 0.6226 * f, 10000};
        const double ys[] = {10000 - f,          10000,    10000 - 0.96 * f, 10000 - 0.96 * f,
                             10000 - 0.7016 * f, 10000 - f};
        const uint16_t fl[] = {3, 2, 2, 4, 4, kEndClosedPath};
        // The first two points are the same ends of the cut as in part 0, so the flap sits exactly
        // on the page's edge.
        for (int i = 0; i < 6; ++i) p.Add(b.SX(xs[i]), b.SY(ys[i]), fl[i]);
    } else {
        return kPartNone;
    }
    return PathResult(std::move(p), out);
}

int Smiley(const Box& b, int part, PresetOutline& out) {
    const int64_t w = b.w, h = b.h;
    switch (part) {
        case 0:
            return RectResult(kPartEllipse, 0, 0, w, h, out);
        case 1:
        case 2: {
            // The eyes are a tenth of the box in size and span 0.3 to 0.4 and 0.6 to 0.7 of the
            // width, evenly placed about the middle.
            const int64_t x = T((part == 1 ? 0.3 : 0.6) * double(w)), y = T(0.3 * double(h));
            return RectResult(kPartEllipse, x, y, x + T(0.1 * double(w)), y + T(0.1 * double(h)), out);
        }
        case 3: {
            const double k = double(b.a[0]) - 15510;
            // The ends of the mouth rise while its control points sink. At 15510 they are at 8100
            // and 6900, which bends the mouth into a frown; at 17600 they are at about 7200 and
            // 8400, a smile.
            const double m = 8100 - std::clamp(std::trunc(k * 0.430622009569378), 0.0, 900.0);
            const double c = std::trunc(k * 0.7177033492822966) + 6900;
            Points p;
            p.Add(b.SX(2300), b.SY(m), kPathFirst | kPathLine);
            p.Add(b.SX(4000), b.SY(c), kPathControl);
            p.Add(b.SX(6000), b.SY(c), kPathControl);
            p.Add(b.SX(7700), b.SY(m), kEndOpenPath);
            return PathResult(std::move(p), out);
        }
        default:
            return kPartNone;
    }
}

int Can(const Box& b, int part, int64_t capHalf, PresetOutline& out) {
    if (part > 1) return kPartNone;
    Points p;
    // Part 0 is the body and part 1 the lid. BuildCanOutline leaves the last flag unfinished for
    // use as a complete path, so it is replaced below.
    BuildCanOutline(part == 1, p, capHalf, double(b.w), double(b.h));
    p.back().flags = kEndClosedPath;
    return PathResult(std::move(p), out);
}

}  // namespace

int BuildGroupOutline(int type, int part, const Box& b, PresetOutline& out) {
    // Single-part types answer part 0 only.
    const bool single = !(type == 16 || type == 84 || type == 22 || type == 132 || type == 65 || type == 96 ||
                          type == 133 || type == 53 || type == 54 || type == 97 || type == 98 ||
                          (type >= 102 && type <= 105) || type == 107 || type == 108);
    if (part < 0 || (single && part > 0)) return kPartNone;
    switch (type) {
        case 16:
            return Cube(b, part, false, out);
        case 84:
            return Cube(b, part, true, out);
        case 22:
            // The factor is 5000 rather than 10000 because half the cap's height is passed: 5400
            // gives 1250, a cap of 2500, a quarter of the height.
            return Can(b, part, int64_t{b.a[0]} * 5000 / 21600, out);
        case 132:
            return Can(b, part, 1500, out);
        case 65:
            return FoldedCorner(b, part, out);
        case 96:
            return Smiley(b, part, out);
        case 19:
            return Arc(b, out);
        case 21:
            return Plaque(b, out);
        case 23:
            return Donut(b, out);
        case 57:
            return NoSymbol(b, out);
        case 64:
            // The second argument counts the table's upper edge points and must change together
            // with the table.
            return WaveShape(Wave(), 10, b, out);
        case 188:
            return WaveShape(DoubleWave(), 16, b, out);
        case 73:
            return Table(Lightning(), b, out);
        case 74:
            return Table(Heart(), b, out);
        case 101:
            return Table(UTurn(), b, out);
        case 114:
            return Table(Document(), b, out);
        case 131:
            return Table(Tape(), b, out);
        case 115:
            return Multidocument(b, out);
        case 85:
            return Bracket(b, false, out);
        case 86:
            return Bracket(b, true, out);
        case 87:
            return Brace(b, false, out);
        case 88:
            return Brace(b, true, out);
        case 185:
            return BracketPair(b, false, out);
        case 186:
            return BracketPair(b, true, out);
        case 116:
            return RoundedEnds(b, 1500, 0, 8500, 10000, out);
        case 130:
            return RoundedEnds(b, 10000, 8300, 1700, 0, out);
        case 133:
            return Drum(b, part, out);
        case 134:
            return RoundedRight(b, true, out);
        case 135:
            return RoundedRight(b, false, out);
        case 122:
            return PunchedTape(b, out);
        case 123:
            return CircleWithLines(b, false, out);
        case 124:
            return CircleWithLines(b, true, out);
        case 183:
            return Sun(b, out);
        case 184:
            return Moon(b, out);
        case 91:
            return BentArrow(b, out);
        case 93:
            return StripedArrow(b, out);
        case 95:
            return BlockArc(b, out);
        case 99:
            return CircularArrow(b, out);
        default:
            return BuildRibbonOutline(type, part, b, out);
    }
}

}  // namespace geometry::preset
