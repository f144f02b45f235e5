// The dispatcher: the codes served first, the common handler, then the handler of the tool mode.
#include <array>

#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/src/tools.h"
#include "editing/text_commands.h"
#include "geometry/tableedit.h"
#include "platform/page_window.h"
#include "render/gdipluspainter.h"

namespace editing {

// The table is indexed by toolMode, so a row's position is its meaning and a row put in the middle
// would shift every later mode. A row holds the handler, whether its result is passed back, and
// the object kind used for kEvCreateDefault, with -1 for none. Modes may share a handler: 7, 8 and
// 9 all run OnBoxTool, with kinds 2, 7 and 3.
const std::array<ToolModeEntry, 25>& ToolModes() {
    static const std::array<ToolModeEntry, 25> modes = {{
        {&OnSelectTool, true, -1},       // 0
        {&OnPointEditTool, true, -1},    // 1
        {nullptr, false, -1},            // 2
        {&OnLineTool, false, 1},         // 3
        {&OnPolylineTool, true, 6},      // 4
        {&OnFreehandTool, false, 1},     // 5
        {&OnKind16Tool, false, -1},      // 6
        {&OnBoxTool, false, 2},          // 7
        {&OnBoxTool, false, 7},          // 8
        {&OnBoxTool, false, 3},          // 9
        {&OnArcTool, false, 4},          // 10
        {&OnArcTool, false, 4},          // 11
        {&OnTextBoxTool, true, 9},       // 12
        {&OnTextBoxTool, true, 9},       // 13
        {&OnConnectorTool, false, 17},   // 14
        {nullptr, false, -1},            // 15
        {&OnTableTool, true, 18},        // 16
        {nullptr, false, -1},            // 17: the rotation tool is asked before the common handler
        {&OnTrackEvent, true, -1},       // 18
        {nullptr, false, -1},            // 19
        {nullptr, false, -1},            // 20
        {&OnClassObjectTool, false, -1}, // 21
        {&OnTableSelectTool, true, -1},  // 22
        {&OnApplyFormatTool, true, -1},  // 23
        {&OnCropTool, true, -1},         // 24
    }};
    return modes;
}

void CreateObjectOfKind(EditingLayer&, int, int) {}

// Offers the event to one stage after another until one answers nonzero: the rotation tool in its
// mode, the table tool for deleting cells, the common handler, and last the handler of the current
// mode.
intptr_t EditingLayer::DispatchToolEvent(uint32_t code, uint32_t argument, void* point) {
    const uint16_t event = static_cast<uint16_t>(code);
    const uint16_t mode = tools().toolMode;
    // A mode past the end of the table gives no entry; the common handler still runs and only the
    // mode's own step is skipped.
    const ToolModeEntry* entry = mode < ToolModes().size() ? &ToolModes()[mode] : nullptr;
    if (event == kEvCreateDefault) {
        const int kind = entry ? entry->kind : -1;
        CreateObjectOfKind(*this, kind, kind < 0 ? 1 : 0);
        return 0;
    }
    // Asked first so that it can claim a press before the common handler starts dragging a handle.
    if (mode == kModeRotate) {
        if (const intptr_t r = OnRotateTool(*this, event, argument, point)) return r;
    }
    if (event == kEvDelete && editTable) {
        geometry::TableViewContext context;
        context.zoom = &view_.draw();
        context.currentTable = editTable;
        // With cells selected, the delete belongs to them. The result is returned even when it is
        // 0, so the event never reaches the common handler, which would delete the selected
        // objects.
        if (geometry::CountSelectedTableCells(context, nullptr) > 0) {
            const intptr_t r = OnTableTool(*this, event, argument, point);
            if (r) TrackTextCursor(editTable, 0, false);
            return r;
        }
    }
    if (const intptr_t r = OnInputEvent(event, argument, point)) return r;
    if (!entry || !entry->handler) return 0;
    const intptr_t r = entry->handler(*this, event, argument, point);
    // A handler whose row says false still runs for its effects, but the caller gets 0: OnLineTool
    // returning 1 in mode 3 is reported as 0.
    return entry->result ? r : 0;
}

namespace {

POINT DevicePointOf(void* point) {
    return point ? *static_cast<const POINT*>(point) : POINT{0, 0};
}

// While this holds, the common handler answers 1 to moves and releases of a handle drag without
// moving or ending it.
bool TableStrokeRunning(const EditingLayer& layer) {
    const uint16_t sub = layer.tools().subType;
    return layer.tableCellEdit && (sub == 1 || sub == 2);
}

}  // namespace

// A nonzero result ends the dispatch; 0 lets the tool of the current mode see the event as well.
// trackState decides what a move or release means: a press that takes hold of a handle sets
// kTrackHandles, and the release or a cancel sets it back to kTrackIdle.
intptr_t EditingLayer::OnInputEvent(uint32_t code, uint32_t argument, void* point) {
    docmodel::DrawToolState& tools = this->tools();
    const uint16_t event = static_cast<uint16_t>(code);
    // Events without a point leave lastHover alone, so the hover update after a delete works from
    // the last real pointer position.
    if (event >= kEvMove && event <= kEvReleaseRight && point) {
        lastHover = DevicePointOf(point);
        hoverFlags = argument;
    }
    switch (event) {
        case kEvDelete:
            if (selCount_ > 0 && DeleteSelection() > 0) {
                tools.SetToolSubType(0);
                docmodel::CUndoRecorder::CheckAction(tools, docmodel::kNoAction, 0, 0, 0);
                UpdateHover(*this, lastHover, false);
                return 1;
            }
            return 0;
        case kEvCancel:
            // Cancel ends one thing at a time: a running drag, else the text edit, else the
            // selection. Only the drag case returns 1, so in the others the tool hears of the
            // cancel too.
            if (trackState == kTrackHandles) {
                ShowHandleFeedback(*this, false);
                trackState = kTrackIdle;
                return 1;
            }
            if (!(tableCellEdit && tools.toolMode == kModeTable)) {
                if (IsEditingText())
                    EndTextEdit(true);
                else if (selCount_ > 0)
                    ClearSelection();
            }
            return 0;
        case kEvMove: {
            const POINT p = DevicePointOf(point);
            // An idle move is answered with 1, so it does not reach the mode's handler; the host
            // is told the position in document units.
            if (trackState == kTrackIdle) {
                UpdateHover(*this, p, false);
                EditingHost::Note note;
                note.point = p;
                view_.DeviceToDocPoints({&note.point, 1});
                Notify(2, note);
                return 1;
            }
            if (trackState == kTrackHandles) {
                if (TableStrokeRunning(*this)) return 1;
                TrackHandleMove(*this, p, argument);
                return 1;
            }
            // Crop moves go on to the mode's handler with no hover update; other tracking states
            // update the hover and are passed on too.
            if (trackState == kTrackCrop) return 0;
            UpdateHover(*this, p, false);
            return 0;
        }
        case kEvPress:
        case kEvPressRight: {
            const POINT p = DevicePointOf(point);
            bandObject = nullptr;
            if (IsEditingText()) {
                // The band is tested before EndTextEdit, while the edited object is still at hand.
                if (tools.toolMode == kModeSelect && HitTextFrameBand(*textEditObject_, p)) bandObject = textEditObject_;
                EndTextEdit(true);
                if (view_.viewWindow()) view_.viewWindow()->Invalidate(nullptr, false);
            }
            if (trackState != kTrackIdle) return 0;
            if (tools.toolMode == kModeCrop) return 0;
            // Outside select mode, a press with this flag is left to the tool, even over a handle.
            if (tools.toolMode != kModeSelect && (argument & kCopyOrSymmetric)) return 0;
            const int found = UpdateHover(*this, p, true);
            handlePress = p;
            // The press is kept in document units, as every tracked move keeps it.
            trackDoc = p;
            view_.DeviceToDocPoints({&trackDoc, 1});
            // If no handle was found or tracking does not begin, the result is 0 and the tool gets
            // the press as the start of its own action.
            if (found && BeginHandleTracking(*this, p, argument)) {
                trackState = kTrackHandles;
                return 1;
            }
            return 0;
        }
        case kEvRelease:
        case kEvReleaseRight:
            if (trackState != kTrackHandles) return 0;
            if (TableStrokeRunning(*this)) return 1;
            // The drag is finished while trackState is still kTrackHandles; clearing frameHandles
            // then makes DrawHandles show each object's own handles again.
            EndHandleTracking(*this, DevicePointOf(point), argument);
            frameHandles = false;
            trackState = kTrackIdle;
            return 1;
        case kEvToolEntered:
            tableCellEdit = false;
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC:
            if (trackState == kTrackHandles)
                ShowHandleFeedback(*this, event == kEvDrawFeedback || event == kEvDrawFeedbackDC);
            return 0;
        case kEvDrawOverlay:
            // The device context comes as the pointer.
            if (point && textEditObject_ && textEditObject_->kind == docmodel::kTable && IsEditingText()) {
                render::KGdiPlusPainter painter(static_cast<platform::DeviceContext*>(point), TRUE);
                DrawEditedTableHandles(painter, *textEditObject_);
                painter.ReleaseOutput();
            }
            return 0;
        case kEvNudgeLeft:
        case kEvNudgeRight:
        case kEvNudgeUp:
        case kEvNudgeDown:
            return selCount_ > 0 ? NudgeSelection(event, argument) : 0;
        case kEvDocumentChanged:
            // Deleted objects leave the selection before the count is tested below, so a drag
            // whose last object is gone is dropped as well.
            DropDeletedFromSelection();
            // The editor lets go of a text whose object left the page.
            if (textEditObject_) OnTextEditCommand(code, argument, point);
            if (selCount_ == 0) {
                trackState = kTrackIdle;
                ClearSelection();
            }
            return 0;
        case kEvReflow:
            // Here and in the next cases a running text edit takes the command first; only without
            // one does it apply to the selected objects.
            if (IsEditingText()) return OnTextEditCommand(code, argument, point);
            return ReflowSelectedText(argument != 0);
        case kEvApplyAttribute:
            if (IsEditingText()) return OnTextEditCommand(code, argument, point);
            return ApplyAttributeToSelection(static_cast<const TextFormatChange*>(point));
        case kEvTextFormat:
            return IsEditingText() ? OnTextEditCommand(code, argument, point) : 0;
        case kEvAlive:
            return 1;
        case kEvCellFormat8:
        case kEvCellFormat32:
        case kEvCellFormat16: {
            // The three codes are sent again as one attribute change with 8, 32 or 16 as its
            // value. The change lives on this stack frame, so its address is good only during the
            // call.
            TextFormatChange change{2, event == kEvCellFormat8 ? 8u : event == kEvCellFormat32 ? 32u : 16u};
            DispatchToolEvent(kEvApplyAttribute, 0, &change);
            return 0;
        }
        default:
            // Codes not listed above belong to the text editor while it runs; otherwise 0 passes
            // them to the tool.
            return IsEditingText() ? OnTextEditCommand(code, argument, point) : 0;
    }
}

}  // namespace editing
