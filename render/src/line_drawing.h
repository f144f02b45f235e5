#pragma once
// Strokes runs of device points with a line record: dash patterns, compound kinds, marked and pattern
// lines, wide lines as filled bands, and end shapes. Everything goes through the painter's pen and
// brush stacks, so the same code serves both painters.
#include "docmodel/fwd.h"
#include "geometry/fwd.h"
#include "geometry/pathpoint.h"
#include "render/draw_context.h"
#include "types/wintypes.h"

namespace render {

class KPainter;

// Drawing flags of DrawStyledPolyline.
enum StrokeFlag : int {
    kStrokeWidthInDocUnits = 0x1,
    kStrokePointsInDocUnits = 0x4,
    kStrokeNoMarkOutline = 0x1000,
};

// The line's caps-and-joins word: the record's cap byte with its high byte.
inline int LineFlags(const docmodel::LineRecord& line) {
    return line.cap | (line.plain9 << 8);
}

// The largest end shape has 17 points.
inline constexpr int kMaxEndShapePoints = 17;

// A draw-body flag of false draws only the end shapes.
void DrawPolylineWithEnds(KPainter& painter, const geometry::CVelmarDraw& draw, const geometry::PointRun& run,
                          docmodel::LineRecord& line, const DrawContext* ctx, bool drawBody);
void DrawStyledPolyline(KPainter& painter, const geometry::CVelmarDraw& draw, int count, const POINT* points,
                        docmodel::LineRecord& line, int flags, bool closed, const DrawContext* ctx);
// Lines wider than 8 device pixels, as filled polygons.
void DrawWidePolyline(KPainter& painter, const geometry::CVelmarDraw& draw, int count, const POINT* points,
                      docmodel::LineRecord& line, int flags, bool closed, const DrawContext* ctx);
// Fills out (room for kMaxEndShapePoints) with the shape; 0 when every point scales to (0, 0).
int BuildEndShape(POINT anchor, int code, int scale, int angle, POINT* out, int sizeCode);

}  // namespace render
