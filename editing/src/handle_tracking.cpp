// The common handler's hover over handles and its handle drags: the handle under the pointer and
// its cursor, the XOR feedback of the drag, and the resize rules that commit it.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <vector>

#include "docmodel/bin_cache.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/connector_ops.h"
#include "editing/src/resize_rules.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/unit_text.h"
#include "editing/src/xor_drawing.h"
#include "geometry/connector.h"
#include "geometry/objectgeometry.h"
#include "geometry/objecthit.h"
#include "geometry/objectoutline.h"
#include "geometry/presethandles.h"
#include "geometry/transform.h"
#include "platform/strings.h"

namespace editing {

using namespace detail;

namespace {

// The distance is tested per axis and inclusively, so a handle catches the pointer in a square
// reaching 4 pixels each way from its centre.
constexpr int kHandleTolerancePx = 4;
// These high bits mark the family of a handle code. The low byte names a box side or an end, and
// bits 8 to 11 carry the number of an adjust or connector segment handle.
constexpr uint16_t kAdjustHandle = 0x8000;
constexpr uint16_t kConnectorEndBit = 0x1000;
constexpr uint16_t kTextOutlineHandle = 0x2000;
constexpr int kTitleConnectorEnd = 6103;
constexpr int kTitleConnectorMiddle = 6104;
constexpr int kTitleExtension = 6105;
constexpr int kTitleResize = 6106;

// The feedback lives with the layer's tracking state, because the paths drawn in one event have to
// be found again when a later event erases them.
HandleFeedback& Feedback(EditingLayer& layer) {
    return layer.tracking().handleFeedback;
}

// Drawing is by XOR, so a second call with the same paths removes the first. The paths and the
// site marker must therefore not change while they are on screen.
void DrawFeedbackPaths(EditingLayer& layer) {
    FeedbackDC dc(layer.view());
    if (!dc) return;
    const HandleFeedback& f = Feedback(layer);
    for (const auto& path : f.paths) DrawPolylineXor(*dc.get(), path, true);
    if (f.site) DrawSiteMarker(*dc.get(), f.siteAt.x, f.siteAt.y, f.siteBlue);
}

// Cursor codes of handle codes.
int CursorOf(uint16_t code) {
    // The family bits are tested before the switch, whose cases match whole codes and would miss a
    // code with such a bit set.
    if (code & kAdjustHandle) return 32;
    if (code & kConnectorEndBit) return 24;
    switch (code) {
        case kHandleTop:
        case kHandleBottom:
            return 5;
        case kHandleLeft:
        case kHandleRight:
            return 6;
        case kHandleTopRight:
        case kHandleBottomLeft:
            return 7;
        case kHandleTopLeft:
        case kHandleBottomRight:
            return 8;
        case kHandleMove:
            return 9;
        case kHandleStart:
        case kHandleEnd:
            return 2;
        default:
            return 1;
    }
}

// Gathers what the resize rules need to know about the object. Feedback and commit both build
// their target here, so they work from the same protection, lock, transform and centre.
DragTarget TargetOf(EditingLayer& layer, docmodel::ObjectRecord& o) {
    DragTarget t;
    t.protection = o.protection;
    t.locked = layer.IsObjectLocked(o);
    t.transform = geometry::Get(o.transform);
    t.centre = geometry::GetObjectCenter(o);
    return t;
}

// Preset types whose box handles stop short of the far edge of the shape's box.
bool KeepsItsBox(int type) {
    return (type >= 41 && type <= 52) || (type >= 61 && type <= 63) || type == 106 || (type >= 178 && type <= 181);
}

// A box handle of such a shape keeps p `margin` inside the opposite edge of the box its kind data
// holds, measured in the shape's own frame.
void ClampToPresetBox(const docmodel::ObjectRecord& o, uint16_t code, POINT& p, int32_t margin) {
    const auto* d = o.as<docmodel::PresetData>();
    // Codes with bits above the low byte are adjust or other special handles and are not held
    // inside the box.
    if (o.kind != docmodel::kPreset || !d || !KeepsItsBox(d->shapeType) || (code & 0xFF00) != 0) return;
    RECT box = d->shapeRect;
    geometry::NormalizeRect(box);
    const docmodel::ObjectTransform* t = geometry::Get(o.transform);
    const bool turned = geometry::HasTransform(t);
    const POINT centre = geometry::GetObjectCenter(o);
    // The box is unturned, so the point is turned back before the clamp and turned again
    // afterwards, both times about the same centre.
    if (turned) geometry::UndoTransformOnPoints({&p, 1}, t, centre);
    // The sum is formed in 64 bits, since an edge near the end of the 32-bit range would overflow
    // with the margin added.
    const auto edge = [margin](int32_t e, int sign) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{e} + sign * int64_t{margin}, INT32_MIN, INT32_MAX));
    };
    // Each bit stands for a moving edge that is held off the opposite one. With the right edge at
    // 1000 and a margin of 8, a left handle dragged to 1200 stops at 992. Corner codes carry two
    // bits and are limited on both axes.
    if (code & 0x80) p.x = std::min(p.x, edge(box.right, -1));
    if (code & 0x20) p.x = std::max(p.x, edge(box.left, 1));
    if (code & 0x08) p.y = std::min(p.y, edge(box.bottom, -1));
    if (code & 0x02) p.y = std::max(p.y, edge(box.top, 1));
    if (turned) geometry::ApplyTransformToPoints({&p, 1}, t, centre);
}

// The tracked point: the handle moved by the pointer's displacement, in document units, kept inside
// a preset shape's box by `margin`, snapped unless it is an adjust handle.
POINT TrackedPoint(EditingLayer& layer, POINT device, uint32_t flags, int32_t margin = 8) {
    // The displacement is added to the handle's own position, so grabbing it off centre causes no
    // jump: a handle at 100, pressed at 103 and dragged to 153, is tracked at 150.
    POINT p{layer.handle.x + device.x - layer.handlePress.x, layer.handle.y + device.y - layer.handlePress.y};
    p = ToDoc(layer, p);
    if (layer.trackObject) ClampToPresetBox(*layer.trackObject, layer.trackHandle, p, margin);
    // Snapping comes after the clamp and works on the document point; kInvertSnap is handed on as
    // a flag.
    if (!(layer.trackHandle & kAdjustHandle)) layer.SnapToGrid(p, (flags & kInvertSnap) != 0);
    return p;
}

// Where a drag lets go: preset boxes keep 8 pixels.
POINT ReleasePoint(EditingLayer& layer, POINT device, uint32_t flags) {
    // While the drag runs the margin is 8 document units. Here it is 8 device pixels converted to
    // document units, so it depends on the zoom.
    return TrackedPoint(layer, device, flags, layer.view().DeviceToDoc(8));
}

// Flattened runs of path points in document units, one device pixel fine.
void AddRuns(EditingLayer& layer, std::span<const docmodel::PathPoint> points, const docmodel::ObjectTransform* t,
             POINT centre, geometry::PointRunSet& out) {
    geometry::PointRunSet runs;
    geometry::FlattenPath(points, runs, geometry::kFlattenFineness, 0, 0, 0, &layer.view().draw());
    // The curve is flattened first and its points are turned afterwards, then the runs are
    // appended to whatever `out` already holds.
    if (geometry::HasTransform(t)) geometry::ApplyTransformToPolyPolygon(runs, t, centre);
    for (auto& run : runs.runs) out.runs.push_back(std::move(run));
}

// The outline of an object (each member of a group in turn) in document units.
void AddOutline(EditingLayer& layer, const docmodel::ObjectRecord& o, geometry::PointRunSet& out, int depth = 0) {
    if (const auto* members = docmodel::GroupMembers(o)) {
        // Groups are opened down to eight levels; a group nested deeper adds nothing to the
        // outline. This also bounds the recursion.
        if (depth < 8)
            for (const auto& m : *members)
                if (m) AddOutline(layer, *m, out, depth + 1);
        return;
    }
    // A shape's stored path is not turned yet, so its transform is passed along. The outline built
    // for other kinds must not be turned a second time.
    if (o.kind == docmodel::kShape) {
        if (const auto* path = o.as<docmodel::PathData>())
            AddRuns(layer, path->points, geometry::Get(o.transform), geometry::GetObjectCenter(o), out);
        return;
    }
    std::vector<docmodel::PathPoint> points;  // already turned
    geometry::BuildObjectOutline(o, points);
    AddRuns(layer, points, nullptr, {}, out);
}

// Consumes `runs`: the points are moved into the feedback, so the caller cannot use them again.
// Earlier feedback paths are kept.
void AddDevicePaths(EditingLayer& layer, geometry::PointRunSet& runs, const docmodel::ObjectTransform* t, POINT centre) {
    if (geometry::HasTransform(t)) geometry::ApplyTransformToPolyPolygon(runs, t, centre);
    for (auto& run : runs.runs) {
        layer.view().DocToDevicePoints(run.points);
        Feedback(layer).paths.push_back(std::move(run.points));
    }
}

// The adjust values a drag of the preset's adjust handle to p (page units) gives; false when they
// stay as they are.
bool AdjustedPreset(const docmodel::ObjectRecord& o, uint16_t code, POINT p, geometry::PresetShapeRecord& out) {
    const auto* d = o.as<docmodel::PresetData>();
    if (!d) return false;
    // `out` is filled before the move is tried, so a false result can still leave a record in it.
    // Callers use it only after true.
    out = PresetRecordOf(o, *d);
    out.kind = o.kind;
    if (const auto* t = geometry::Get(o.transform); geometry::HasTransform(t))
        geometry::UndoTransformOnPoints({&p, 1}, t, geometry::GetObjectCenter(o));
    // The handle number sits in bits 8 to 11, so code 0x8300 moves adjust handle 3. The point was
    // turned back above because the record describes the unturned shape.
    return geometry::MovePresetShapeHandle(&out, p, (code >> 8) & 0x0F, true) != 0;
}

// The shape as the drag would leave it, drawn from a copy.
void PresetFeedback(EditingLayer& layer, docmodel::ObjectRecord& o, uint16_t code, POINT p) {
    // Flips are folded into the shape's box first, so that the handle moves the way it is seen.
    RECT bounds = o.bounds;
    // The fold is applied to the dragged object itself, before the adjust values are computed and
    // the copy is made, so both start from the same box.
    geometry::FoldPresetShapeFlip(o, bounds);
    geometry::PresetShapeRecord rec;
    if (!AdjustedPreset(o, code, p, rec)) return;
    docmodel::ObjectRecord copy;
    if (!docmodel::CopyDrawObject(copy, o)) return;
    auto* d = copy.as<docmodel::PresetData>();
    if (!d) return;
    d->adjust = rec.adjust;
    d->shapeRect = {rec.x1, rec.y1, rec.x2, rec.y2};
    // The copy is outlined without a transform. The original's transform and centre are applied at
    // the end instead, because the changed box would have a centre of its own and the outline
    // would shift.
    copy.transform.reset();
    geometry::UpdateObjectGeometry(copy, false, false);
    docmodel::ObjectPtr shape = geometry::ConvertObjectToPath(copy, false, true);
    if (!shape) return;
    geometry::PointRunSet runs;
    AddOutline(layer, *shape, runs);
    AddDevicePaths(layer, runs, geometry::Get(o.transform), geometry::GetObjectCenter(o));
}

std::u16string SizeText(EditingLayer& layer, int64_t w0, int64_t h0, int64_t w1, int64_t h1);

// A text object's outline (its point list, placed with its left edge and vertical middle on the
// object's) fitted to the box the drag to p gives.
void TextOutlineFeedback(EditingLayer& layer, docmodel::ObjectRecord& o, uint16_t code, POINT p, uint32_t flags,
                         const DragTarget& target, EditingHost::Note& status) {
    const auto* text = o.as<docmodel::TextData>();
    if (!text || text->points.points.empty()) return;
    // The box starts inverted, so the first point sets all four sides. The test for an empty list
    // above is what keeps these extremes from being used.
    RECT from{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto& q : text->points.points) {
        from.left = std::min(from.left, q.x);
        from.top = std::min(from.top, q.y);
        from.right = std::max(from.right, q.x);
        from.bottom = std::max(from.bottom, q.y);
    }
    const int64_t dx = int64_t{o.rect.left} - from.left;
    // With an object from 100 to 300 and points from 0 to 80, the middles are 200 and 40, so dy is
    // 160 and the outline lies from 160 to 240.
    const int64_t dy = (int64_t{o.rect.top} + o.rect.bottom) / 2 - (int64_t{from.top} + from.bottom) / 2;
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    from = {clamp(from.left + dx), clamp(from.top + dy), clamp(from.right + dx), clamp(from.bottom + dy)};
    RECT to = from;
    // Only the low byte goes to the box rules, which do not get the outline bit. A refused resize
    // leaves no outline, title or text.
    if (!ResizeBox(to, p, code & 0xFF, flags, target)) return;
    const auto map = [](int64_t v, int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
        // An outline without extent cannot be scaled and lands on the new near edge, which also
        // avoids dividing by zero. Otherwise the position is proportional: 150 in 100 to 200
        // becomes 200 in 100 to 300.
        if (a1 == a0) return b0;
        return static_cast<int32_t>(std::clamp<double>(b0 + double(v - a0) * (double(b1) - b0) / (double(a1) - a0),
                                                       INT32_MIN, INT32_MAX));
    };
    std::vector<docmodel::PathPoint> points = text->points.points;
    for (auto& q : points) {
        q.x = map(q.x + dx, from.left, from.right, to.left, to.right);
        q.y = map(q.y + dy, from.top, from.bottom, to.top, to.bottom);
    }
    geometry::PointRunSet runs;
    AddRuns(layer, points, nullptr, {}, runs);
    // The resize was done in the unturned frame, so the object's transform comes last, about the
    // centre it had before the drag.
    AddDevicePaths(layer, runs, target.transform, target.centre);
    status.title = platform::LoadString(kTitleResize);
    // Both edges count, so 10 to 19 measures 10. The 64-bit result cannot overflow for any pair of
    // coordinates.
    const auto extent = [](int32_t a, int32_t b) { return int64_t{b} - a + 1; };
    status.text = SizeText(layer, extent(from.left, from.right), extent(from.top, from.bottom),
                           extent(to.left, to.right), extent(to.top, to.bottom));
}

// A connector's route with segment handle `code` moved to p, flattened.
void SegmentFeedback(EditingLayer& layer, docmodel::ObjectRecord& o, uint16_t code, POINT p) {
    std::vector<docmodel::PathPoint> route;
    // Segment handles are numbered from 1 in the code and from 0 in the call: 0x300 asks for
    // segment 2. The point goes in as an override, and the route comes back in a local list.
    if (geometry::BuildConnectorPath(o, route, ((code & 0xF00) >> 8) - 1, &p) <= 0) return;
    geometry::PointRunSet runs;
    AddRuns(layer, route, nullptr, {}, runs);
    AddDevicePaths(layer, runs, nullptr, {});
}

std::vector<POINT> DevicePolyline(EditingLayer& layer, std::vector<POINT> pts) {
    layer.view().DocToDevicePoints(pts);
    return pts;
}

// The size text of a drag from one extent to another.
std::u16string SizeText(EditingLayer& layer, int64_t w0, int64_t h0, int64_t w1, int64_t h1) {
    // Inclusive extents can exceed 32 bits and come in as 64-bit values, so they are limited here
    // before they are formatted.
    const auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return SizeChangeText(c(w0), c(h0), c(w1), c(h1), layer.unitWord);
}

// Builds the feedback polylines of the drag to p and its status title and text.
void BuildFeedback(EditingLayer& layer, POINT p, uint32_t flags, EditingHost::Note& status) {
    HandleFeedback& f = Feedback(layer);
    f.Clear();
    status = {};
    // The tracked point is reported even when a branch below returns without a title or text.
    status.point = p;
    docmodel::ObjectRecord* o = layer.trackObject;
    if (!o) return;
    const uint16_t h = layer.trackHandle;
    const DragTarget target = TargetOf(layer, *o);
    const auto extent = [](int32_t a, int32_t b) { return int64_t{b} - a + 1; };
    if (o->kind == docmodel::kConnector) {
        const auto* c = o->as<docmodel::ConnectorData>();
        if (!c) return;
        // Without the end bit the handle belongs to a middle segment, and the whole route is drawn
        // again rather than a line between the ends.
        if (!(h & kConnectorEndBit)) {
            SegmentFeedback(layer, *o, h, p);
            status.title = platform::LoadString(kTitleConnectorMiddle);
            return;
        }
        status.title = platform::LoadString(kTitleConnectorEnd);
        const bool start = (h & 0xFF) == kHandleStart;
        const docmodel::ConnectorEnd& moved = start ? c->start : c->end;
        const docmodel::ConnectorEnd& other = start ? c->end : c->start;
        // The end goes onto the site under the pointer; a free far end mirrors it under 0x20000.
        POINT at = p;
        if (SiteHit hit; layer.HitTestObject(p, hit, o, 0) && hit.object) {
            // The site's own position replaces the pointer's, so the line is shown ending exactly
            // where the connector would attach. The marker is kept in device units, as the paths
            // are.
            at = {hit.x, hit.y};
            f.site = true;
            f.siteAt = ToDevice(layer, at);
            f.siteBlue = (hit.site & 0x4000) != 0;
        }
        POINT far{other.x, other.y};
        // The far end moves by the same amount the other way: if the moved end goes from 10 to 30,
        // a far end at 100 goes to 80. An end attached to an object stays where it is.
        if ((flags & kCopyOrSymmetric) && !other.object.object)
            far = {static_cast<LONG>(std::clamp<int64_t>(int64_t{far.x} - (int64_t{at.x} - moved.x), INT32_MIN, INT32_MAX)),
                   static_cast<LONG>(std::clamp<int64_t>(int64_t{far.y} - (int64_t{at.y} - moved.y), INT32_MIN, INT32_MAX))};
        f.paths.push_back(DevicePolyline(layer, {at, far}));
        return;
    }
    if (o->kind == docmodel::kPreset && (h & kAdjustHandle)) {
        // Preset feedback is outline only; the status keeps its point but gets no title or text.
        PresetFeedback(layer, *o, h, p);
        return;
    }
    if (o->kind == docmodel::kText && (h & kTextOutlineHandle)) {
        TextOutlineFeedback(layer, *o, h, p, flags, target, status);
        return;
    }
    if (o->kind == docmodel::kLine) {
        const RECT& r = o->rect;
        // The rectangle's two corners hold the ends in order. It is not normalized, since that
        // would lose the direction of the line.
        std::array<POINT, 2> ends{{{r.left, r.top}, {r.right, r.bottom}}};
        ResizeLine(ends, p, h & 0xFF, flags, target);
        f.paths.push_back(DevicePolyline(layer, {ends[0], ends[1]}));
        status.title = platform::LoadString(kTitleResize);
        status.text = SizeText(layer, extent(r.left, r.right), extent(r.top, r.bottom), extent(ends[0].x, ends[1].x),
                               extent(ends[0].y, ends[1].y));
        return;
    }
    if (o->kind == docmodel::kDimension) {
        const auto* old = o->as<docmodel::DimensionData>();
        if (!old) return;
        // The rules run on a copy, so the object keeps its data until the drag is released.
        auto d = *old;
        ResizeDimension(d, p, h & 0xFFF, flags, target);
        const auto ends = ExtensionEnds(d.start, d.end, d.extensions);
        // An extension handle has a bit in 0xF00 and an empty low byte: 0x100 counts, 0x102 does
        // not. That is why the resize above gets 0xFFF and not just the low byte.
        const bool extension = (h & 0xF00) && !(h & 0xFF);
        // The extension lines, with the line itself or, for the extension handles, the two parallels.
        f.paths.push_back(DevicePolyline(layer, {ends[0], ends[1]}));
        f.paths.push_back(DevicePolyline(layer, {ends[3], ends[2]}));
        if (extension) {
            f.paths.push_back(DevicePolyline(layer, {ends[0], ends[3]}));
            f.paths.push_back(DevicePolyline(layer, {ends[1], ends[2]}));
        } else {
            f.paths.push_back(DevicePolyline(layer, {d.start, d.end}));
        }
        if (extension) {
            status.title = platform::LoadString(kTitleExtension);
            // For extension handles the text compares the two extension lengths before and after,
            // where the other handles show width and height.
            status.text = SizeText(layer, old->extensions[0], old->extensions[1], d.extensions[0], d.extensions[1]);
        } else {
            status.title = platform::LoadString(kTitleResize);
            status.text = SizeText(layer, extent(old->start.x, old->end.x), extent(old->start.y, old->end.y),
                                   extent(d.start.x, d.end.x), extent(d.start.y, d.end.y));
        }
        return;
    }
    RECT r = o->rect;
    geometry::NormalizeRect(r);
    const RECT before = r;
    POINT q = p;
    // When the rules refuse the drag, the paths stay empty and nothing is drawn for this position.
    if (!ResizeBox(r, q, h, flags, target)) return;
    // The first corner is repeated to close the outline. The corners are turned as separate
    // points, because a turned box no longer fits a RECT.
    std::vector<POINT> box{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    if (target.transform) geometry::ApplyTransformToPoints(box, target.transform, target.centre);
    f.paths.push_back(DevicePolyline(layer, box));
    status.title = platform::LoadString(kTitleResize);
    status.text = SizeText(layer, extent(before.left, before.right), extent(before.top, before.bottom),
                           extent(r.left, r.right), extent(r.top, r.bottom));
}

// Commits the drag that BuildFeedback previews, branching on the same kinds and handle bits; a
// change to one usually needs the matching change in the other. Returns 0 when the drag is refused
// or changes nothing.
int ApplyHandleDrag(EditingLayer& layer, docmodel::ObjectRecord& o, uint16_t h, POINT p, uint32_t flags) {
    const DragTarget target = TargetOf(layer, o);
    if (o.kind == docmodel::kConnector) {
        if (target.locked) return 0;
        if (h & kConnectorEndBit) {
            const bool start = (h & 0xFF) == kHandleStart;
            docmodel::ConnectorEnd end;
            SiteHit hit;
            if (layer.HitTestObject(p, hit, &o, 0) && hit.object) {
                end.object.object = hit.object;
                end.x = hit.x;
                end.y = hit.y;
                // The mask drops the marker bits above 0x1FFF, such as the 0x4000 that colours the
                // feedback marker: 0x4003 is stored as 3, in both side and site.
                end.side = end.site = hit.site & 0x1FFF;
            } else {
                end.x = p.x;
                end.y = p.y;
            }
            return start ? AttachConnectorStart(layer.view(), o, end) : AttachConnectorEnd(layer.view(), o, end);
        }
        // Undo is recorded while the old route is still in the object; after the offset is set it
        // would be lost.
        layer.RecordUndoConnector(o, 0);
        if (!geometry::SetConnectorSegmentOffset(o, h & 0xF00, p)) return 0;
        layer.RecalcAndInvalidate(o, true);
        return 1;
    }
    if (o.kind == docmodel::kPreset && (h & kAdjustHandle)) {
        geometry::PresetShapeRecord rec;
        // Stops when the adjust values stay as they are, so the object is not touched for nothing.
        if (!AdjustedPreset(o, h, p, rec)) return 0;
        const RECT box{rec.x1, rec.y1, rec.x2, rec.y2};
        // The box goes along with the adjust values, since both come out of the same handle move
        // and belong together.
        return layer.ApplyToObject(o, &rec.adjust, &box);
    }
    RECT placed{};
    if (o.kind == docmodel::kLine) {
        std::array<POINT, 2> ends{{{o.rect.left, o.rect.top}, {o.rect.right, o.rect.bottom}}};
        if (!ResizeLine(ends, p, h & 0xFF, flags | kThroughTransform, target)) return 0;
        // A line's rectangle holds its first end in left and top, so right may be smaller than
        // left. It must not be normalized on its way to PlaceObject.
        placed = {ends[0].x, ends[0].y, ends[1].x, ends[1].y};
    } else if (o.kind == docmodel::kDimension) {
        auto* d = o.as<docmodel::DimensionData>();
        // The dimension's data is changed in place, so there is no rectangle to place.
        // Recalculating and repainting is all that is left to do.
        if (!d || !ResizeDimension(*d, p, h & 0xFFF, flags | kThroughTransform, target)) return 0;
        layer.RecalcAndInvalidate(o, true);
        return 1;
    } else {
        placed = o.rect;
        geometry::NormalizeRect(placed);
        // A text object's outline handles resize its box as the box handles do.
        const int boxCode = o.kind == docmodel::kText && (h & kTextOutlineHandle) ? h & 0xFF : h;
        if (!ResizeBox(placed, p, boxCode, flags, target)) return 0;
        if (target.locked) return 0;
    }
    // PlaceObject gets the full handle code, including the text outline bit that was masked off
    // for the box rules.
    return layer.PlaceObject(o, placed, h, false);
}

// The picture's crop insets grow by the edges moved inward (pixels of the picture).
int ApplyCrop(EditingLayer& layer, docmodel::ObjectRecord& o, POINT p, uint32_t flags) {
    docmodel::CVelmarDoc* doc = layer.document();
    const auto* picture = o.as<docmodel::PictureData>();
    if (!doc || !picture) return 0;
    docmodel::CVelmarCacheItem* item = doc->GetBinCache().FindItem(picture->itemNumber);
    docmodel::BinPictureInfo info;
    // Zero sizes are turned away here because the natural size is a divisor below.
    if (!item || !item->GetPictureInfo(info) || info.width == 0 || info.height == 0) return 0;
    RECT old = o.rect;
    geometry::NormalizeRect(old);
    RECT r = old;
    if (!ResizeBox(r, p, layer.trackHandle, flags, TargetOf(layer, o))) return 0;
    // One picture pixel is 16384 / 96 document units, so a picture 192 pixels wide has a natural
    // width of 32768.
    const double natW = std::trunc(info.width / 96.0 * 16384), natH = std::trunc(info.height / 96.0 * 16384);
    const double sx = (double(old.right) - old.left + 1) / natW, sy = (double(old.bottom) - old.top + 1) / natH;
    // Turns a movement in document units into picture pixels. At a scale of 0.5, moving an edge
    // inward by 1024 units gives 1024 * 96 / 16384 / 0.5 = 12 pixels. Outward movement is negative
    // and gives 0.
    const auto px = [](double units, double scale) { return std::max(0.0, units * 96 / 16384 / scale); };
    RECT crop{};
    // The crop rectangle includes its right and bottom pixels, hence the extra 1 in the margins:
    // width 100 with right at 89 leaves 10.
    item->GetCropRect(crop);
    // Margins as the picture keeps them: left, right, top, bottom.
    std::array<int32_t, 4> m = {crop.left, static_cast<int32_t>(info.width) - 1 - crop.right, crop.top,
                                static_cast<int32_t>(info.height) - 1 - crop.bottom};
    std::array<bool, 4> given{};
    const auto add = [&](size_t i, double moved, double scale) {
        // An unmoved edge is not marked as given. An edge moved outward is marked, but its margin
        // keeps its old value.
        if (moved == 0) return;
        m[i] = static_cast<int32_t>(m[i] + px(moved, scale));
        given[i] = true;
    };
    add(0, double(r.left) - old.left, sx);
    add(1, double(old.right) - r.right, sx);
    add(2, double(r.top) - old.top, sy);
    add(3, double(old.bottom) - r.bottom, sy);
    // Leaves before the batch is opened, so a drag that moves no edge adds no undo step.
    if (!given[0] && !given[1] && !given[2] && !given[3]) return 1;
    layer.BeginUndoBatch(1);
    // The object joins the batch before CropPicture changes it, so that the batch can hold its
    // earlier state.
    layer.AddToUndoBatch(o);
    const int done = layer.CropPicture(o, given, m);
    layer.CommitUndoBatch();
    return done ? 1 : 0;
}

}  // namespace

// Runs the crop tool between kTrackIdle and kTrackCrop. While a crop drag is on, moves, release
// and cancel are handled here; otherwise pointer events fall through to the select tool, which
// keeps selecting available.
intptr_t OnCropTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    const POINT p = PointArg(point);
    switch (code) {
        case kEvCancel:
            // Cancelling a drag just erases the feedback, as the object is not changed before the
            // release. Without a drag, cancel asks the host to reset the tool.
            if (layer.trackState == kTrackCrop) {
                ShowHandleFeedback(layer, false);
                layer.trackState = kTrackIdle;
                return 1;
            }
            if (layer.host()) layer.host()->OnToolReset(0);
            return 0;
        case kEvMove:
            if (layer.trackState == kTrackCrop) return TrackHandleMove(layer, p, argument) ? 1 : 0;
            return OnSelectTool(layer, code, argument, point);
        case kEvPress:
        case kEvPressRight:
            // The press is kept in document units like every tracked point.
            if (UpdateHover(layer, p, true) && BeginHandleTracking(layer, p, argument)) {
                // The hover test comes first in the condition because it sets the object and
                // handle that BeginHandleTracking reads. The state changes only after both have
                // succeeded.
                layer.trackState = kTrackCrop;
                return 1;
            }
            return OnSelectTool(layer, code, argument, point);
        case kEvRelease:
        case kEvReleaseRight:
            if (layer.trackState == kTrackCrop) {
                docmodel::ObjectRecord* o = layer.trackObject;
                // Erasing has to come before Clear, since the XOR lines are removed by drawing the
                // same paths again.
                ShowHandleFeedback(layer, false);
                Feedback(layer).Clear();
                // A press released on the same pixel is a click and changes nothing, even if
                // snapping would have moved the point.
                if (o && (p.x != layer.handlePress.x || p.y != layer.handlePress.y)) {
                    // Pictures are cropped; any other kind is resized as under the select tool.
                    if (o->kind == docmodel::kPicture)
                        ApplyCrop(layer, *o, TrackedPoint(layer, p, argument), argument);
                    else
                        ApplyHandleDrag(layer, *o, layer.trackHandle, ReleasePoint(layer, p, argument), argument);
                }
                layer.trackState = kTrackIdle;
                return 1;
            }
            OnSelectTool(layer, code, argument, point);
            // A click that leaves nothing selected ends the tool, since there is nothing left to
            // crop.
            if (layer.selectionCount() == 0 && layer.host()) layer.host()->OnToolReset(0);
            return 0;
        case kEvToolLeft:
            layer.SetCursor(1);
            return 0;
        case kEvToolEntered:
            layer.SetCursor(35);
            // Entering without a selection brings the previous one back, so there may be handles
            // to crop with. The frame is recalculated after that.
            if (layer.selectionCount() == 0) layer.RestorePreviousSelection();
            layer.trackState = kTrackIdle;
            layer.RecalcSelectionFrame();
            return 0;
        default:
            return OnSelectTool(layer, code, argument, point);
    }
}

// Finds what lies under the pointer and stores it as trackObject, trackHandle and handle, the
// values a following press starts from. Returns 1 on a handle or text frame band; otherwise the
// result comes from the hover functions called here.
int UpdateHover(EditingLayer& layer, POINT device, bool press, int preset) {
    layer.hoverTextObject = nullptr;
    // The text group is kept while text is being edited, unlike the hovered text object, which is
    // cleared on every call.
    if (!layer.IsEditingText()) layer.hoverTextGroup = nullptr;
    if (layer.tools().toolMode == 23) return HoverApplyFormat(layer, device, preset);
    for (int i = 0; i < layer.selectionCount(); ++i) {
        docmodel::ObjectRecord* o = layer.GetSelectedAt(i);
        if (!o) continue;
        HandleRecord handles;
        const int n = layer.BuildDrawPath(*o, handles);
        // Adjust handles first: they win over a box handle beneath them.
        for (const bool adjust : {true, false}) {
            for (int k = 0; k < n; ++k) {
                const HandlePoint& hp = handles.points[static_cast<size_t>(k)];
                // The outer loop passes over the handles twice, and this skips those that belong
                // to the other pass.
                if (((hp.code & kAdjustHandle) != 0) != adjust) continue;
                // The comparison is made in device pixels, so the catch area keeps its size on
                // screen at any zoom.
                const POINT d = ToDevice(layer, {hp.x, hp.y});
                if (std::abs(d.x - device.x) > kHandleTolerancePx || std::abs(d.y - device.y) > kHandleTolerancePx)
                    continue;
                layer.trackObject = o;
                layer.trackHandle = hp.code;
                // The handle's centre is stored, not the pointer, so that TrackedPoint can keep
                // the distance between the two during the drag.
                layer.handle = d;
                layer.SetCursor(CursorOf(hp.code));
                return 1;
            }
        }
        // The text frame's band moves the object; the pointer is where it is held.
        if (!press && layer.HitTextFrameBand(*o, device)) {
            // The band is tried for hovering and not for a press. It has no centre of its own, so
            // the pointer's position serves as the handle.
            layer.trackObject = o;
            layer.trackHandle = kHandleMove;
            layer.handle = device;
            layer.SetCursor(9);
            return 1;
        }
    }
    return HoverWithoutHandle(layer, device, layer.hoverFlags, preset);
}

// Needs trackObject, trackHandle and handle from UpdateHover. Moving an object is not a handle
// drag, so that code is refused along with an empty one.
bool BeginHandleTracking(EditingLayer& layer, POINT device, uint32_t flags) {
    if (layer.trackHandle == 0 || layer.trackHandle == kHandleMove || !layer.trackObject) return false;
    // The press must be stored before TrackedPoint runs, which measures from it. At this moment
    // the displacement is 0, so the drag starts at the handle itself.
    layer.handlePress = device;
    layer.trackDoc = TrackedPoint(layer, device, flags);
    layer.trackFlags = flags;
    EditingHost::Note status;
    BuildFeedback(layer, layer.trackDoc, flags, status);
    DrawFeedbackPaths(layer);
    // The new paths have just been drawn directly; setting the flag lets the next
    // ShowHandleFeedback call erase them.
    Feedback(layer).shown = true;
    layer.Notify(2, status);
    return true;
}

bool TrackHandleMove(EditingLayer& layer, POINT device, uint32_t flags) {
    const POINT p = TrackedPoint(layer, device, flags);
    // Flags count as well as the point, since a modifier can change the result while the pointer
    // rests. When nothing changed, the redraw is skipped, which avoids flicker.
    if (p.x == layer.trackDoc.x && p.y == layer.trackDoc.y && flags == layer.trackFlags) return false;
    layer.trackDoc = p;
    layer.trackFlags = flags;
    // The old feedback has to go before BuildFeedback replaces its paths; otherwise its lines
    // would stay on the screen.
    ShowHandleFeedback(layer, false);
    EditingHost::Note status;
    BuildFeedback(layer, p, flags, status);
    ShowHandleFeedback(layer, true);
    layer.Notify(2, status);
    return true;
}

// Ends a drag and commits it unless the pointer is back on the pixel of the press. The tracked
// object and handle are left set, and so is trackState.
void EndHandleTracking(EditingLayer& layer, POINT device, uint32_t flags) {
    ShowHandleFeedback(layer, false);
    Feedback(layer).Clear();
    if (device.x == layer.handlePress.x && device.y == layer.handlePress.y) return;
    if (!layer.trackObject) return;
    // The point is worked out again from the release position, with the pixel margin of
    // ReleasePoint, instead of being taken from trackDoc.
    ApplyHandleDrag(layer, *layer.trackObject, layer.trackHandle, ReleasePoint(layer, device, flags), flags);
}

void ShowHandleFeedback(EditingLayer& layer, bool show) {
    HandleFeedback& f = Feedback(layer);
    // The same drawing call shows and hides, so a repeated request must stop here: drawing again
    // would turn visible feedback off, or hidden feedback on.
    if (f.shown == show) return;
    DrawFeedbackPaths(layer);
    f.shown = show;
}

}  // namespace editing
