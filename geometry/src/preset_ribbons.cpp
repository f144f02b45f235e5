// Outlines of the scrolls, curved arrows and ribbons: five-part and two-part shaded shapes.
#include <cmath>

#include "geometry/bezier.h"
#include "geometry/transform.h"
#include "preset_impl.h"

namespace geometry::preset {

namespace {

// Builds the outlines of scrolls, curved arrows and ribbons, one part per call. BuildRibbonOutline
// picks a builder by type, which brings the adjust values from 21600 down to a template of 10000,
// collects the part's points and passes them to PathResult. Sibling types share the drawing code
// and differ by mirroring or, for type 98, by exchanging x and y. Some builders add template
// points and scale them together at the end, others scale while adding, so the space a list is in
// matters for each new point. An unknown part gives kPartNone.
constexpr double kUnit = 10000;  // quarter arcs kept in template space

// Repeats the first point with the end flag. The copy is taken now, so a later shift must cover
// the whole list or the path no longer closes. An empty path stays empty.
void Close(Points& p, uint16_t end) {
    if (p.size() == 0) return;
    PathPoint q = p.v.front();
    q.flags = end;
    p.Add(q);
}

void FinishFlags(Points& p) {
    if (p.size() == 0) return;
    p.v.front().flags = kPathFirst | kPathLine;
}

// A quarter arc in template space cut at a line, keeping piece 0 (before the crossing) or piece 1.
// Without a crossing the whole arc stays for piece 0 and nothing for piece 1.
std::vector<PathPoint> CutArc(double x0, double y0, double x1, double y1, bool horizontalFirst, POINT s1,
                              POINT s2, int piece, bool& cut) {
    Points a;
    AppendQuarterArc(a, x0, y0, x1, y1, kUnit, kUnit, horizontalFirst, true);
    std::array<PathPoint, 4> q{a.v[0], a.v[1], a.v[2], a.v[3]};
    const int n = SplitBezierAtLine(std::span<PathPoint, 4>(q), s1, s2, piece);
    // A crossing at the arc's very end does not count as a cut. The arrows use the flag to choose
    // between a head with a tip and bare corners.
    cut = n > 0 && !(piece == 0 && q[static_cast<size_t>(n - 1)] == a.v[3]);
    if (n == 0) return piece == 0 ? a.v : std::vector<PathPoint>{};
    return {q.begin(), q.begin() + n};
}

// Band end k, head overhang bb, band thickness s, c = k + bb, v = c / 2 and the head base u.
struct Curve {
    int64_t k, bb, s, c, v, u;
};
// Adjusts 12960, 19440 and 16200 give k = 6000, bb = 1000, s = 2000, c = 7000, v = 3500 and u =
// 7500, so c + s + bb fills the 10000. A mirrored type gets u = 2500, because its points are
// turned round after scaling.
Curve CurveValues(const Box& b, bool mirrored) {
    const int64_t k = T(b.a[0] * 10000.0 / 21600), bb = T(10000 - b.a[1] * 10000.0 / 21600);
    const int64_t s = 10000 - k - 2 * bb, c = k + bb;
    const int64_t u = T(b.a[2] * 10000.0 / 21600);
    return {k, bb, s, c, c / 2, mirrored ? 10000 - u : u};
}

// Curved right arrow in template space: part 0 the band, part 1 the arrow.
int CurvedArrowX(const Box& b, int part, bool left, Points& p) {
    const auto [k, bb, s, c, v, u] = CurveValues(b, left);
    if (part == 0) {
        AppendQuarterArc(p, 0, v, 10000, 0, kUnit, kUnit, false, true);
        AppendQuarterArc(p, 10000, s, 0, s + v, kUnit, kUnit, true, true);
        FinishFlags(p);
        Close(p, kEndClosedPath);
        return kPartPath;
    }
    const POINT s1{ClampToInt(u), -30000}, s2{ClampToInt(u), 40000};
    bool cutUpper = false, cutLower = false;
    const auto upper = CutArc(0, v, 10000, c, false, s1, s2, 0, cutUpper);
    const auto lower = CutArc(10000, s + c, 0, v + s, true, s1, s2, 1, cutLower);
    for (const auto& q : upper) p.Add(q);
    if (!cutUpper) {
        // The head base lies at the far end: the corners without the tip.
        p.Add(10000, c - bb, kPathLine);
        p.Add(10000, c + s + bb, kPathLine);
    } else {
        // e is where the upper edge meets the head base. Since c + s + bb is 10000, 10000 - c + e
        // equals e + s + bb, so the head overhangs the band by bb on both sides. Without an
        // overhang the corners would repeat the band's own points and are left out.
        const int64_t e = p.back().y;
        if (bb >= 1) p.Add(u, e - bb, kPathLine);
        p.Add(10000, c + s / 2, kPathLine);
        if (bb >= 1) p.Add(u, 10000 - c + e, kPathLine);
    }
    for (const auto& q : lower) p.Add(q);
    FinishFlags(p);
    Close(p, kEndClosedPath);
    return kPartPath;
}

// Curved up arrow in template space: part 0 the band, part 1 the arrow.
int CurvedArrowY(const Box& b, int part, bool down, Points& p) {
    // CurvedArrowX with the axes exchanged, except that the head points to y = 0. The cut is
    // therefore horizontal, and at u = 0 the tip is left out, as it would lie on the base line.
    const auto [k, bb, s, c, v, u] = CurveValues(b, down);
    if (part == 0) {
        AppendQuarterArc(p, v, 10000, 0, 0, kUnit, kUnit, true, true);
        AppendQuarterArc(p, s, 0, s + v, 10000, kUnit, kUnit, false, true);
        FinishFlags(p);
        Close(p, kEndClosedPath);
        return kPartPath;
    }
    const POINT s1{-30000, ClampToInt(u)}, s2{40000, ClampToInt(u)};
    bool cutUpper = false, cutLower = false;
    const auto first = CutArc(v, 10000, c, 0, true, s1, s2, 0, cutUpper);
    const auto second = CutArc(s + c, 0, s + v, 10000, false, s1, s2, 1, cutLower);
    for (const auto& q : first) p.Add(q);
    if (!cutUpper) {
        p.Add(c - bb, 0, kPathLine);
        p.Add(c + s + bb, 0, kPathLine);
    } else {
        const int64_t e = p.back().x;
        if (bb >= 1) p.Add(e - bb, u, kPathLine);
        if (u > 0) p.Add(c + s / 2, 0, kPathLine);
        if (bb >= 1) p.Add(10000 - c + e, u, kPathLine);
    }
    for (const auto& q : second) p.Add(q);
    FinishFlags(p);
    Close(p, kEndClosedPath);
    return kPartPath;
}

int CurvedArrow(int type, int part, const Box& b, PresetOutline& out) {
    if (part < 0 || part > 1) return kPartNone;
    Points p;
    // The left and up arrows list the arrow first.
    const bool swapped = type == 103 || type == 104;
    const int which = swapped ? 1 - part : part;
    if (type == 102 || type == 103)
        CurvedArrowX(b, which, type == 103, p);
    else
        CurvedArrowY(b, which, type == 105, p);
    // Scaling comes first, because the mirror axis is half of the real box and not of the
    // template.
    ScaleInPlace(p.v, b);
    if (type == 103) MirrorPathPointsX(p.v, ClampToInt(b.w / 2));
    if (type == 105) MirrorPathPointsY(p.v, ClampToInt(b.h / 2));
    return PathResult(std::move(p), out);
}

int Ribbon(int type, int part, const Box& b, PresetOutline& out) {
    const auto& a = b.a;
    const int64_t w = b.w, h = b.h;
    const double k = std::trunc(a[0] * 10000.0 / 21600), f = std::trunc((a[0] + 2700.0) * 10000 / 21600);
    // Type 53 is drawn like type 54 and turned over at the end, so its depth is read from the
    // other side. The depth is kept in two spaces: 2700 gives uu = 100 for a height of 800 and ss
    // = 1250 in the template.
    const double from = type == 54 ? 21600.0 - a[1] : double(a[1]);
    const int64_t uu = T(from * double(h) / 21600);
    const double ss = std::trunc(from * 10000 / 21600);
    const double sw = double(w), sh = double(h);
    auto xo = [&b](double v) { return b.SX(v); };
    auto yo = [&b](double v) { return b.SY(v); };
    Points p;
    switch (part) {
        case 0:
        case 1: {
            const bool right = part == 1;
            // Part 1 is part 0 with x reflected before scaling. The outer edge uses w itself, so
            // it does not suffer from truncation.
            auto mx = [right](double x) { return right ? 10000 - x : x; };
            p.Add(right ? w : 0, h, kPathLine);
            p.Add(xo(mx(1270)), h / 2 + uu / 2, kPathLine);
            p.Add(right ? w : 0, uu, kPathLine);
            p.Add(xo(mx(f)), uu, kPathLine);
            AppendQuarterArc(p, mx(f), 10000 - ss / 4, mx(f - 310), 10000, sw, sh, false, true);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            break;
        }
        case 2: {
            const int64_t y = h - 3 * uu / 4;
            p.Add(xo(10000 - k), y, kPathLine);
            p.Add(xo(10000 - f), y, kPathLine);
            p.Add(xo(10000 - f), h - uu, kPathLine);
            p.Add(xo(f), h - uu, kPathLine);
            p.Add(xo(f), y, kPathLine);
            p.Add(xo(k), y, kPathLine);
            AppendQuarterArc(p, k, ss / 4, k + 310, 0, sw, sh, false, true);
            AppendQuarterArc(p, 9690 - k, 0, 10000 - k, ss / 4, sw, sh, true, true);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            break;
        }
        case 3:
        case 4: {
            const double d = part == 3 ? 310 : -310, ff = part == 3 ? f : 10000 - f,
                         kk = part == 3 ? k : 10000 - k;
            const uint16_t start = kPathFirst | kPathLine;
            p.Add(xo(ff), yo(10000 - 3 * ss / 4), start);
            p.Add(xo(ff), yo(10000 - ss), start);
            p.Add(xo(kk + d), yo(10000 - ss), start);
            AppendQuarterArc(p, kk + d, 10000 - ss, kk, 10000 - 3 * ss / 4, sw, sh, true, false);
            AppendQuarterArc(p, kk, 10000 - 3 * ss / 4, kk + d, 10000 - ss / 2, sw, sh, false, false);
            AppendQuarterArc(p, ff - d, 10000 - ss / 2, ff, 10000 - ss / 4, sw, sh, true, true);
            // The last arc already ends the outline, so its end point takes the closing flag and
            // no copy of the first point is added.
            p.back().flags = kEndClosedPath;
            break;
        }
        default:
            return kPartNone;
    }
    if (type == 53) MirrorPathPointsY(p.v, ClampToInt(h / 2));
    return PathResult(std::move(p), out);
}

// The vertical scroll; the horizontal one is this built on the exchanged box and transposed.
int Scroll(int part, const Box& b, PresetOutline& out) {
    const auto& a = b.a;
    if (a[0] == 0) return part == 0 ? RectResult(kPartRectangle, 0, 0, b.w, b.h, out) : kPartNone;
    const int64_t w = b.w, h = b.h;
    // The curl is a fraction of the shorter side, sign kept, so a long box does not stretch it.
    // For 2700, t is 1250, t1 half of that, 625, and t2 double, 2500.
    const int64_t s = std::llabs(w) >= std::llabs(h) ? h : w;
    const double t = std::trunc(a[0] * 10000.0 / 21600), t1 = std::trunc(a[0] * 5000.0 / 21600),
                 t2 = std::trunc(a[0] * 20000.0 / 21600);
    const double ds = double(s);
    auto sc = [ds](double v) { return T(ds * v * 0.0001); };
    // 54000000 is 21600 x 2500, so 2500 table units are as long as the curl. With adjust 2700 and
    // s = 2000, r is 0.1 and they give 250, an eighth of s.
    const double r = double(a[0]) * ds / 54000000;
    Points p;
    // Arcs are scaled by s and not by width and height, so they are built around the origin and
    // brought to the real corner afterwards.
    auto moved = [&p](size_t from, int64_t dx, int64_t dy) {
        for (size_t i = from; i < p.size(); ++i) {
            p.v[i].x = ClampToInt(int64_t{p.v[i].x} + dx);
            p.v[i].y = ClampToInt(int64_t{p.v[i].y} + dy);
        }
    };
    switch (part) {
        case 0:
            return RectResult(kPartRectangle, T(1250 * r), h - T(1150 * r), T(2600 * r), h - T(2500 * r),
                              out);
        case 1: {
            static constexpr TemplateFlagged kEnd[] = {
                {1250, 7500, 3},  {1540, 7500, 4},  {1880, 7730, 4}, {1880, 8140, 2},
                {1890, 8520, 4},  {1540, 8750, 4},  {1250, 8750, 2}, {2500, 8750, 2},
                {2500, 10000, 2}, {1250, 10000, 2}, {560, 10000, 4}, {0, 9440, 4},
                {0, 8750, 2},     {0, 8060, 4},     {570, 7500, 4},  {1250, 7500, 0x201A}};
            // y is counted up from the bottom edge, so the roll sits on it whatever the height of
            // the box.
            for (const auto& q : kEnd) p.Add(T(r * q.x), h - T(r * (10000 - q.y)), q.flags);
            break;
        }
        case 2: {
            p.Add(w - sc(t), 0, kPathLine);
            size_t at = p.size();
            AppendQuarterArc(p, -t, -t1, -t - t1, 0, ds, ds, false, true);
            moved(at, w, h);
            // The same arc walked back, shifted by 2t before scaling and by h after it.
            Points back;
            AppendQuarterArc(back, t, -t1, t - t1, 0, ds, ds, false, true);
            for (auto it = back.v.rbegin(); it != back.v.rend(); ++it)
                p.Add(it->x, int64_t{it->y} + h, it->flags);
            at = p.size();
            AppendQuarterArc(p, t, t1, t + t1, 0, ds, ds, false, true);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            break;
        }
        case 3:
            p.Add(sc(t2), sc(t1), kPathLine);
            p.Add(sc(t2), sc(t), kPathLine);
            AppendQuarterArc(p, t2 - t1, t, t2 - t1 - t1 / 2, t - t1 / 2, ds, ds, true, false);
            AppendQuarterArc(p, t2 - t1 - t1 / 2, t - t1 / 2, t2 - t1, t1, ds, ds, false, true);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            break;
        case 4: {
            AppendQuarterArc(p, -t1, 0, 0, t1, ds, ds, true, false);
            AppendQuarterArc(p, 0, t1, -t1, t, ds, ds, false, true);
            // Has to run before the next two arcs: it moves the points added so far to the right
            // edge, while the following ones belong at the left.
            moved(0, w, 0);
            AppendQuarterArc(p, t2 - t1, t, t2, t1, ds, ds, true, false);
            AppendQuarterArc(p, t2, t1, t2 - t1, 0, ds, ds, false, true);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            break;
        }
        default:
            return kPartNone;
    }
    return PathResult(std::move(p), out);
}

int Scrolls(int type, int part, const Box& b, PresetOutline& out) {
    if (type == 97) return Scroll(part, b, out);
    Box swapped = b;
    std::swap(swapped.w, swapped.h);
    const int code = Scroll(part, swapped, out);
    for (auto& q : out.points) std::swap(q.x, q.y);
    // A rectangle result has no points to exchange, so its edges are exchanged instead.
    if (code != kPartPath && code != kPartNone) {
        RECT& r = out.rect;
        r = {r.top, r.left, r.bottom, r.right};
    }
    return code;
}

// The curved ribbon's base curve: a quarter arc rising from the lower left to the middle, its first
// control point on its start point. raise lifts it in template space.
std::array<PathPoint, 4> BaseCurve(double c, double raise) {
    Points a;
    AppendQuarterArc(a, 0, 10000 - raise, 5000, 10000 - raise - c, kUnit, kUnit, false, true);
    a.v[1].x = a.v[0].x, a.v[1].y = a.v[0].y;
    return {a.v[0], a.v[1], a.v[2], a.v[3]};
}

// Piece 0 (before x) or piece 1 (from x on) of a curve; a curve that does not reach x stays whole
// before it and leaves nothing after it, one that starts beyond x the other way round.
std::vector<PathPoint> CutAtX(const std::array<PathPoint, 4>& curve, double x, int piece) {
    const std::vector<PathPoint> whole(curve.begin(), curve.end());
    // The curve rises in x from its first to its last point, so comparing x with these two settles
    // the cases without a crossing before a split is tried.
    if (x >= curve[3].x) return piece == 0 ? whole : std::vector<PathPoint>{};
    if (x <= curve[0].x) return piece == 0 ? std::vector<PathPoint>{} : whole;
    std::array<PathPoint, 4> q = curve;
    const POINT s1{ClampToInt(T(x)), -30000}, s2{ClampToInt(T(x)), 40000};
    const int n = SplitBezierAtLine(std::span<PathPoint, 4>(q), s1, s2, piece);
    if (n == 0) return piece == 0 ? whole : std::vector<PathPoint>{};
    return {q.begin(), q.begin() + n};
}

// Where the curve crosses x.
double YAtX(const std::array<PathPoint, 4>& curve, double x) {
    // The piece before x ends at the crossing, so its last point is the answer. At or before the
    // start there is no such piece and the start's height is used; beyond the end it is the end's
    // height.
    const auto before = CutAtX(curve, x, 0);
    return before.empty() ? curve[0].y : before.back().y;
}

int CurvedRibbon(int type, int part, const Box& b, PresetOutline& out) {
    const auto& a = b.a;
    const double k = std::trunc(a[0] * 10000.0 / 21600), f = std::trunc((a[0] + 2700.0) * 10000 / 21600);
    // Type 107 is folded onto type 108 and turned over at the end. For 108 with 5400, 16200 and
    // 2700, the rise c is 1250, the band thickness d 7500 and the rest g 1250, together 10000.
    // MoveOrdinary limits adjusts 1 and 2 against each other so that dragging either leaves g at 0
    // or more.
    const double a1 = type == 108 ? a[1] : 21600.0 - a[1], a2 = type == 108 ? a[2] : 21600.0 - a[2];
    const double c = std::trunc(a2 * 10000 / 21600), d = std::trunc(a1 * 10000 / 21600);
    const double g = std::trunc((21600 - a2 - a1) * 10000 / 21600);
    const auto base = BaseCurve(c, 0);
    Points p;
    switch (part) {
        case 0:
        case 1: {
            // Scaled once and used twice, forwards as the lower side and backwards, lifted by d,
            // as the upper one, so the two sides match.
            std::vector<PathPoint> edge = CutAtX(base, f, 0);
            ScaleInPlace(edge, b);
            for (const auto& q : edge) p.Add(q);
            const int64_t lift = T(double(b.h) * d / 10000);
            for (auto it = edge.rbegin(); it != edge.rend(); ++it)
                p.Add(it->x, int64_t{it->y} - lift, it->flags);
            // u is the curve's height above the bottom at x = 1270; adding half of d puts the
            // notch midway up the band.
            const double u = 10000 - YAtX(base, 1270);
            p.Add(T(1270 * double(b.w) / 10000), b.h - T(double(b.h) * (u + d / 2) / 10000), kPathLine);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            if (part == 1) MirrorPathPointsX(p.v, ClampToInt(b.w / 2));
            break;
        }
        case 2:
        case 3: {
            // The fold joins the band end at f to the middle panel at k, which lies g higher, so
            // it is a slanted quad with height d at both ends.
            const double yk = YAtX(base, k), yf = YAtX(base, f);
            p.Add(T(k), T(yk - g), kPathLine);
            p.Add(T(f), T(yf), kPathLine);
            p.Add(T(f), T(yf - d), kPathLine);
            p.Add(T(k), T(yk - d - g), kPathLine);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            ScaleInPlace(p.v, b);
            if (part == 3) MirrorPathPointsX(p.v, ClampToInt(b.w / 2));
            break;
        }
        case 4: {
            const auto raised = BaseCurve(c, g);
            std::vector<PathPoint> top = CutAtX(raised, k, 1);
            // Fixed before the loop because top grows inside it. Walking back from the middle with
            // x reflected adds the right half, so the edge runs from k to 10000 - k.
            const size_t n = top.size();
            for (size_t i = n; i-- > 0;)
                top.push_back({ClampToInt(10000 - int64_t{top[i].x}), top[i].y, top[i].flags});
            for (const auto& q : top) p.Add(q);
            for (auto it = top.rbegin(); it != top.rend(); ++it) p.Add(it->x, T(it->y - d), it->flags);
            FinishFlags(p);
            Close(p, kEndClosedPath);
            ScaleInPlace(p.v, b);
            break;
        }
        default:
            return kPartNone;
    }
    // From 10800 in adjust 0, k reaches the curve's end at 5000, CutAtX leaves nothing for part 4,
    // and the part is reported as absent instead of as an empty path.
    if (p.size() < 2) return kPartNone;
    if (type == 107) MirrorPathPointsY(p.v, ClampToInt(b.h / 2));
    return PathResult(std::move(p), out);
}

}  // namespace

int BuildRibbonOutline(int type, int part, const Box& b, PresetOutline& out) {
    switch (type) {
        case 102:
        case 103:
        case 104:
        case 105:
            return CurvedArrow(type, part, b, out);
        case 53:
        case 54:
            return Ribbon(type, part, b, out);
        case 97:
        case 98:
            return Scrolls(type, part, b, out);
        case 107:
        case 108:
            return CurvedRibbon(type, part, b, out);
        default:
            return kPartNone;
    }
}

}  // namespace geometry::preset
