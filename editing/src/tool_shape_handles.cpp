// The shape-handle tool: a pie's start and end angles are dragged by their handles on the ellipse, a
// rectangle's corner rounding by its corner handles, a line's ends, a dimension line's points and
// extension lengths, where a group's members or an array's copies sit, and a table's grid lines. An
// ellipse entered becomes a full pie, and turns back into the ellipse when it is left still full.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/pointmath.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/point_edit.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/xor_drawing.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objectoutline.h"
#include "geometry/tableedit.h"
#include "geometry/tabletools.h"
#include "geometry/transform.h"
#include "platform/dc.h"

namespace editing {

using namespace detail;

// The tool's values on one view (the layer keeps them).
struct ShapeHandles {
    docmodel::ObjectRecord* object = nullptr;
    bool wasEllipse = false;
    bool shown = false;
    // Device positions of the markers as they are shown, and the outline drawn with them.
    std::vector<POINT> drawn;
    std::vector<std::vector<POINT>> outline;
    // A pie's angles while one is dragged, the end within one turn after the start.
    int pieStart = 0, pieEnd = 0;
    // The moved grid line of a table as dragged, in device units (none outside a drag).
    std::vector<std::vector<POINT>> gridLines;
    // A rectangle's rounding while its corner is dragged: thousandths of half the width and height.
    int ratioX = 0, ratioY = 0;
    // A line's ends while one is dragged.
    std::array<POINT, 2> lineEnds{};
    // A dimension line's points and extension lengths while one is dragged.
    std::array<POINT, 2> dimPoints{};
    std::array<int32_t, 4> dimLengths{};
    // The top-left corners of a group's members or an array's copies, with each copy's cell.
    std::vector<POINT> places;
    std::vector<std::pair<int, int>> cells;
    // The member or copy being moved and its marker's device position, which follows the pointer.
    int dragged = -1;
    POINT marker{};
};

namespace {

bool IsPie(const docmodel::ObjectRecord& o) {
    return o.kind == docmodel::kPie;
}

bool IsTable(const docmodel::ObjectRecord& o) {
    return o.kind == docmodel::kTable;
}

bool MovesPlaces(const docmodel::ObjectRecord& o) {
    return o.kind == docmodel::kGroup || o.kind == docmodel::kArray;
}

bool Accepts(const docmodel::ObjectRecord& o) {
    switch (o.kind) {
        case docmodel::kEllipse:
        case docmodel::kPie:
        case docmodel::kRectangle:
        case docmodel::kLine:
        case docmodel::kDimension:
        case docmodel::kGroup:
        case docmodel::kArray:
        case docmodel::kTable:
            return true;
        default:
            return false;
    }
}

// Reads the values the handles stand for from the object.
void LoadValues(ShapeHandles& h) {
    docmodel::ObjectRecord& o = *h.object;
    h.lineEnds = {{{o.rect.left, o.rect.top}, {o.rect.right, o.rect.bottom}}};
    if (const auto* rect = o.as<docmodel::RectData>(); rect && o.kind == docmodel::kRectangle) {
        h.ratioY = rect->roundV;
        h.ratioX = rect->roundH;
    }
    if (const auto* d = o.as<docmodel::DimensionData>(); d && o.kind == docmodel::kDimension) {
        h.dimPoints = {d->start, d->end};
        h.dimLengths = d->extensions;
    }
    if (const auto* e = o.as<docmodel::EllipseData>(); e && IsPie(o)) {
        h.pieStart = e->startAngle;
        h.pieEnd = e->endAngle;
    }
    h.gridLines.clear();
    h.places.clear();
    h.cells.clear();
    if (o.kind == docmodel::kGroup) {
        if (const auto* members = docmodel::GroupMembers(o))
            for (const auto& m : *members) {
                const RECT r = m ? geometry::GetObjectRect(*m) : RECT{};
                h.places.push_back({r.left, r.top});
            }
    } else if (const auto* a = o.as<docmodel::ArrayData>(); a && o.kind == docmodel::kArray) {
        int columns = 0, rows = 0;
        geometry::ArrayWalkExtent(a->grid, columns, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                POINT at{};
                if (!geometry::GetArrayCellOrigin(c, r, o, at)) return;
                const size_t index = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(a->grid.columns);
                if (index < a->grid.offsets.size()) {
                    at.x = static_cast<LONG>(std::clamp<int64_t>(int64_t{at.x} + a->grid.offsets[index].x, INT32_MIN, INT32_MAX));
                    at.y = static_cast<LONG>(std::clamp<int64_t>(int64_t{at.y} + a->grid.offsets[index].y, INT32_MIN, INT32_MAX));
                }
                h.places.push_back(at);
                h.cells.emplace_back(c, r);
            }
    }
}

// The handles of a dimension line: its two points, then the ends of its four extension lines.
std::array<POINT, 6> DimensionHandles(const std::array<POINT, 2>& p, const std::array<int32_t, 4>& e) {
    const auto ends = ExtensionEnds(p[0], p[1], e);
    return {p[0], p[1], ends[0], ends[1], ends[2], ends[3]};
}

// Where a drag of dimension handle `state` (2, 3 the points, 4-7 the extension lengths) to q puts it.
void DimensionAt(int32_t state, POINT q, std::array<POINT, 2>& p, std::array<int32_t, 4>& e) {
    if (state == 2 || state == 3) {
        p[static_cast<size_t>(state - 2)] = q;
        return;
    }
    if (state < 4 || state > 7) return;
    const POINT base = state < 6 ? p[0] : p[1];
    e[static_cast<size_t>(state - 4)] = geometry::GetPerpendicularLength(
        geometry::GetLinePointAngle(p[0], p[1]), geometry::GetLinePointAngle(base, q), geometry::GetDistance(base, q));
}

// The corner-rounding handles: each corner's two arc ends, or the four corners when unrounded.
int RoundingHandles(const RECT& r, int ratioX, int ratioY, std::array<POINT, 8>& out) {
    if (ratioX == 0 && ratioY == 0) {
        out[0] = {r.left, r.top};
        out[1] = {r.right, r.top};
        out[2] = {r.right, r.bottom};
        out[3] = {r.left, r.bottom};
        return 4;
    }
    const auto hx = static_cast<int32_t>((std::abs(double(r.right) - r.left) + 1) * ratioX * 0.0005);
    const auto hy = static_cast<int32_t>((std::abs(double(r.bottom) - r.top) + 1) * ratioY * 0.0005);
    out = {{{r.left + hx, r.top}, {r.left, r.top + hy}, {r.right - hx, r.top}, {r.right, r.top + hy},
            {r.right, r.bottom - hy}, {r.right - hx, r.bottom}, {r.left + hx, r.bottom}, {r.left, r.bottom - hy}}};
    return 8;
}

// The rounding a drag of corner `state` (2 top-left .. 5 bottom-left) to q asks for; with the
// constraint only the ratio of the larger distance changes.
void RoundingAt(const RECT& r, int32_t state, POINT q, bool constrain, int& ratioX, int& ratioY) {
    const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const POINT c = corners[std::clamp(state - 2, 0, 3)];
    const int64_t dx = std::llabs(int64_t{c.x} - q.x), dy = std::llabs(int64_t{c.y} - q.y);
    const int64_t w = std::llabs(int64_t{r.right} - r.left) + 1, h = std::llabs(int64_t{r.bottom} - r.top) + 1;
    const auto ratio = [](int64_t d, int64_t extent) { return static_cast<int>(std::min<int64_t>(d * 2000 / extent, 1000)); };
    if (!constrain) {
        const int64_t d = std::max(dx, dy);
        ratioX = ratio(d, w);
        ratioY = ratio(d, h);
    } else if (dy < dx) {
        ratioX = ratio(dx, w);
    } else {
        ratioY = ratio(dy, h);
    }
}

ShapeHandles& State(EditingLayer& layer) {
    if (!layer.shapeHandles) layer.shapeHandles = std::make_shared<ShapeHandles>();
    return *layer.shapeHandles;
}

POINT EllipsePoint(const RECT& r, int angle) {
    const double t = angle * 3.141592653589793 / 1800;
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double ax = (std::abs(double(r.right) - r.left) + 1) / 2, ay = (std::abs(double(r.bottom) - r.top) + 1) / 2;
    return {static_cast<LONG>(std::lround(cx + ax * std::cos(t))), static_cast<LONG>(std::lround(cy - ay * std::sin(t)))};
}

// The outline the values give (none for members and copies), in device units.
void PlaceOutline(EditingLayer& layer, ShapeHandles& h, const RECT& r) {
    h.outline.clear();
    std::vector<docmodel::PathPoint> path;
    bool turned = false;
    switch (h.object->kind) {
        case docmodel::kLine:
            path = {{h.lineEnds[0].x, h.lineEnds[0].y, 3}, {h.lineEnds[1].x, h.lineEnds[1].y, 0x18}};
            break;
        case docmodel::kRectangle:
            geometry::BuildRoundRectPath(r, h.ratioY, h.ratioX, path);
            break;
        case docmodel::kPie:
            if (auto* e = h.object->as<docmodel::EllipseData>()) {
                // The outline of the angles as dragged; the object keeps its own until the release.
                const int16_t start = e->startAngle, end = e->endAngle;
                e->startAngle = static_cast<int16_t>(h.pieStart);
                e->endAngle = static_cast<int16_t>(h.pieEnd);
                geometry::BuildPiePath(*h.object, path);  // turned already
                e->startAngle = start;
                e->endAngle = end;
            }
            turned = true;
            break;
        case docmodel::kTable:
            h.outline = h.gridLines;
            return;
        case docmodel::kDimension:
            geometry::BuildDimensionLineOutline(h.dimPoints[0], h.dimPoints[1], h.dimLengths, path);
            break;
        default:
            return;
    }
    geometry::PointRunSet runs;
    geometry::FlattenPath(path, runs, geometry::kFlattenFineness, 0, 0, 0, &layer.view().draw());
    if (const auto* t = geometry::Get(h.object->transform); !turned && geometry::HasTransform(t))
        geometry::ApplyTransformToPolyPolygon(runs, t, geometry::GetObjectCenter(*h.object));
    for (auto& run : runs.runs) {
        layer.view().DocToDevicePoints(run.points);
        h.outline.push_back(std::move(run.points));
    }
}

// Where the markers go, in device units; a moved member's or copy's marker sits under the pointer.
void PlaceMarkers(EditingLayer& layer, ShapeHandles& h) {
    h.drawn.clear();
    RECT r = h.object->rect;
    geometry::NormalizeRect(r);
    std::vector<POINT> doc;
    if (MovesPlaces(*h.object)) {
        doc = h.places;
    } else if (IsTable(*h.object)) {
        // A table has no markers: only a dragged grid line shows.
    } else if (IsPie(*h.object)) {
        doc.push_back(EllipsePoint(r, h.pieStart));
        if ((h.pieStart - h.pieEnd) % 3600 != 0) doc.push_back(EllipsePoint(r, h.pieEnd));
    } else if (h.object->kind == docmodel::kLine) {
        doc.assign(h.lineEnds.begin(), h.lineEnds.end());
    } else if (h.object->kind == docmodel::kDimension) {
        const auto ends = DimensionHandles(h.dimPoints, h.dimLengths);
        doc.assign(ends.begin(), ends.end());
    } else {
        std::array<POINT, 8> corners{};
        doc.assign(corners.begin(), corners.begin() + RoundingHandles(r, h.ratioX, h.ratioY, corners));
    }
    // Members and copies sit where the page shows them; the other handles turn with the object.
    if (const auto* t = geometry::Get(h.object->transform); geometry::HasTransform(t) && !MovesPlaces(*h.object))
        geometry::ApplyTransformToPoints(doc, t, geometry::GetObjectCenter(*h.object));
    for (const POINT& p : doc) h.drawn.push_back(ToDevice(layer, p));
    PlaceOutline(layer, h, r);
    if (h.dragged >= 0 && static_cast<size_t>(h.dragged) < h.drawn.size()) h.drawn[static_cast<size_t>(h.dragged)] = h.marker;
}

void PaintMarkers(platform::DeviceContext& dc, const ShapeHandles& h) {
    DrawPolyPolygonXor(dc, h.outline);
    const auto same = [&h](size_t i, size_t k) { return h.drawn[i].x == h.drawn[k].x && h.drawn[i].y == h.drawn[k].y; };
    for (size_t i = 0; i < h.drawn.size(); ++i) {
        // A handle that coincides with the previous one is drawn once (with any earlier one among a
        // shape's few handles), so that the second drawing does not erase it.
        bool drawn = i > 0 && same(i, i - 1);
        for (size_t k = 0; !drawn && h.drawn.size() <= 8 && k < i; ++k) drawn = same(i, k);
        if (!drawn) DrawXorHandle(dc, h.drawn[i].x, h.drawn[i].y);
    }
}

void ToggleMarkers(EditingLayer& layer, ShapeHandles& h) {
    FeedbackDC dc(layer.view());
    if (dc) PaintMarkers(*dc.get(), h);
    h.shown = !h.shown;
}

void Draw(EditingLayer& layer, bool show) {
    ShapeHandles& h = State(layer);
    if (h.shown == show || !h.object) return;
    if (show) PlaceMarkers(layer, h);
    ToggleMarkers(layer, h);
}

// Erases the markers, lets `change` alter the values and shows them again.
template <class Change>
void Redraw(EditingLayer& layer, Change&& change) {
    const bool shown = State(layer).shown;
    Draw(layer, false);
    change();
    if (shown) Draw(layer, true);
}

void Leave(EditingLayer& layer) {
    ShapeHandles& h = State(layer);
    h.dragged = -1;
    Draw(layer, false);
    if (h.object) {
        auto* e = h.object->as<docmodel::EllipseData>();
        // Still the full circle: it was never made a pie.
        if (h.wasEllipse && e && e->startAngle == 0 && e->endAngle == 3600) {
            h.object->kind = docmodel::kEllipse;
            e->arcStyle = 0;
            layer.RecalcAndInvalidate(*h.object, true);
        }
        docmodel::ObjectRecord* o = h.object;
        layer.SetSelection(&o, 1);
    }
    h = ShapeHandles{};
    layer.trackState = 0;
}

// The point of a drag in the object's own frame, snapped when the handle asks for it.
POINT DragPoint(EditingLayer& layer, const ShapeHandles& h, POINT device, uint32_t flags) {
    POINT q = ToDoc(layer, device);
    if (!MovesPlaces(*h.object) && geometry::HasTransform(geometry::Get(h.object->transform)))
        geometry::UndoTransformOnPoints({&q, 1}, geometry::Get(h.object->transform), geometry::GetObjectCenter(*h.object));
    if (h.object->kind == docmodel::kLine || h.object->kind == docmodel::kDimension || MovesPlaces(*h.object) ||
        IsTable(*h.object))
        layer.SnapToGrid(q, (flags & kInvertSnap) != 0);
    return q;
}

void Changed(EditingLayer& layer, docmodel::ObjectRecord& o) {
    layer.RecalcAndInvalidate(o, true);
    layer.view().OnObjectsChanged(true, -1, true, true);
}

geometry::TableViewContext GridContext(EditingLayer& layer) {
    geometry::TableViewContext context;
    context.zoom = &layer.view().draw();
    context.currentTable = layer.editTable;
    return context;
}

// The moved grid line `line` as a drag to q shows it.
std::vector<std::vector<POINT>> GridFeedback(EditingLayer& layer, const ShapeHandles& h, int line, uint32_t flags, POINT q) {
    geometry::GridFeedbackList list;
    geometry::BuildGridLineFeedback(GridContext(layer), *h.object, line, flags, q, list);
    std::vector<std::vector<POINT>> runs;
    const auto same = [](const std::vector<POINT>& run, const std::array<POINT, 2>& item) {
        return run[0].x == item[0].x && run[0].y == item[0].y && run[1].x == item[1].x && run[1].y == item[1].y;
    };
    // Cells sharing an edge give it once each; drawn twice in XOR it would vanish.
    for (const auto& item : list.items)
        if (std::none_of(runs.begin(), runs.end(), [&](const auto& run) { return same(run, item); }))
            runs.emplace_back(item.begin(), item.end());
    return runs;
}

void CommitGridLine(EditingLayer& layer, ShapeHandles& h, int line, uint32_t flags, POINT q) {
    if (!geometry::MoveGridLineTo(GridContext(layer), *h.object, line, flags, q)) return;
    layer.view().InvalidateObject(*h.object, false);
    layer.view().OnObjectsChanged(true, -1, true, true);
}

// The pie's end brought within one turn after its start.
int PieEndAfter(int start, int end) {
    if (end < start) return end + 3600;
    if (end > start + 3600) return end - 3600;
    return end;
}

void CommitPie(EditingLayer& layer, ShapeHandles& h) {
    auto* e = h.object->as<docmodel::EllipseData>();
    int end = h.pieEnd;
    if (h.pieStart >= end) end += 3600;
    if (h.pieStart + 3600 < end) end -= 3600;
    if (!e || (e->startAngle == h.pieStart && e->endAngle == end)) return;
    layer.RecordUndoPie(*h.object);
    e->startAngle = static_cast<int16_t>(h.pieStart);
    e->endAngle = static_cast<int16_t>(end);
    layer.RecalcAndInvalidate(*h.object, true);
    layer.view().OnObjectsChanged(true, -1, true, true);
}

// A member of the group or a copy of the array let go at q.
void CommitPlace(EditingLayer& layer, ShapeHandles& h, size_t n, POINT q) {
    docmodel::ObjectRecord& o = *h.object;
    if (n >= h.places.size() || (h.places[n].x == q.x && h.places[n].y == q.y)) return;
    if (o.kind == docmodel::kGroup) {
        docmodel::ObjectRecord* member = geometry::GetGroupMember(o, static_cast<int>(n));
        if (!member) return;
        layer.RecordUndoGroup(o, member);
        layer.view().InvalidateObject(o, true);
        geometry::MoveObjectTo(member, q);
        Changed(layer, o);
        return;
    }
    auto* a = o.as<docmodel::ArrayData>();
    if (!a || n >= h.cells.size()) return;
    const auto [c, r] = h.cells[n];
    const size_t cells = static_cast<size_t>(std::max<int16_t>(a->grid.columns, 0)) *
                         static_cast<size_t>(std::max<int16_t>(a->grid.rows, 0));
    POINT origin{};
    // A grid claiming more cells than an array walks gets no table of its own.
    if (cells > static_cast<size_t>(geometry::kMaxArrayCells) || !geometry::GetArrayCellOrigin(c, r, o, origin)) return;
    layer.view().InvalidateObject(o, true);
    layer.RecordUndoArray(o);
    if (a->grid.offsets.size() < cells) a->grid.offsets.resize(cells, POINT{});
    const size_t index = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(a->grid.columns);
    a->grid.offsets[index] = {static_cast<LONG>(std::clamp<int64_t>(int64_t{q.x} - origin.x, INT32_MIN, INT32_MAX)),
                              static_cast<LONG>(std::clamp<int64_t>(int64_t{q.y} - origin.y, INT32_MIN, INT32_MAX))};
    Changed(layer, o);
}

void CommitDimension(EditingLayer& layer, ShapeHandles& h) {
    auto* d = h.object->as<docmodel::DimensionData>();
    if (!d || (d->start.x == h.dimPoints[0].x && d->start.y == h.dimPoints[0].y && d->end.x == h.dimPoints[1].x &&
               d->end.y == h.dimPoints[1].y && d->extensions == h.dimLengths))
        return;
    layer.view().InvalidateObject(*h.object, true);
    layer.RecordUndoDimensionLine(*h.object);
    d->start = h.dimPoints[0];
    d->end = h.dimPoints[1];
    d->extensions = h.dimLengths;
    Changed(layer, *h.object);
}

// The handle state a device point hits: a handle's number + 2 (the eight rounding handles give their
// corner), a table's grid line + 2, or 0. For members and copies, `marker` is the handle's number.
int HitHandle(EditingLayer& layer, const ShapeHandles& h, POINT device, int& marker) {
    marker = -1;
    if (IsTable(*h.object)) {
        const int line = geometry::HitTestGridLine(GridContext(layer), *h.object, ToDoc(layer, device));
        return line >= 0 ? line + 2 : 0;
    }
    const size_t n = h.drawn.size();
    for (size_t i = 0; i < n; ++i) {
        const POINT& at = h.drawn[i];
        if (std::abs(at.x - device.x) > 4 || std::abs(at.y - device.y) > 4) continue;
        if (MovesPlaces(*h.object)) marker = static_cast<int>(i);
        return n == 8 && !MovesPlaces(*h.object) ? static_cast<int>(i / 2) + 2 : static_cast<int>(i) + 2;
    }
    return 0;
}

// A click away from the handles selects what it hits, and the tool goes on with that object.
void Reselect(EditingLayer& layer, POINT device) {
    OnTrackEvent(layer, kEvToolLeft, 0, nullptr);
    layer.TrackSelection(device, 0);
    PointEditor& editor = PointEditorFor(layer);
    editor.FreePointEdit();
    docmodel::ObjectRecord* o = layer.selectionCount() == 1 ? layer.GetSelectedAt(0) : nullptr;
    if (o && Accepts(*o)) {
        editor.BeginPointEdit(o, {});
        if (editor.type() != 8) editor.FreePointEdit();
        OnTrackEvent(layer, kEvToolEntered, 0, nullptr);
    } else if (layer.host()) {
        layer.host()->OnToolReset(0);
    }
}

}  // namespace

intptr_t OnTrackEvent(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ShapeHandles& h = State(layer);
    const POINT p = PointArg(point);
    switch (code) {
        case kEvToolEntered: {
            h = ShapeHandles{};
            docmodel::ObjectRecord* o = PointEditorFor(layer).object();
            if (!o && layer.selectionCount() == 1) o = layer.GetSelectedAt(0);
            if (!o || !Accepts(*o)) return 0;
            if (o->kind == docmodel::kEllipse) {
                o->kind = docmodel::kPie;
                if (auto* e = o->as<docmodel::EllipseData>()) {
                    e->startAngle = 0;
                    e->endAngle = 3600;
                    e->arcStyle = 1;
                }
                h.wasEllipse = true;
            }
            h.object = o;
            LoadValues(h);
            layer.SetSelection(nullptr, 0);
            layer.SetCursor(1);
            Draw(layer, true);
            return 0;
        }
        case kEvPress: {
            if (!h.object) return 0;
            int marker = -1;
            layer.trackState = std::max(HitHandle(layer, h, p, marker), 1);
            if (marker >= 0) {
                h.dragged = marker;
                h.marker = h.drawn[static_cast<size_t>(marker)];
            }
            return 0;
        }
        case kEvMove:
        case kEvRelease: {
            if (!h.object || layer.trackState < 2) {
                if (code == kEvMove) {
                    int marker = -1;
                    layer.SetCursor(h.object && HitHandle(layer, h, p, marker) >= 2 ? 9 : 1);
                    EditingHost::Note note;
                    note.point = ToDoc(layer, p);
                    layer.Notify(2, note);
                }
                if (code == kEvRelease) {
                    if (h.object && layer.trackState == 1 && !layer.HitTestSelection(p, false, nullptr)) {
                        layer.trackState = 0;
                        Reselect(layer, p);
                        return 0;
                    }
                    layer.trackState = 0;
                }
                return 0;
            }
            RECT r = h.object->rect;
            geometry::NormalizeRect(r);
            const POINT q = DragPoint(layer, h, p, argument);
            if (MovesPlaces(*h.object)) {
                const POINT d = ToDevice(layer, q);
                if (d.x != h.marker.x || d.y != h.marker.y) Redraw(layer, [&] { h.marker = d; });
                if (code == kEvRelease) {
                    Redraw(layer, [&] {
                        CommitPlace(layer, h, static_cast<size_t>(layer.trackState - 2), q);
                        h.dragged = -1;
                        LoadValues(h);
                    });
                    layer.trackState = 0;
                }
                return 0;
            }
            if (IsTable(*h.object)) {
                const int line = layer.trackState - 2;
                Redraw(layer, [&] { h.gridLines = GridFeedback(layer, h, line, argument, q); });
                if (code == kEvRelease) {
                    Redraw(layer, [&] {
                        h.gridLines.clear();
                        CommitGridLine(layer, h, line, argument, q);
                    });
                    layer.trackState = 0;
                }
                return 0;
            }
            if (h.object->kind == docmodel::kDimension) {
                auto points = h.dimPoints;
                auto lengths = h.dimLengths;
                DimensionAt(layer.trackState, q, points, lengths);
                if (points != h.dimPoints || lengths != h.dimLengths) Redraw(layer, [&] {
                        h.dimPoints = points;
                        h.dimLengths = lengths;
                    });
                if (code == kEvRelease) {
                    Redraw(layer, [&] {
                        CommitDimension(layer, h);
                        LoadValues(h);
                    });
                    layer.trackState = 0;
                }
                return 0;
            }
            if (h.object->kind == docmodel::kLine) {
                POINT& end = h.lineEnds[layer.trackState == 2 ? 0 : 1];
                if (end.x != q.x || end.y != q.y) Redraw(layer, [&] { end = q; });
                if (code == kEvRelease) {
                    RECT& lr = h.object->rect;
                    if (h.lineEnds[0].x != lr.left || h.lineEnds[0].y != lr.top || h.lineEnds[1].x != lr.right ||
                        h.lineEnds[1].y != lr.bottom) {
                        layer.RecordUndoLine(*h.object);
                        layer.view().InvalidateObject(*h.object, true);
                        lr = {h.lineEnds[0].x, h.lineEnds[0].y, h.lineEnds[1].x, h.lineEnds[1].y};
                        Changed(layer, *h.object);
                    }
                    layer.trackState = 0;
                }
                return 0;
            }
            if (auto* rect = h.object->as<docmodel::RectData>(); rect && h.object->kind == docmodel::kRectangle) {
                int rx = rect->roundH, ry = rect->roundV;
                RoundingAt(r, layer.trackState, q, (argument & kConstrain) != 0, rx, ry);
                if (rx != h.ratioX || ry != h.ratioY) Redraw(layer, [&] {
                        h.ratioX = rx;
                        h.ratioY = ry;
                    });
                if (code == kEvRelease) {
                    if (rx != rect->roundH || ry != rect->roundV) Redraw(layer, [&] {
                            layer.RecordUndoRectangle(*h.object);
                            rect->roundH = static_cast<int16_t>(rx);
                            rect->roundV = static_cast<int16_t>(ry);
                            layer.RecalcAndInvalidate(*h.object, true);
                        });
                    layer.trackState = 0;
                }
                return 0;
            }
            if (!IsPie(*h.object) || layer.trackState > 3) return 0;
            const int angle = base::GetLinePointAngle({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, q);
            if (angle >= 0 && angle <= 3600) {
                EditingHost::Note note;
                note.value = angle;
                layer.Notify(11, note);
                int start = h.pieStart, end = h.pieEnd;
                (layer.trackState == 2 ? start : end) = angle;
                end = PieEndAfter(start, end);
                if (start != h.pieStart || end != h.pieEnd) Redraw(layer, [&] {
                        h.pieStart = start;
                        h.pieEnd = end;
                    });
            }
            if (code == kEvRelease) {
                Redraw(layer, [&] {
                    CommitPie(layer, h);
                    LoadValues(h);
                });
                layer.trackState = 0;
            }
            return 0;
        }
        case kEvToolLeft:
            Leave(layer);
            return 0;
        case kEvCancel:
            // The drag is dropped: the handles show the object's values again.
            if (h.object && layer.trackState >= 2) Redraw(layer, [&] {
                    h.dragged = -1;
                    LoadValues(h);
                });
            layer.trackState = 0;
            layer.Notify(0x8000, {});
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            Draw(layer, false);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            Draw(layer, true);
            return 0;
        case kEvDrawOverlay:
            // The handles as shown go onto the given DC; without one they are erased.
            if (point && h.object && h.shown)
                PaintMarkers(*static_cast<platform::DeviceContext*>(point), h);
            else if (!point)
                Draw(layer, false);
            return 0;
        case kEvCurrentObject:
            return reinterpret_cast<intptr_t>(h.object);
        case kEvObjectChanged:
            if (h.object && point == h.object) Redraw(layer, [&] { LoadValues(h); });
            return 0;
        case kEvLeaveIfGone:
        case kEvDocumentChanged:
            if (!h.object) return 0;
            if (layer.document() && layer.document()->IsObjectInPage(h.object)) {
                if (code == kEvDocumentChanged) Redraw(layer, [&] { LoadValues(h); });
                return 0;
            }
            // The object is gone: only the markers, kept in device units, are touched.
            h.dragged = -1;
            Draw(layer, false);
            h = ShapeHandles{};
            layer.trackState = 0;
            return 0;
        default:
            return 0;
    }
}

}  // namespace editing
