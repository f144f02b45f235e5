/*
 * Shared steps of the tool handlers: converting points, drawing the rubber band and moving the
 * selection. The band and the move shape are XOR-drawn and erased by drawing them again from the
 * values kept in ToolTracking, so those values may change only while the feedback is hidden. A
 * move takes its document offset from ComputeMoveOffset, is shown by ShowMoveFeedback, which wants
 * a device offset, and ends in FinishMove, which erases the feedback and commits the document
 * offset.
 */
#include "editing/src/tool_support.h"

#include <algorithm>

#include "editing/events.h"
#include "editing/settings.h"
#include "editing/src/tool_states.h"
#include "editing/src/xor_drawing.h"
#include "editing/src/unit_text.h"
#include "geometry/geomath.h"
#include "geometry/objectgeometry.h"
#include "platform/strings.h"

namespace editing::detail {

namespace {
constexpr int kTitleMove = 6108;
}

int ConstrainStep(const EditingSettings& settings) {
    // The setting's steps: 1 90, 2 45, 3 30, 4 15 degrees; anything else keeps 45.
    const int32_t step = settings.blockConstrain;
    return step >= 1 && step <= 4 ? step : 2;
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

// The early return keeps draws and erases paired: drawing twice in the same state would wipe a
// visible band or leave a stray one.
void ShowRubberBand(EditingLayer& layer, bool show) {
    ToolTracking& t = layer.tracking();
    if (t.feedbackShown == show) return;
    FeedbackDC dc(layer.view());
    if (dc) DrawRubberRect(*dc.get(), Band(t.press, t.rubberEnd));
    t.feedbackShown = show;
}

// Stores the corner without drawing, so the band has to be hidden before the call and shown after
// it, or the old outline can't be erased.
void TrackRubberEnd(EditingLayer& layer, POINT device, uint32_t flags) {
    ToolTracking& t = layer.tracking();
    if (flags & kConstrain) {
        const POINT v = geometry::SnapVectorAngle({device.x - t.press.x, device.y - t.press.y}, ConstrainStep(layer.settings()));
        device = {t.press.x + v.x, t.press.y + v.y};
    }
    t.rubberEnd = device;
}

POINT ComputeMoveOffset(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = layer.tracking();
    const POINT p = ToDoc(layer, device);
    POINT d{p.x - t.anchor.x, p.y - t.anchor.y};
    if (flags & kConstrain) d = geometry::SnapVectorAngle(d, ConstrainStep(layer.settings()));
    // The grid applies to the selection's corner, not to the pointer. With the corner at x 500 and
    // a raw offset of 730 it lands at 1230; if the grid pulls that to 1200, the offset returned is
    // 700.
    POINT corner{t.frameCorner.x + d.x, t.frameCorner.y + d.y};
    layer.SnapToGrid(corner, (flags & kInvertSnap) != 0);
    return {corner.x - t.frameCorner.x, corner.y - t.frameCorner.y};
}

namespace {
void DrawMoveShape(platform::DeviceContext& dc, const ToolTracking& t) {
    if (t.moveAsLine)
        DrawRubberLine(dc, t.moveLine[0], t.moveLine[1]);
    else
        DrawRubberRect(dc, t.moveRect);
}
}  // namespace

void HideMoveFeedback(EditingLayer& layer) {
    ToolTracking& t = layer.tracking();
    if (!t.moveShown) return;
    FeedbackDC dc(layer.view());
    if (dc) DrawMoveShape(*dc.get(), t);
    t.moveShown = false;
}

void ShowMoveFeedback(EditingLayer& layer, POINT offset) {
    ToolTracking& t = layer.tracking();
    // Erase first: the old shape is redrawn from moveRect, moveAsLine and moveLine, which the next
    // lines overwrite.
    HideMoveFeedback(layer);
    const RECT f = layer.selectionFrame();
    t.moveRect = {f.left + offset.x, f.top + offset.y, f.right + offset.x, f.bottom + offset.y};
    const docmodel::ObjectRecord* only = layer.selectionCount() == 1 ? layer.GetSelectedAt(0) : nullptr;
    t.moveAsLine = only && only->kind == docmodel::kLine;
    if (t.moveAsLine) {
        // A line's rect holds its two end points rather than ordered corners, so they are
        // converted and shifted one by one.
        t.moveLine[0] = ToDevice(layer, {only->rect.left, only->rect.top});
        t.moveLine[1] = ToDevice(layer, {only->rect.right, only->rect.bottom});
        for (POINT& end : t.moveLine) end = {end.x + offset.x, end.y + offset.y};
    }
    FeedbackDC dc(layer.view());
    if (dc) DrawMoveShape(*dc.get(), t);
    t.moveShown = true;
    t.moveOffset = offset;
}

void ShowMoveStatus(EditingLayer& layer, POINT offset) {
    const docmodel::ObjectRecord* o = layer.GetSelectedAt(0);
    if (!o) return;
    const int32_t x = std::min(o->rect.left, o->rect.right), y = std::min(o->rect.top, o->rect.bottom);
    const auto pos = [&layer](int32_t px, int32_t py) {
        return u"(" + layer.FormatPosX(px) + u"," + layer.FormatPosY(py) + u")";
    };
    EditingHost::Note note;
    note.title = platform::LoadString(kTitleMove);
    note.text = pos(x, y) + u" -> " + pos(x + offset.x, y + offset.y) + u" " + Widen(GetUnitName(layer.unitWord));
    layer.Notify(6, note);
}

int FinishMove(EditingLayer& layer, POINT offset, uint32_t flags) {
    HideMoveFeedback(layer);
    // A drag that ends where it began commits nothing, and makes no duplicate even with the copy
    // flag set.
    if (offset.x == 0 && offset.y == 0) return 0;
    EditingLayer::MoveRecord move;
    move.dx = offset.x;
    move.dy = offset.y;
    move.axes = EditingLayer::MoveRecord::kX | EditingLayer::MoveRecord::kY;
    move.duplicate = (flags & kCopyOrSymmetric) != 0;
    layer.MoveSelectionBy(move);
    return 1;
}

// The corners come from the shape's own rectangle in the preset data, not from the object's rect;
// the object gives only the transform.
geometry::PresetShapeRecord PresetRecordOf(const docmodel::ObjectRecord& o, const docmodel::PresetData& d) {
    geometry::PresetShapeRecord r;
    r.type = d.shapeType;
    r.x1 = d.shapeRect.left;
    r.y1 = d.shapeRect.top;
    r.x2 = d.shapeRect.right;
    r.y2 = d.shapeRect.bottom;
    r.adjust = d.adjust;
    r.transform = o.transform;
    return r;
}

// Angles are tenths of a degree, so a - 900 and a + 900 are the two perpendiculars of the line.
// The order flips at the end point: lengths e[0] and e[3] go to the a - 900 side, e[1] and e[2] to
// the other. Sums are formed in 64 bits and clamped, so a point near the coordinate limit stops
// there instead of wrapping.
std::array<POINT, 4> ExtensionEnds(POINT start, POINT end, const std::array<int32_t, 4>& e) {
    const int32_t a = geometry::GetLinePointAngle(start, end);
    const auto at = [](POINT o, int32_t angle, int32_t length) {
        const POINT d = geometry::GetPolarPoint(angle, length);
        return POINT{static_cast<LONG>(std::clamp<int64_t>(int64_t{o.x} + d.x, INT32_MIN, INT32_MAX)),
                     static_cast<LONG>(std::clamp<int64_t>(int64_t{o.y} + d.y, INT32_MIN, INT32_MAX))};
    };
    return {at(start, a - 900, e[0]), at(start, a + 900, e[1]), at(end, a + 900, e[2]), at(end, a - 900, e[3])};
}

}  // namespace editing::detail
