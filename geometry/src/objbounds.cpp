/*
 * Derives the rectangles of drawing objects in three stages: the data of a kind gives rect, rect
 * gives frame, and frame gives bounds. UpdateObjectGeometry drives this. It refreshes rect where
 * the kind's data determines it, then RecalcObjectFrame applies the transform and
 * RecalcObjectBounds adds line width, text, connection sites and shadow. Groups and arrays build
 * on the frames of what they contain, so those must be current first. Readers such as
 * GetObjectStoredBounds return the last stored result and compute nothing afresh from the shape.
 * The remaining functions place text, array cells, table cells and snapped angles.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geometry/connector.h"
#include "geometry/documentobject.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objectoutline.h"
#include "geometry/table.h"
#include "geometry/transform.h"
#include "geometry/velmardraw.h"
#include "types/rects.h"

namespace geometry {

using docmodel::ArrayData;
using docmodel::ArrayGrid;
using docmodel::InsetBlock;
using docmodel::LineRecord;

namespace {

RECT Offset(RECT r, int32_t dx, int32_t dy) {
    OffsetArea(r, dx, dy);
    return r;
}

// Returns the plain difference of the edges; callers that count both edges as part of the
// rectangle add 1 themselves. The subtraction is made in 64 bits because two int32 edges can lie
// up to 2^32 - 1 apart.
int32_t Width(const RECT& r) {
    return ClampToInt(int64_t{r.right} - r.left);
}
int32_t Height(const RECT& r) {
    return ClampToInt(int64_t{r.bottom} - r.top);
}

const docmodel::ObjectChain* Members(const ObjectRecord& obj) {
    return docmodel::GroupMembers(obj);
}

// The laid-out text box of an object (kind 15: its text frame record), relative to its top-left.
const RECT* LaidOutTextBox(const ObjectRecord& obj) {
    if (obj.kind == 15) {
        const auto* box = obj.as<docmodel::TextBoxData>();
        return box && box->frame ? &box->frame->textBox : nullptr;
    }
    return obj.textLayout ? &obj.textLayout->laidOut : nullptr;
}

// Decides in GetTextFrameRect whether the stored insets count or are replaced by the defaults. A
// positive length without bytes does not count as text unless the text is live.
bool HoldsText(const docmodel::TextLayoutRecord& layout) {
    const auto& t = layout.text;
    return t.isLive() || (t.length > 0 && !t.bytes.empty());
}

// The rectangle comes from the flattened outline, not from the stored points themselves. Paths of
// no or one point skip the flattening and get a fixed unit rectangle or a rectangle collapsed onto
// the point.
void UpdatePathGeometry(ObjectRecord& obj) {
    auto* path = obj.as<docmodel::PathData>();
    if (!path) return;
    const auto n = path->points.size();
    if (n == 0) {
        obj.rect = {0, 0, 1, 1};
        path->runCount = 0;
        return;
    }
    if (n == 1) {
        obj.rect = {path->points[0].x, path->points[0].y, path->points[0].x, path->points[0].y};
        path->runCount = 1;
        return;
    }
    PointRunSet runs;
    const int count = FlattenPath(path->points, runs, 0, 0, 0, 1, nullptr);
    obj.rect = GetPolygonListBounds(runs);
    // The field has 16 bits, so a larger count is stored as 32767 and does not wrap to a negative
    // number.
    path->runCount = static_cast<int16_t>(std::min(count, 32767));
}

void UpdateGroupGeometry(ObjectRecord& obj, bool updateMembers) {
    auto* members = docmodel::GroupMembers(obj);
    if (!members || members->empty()) return;  // a group without members keeps its rectangle
    bool first = true;
    for (auto& m : *members) {
        if (!m) continue;
        // Must come before the union below, which reads the member's frame. Without updateMembers
        // the stored frames are used as they are.
        if (updateMembers) UpdateObjectGeometry(*m, true, true);
        // The first member replaces the old rectangle. Joining it to the old one would stop the
        // group from ever shrinking.
        if (first) {
            obj.rect = m->frame;
            first = false;
        } else {
            obj.rect = UnionArea(obj.rect, m->frame);
        }
    }
}

void UpdateArrayGeometry(ObjectRecord& obj) {
    auto* array = obj.as<ArrayData>();
    if (!array || !array->templ) return;
    ObjectRecord& t = *array->templ;
    UpdateObjectGeometry(t, true, true);
    // Both edges belong to the cell, hence the added 1: a frame from 0 to 99 makes a cell 100
    // wide, and with a gap of 0 the next column starts at 100.
    const SIZE cell{Width(t.frame) + 1, Height(t.frame) + 1};
    RECT r = t.frame;
    int columns = 0, rows = 0;
    ArrayWalkExtent(array->grid, columns, rows);
    for (int c = 0; c < columns; ++c)
        for (int row = 0; row < rows; ++row) {
            // The origin is a displacement from the template, so cell (0, 0) without an extra
            // offset is the template's own frame. An empty grid runs no pass and leaves just that
            // frame.
            const POINT o = GetGridCellOrigin(c, row, array->grid, cell);
            r = UnionArea(r, Offset(t.frame, o.x, o.y));
        }
    obj.rect = r;
}

POINT Plus(POINT p, POINT d) {
    return {ClampToInt(int64_t{p.x} + d.x), ClampToInt(int64_t{p.y} + d.y)};
}

// Angles are in tenths of a degree, so adding or subtracting 900 gives the two perpendiculars to
// the line. Each end of the line gets one extension on either side, and the rectangle encloses the
// four outer points.
void UpdateDimensionLineRect(ObjectRecord& obj) {
    const auto* dim = obj.as<docmodel::DimensionData>();
    if (!dim) return;
    const POINT p = dim->start, q = dim->end;
    const int32_t a = GetLinePointAngle(p, q);
    const auto& e = dim->extensions;
    const POINT ends[4] = {Plus(p, GetPolarPoint(a - 900, e[0])), Plus(p, GetPolarPoint(a + 900, e[1])),
                           Plus(q, GetPolarPoint(a + 900, e[2])), Plus(q, GetPolarPoint(a - 900, e[3]))};
    obj.rect = GetPointsBounds(ends);
}

void UpdatePresetShapeGeometry(ObjectRecord& obj) {
    docmodel::ObjectPtr shape = BuildPresetShapeObject(obj, false);
    // If no shape can be built, the previous rectangle stays in place.
    if (shape) obj.rect = shape->rect;
}

}  // namespace

docmodel::ObjectPtr BuildPresetShapeObject(const ObjectRecord& shape, bool noText) {
    docmodel::ObjectPtr built = CreatePresetShapeObject(shape, noText);
    if (!built) return nullptr;
    if (HasTransform(Get(shape.transform))) {
        // The built object needs a current frame before it is transformed. The update after this
        // block then derives its rectangles again from the transformed data.
        UpdateObjectGeometry(*built, true, true);
        ObjectRecord& model = const_cast<ObjectRecord&>(shape);  // only read by the transform
        DocumentObject object(*built), like(model);
        TransformObjectLike(object, like);
    }
    UpdateObjectGeometry(*built, true, true);
    return built;
}

// Gives the angle from p to q in tenths of a degree, from 0 to 3599. The y difference is negated
// because y grows downward: from (0, 0) to (0, -10) is 900, and to (0, 10) is -900, which becomes
// 2700. Coincident points give 0.
int32_t GetLinePointAngle(POINT p, POINT q) {
    if (p.x == q.x && p.y == q.y) return 0;
    const double a = std::atan2(-(double(q.y) - p.y), double(q.x) - p.x) * 1800.0 / 3.141592;
    int32_t t = RoundToInt(a);
    if (t < 0) t += 3600;
    return t >= 3600 ? t - 3600 : t;
}

void NormalizeRect(RECT& r) {
    r = RectNormalized(r);
}

bool HasGeometry(int kind) {
    return kind >= 1 && kind <= 26 && kind != 5 && kind != 11 && kind != 14 && kind != 19 && kind != 23;
}

// Kinds 9 and 24 keep the wanted rectangle in their own data; the others use rect. Kinds refused
// by the first test give an all-zero rectangle. Without normalise the edges may come back in
// reversed order, which tells a caller the direction in which a line runs.
RECT GetObjectRectEx(const ObjectRecord& obj, bool normalise) {
    RECT r{};
    if (obj.kind < 1 || obj.kind > 26 || obj.kind == 5 || obj.kind == 14 || obj.kind == 19 || obj.kind == 23)
        return r;
    if (const auto* text = obj.as<docmodel::TextData>(); obj.kind == 9 && text)
        r = text->textRect;
    else if (const auto* preset = obj.as<docmodel::PresetData>(); obj.kind == 24 && preset)
        r = preset->shapeRect;
    else
        r = obj.rect;
    if (normalise) NormalizeRect(r);
    return r;
}

POINT GetObjectCenter(const ObjectRecord& obj) {
    // The order of the edges does not change a midpoint, so no normalising is needed.
    const RECT r = GetObjectRectEx(obj, false);
    return {ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2)};
}

// Bounds are only as fresh as the last RecalcObjectBounds, so update the geometry before calling
// this on a changed object. The flip of kind 24 is folded into the returned copy.
RECT GetObjectStoredBounds(ObjectRecord& obj) {
    RECT r = obj.bounds;
    if (obj.kind == 24) FoldPresetShapeFlip(obj, r);
    return r;
}

// This is the area that GetTextFrameRect insets. The listed shape types use their shapeRect, while
// the rest use the frame, which already includes the transform.
RECT GetObjectInnerRect(const ObjectRecord& obj) {
    if (const auto* p = obj.as<docmodel::PresetData>(); obj.kind == 24 && p) {
        const int t = p->shapeType;
        if ((t >= 41 && t <= 52) || (t >= 61 && t <= 63) || t == 106 || (t >= 178 && t <= 181))
            return p->shapeRect;
    }
    return obj.frame;
}

// The pointer is borrowed from the group and lasts no longer than the member does. It is null for
// a bad index and also for an empty slot, so check it even when the index is in range.
ObjectRecord* GetGroupMember(ObjectRecord& obj, int index) {
    auto* members = docmodel::GroupMembers(obj);
    if (!members || index < 0 || static_cast<size_t>(index) >= members->size()) return nullptr;
    return (*members)[static_cast<size_t>(index)].get();
}

bool TestObjectProtection(const ObjectRecord& obj, uint16_t mask) {
    return (obj.protection & mask) != 0;
}

// The order of the steps decides the result: style 0 cancels even a quadrupled width, and the
// minimum of 1935 is applied last. An open line of width 500 with startEnd set counts as 2000;
// with style 22 and neither end set it counts as 1935.
int32_t GetEffectiveLineWidth(const LineRecord& line, bool open) {
    int64_t w = line.width;
    if ((open && line.startEnd != 0) || line.endEnd != 0) w *= 4;
    if (line.style == 0) w = 0;
    if (line.style >= 22 && w < 1935) w = 1935;
    return ClampToInt(w);
}

int32_t GetObjectLineExtent(const ObjectRecord& obj) {
    switch (obj.kind) {
        case 1:
        case 16:
        case 17:
        case 6: {
            const auto* line = docmodel::ObjectLine(const_cast<ObjectRecord&>(obj));
            return line ? GetEffectiveLineWidth(*line, true) : 0;
        }
        case 2:
        case 3:
        case 4:
        case 7:
        case 15:
        case 24: {
            const auto* line = docmodel::ObjectLine(const_cast<ObjectRecord&>(obj));
            return line ? GetEffectiveLineWidth(*line, false) : 0;
        }
        case 10: {
            // A group has no line of its own here, so its widest member decides, at any depth of
            // nesting.
            int32_t widest = 0;
            if (const auto* members = Members(obj))
                for (const auto& m : *members)
                    if (m) widest = std::max(widest, GetObjectLineExtent(*m));
            return widest;
        }
        case 12: {
            const auto* array = obj.as<ArrayData>();
            return array && array->templ ? GetObjectLineExtent(*array->templ) : 0;
        }
        case 18: {
            return GetTableMaxLineWidth(obj, false);
        }
        default:
            return 0;
    }
}

// Rebuilds frame from rect, applies the transform, then refreshes bounds. As frame starts afresh
// from the untransformed rectangle, repeated calls do not add up the transform. Call it after each
// direct change to rect.
int RecalcObjectFrame(ObjectRecord& obj) {
    switch (obj.kind) {
        case 1:
        case 16:
        case 17:
            // Only the frame is normalised here. The rect keeps its edge order, and with it the
            // direction of the line.
            obj.frame = obj.rect;
            NormalizeRect(obj.frame);
            break;
        case 2:
        case 3:
        case 4:
        case 7:
        case 15:
        case 18:
            NormalizeRect(obj.rect);
            obj.frame = obj.rect;
            break;
        case 9:
            NormalizeRect(obj.rect);
            obj.frame = obj.rect;
            // GetObjectRectEx returns textRect for this kind, so it has to follow rect.
            if (auto* text = obj.as<docmodel::TextData>()) text->textRect = obj.rect;
            break;
        case 12:
            if (auto* array = obj.as<ArrayData>(); array && array->templ) RecalcObjectFrame(*array->templ);
            obj.frame = obj.rect;
            break;
        case 6:
        case 8:
        case 10:
        case 13:
        case 20:
        case 21:
        case 22:
        case 25:
        case 26:
            obj.frame = obj.rect;
            break;
        case 24: {
            const auto* p = obj.as<docmodel::PresetData>();
            if (p && (p->shapeType == 19 || p->shapeType == 95 || p->shapeType == 99)) {
                obj.frame = p->shapeRect;
                NormalizeRect(obj.frame);
            } else {
                obj.frame = obj.rect;
            }
            break;
        }
        default:
            // For kinds without a frame this returns before the last step, so their bounds keep
            // the former value.
            obj.frame = {};
            return 0;
    }
    if (HasTransform(Get(obj.transform))) {
        const RECT f = obj.frame;
        TransformRectBoundsAboutCentre(f, obj.frame, Get(obj.transform));
    }
    // Has to come last, since the bounds grow outward from the finished frame.
    RecalcObjectBounds(obj);
    return 1;
}

int32_t GetObjectUpdateRect(ObjectRecord& obj, RECT& out, int32_t dx, int32_t dy, const CVelmarDraw& draw) {
    out = GetObjectStoredBounds(obj);
    if (dx || dy) OffsetArea(out, dx, dy);
    draw.DocToDeviceRect(out);
    // Added after the conversion, so the margin is one device unit whatever the scale of the
    // drawing. It covers the last row and column when the right and bottom edges are taken as
    // exclusive.
    out.right = ClampToInt(int64_t{out.right} + 1);
    out.bottom = ClampToInt(int64_t{out.bottom} + 1);
    return out.bottom;
}

// Besides testing the offsets it sets the record's kind to 2, so a bounds calculation also writes
// to the object's shadow.
bool ShadowHasOffset(docmodel::ShadowRecord& shadow) {
    shadow.kind = 2;
    return shadow.xOffset != 0 || shadow.yOffset != 0;
}

void RecalcObjectBounds(ObjectRecord& obj) {
    RECT b = obj.frame;
    // Half of the line lies outside the frame, and the extra 1 covers the rounding of the halving:
    // a width of 5 gives 3, and no line still gives 1.
    const int32_t h = GetObjectLineExtent(obj) / 2 + 1;
    if (h > 0) InflateArea(b, h);
    if (obj.kind == 10) {
        const RECT r = GetGroupTextExtent(obj);
        // An extent whose left is not below its right means that no member holds laid-out text.
        if (r.left < r.right) UnionOrCopyArea(b, r);
    } else if (const RECT* box = LaidOutTextBox(obj)) {
        UnionOrCopyArea(b, Offset(*box, b.left, b.top));
    }
    // Taken before the text frame and the connection sites are added, so the shadow is measured
    // from the frame, its line and the laid-out text alone.
    RECT shadowBase = b;
    if (obj.textLayout) UnionOrCopyArea(b, GetTextFrameRect(obj));
    if (obj.link && obj.link->siteCount > 0) {
        const std::vector<POINT> sites = GetConnectionSites(obj);
        if (!sites.empty()) UnionOrCopyArea(b, GetPointsBounds(sites));
    }
    if (obj.transform && obj.transform->shadow && ShadowHasOffset(*obj.transform->shadow)) {
        const auto& s = *obj.transform->shadow;
        // Only the side toward which the shadow falls is moved. With edges 0 and 1000 and an
        // xOffset of 200 the base becomes 0 to 1200, which covers the object and its shadow
        // together.
        if (s.xOffset < 0) shadowBase.left = ClampToInt(int64_t{shadowBase.left} + s.xOffset);
        if (s.xOffset > 0) shadowBase.right = ClampToInt(int64_t{shadowBase.right} + s.xOffset);
        if (s.yOffset < 0) shadowBase.top = ClampToInt(int64_t{shadowBase.top} + s.yOffset);
        if (s.yOffset > 0) shadowBase.bottom = ClampToInt(int64_t{shadowBase.bottom} + s.yOffset);
        UnionOrCopyArea(b, shadowBase);
    }
    obj.bounds = b;
}

// Joins the laid-out text of the members, descending into nested groups. Text boxes are relative
// to the bounds of their member, so those must be current. Without any text the result stays
// empty, which callers detect by comparing left with right.
RECT GetGroupTextExtent(const ObjectRecord& group) {
    RECT r;
    SetAreaEmpty(r);
    const auto* members = Members(group);
    if (!members) return r;
    for (const auto& m : *members) {
        if (!m) continue;
        if (m->kind == 10) {
            const RECT inner = GetGroupTextExtent(*m);
            if (inner.left < inner.right) UnionOrCopyArea(r, inner);
        } else if (const RECT* box = LaidOutTextBox(*m)) {
            UnionOrCopyArea(r, UnionArea(Offset(*box, m->bounds.left, m->bounds.top), m->bounds));
        }
    }
    return r;
}

bool HasAttachedConnectors(const ObjectRecord& obj) {
    return obj.link && obj.link->connectionCount > 0;
}

// First drops the entries whose connector is gone, then reroutes the remaining ones that really
// have an end on this object. Entries A, null, B with a count of 3 become A, B, cleared with a
// count of 2. Returns 1 only if at least one connector was updated.
int UpdateAttachedConnectors(ObjectRecord& obj) {
    if (!HasAttachedConnectors(obj)) return 0;
    auto& link = *obj.link;
    // The count and the vector are stored separately, so the smaller one limits the walk. The test
    // above has already ruled out a count of zero or less, which makes the cast to size_t valid.
    const size_t used = std::min(link.connections.size(), static_cast<size_t>(link.connectionCount));
    auto end = std::remove_if(link.connections.begin(), link.connections.begin() + static_cast<long>(used),
                              [](const docmodel::LinkEntry& e) { return e.connector.object == nullptr; });
    const auto kept = static_cast<int16_t>(end - link.connections.begin());
    // Entries past the count keep their places; the removed ones are cleared after the kept ones.
    for (auto it = end; it != link.connections.begin() + static_cast<long>(used); ++it) *it = {};
    link.connectionCount = kept;
    int moved = 0;
    for (int i = 0; i < kept; ++i) {
        ObjectRecord* c = link.connections[static_cast<size_t>(i)].connector.object;
        auto* data = c ? c->as<docmodel::ConnectorData>() : nullptr;
        if (!data || (data->start.object.object != &obj && data->end.object.object != &obj)) continue;
        // The route has to exist before the connector's geometry can be derived from it, and frame
        // and bounds follow last.
        RerouteConnector(*c);
        UpdateConnectorGeometry(*c, false);
        RecalcObjectFrame(*c);
        ++moved;
    }
    return moved > 0 ? 1 : 0;
}

// Brings rect, frame and bounds up to date, in that order. The updateMembers flag matters for
// groups alone; templates and inner objects are refreshed in either case. Connectors come last
// because they attach to the object's new position. The result is 1 only when a connector was
// updated.
int UpdateObjectGeometry(ObjectRecord& obj, bool withAttachments, bool updateMembers) {
    switch (obj.kind) {
        case 6:
            UpdatePathGeometry(obj);
            break;
        case 10:
            UpdateGroupGeometry(obj, updateMembers);
            break;
        case 12:
            UpdateArrayGeometry(obj);
            break;
        case 16:
            UpdateDimensionLineRect(obj);
            break;
        case 17:
            UpdateConnectorGeometry(obj, true);
            break;
        case 18:
            PlaceTableCellTexts(obj);
            break;
        case 20:
            if (auto* button = obj.as<docmodel::ActionButtonData>(); button && button->inner) {
                UpdateObjectGeometry(*button->inner, true, true);
                obj.rect = button->inner->frame;
            }
            break;
        case 24:
            UpdatePresetShapeGeometry(obj);
            break;
        default:
            // Texts (kind 9) keep their frame: no measurement of their laid-out size is made here.
            break;
    }
    RecalcObjectFrame(obj);
    return withAttachments ? UpdateAttachedConnectors(obj) : 0;
}

// Grows inout, so the caller must set it up first. Attached connectors contribute their stored
// bounds and are not rerouted here. The result tells whether connectors are attached, not whether
// the rectangle grew.
int GetObjectExtent(ObjectRecord& obj, RECT& inout) {
    UnionOrCopyArea(inout, GetObjectStoredBounds(obj));
    if (!HasAttachedConnectors(obj)) return 0;
    const auto& link = *obj.link;
    const size_t used = std::min(link.connections.size(), static_cast<size_t>(link.connectionCount));
    for (size_t i = 0; i < used; ++i)
        if (const ObjectRecord* c = link.connections[i].connector.object) UnionOrCopyArea(inout, c->bounds);
    return 1;
}

// Sites are stored as offsets from the centre of the object. They are limited to a range that
// depends on its size, then turned into points and transformed about the same centre. The stored
// offsets stay untransformed, so a later change of the transform needs no correction to them.
std::vector<POINT> GetConnectionSites(ObjectRecord& obj) {
    std::vector<POINT> sites;
    if (!obj.link || obj.link->siteCount <= 0) return sites;
    auto& link = *obj.link;
    const RECT r = GetObjectRect(obj);
    const POINT c{ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2)};
    const int64_t w = int64_t{r.right} - r.left + 1, h = int64_t{r.bottom} - r.top + 1;
    // For a width of 101 the offset may run from -101 to 202. Taking min and max of both signs
    // keeps the lower limit below the upper one even for a negative width, as std::clamp requires.
    const auto lo = [](int64_t v) { return std::min(v, -v); };
    const auto hi = [](int64_t v) { return std::max(2 * v, -2 * v); };
    const size_t n = std::min(link.sites.size(), static_cast<size_t>(link.siteCount));
    for (size_t i = 0; i < n; ++i) {
        POINT& off = link.sites[i];
        // The stored offset itself is replaced by the clamped one.
        off.x = ClampToInt(std::clamp<int64_t>(off.x, lo(w), hi(w)));
        off.y = ClampToInt(std::clamp<int64_t>(off.y, lo(h), hi(h)));
        sites.push_back(Plus(c, off));
    }
    ApplyTransformToPoints(sites, Get(obj.transform), c);
    return sites;
}

InsetBlock DefaultInsets() {
    return InsetBlock{1, 1613, 806, 1613, 806};
}

// With flag bit 1 the insets are distances; without it they are ten-thousandths of the width or
// height, counting both edges. For edges 0 and 999, a left and right inset of 500 each take 1000 *
// 500 * 0.0001 = 50, which gives 50 and 949.
RECT ApplyInsets(RECT r, const InsetBlock& b) {
    if (b.flags & 1) {
        return {ClampToInt(int64_t{r.left} + b.left), ClampToInt(int64_t{r.top} + b.top),
                ClampToInt(int64_t{r.right} - b.right), ClampToInt(int64_t{r.bottom} - b.bottom)};
    }
    const double w = double(r.right) - r.left + 1, h = double(r.bottom) - r.top + 1;
    return {ClampToInt(int64_t{r.left} + TruncToInt(w * b.left * 0.0001)),
            ClampToInt(int64_t{r.top} + TruncToInt(h * b.top * 0.0001)),
            ClampToInt(int64_t{r.right} - TruncToInt(w * b.right * 0.0001)),
            ClampToInt(int64_t{r.bottom} - TruncToInt(h * b.bottom * 0.0001))};
}

RECT GetTextFrameRect(ObjectRecord& obj) {
    const RECT r = GetObjectInnerRect(obj);
    if (obj.textLayout && HoldsText(*obj.textLayout)) return ApplyInsets(r, obj.textLayout->insets);
    const InsetBlock d = DefaultInsets();
    // The defaults are also stored in the layout, so a call on an object without text changes its
    // insets. That is why obj is not const.
    if (obj.textLayout) obj.textLayout->insets = d;
    return ApplyInsets(r, d);
}

// Runs only when flag bit 4 is set. It compares the laid-out text with the area inside the insets
// and moves the object's edges by the difference. Returns 1 when a resize was requested, and 0
// when nothing had to change.
int FitObjectToText(ObjectRecord& obj) {
    RECT area;
    uint16_t flags;
    RECT box;
    if (obj.kind == 15) {
        const auto* data = obj.as<docmodel::TextBoxData>();
        if (!data || !data->frame) return 0;
        area = ApplyInsets(GetObjectRect(obj), data->frame->insets);
        flags = data->frame->insets.flags;
        box = data->frame->textBox;
    } else if (obj.textLayout) {
        area = GetTextFrameRect(obj);
        // Read after GetTextFrameRect, because that call may have replaced the insets together
        // with their flags.
        flags = obj.textLayout->insets.flags;
        box = obj.textLayout->laidOut;
    } else {
        return 0;
    }
    if (!(flags & 4)) return 0;
    // Bit 2 keeps the width: with box.right equal to the area's width, the right-hand change below
    // comes out as 0.
    if (flags & 2) box.right = Width(area);
    // The object keeps its margins around the text: fitted to the bare text box, its text would move
    // in by the margins at every fit.
    const RECT d{box.left, box.top, ClampToInt(int64_t{area.left} + box.right - area.right),
                 ClampToInt(int64_t{area.top} + box.bottom - area.bottom)};
    if (!d.left && !d.top && !d.right && !d.bottom) return 0;
    if (!ResizeObjectEdges(obj, d)) ResizeObject(obj, d, GetObjectRect(obj));
    return 1;
}

void ArrayWalkExtent(const ArrayGrid& grid, int& columns, int& rows) {
    columns = grid.columns > 0 ? grid.columns : 0;
    rows = grid.rows > 0 ? grid.rows : 0;
    if (columns == 0 || rows == 0) {
        columns = rows = 0;
        return;
    }
    // Rows are cut first but at least one is kept; if the columns alone exceed the limit, they are
    // cut next. The product therefore stays within kMaxArrayCells, and the loops over the grid
    // stay bounded.
    if (int64_t{columns} * rows > kMaxArrayCells) rows = std::max(1, kMaxArrayCells / columns);
    if (columns > kMaxArrayCells) columns = kMaxArrayCells;
}

// With stepIsGap the step is the space between cells and the cell size is added. With a columnStep
// of 20 and a width of 100, column 3 lies at 360; without the flag it lies at 60. The shifts slant
// the grid: xShift acts per row, yShift per column.
POINT GetGridCellOrigin(int c, int r, const ArrayGrid& g, SIZE size) {
    int64_t x, y;
    if (g.stepIsGap) {
        x = int64_t{c} * (int64_t{g.columnStep} + size.cx) + int64_t{r} * g.xShift;
        y = int64_t{c} * g.yShift + int64_t{r} * (int64_t{g.rowStep} + size.cy);
    } else {
        x = int64_t{c} * g.columnStep + int64_t{r} * g.xShift;
        y = int64_t{c} * g.yShift + int64_t{r} * g.rowStep;
    }
    if (!g.offsets.empty() && g.columns > 0) {
        // Offsets are stored row by row over the grid's full column count, not over the count
        // reduced by ArrayWalkExtent.
        const int64_t index = int64_t{c} + int64_t{r} * g.columns;
        // A table shorter than the grid adds nothing for the cells it lacks.
        if (index >= 0 && static_cast<uint64_t>(index) < g.offsets.size()) {
            x += g.offsets[static_cast<size_t>(index)].x;
            y += g.offsets[static_cast<size_t>(index)].y;
        }
    }
    return {ClampToInt(x), ClampToInt(y)};
}

bool GetArrayCellOrigin(int c, int r, const ObjectRecord& array, POINT& out) {
    const auto* data = array.as<ArrayData>();
    if (array.kind != 12 || !data || !data->templ) return false;
    const RECT t = GetObjectRect(*data->templ);
    ArrayGrid grid = data->grid;
    // Cleared on the copy only, so the result is the regular grid position without the cell's own
    // offset.
    grid.offsets.clear();
    const POINT o = GetGridCellOrigin(c, r, grid, {Width(t) + 1, Height(t) + 1});
    out = Plus({t.left, t.top}, o);
    return true;
}

// Cells are stored relative to the table's top-left corner. The comparisons are strict, so a point
// exactly on a cell's edge is not inside that cell, and -1 means that no cell contains the point.
int FindTableCellAt(const ObjectRecord& table, POINT p) {
    const auto* t = table.as<docmodel::TableData>();
    if (!t || t->columns <= 0 || t->rows <= 0) return -1;
    const size_t n =
        std::min(t->cells.size(), static_cast<size_t>(t->columns) * static_cast<size_t>(t->rows));
    for (size_t i = 0; i < n; ++i) {
        const RECT r = Offset(t->cells[i].rect, table.rect.left, table.rect.top);
        if (r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

// Shares the index order of FindTableCellAt. On failure out is left untouched.
bool GetTableCellRect(const ObjectRecord& table, int index, RECT& out) {
    const auto* t = table.as<docmodel::TableData>();
    if (!t || index < 0 || t->columns <= 0 || t->rows <= 0) return false;
    const size_t i = static_cast<size_t>(index);
    if (i >= static_cast<size_t>(t->columns) * static_cast<size_t>(t->rows) || i >= t->cells.size())
        return false;
    out = Offset(t->cells[i].rect, table.rect.left, table.rect.top);
    return true;
}

int32_t SnapAngle(int32_t a, int mode) {
    static constexpr int32_t kSteps[] = {900, 450, 300, 150};
    if (mode < 1 || mode > 4) return a;
    const int64_t step = kSteps[mode - 1];
    // Adding half a step before the integer division rounds to the nearest multiple: in steps of
    // 900, 440 gives 0 and 460 gives 900. An angle of 3590 gives 3600, which is not folded back to
    // 0.
    return ClampToInt((int64_t{a} + step / 2) / step * step);
}

POINT SnapVectorAngle(POINT v, int mode) {
    if (mode == 0) return v;
    const int32_t len = GetPointVectorLength(v);
    if (len <= 0) return v;
    const int32_t a = SnapAngle(GetLinePointAngle({0, 0}, v), mode);
    const double t = a * 3.141592 / 1800;
    // The y part is negated again because angles run upward while y grows downward. A length of
    // 100 at 45 degrees gives (70, -70), as the fractions are cut off.
    return {TruncToInt(std::cos(t) * len), -TruncToInt(std::sin(t) * len)};
}

std::string FormatFixedPoint(double value, bool fourDecimals) {
    if (!std::isfinite(value)) value = 0;
    const int64_t scale = fourDecimals ? 10000 : 100;
    // Keeps the whole part far inside the int64 range, so the carry and the negation below cannot
    // overflow.
    const double v = std::clamp(value, -9.2e14, 9.2e14);
    // The fraction is rounded half away from zero, so a negative value rounds like its magnitude.
    const int64_t whole = TruncToInt64(v);
    int64_t frac = TruncToInt64(std::fabs(v - double(whole)) * double(scale) + 0.5);
    int64_t i = whole;
    // Rounding can fill the fraction up to a whole unit: 1.999 with two decimals gives 1 and 100,
    // which is carried to 2.00.
    if (frac >= scale) {
        i += v < 0 ? -1 : 1;
        frac = 0;
    }
    char buf[64];
    // The sign is printed separately because a whole part of 0 cannot carry it, as in -0.50. A
    // value that rounds to zero, such as -0.004, loses its sign and prints as 0.00.
    const bool negative = v < 0 && (i != 0 || frac != 0);
    std::snprintf(buf, sizeof buf, fourDecimals ? "%s%lld.%04lld" : "%s%lld.%02lld", negative ? "-" : "",
                  static_cast<long long>(i < 0 ? -i : i), static_cast<long long>(frac));
    return buf;
}

// Works together with MarkObjectPendingPaint: groups pass the mark on to each member, which calls
// back here, so arrays nested at any depth get their count. An array is handled after its
// template.
void UpdateArrayCellCounts(ObjectRecord& obj) {
    if (auto* members = docmodel::GroupMembers(obj)) {
        for (auto& m : *members)
            if (m) MarkObjectPendingPaint(*m);
    } else if (auto* array = obj.as<ArrayData>(); obj.kind == 12 && array && array->templ) {
        UpdateArrayCellCounts(*array->templ);
        int c = 0, r = 0;
        ArrayWalkExtent(array->grid, c, r);
        // Uses the same limited extent as the geometry, so the count matches the cells that
        // UpdateArrayGeometry walks.
        array->cellsLeft = c * r;
    }
}

void MarkObjectPendingPaint(ObjectRecord& obj) {
    UpdateArrayCellCounts(obj);
    obj.pendingPaint = 1;
}

// Clears this object alone; members of a group and the template of an array keep their state.
void ResetObjectRuntime(ObjectRecord& obj) {
    obj.pendingPaint = 0;
    if (auto* array = obj.as<ArrayData>(); obj.kind == 12 && array) array->cellsLeft = 0;
}

}  // namespace geometry
