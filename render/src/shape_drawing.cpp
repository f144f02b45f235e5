// The renderers of the shape kinds, the shared path and rectangle painters and the outline drawing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "docmodel/object_ops.h"
#include "geometry/geomath.h"
#include "geometry/linestroke.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/pathpointarray.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"
#include "platform/region.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/object_drawing.h"
#include "render/picture_objects.h"
#include "render/src/line_drawing.h"
#include "render/src/object_render_impl.h"

namespace render {

using geometry::PathPoint;

namespace {

// Returned by the path painters when nothing is left for the polygon pass.
constexpr int kPathDone = 19;
// Returned when the line can't be drawn with a plain pen, so the caller must flatten the path and
// stroke the polygons.
constexpr int kPathNeedsPolygons = 16;

// Line types 9 to 12 are never stroked with one plain pen here: FillAndStrokePaths hands them to
// the polygon pass and DrawRectShape to DrawStyledPolyline.
bool IsCompound(const LineRecord& line) {
    return line.typeCode >= 9 && line.typeCode <= 12;
}

PaintArea BoxOf(const RECT& r) {
    return {{r.left, r.top}, {r.right, r.bottom}};
}

// Built from the object's bounds, not its rect, and normalized after the mapping so that left and
// top are the smaller edges even if the mapping flips them.
PaintArea DeviceBox(const ObjectRecord& obj, const geometry::CVelmarDraw& draw, int32_t dx, int32_t dy) {
    RECT r = MovedRect(obj.bounds, dx, dy);
    draw.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    return BoxOf(r);
}

// The line and fill a shape is painted with in this pass.
struct ShapeStyle {
    LineRecord line;
    FillRecord fill;
    // Handed to ResolveColorRef with the fill colour, so a shadow pass resolves it as a shadow and
    // not as a fill.
    int usage = kUsageFill;
};

// Works on copies, so the changes for a shadow or for black and white never reach the object's own
// records. A null line leaves the default record and a null fill becomes type 0.
ShapeStyle StyleFor(const ObjectRecord& obj, const LineRecord* line, const FillRecord* fill, const DrawContext& ctx,
                    bool whiteUnderBlackAndWhite) {
    ShapeStyle s;
    if (line) s.line = *line;
    if (ctx.flags & kDrawOverride) {
        MakeShadowStyle(&s.line, &s.fill, obj, ctx);
        // MakeShadowStyle has just set a fill from the shadow colour; an unfilled shape drops it
        // again, so that only its line casts a shadow.
        if (docmodel::IsFillEmpty(fill)) s.fill = FillRecord::OfType(0);
        s.usage = kUsageShadow;
        return s;
    }
    s.fill = fill ? *fill : FillRecord::OfType(0);
    // A filled shape turns white in black and white, while an unfilled one stays unfilled and lets
    // what lies behind show through.
    if (whiteUnderBlackAndWhite && IsBlackAndWhite(&ctx) && !docmodel::IsFillEmpty(fill))
        docmodel::InitSolidFill(s.fill, RGB(255, 255, 255), 0);
    return s;
}

// Zero and negative widths give 0, as does a thin line that rounds down; callers that push a pen
// raise the result to at least 1.
int DeviceWidth(const geometry::CVelmarDraw& draw, int32_t width) {
    return width <= 0 ? 0 : draw.DocToDevice(width);
}

// Device points of a subpath; lines become straight cubic segments so that one figure holds both.
std::vector<POINT> BezierFigure(std::span<const PathPoint> pts) {
    std::vector<POINT> out;
    if (pts.empty()) return out;
    out.push_back({pts[0].x, pts[0].y});
    for (size_t i = 1; i < pts.size(); ++i) {
        // A control point opens a group of three: two controls and the end point. The extra step
        // of 2 plus the loop's own step moves past the group. A control point with fewer than two
        // points after it is treated as a line.
        if ((pts[i].flags & geometry::kPathControl) && i + 2 < pts.size()) {
            out.push_back({pts[i].x, pts[i].y});
            out.push_back({pts[i + 1].x, pts[i + 1].y});
            out.push_back({pts[i + 2].x, pts[i + 2].y});
            i += 2;
        } else {
            // Putting the control points on the ends keeps the cubic straight: a line from (0,0)
            // to (10,0) adds (0,0), (10,0), (10,0). Each segment thus adds three points after the
            // first, the 3n+1 count that a Bezier run needs.
            const POINT a = out.back(), b{pts[i].x, pts[i].y};
            out.push_back(a);
            out.push_back(b);
            out.push_back(b);
        }
    }
    return out;
}

// Subpaths: ranges that end at a subpath or path end.
std::vector<std::span<const PathPoint>> Subpaths(std::span<const PathPoint> pts) {
    std::vector<std::span<const PathPoint>> out;
    size_t start = 0;
    // The last point ends a range even without an end flag, so no trailing points are lost. Five
    // points with an end flag on index 2 give the ranges 0 to 2 and 3 to 4.
    for (size_t i = 0; i < pts.size(); ++i)
        if ((pts[i].flags & (geometry::kPathSubpathEnd | geometry::kPathEnd)) || i + 1 == pts.size()) {
            out.push_back(pts.subspan(start, i + 1 - start));
            start = i + 1;
        }
    return out;
}

// The closed flag counts only on the last point of the subpath; an empty one is open.
bool ClosedSubpath(std::span<const PathPoint> sub) {
    return !sub.empty() && (sub.back().flags & geometry::kPathClosed);
}

// Fills first and strokes on top. The fill is painted even when the result is kPathNeedsPolygons,
// so the caller must then do the line only. The two paths may be the same object, as long as just
// one of hasFill and hasLine is set, or it would be stroked twice.
int FillAndStrokePaths(KGdiPlusPainter& p, const platform::GPath& fillPath, bool hasFill,
                       const platform::GPath& linePath, bool hasLine, FillRecord* fill, LineRecord& line,
                       const PaintArea& box, DrawContext& ctx, int usage) {
    int result = kPathDone;
    if ((line.style != 0 && line.style != 1) || IsCompound(line)) result = kPathNeedsPolygons;
    const int type = fill ? fill->type() : 0;
    if (hasFill && type != 0) {
        if (type == 1) {
            const auto& s = std::get<docmodel::SolidFill>(fill->body);
            p.PushSolidBrush(ResolveColorRef(s.color, &ctx, usage), s.alpha);
            p.FillPath(fillPath);
            p.PopBrush();
        } else {
            // Fills other than solid are painted across the box and cut to the path, which is why
            // the box must be in device units like the path.
            FillClippedToPath(p, *ctx.draw, fillPath, *fill, box, &ctx);
        }
    }
    if (line.style == 1 && line.typeCode < 9) {
        // A line thinner than a device pixel still gets a pen of width 1.
        p.PushPen(platform::PS_SOLID, std::max(1, DeviceWidth(*ctx.draw, line.width)),
                  ResolveColorRef(line.color, &ctx, kUsageLine), LineFlags(line));
        if (hasFill) p.DrawPath(fillPath);
        if (hasLine) p.DrawPath(linePath);
        p.PopPen();
    }
    return result;
}

// The mapping works in place, so it runs on a copy and the caller keeps its document points.
std::vector<PathPoint> MappedPoints(std::span<const PathPoint> points, const geometry::CVelmarDraw& draw) {
    std::vector<PathPoint> mapped(points.begin(), points.end());
    draw.DocToDevicePathPoints(mapped);
    return mapped;
}

}  // namespace

docmodel::ColorRecord ShadowColour(const docmodel::ShadowRecord& shadow, const DrawContext& ctx) {
    docmodel::ColorRecord colour = docmodel::GetShadowColour(shadow);
    docmodel::ColorRecord entry;
    // A colour marked as a palette entry takes its red, green and blue from the current palette,
    // while its marker and index stay. Without a draw object, or when the lookup fails, the colour
    // goes back as it was.
    if (colour.entry.marker == docmodel::kPaletteMarker && ctx.draw &&
        GetPaletteEntry(*ctx.draw, static_cast<int16_t>(colour.entry.paletteIndex), entry)) {
        colour.entry.red = entry.entry.red;
        colour.entry.green = entry.entry.green;
        colour.entry.blue = entry.entry.blue;
    }
    return colour;
}

// Starts from the pass's override colour and prefers the owner's own shadow colour. Either output
// may be null, for callers that need only a line or only a fill. The line is always set to style
// 1, even for an owner with no line, so callers that care must test the original record.
int MakeShadowStyle(LineRecord* line, FillRecord* fill, const ObjectRecord& owner, const DrawContext& ctx) {
    docmodel::ColorRecord colour = ctx.overrideColour;
    if (owner.transform && owner.transform->shadow) {
        const auto& s = *owner.transform->shadow;
        // A shadow with both offsets zero counts as none and leaves the override colour in place.
        if (s.xOffset != 0 || s.yOffset != 0) colour = ShadowColour(s, ctx);
    }
    if (fill) {
        docmodel::InitFillFromColor(*fill, colour, 0, 0);
    }
    if (line) {
        // Saved across the clear, so a compound line still casts a compound shadow; the other line
        // settings, such as the width, are not carried over.
        const uint16_t kind = line->typeCode;
        docmodel::ClearLineRecord(*line);
        line->style = 1;
        line->color = colour;
        line->typeCode = kind;
    }
    return 1;
}

// Takes document points and maps them itself while flattening, so mapped points must not be passed
// in. Only the first flattened run gets end shapes, which is why callers with separate subpaths
// call this once for each open one.
void DrawPathEndShapes(KPainter& p, std::span<const PathPoint> points, LineRecord& line, DrawContext& ctx) {
    if (!ctx.draw || (line.startEnd == 0 && line.endEnd == 0)) return;
    const double w = line.width <= 0 ? 0.0 : ctx.draw->DocToDeviceF(line.width);
    const int penWidth = std::max(1, static_cast<int>(w));
    const double scale = line.width == -1 ? w + 3 : (w >= 2 ? w : 2);
    geometry::PointRunSet runs;
    geometry::FlattenPath(points, runs, geometry::kFlattenMap, 0, 0, 0, ctx.draw);
    // Two points are the least that give the line a direction.
    if (runs.runs.empty() || runs.runs[0].points.size() < 2) return;
    const auto& run = runs.runs[0].points;
    // The extent in device pixels, cut to a whole number: an extent of 40 at scale 3 gives 40 * 3
    // * 0.05 = 6. Ends that come out below 2 pixels are left out.
    const int e0 = static_cast<int>(geometry::GetLineEndExtent(line.startEnd, 4) * scale * 0.05);
    const int e1 = static_cast<int>(geometry::GetLineEndExtent(line.endEnd, 4) * scale * 0.05);
    const bool start = line.startEnd != 0 && e0 >= 2, end = line.endEnd != 0 && e1 >= 2;
    if (!start && !end) return;
    const COLORREF colour = ResolveColorRef(line.color, &ctx, kUsageLine);
    p.PushPen(platform::PS_SOLID, penWidth, colour, 0);
    p.PushSolidBrush(colour, 0);
    const auto shape = [&](POINT anchor, int code, int angle, int size) {
        POINT out[kMaxEndShapePoints];
        const int n = BuildEndShape(anchor, code, static_cast<int>(scale * 10), angle, out, size);
        // BuildEndShape writes into a fixed buffer and returns how many points it used. Code 31,
        // with either sign, yields Bezier points; the others are polygons and need at least three
        // points.
        if (std::abs(code) == 31)
            p.FillClosedBezier(out, n);
        else if (n > 2)
            p.Polygon(out, n);
    };
    if (start) {
        // The direction comes from the first two flattened points, so on a curve the shape follows
        // the tangent at its start, not the chord to the far end.
        const int a0 = geometry::GetLinePointAngle(run[0], run[1]);
        const POINT d = geometry::GetPolarPoint(a0, e0);
        shape({run[0].x + d.x, run[0].y + d.y}, line.startEnd, a0, line.startSize);
    }
    if (end) {
        const size_t n = run.size();
        const int a1 = geometry::GetLinePointAngle(run[n - 2], run[n - 1]);
        // Angles are in tenths of a degree, so 1800 is a half turn: the anchor moves back against
        // the direction of the last segment. The code is negated to tell this end from the start.
        const POINT d = geometry::GetPolarPoint(a1 + 1800, e1);
        shape({run[n - 1].x + d.x, run[n - 1].y + d.y}, -line.endEnd, a1, line.endSize);
    }
    p.PopPen();
    p.PopBrush();
}

// Tries the GDI+ path road first and falls back to flattened polygons for other painters or for
// lines a plain pen can't draw. Points come in document units and box in device units. With
// combine 1 the closed subpaths are filled as one figure; otherwise each is filled by itself.
int DrawPathObject(KPainter& p, std::span<const PathPoint> points, int combine, FillRecord* fill, LineRecord& line,
                   const PaintArea& box, DrawContext& ctx, int usage) {
    if (!ctx.draw || points.empty()) return kPathDone;
    int result = kPathNeedsPolygons;
    bool filledAlready = false;
    // The cast can fail even at level 3; gp is then null and the whole shape goes through the
    // polygons.
    auto* gp = p.GetLevel() == 3 ? dynamic_cast<KGdiPlusPainter*>(&p) : nullptr;
    if (gp) {
        const std::vector<PathPoint> mapped = MappedPoints(points, *ctx.draw);
        const auto subs = Subpaths(mapped);
        // Split from the unmapped points in the same order as subs, because DrawPathEndShapes does
        // its own mapping.
        const auto original = Subpaths(points);
        const bool combined = combine == 1 && geometry::CountPathSegments(points) > 0;
        if (combined) {
            // In alternate mode a closed subpath inside another cuts a hole. Open subpaths go to a
            // separate path, so they are stroked but never filled.
            platform::GPath fillPath(platform::FillMode::Alternate), linePath;
            bool anyFill = false, anyLine = false;
            for (const auto& s : subs) {
                const auto fig = BezierFigure(s);
                if (ClosedSubpath(s)) {
                    fillPath.AddBeziers(fig.data(), static_cast<int>(fig.size()));
                    fillPath.CloseFigure();
                    anyFill = true;
                } else {
                    linePath.AddBeziers(fig.data(), static_cast<int>(fig.size()));
                    anyLine = true;
                }
            }
            result = FillAndStrokePaths(*gp, fillPath, anyFill, linePath, anyLine, fill, line, box, ctx, usage);
            // End shapes belong to open paths, so a path whose last point is closed gets none.
            if (!(points.back().flags & geometry::kPathClosed)) DrawPathEndShapes(p, points, line, ctx);
        } else {
            result = kPathDone;
            for (size_t i = 0; i < subs.size(); ++i) {
                platform::GPath path;
                const auto fig = BezierFigure(subs[i]);
                path.AddBeziers(fig.data(), static_cast<int>(fig.size()));
                const bool closed = ClosedSubpath(subs[i]);
                if (closed) path.CloseFigure();
                // The same path serves as fill and line path, and the closed flag selects just one
                // of them: a closed subpath is filled and stroked, an open one only stroked.
                const int r = FillAndStrokePaths(*gp, path, closed, path, !closed, fill, line, box, ctx, usage);
                if (r == kPathNeedsPolygons) result = r;
                if (!closed && i < original.size()) DrawPathEndShapes(p, original[i], line, ctx);
            }
        }
        if (result == kPathDone) return kPathDone;
        // The GDI+ road has painted the fill by now. A second fill from the polygons would darken
        // a translucent colour, so a null fill is passed below.
        filledAlready = true;
    }
    geometry::PointRunSet polygons;
    // Mapped points are flattened to within a device pixel: a tolerance in document units would turn a
    // curve into a polygon of a few sides.
    geometry::FlattenPath(points, polygons, geometry::kFlattenMap, 0, 0, 0, ctx.draw);
    DrawPolygonList(p, *ctx.draw, filledAlready ? nullptr : fill, line, polygons, combine == 1 ? 1 : 2, box, &ctx,
                    usage);
    return kPathDone;
}

// Paints the fill and, where a plain pen is enough, the border. Returns 1 when the border needs
// nothing more and 0 when the caller still has to draw it with DrawRectOutline. The rectangle is
// in device units and may come with swapped edges.
int DrawRectShape(KPainter& p, RECT r, FillRecord* fill, LineRecord& line, DrawContext& ctx) {
    if (!ctx.draw) return 1;
    geometry::NormalizeRect(r);
    const int w = DeviceWidth(*ctx.draw, line.width);
    const int type = fill ? fill->type() : 0;
    const PaintArea box = BoxOf(r);
    bool solidBrush = false;
    COLORREF fillColour = 0;
    if (type == 1) {
        const auto& s = std::get<docmodel::SolidFill>(fill->body);
        fillColour = ResolveColorRef(s.color, &ctx, (ctx.flags & kDrawOverride) ? kUsageShadow : kUsageFill);
        p.PushSolidBrush(fillColour, s.alpha);
        solidBrush = true;
    } else if (type >= 2 && type <= 5) {
        // The right and bottom edges of these rectangles are exclusive, so 1 is added to take in
        // the last pixels: edges 10 and 20 become 10 and 21, which covers column 20.
        if (!ctx.draw->IsAreaVisible({r.left, r.top, r.right + 1, r.bottom + 1})) return 0;
        const RECT paint{r.left, r.top, r.right + 1, r.bottom + 1};
        if (type == 2) {
            p.PushCurrentClip();
            // The AND mode narrows the clip already in force, so the hatch can't spill outside the
            // rectangle or outside what the caller allowed.
            const auto rgn = platform::Region::Rect(paint);
            p.SelectClipRgn(&rgn, platform::RGN_AND);
            FillHatch(p, *ctx.draw, *fill, box, paint, 0, &ctx);
            p.PopCurrentClip();
        } else if (type == 3) {
            ResolveFillColours(*ctx.draw, *fill);
            const auto rgn = platform::Region::Rect(paint);
            FillGradient(p, *ctx.draw, *fill, box, paint, ctx.gradientStep, &rgn, nullptr, &ctx);
        } else if (type == 4) {
            p.SetAntiAlias(FALSE);
            FillPicture(p, *fill, box, nullptr, ctx);
            p.SetAntiAlias(TRUE);
        } else {
            p.PushCurrentClip();
            const auto rgn = platform::Region::Rect(paint);
            p.SelectClipRgn(&rgn, platform::RGN_COPY);
            p.SetAntiAlias(FALSE);
            FillPattern(p, *ctx.draw, *fill, box, paint, 0, &ctx);
            p.SetAntiAlias(TRUE);
            p.PopCurrentClip();
        }
        // These fills return before a pen or brush has been pushed, so there is nothing to pop,
        // and 0 leaves the border to the caller.
        return 0;
    } else if (type != 0) {
        return 0;
    } else {
        // Pushed even without a fill, because the common end of the function pops one brush and
        // one pen on every route that reaches it.
        p.PushNullBrush();
    }
    int result = 0;
    bool pen = false;
    // Only rectangles within 32000 of the origin and pens up to 8 pixels take the direct road;
    // others get a null pen here and result 0, so the border is drawn as a styled polyline.
    const bool inRange = r.left >= -32000 && r.top >= -32000 && r.right <= 32000 && r.bottom <= 32000;
    if (line.style == 0) {
        if (solidBrush) {
            // GDI draws a rectangle one pixel smaller with a null pen, so a solid fill without a
            // border takes a pen in its own colour to reach the full size.
            p.PushPen(platform::PS_SOLID, 1, fillColour, 0);
            pen = true;
        } else {
            p.PushNullPen();
        }
        result = 1;
    } else if (line.style == 1 && inRange && w <= 8) {
        p.PushPen(platform::PS_SOLID, std::max(1, w), ResolveColorRef(line.color, &ctx, kUsageLine), LineFlags(line));
        pen = true;
        result = 1;
    } else {
        p.PushNullPen();
    }
    if (pen || solidBrush) {
        p.SetAntiAlias(FALSE);
        const bool compound = line.style == 1 && IsCompound(line);
        // Hides the pen for the fill only. It must be popped again before the outline is drawn, so
        // that the final PopPen still meets the pen pushed above.
        if (compound) p.PushNullPen();
        p.Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
        if (compound) {
            p.PopPen();
            const POINT outline[5] = {
                {r.left, r.top}, {r.right + 1, r.top}, {r.right + 1, r.bottom + 1}, {r.left, r.bottom + 1}, {r.left, r.top}};
            // Stroke flags 0 go with points already in device units, unlike the document-unit
            // flags that DrawRectOutline gets from its callers.
            DrawStyledPolyline(p, *ctx.draw, 5, outline, line, 0, true, &ctx);
        }
        // Antialiasing is on afterwards, whatever it was before the call.
        p.SetAntiAlias(TRUE);
    }
    p.PopPen();
    p.PopBrush();
    return result;
}

// The first corner is repeated as the fifth point to close the outline. The rectangle must be in
// the units that strokeFlags name; the object renderers pass the unmapped document rectangle.
void DrawRectOutline(KPainter& p, const RECT& r, LineRecord& line, int strokeFlags, DrawContext& ctx) {
    if (!ctx.draw) return;
    const POINT pts[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    DrawStyledPolyline(p, *ctx.draw, 5, pts, line, strokeFlags, true, &ctx);
}

namespace {

// The path road of the outline kinds: outline points, style and the path painter.
void DrawShapePath(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy, LineRecord* line,
                   FillRecord* fill, bool whiteUnderBlackAndWhite) {
    geometry::PathPointArray points;
    // A shape that yields no points is skipped. Callers check ctx.draw beforehand, since it is
    // dereferenced below without a test.
    if (geometry::GetObjectPoints(obj, points, dx, dy) <= 0) return;
    ShapeStyle s = StyleFor(obj, line, fill, ctx, whiteUnderBlackAndWhite);
    if (!fill) s.fill = FillRecord::OfType(0);
    DrawPathObject(p, points.points(), 0, &s.fill, s.line, DeviceBox(obj, *ctx.draw, dx, dy), ctx, s.usage);
}

}  // namespace

void DrawRectangleObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* r = obj.as<docmodel::RectData>();
    if (!r || !ctx.draw) return;
    // A plain rectangle can't show a turn, round corners or line styles from 22 up, so those go
    // through the path. Rounding needs both radii: with one of them 0 the corners are square.
    const bool pathRoad = obj.transform.has_value() || (r->roundV != 0 && r->roundH != 0) || r->line.style >= 22;
    if (pathRoad) {
        DrawShapePath(p, obj, ctx, dx, dy, &r->line, &r->fill, true);
        return;
    }
    RECT device = MovedRect(obj.rect, dx, dy);
    ctx.draw->DocToDeviceRect(device);
    ShapeStyle s = StyleFor(obj, &r->line, &r->fill, ctx, true);
    // Tests the object's own line, not s.line, because a shadow pass sets s.line to style 1 even
    // for a rectangle without a border.
    if (DrawRectShape(p, device, &s.fill, s.line, ctx) == 0 && r->line.style != 0) {
        LineRecord border = r->line;
        if (ctx.flags & kDrawOverride) MakeShadowStyle(&border, nullptr, obj, ctx);
        // Passes the document rectangle again, not the mapped one, to match the two unit flags.
        DrawRectOutline(p, MovedRect(obj.rect, dx, dy), border, kStrokePointsInDocUnits | kStrokeWidthInDocUnits, ctx);
    }
}

void DrawEllipseObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (auto* e = obj.as<docmodel::EllipseData>(); e && ctx.draw)
        DrawShapePath(p, obj, ctx, dx, dy, &e->line, &e->fill, true);
}

void DrawPolygonObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (auto* g = obj.as<docmodel::PolygonData>(); g && ctx.draw)
        DrawShapePath(p, obj, ctx, dx, dy, &g->line, &g->fill, true);
}

void DrawConnectorObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* c = obj.as<docmodel::ConnectorData>();
    // A connector has no fill, so without a line there is nothing to paint.
    if (!c || !ctx.draw || c->line.style == 0) return;
    geometry::PathPointArray points;
    if (geometry::GetObjectPoints(obj, points, dx, dy) <= 0) return;
    // Changed on a copy, so the shadow style doesn't stay in the connector's record.
    LineRecord line = c->line;
    if (ctx.flags & kDrawOverride) MakeShadowStyle(&line, nullptr, obj, ctx);
    FillRecord none = FillRecord::OfType(0);
    DrawPathObject(p, points.points(), 0, &none, line, DeviceBox(obj, *ctx.draw, dx, dy), ctx, kUsageLine);
}

void DrawFreeformObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* d = obj.as<docmodel::PathData>();
    if (!d || !ctx.draw) return;
    geometry::PathPointArray points;
    int fillMode = 2;
    // fillMode goes in as 2 and may come back changed; 1 fills the subpaths together, as combine
    // does in DrawPathObject.
    if (geometry::GetFreeformPoints(obj, points, dx, dy, fillMode) <= 0) return;
    const PaintArea box = DeviceBox(obj, *ctx.draw, dx, dy);
    if (p.GetLevel() == 3) {
        // White under black and white is off on this road and on for the polygon road below.
        ShapeStyle s = StyleFor(obj, &d->line, &d->fill, ctx, false);
        DrawPathObject(p, points.points(), fillMode, &s.fill, s.line, box, ctx, s.usage);
        return;
    }
    geometry::PointRunSet polygons;
    geometry::FlattenPath(points.points(), polygons, geometry::kFlattenMap, 0, 0, 0, ctx.draw);
    if (polygons.runs.empty()) return;
    ShapeStyle s = StyleFor(obj, &d->line, &d->fill, ctx, true);
    const bool closed = points.IsClosed();
    // The mode is 1 for closed subpaths filled together, 2 for closed ones filled separately and 0
    // for an open path.
    DrawPolygonList(p, *ctx.draw, &s.fill, s.line, polygons, closed ? (fillMode == 1 ? 1 : 2) : 0, box, &ctx, s.usage);
}

void DrawLineObject(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* l = obj.as<docmodel::LineData>();
    if (!l || !ctx.draw || l->line.style == 0) return;
    POINT ends[2] = {{AddClamped(obj.rect.left, dx), AddClamped(obj.rect.top, dy)},
                     {AddClamped(obj.rect.right, dx), AddClamped(obj.rect.bottom, dy)}};
    if (obj.transform) {
        const RECT moved = MovedRect(obj.rect, dx, dy);
        // Added in 64 bits, since two large coordinates can overflow 32: 2000000000 + 2000000000
        // is past the limit of 2147483647, while half of the sum fits again.
        const POINT centre{static_cast<int32_t>((int64_t{moved.left} + moved.right) / 2),
                           static_cast<int32_t>((int64_t{moved.top} + moved.bottom) / 2)};
        // The turn is done in document units about the centre of the moved rectangle, so it must
        // come after the offset and before the mapping to the device.
        geometry::ApplyTransformToPoints(ends, &*obj.transform, centre);
    }
    ctx.draw->DocToDevicePoints(ends);
    geometry::PointRun run;
    run.points.assign(ends, ends + 2);
    LineRecord line = l->line;
    if (ctx.flags & kDrawOverride) {
        LineRecord shadow;
        MakeShadowStyle(&shadow, nullptr, obj, ctx);
        // Only the colour is taken from the shadow style, so the shadow keeps the line's own
        // width, style and end shapes.
        line.color = shadow.color;
    }
    DrawPolylineWithEnds(p, *ctx.draw, run, line, &ctx, true);
}

// A thin, unturned line of style 1 is drawn directly with a pen, segment by segment; the rest go
// through the object's outline points and the polygon painter.
void DrawDimensionLine(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* d = obj.as<docmodel::DimensionData>();
    if (!d || !ctx.draw || d->line.style == 0) return;
    const bool shadow = (ctx.flags & kDrawOverride) != 0;
    LineRecord shadowLine;
    if (shadow) MakeShadowStyle(&shadowLine, nullptr, obj, ctx);
    const int pen = std::max(1, DeviceWidth(*ctx.draw, d->line.width));
    if (obj.transform || pen > 8 || d->line.style != 1) {
        geometry::PathPointArray points;
        if (geometry::GetObjectPoints(obj, points, dx, dy) <= 0) return;
        geometry::PointRunSet polygons;
        geometry::FlattenPath(points.points(), polygons, geometry::kFlattenMap, 0, 0, 0, ctx.draw);
        LineRecord line = d->line;
        // Cleared on the copy, so that the polygon painter adds no end shapes to the dimension's
        // segments.
        line.startEnd = line.endEnd = 0;
        if (shadow) line.color = shadowLine.color;
        DrawPolygonList(p, *ctx.draw, nullptr, line, polygons, 2, DeviceBox(obj, *ctx.draw, dx, dy), &ctx, kUsageLine);
        return;
    }
    POINT p0{AddClamped(d->start.x, dx), AddClamped(d->start.y, dy)}, p1{AddClamped(d->end.x, dx), AddClamped(d->end.y, dy)};
    POINT ends[2] = {p0, p1};
    ctx.draw->DocToDevicePoints(ends);
    p0 = ends[0];
    p1 = ends[1];
    // Measured after the mapping, so the extensions and ticks follow the line as it lies on the
    // device.
    const int a = geometry::GetLinePointAngle(p0, p1);
    const COLORREF colour = shadow ? ResolveColorRef(shadowLine.color, &ctx, kUsageShadow)
                                   : ResolveColorRef(d->line.color, &ctx, kUsageLine);
    p.PushPen(platform::PS_SOLID, pen, colour, 0);
    const auto seg = [&](POINT a0, POINT a1) {
        p.MoveTo(a0.x, a0.y);
        p.LineTo(a1.x, a1.y);
    };
    // The length is in document units and scales with the view; the angle is in tenths of a degree
    // and is used as it stands.
    const auto polar = [&](POINT o, int angle, int32_t docLength) {
        const POINT v = geometry::GetPolarPoint(angle, ctx.draw->DocToDevice(docLength));
        return POINT{o.x + v.x, o.y + v.y};
    };
    seg(p0, p1);
    const auto& e = d->extensions;
    // The extensions stand at right angles to the line, 900 being 90 degrees. The order flips at
    // the second end: e[0] and e[3] lie on the a - 900 side, e[1] and e[2] on the other.
    seg(polar(p0, a - 900, e[0]), polar(p0, a + 900, e[1]));
    seg(polar(p1, a + 900, e[2]), polar(p1, a - 900, e[3]));
    constexpr int32_t kTick = 3225;
    // The ticks form an arrowhead at each end, 45 degrees off the line. At p1 they use 1350, which
    // is 180 - 45 degrees, so they lean back towards p0.
    seg(polar(p0, a - 450, kTick), p0);
    seg(p0, polar(p0, a + 450, kTick));
    seg(polar(p1, a + 1350, kTick), p1);
    seg(p1, polar(p1, a - 1350, kTick));
    p.PopPen();
}

void DrawActionButton(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* b = obj.as<docmodel::ActionButtonData>();
    if (!b || !b->inner) return;
    // Held, the button's bevel turns over: its marked members take the opposite shades.
    auto* g = b->inner->as<docmodel::GroupData>();
    struct PressedLook {
        docmodel::GroupData* group;
        int16_t saved;
        // Puts the flag word back on every way out, the early return included, so the pressed look
        // never stays in the document's group.
        ~PressedLook() {
            if (group) group->flagWord = saved;
        }
    } look{g, g ? g->flagWord : int16_t{0}};
    // Must follow the setup of look, which saves the old value, and come before the conversion and
    // drawing below.
    if (g && (b->state & 2)) g->flagWord = static_cast<int16_t>(g->flagWord | 2);
    if (obj.transform) {
        // A turned button is drawn from a path copy of its inner object. If the conversion gives
        // nothing, the inner object itself is drawn.
        if (auto path = geometry::ConvertObjectToPath(*b->inner, true, true)) {
            geometry::UpdateObjectGeometry(*path, false, false);
            DrawObjectWithShadow(p, *path, ctx, dx, dy);
            return;
        }
    }
    DrawObjectWithShadow(p, *b->inner, ctx, dx, dy);
}

void DrawPresetShape(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* shape = obj.as<docmodel::PresetData>();
    if (!shape || !ctx.draw) return;
    // The built outline is drawn turned and skewed as the shape is.
    docmodel::ObjectPtr path = geometry::BuildPresetShapeObject(obj, true);
    if (!path) return;
    // For shape types 61 to 63 the shape's device rectangle is put in ctx just for the nested
    // drawing, then cleared so that later objects don't pick it up.
    const bool inner = shape->shapeType >= 61 && shape->shapeType <= 63;
    if (inner) {
        RECT r = obj.bounds;
        ctx.draw->DocToDeviceRect(r);
        ctx.shapeInnerRect = r;
        ctx.useShapeInnerRect = 1;
    }
    DrawObjectWithShadow(p, *path, ctx, dx, dy);
    if (inner) {
        ctx.shapeInnerRect = {};
        ctx.useShapeInnerRect = 0;
    }
}

namespace {

// A text box's first fill record holds its text colour; the box itself is filled by its second
// record, or without one by the level-0 text style of its placeholder kind.
const FillRecord* TextBoxFill(const ObjectRecord& obj, DrawContext& ctx) {
    const auto* t = obj.as<docmodel::TextBoxData>();
    if (!t) return nullptr;
    if (t->secondFill) return &*t->secondFill;
    // Without a placeholder kind or a document there is no style to ask, and the null result makes
    // the box unfilled.
    if (!obj.placeholderKind || !ctx.document) return nullptr;
    int subtitleUsed = 0;
    const docmodel::TextStyleRecord* style =
        ctx.document->FindStyleEntry(obj.placeholderKind, 0, true, nullptr, false, subtitleUsed);
    // Points into the document's style entry, so it is only borrowed; StyleFor copies it before
    // changing anything.
    return style ? &style->fillA : nullptr;
}

}  // namespace

void DrawTextBoxFrame(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    auto* t = obj.as<docmodel::TextBoxData>();
    if (!t || !ctx.draw) return;
    // This display flag replaces the whole frame, fill and border alike, with a plain outline.
    if (ctx.displayFlags & 1) {
        DrawOutlineWireframe(p, obj, ctx, dx, dy);
        return;
    }
    RECT device = MovedRect(obj.rect, dx, dy);
    ctx.draw->DocToDeviceRect(device);
    ShapeStyle s = StyleFor(obj, &t->line, TextBoxFill(obj, ctx), ctx, true);
    // The same split as for rectangles: a result of 0 means the border is still to be drawn, and
    // the box's own line style decides whether it has one.
    if (DrawRectShape(p, device, &s.fill, s.line, ctx) == 0 && t->line.style != 0) {
        LineRecord border = t->line;
        if (ctx.flags & kDrawOverride) MakeShadowStyle(&border, nullptr, obj, ctx);
        DrawRectOutline(p, MovedRect(obj.rect, dx, dy), border, kStrokePointsInDocUnits | kStrokeWidthInDocUnits, ctx);
    }
}

// Subtracts dx and dy, where the object renderers add them. The trail carries the end of the last
// open run from one call to the next, so runs drawn in several calls can be joined. Closed runs
// neither use nor change it.
void DrawPointRuns(KPainter& p, const geometry::PointRunSet& runs, int32_t dx, int32_t dy, bool connect,
                   PointRunTrail& trail) {
    POINT& last = trail.last;
    for (const auto& run : runs.runs) {
        if (run.points.size() < 2) continue;
        std::vector<POINT> moved(run.points);
        for (auto& pt : moved) pt = {pt.x - dx, pt.y - dy};
        if (run.closed) {
            p.Polygon(moved.data(), static_cast<int>(moved.size()));
            continue;
        }
        // INT32_MIN in last.x means no open run has been drawn yet. Otherwise a gap is bridged: a
        // run that ended at (10,5) and one that starts at (14,5) are joined by a line between
        // them.
        if (connect && last.x != INT32_MIN && (moved.front().x != last.x || moved.front().y != last.y)) {
            p.MoveTo(last.x, last.y);
            p.LineTo(moved.front().x, moved.front().y);
        }
        p.Polyline(moved.data(), static_cast<int>(moved.size()));
        // Stored after the offset, so it compares directly with the shifted start of the next run.
        last = moved.back();
    }
}

// Strokes with whatever pen the caller has selected. The null brush keeps the insides empty, and
// Polygon joins the last point to the first even for open runs.
void DrawPathOutline(KPainter& p, const geometry::PointRunSet& polygons) {
    p.PushNullBrush();
    for (const auto& run : polygons.runs)
        if (run.points.size() > 1) p.Polygon(run.points.data(), static_cast<int>(run.points.size()));
    p.PopBrush();
}

// Ignores the object's own line and fill, and uses a black pen one pixel wide with no brush.
void DrawOutlineWireframe(KPainter& p, ObjectRecord& obj, DrawContext& ctx, int32_t dx, int32_t dy) {
    if (!ctx.draw) return;
    p.PushPen(platform::PS_SOLID, 1, RGB(0, 0, 0), 0);
    p.PushNullBrush();
    const auto outlinePath = [&] {
        geometry::PathPointArray points;
        // Leaves only the lambda, so the pen and brush are still popped at the end.
        if (geometry::GetObjectPoints(obj, points, dx, dy) <= 0) return;
        geometry::PointRunSet polygons;
        geometry::FlattenPath(points.points(), polygons, geometry::kFlattenMap, 0, 0, 0, ctx.draw);
        for (const auto& run : polygons.runs) {
            if (run.points.size() < 2) continue;
            if (run.closed)
                p.Polygon(run.points.data(), static_cast<int>(run.points.size()));
            else
                p.Polyline(run.points.data(), static_cast<int>(run.points.size()));
        }
    };
    const auto frameRect = [&] {
        RECT r = MovedRect(obj.rect, dx, dy);
        ctx.draw->DocToDeviceRect(r);
        geometry::NormalizeRect(r);
        p.Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    };
    const auto* rect = obj.as<docmodel::RectData>();
    switch (obj.kind) {
        case docmodel::kRectangle:
            // Like DrawRectangleObject, this needs both radii for round corners, but here the line
            // style has no say.
            if (obj.transform || (rect && rect->roundV != 0 && rect->roundH != 0))
                outlinePath();
            else
                frameRect();
            break;
        case docmodel::kPicture:
        case docmodel::kOle:
        case docmodel::kTextBox:
            if (obj.transform)
                outlinePath();
            else
                frameRect();
            break;
        case docmodel::kLine:
        case docmodel::kEllipse:
        case docmodel::kPie:
        case docmodel::kShape:
        case docmodel::kPolygon:
        case docmodel::kDimension:
        case docmodel::kConnector: outlinePath(); break;
        // Other kinds draw nothing, but still reach the pops below.
        default: break;
    }
    p.PopPen();
    p.PopBrush();
}

}  // namespace render
