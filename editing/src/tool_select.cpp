// The selection tool: click selection, the rubber band and moving the selection.
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tool_support.h"
#include "editing/tool_states.h"
#include "editing/tools.h"

namespace editing {

using namespace detail;

namespace {

constexpr int32_t kStateBand = 1;
constexpr int32_t kStateMove = kHandleMove;

void BeginSelectDrag(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = Tracking();
    const auto startMove = [&] {
        layer.trackState = kStateMove;
        layer.BeginMove();
        t.frameCorner = layer.lastTracked;
        t.moveOffset = {};
        layer.SetCursor(9);
    };
    if (layer.selectionCount() > 0 && layer.HitTestSelection(t.press, true, nullptr)) {
        startMove();
        return;
    }
    if (layer.selectionCount() > 0 && (flags & kConstrain)) {
        layer.trackState = kStateBand;
    } else if (layer.TrackSelection(t.press, flags) > 0) {
        startMove();
        return;
    }
    t.rubberEnd = device;
    layer.trackState = kStateBand;
    ShowRubberBand(layer, true);
    layer.SetCursor(0);
}

void TrackSelectMove(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = Tracking();
    if (layer.trackState == kStateBand) {
        ShowRubberBand(layer, false);
        TrackRubberEnd(layer, device, flags);
        ShowRubberBand(layer, true);
        return;
    }
    const POINT offset = ComputeMoveOffset(layer, flags, device);
    const POINT dev{layer.view().DocToDevice(offset.x), layer.view().DocToDevice(offset.y)};
    if (!t.moveShown || dev.x != t.moveOffset.x || dev.y != t.moveOffset.y) {
        ShowMoveFeedback(layer, dev);
        ShowMoveStatus(layer, offset);
    }
    layer.SetCursor((flags & kCopyOrSymmetric) ? 27 : 26);
}

int EndRubberBand(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = Tracking();
    if (t.pending) return layer.TrackSelection(device, flags);
    ShowRubberBand(layer, false);
    TrackRubberEnd(layer, device, flags);
    return layer.SelectInRect(Band(t.press, t.rubberEnd), flags);
}

}  // namespace

intptr_t OnSelectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = Tracking();
    const POINT p = PointArg(point);
    switch (code) {
        case kEvSelectPrev:
        case kEvSelectNext:
            layer.SelectNextObject(code == kEvSelectPrev, argument == 0);
            return 0;
        case kEvCancel:
            if (layer.trackState == kStateBand) ShowRubberBand(layer, false);
            else if (layer.trackState > kStateBand) FinishMove(layer, {0, 0}, 0);
            layer.trackState = kTrackIdle;
            return 0;
        case kEvPress:
        case kEvPressRight:
            t.press = t.rubberEnd = p;
            t.anchor = ToDoc(layer, p);
            t.pending = true;
            t.feedbackShown = t.moveShown = false;
            t.moveOffset = {};
            layer.trackState = kStateBand;
            return 0;
        case kEvMove:
            if (layer.trackState <= kTrackIdle) return 0;
            if (t.pending) {
                if (std::abs(p.x - t.press.x) <= 1 && std::abs(p.y - t.press.y) <= 1) return 0;
                t.pending = false;
                BeginSelectDrag(layer, argument, p);
                return 0;
            }
            TrackSelectMove(layer, argument, p);
            return 0;
        case kEvRelease:
        case kEvReleaseRight:
            if (layer.trackState == kStateBand)
                EndRubberBand(layer, argument, p);
            else if (layer.trackState > kStateBand)
                FinishMove(layer, ComputeMoveOffset(layer, argument, p), argument);
            t.pending = false;
            layer.trackState = kTrackIdle;
            return 0;
        case kEvToolEntered:
            layer.SetCursor(1);
            layer.trackState = kTrackIdle;
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC: {
            const bool show = code == kEvDrawFeedback || code == kEvDrawFeedbackDC;
            if (layer.trackState == kStateBand) {
                ShowRubberBand(layer, show);
            } else if (layer.trackState > kStateBand) {
                if (show && !t.moveShown)
                    ShowMoveFeedback(layer, t.moveOffset);
                else if (!show)
                    HideMoveFeedback(layer);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// The apply-format tool selects as the selection tool does; no format is ever taken in this system,
// so nothing is applied.
intptr_t OnApplyFormatTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    switch (code) {
        case kEvCancel:
            if (layer.trackState != kTrackIdle) {
                OnSelectTool(layer, code, argument, point);
                layer.Notify(0x8000, {});
            } else if (layer.host()) {
                layer.host()->OnToolReset(0);
            }
            return 0;
        case kEvToolEntered:
            layer.SetCursor(33);
            if (layer.selectionCount() == 0) layer.RestorePreviousSelection();
            layer.trackState = kTrackIdle;
            return 0;
        default:
            return OnSelectTool(layer, code, argument, point);
    }
}

}  // namespace editing
