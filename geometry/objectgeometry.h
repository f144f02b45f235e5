#pragma once
// Frames, outer bounds and text areas of drawing objects, the cell grids of arrays and a few
// rectangle and formatting helpers that go with them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/fwd.h"
#include "geometry/pathpoint.h"
#include "types/wintypes.h"

namespace geometry {

class CVelmarDraw;
using docmodel::ObjectRecord;

// The temporary drawing object that stands for a preset shape (kind 24), before its transform; null
// when none can be built, which leaves the shape's rectangle as it is.
docmodel::ObjectPtr CreatePresetShapeObject(const ObjectRecord& shape, bool noText);
// Folds a preset shape's flips into its stored bounds (the shape record may be written).
void FoldPresetShapeFlip(ObjectRecord& shape, RECT& bounds);
// The drawing object of a preset shape (kind 24) with the shape's transform applied and its geometry
// updated; null when none can be built.
docmodel::ObjectPtr BuildPresetShapeObject(const ObjectRecord& shape, bool noText);

// Most cells an array walks, however many its grid claims.
inline constexpr int kMaxArrayCells = 32767;

// Rectangle helpers.
void NormalizeRect(RECT& r);
RECT GetObjectRectEx(const ObjectRecord& obj, bool normalise);
inline RECT GetObjectRect(const ObjectRecord& obj) {
    return GetObjectRectEx(obj, false);
}
POINT GetObjectCenter(const ObjectRecord& obj);
RECT GetObjectStoredBounds(ObjectRecord& obj);
RECT GetObjectInnerRect(const ObjectRecord& obj);
ObjectRecord* GetGroupMember(ObjectRecord& obj, int index);
bool TestObjectProtection(const ObjectRecord& obj, uint16_t mask);
bool HasGeometry(int kind);

// Line widths the bounds allow for.
int32_t GetEffectiveLineWidth(const docmodel::LineRecord& line, bool open);
int32_t GetObjectLineExtent(const ObjectRecord& obj);

// Geometry maintenance.
int UpdateObjectGeometry(ObjectRecord& obj, bool withAttachments, bool updateMembers);
int RecalcObjectFrame(ObjectRecord& obj);
void RecalcObjectBounds(ObjectRecord& obj);
RECT GetGroupTextExtent(const ObjectRecord& group);
int UpdateAttachedConnectors(ObjectRecord& obj);
bool HasAttachedConnectors(const ObjectRecord& obj);
int GetObjectExtent(ObjectRecord& obj, RECT& inout);
// The stored bounds moved by (dx, dy) in device pixels, right and bottom included; returns the bottom.
int32_t GetObjectUpdateRect(ObjectRecord& obj, RECT& out, int32_t dx, int32_t dy, const CVelmarDraw& draw);
// True when the shadow record has a non-zero offset; marks the shadow as tested (kind 2).
bool ShadowHasOffset(docmodel::ShadowRecord& shadow);

// Connection sites: the centre of the object's rectangle plus each stored offset, the offsets first
// clamped in place to -W..2W and -H..2H, turned through the object's transform.
std::vector<POINT> GetConnectionSites(ObjectRecord& obj);

// Text areas.
RECT ApplyInsets(RECT r, const docmodel::InsetBlock& block);
docmodel::InsetBlock DefaultInsets();
RECT GetTextFrameRect(ObjectRecord& obj);
// Resizes an object that fits its text to its laid-out text box; 1 when it was resized.
int FitObjectToText(ObjectRecord& obj);

// Array cells.
POINT GetGridCellOrigin(int column, int row, const docmodel::ArrayGrid& grid, SIZE cellSize);
bool GetArrayCellOrigin(int column, int row, const ObjectRecord& array, POINT& out);
// Columns and rows an array walks: none when either is not positive, and never more cells than
// kMaxArrayCells.
void ArrayWalkExtent(const docmodel::ArrayGrid& grid, int& columns, int& rows);

// Table cells.
int FindTableCellAt(const ObjectRecord& table, POINT p);
bool GetTableCellRect(const ObjectRecord& table, int index, RECT& out);

// Angles and texts.
// Direction from p to q in tenths of a degree (0..3599), 0 pointing right, counter-clockwise on the screen.
int32_t GetLinePointAngle(POINT p, POINT q);
int32_t SnapAngle(int32_t angle, int mode);
POINT SnapVectorAngle(POINT v, int mode);
// The value with two or four decimals, the fraction rounded half away from zero.
std::string FormatFixedPoint(double value, bool fourDecimals);

// Progressive painting.
void MarkObjectPendingPaint(ObjectRecord& obj);
void UpdateArrayCellCounts(ObjectRecord& obj);
void ResetObjectRuntime(ObjectRecord& obj);

}  // namespace geometry
