// The selection tool: click selection, the rubber band and moving the selection.
#include "docmodel/attrib_blocks.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/properties.h"
#include "editing/src/tool_states.h"
#include "editing/src/tool_support.h"
#include "editing/src/tools.h"
#include "geometry/tabletool.h"
#include "render/velmar_view.h"

namespace editing {

using namespace detail;

namespace {

constexpr int32_t kStateBand = 1;
// Must stay above kStateBand: the handlers take a state above the band, once the cell state has
// been ruled out, as a move.
constexpr int32_t kStateMove = kHandleMove;
constexpr int32_t kStateCells = 97;
constexpr int kCursorOverText = 21;
constexpr int kCursorRowBorder = 30, kCursorColumnBorder = 31;

// A press on a table selects it and starts a cell range there (or picks the border under the press).
bool BeginTableCells(EditingLayer& layer, uint32_t code, uint32_t flags, POINT device) {
    // With kConstrain held, a press on a table is left to ordinary selection, unless the cursor
    // shows that it is on a row or column border.
    if ((flags & kConstrain) && layer.cursor != kCursorRowBorder && layer.cursor != kCursorColumnBorder) return false;
    docmodel::ObjectRecord* table = layer.FindTableAt(device);
    if (!table) return false;
    layer.SetSelection(&table, 1);
    layer.ComputeSelectionFrame();
    layer.editTable = table;
    // Both ends of the range are the pressed point; the move events then stretch it through
    // TrackTableBorderDrag.
    layer.TableTools().SelectTableCells(*table, device, device, code == kEvPressRight, true);
    layer.trackState = kStateCells;
    return true;
}

void EndTableCells(EditingLayer& layer, uint32_t code, uint32_t flags, POINT device) {
    // A right release leaves the table tool as it is.
    if (code == kEvReleaseRight) return;
    geometry::TableTool& tool = layer.TableTools();
    // The release point is tracked once more before the drag ends, so the result does not depend
    // on a last move event.
    tool.TrackTableBorderDrag(flags, device);
    const int clicked = tool.EndTableBorderDrag(flags, device);
    docmodel::ObjectRecord* table = layer.editTable;
    // A nonzero result is handled as a click in the cell, and the selection frame is then not
    // recalculated here.
    if (clicked && table) {
        layer.ClickTableCell(*table, device);
        return;
    }
    layer.RecalcSelectionFrame();
}

// The edited cell hands its drag over to a cell range of the selected table.
void HandOverCellRange(EditingLayer& layer, POINT device) {
    // -1 tells the table tool that no edited cell is known. The cell is read before EndTextEdit
    // closes the edit.
    int cell = -1;
    if (layer.IsEditingText()) {
        docmodel::ObjectRecord* edited = layer.textEditObject();
        if (edited && edited->kind == docmodel::kTable) cell = layer.editCell;
        layer.EndTextEdit(true);
    }
    // If no range can begin, the tracking state is unchanged, but the text edit has already been
    // ended.
    if (!layer.TableTools().BeginTableCellSelection(device, cell)) return;
    layer.editTable = layer.TableTools().CurrentTable();
    layer.trackState = kStateCells;
}

void DoubleClick(EditingLayer& layer, POINT device) {
    if (layer.view().HitPageCorner(device)) {
        layer.view().ApplyPageSetup();
        return;
    }
    // Only the first selected object is looked at, and the click must fall on the selection before
    // the host is asked to activate it.
    docmodel::ObjectRecord* first = layer.selectionCount() > 0 ? layer.GetSelectedAt(0) : nullptr;
    if (first && first->kind == docmodel::kOle && layer.HitTestSelection(device, true, nullptr) && layer.host())
        layer.host()->OnActivateObject(*first);
    layer.SetCursor(0);
}

// Decides between a move and a band once the pointer has left the click tolerance. The tests use
// the press point, not the current one, because what lay under the press decides.
void BeginSelectDrag(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = layer.tracking();
    const auto startMove = [&] {
        layer.trackState = kStateMove;
        layer.BeginMove();
        t.frameCorner = layer.lastTracked;
        t.moveOffset = {};
        layer.SetCursor(9);
    };
    // A press on something already selected moves the whole selection without choosing anew.
    if (layer.selectionCount() > 0 && layer.HitTestSelection(t.press, true, nullptr)) {
        startMove();
        return;
    }
    // With kConstrain and an existing selection the drag is a band even if it starts on an
    // unselected object. Otherwise TrackSelection tries to pick an object at the press, which then
    // moves in the same drag.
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
    ToolTracking& t = layer.tracking();
    if (layer.trackState == kStateBand) {
        // The band must be taken off with its old end point before TrackRubberEnd changes that
        // point.
        ShowRubberBand(layer, false);
        TrackRubberEnd(layer, device, flags);
        ShowRubberBand(layer, true);
        return;
    }
    const POINT offset = ComputeMoveOffset(layer, flags, device);
    const POINT dev{layer.view().DocToDevice(offset.x), layer.view().DocToDevice(offset.y)};
    // Compared in device units, so pointer steps that come to the same pixel offset do not redraw
    // the feedback. The first one is drawn even at offset zero.
    if (!t.moveShown || dev.x != t.moveOffset.x || dev.y != t.moveOffset.y) {
        ShowMoveFeedback(layer, dev);
        ShowMoveStatus(layer, offset);
    }
    layer.SetCursor((flags & kCopyOrSymmetric) ? 27 : 26);
}

int EndRubberBand(EditingLayer& layer, uint32_t flags, POINT device) {
    ToolTracking& t = layer.tracking();
    // Still pending means the pointer never left the tolerance: the press was a click, no band was
    // started, and the object at the point is selected instead.
    if (t.pending) return layer.TrackSelection(device, flags);
    ShowRubberBand(layer, false);
    TrackRubberEnd(layer, device, flags);
    return layer.SelectInRect(Band(t.press, t.rubberEnd), flags);
}

}  // namespace

intptr_t OnSelectTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    ToolTracking& t = layer.tracking();
    const POINT p = PointArg(point);
    switch (code) {
        case kEvSelectPrev:
        case kEvSelectNext:
            layer.SelectNextObject(code == kEvSelectPrev, argument == 0);
            return 0;
        case kEvInsertString:
            // Nothing is edited yet: the selected object's text opens.
            return layer.EditSelectedText();
        case kEvCancel:
            if (layer.trackState == kStateBand) ShowRubberBand(layer, false);
            else if (layer.trackState > kStateBand) FinishMove(layer, {0, 0}, 0);
            layer.trackState = kTrackIdle;
            return 0;
        case kEvPress:
        case kEvPressRight:
            t.press = t.rubberEnd = p;
            // The press is also kept in document units so that kEvViewChanged can work out its
            // device point again after the view has changed.
            t.anchor = ToDoc(layer, p);
            t.pending = true;
            t.feedbackShown = t.moveShown = false;
            t.moveOffset = {};
            // The band is only provisional while pending is set; the first real movement may turn
            // it into a move, and a table press changes it at once.
            layer.trackState = kStateBand;
            if (BeginTableCells(layer, code, argument, p)) return 0;
            if (layer.cursor == kCursorOverText && layer.hoverTextObject &&
                layer.tools().toolMode == kModeSelect) {
                // A press on an object's text opens it for editing.
                docmodel::ObjectRecord* text = layer.hoverTextObject;
                layer.SetSelection(&text, 1);
                if (layer.TrackTextCursor(text, -1, false)) layer.ForwardMouseToEditor(p, static_cast<uint16_t>(code));
                // The editor has the press now, so the idle state keeps the following move and
                // release events from starting a band or a selection here.
                layer.trackState = kTrackIdle;
            }
            return 0;
        case kEvMove:
            if (layer.trackState <= kTrackIdle) return 0;
            // Tested before pending, which a table press leaves set; otherwise the drag would pass
            // to BeginSelectDrag.
            if (layer.trackState == kStateCells) {
                layer.TableTools().TrackTableBorderDrag(argument, p);
                return 0;
            }
            if (t.pending) {
                // One pixel each way still counts as a click. After a press at (10, 10), (11, 11)
                // changes nothing and (12, 10) starts the drag.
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
            else if (layer.trackState == kStateCells)
                EndTableCells(layer, code, argument, p);
            else if (layer.trackState > kStateBand)
                FinishMove(layer, ComputeMoveOffset(layer, argument, p), argument);
            t.pending = false;
            layer.trackState = kTrackIdle;
            return 0;
        case kEvToolEntered:
            layer.SetCursor(1);
            layer.trackState = kTrackIdle;
            return 0;
        case kEvViewChanged:
            if (layer.trackState > kTrackIdle) {
                t.press = ToDevice(layer, t.anchor);
                // Feedback that is already up needs the selection frame in the new view's terms.
                if (t.moveShown) layer.ComputeSelectionFrame();
            }
            return 0;
        case kEvDoubleClick:
            DoubleClick(layer, p);
            return 0;
        case kEvCellRangeDrag:
            HandOverCellRange(layer, p);
            return 0;
        case kEvEraseFeedback:
        case kEvEraseFeedbackDC:
        case kEvDrawFeedback:
        case kEvDrawFeedbackDC: {
            const bool show = code == kEvDrawFeedback || code == kEvDrawFeedbackDC;
            if (layer.trackState == kStateBand) {
                ShowRubberBand(layer, show);
            } else if (layer.trackState == kStateCells) {
                // A border drag shows nothing of its own.
            } else if (layer.trackState > kStateBand) {
                // The flag keeps feedback that is already up from being shown twice; the stored
                // offset puts it back where the drag had it.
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

// The apply-format tool selects as the selection tool does; the first object clicked gives its format.
namespace {

constexpr int kCursorFormatEmpty = 33;
constexpr int kCursorFormatTaken = 34;
constexpr int kKeyAppliedFormat = 31;
// The font values a taken text gives: its size and style bits.
constexpr uint32_t kFontRequest = richtext::kFsSize | richtext::kFsBold | richtext::kFsUnderline | richtext::kFsItalic |
                                  richtext::kFsShadow | richtext::kFsSuper | richtext::kFsSub | richtext::kFsEmboss;

// The pointer leads into the object and lasts no longer than that data. A text box or text without
// attributes gives null and does not fall back to the text layout.
const docmodel::TextAttribute* TextBlockOf(const docmodel::ObjectRecord& o) {
    if (const auto* b = o.as<docmodel::TextBoxData>()) return b->attr ? &*b->attr : nullptr;
    if (const auto* t = o.as<docmodel::TextData>()) return t->attr ? &*t->attr : nullptr;
    return o.textLayout ? &o.textLayout->attr : nullptr;
}

// The line, fill and shadow of the object, as the tool's format.
void TakeFormat(FormatTracking& f, docmodel::ObjectRecord& o) {
    // Clearing first leaves every part the object lacks empty. The rest is copied by value, so
    // later changes to the source do not alter the taken format.
    f = {};
    f.taken = true;
    if (const docmodel::LineRecord* line = docmodel::FindObjectAttribBlock(o)) f.line = *line;
    if (const docmodel::FillRecord* fill = docmodel::FindObjectStyleBlock(o, false)) f.fill = *fill;
    if (o.transform && o.transform->shadow) f.shadow = *o.transform->shadow;
    if (const docmodel::TextAttribute* a = TextBlockOf(o)) f.text = *a;
}

int ApplyFormat(EditingLayer& layer) {
    const FormatTracking& f = layer.tracking().format;
    PropertyRecord record;
    record.mask = kPropStyle;
    // Without a line in the source, the line and fill bit stays out of the mask.
    if (f.line) {
        record.mask |= kPropLineAndFill;
        record.line = *f.line;
    }
    record.fill = f.fill;
    // A source without a shadow takes the shadow off: a record without offsets removes it.
    record.shadow = f.shadow ? *f.shadow : docmodel::ShadowRecord{};
    if (f.text) {
        record.mask |= kPropFont;
        record.font.size = f.text->size;
        // Only the low eight flag bits go over as style: flags of 0x0143 give 0x43.
        record.font.style = static_cast<uint16_t>(f.text->flags & 0xFF);
        // A source without a positive size does not request one, so only the style bits are asked
        // for.
        record.fontRequest = f.text->size > 0 ? kFontRequest : kFontRequest & ~uint32_t{richtext::kFsSize};
    }
    const int changed = layer.ApplyObjectProperties(record);
    // The host gets the record only when at least one object changed.
    if (changed > 0 && layer.host()) layer.host()->OnToolRecord(kKeyAppliedFormat, record);
    return changed;
}

}  // namespace

// The first object clicked gives the format; every object clicked after it takes it.
intptr_t OnApplyFormatTool(EditingLayer& layer, uint32_t code, uint32_t argument, void* point) {
    switch (code) {
        case kEvCancel:
            // Cancel has two stages: while tracking it ends the drag through the selection tool,
            // and when idle it asks the host to reset the tool.
            if (layer.trackState != kTrackIdle) {
                OnSelectTool(layer, code, argument, point);
                layer.Notify(0x8000, {});
            } else if (layer.host()) {
                layer.host()->OnToolReset(0);
            }
            return 0;
        case kEvRelease:
        case kEvReleaseRight: {
            // The selection tool must finish first, because the object used below is the first of
            // the selection this release leaves.
            const intptr_t r = OnSelectTool(layer, code, argument, point);
            docmodel::ObjectRecord* first = layer.selectionCount() > 0 ? layer.GetSelectedAt(0) : nullptr;
            if (!first) return r;
            // A release that leaves nothing selected has returned above, so the tool goes on
            // waiting for a source. The release that takes the format applies nothing; later ones
            // apply it.
            if (!layer.tracking().format.taken) {
                TakeFormat(layer.tracking().format, *first);
                layer.toolCursor = kCursorFormatTaken;
                layer.SetCursor(kCursorFormatTaken);
            } else {
                ApplyFormat(layer);
            }
            return r;
        }
        case kEvToolEntered:
            // A format taken earlier is still in the tracking data when the tool is entered, and
            // the cursor shows which of the two stages comes next.
            layer.toolCursor = layer.tracking().format.taken ? kCursorFormatTaken : kCursorFormatEmpty;
            layer.SetCursor(layer.toolCursor);
            if (layer.selectionCount() == 0) layer.RestorePreviousSelection();
            layer.trackState = kTrackIdle;
            return 0;
        default:
            return OnSelectTool(layer, code, argument, point);
    }
}

}  // namespace editing
