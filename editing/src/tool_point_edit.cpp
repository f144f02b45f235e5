// The point-edit tool: the points of one path are selected, dragged and edited by commands.
#include <utility>

#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/point_edit.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "platform/dc.h"
#include "platform/messages.h"

namespace editing {

using namespace detail;

namespace {

// trackState holds kTrackIdle, this value while a selection band is pulled, or the editor's hit
// code while points are dragged. Tests for "> kStateBand" therefore mean a point drag, and a hit
// code of 1 would be taken for a band.
constexpr int32_t kStateBand = 1;
// The digit keys "0" to "9" in order.
constexpr int kDigitCommands[10] = {kCmdReverse, kCmdAddPoints, kCmdDeletePoints, kCmdStraighten, kCmdCurve,
                                    kCmdFitRuns, kCmdMergeOrWeld, kCmdJoinEnds, kCmdSelectSubpaths, kCmdBreak};

// The object is read before FreePointEdit ends the editing, because it is needed afterwards to
// become the ordinary selection again; kEvToolEntered had emptied that selection.
void LeaveKeepingEdits(EditingLayer& layer, PointEditor& editor) {
    ShowRubberBand(layer, false);
    if (editor.armed()) {
        docmodel::ObjectRecord* object = editor.object();
        editor.FreePointEdit();
        if (object) layer.SetSelection(&object, 1);
    }
    layer.trackState = kTrackIdle;
}

}  // namespace

intptr_t OnPointEditTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    PointEditor& editor = PointEditorFor(layer);
    const auto say = [&layer](int id) { layer.messages().ShowString(static_cast<uint32_t>(id)); };
    // Bound on every event: the editor outlives any one layer of its view.
    editor.status = [&layer](const std::u16string& title, const std::u16string& text) {
        EditingHost::Note note;
        note.title = title;
        note.text = text;
        layer.Notify(6, note);
    };
    editor.formatPoint = [&layer](POINT q) { return layer.FormatPosX(q.x) + u"," + layer.FormatPosY(q.y); };
    editor.recordUndo = [&layer](docmodel::ObjectRecord& object) { layer.RecordUndoPolygonPoints(object); };
    const POINT p = PointArg(point);
    switch (code) {
        case kEvDelete:
            return editor.armed() ? editor.DoPointEditCommand(kCmdDeletePoints, say) : 0;
        case kEvCancel:
            // Cancel undoes only the innermost step. A band is just hidden, a running drag is
            // cancelled while editing goes on, and only without either is the whole edit reverted
            // and the host told to reset the tool.
            if (layer.trackState == kStateBand) {
                ShowRubberBand(layer, false);
            } else if (layer.trackState > kStateBand && editor.armed()) {
                editor.CancelEditDrag(layer.trackState);
            } else {
                editor.RevertPointEdit();
                layer.host() ? layer.host()->OnToolReset(0) : void();
            }
            layer.trackState = kTrackIdle;
            layer.Notify(0x8000, {});
            return 0;
        case kEvMove:
            if (layer.trackState == kStateBand) {
                ShowRubberBand(layer, false);
                TrackRubberEnd(layer, p, argument);
                ShowRubberBand(layer, true);
                // A single move is enough to make the press a band pull, so the release no longer
                // counts as a click on another object.
                t.pending = false;
            } else if (layer.trackState > kStateBand && editor.armed()) {
                // The state is both the argument and the result: the editor may answer with a
                // different hit code, and the next move or the release then goes on with that one.
                layer.trackState = editor.DragEditPoints(layer.trackState, argument, p);
            }
            return 0;
        case kEvPress: {
            t.press = t.rubberEnd = p;
            // The document position is kept next to the device one so that kEvViewChanged can find
            // the press again.
            t.anchor = ToDoc(layer, p);
            int hit = 0;
            // With the modifier held, inserting a point is tried first and a new point is dragged
            // at once. If nothing was inserted, the ordinary hit test below still gets its turn.
            if (editor.armed()) hit = (argument & kCopyOrSymmetric) ? editor.InsertEditPointAt(p) : 0;
            if (editor.armed() && !hit) hit = editor.HitEditPoint(p);
            if (hit) {
                layer.trackState = hit;
                return 0;
            }
            layer.trackState = kStateBand;
            t.pending = true;
            ShowRubberBand(layer, true);
            return 0;
        }
        case kEvRelease:
            if (layer.trackState == kStateBand) {
                ShowRubberBand(layer, false);
                TrackRubberEnd(layer, p, argument);
                // An editor that is not armed counts as zero points in the band, so a plain click
                // then falls through to picking an object.
                const int inBand = editor.armed() ? editor.SelectEditPoints(Band(t.press, t.rubberEnd), argument) : 0;
                if (inBand == 0 && t.pending) {
                    // A click beside the path on another object takes that object into editing.
                    layer.trackState = kTrackIdle;
                    docmodel::ObjectRecord* edited = editor.object();
                    const int before = layer.selectionCount();
                    if (layer.TrackSelection(t.press, 0) > 0 && layer.GetSelectedAt(0) != edited) {
                        // The pointer is fetched before editing of the old object ends. Selecting
                        // exactly this one matters, since kEvToolEntered takes up an object only
                        // when the selection count is 1. The return skips the reset below, which
                        // is why the state was already set to idle.
                        docmodel::ObjectRecord* other = layer.GetSelectedAt(0);
                        editor.FreePointEdit();
                        layer.SetSelection(&other, 1);
                        return OnPointEditTool(layer, kEvToolEntered, 0, nullptr);
                    }
                    // Reached when the click hit nothing or the edited object itself. If nothing
                    // was selected before, whatever TrackSelection picked is dropped again.
                    if (before == 0) layer.SetSelection(nullptr, 0);
                }
            } else if (layer.trackState > kStateBand) {
                editor.ReleaseEditDrag(layer.trackState, argument, p);
            }
            t.pending = false;
            layer.trackState = kTrackIdle;
            return 0;
        case kEvToolLeft:
            LeaveKeepingEdits(layer, editor);
            return 0;
        case kEvToolEntered: {
            if (layer.CheckLayerLocked()) return 0;  // it says so itself
            // An empty or multiple selection is passed on as null.
            docmodel::ObjectRecord* object = layer.selectionCount() == 1 ? layer.GetSelectedAt(0) : nullptr;
            const int begun = editor.BeginPointEdit(object, say);
            // The selection is emptied whether or not editing began; from here on the editor holds
            // the object, and LeaveKeepingEdits selects it again.
            layer.SetSelection(nullptr, 0);
            if (begun && editor.type() == 8) {
                if (layer.host()) layer.host()->OnToolReset(kModeShapeHandles);
                return 0;
            }
            layer.SetCursor(1);
            return 0;
        }
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC: {
            const bool show = code == kEvDrawFeedback || code == kEvDrawFeedbackDC;
            if (layer.trackState == kStateBand)
                ShowRubberBand(layer, show);
            else if (layer.trackState > kStateBand && show)
                editor.ShowEditFeedback(kHitSelectedPoint);
            else if (layer.trackState > kStateBand)
                editor.HideEditFeedback();
            return 0;
        }
        case kEvBandQuery: {
            if (!editor.armed()) return 0;
            // HitEditPoint can change the editor's state, and a query must leave no trace, so the
            // state is copied first and moved back afterwards.
            PointEditState saved = editor.state();
            const int hit = editor.HitEditPoint(p);
            editor.state() = std::move(saved);
            // The range test relies on the hit codes from kHitHandleOut to kHitPoint following one
            // another without a foreign code between them.
            return hit >= kHitHandleOut && hit <= kHitPoint ? 2 : hit == kHitSegment ? 10 : 0;
        }
        case kEvObjectChanged:
            return point ? editor.ReloadEditPoints(*static_cast<docmodel::ObjectRecord*>(point)) : 0;
        case kEvNudgeLeft:
        case kEvNudgeRight:
        case kEvNudgeUp:
        case kEvNudgeDown:
            return editor.armed() ? layer.NudgeSelection(static_cast<uint16_t>(code), argument) : 0;
        case kEvDrawOverlay:
            // The device context comes as the pointer.
            if (point) editor.DrawEditPointsOn(*static_cast<platform::DeviceContext*>(point));
            return 0;
        case kEvViewChanged:
            // The band's start is recomputed from its document position, so after scrolling or
            // zooming it still begins at the same spot of the drawing.
            if (layer.trackState == kStateBand)
                t.press = ToDevice(layer, t.anchor);
            else if (layer.trackState > kStateBand && editor.armed())
                editor.ConvertAnchorPoint();
            return 0;
        case kEvCurrentObject:
            return editor.armed() ? reinterpret_cast<intptr_t>(editor.object()) : 0;
        case kEvDocumentChanged:
            if (editor.armed() && editor.object() && layer.document() &&
                !layer.document()->IsObjectInPage(editor.object()))
                LeaveKeepingEdits(layer, editor);
            return 0;
        case kEvAlive:
            return editor.armed() && editor.CountSelectedPoints() > 0;
        case kEvKeyTyped: {
            const auto c = static_cast<char16_t>(argument);
            // The range test keeps the index within the ten entries: "5" gives index 5,
            // kCmdFitRuns, and other characters are ignored.
            if (c < u'0' || c > u'9') return 0;
            return editor.DoPointEditCommand(kDigitCommands[c - u'0'], say);
        }
        default:
            // Command ids arrive as event codes too. The cases above win, so a command id equal to
            // one of those events would never get here.
            if (code >= kCmdAddPoints && code <= kCmdSmooth)
                return editor.DoPointEditCommand(static_cast<int>(code), say);
            return 0;
    }
}

}  // namespace editing
