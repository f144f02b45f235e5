// The polyline tool: a click adds a straight vertex, a press and drag a curve vertex whose handles
// follow the drag; a vertex on the first point closes the path, and event 1330 takes the last one back.
#include <cstdlib>

#include "docmodel/object_create.h"
#include "docmodel/velmar_doc.h"
#include "editing/edit_points.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_support.h"
#include "editing/tool_states.h"
#include "editing/tools.h"
#include "editing/xor_drawing.h"
#include "geometry/objectgeometry.h"
#include "platform/services.h"

namespace editing {

using namespace detail;

namespace {

constexpr uint32_t kEvStepBack = 1330;
constexpr int kMessageNoNewObject = 6618;
constexpr int kCloseTolerancePx = 4;

void ShowRubber(EditingLayer& layer, bool show, POINT to = {}) {
    PolylineTracking& pl = Tracking().polyline;
    if (show && (pl.rubberShown || pl.vertices.empty())) return;
    if (!show && !pl.rubberShown) return;
    if (show) {
        pl.rubberFrom = ToDevice(layer, pl.vertices.back().anchor);
        pl.rubberTo = to;
    }
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberLine(*dc.get(), pl.rubberFrom, pl.rubberTo);
    pl.rubberShown = show;
}

// The vertices written as the path's points.
void WritePath(EditingLayer& layer) {
    PolylineTracking& pl = Tracking().polyline;
    if (!pl.path) return;
    layer.view().InvalidateObject(*pl.path, true);
    std::vector<EditPoint> records = pl.vertices;
    for (EditPoint& r : records) r.kindOut &= static_cast<uint16_t>(~(kEditEnd | kEditLast));
    if (!records.empty()) records.back().kindOut |= kEditEnd | kEditLast;
    MapPolylinePoints(*pl.path, records);
    layer.view().InvalidateObject(*pl.path, true);
}

void Finish(EditingLayer& layer) {
    PolylineTracking& pl = Tracking().polyline;
    ShowRubber(layer, false);
    if (pl.path) {
        docmodel::ObjectRecord* done = pl.path;
        layer.SetSelection(&done, 1);
        layer.RecordUndoObjectList(1, &done);
        EditingHost::Note note;
        note.object = done;
        layer.Notify(4, note);
        layer.view().OnObjectsChanged(true, -1, true, true);
    }
    pl = PolylineTracking{};
    layer.trackState = 0;
}

void AddVertex(EditingLayer& layer, POINT pressDevice, bool curve) {
    PolylineTracking& pl = Tracking().polyline;
    EditPoint v;
    v.anchor = ToDoc(layer, pressDevice);
    v.handleIn = v.handleOut = v.anchor;
    if (curve) {
        v.handleIn = ToDoc(layer, {pressDevice.x + pl.delta.x, pressDevice.y + pl.delta.y});
        v.handleOut = ToDoc(layer, {pressDevice.x - pl.delta.x, pressDevice.y - pl.delta.y});
    }
    if (pl.vertices.empty()) {
        v.kindIn = kEditStart;
        v.kindOut = curve ? kEditCurve : kEditLine;
        docmodel::ObjectRecord* made = layer.document()
                                           ? docmodel::AddFreeformObject(*layer.document(), {{v.anchor.x, v.anchor.y, 0x1B}})
                                           : nullptr;
        if (!made) {
            // Nothing to build on: the tool goes back to idle.
            platform::Services::Current().Messages().ShowString(kMessageNoNewObject);
            layer.trackState = 0;
            return;
        }
        pl.path = made;
        pl.vertices.push_back(v);
        WritePath(layer);
        layer.trackState = 1;
        return;
    }
    const EditPoint& first = pl.vertices.front();
    const POINT firstDevice = ToDevice(layer, first.anchor);
    const bool closes = pl.vertices.size() >= 2 && std::abs(firstDevice.x - pressDevice.x) <= kCloseTolerancePx &&
                        std::abs(firstDevice.y - pressDevice.y) <= kCloseTolerancePx;
    if (closes) {
        EditPoint& head = pl.vertices.front();
        head.kindIn = static_cast<uint16_t>(kEditStart | kEditClosedStart | (curve ? kEditCurve : kEditLine));
        if (curve) head.handleIn = v.handleIn;
        pl.vertices.back().kindOut = static_cast<uint16_t>((pl.vertices.back().kindOut & kEditSegmentBits) | kEditEnd | kEditClosedEnd);
        WritePath(layer);
        pl.vertices.back().kindOut |= kEditClosedEnd;
        Finish(layer);
        return;
    }
    v.kindIn = curve ? kEditCurve : kEditLine;
    v.kindOut = curve ? kEditCurve : kEditLine;
    pl.vertices.push_back(v);
    WritePath(layer);
    layer.trackState = 1;
}

void StepBack(EditingLayer& layer, POINT pointer) {
    PolylineTracking& pl = Tracking().polyline;
    ShowRubber(layer, false);
    if (!pl.vertices.empty()) pl.vertices.pop_back();
    if (pl.vertices.empty()) {
        if (pl.path && layer.document()) {
            layer.view().InvalidateObject(*pl.path, true);
            layer.document()->DeleteObject(pl.path, nullptr);
        }
        pl = PolylineTracking{};
        layer.trackState = 0;
        return;
    }
    WritePath(layer);
    ShowRubber(layer, true, pointer);
}

}  // namespace

intptr_t OnPolylineTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = Tracking();
    PolylineTracking& pl = t.polyline;
    const POINT p = PointArg(point);
    switch (code) {
        case kEvPress:
            ShowRubber(layer, false);
            t.press = p;
            pl.delta = {};
            pl.moves = 0;
            if (!pl.path) layer.RefreshSelection();
            layer.trackState = 2;
            return 0;
        case kEvMove:
            if (layer.trackState == 2) {
                pl.delta = {t.press.x - p.x, t.press.y - p.y};
                if (pl.moves < 2) ++pl.moves;
            } else if (layer.trackState == 1) {
                ShowRubber(layer, false);
                ShowRubber(layer, true, p);
            }
            return 0;
        case kEvRelease:
            if (layer.trackState != 2) return 0;
            if (layer.CheckLayerLocked()) {
                layer.trackState = pl.path ? 1 : 0;
                return 0;
            }
            AddVertex(layer, t.press, pl.moves >= 2);
            if (pl.path) ShowRubber(layer, true, p);
            return 0;
        case kEvStepBack:
            if (layer.trackState == 1 && pl.path) StepBack(layer, p);
            return 0;
        case kEvCancel:
        case kEvToolLeft:
            Finish(layer);
            return 0;
        case kEvToolEntered:
            pl = PolylineTracking{};
            layer.trackState = 0;
            layer.SetCursor(15);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            ShowRubber(layer, false);
            return 0;
        case kEvCurrentObject:
            return reinterpret_cast<intptr_t>(pl.path);
        default:
            return 0;
    }
}

}  // namespace editing
