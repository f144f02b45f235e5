#include "editing/src/tool_support.h"

#include <algorithm>

#include "editing/events.h"
#include "editing/tool_states.h"
#include "editing/xor_drawing.h"
#include "geometry/objectgeometry.h"

namespace editing::detail {

namespace {
constexpr int kConstrainStep = 2;  // 45 degrees
}

POINT PointArg(void* point) {
    return point ? *static_cast<const POINT*>(point) : POINT{0, 0};
}

POINT ToDoc(EditingLayer& layer, POINT device) {
    layer.view().DeviceToDocPoints({&device, 1});
    return device;
}

POINT ToDevice(EditingLayer& layer, POINT doc) {
    layer.view().DocToDevicePoints({&doc, 1});
    return doc;
}

RECT Band(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void ShowRubberBand(EditingLayer& layer, bool show) {
    ToolTracking& t = Tracking();
    if (t.feedbackShown == show) return;
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberRect(*dc.get(), Band(t.press, t.rubberEnd));
    t.feedbackShown = show;
}

void TrackRubberEnd(EditingLayer&, POINT device, uint32_t flags) {
    ToolTracking& t = Tracking();
    if (flags & kConstrain) {
        const POINT v = geometry::SnapVectorAngle({device.x - t.press.x, device.y - t.press.y}, kConstrainStep);
        device = {t.press.x + v.x, t.press.y + v.y};
    }
    t.rubberEnd = device;
}

POINT ComputeMoveOffset(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = Tracking();
    const POINT p = ToDoc(layer, device);
    POINT d{p.x - t.anchor.x, p.y - t.anchor.y};
    if (flags & kConstrain) d = geometry::SnapVectorAngle(d, kConstrainStep);
    POINT corner{t.frameCorner.x + d.x, t.frameCorner.y + d.y};
    layer.SnapToGrid(corner, (flags & kInvertSnap) != 0);
    return {corner.x - t.frameCorner.x, corner.y - t.frameCorner.y};
}

void HideMoveFeedback(EditingLayer& layer) {
    ToolTracking& t = Tracking();
    if (!t.moveShown) return;
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberRect(*dc.get(), t.moveRect);
    t.moveShown = false;
}

void ShowMoveFeedback(EditingLayer& layer, POINT offset) {
    ToolTracking& t = Tracking();
    HideMoveFeedback(layer);
    const RECT f = layer.selectionFrame();
    t.moveRect = {f.left + offset.x, f.top + offset.y, f.right + offset.x, f.bottom + offset.y};
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberRect(*dc.get(), t.moveRect);
    t.moveShown = true;
    t.moveOffset = offset;
}

int FinishMove(EditingLayer& layer, POINT offset, uint32_t flags) {
    HideMoveFeedback(layer);
    if (offset.x == 0 && offset.y == 0) return 0;
    EditingLayer::MoveRecord move;
    move.dx = offset.x;
    move.dy = offset.y;
    move.axes = EditingLayer::MoveRecord::kX | EditingLayer::MoveRecord::kY;
    move.duplicate = (flags & kCopyOrSymmetric) != 0;
    layer.MoveSelectionBy(move);
    return 1;
}

}  // namespace editing::detail
