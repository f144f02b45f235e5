#include "geometry/arcs.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "docmodel/records.h"
#include "geometry/curvefit.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

constexpr double kKappa = 0.5522848022268123;  // control-point length of a quarter ellipse
constexpr int kMaxPieceSamples = 100;

POINT Offset(POINT c, POINT d) {
    return {ClampToInt(int64_t{c.x} + d.x), ClampToInt(int64_t{c.y} + d.y)};
}

int32_t Wrap3600(int64_t a) {
    a %= 3600;
    if (a < 0) a += 3600;
    return static_cast<int32_t>(a);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t Kappa(int32_t v) {
    return TruncToInt(v * kKappa);
}

}  // namespace

POINT GetEllipsePoint(int32_t rx, int32_t ry, int32_t angle) {
    if (angle >= 3600) angle %= 3600;
    int64_t x, y;
    if (angle == 900 || angle == 2700) {
        x = 0;
        y = ry;
    } else if (angle == 0 || angle == 1800) {
        x = rx;
        y = 0;
    } else {
        double g = std::tan(ReferenceAngle(angle) * kTenthsToRadians);
        double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
        double e = ry2 * rx2 / (ry2 + rx2 * g * g);
        if (e > 0) {
            x = TruncToInt(std::sqrt(e));
            y = TruncToInt(g * std::sqrt(e));
        } else {
            x = rx;
            y = 0;
        }
    }
    if (angle < 1800) y = -y;
    if (angle > 900 && angle < 2700) x = -x;
    return {ClampToInt(x), ClampToInt(y)};
}

int MakeArcPolyline(POINT centre, int32_t rx, int32_t ry, int32_t step, int32_t start, int32_t end,
                    int closing, std::vector<POINT>& out) {
    // A negative step would never reach the end of the sweep.
    if (step <= 0) step = 50;
    int64_t sweep = int64_t{end} - start;
    if (sweep <= 0) sweep += 3600;
    // Angles far outside a turn would only repeat the ellipse, at the cost of millions of points.
    sweep = std::clamp<int64_t>(sweep, 1, 3600);
    size_t first = out.size();
    out.push_back(Offset(centre, GetEllipsePoint(rx, ry, Wrap3600(start))));
    for (int64_t c = step; c < step + sweep; c += step)
        out.push_back(Offset(centre, GetEllipsePoint(rx, ry, Wrap3600(start + std::min(c, sweep)))));
    if (closing == kArcPie) out.push_back(centre);
    if (closing == kArcPie || closing == kArcChord) out.push_back(out[first]);
    return static_cast<int>(out.size() - first);
}

int MakeArcPieceBezier(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t from, int32_t to, int32_t step,
                       std::vector<PathPoint>& out, bool writeStart) {
    POINT c{cx, cy};
    int64_t span = int64_t{to} - from;
    int64_t stride = step == 0 ? 50 : std::abs(int64_t{step});
    // Samples at from, from + step, ... ending exactly at `to`, at most 100 of them.
    int64_t count = std::min<int64_t>((std::abs(span) + stride - 1) / stride + 1, kMaxPieceSamples);
    if (span == 0) count = 1;
    int64_t dir = span < 0 ? -1 : 1;
    std::vector<POINT> samples;
    samples.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i + 1 < count; ++i)
        samples.push_back(Offset(c, GetEllipsePoint(rx, ry, Wrap3600(from + dir * stride * i))));
    samples.push_back(Offset(c, GetEllipsePoint(rx, ry, Wrap3600(to))));

    size_t before = out.size();
    if (samples.size() > 2) {
        POINT b[4];
        FitCubicBezier(samples, b);
        if (writeStart) out.push_back({b[0].x, b[0].y, kPathLine});
        out.push_back({b[1].x, b[1].y, kPathControl});
        out.push_back({b[2].x, b[2].y, kPathControl});
        out.push_back({b[3].x, b[3].y, kPathLine});
    } else {
        if (writeStart) out.push_back({samples.front().x, samples.front().y, kPathLine});
        out.push_back({samples.back().x, samples.back().y, kPathLine});
    }
    return static_cast<int>(out.size() - before);
}

int MakeArcBezier(POINT centre, int32_t rx, int32_t ry, int32_t step, int32_t start, int32_t end, int closing,
                  std::vector<PathPoint>& out) {
    const int32_t cx = centre.x, cy = centre.y;
    int64_t s = start, e = end;
    const bool whole = Wrap3600(s) == Wrap3600(e);
    if (whole) {
        s = 0;
        e = 3600;
    } else {
        if (e < s) e += 3600;
        // More than a turn repeats the ellipse: keep the part of the sweep beyond whole turns.
        if (e - s > 3600) e = s + (e - s) % 3600;
    }
    // Whole quarters between qs and qe are written exactly; the partial ends are sampled and fitted. A
    // sweep under a quarter is one sampled piece.
    int64_t qs = e, qe = e;
    if (e - s >= 900) {
        qs = -FloorDiv(-s, 900) * 900;
        qe = FloorDiv(e, 900) * 900;
    }
    const int32_t sampling =
        static_cast<int32_t>(-(step == 0 ? 50 : std::min<int64_t>(std::abs(int64_t{step}), 3600)));
    const size_t first = out.size();
    if (e != qe) MakeArcPieceBezier(cx, cy, rx, ry, ClampToInt(e), ClampToInt(qe), sampling, out, true);
    if (qs < qe) {
        if (out.size() == first) {
            switch (Wrap3600(qe)) {
                case 0:
                    out.push_back({ClampToInt(int64_t{cx} + rx), cy, kPathLine});
                    break;
                case 900:
                    out.push_back({cx, ClampToInt(int64_t{cy} - ry), kPathLine});
                    break;
                case 1800:
                    out.push_back({ClampToInt(int64_t{cx} - rx), cy, kPathLine});
                    break;
                default:
                    out.push_back({cx, ClampToInt(int64_t{cy} + ry), kPathLine});
                    break;
            }
        }
        auto add = [&out](int64_t x, int64_t y, uint16_t f) {
            out.push_back({ClampToInt(x), ClampToInt(y), f});
        };
        const int64_t kx = Kappa(rx), ky = Kappa(ry);
        for (int64_t q = qe; q > qs; q -= 900) {
            switch (Wrap3600(q)) {
                case 0:
                    add(cx + int64_t{rx}, cy + ky, kPathControl);
                    add(cx + kx, cy + int64_t{ry}, kPathControl);
                    add(cx, cy + int64_t{ry}, kPathLine);
                    break;
                case 900:
                    add(cx + kx, cy - int64_t{ry}, kPathControl);
                    add(cx + int64_t{rx}, cy - ky, kPathControl);
                    add(cx + int64_t{rx}, cy, kPathLine);
                    break;
                case 1800:
                    add(cx - int64_t{rx}, cy - ky, kPathControl);
                    add(cx - kx, cy - int64_t{ry}, kPathControl);
                    add(cx, cy - int64_t{ry}, kPathLine);
                    break;
                default:
                    add(cx - kx, cy + int64_t{ry}, kPathControl);
                    add(cx - int64_t{rx}, cy + ky, kPathControl);
                    add(cx - int64_t{rx}, cy, kPathLine);
                    break;
            }
        }
    }
    if (s != qs)
        MakeArcPieceBezier(cx, cy, rx, ry, ClampToInt(qs), ClampToInt(s), sampling, out, out.size() == first);
    if (out.size() == first) return 0;
    if (whole) {
        out.back().flags |= kPathClosed | kPathSubpathEnd | kPathEnd;
    } else {
        if (closing == kArcPie) out.push_back({cx, cy, kPathLine});
        if (closing == kArcPie || closing == kArcChord) {
            PathPoint copy = out[first];
            copy.flags = kPathClosed | kPathEnd | kPathSubpathEnd | kPathLine;
            out.push_back(copy);
        }
    }
    out[first].flags |= kPathFirst;
    return static_cast<int>(out.size() - first);
}

int MakeCircleArcBezier(int32_t cx, int32_t cy, int32_t radius, int32_t start, int32_t end,
                        std::vector<PathPoint>& out, bool writeEnd) {
    const POINT c{cx, cy};
    const POINT p1 = GetPolarPoint(start, radius), p2 = GetPolarPoint(end, radius);
    const int32_t d1 = start < end ? AddAngle(start, 900) : AddAngle(start, -900);
    const int32_t d2 = start < end ? AddAngle(end, -900) : AddAngle(end, 900);
    const POINT t1 = Offset(p1, GetPolarPointD(d1, radius)), t2 = Offset(p2, GetPolarPointD(d2, radius));
    const size_t before = out.size();
    auto add = [&out, c](POINT p, uint16_t f) {
        POINT q = Offset(c, p);
        out.push_back({q.x, q.y, f});
    };
    POINT x;
    if (IntersectLines(p1, t1, p2, t2, x)) {
        const int32_t l1 = TruncToInt(GetDistance(p1, x) * kKappa),
                      l2 = TruncToInt(GetDistance(p2, x) * kKappa);
        add(p1, kPathLine);
        add(Offset(p1, GetPolarPointD(d1, l1)), kPathControl);
        add(Offset(p2, GetPolarPointD(d2, l2)), kPathControl);
    } else {
        add(p1, kPathLine);
        add({(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, kPathLine);
    }
    if (writeEnd) add(p2, kPathLine);
    return static_cast<int>(out.size() - before);
}

int IntersectLines(POINT a1, POINT a2, POINT b1, POINT b2, POINT& out) {
    const bool aVertical = a1.x == a2.x, bVertical = b1.x == b2.x;
    if (aVertical && bVertical) return 0;
    auto slope = [](POINT p, POINT q) { return (double(q.y) - p.y) / (double(q.x) - p.x); };
    if (aVertical || bVertical) {
        POINT v = aVertical ? a1 : b1, o1 = aVertical ? b1 : a1, o2 = aVertical ? b2 : a2;
        double m = slope(o1, o2);
        out = {v.x, TruncToInt(o1.y - m * o1.x + m * v.x)};
        return 1;
    }
    const double s = slope(a1, a2), m = slope(b1, b2);
    if (s == m) return 0;
    const double x = (a1.y - a1.x * s - (b1.y - b1.x * m)) / (m - s);
    out = {TruncHalfUp(x), TruncHalfUp(a1.y - a1.x * s + s * x)};
    if (a1.y == a2.y)
        out.y = a1.y;
    else if (b1.y == b2.y)
        out.y = b1.y;
    return 1;
}

int IntersectLinesByAngle(int32_t a, POINT p, int32_t b, POINT q, POINT& out) {
    auto dg = [](int64_t v) { return (v + 5) / 10; };
    const int64_t between = dg(AddAngle(a, -int64_t{b}));
    if (between == 0 || between == 180) {
        out = p;
        return between == 0 ? 1 : 0;
    }
    const int64_t da = dg(a), db = dg(b);
    const double ta = std::tan(a * kTenthsToRadians), tb = std::tan(b * kTenthsToRadians);
    if (da == 90 || da == 270) {
        out = {p.x, (db == 0 || db == 180)
                        ? q.y
                        : TruncToInt(p.y - ((double(p.y) - q.y) - tb * (double(q.x) - p.x)))};
        return 1;
    }
    if (db == 90 || db == 270) {
        out = {q.x, (da == 0 || da == 180)
                        ? p.y
                        : TruncToInt(q.y - ((double(q.y) - p.y) - ta * (double(p.x) - q.x)))};
        return 1;
    }
    // Directions that differ by a whole turn after rounding are parallel too.
    if (ta == tb) return 0;
    const double w = ((double(p.y) - q.y) - (double(q.x) - p.x) * tb) / (ta - tb);
    out = {ClampToInt(int64_t{p.x} + TruncToInt(w)), ClampToInt(int64_t{p.y} - TruncToInt(w * ta))};
    return 1;
}

}  // namespace geometry
