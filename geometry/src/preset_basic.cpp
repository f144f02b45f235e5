// Outlines of the single-part preset shapes: rectangles, ellipses and one closed polygon each.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "geometry/geomath.h"
#include "preset_impl.h"
#include "preset_tables.h"

namespace geometry::preset {

namespace {

// The polygon of an n-pointed seal on a square of side w, stretched to the height h.
Points StarPoints(int n, const Box& b) {
    Points p;
    // Half the side serves as both centre coordinates, because the star is laid out in a w by w
    // square and is stretched to h only at the end.
    const int64_t half = b.w / 2;
    // Outer and inner corners alternate, so the circle is split into 2 * n steps: 22.5 degrees for
    // n = 8.
    const double step = 360.0 / (2 * n);
    // Unrotated x of an inner corner. With a[0] = 10800 it equals half the side, so the inner
    // corners fall on the centre.
    const int64_t inner = T(double(b.a[0]) * double(b.w) / 21600);
    double angle = 0;
    // Sine and cosine of the last angle are kept, as one rotation often repeats the previous one.
    double lastAngle = NAN, c = 1, s = 0;
    auto rotate = [&](int64_t x, int64_t y, double degrees) {
        // NAN compares unequal to every number, so the first call is sure to compute the sine and
        // cosine.
        if (degrees != lastAngle) {
            lastAngle = degrees;
            const double t = degrees * 10 * kTenthsToRadians;
            c = std::cos(t);
            s = std::sin(t);
        }
        const double dx = double(x - half), dy = double(y - half);
        // Turns (x, y) about (half, half). The point (0, half) stays put at 0 degrees and lands on
        // (half, 2 * half) at 90, so the corners run from the left edge towards larger y.
        p.Add(RoundHalfAway(double(half) + dx * c + dy * s), RoundHalfAway(double(half) - dx * s + dy * c),
              kPathLine);
    };
    for (int i = 0; i < n; ++i) {
        // Each corner's angle is cut to whole degrees while the running sum keeps its fraction, so
        // the cuts do not add up: n = 8 gives 0, 22, 45, 67, 90 and so on.
        rotate(0, half, std::trunc(angle));
        rotate(inner, half, std::trunc(angle + step));
        angle += 2 * step;
    }
    // Stretching is needed only when the box is not square, and a zero width is left alone because
    // the ratio would divide by it. With w = 200 and h = 100, a y of 150 becomes 75.
    if (b.w != b.h && b.w != 0)
        for (auto& q : p.v) q.y = ClampToInt(T(double(q.y) * double(b.h) / double(b.w)));
    return p;
}

// Straight lines through the points in order.
void Add(Points& p, std::initializer_list<std::pair<int64_t, int64_t>> list) {
    // Points go after whatever p already holds, all with the same line flag; no start or end is
    // marked here.
    for (auto [x, y] : list) p.Add(x, y, kPathLine);
}

// Polygons, stars and explosions: true when `type` is one of them.
bool BasicPolygon(int type, const Box& b, Points& p) {
    // None of the corner lists written out below repeats its first corner at the end;
    // BuildBasicOutline passes the finished list to PolygonResult.
    const int64_t w = b.w, h = b.h;
    const auto& a = b.a;
    switch (type) {
        case 4:
        case 110: {
            // Template corners run from 0 to 10000 on both axes, unlike the adjustments, which
            // count to 21600.
            const TemplatePoint diamond[] = {{5000, 0}, {10000, 5000}, {5000, 10000}, {0, 5000}};
            ScalePointsAt(p, diamond, b, 0, 0);
            return true;
        }
        case 5:
        case 127:
            // The first adjustment slides the apex along the top edge while the base keeps the
            // full width.
            Add(p, {{b.X(a[0]), 0}, {w, h}, {0, h}});
            return true;
        case 6:
            // The right angle sits at the lower left corner (0, h), and no adjustment is read.
            Add(p, {{0, 0}, {w, h}, {0, h}});
            return true;
        case 7:
        case 111: {
            const int64_t x = b.X(a[0]);
            // The same inset is used at the top left and the bottom right, which keeps the slanted
            // sides parallel. With w = 100 and x = 25 the top runs from 25 to 100 and the bottom
            // from 0 to 75.
            Add(p, {{x, 0}, {w, 0}, {w - x, h}, {0, h}});
            return true;
        }
        case 8:
        case 119: {
            const int64_t x = b.X(a[0]);
            // The bottom edge is drawn in by x at both ends. With w = 100, x = 25 leaves a bottom
            // from 25 to 75, and x = 50 shrinks it to a point.
            Add(p, {{0, 0}, {w, 0}, {w - x, h}, {x, h}});
            return true;
        }
        case 9:
        case 117: {
            const int64_t x = b.X(a[0]);
            // Top and bottom edges are inset by x, while the two side corners stay at half height.
            Add(p, {{x, 0}, {w - x, 0}, {w, h / 2}, {w - x, h}, {x, h}, {0, h / 2}});
            return true;
        }
        case 10: {
            // One adjustment gives both corner cuts, taken once through X and once through Y, so
            // in a box that is not square the two cuts need not be equal.
            const int64_t d = b.X(a[0]), c = b.Y(a[0]);
            Add(p, {{d, 0}, {w - d, 0}, {w, c}, {w, h - c}, {w - d, h}, {d, h}, {0, h - c}, {0, c}});
            return true;
        }
        case 11: {
            // As with the octagon, a single adjustment sets the notch in both directions. The
            // twelve corners start at the upper arm's left end and go clockwise.
            const int64_t f = b.X(a[0]), e = b.Y(a[0]);
            Add(p, {{f, 0},
                    {w - f, 0},
                    {w - f, e},
                    {w, e},
                    {w, h - e},
                    {w - f, h - e},
                    {w - f, h},
                    {f, h},
                    {f, h - e},
                    {0, h - e},
                    {0, e},
                    {f, e}});
            return true;
        }
        case 12:
            // A fixed template: the adjustments play no part in this outline.
            ScalePointsAt(p, Star5(), b, 0, 0);
            return true;
        case 56:
            ScalePointsAt(p, Pentagon(), b, 0, 0);
            return true;
        case 58:
            // StarPoints returns a new list that replaces p instead of adding to it, so anything
            // already in p would be lost. BuildBasicOutline passes an empty list.
            p = StarPoints(8, b);
            return true;
        case 59:
            p = StarPoints(16, b);
            return true;
        case 60:
            p = StarPoints(32, b);
            return true;
        case 92:
            // The point counts do not follow the order of the type numbers: 58, 59, 60 and 92 have
            // 8, 16, 32 and 24 points.
            p = StarPoints(24, b);
            return true;
        case 71:
            ScalePointsAt(p, Explosion1(), b, 0, 0);
            return true;
        case 72:
            ScalePointsAt(p, Explosion2(), b, 0, 0);
            return true;
        case 112: {
            const int64_t q = b.X(a[0]);
            // The two inner uprights are drawn by going up to the top edge and straight back down,
            // at q and at w - q. Such a detour encloses no area, so one closed polygon shows a
            // rectangle with two lines in it. Dropping the repeated points would break the frame.
            Add(p,
                {{0, 0}, {0, h}, {q, h}, {q, 0}, {q, h}, {w - q, h}, {w - q, 0}, {w - q, h}, {w, h}, {w, 0}});
            return true;
        }
        case 113: {
            // Both inner lines come from the first adjustment, q down from the top and x in from
            // the left. As in the case above, the outline runs along each line and back again.
            const int64_t q = b.Y(a[0]), x = b.X(a[0]);
            Add(p, {{0, 0}, {0, q}, {w, q}, {0, q}, {0, h}, {x, h}, {x, 0}, {x, h}, {w, h}, {w, 0}});
            return true;
        }
        case 118:
            // The top edge slopes from the adjusted height on the left up to the right corner.
            Add(p, {{0, b.Y(a[0])}, {w, 0}, {w, h}, {0, h}});
            return true;
        case 121:
            // A rectangle whose upper left corner is cut off. The same adjustment sets the cut on
            // both edges, and the closing side is the cut itself.
            Add(p, {{0, b.Y(a[0])}, {0, h}, {w, h}, {w, 0}, {b.X(a[0]), 0}});
            return true;
        case 125:
            // The order of the corners matters: both long sides are diagonals that cross in the
            // middle, which leaves two triangles meeting at a point. Listing the corners around
            // the box would give a plain rectangle.
            Add(p, {{0, 0}, {w, h}, {0, h}, {w, 0}});
            return true;
        case 128:
            // The triangle stands on its point, at the middle of the bottom edge.
            Add(p, {{0, 0}, {w, 0}, {w / 2, h}});
            return true;
        case 177: {
            // The straight sides end at y, and from there both edges run to the middle of the
            // bottom.
            const int64_t y = b.Y(a[0]);
            Add(p, {{0, 0}, {0, y}, {w / 2, h}, {w, y}, {w, 0}});
            return true;
        }
        case 187: {
            // The adjustment is mapped to the inset of the inner corners, in units of 21600 per
            // side: 0 gives 3240 and 8100 gives 8910. The offset keeps the inner corners off the
            // box corners when the adjustment is 0.
            const double s = std::trunc(a[0] * 0.7 + 3240);
            const int64_t g = b.X(s), k = b.Y(s);
            Add(p, {{w / 2, 0},
                    {w - g, k},
                    {w, h / 2},
                    {w - g, h - k},
                    {w / 2, h},
                    {g, h - k},
                    {0, h / 2},
                    {g, k}});
            return true;
        }
        // Nothing has been added to p at this point, so the caller can offer the same list to the
        // next family.
        default:
            return false;
    }
}

// Block arrows: true when `type` is one of them.
bool BlockArrow(int type, const Box& b, Points& p) {
    const int64_t w = b.w, h = b.h;
    const auto& a = b.a;
    switch (type) {
        case 13: {
            // The first adjustment is where the head begins, the second the upper edge of the
            // shaft; the lower edge mirrors it. With h = 100 and y = 25 the shaft runs from 25 to
            // 75.
            const int64_t x = b.X(a[0]), y = b.Y(a[1]);
            Add(p, {{0, y}, {x, y}, {x, 0}, {w, h / 2}, {x, h}, {x, h - y}, {0, h - y}});
            return true;
        }
        case 15: {
            // There is no separate shaft: the body has the full height up to x and then narrows to
            // the tip.
            const int64_t x = b.X(a[0]);
            Add(p, {{0, 0}, {x, 0}, {w, h / 2}, {x, h}, {0, h}});
            return true;
        }
        case 55: {
            const int64_t x = b.X(a[0]);
            // The notch on the left is as deep as the head is long, w - x, so the back edge runs
            // parallel to the front. With w = 100 and x = 75 the notch point is at 25.
            Add(p, {{0, 0}, {x, 0}, {w, h / 2}, {x, h}, {0, h}, {w - x, h / 2}});
            return true;
        }
        case 66: {
            // Here the head lies between the left edge and m, so m is the head's length itself and
            // not its distance from the far side.
            const int64_t m = b.X(a[0]), l = b.Y(a[1]);
            Add(p, {{0, h / 2}, {m, 0}, {m, l}, {w, l}, {w, h - l}, {m, h - l}, {m, h}});
            return true;
        }
        case 67: {
            // For the vertical arrows the first adjustment is a height and the second a width, the
            // reverse of the horizontal arrows above.
            const int64_t t = b.Y(a[0]), o = b.X(a[1]);
            Add(p, {{w / 2, h}, {0, t}, {o, t}, {o, 0}, {w - o, 0}, {w - o, t}, {w, t}});
            return true;
        }
        case 68: {
            const int64_t v = b.Y(a[0]), u = b.X(a[1]);
            Add(p, {{w / 2, 0}, {w, v}, {w - u, v}, {w - u, h}, {u, h}, {u, v}, {0, v}});
            return true;
        }
        case 69: {
            // Head length and shaft edge are given for the left and upper side, and the others are
            // mirrored with w - j and h - k.
            const int64_t j = b.X(a[0]), k = b.Y(a[1]);
            Add(p, {{0, h / 2},
                    {j, 0},
                    {j, k},
                    {w - j, k},
                    {w - j, 0},
                    {w, h / 2},
                    {w - j, h},
                    {w - j, h - k},
                    {j, h - k},
                    {j, h}});
            return true;
        }
        case 70: {
            // The first adjustment stays horizontal here, so it sets the shaft's side, and the
            // second sets the head length. In the horizontal double arrow just above, the roles
            // are the other way round.
            const int64_t k = b.X(a[0]), l = b.Y(a[1]);
            Add(p, {{w / 2, 0},
                    {w, l},
                    {w - k, l},
                    {w - k, h - l},
                    {w, h - l},
                    {w / 2, h},
                    {0, h - l},
                    {k, h - l},
                    {k, l},
                    {0, l}});
            return true;
        }
        case 76: {
            // Each adjustment is taken in both directions so that one set serves all four arms.
            // The first places the outer corners of the heads, the second the edges of the shafts,
            // the third the depth of the heads.
            const int64_t r = b.X(a[0]), q = b.Y(a[0]), pp = b.X(a[1]), o = b.Y(a[1]), m = b.X(a[2]),
                          n = b.Y(a[2]);
            // Six corners per quarter, clockwise from the top tip; each row mirrors the others
            // through w - and h -.
            Add(p,
                {{w / 2, 0}, {w - r, n},     {w - pp, n},    {w - pp, o},     {w - m, o},      {w - m, q},
                 {w, h / 2}, {w - m, h - q}, {w - m, h - o}, {w - pp, h - o}, {w - pp, h - n}, {w - r, h - n},
                 {w / 2, h}, {r, h - n},     {pp, h - n},    {pp, h - o},     {m, h - o},      {m, h - q},
                 {0, h / 2}, {m, q},         {m, o},         {pp, o},         {pp, n},         {r, n}});
            return true;
        }
        case 89: {
            // Half the width and half the height of the two heads, which reach from a[0] to the
            // far edge. With w = 21600 and a[0] = 9000, u is 6300 and the upward arrow's centre
            // line c is 15300.
            const int64_t u = T(double(w) * (21600.0 - a[0]) * 0.5 / 21600),
                          v = T(double(h) * (21600.0 - a[0]) * 0.5 / 21600), c = w - u;
            const int64_t ox = b.X(a[1]), oy = b.Y(a[1]), hy = b.Y(a[2]), hx = b.X(a[2]);
            // Only one edge of each shaft is adjustable; the other is its mirror image about the
            // centre line, 2 * c - ox for the upright and 2 * (h - v) - oy for the bar.
            Add(p, {{c, 0},
                    {w, hy},
                    {ox, hy},
                    {ox, oy},
                    {hx, oy},
                    {hx, h},
                    {0, h - v},
                    {hx, h - 2 * v},
                    {hx, 2 * (h - v) - oy},
                    {2 * c - ox, 2 * (h - v) - oy},
                    {2 * c - ox, hy},
                    {w - 2 * u, hy}});
            return true;
        }
        case 90: {
            // Widened to 64 bits before the subtraction, so an extreme adjustment cannot overflow
            // it.
            const int64_t rest = 21600 - int64_t{a[0]};
            const int64_t u = T(double(w) * double(rest) * 0.5 / 21600), c = w - u;
            const int64_t ox = b.X(a[1]), hy = b.Y(a[2]);
            // The bar's share of the head: 0 when the head fills the box (nothing left to divide).
            const int64_t divisor = rest - rest / 2;
            // Ties the bar's thickness to the upright's. With h = 21600, a[0] = 9000 and a[1] =
            // 18000, rest is 12600 and t is 12600 * 2700 / 6300 = 5400, twice the 2700 between the
            // centre line and the upright's edge.
            const int64_t t = divisor == 0
                                  ? 0
                                  : T(double(T(double(h) * double(rest) / 21600)) *
                                      (double(a[1]) - double(a[0]) - double(rest / 2)) / double(divisor));
            Add(p, {{c, 0},
                    {w, hy},
                    {ox, hy},
                    {ox, h},
                    {0, h},
                    {0, h - t},
                    {2 * c - ox, h - t},
                    {2 * c - ox, hy},
                    {w - 2 * u, hy}});
            return true;
        }
        case 94: {
            const int64_t x = b.X(a[0]), y = b.Y(a[1]);
            // Position of the notch on the 21600 scale, counted back from the right edge. The
            // order of the tests matters: a[0] = 0 is settled first, whatever a[1] holds.
            int64_t e;
            if (a[0] == 0)
                e = 2 * int64_t{a[1]};
            else if (a[1] == 0)
                e = a[0];
            else if (a[0] == 21600 || a[1] == 10800)
                e = 21600;
            else
                e = T(a[1] * 1.4 + a[0] * 0.65);
            // The weighted sum can leave the scale: a[0] = 20000 and a[1] = 10000 give about
            // 27000, which is cut to 21600.
            e = std::clamp<int64_t>(e, 0, 21600);
            const int64_t n = w - b.X(double(e));
            Add(p, {{0, y}, {x, y}, {x, 0}, {w, h / 2}, {x, h}, {x, h - y}, {0, h - y}, {n, h / 2}});
            return true;
        }
        case 182: {
            // Here m is half the height of the side heads, k half the thickness of the bar, i the
            // length of the side heads and r the bar's centre line. With h = 216 and a[0] = 5800,
            // m is 70, so r is 146 and the side heads span 76 to 216.
            const int64_t bb = b.X(a[0]), m = T(double(h) * (10800.0 - a[0]) * 1.4 / 21600), l = b.X(a[1]),
                          k = T(double(h) * (10800.0 - a[1]) / 21600), j = b.Y(a[2]),
                          i = T(double(w) * a[2] * 0.75 / 21600), r = h - m;
            Add(p, {{w / 2, 0},
                    {w - bb, j},
                    {w - l, j},
                    {w - l, r - k},
                    {w - i, r - k},
                    {w - i, h - 2 * m},
                    {w, r},
                    {w - i, h},
                    {w - i, r + k},
                    {i, r + k},
                    {i, h},
                    {0, r},
                    {i, h - 2 * m},
                    {i, r - k},
                    {l, r - k},
                    {l, j},
                    {bb, j}});
            return true;
        }
        default:
            return false;
    }
}

// Arrow callouts: a box with arrows on one, two or four sides.
bool ArrowCallout(int type, const Box& b, Points& p) {
    const int64_t w = b.w, h = b.h;
    const auto& a = b.a;
    switch (type) {
        case 77:
        case 78: {
            // In order, the adjustments place the box's edge, the head's upper corner, the base of
            // the head and the shaft's upper edge.
            const int64_t s = b.X(a[0]), bb = b.Y(a[1]), t = b.X(a[2]), v = b.Y(a[3]);
            // Both directions share one corner list, with only the back edge and the tip
            // exchanged. Adjustments are positions from the left in either case: with w = 100,
            // type 77 and s = 40 make a box from 40 to 100, type 78 and s = 60 one from 0 to 60.
            const int64_t back = type == 77 ? w : 0, tip = type == 77 ? 0 : w;
            Add(p, {{back, 0},
                    {s, 0},
                    {s, v},
                    {t, v},
                    {t, bb},
                    {tip, h / 2},
                    {t, h - bb},
                    {t, h - v},
                    {s, h - v},
                    {s, h},
                    {back, h}});
            return true;
        }
        case 79:
        case 80: {
            const int64_t s = b.Y(a[0]), bb = b.X(a[1]), t = b.Y(a[2]), z = b.X(a[3]);
            // Same exchange as for the horizontal pair, with heights counted from the top whether
            // the arrow points up or down.
            const int64_t back = type == 79 ? h : 0, tip = type == 79 ? 0 : h;
            Add(p, {{w, back},
                    {w, s},
                    {w - z, s},
                    {w - z, t},
                    {w - bb, t},
                    {w / 2, tip},
                    {bb, t},
                    {z, t},
                    {z, s},
                    {0, s},
                    {0, back}});
            return true;
        }
        case 81: {
            // The box lies between e and w - e; the adjustments describe the left arrow and the
            // right one is mirrored.
            const int64_t e = b.X(a[0]), d = b.Y(a[1]), c = b.X(a[2]), bb = b.Y(a[3]);
            Add(p, {{w - e, 0},
                    {e, 0},
                    {e, bb},
                    {c, bb},
                    {c, d},
                    {0, h / 2},
                    {c, h - d},
                    {c, h - bb},
                    {e, h - bb},
                    {e, h},
                    {w - e, h},
                    {w - e, h - bb},
                    {w - c, h - bb},
                    {w - c, h - d},
                    {w, h / 2},
                    {w - c, d},
                    {w - c, bb},
                    {w - e, bb}});
            return true;
        }
        case 82: {
            // The layout of the case above turned upright: heights come from the first and third
            // adjustments, widths from the second and fourth.
            const int64_t j = b.Y(a[0]), i = b.X(a[1]), g = b.Y(a[2]), f = b.X(a[3]);
            Add(p, {{w, h - j},
                    {w, j},
                    {w - f, j},
                    {w - f, g},
                    {w - i, g},
                    {w / 2, 0},
                    {i, g},
                    {f, g},
                    {f, j},
                    {0, j},
                    {0, h - j},
                    {f, h - j},
                    {f, h - g},
                    {i, h - g},
                    {w / 2, h},
                    {w - i, h - g},
                    {w - f, h - g},
                    {w - f, h - j}});
            return true;
        }
        case 83: {
            // All four adjustments are used in both directions: the box's corner, the outer
            // corners of the heads, the depth of the heads and the edges of the shafts.
            const int64_t qx = b.X(a[0]), qy = b.Y(a[0]), px = b.X(a[1]), py = b.Y(a[1]), mx = b.X(a[2]),
                          my = b.Y(a[2]), sx = b.X(a[3]), sy = b.Y(a[3]);
            Add(p, {{w / 2, 0},       {w - px, my},     {w - sx, my},     {w - sx, qy},     {w - qx, qy},
                    {w - qx, sy},     {w - mx, sy},     {w - mx, py},     {w, h / 2},       {w - mx, h - py},
                    {w - mx, h - sy}, {w - qx, h - sy}, {w - qx, h - qy}, {w - sx, h - qy}, {w - sx, h - my},
                    {w - px, h - my}, {w / 2, h},       {px, h - my},     {sx, h - my},     {sx, h - qy},
                    {qx, h - qy},     {qx, h - sy},     {mx, h - sy},     {mx, h - py},     {0, h / 2},
                    {mx, py},         {mx, sy},         {qx, sy},         {qx, qy},         {sx, qy},
                    {sx, my},         {px, my}});
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// Builds the single part of a basic shape and returns its code, or kPartNone for a type that none
// of the three families knows.
int BuildBasicOutline(int type, const Box& b, PresetOutline& out) {
    const int64_t w = b.w, h = b.h;
    Points p;
    switch (type) {
        case 1:
        case 109:
            return RectResult(kPartRectangle, 0, 0, w, h, out);
        case 2:
        case 176:
            return RectResult(kPartRoundRect, 0, 0, w, h, out);
        case 3:
        case 120:
            return RectResult(kPartEllipse, 0, 0, w, h, out);
        case 126: {
            // Closed back to its second point: the first point only starts the bar.
            Add(p, {{w, h / 2}, {0, h / 2}, {w / 2, h}, {w, h / 2}, {w / 2, 0}});
            // The flags are set first; the two lines after it change just the last point's
            // coordinates, so its flags stay.
            SetPolygonFlags(p.v);
            p.v.back().x = p.v[1].x;
            p.v.back().y = p.v[1].y;
            return PathResult(std::move(p), out);
        }
        default:
            break;
    }
    // The families are tried in turn on the same list, stopping at the first match. A family that
    // returns false has added nothing, so no stray points reach the next one.
    if (!BasicPolygon(type, b, p) && !BlockArrow(type, b, p) && !ArrowCallout(type, b, p)) return kPartNone;
    if (p.size() == 0) return kPartNone;
    return PolygonResult(std::move(p), out);
}

}  // namespace geometry::preset
