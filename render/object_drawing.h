#pragma once
// Drawing of whole objects: the one entry every page loop calls, the shadow pass, the dispatch on the
// object kind (groups, arrays and every kind's renderer), the outline-only drawing, connection-site
// marks, the counting of transparent pictures and the fills that group members derive from their key.
// Offsets (dx, dy) are document units.
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "docmodel/records.h"
#include "geometry/fwd.h"
#include "geometry/pathpoint.h"
#include "render/draw_context.h"
#include "render/fill_helpers.h"
#include "types/wintypes.h"

namespace render {

class KPainter;
struct TableDrawContext;

using docmodel::FillRecord;
using docmodel::LineRecord;
using docmodel::ObjectRecord;

// Every renderer below reads the document's mapper and clip from ctx.draw; without one nothing draws.

// Greater than 0 when drawn; 1 for a null object or one outside the clip.
int DrawObject(KPainter& painter, ObjectRecord* object, DrawContext& ctx, int32_t dx, int32_t dy);
int DrawObjectWithShadow(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
int DrawObjectByKind(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy,
                     int textBoxArgument);
int DrawObjectWireframe(KPainter& painter, ObjectRecord* object, DrawContext& ctx, int32_t dx, int32_t dy);

void DrawConnectionSites(KPainter& painter, ObjectRecord& object, const DrawContext& ctx, int32_t dx, int32_t dy);
// A 9-pixel cross in blue over what lies beneath (not-xor), at a document point.
void DrawSiteMark(KPainter& painter, const geometry::CVelmarDraw& draw, POINT point);

// Counting pass: non-zero when the item's picture has transparent parts (transparentCount grows).
int CountTransparentPicture(int itemId, DrawContext& ctx);
int CountTransparentFill(const FillRecord* fill, DrawContext& ctx);

// The fill a member of a colour-derived group is drawn with, from the group's key fill (palette colours
// already resolved) and the level and mark words of the member's own fill. The member's record is never
// changed: the derived fill is a copy.
FillRecord DeriveMemberFill(const FillRecord& key, const FillRecord& member, bool invertMarked);
// The derived fills of every member but the key, in member order (a member without fill gets none);
// false when the group names no key member.
bool DeriveGroupFills(ObjectRecord& group, bool invertMarked, const geometry::CVelmarDraw& draw,
                      std::vector<std::optional<FillRecord>>& out);

// The fill and line steps of table drawing: a fill over a device rectangle (right and bottom
// excluded) and a styled line between device points, in the pass the table is drawn in (without
// one: colour output at 100 % with no clip).
void FillTableRect(KPainter& painter, const RECT& device, const FillRecord& fill, const TableDrawContext& table);
void StrokeTableLine(KPainter& painter, POINT from, POINT to, const LineRecord& line, const TableDrawContext& table);

// Sets or clears the pressed bit of an action button's state.
void SetActionButtonState(ObjectRecord& object, bool pressed);

// Per-kind renderers.
void DrawLineObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawRectangleObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawEllipseObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawPolygonObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawFreeformObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawConnectorObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawDimensionLine(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawObjectIcon(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawMovieObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawActionButton(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawPresetShape(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
void DrawOleObject(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);
// A text box's fill and border, without its text.
void DrawTextBoxFrame(KPainter& painter, ObjectRecord& object, DrawContext& ctx, int32_t dx, int32_t dy);

// Shared painters. Path points are document units; the device box is device pixels.
// Returns 19.
int DrawPathObject(KPainter& painter, std::span<const geometry::PathPoint> points, int combine, FillRecord* fill,
                   LineRecord& line, const PaintArea& box, DrawContext& ctx, int usage);
// End shapes of a path on the anti-aliased road, from its first flattened run.
void DrawPathEndShapes(KPainter& painter, std::span<const geometry::PathPoint> points, LineRecord& line,
                       DrawContext& ctx);
// 1 when the border needs no further drawing, 0 when the caller is to draw it.
int DrawRectShape(KPainter& painter, RECT device, FillRecord* fill, LineRecord& line, DrawContext& ctx);
// The border as a closed five-point outline of a document rectangle.
void DrawRectOutline(KPainter& painter, const RECT& rect, LineRecord& line, int strokeFlags, DrawContext& ctx);
// The shadow pass's solid line and (when asked) solid fill in the shadow colour. Returns 1.
int MakeShadowStyle(LineRecord* line, FillRecord* fill, const ObjectRecord& owner, const DrawContext& ctx);
// Where the last open run drawn ended: one per drawing whose calls of DrawPointRuns are joined (none yet
// at first).
struct PointRunTrail {
    POINT last{INT32_MIN, INT32_MIN};
};
// Runs moved by (-dx, -dy) device pixels; with connect an open run is joined to the point where the
// previous open run of the trail ended, also one drawn by an earlier call with the same trail.
void DrawPointRuns(KPainter& painter, const geometry::PointRunSet& runs, int32_t dx, int32_t dy, bool connect,
                   PointRunTrail& trail);
void DrawPathOutline(KPainter& painter, const geometry::PointRunSet& polygons);

// The object's bounds moved and mapped, right and bottom grown by one.
RECT ObjectDeviceRect(const ObjectRecord& object, const geometry::CVelmarDraw& draw, int32_t dx, int32_t dy);

}  // namespace render
