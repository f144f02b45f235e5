/*
 * Draws gradient fills, either with one graphics brush or as solid bands laid over a background.
 * The fill record becomes a ramp of two end colours; the band route then measures the box, picks a
 * band count, places the colour stops on band numbers and passes the work to a routine for the
 * shape. In linear, circular and square fills the start colour lies outside and the end colour at
 * the centre, painted from the outside in. The stops must be placed with the same band count as
 * the drawing uses. Angles are tenths of a degree.
 */
#include "render/gradient_fill.h"

#include <algorithm>
#include <cmath>

#include "geometry/color.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/graphics.h"
#include "platform/picture_bitmap.h"
#include "render/gdipluspainter.h"
#include "platform/region.h"
#include "render/draw_context.h"
#include "render/gdipluspainter.h"
#include "render/painter.h"

namespace render {

using docmodel::GradientFill;
using geometry::TruncToInt;

namespace {

// The low six bits of style give the shape. Bits 0x40 and 0x80 are flags read by GradientEnds, so
// they must be masked off before comparing.
int Kind(const GradientFill& f) {
    return f.style & 0x3F;
}

// Brings an angle into 0 to 3599, the range the tests in LinearBands and BrushFill rely on. For
// -4000 the first step gives -400, the remainder keeps it and the return yields 3200.
int NormalisedAngle(int a) {
    if (a < 0) a += 3600;
    if (a >= 3600) a -= 3600;
    // One step, as the record is stored; anything still out of range is brought in whole.
    a %= 3600;
    return a < 0 ? a + 3600 : a;
}

// Moves each channel t/n of the way from a to b; n must not be zero. The division drops the
// fraction, so 0 to 255 at 1/4 gives 63.
COLORREF Mix(COLORREF a, COLORREF b, int t, int n) {
    const auto ch = [&](int u, int v) { return static_cast<uint8_t>(u + (v - u) * t / n); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

struct Geometry {
    int w = 0, h = 0;  // box size
    // L runs from the centre to the outer edge, Io is the margin at that edge, Ii the one at the
    // centre, and Lr the ramp between them, in pixels. For the angular shape the last three are
    // tenths of a degree within a half turn, and L stays 0.
    int L = 0, Ii = 0, Io = 0, Lr = 0;
    int F = 0, G = 0;  // centre point in device pixels
};

Geometry Measure(const GradientFill& f, const RECT& box, bool preview) {
    Geometry g;
    // A fill's box includes its right and bottom pixels, hence the added 1; a preview's rectangle
    // excludes them.
    g.w = box.right - box.left + (preview ? 0 : 1);
    g.h = box.bottom - box.top + (preview ? 0 : 1);
    const int cx = g.w * f.value32 / 100, cy = g.h * f.value34 / 100;
    const double r = f.value40 * geometry::kTenthsToRadians;
    const int cosA = geometry::RoundToInt(std::cos(r) * 1000), sinA = geometry::RoundToInt(std::sin(r) * 1000);
    const int kind = Kind(f);
    if (kind == kGradientLinear) {
        // The corner furthest from the centre, measured across the bands, sets L. In a preview of
        // 100 by 50 centred at 50 percent, angle 0 gives 25 and angle 900 gives 50. The 64-bit
        // products keep large boxes from overflowing.
        const int corners[4][2] = {{0, 0}, {g.w, 0}, {0, g.h}, {g.w, g.h}};
        for (const auto& c : corners)
            g.L = std::max(g.L, std::abs(int((int64_t(c[0] - cx) * sinA + int64_t(c[1] - cy) * cosA) / 1000)));
    } else if (kind == kGradientCircular || kind == kGradientSquare) {
        if (g.w / 2 > 0 && g.h / 2 > 0) {
            const int dx = std::max(std::abs(g.w - cx), cx), dy = std::max(std::abs(g.h - cy), cy);
            // A circle has to reach the furthest corner, a square just the furthest side: centred
            // in 100 by 100 they get 70 and 50.
            g.L = kind == kGradientCircular ? TruncToInt(std::sqrt(double(dx) * dx + double(dy) * dy)) : std::max(dx, dy);
        }
    }
    if (kind == kGradientAngular) {
        // One percent of a half turn is 18 tenths of a degree. Lr may go negative here, which
        // AngularBands handles as a ramp without room.
        g.Ii = f.marginHigh * 18;
        g.Io = f.marginLow * 18;
        g.Lr = 1800 - g.Ii - g.Io;
    } else {
        g.Ii = g.L * f.marginHigh / 100;
        g.Io = g.L * f.marginLow / 100;
        g.Lr = std::max(0, g.L - g.Ii - g.Io);
    }
    g.F = box.left + g.w * f.value32 / 100;
    g.G = box.top + g.h * f.value34 / 100;
    return g;
}

// Sutherland-Hodgman against the four sides of r (right and bottom inclusive).
std::vector<POINT> CutToRect(std::vector<POINT> poly, const RECT& r) {
    // Every pass replaces poly with the part inside one side, and the next pass works on that
    // result. A crossing point is added wherever an edge changes sides.
    const auto pass = [&](auto inside, auto cross) {
        std::vector<POINT> out;
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const POINT a = poly[i], b = poly[(i + 1) % n];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    // Called for edges whose ends lie on opposite sides of the line, so the divisor is not zero;
    // the same holds for atY.
    const auto atX = [](POINT a, POINT b, int x) {
        return POINT{x, TruncToInt(a.y + (double(b.y) - a.y) * (x - a.x) / (double(b.x) - a.x))};
    };
    const auto atY = [](POINT a, POINT b, int y) {
        return POINT{TruncToInt(a.x + (double(b.x) - a.x) * (y - a.y) / (double(b.y) - a.y)), y};
    };
    pass([&](POINT p) { return p.x >= r.left; }, [&](POINT a, POINT b) { return atX(a, b, r.left); });
    pass([&](POINT p) { return p.x <= r.right; }, [&](POINT a, POINT b) { return atX(a, b, r.right); });
    pass([&](POINT p) { return p.y >= r.top; }, [&](POINT a, POINT b) { return atY(a, b, r.top); });
    pass([&](POINT p) { return p.y <= r.bottom; }, [&](POINT a, POINT b) { return atY(a, b, r.bottom); });
    return poly;
}

// Paints the bands on a painter; the preview draws whole polygons inside a clip it set itself.
struct BandPainter {
    KPainter& p;
    // Right and bottom are inclusive, so code that needs exclusive edges adds 1.
    RECT paint;
    const platform::Region* clip;
    bool cut;

    // Relies on the caller having pushed a null pen, or the bands would get outlines. With a clip,
    // the band is intersected as a region and the painter's own clip stays untouched.
    void Polygon(std::vector<POINT> poly, COLORREF c) {
        if (cut) poly = CutToRect(std::move(poly), paint);
        if (poly.size() < 3) return;
        if (clip) {
            platform::Region band = platform::Region::Polygon(poly.data(), int(poly.size()), platform::ALTERNATE);
            band.Combine(band, *clip, platform::RGN_AND);
            p.FillRgn(&band, c, 0);
            return;
        }
        p.PushSolidBrush(c, 0);
        p.Polygon(poly.data(), int(poly.size()));
        p.PopBrush();
    }
    // Takes exclusive right and bottom edges and limits r to paint whatever cut says.
    void Rect(RECT r, COLORREF c) {
        r.left = std::max(r.left, paint.left);
        r.top = std::max(r.top, paint.top);
        r.right = std::min(r.right, paint.right + 1);
        r.bottom = std::min(r.bottom, paint.bottom + 1);
        if (r.right <= r.left || r.bottom <= r.top) return;
        if (clip) {
            platform::Region band = platform::Region::Rect(r);
            band.Combine(band, *clip, platform::RGN_AND);
            p.FillRgn(&band, c, 0);
            return;
        }
        p.PushSolidBrush(c, 0);
        p.Rectangle(r.left, r.top, r.right, r.bottom);
        p.PopBrush();
    }
};

// Turns a point around (F, G), counter-clockwise on screen because y grows downwards: a point 10
// to the right, turned by 900, lands 10 above.
POINT Rotate(double x, double y, int F, int G, int angle) {
    const double r = angle * geometry::kTenthsToRadians, c = std::cos(r), s = std::sin(r);
    const double dx = x - F, dy = y - G;
    return {TruncToInt(F + dx * c + dy * s), TruncToInt(G + dy * c - dx * s)};
}

// Paints nested strips centred on (F, G), each narrower one over the last. With L 100, no margins
// and n 9, s is 1000 hundredths of a pixel, so t = 1 spans -90 to 90 and t = 9 spans -10 to 10.
void LinearBands(BandPainter& bp, const GradientRamp& ramp, const Geometry& g, int angle, int n, bool preview) {
    // The strips are symmetric about the centre, so a half turn changes nothing and the angle
    // folds into 0 to 1799.
    const int D = angle >= 1800 ? angle - 1800 : angle;
    const int64_t s = int64_t(g.Lr) * 100 / (n + 1);
    // Band rectangles reach beyond the paint rectangle so that a rotated band still spans it.
    const double reach = double(bp.paint.right - bp.paint.left) + (bp.paint.bottom - bp.paint.top) + g.w + g.h + 4;
    // Strips nearer to level start from horizontal edges and turn by the full angle. The others
    // start from vertical edges and turn by D - 900, so 900 needs no turning.
    const bool horizontal = D < 451 || D > 1350;
    for (int t = (horizontal && !preview) ? 0 : 1; t <= n; ++t) {
        const COLORREF c = GetGradientBandColour(ramp, t, n);
        const double lo = -g.L + double(t * s) / 100 + g.Io, hi = g.L - double(t * s) / 100 - g.Io;
        if (lo > hi) break;
        if (horizontal) {
            const double y0 = g.G + std::trunc(lo), y1 = g.G + std::trunc(hi);
            if (D == 0) {
                bp.Rect({bp.paint.left, int(y0), bp.paint.right + 1, int(y1)}, c);
                continue;
            }
            bp.Polygon({Rotate(g.F - reach, y0, g.F, g.G, angle), Rotate(g.F + reach, y0, g.F, g.G, angle),
                        Rotate(g.F + reach, y1, g.F, g.G, angle), Rotate(g.F - reach, y1, g.F, g.G, angle)},
                       c);
        } else {
            const double x0 = g.F + std::trunc(lo), x1 = g.F + std::trunc(hi);
            const int a = D - 900;
            bp.Polygon({Rotate(x0, g.G - reach, g.F, g.G, a), Rotate(x1, g.G - reach, g.F, g.G, a),
                        Rotate(x1, g.G + reach, g.F, g.G, a), Rotate(x0, g.G + reach, g.F, g.G, a)},
                       c);
        }
    }
}

// The polygon from the centre along the ray at a1 to the box border, counter-clockwise along the
// border through the corners passed, to the ray at a2 and back.
std::vector<POINT> Wedge(const RECT& box, int F, int G, int a1, int a2) {
    // Finds where a ray leaves the box, as the shortest distance to a side it heads for. dy is
    // negated because y grows downwards, and components near zero are skipped to avoid dividing by
    // them.
    const auto border = [&](double angle) {
        const double r = angle * geometry::kTenthsToRadians, dx = std::cos(r), dy = -std::sin(r);
        double t = 1e18;
        if (dx > 1e-12) t = std::min(t, (box.right - F) / dx);
        if (dx < -1e-12) t = std::min(t, (box.left - F) / dx);
        if (dy > 1e-12) t = std::min(t, (box.bottom - G) / dy);
        if (dy < -1e-12) t = std::min(t, (box.top - G) / dy);
        if (t > 1e17) t = 0;
        return POINT{TruncToInt(F + dx * t), TruncToInt(G + dy * t)};
    };
    while (a2 < a1) a2 += 3600;
    std::vector<POINT> poly{{F, G}, border(a1)};
    const POINT corners[4] = {{box.right, box.top}, {box.left, box.top}, {box.left, box.bottom}, {box.right, box.bottom}};
    std::vector<std::pair<double, POINT>> passed;
    for (const POINT& c : corners) {
        // atan2 gives -1800 to 1800, so full turns are added until the corner is at or past a1.
        // From 0 to 900 in a centred square, just the upper right corner at 450 is passed.
        double ca = std::atan2(double(G) - c.y, double(c.x) - F) / geometry::kTenthsToRadians;
        while (ca < a1) ca += 3600;
        if (ca < a2) passed.push_back({ca, c});
    }
    // The corners must follow by angle, or the outline would cross itself.
    std::sort(passed.begin(), passed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& c : passed) poly.push_back(c.second);
    poly.push_back(border(a2));
    return poly;
}

// Paints mirrored pairs of wedges on both sides of direction A, then one wedge opposite it. With
// Ii 0, Lr 1800 and m 8, s is 200: t = 1 covers A + 200 to A + 400 and its mirror image, and the
// last wedge covers A + 1600 to A + 2000. The sector around A keeps the background.
void AngularBands(BandPainter& bp, const GradientRamp& ramp, const Geometry& g, const RECT& box, int A, int m) {
    const int s = g.Lr / (m + 1);
    // With less than a tenth of a degree per step there is no ramp to show, so one wedge in the
    // start colour covers everything but the inner margin.
    if (s <= 0) {
        bp.Polygon(Wedge(box, g.F, g.G, A + g.Ii, A - g.Ii + 3600), GetGradientBandColour(ramp, 0, m));
        return;
    }
    for (int t = 1; t <= m - 1; ++t) {
        const COLORREF c = GetGradientBandColour(ramp, t, m);
        bp.Polygon(Wedge(box, g.F, g.G, A + g.Ii + t * s, A + g.Ii + (t + 1) * s), c);
        int b1 = A - g.Ii - (t + 1) * s, b2 = A - g.Ii - t * s;
        if (b1 < 0) b1 += 3600, b2 += 3600;
        bp.Polygon(Wedge(box, g.F, g.G, b1, b2), c);
    }
    bp.Polygon(Wedge(box, g.F, g.G, A + g.Ii + m * s, A - g.Ii - m * s + 3600), GetGradientBandColour(ramp, m, m));
}

// Paints shrinking circles or squares over one another. With L 70, no margins and n 6 the radii
// are 60, 50 and so on down to 10.
void RoundBands(KPainter& p, BandPainter& bp, const GradientRamp& ramp, const Geometry& g, bool circular, int n,
                bool preview) {
    const int64_t s = int64_t(g.Lr) * 100 / (n + 1);
    // Steps under a hundredth of a pixel collapse into one shape at the outer radius, in the start
    // colour for a fill and the end colour for a preview.
    if (s < 1) {
        const int r = g.L - g.Io;
        if (r <= 0) return;
        const COLORREF c = GetGradientBandColour(ramp, preview ? n : 0, n);
        platform::Region shape = circular ? platform::Region::Ellipse(g.F - r, g.G - r, g.F + r, g.G + r)
                                          : platform::Region::Rect(g.F - r, g.G - r, g.F + r, g.G + r);
        shape.Combine(shape, platform::Region::Rect(bp.paint.left, bp.paint.top, bp.paint.right + 1, bp.paint.bottom + 1),
                      platform::RGN_AND);
        if (bp.clip) shape.Combine(shape, *bp.clip, platform::RGN_AND);
        p.FillRgn(&shape, c, 0);
        return;
    }
    const bool clipped = bp.clip != nullptr;
    // The loop draws shapes directly instead of as regions, so the clip goes onto the painter and
    // must be popped after the loop.
    if (clipped) {
        p.PushCurrentClip();
        p.SelectClipRgn(bp.clip, platform::RGN_AND);
    }
    for (int t = 1; t <= n; ++t) {
        const int r = TruncToInt(g.L - g.Io - double(t * s) / 100);
        if (r <= 0) break;
        p.PushSolidBrush(GetGradientBandColour(ramp, t, n), 0);
        if (circular)
            p.Ellipse(g.F - r, g.G - r, g.F + r, g.G + r);
        else
            p.Rectangle(g.F - r, g.G - r, g.F + r, g.G + r);
        p.PopBrush();
    }
    if (clipped) p.PopCurrentClip();
}

uint32_t Argb(COLORREF c, int alpha) {
    return platform::MakeArgb(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Uses just the ramp's ends and the centre; margins and colour stops have no effect on this route.
void BrushFill(KGdiPlusPainter& gp, const GradientFill& f, const GradientRamp& ramp, const RECT& box,
               const platform::GPath* path) {
    platform::Graphics* g = gp.GetGraphics();
    if (!g) return;
    const uint32_t S = Argb(ramp.start, ramp.startAlpha), E = Argb(ramp.end, ramp.endAlpha);
    const float x0 = float(box.left), y0 = float(box.top), x1 = float(box.right), y1 = float(box.bottom);
    platform::GPath target;
    if (path)
        target = *path;
    else
        target.AddRectangle({x0 - 0.5f, y0 - 0.5f, x1 - x0 + 1, y1 - y0 + 1});  // the pixels x0..x1, y0..y1
    const int kind = Kind(f);
    const bool wasAa = g->AntiAlias();
    if (!path) g->SetAntiAlias(false);
    if (kind == kGradientLinear) {
        // The angle merely selects one of four axes: vertical, horizontal or either diagonal.
        // Angles 300 and 600 therefore look alike.
        const int a = NormalisedAngle(f.value40);
        platform::PointF p1{x0, y0}, p2{x0, y1};
        int c = f.value34;
        if (a == 900 || a == 2700) {
            p2 = {x1, y0};
            c = f.value32;
        } else if ((a >= 1 && a <= 899) || (a >= 1801 && a <= 2699)) {
            p2 = {x1, y1};
        } else if (a != 0 && a != 1800) {
            p1 = {x0, y1 - 1};
            p2 = {x1, y0 - 1};
        }
        platform::GBrush brush = platform::GBrush::LinearGradient(p1, p2, S, E);
        // c is the percentage along the axis where the end colour sits. At 0 the two colours trade
        // places, at 100 the plain brush fits, and at 30 the blend runs S, E, S with E at 0.3.
        if (c == 0) {
            brush = platform::GBrush::LinearGradient(p1, p2, E, S);
        } else if (c != 100) {
            const float pos[3] = {0.0f, float(c) / 100.0f, 1.0f};
            const uint32_t cols[3] = {S, E, S};
            brush = platform::GBrush::LinearGradientBlend(p1, p2, pos, cols, 3);
        }
        g->FillPath(brush, target);
    } else {
        platform::GPath shape;
        if (kind == kGradientSquare) {
            shape.AddRectangle({x0, y0, x1 - x0, y1 - y0});
        } else if (kind == kGradientCircular) {
            // Adding a quarter of the box on every side turns a width of 100 into 150, enough for
            // the ellipse to cover the box's corners.
            const float qw = (x1 - x0) / 4, qh = (y1 - y0) / 4;
            shape.AddEllipse({x0 - qw, y0 - qh, x1 - x0 + 2 * qw, y1 - y0 + 2 * qh});
        } else {
            shape = target;
        }
        const platform::PointF centre{float(TruncToInt(x0 + (x1 - x0) * f.value32 / 100.0)),
                                      float(TruncToInt(y0 + (y1 - y0) * f.value34 / 100.0))};
        // The shape may be larger than the target, so it is clipped to it and the earlier clip is
        // put back afterwards.
        const platform::GClip saved = g->GetClip();
        g->SetClip(target, platform::CombineMode::Intersect);
        g->FillPathGradient(shape, centre, E, S);
        g->SetClip(saved, platform::CombineMode::Replace);
    }
    g->SetAntiAlias(wasAa);
}

}  // namespace

GradientRamp GradientEnds(const GradientFill& f) {
    GradientRamp r;
    const COLORREF c1 = ColorRefOf(f.first), c2 = ColorRefOf(f.second);
    // In a one-colour gradient the first colour's palette index serves as the shade argument, and
    // the second colour is what gets shaded.
    const COLORREF shade = geometry::GetShadeTintColor(c2, static_cast<int16_t>(f.first.entry.paletteIndex), 200);
    const bool reversed = f.style & 0x40, oneColour = f.style & 0x80;
    r.startAlpha = 255 - f.alpha;
    r.endAlpha = 255 - f.endAlpha;
    if (!reversed) {
        r.start = c2;
        r.end = oneColour ? shade : c1;
    } else {
        r.start = oneColour ? shade : c1;
        r.end = c2;
        // The alphas were set in unreversed order and have to follow their colours.
        std::swap(r.startAlpha, r.endAlpha);
    }
    return r;
}

// Converts stop positions from percent to band numbers. With both margins 10 and n 20, position 50
// lies 40 into a ramp of 80, which gives band 10 + 1 = 11. If the margins leave no ramp, the stops
// land on band 0.
void PlaceGradientStops(GradientRamp& ramp, const GradientFill& f, int n) {
    ramp.stops.clear();
    const int r = 100 - f.marginHigh - f.marginLow;
    for (int k = 0; k < f.usedStops(); ++k) {
        const int pos = f.stops->positions[size_t(k)];
        const int band = r > 0 ? TruncToInt(double(pos - f.marginLow) * 100 / r * n / 100) + 1 : 0;
        const auto& e = f.stops->colors[size_t(k)];
        ramp.stops.push_back({band, RGB(e.red, e.green, e.blue)});
    }
}

// Stops must be in ascending band order, since the first one past t ends the search. From black
// with a white stop on band 4 of 10, band 2 is mixed at 2/4 and gives 127 per channel. The two
// ends are answered before any stop is looked at.
COLORREF GetGradientBandColour(const GradientRamp& ramp, int t, int n) {
    if (t <= 0 || n <= 0) return ramp.start;
    if (t >= n) return ramp.end;
    if (ramp.stops.empty()) return Mix(ramp.start, ramp.end, t, n);
    int fromBand = 0;
    COLORREF from = ramp.start;
    for (const auto& s : ramp.stops) {
        if (s.band > t) {
            if (t == fromBand) return from;
            return Mix(from, s.colour, t - fromBand, s.band - fromBand);
        }
        fromBand = s.band;
        from = s.colour;
    }
    if (t == fromBand || n <= fromBand) return from;
    return Mix(from, ramp.end, t - fromBand, n - fromBand);
}

// An extent of 200 gives 20 bands for step 0, 50 for step 1 and 40 for step 5, or 45 when angular.
// The limit of 100 also bounds the angular fill, which doubles it to 200.
int GradientBandCount(int extent, int step, bool angular) {
    int n;
    if (step == 0)
        n = geometry::RoundToInt(extent * 0.1);
    else if (step == 1)
        n = geometry::RoundToInt(extent * 0.25);
    else
        n = geometry::RoundToInt(double(extent) / step) + (angular ? step : 0);
    return std::clamp(n, 0, 100);
}

void DrawGradientFill(KPainter& p, GradientFill& f, POINT boxTL, POINT boxBR, POINT paintTL, POINT paintBR, int step,
                      const platform::Region* clip, const platform::GPath* path) {
    const int kind = Kind(f);
    const RECT box{boxTL.x, boxTL.y, boxBR.x, boxBR.y};
    const RECT paint{paintTL.x, paintTL.y, paintBR.x, paintBR.y};
    GradientRamp ramp = GradientEnds(f);
    // Writes the normalised angle back into the caller's record.
    if (kind == kGradientLinear || kind == kGradientAngular) f.value40 = static_cast<int16_t>(NormalisedAngle(f.value40));
    // The brush route uses box and path; paint, step and clip matter to the band route, which
    // angular fills take on any painter.
    if (p.GetLevel() != 1 && kind != kGradientAngular && kind >= kGradientLinear && kind <= kGradientPath) {
        if (auto* gp = dynamic_cast<KGdiPlusPainter*>(&p)) {
            BrushFill(*gp, f, ramp, box, path);
            return;
        }
    }
    // Smoothed edges would let the background show through between neighbouring bands.
    p.SetAntiAlias(FALSE);
    const Geometry g = Measure(f, box, false);
    const int extent = kind == kGradientAngular ? std::max(g.w, g.h) / 2 : g.Lr;
    const int n = GradientBandCount(extent, step, kind == kGradientAngular);
    PlaceGradientStops(ramp, f, kind == kGradientAngular ? 2 * n : n);
    // Background in S; a null pen so that no outline of the painter's current pen shows around it.
    p.PushNullPen();
    if (clip) {
        platform::Region r = platform::Region::Rect(paint.left, paint.top, paint.right + 1, paint.bottom + 1);
        r.Combine(r, *clip, platform::RGN_AND);
        p.FillRgn(&r, ramp.start, 0);
    } else {
        p.PushSolidBrush(ramp.start, 0);
        p.Rectangle(paint.left, paint.top, paint.right + 1, paint.bottom + 1);
        p.PopBrush();
    }
    BandPainter bp{p, paint, clip, true};
    if (kind == kGradientLinear)
        LinearBands(bp, ramp, g, f.value40, n, false);
    else if (kind == kGradientCircular || kind == kGradientSquare)
        RoundBands(p, bp, ramp, g, kind == kGradientCircular, n, false);
    else if (kind == kGradientAngular)
        AngularBands(bp, ramp, g, box, f.value40, 2 * n);
    p.PopPen();
    p.SetAntiAlias(TRUE);
}

void DrawGradientPreview(KPainter& p, GradientFill& f, const RECT& rect, int bands) {
    const int kind = Kind(f);
    GradientRamp ramp = GradientEnds(f);
    if (kind == kGradientLinear || kind == kGradientAngular) f.value40 = static_cast<int16_t>(NormalisedAngle(f.value40));
    const Geometry g = Measure(f, rect, true);
    const int n = std::clamp(kind == kGradientAngular ? 2 * bands : bands, 0, 200);
    PlaceGradientStops(ramp, f, n);
    p.SetAntiAlias(FALSE);
    p.FillSolidRect(&rect, ColorRefOf(f.second), 0);
    p.PushCurrentClip();
    const platform::Region r = platform::Region::Rect(rect);
    p.SelectClipRgn(&r, platform::RGN_COPY);
    p.PushNullPen();
    // The angular preview leaves its wedges uncut because the clip selected above already limits
    // them.
    BandPainter bp{p, {rect.left, rect.top, rect.right - 1, rect.bottom - 1}, nullptr, kind != kGradientAngular};
    if (kind == kGradientLinear)
        LinearBands(bp, ramp, g, f.value40, n, true);
    else if (kind == kGradientCircular || kind == kGradientSquare)
        RoundBands(p, bp, ramp, g, kind == kGradientCircular, n, true);
    else if (kind == kGradientAngular)
        AngularBands(bp, ramp, g, rect, f.value40, n);
    p.PopPen();
    p.PopCurrentClip();
    p.SetAntiAlias(TRUE);
}

std::optional<platform::Picture> GradientPresetPreview(const docmodel::FillRecord& fill, int width, int height) {
    const auto* gradient = std::get_if<docmodel::GradientFill>(&fill.body);
    if (!gradient || width <= 0 || height <= 0) return std::nullopt;
    // Drawing normalises the angle in place, so it works on a copy of the preset.
    docmodel::GradientFill copy = *gradient;
    platform::Bitmap surface(width, height);
    surface.Fill(0xFFFFFFFF);
    {
        // The block destroys the painter and then its context before the surface is read.
        platform::DeviceContext dc(surface);
        KGdiPlusPainter painter(&dc, TRUE);
        DrawGradientPreview(painter, copy, RECT{0, 0, width, height}, 8);
        painter.ReleaseOutput();
    }
    return platform::FromBitmap(surface);
}

}  // namespace render
