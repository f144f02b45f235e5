/*
 * Paints polygons and paths with hatches, gradients, patterns and pictures, and draws polygon
 * outlines. DrawPolygonList sends solid fills straight to the painter's brush; other types go
 * through FillClippedToRegion, which limits painting to the polygon and hands on to the function
 * for that type. FillClippedToPath plays the same part for a path. The hatch, gradient and pattern
 * functions work on a grey copy when the output has no colour and on the caller's own record
 * otherwise, so drawing can change that record. Pushes of clip, pen and brush must stay paired
 * with their pops.
 */
#include "render/fill_helpers.h"

#include <algorithm>
#include <cmath>

#include "docmodel/object_ops.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/velmardraw.h"
#include "platform/graphics.h"
#include "platform/region.h"
#include "render/gdipluspainter.h"
#include "render/gradient_fill.h"
#include "render/painter.h"
#include "render/pattern_fill.h"
#include "render/picture_objects.h"
#include "render/src/line_drawing.h"

namespace render {

using docmodel::ColorRecord;
using docmodel::FillRecord;
using geometry::CVelmarDraw;
using geometry::TruncToInt;

namespace {

// Brings an angle in tenths of a degree into 0 to 3599. -450 becomes 3150; -7300 goes to -3700,
// then to -100 by the remainder, which keeps its sign in C++, and ends at 3500.
int NormaliseOnce(int a) {
    if (a < 0) a += 3600;
    if (a >= 3600) a -= 3600;
    a %= 3600;  // a stored angle beyond one turn either way
    return a < 0 ? a + 3600 : a;
}

// Segments are cut to the drawing base's clip rectangle when one is set.
bool CutSegment(const CVelmarDraw& draw, POINT& a, POINT& b) {
    const RECT c = draw.GetClipArea();
    if (c.right <= c.left || c.bottom <= c.top) return true;
    return draw.ClipLine(a, b) != 0;
}

// Hatch lines go to the painter one by one, or on the anti-aliased painter in one call with its pen.
struct LineSink {
    KPainter& p;
    KGdiPlusPainter* gp = dynamic_cast<KGdiPlusPainter*>(&p);
    std::vector<POINT> ends;
    void Add(POINT a, POINT b) {
        if (gp && gp->GetGraphics()) {
            ends.push_back(a);
            ends.push_back(b);
            return;
        }
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
    }
    void Flush() {
        // ends only fills when gp and its graphics exist, so gp needs no check here. Points are
        // stored in pairs, hence the division by two.
        if (!ends.empty()) gp->GetGraphics()->DrawSegments(gp->GetPen(), ends.data(), int(ends.size() / 2));
        ends.clear();
    }
};

void Line(LineSink& p, const CVelmarDraw& draw, POINT a, POINT b, bool whole) {
    if (!whole && !CutSegment(draw, a, b)) return;
    p.Add(a, b);
}

int32_t Clamp(double v) {
    // The limit keeps the value within 32 bits. Halves round upwards: 2.5 gives 3 and -2.5 gives
    // -2.
    return geometry::TruncToInt(std::floor(std::clamp(v, -1e9, 1e9) + 0.5));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // C++ division cuts towards zero, so an inexact negative quotient is lowered by one: -7 / 3
    // gives -2, then -3. Lines above or left of the hatch origin depend on this. b must not be
    // zero.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The part of the paint rectangle a hatch needs to cover: cut to the clip rectangle when one is set.
RECT HatchArea(const CVelmarDraw& draw, const RECT& paint) {
    RECT r = paint;
    const RECT c = draw.GetClipArea();
    if (c.right > c.left && c.bottom > c.top) {
        // One extra unit on each side keeps lines along the clip's edge. If paint and clip lie
        // apart the result is inverted, and Family then draws nothing.
        r.left = std::max(r.left, c.left - 1);
        r.top = std::max(r.top, c.top - 1);
        r.right = std::min(r.right, c.right + 1);
        r.bottom = std::min(r.bottom, c.bottom + 1);
    }
    return r;
}

// Draws one set of parallel lines, s units apart and counted from O. Each line is a whole number
// of steps from O, so the hatch keeps its place when only the clip changes. s must be positive.
void Family(LineSink& p, const CVelmarDraw& draw, POINT O, const RECT& paint, const RECT& area, int s, int angle,
            bool whole) {
    if (area.right < area.left || area.bottom < area.top) return;
    if (angle == 0 || angle == 1800) {
        // Starts at the last grid step at or above the area. With O.y 10, s 8 and area.top 30,
        // FloorDiv(20, 8) is 2, so y starts at 26.
        for (int64_t y = O.y + s * FloorDiv(int64_t(area.top) - O.y, s); y < area.bottom; y += s)
            if (y >= area.top - s) Line(p, draw, {Clamp(paint.left), Clamp(double(y))}, {Clamp(double(paint.right) + 1), Clamp(double(y))}, whole);
        return;
    }
    if (angle == 900 || angle == 2700) {
        for (int64_t x = O.x + s * FloorDiv(int64_t(area.left) - O.x, s); x < area.right; x += s)
            if (x >= area.left - s) Line(p, draw, {Clamp(double(x)), Clamp(paint.top)}, {Clamp(double(x)), Clamp(double(paint.bottom) + 1)}, whole);
        return;
    }
    // A line looks the same after half a turn, so the angle folds to between -900 and 900: 1350
    // and 3150 both become -450.
    int a = angle;
    if (a > 900 && a < 2700) a -= 1800;
    if (a >= 2700) a -= 3600;
    const double r = a * geometry::kTenthsToRadians;
    // Flatter lines step along y and steeper ones along x, which keeps the divisor, cos or sin, at
    // about 0.7 or more.
    if (std::abs(a) <= 450) {
        const double c = std::cos(r), t = std::tan(r);
        // The distance between lines measured straight down: s 10 at 450 gives 14.14, rounded to
        // 14. It is at least 1 because FloorDiv divides by it.
        const int q = std::max(1, geometry::RoundHalfAway(s / c));
        const double len = std::abs(std::round((double(paint.right) - O.x) / c)) + 2;
        // y of a line at x is O.y + k q - (x - O.x) tan a.
        const double yl = -(double(area.left) - O.x) * t, yr = -(double(area.right) - O.x) * t;
        // k0 and k1 bracket the lines that can touch the area, using the largest and smallest
        // offset at its two sides; the extra unit and extra line allow for rounding.
        const int64_t k0 = FloorDiv(int64_t(area.top - O.y - std::max(yl, yr)) - 1, q);
        const int64_t k1 = FloorDiv(int64_t(area.bottom - O.y - std::min(yl, yr)) + 1, q) + 1;
        // Each line runs from O.x for len along a; only its part over the area is drawn.
        const double xs = std::max(double(O.x), double(area.left) - 1), xe = std::min(O.x + len * c, double(area.right) + 1);
        if (xs > xe) return;
        for (int64_t k = k0; k <= k1; ++k) {
            const double y0 = double(O.y) + double(k) * q;
            Line(p, draw, {Clamp(xs), Clamp(y0 - (xs - O.x) * t)}, {Clamp(xe), Clamp(y0 - (xe - O.x) * t)}, whole);
        }
        return;
    }
    const double sn = std::sin(std::abs(r));
    const int q = std::max(1, geometry::RoundHalfAway(s / sn));
    const double len = std::abs(std::round((double(paint.bottom) - O.y) / std::sin(r))) + 2;
    // up is the angle within 0 to 1800, and d points the opposite way, down the screen, so dy is
    // positive. For a = -600, up is 1200 and d is 3000, giving dx 0.5, dy 0.87 and cot 0.58.
    const int up = a < 0 ? a + 1800 : a;
    const int d = up + 1800;
    // x of a line at y is O.x + k q + (y - O.y) cot, with cot the run's x per unit of y.
    const double dx = std::cos(d * geometry::kTenthsToRadians), dy = -std::sin(d * geometry::kTenthsToRadians);
    const double cot = dy != 0 ? dx / dy : 0;
    const double xt = (double(area.top) - O.y) * cot, xb = (double(area.bottom) - O.y) * cot;
    const int64_t k0 = FloorDiv(int64_t(area.left - O.x - std::max(xt, xb)) - 1, q);
    const int64_t k1 = FloorDiv(int64_t(area.right - O.x - std::min(xt, xb)) + 1, q) + 1;
    const double ys = std::max(double(O.y), double(area.top) - 1), ye = std::min(O.y + len * dy, double(area.bottom) + 1);
    if (ys > ye) return;
    for (int64_t k = k0; k <= k1; ++k) {
        const double x0 = double(O.x) + double(k) * q;
        Line(p, draw, {Clamp(x0 + (ys - O.y) * cot), Clamp(ys)}, {Clamp(x0 + (ye - O.y) * cot), Clamp(ye)}, whole);
    }
}

RECT BoundsOf(const POINT* pts, int n) {
    // Starts inverted, so zero points give a box that reads as empty.
    RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < n; ++i) {
        r.left = std::min(r.left, pts[i].x);
        r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x);
        r.bottom = std::max(r.bottom, pts[i].y);
    }
    return r;
}

// A copy of the fill with its colours converted for non-colour output, or the fill itself.
FillRecord* OutputFill(FillRecord& fill, FillRecord& copy, const DrawContext* ctx) {
    if (!IsNonColour(ctx)) return &fill;
    copy = fill;
    // The conversion clears palette markers, so a later ResolveFillColours leaves the greys alone.
    MakeGreyFill(copy, IsBlackAndWhite(ctx));
    return &copy;
}

}  // namespace

// Reduces a fill to one colour that can stand for it. A solid fill's record comes back untouched,
// palette marker included, while types 0 and 2 to 5 give a directly stored colour.
ColorRecord GetFillSolidColor(const CVelmarDraw& draw, const FillRecord& fill) {
    ColorRecord c;
    const auto rgb = [&](int r, int g, int b) {
        c.entry.red = uint8_t(r);
        c.entry.green = uint8_t(g);
        c.entry.blue = uint8_t(b);
        c.entry.kind = 1;
    };
    switch (fill.type()) {
        case 0:
            rgb(255, 255, 255);
            break;
        case 1:
            return std::get<docmodel::SolidFill>(fill.body).color;
        case 2: {
            const auto& h = std::get<docmodel::TwoColorFill>(fill.body);
            const int s = draw.DocToDevice(h.value34);
            const auto& e = h.first.entry;
            // One unit in s counts as ink and the rest as white: red 200 at spacing 4 gives (200 +
            // 255 * 3) / 4 = 241. From 100 units on, the ink is ignored.
            if (s <= 1)
                rgb(e.red, e.green, e.blue);
            else if (s < 100)
                rgb((e.red + 255 * (s - 1)) / s, (e.green + 255 * (s - 1)) / s, (e.blue + 255 * (s - 1)) / s);
            else
                rgb(255, 255, 255);
            break;
        }
        case 3: {
            const auto& g = std::get<docmodel::GradientFill>(fill.body);
            rgb((g.first.entry.red + g.second.entry.red) / 2, (g.first.entry.green + g.second.entry.green) / 2,
                (g.first.entry.blue + g.second.entry.blue) / 2);
            break;
        }
        case 4:
        case 5:
            rgb(0x80, 0x80, 0x80);
            break;
        default:
            break;
    }
    return c;
}

int DrawHatchFill(KPainter& p, const CVelmarDraw& draw, docmodel::TwoColorFill& hatch, const PaintArea& object,
                  const RECT& paint, int flags) {
    const bool clip = flags & kHatchClipToPaint;
    platform::Region region;
    if (clip) {
        p.PushCurrentClip();
        region = platform::Region::Rect(paint);
        p.SelectClipRgn(&region, platform::RGN_AND);
    }
    p.PushPen(0, 1, ColorRefOf(hatch.first), 0);
    // The angle is normalised in the record itself, so it outlives this call.
    hatch.value32 = static_cast<int16_t>(NormaliseOnce(hatch.value32));
    // At zero, Family would divide by zero, and at 1 the lines would merge into a solid area.
    const int s = std::max(2, draw.DocToDevice(hatch.value34));
    const int a = hatch.value32;
    const RECT area = HatchArea(draw, paint);
    const bool whole = flags & kHatchWholeSegments;
    LineSink sink{p};
    Family(sink, draw, object.topLeft, paint, area, s, a, whole);
    // value30 adds a second set at a right angle: 3150 + 900 is 4050, which wraps to 450.
    if (hatch.value30) Family(sink, draw, object.topLeft, paint, area, s, NormaliseOnce(a + 900), whole);
    // Must run before PopPen, because collected segments are drawn with the painter's current pen.
    sink.Flush();
    p.PopPen();
    if (clip) p.PopCurrentClip();
    return 1;
}

void FillHatch(KPainter& p, const CVelmarDraw& draw, FillRecord& fill, const PaintArea& object, const RECT& paint,
               int flags, const DrawContext* ctx) {
    FillRecord copy;
    FillRecord* f = OutputFill(fill, copy, ctx);
    if (auto* h = std::get_if<docmodel::TwoColorFill>(&f->body)) {
        DrawHatchFill(p, draw, *h, object, paint, flags);
        // A copy was drawn, so its normalised angle is carried to the caller's record, as happens
        // directly on colour output.
        if (f != &fill) std::get<docmodel::TwoColorFill>(fill.body).value32 = h->value32;
    }
}

void FillGradient(KPainter& p, const CVelmarDraw& draw, FillRecord& fill, const PaintArea& object, const RECT& paint,
                  int step, const platform::Region* clip, const platform::GPath* path, const DrawContext* ctx) {
    FillRecord copy;
    FillRecord* f = OutputFill(fill, copy, ctx);
    ResolveFillColours(draw, *f);
    if (auto* g = std::get_if<docmodel::GradientFill>(&f->body))
        DrawGradientFill(p, *g, object.topLeft, object.bottomRight, {paint.left, paint.top}, {paint.right, paint.bottom},
                         step, clip, path);
}

void FillPattern(KPainter& p, const CVelmarDraw& draw, FillRecord& fill, const PaintArea& object, const RECT& paint,
                 int flags, const DrawContext* ctx) {
    FillRecord copy;
    FillRecord* f = OutputFill(fill, copy, ctx);
    ResolveFillColours(draw, *f);
    if (auto* m = std::get_if<docmodel::PictureFill>(&f->body)) {
        DrawPatternFill(p, draw, *m, object, paint, flags);
        if (f != &fill) CopyMotifAngle(std::get<docmodel::PictureFill>(fill.body), *m);
    }
}

// Gradients take the path itself, pictures are skipped without a context, and hatches and patterns
// cover the whole box under a pushed clip. Other types paint nothing, and the result is 1
// throughout.
int FillClippedToPath(KPainter& p, const CVelmarDraw& draw, const platform::GPath& path, FillRecord& fill,
                      const PaintArea& object, const DrawContext* ctx) {
    const RECT box{object.topLeft.x, object.topLeft.y, object.bottomRight.x, object.bottomRight.y};
    const int type = fill.type();
    if (type == 3) {
        FillGradient(p, draw, fill, object, box, ctx ? ctx->gradientStep : 0, nullptr, &path, ctx);
        return 1;
    }
    if (type == 4) {
        if (ctx) FillPicture(p, fill, object, &path, *ctx);
        return 1;
    }
    if (type != 2 && type != 5) return 1;
    auto* gp = dynamic_cast<KGdiPlusPainter*>(&p);
    platform::Graphics* g = gp ? gp->GetGraphics() : nullptr;
    p.PushCurrentClip();
    if (g) g->SetClip(path, platform::CombineMode::Intersect);
    if (type == 2)
        FillHatch(p, draw, fill, object, box, 0, ctx);
    else
        FillPattern(p, draw, fill, object, box, 0, ctx);
    p.PopCurrentClip();
    return 1;
}

// counts gives the number of points in each polygon, laid end to end in points. Having nothing to
// paint counts as success and returns 1; 0 means that the region could not be selected.
int FillClippedToRegion(KPainter& p, const CVelmarDraw& draw, const POINT* points, const int* counts, int polygons,
                        FillRecord& fill, const PaintArea& object, const DrawContext* ctx) {
    if (polygons <= 0 || !points || !counts) return 1;
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += std::max(0, counts[i]);
    RECT bounds = BoundsOf(points, total);
    const RECT c = draw.GetClipArea();
    if (c.right > c.left && c.bottom > c.top && draw.ClipArea(bounds) == 0) return 1;
    if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return 1;
    const platform::Region region = platform::Region::PolyPolygon(points, counts, polygons, platform::ALTERNATE);
    if (fill.type() == 3) {
        // Done before FillGradient makes its grey copy, so the greys are worked out from palette
        // colours.
        ResolveFillColours(draw, fill);
        FillGradient(p, draw, fill, object, bounds, ctx ? ctx->gradientStep : 0, &region, nullptr, ctx);
        return 1;
    }
    // Both exits below must restore this state, or the polygon's clip would stay on the painter.
    const int saved = p.SaveDC();
    if (p.SelectClipRgn(&region, platform::RGN_AND) == platform::RGN_ERROR) {
        p.RestoreDC(-1);
        return 0;
    }
    if (fill.type() == 2)
        FillHatch(p, draw, fill, object, bounds, 0, ctx);
    else if (fill.type() == 5)
        FillPattern(p, draw, fill, object, bounds, 0, ctx);
    else if (fill.type() == 4 && ctx)
        FillPicture(p, fill, object, nullptr, *ctx);
    p.RestoreDC(saved);
    return 1;
}

// Draws outlines alone when there is no fill, all closed runs as one set when fillRule is 1 and
// there are several runs, and otherwise run by run. The caller's runs can change: those outside
// the clip are emptied and crossing ones go through ClipPointRun. A null fill counts as type 0, so
// the later branches can dereference it.
void DrawPolygonList(KPainter& p, const CVelmarDraw& draw, FillRecord* fill, docmodel::LineRecord& line,
                     geometry::PointRunSet& polygons, int fillRule, const PaintArea& box, const DrawContext* ctx,
                     int usage) {
    size_t points = 0;
    for (const auto& r : polygons.runs) points += r.points.size() >= 2 ? r.points.size() : 0;
    if (points == 0) return;
    const RECT clipRect = draw.GetClipArea();
    const bool hasClip = clipRect.right > clipRect.left && clipRect.bottom > clipRect.top;
    const bool crosses = hasClip && draw.AnyPolygonCrossesClip(polygons);
    const int fillType = fill ? fill->type() : 0;
    bool lineWithPolygons = false;
    if ((fillRule & 0xF) && fillType == 1) {
        const auto& s = std::get<docmodel::SolidFill>(fill->body);
        p.PushSolidBrush(ResolveColorRef(s.color, ctx, usage), s.alpha);
        const int w = line.width <= 0 ? 1 : draw.DocToDevice(line.width);
        // Narrow plain lines are drawn by the polygon call itself. lineOf then does nothing, so
        // the outline is not painted twice.
        lineWithPolygons = line.style == 1 && line.startEnd == 0 && line.endEnd == 0 && w <= 8 && !crosses;
        if (lineWithPolygons)
            p.PushPen(0, std::max(1, w), ResolveColorRef(line.color, ctx, kUsageLine), LineFlags(line));
        else
            p.PushNullPen();
    } else {
        // Each branch pushes one brush and one pen, matching the two pops at the end.
        p.PushNullBrush();
        p.PushNullPen();
    }
    if (hasClip && !(ctx && (ctx->flags & kDrawOutsideClip))) {
        // The line width goes in as the margin because a stroke reaches beyond its points.
        const int margin = line.width <= 0 ? 1 : draw.DocToDevice(line.width);
        for (auto& r : polygons.runs)
            if (r.points.size() >= 2 && draw.TestPathArea(r.points, margin) == geometry::kClipOutside) r.points.clear();
    }
    const auto lineOf = [&](const geometry::PointRun& r) {
        if (line.style != 0 && !lineWithPolygons && !r.points.empty()) DrawPolylineWithEnds(p, draw, r, line, ctx, true);
    };
    if (fillType == 0) {
        for (const auto& r : polygons.runs)
            if (r.points.size() > 1) lineOf(r);
    } else if (fillRule == 1 && polygons.runs.size() > 1) {
        // Every closed run fills as one set, whatever the fill type.
        std::vector<POINT> all;
        std::vector<int> counts;
        for (const auto& r : polygons.runs)
            if (r.closed && r.points.size() > 1) {
                all.insert(all.end(), r.points.begin(), r.points.end());
                counts.push_back(int(r.points.size()));
            }
        if (!counts.empty()) {
            // A single call lets an inner run leave a hole in an outer one; separate calls would
            // paint over it.
            if (fillType == 1)
                p.PolyPolygon(all.data(), counts.data(), int(counts.size()));
            else
                FillClippedToRegion(p, draw, all.data(), counts.data(), int(counts.size()), *fill, box, ctx);
        }
        for (const auto& r : polygons.runs) lineOf(r);
    } else {
        for (auto& r : polygons.runs) {
            if (r.points.size() > 1 && r.closed) {
                if (crosses) draw.ClipPointRun(r);
                // Counted after the clipping step, since the run may have changed there.
                const int n = int(r.points.size());
                if (n > 1) {
                    if (fillType == 1)
                        p.Polygon(r.points.data(), n);
                    else
                        FillClippedToRegion(p, draw, r.points.data(), &n, 1, *fill, box, ctx);
                }
            } else if (r.points.size() > 1) {
                // With a null pen lineOf does the drawing instead; with lineWithPolygons this is
                // the open run's only outline.
                p.Polyline(r.points.data(), int(r.points.size()));
            }
            lineOf(r);
        }
    }
    p.PopPen();
    p.PopBrush();
}

}  // namespace render
