// Outlines of the callouts: text boxes with a line to the tail, wedge callouts and the cloud.
#include <cmath>

#include "geometry/geomath.h"
#include "preset_impl.h"
#include "preset_tables.h"

namespace geometry::preset {

namespace {

// The line of a line callout meets the box 1800 units beside it, 1800 below its top.
constexpr int64_t kAttach = 1800;

// Part 0 is the text box, part 1 the line with its accent bar if the type has one; a higher part
// gives kPartNone.
int LineCallout(int type, int part, const Box& b, PresetOutline& out) {
    if (part == 0) return RectResult(kPartRectangle, 0, 0, b.w, b.h, out);
    if (part != 1) return kPartNone;
    const auto& a = b.a;
    auto attach = [&b](bool right) { return right ? b.w + kAttach : -kAttach; };
    Points p;
    p.Add(b.X(a[0]), b.Y(a[1]), kPathFirst | kPathLine);
    // Types 41 to 52 repeat in threes: 41, 44, 47 and 50 give 1, while 43 and 52 give 3.
    const int kindOf = Between(type, 178, 181) ? 4 : (type - 41) % 3 + 1;  // segments: 1, 2, 3
    switch (kindOf) {
        case 1:
            p.Add(attach(a[0] > 0), kAttach, kEndOpenSub);
            break;
        case 2: {
            // The bend lies halfway between the tail and the nearer side of the box. With a width
            // of 100, a tail at x = 300 bends at 200 and one at -60 bends at -30.
            const int64_t m = a[0] < 0 ? b.X(a[0]) / 2 : (std::llabs(b.w) + b.X(a[0])) / 2;
            p.Add(m, kAttach, kPathLine);
            p.Add(attach(a[0] > 0), kAttach, kEndOpenSub);
            break;
        }
        case 3:
            p.Add(b.X(a[2]), b.Y(a[1]) / 2, kPathLine);
            p.Add(b.X(a[2]), kAttach, kPathLine);
            // The side is chosen by the last bend, a[2], because the line arrives from there and
            // not straight from the tail.
            p.Add(attach(a[2] >= 0), kAttach, kEndOpenSub);
            break;
        default:
            p.Add(b.X(a[2]), b.Y(a[3]), kEndOpenSub);
            break;
    }
    // Accent bar beside the box, on the side the line arrives at.
    if (Between(type, 44, 46) || Between(type, 50, 52)) {
        // The last point added is where the line ends, so its x tells the side: with a width of
        // 100 the bar stands at -1800 or 1900.
        const int64_t x = p.back().x <= 0 ? -kAttach : b.w + kAttach;
        p.Add(x, 0, kPathFirst | kPathLine);
        p.Add(x, b.h, kEndOpenSub);
    }
    // Done last so that the mark lands on the bar's end when there is a bar. It is added to the
    // flags, leaving the open end in place.
    p.back().flags |= kPathEnd;
    return PathResult(std::move(p), out);
}

enum Side { kRight, kTop, kLeft, kBottom };

Side TailSide(const PresetAdjusts& a) {
    // Taken from the centre at 10800 with y turned to point up. A tail at (10800, -5000) gives (0,
    // 15800), which is 900 tenths of a degree and so the top.
    const int32_t g = GetVectorAngle(double(a[0]) - 10800, 10800 - double(a[1]));
    if (g < 450 || g >= 3150) return kRight;
    if (g < 1350) return kTop;
    if (g < 2250) return kLeft;
    return kBottom;
}

int WedgeRect(bool rounded, const Box& b, PresetOutline& out) {
    const auto& a = b.a;
    // A tail within the box or on its edge has no wedge to draw.
    if (a[0] >= 0 && a[0] <= 21600 && a[1] >= 0 && a[1] <= 21600)
        return RectResult(kPartRectangle, 0, 0, b.w, b.h, out);
    const Side side = TailSide(a);
    const int64_t tx = b.X(a[0]), ty = b.Y(a[1]);
    const double w = double(b.w), h = double(b.h);
    Points p;
    // The wedge's base points on one side, in clockwise order.
    auto wedge = [&](Side s) {
        // Called once after each corner, but adds points just for the side the tail lies on.
        if (s != side) return;
        // The wedge's base moves to the tail's half of the side: on a top edge 100 long, a[0] =
        // 15000 puts it from 60 to 80, a[0] = 5000 from 20 to 40.
        const bool farHalf = (s == kTop || s == kBottom) ? a[0] > 10800 : a[1] > 10800;
        const double lo = farHalf ? 0.6 : 0.2, hi = farHalf ? 0.8 : 0.4;
        switch (s) {
            case kTop:
                p.Add(T(w * lo), 0, kPathLine), p.Add(tx, ty, kPathLine), p.Add(T(w * hi), 0, kPathLine);
                break;
            case kRight:
                p.Add(b.w, T(h * lo), kPathLine), p.Add(tx, ty, kPathLine), p.Add(b.w, T(h * hi), kPathLine);
                break;
            case kBottom:
                // Bottom and left run from hi to lo, because the clockwise outline passes these
                // sides backwards. Swapping them would make the wedge cross itself.
                p.Add(T(w * hi), b.h, kPathLine), p.Add(tx, ty, kPathLine), p.Add(T(w * lo), b.h, kPathLine);
                break;
            case kLeft:
                p.Add(0, T(h * hi), kPathLine), p.Add(tx, ty, kPathLine), p.Add(0, T(h * lo), kPathLine);
                break;
        }
    };
    if (!rounded) {
        p.Add(0, 0, kPathLine);
        wedge(kTop);
        p.Add(b.w, 0, kPathLine);
        wedge(kRight);
        p.Add(b.w, b.h, kPathLine);
        wedge(kBottom);
        p.Add(0, b.h, kPathLine);
        wedge(kLeft);
    } else {
        // Each corner takes 2000 of the 10000 template units, a fifth of the side, so the wedge's
        // base at 0.2 to 0.8 stays clear of the curves.
        AppendQuarterArc(p, 0, 2000, 2000, 0, w, h, false, true);
        wedge(kTop);
        AppendQuarterArc(p, 8000, 0, 10000, 2000, w, h, true, true);
        wedge(kRight);
        AppendQuarterArc(p, 10000, 8000, 8000, 10000, w, h, false, true);
        wedge(kBottom);
        AppendQuarterArc(p, 2000, 10000, 0, 8000, w, h, true, true);
        wedge(kLeft);
    }
    p.v[0].flags = kPathFirst | kPathLine;
    // Copied by value before it is added, as growing the list could move the original.
    PathPoint first = p.v[0];
    first.flags = kEndClosedPath;
    p.Add(first);
    return PathResult(std::move(p), out);
}

int WedgeEllipse(const Box& b, PresetOutline& out) {
    const auto& a = b.a;
    const double dx = double(a[0]) - 10800, dy = 10800 - double(a[1]);
    const int32_t l = GetVectorAngle(dx, dy);
    const int32_t d = GetVectorLength(int64_t{a[0]} - 10800, 10800 - int64_t{a[1]});
    // On the 21600 scale the ellipse is a circle of radius 10800, so a tail no farther out gets
    // the plain ellipse.
    if (d <= 10800) return RectResult(kPartEllipse, 0, 0, b.w, b.h, out);
    Points p;
    // A gap of 20 degrees about the tail's direction.
    AppendCircleArc(p, 5000, 5000, 5000, int64_t{l} + 100, int64_t{l} + 3500);
    // The tail falls into the gap between the arc's end and the closing point. It is converted to
    // template units here, because the whole list is scaled to the box at once below.
    p.Add(T(a[0] * kAdjustToTemplate), T(a[1] * kAdjustToTemplate), kPathLine);
    p.v[0].flags = kPathFirst | kPathLine;
    PathPoint first = p.v[0];
    first.flags = kEndClosedPath;
    p.Add(first);
    ScaleInPlace(p.v, b);
    return PathResult(std::move(p), out);
}

int Cloud(int part, const Box& b, PresetOutline& out) {
    if (part == 0) {
        Points p;
        // The qualifier is needed: a bare Cloud() would find this function instead of the table.
        ScaleFlaggedTable(p, preset::Cloud(), b);
        return PathResult(std::move(p), out);
    }
    if (part < 1 || part > 3) return kPartNone;
    const auto& a = b.a;
    const int32_t o = GetVectorAngle(double(a[0]) - 10800, 10800 - double(a[1]));
    const int64_t r = GetVectorLength(int64_t{a[0]} - 10800, 10800 - int64_t{a[1]});
    // A tail inside the cloud has no trail of bubbles to draw.
    if (r < 10800) return kPartNone;
    // Spaces the bubbles evenly from the edge to the tail: for r = 16800 they lie at 12800, 14800
    // and 16800, the last one on the tail itself.
    const POINT c = GetPolarPoint(o, ClampToInt(part * (r - 10800) / 3 + 10800));
    const double w = double(b.w), h = double(b.h);
    const double cx = std::trunc((c.x + 10800.0) * w / 21600), cy = std::trunc((c.y + 10800.0) * h / 21600);
    // Half sizes as shares of the box, shrinking towards the tail. In a box 1000 wide the bubbles
    // are about 164, 110 and 56 wide.
    const double half[] = {0.082, 0.055, 0.028};
    const double rx = half[part - 1] * w, ry = half[part - 1] * h;
    return RectResult(kPartEllipse, T(cx - rx), T(cy - ry), T(cx + rx), T(cy + ry), out);
}

}  // namespace

int BuildCalloutOutline(int type, int part, const Box& b, PresetOutline& out) {
    if (Between(type, 41, 52) || Between(type, 178, 181)) return LineCallout(type, part, b, out);
    // Of the types below, only 106 has parts beyond the first; asking the others for more ends
    // here.
    if (part != 0 && type != 106) return kPartNone;
    switch (type) {
        case 61:
            return WedgeRect(false, b, out);
        case 62:
            return WedgeRect(true, b, out);
        case 63:
            return WedgeEllipse(b, out);
        case 106:
            return Cloud(part, b, out);
        default:
            return kPartNone;
    }
}

}  // namespace geometry::preset
