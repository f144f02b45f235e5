#pragma once
// Hatch fills, the fills of shapes clipped to a path or to polygons, the per-type fill steps that adapt
// colours for non-colour output, the GDI road's polygon-list painter, and the one colour that stands
// for a fill where a single colour is needed.
#include <vector>

#include "docmodel/fwd.h"
#include "geometry/fwd.h"
#include "geometry/pathpoint.h"
#include "render/draw_context.h"
#include "types/wintypes.h"

namespace platform {
class Region;
class GPath;
}  // namespace platform

namespace render {

class KPainter;

enum HatchFlag : int { kHatchClipToPaint = 0x1, kHatchWholeSegments = 0x2 };

// Device rectangle as two corner points (right and bottom inclusive).
struct PaintArea {
    POINT topLeft{}, bottomRight{};
};

docmodel::ColorRecord GetFillSolidColor(const geometry::CVelmarDraw& draw, const docmodel::FillRecord& fill);

// The hatch's angle is normalised into 0..3599 in the record itself. Returns 1.
int DrawHatchFill(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::TwoColorFill& hatch,
                  const PaintArea& object, const RECT& paint, int flags);

// The fill steps of the object drawers: colours are converted for non-colour output on a copy.
void FillHatch(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::FillRecord& fill,
               const PaintArea& object, const RECT& paint, int flags, const DrawContext* ctx);
void FillGradient(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::FillRecord& fill,
                  const PaintArea& object, const RECT& paint, int step, const platform::Region* clip,
                  const platform::GPath* path, const DrawContext* ctx);
void FillPattern(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::FillRecord& fill,
                 const PaintArea& object, const RECT& paint, int flags, const DrawContext* ctx);

// Fills inside a path of the anti-aliased painter. Returns 1.
int FillClippedToPath(KPainter& painter, const geometry::CVelmarDraw& draw, const platform::GPath& path,
                      docmodel::FillRecord& fill, const PaintArea& object, const DrawContext* ctx);
// Fills inside a set of polygons (alternate rule); 0 when the clip region cannot be set.
int FillClippedToRegion(KPainter& painter, const geometry::CVelmarDraw& draw, const POINT* points,
                        const int* counts, int polygons, docmodel::FillRecord& fill, const PaintArea& object,
                        const DrawContext* ctx);

// The GDI road of a shape: runs of device points filled and stroked. Fill rule 1 fills all closed runs
// as one set (alternate rule).
void DrawPolygonList(KPainter& painter, const geometry::CVelmarDraw& draw, docmodel::FillRecord* fill,
                     docmodel::LineRecord& line, geometry::PointRunSet& polygons, int fillRule,
                     const PaintArea& box, const DrawContext* ctx, int usage);

}  // namespace render
