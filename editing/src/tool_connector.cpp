// The connector tool: a connector from the site (or free point) under the press to the one under
// the release, with a marker on the site under the pointer and a rubber line while dragging.
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/connector_ops.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "editing/src/xor_drawing.h"

namespace editing {

using namespace detail;

namespace {

// A site end is held in document coordinates and converted at each draw; a free end is already in
// device pixels, and the kEndInDevicePixels bit in side tells which. Use this wherever an end is
// drawn, since x and y alone don't say their unit.
POINT DevicePoint(EditingLayer& layer, const docmodel::ConnectorEnd& e) {
    const POINT p{e.x, e.y};
    return (e.side & kEndInDevicePixels) ? p : ToDevice(layer, p);
}

// The marker is drawn by XOR, so drawing it a second time at the same point erases it. markerShown
// keeps the draws paired, and c.marker may change only while the marker is hidden.
void DrawMarker(EditingLayer& layer, bool show) {
    ConnectorTracking& c = layer.tracking().connector;
    if (c.markerShown == show) return;
    FeedbackDC dc(layer.view());
    const POINT p = DevicePoint(layer, c.marker);
    if (dc) DrawXorHandle(*dc.get(), p.x, p.y);
    c.markerShown = show;
}

void DrawRubber(EditingLayer& layer, bool show) {
    ConnectorTracking& c = layer.tracking().connector;
    if (c.rubberShown == show) return;
    // The drawn ends are copied, so that hiding repeats exactly the line on the screen even if
    // start or end has changed since.
    if (show) {
        c.rubberStart = c.start;
        c.rubberEnd = c.end;
    }
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberLine(*dc.get(), DevicePoint(layer, c.rubberStart), DevicePoint(layer, c.rubberEnd));
    c.rubberShown = show;
}

// The site under the pointer, or a free end at the (grid-snapped) pointer; the marker follows.
bool HitConnectorEnd(EditingLayer& layer, POINT device, docmodel::ConnectorEnd& out,
                     const docmodel::ObjectRecord* notOn) {
    ConnectorTracking& c = layer.tracking().connector;
    SiteHit hit;
    const POINT doc = ToDoc(layer, device);
    // A site on the notOn object counts as no hit. During a drag that is the start's object, so a
    // connector can't run back to it and gets a free end there instead.
    const bool found = layer.HitTestObject(doc, hit, nullptr, 0) && hit.object && hit.object != notOn;
    docmodel::ConnectorEnd end;
    if (found) {
        end.object.object = hit.object;
        end.x = hit.x;
        end.y = hit.y;
        end.side = end.site = hit.site;
    } else {
        POINT snapped = doc;
        // The pointer's own pixel stays unless the grid reports a snap, which avoids a needless
        // conversion to document units and back.
        if (layer.SnapToGrid(snapped, false)) device = ToDevice(layer, snapped);
        end.x = device.x;
        end.y = device.y;
        end.side = kEndInDevicePixels;
    }
    // The object is compared too, because two objects may have sites at the same place. The old
    // marker is erased before c.marker is overwritten.
    if (end.x != c.marker.x || end.y != c.marker.y || end.object.object != c.marker.object.object) {
        DrawMarker(layer, false);
        c.marker = end;
        if (found) DrawMarker(layer, true);
    } else if (found) {
        DrawMarker(layer, true);
    }
    if (!found) DrawMarker(layer, false);
    out = end;
    // Kept for kEvDrawFeedback, which brings the marker back only for an end on a site.
    c.attached = found;
    return found;
}

// Connector type and arrow code by the tool's sub-type.
std::pair<int16_t, uint16_t> ConnectorKind(uint16_t s) {
    // The arrow code repeats in threes and the type changes with each three: 4 gives 4 % 3 + 1 = 2
    // with type 16, and 8 gives 3 with type 2. From 9 on the type is 0.
    const auto style = static_cast<uint16_t>(s % 3 + 1);
    if (s <= 2) return {1, style};
    if (s <= 5) return {16, style};
    if (s <= 8) return {2, style};
    return {0, style};
}

}  // namespace

intptr_t OnConnectorTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    ConnectorTracking& c = t.connector;
    const POINT p = PointArg(point);
    switch (code) {
        case kEvMove: {
            if (layer.trackState == 1) {
                // The rubber line is hidden before the hit test moves the end and the marker, then
                // drawn to the new end.
                DrawRubber(layer, false);
                HitConnectorEnd(layer, p, c.end, c.start.object.object);
                DrawRubber(layer, true);
                c.moved = true;
            } else {
                // With no drag under way the start follows the pointer, so the marker already
                // shows where a press would attach.
                HitConnectorEnd(layer, p, c.start, nullptr);
            }
            EditingHost::Note note;
            note.point = ToDoc(layer, p);
            layer.Notify(2, note);
            return 0;
        }
        case kEvPress:
            layer.trackState = 1;
            c.moved = false;
            layer.RefreshSelection();
            HitConnectorEnd(layer, p, c.start, nullptr);
            c.end = c.start;
            return 0;
        case kEvRelease:
            if (layer.trackState == 1) {
                // A press and release without a move makes no connector; it just records the press
                // point.
                if (c.moved) {
                    DrawRubber(layer, false);
                    HitConnectorEnd(layer, p, c.end, c.start.object.object);
                    DrawMarker(layer, false);
                    const auto [type, arrows] = ConnectorKind(layer.tools().subType);
                    CreateConnector(layer.view(), c.start, c.end, type, arrows);
                } else {
                    t.press = p;
                }
            }
            layer.trackState = 0;
            c.moved = false;
            return 0;
        case kEvCancel:
            // The rubber line goes before trackState is cleared, as later erase events skip it in
            // state 0.
            if (layer.trackState == 1) DrawRubber(layer, false);
            DrawMarker(layer, false);
            layer.trackState = 0;
            layer.Notify(0x8000, {});
            return 0;
        case kEvToolLeft:
            if (layer.trackState == 1) DrawRubber(layer, false);
            DrawMarker(layer, false);
            layer.trackState = 0;
            return 0;
        case kEvToolEntered:
            layer.SetCursor(13);
            layer.trackState = 0;
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
            // Tracking state and ends stay as they are, so the matching draw event can restore the
            // same picture.
            if (layer.trackState == 1) DrawRubber(layer, false);
            DrawMarker(layer, false);
            return 0;
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (layer.trackState == 1) DrawRubber(layer, true);
            if (c.attached) DrawMarker(layer, true);
            return 0;
        default:
            return 0;
    }
}

}  // namespace editing
