// The selection commands: collecting what may change, deleting, nudging, moving and duplicating,
// placing, transforming, text commands and recomputing objects.
#include <algorithm>

#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/point_edit.h"
#include "editing/src/tool_states.h"
#include "editing/text_commands.h"
#include "geometry/objectgeometry.h"
#include "geometry/objectmove.h"
#include "geometry/objecttransform.h"
#include "platform/messages.h"
#include "platform/page_window.h"
#include "richtext/object_text.h"
#include "types/rects.h"

namespace editing {

namespace {

// Every selection command here runs the same path: a collector fills the shared workArray_ with
// the objects that may change, the command copies them out, takes its undo record, changes the
// objects, and then refreshes geometry, selection and view. The three collectors share one result:
// a positive count, 0 when there is nothing to do, or -1 when something is selected but none of it
// may change, which the commands answer with the locked message. The commands that get their
// object from the caller skip the collectors. Bounds are read before and after a change so that
// the repaint covers both places.
constexpr uint32_t kMessageLockedOrProtected = 6958;

void ShowLocked(EditingLayer& layer) {
    layer.messages().ShowString(kMessageLockedOrProtected);
}

// Normalizes a copy, so the bounds stored in the object keep their own corner order.
RECT AreaOf(docmodel::ObjectRecord& o) {
    RECT r = o.bounds;
    geometry::NormalizeRect(r);
    return r;
}

}  // namespace

// Rounds up to whole blocks and always past n: a request for exactly one block gives two. Growing
// clears every slot, so call it before collecting, never while entries are still needed. The array
// does not shrink.
void EditingLayer::EnsureWorkArray(int n) {
    if (n <= workCapacity_) return;
    const int capacity = (n / kWorkBlock + 1) * kWorkBlock;
    workArray_.assign(static_cast<size_t>(capacity), nullptr);
    workCapacity_ = capacity;
}

// With no group members selected, every unlocked object passes unless `mask` finds it protected.
// With members selected, entry 0 is passed over and groups are dropped, so only the single members
// are collected.
int EditingLayer::CollectChangeableSelection(int mask) {
    if (selCount_ == 0) return 0;
    EnsureWorkArray(selCount_);
    int n = 0;
    auto qualifies = [&](docmodel::ObjectRecord& o) {
        return !IsObjectLocked(o) && !geometry::TestObjectProtection(o, static_cast<uint16_t>(mask));
    };
    if (CountSelectedMembers(0) == 0) {
        for (int i = 0; i < selCount_; ++i)
            if (qualifies(*selItems_[static_cast<size_t>(i)])) workArray_[static_cast<size_t>(n++)] = selItems_[static_cast<size_t>(i)];
    } else {
        // Entry 0 is never collected in this branch, so a selection of one entry leaves nothing to
        // change and counts as refused.
        if (selCount_ < 2) return -1;
        for (int i = 1; i < selCount_; ++i) {
            docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
            if (qualifies(*o) && !docmodel::IsGroupObject(o)) workArray_[static_cast<size_t>(n++)] = o;
        }
    }
    return n > 0 ? n : -1;
}

// An object is refused only when its protection bits under `mask` equal `value` exactly. With 12
// and 12, as moving uses, protection 4 gives 4 and passes, while protection 12 gives 12 and is
// left out.
int EditingLayer::CollectEditableSelection(int mask, uint16_t value) {
    if (selCount_ == 0) return 0;
    if (CountSelectedMembers(0) > 0 && AreAllInFirstGroup() && selCount_ == 1) return 0;
    EnsureWorkArray(selCount_);
    int n = 0;
    for (int i = 0; i < selCount_; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        if (IsObjectLocked(*o) || (o->protection & mask) == value) continue;
        bool inTaken = false;
        // Leaves out a member whose group is already taken, since it would otherwise be handled
        // once with the group and once by itself. Only earlier entries are compared, so this
        // relies on a group standing ahead of its members.
        for (int k = 0; k < n && !inTaken; ++k) inTaken = docmodel::IsGroupMember(workArray_[static_cast<size_t>(k)], o);
        if (!inTaken) workArray_[static_cast<size_t>(n++)] = o;
    }
    return n > 0 ? n : -1;
}

int EditingLayer::CollectTextSelection(int mask, int purpose) {
    if (selCount_ == 0) return 0;
    EnsureWorkArray(selCount_);
    docmodel::CVelmarDoc* doc = document();
    int counted = 0, n = 0;
    for (int i = 0; i < selCount_; ++i) {
        docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)];
        const bool textKind = o->kind == docmodel::kText || o->kind == docmodel::kTextBox || o->kind == docmodel::kTable;
        // For purposes 1 to 3, a shape without text layout first gets a text block from the
        // document's defaults, so the text command that follows has something to work on.
        if (purpose >= 1 && purpose <= 3 && !textKind && !o->textLayout && doc)
            doc->defaultProperties().InitTextBlock(*o);
        ++counted;
        if (!IsObjectLocked(*o) && !geometry::TestObjectProtection(*o, static_cast<uint16_t>(mask)))
            workArray_[static_cast<size_t>(n++)] = o;
    }
    return n > 0 ? n : (counted > 0 ? -1 : 0);
}

int EditingLayer::DeleteSelection() {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || !doc->currentPage()) return 0;
    const int n = CollectChangeableSelection(64);
    if (n < 0) ShowLocked(*this);
    if (n <= 0) return 0;
    // Copied out because workArray_ is shared: any collector called further down would overwrite
    // the pointers being walked.
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    return DeleteObjects(n, objects.data());
}

// Null entries and objects outside the current page are passed over, so the result, the number
// really destroyed, can be less than `count`.
int EditingLayer::DeleteObjects(int count, docmodel::ObjectRecord* const* objects) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || count <= 0) return 0;
    SetObjectsProperty(count, objects, true, 0);
    RECT area{};
    bool any = false, placeholder = false;
    int removed = 0;
    for (int i = 0; i < count; ++i) {
        docmodel::ObjectRecord* o = objects[i];
        if (!o || !InCurrentPage(o)) continue;
        // The area has to be read before DestroyObject, since the object must not be touched
        // afterwards.
        area = any ? RectSpan(area, AreaOf(*o)) : AreaOf(*o);
        any = true;
        placeholder = placeholder || o->placeholderKind != 0;
        if (doc->DestroyObject(o, nullptr) >= 0) ++removed;
    }
    view_.OnObjectsChanged(true, -1, true, false);
    if (any) InvalidateObjectArea(area);
    // Runs before the document-changed event, so that handlers of the event do not meet selection
    // entries pointing at destroyed objects.
    DropDeletedFromSelection();
    DispatchToolEvent(kEvDocumentChanged, 0, nullptr);
    if (placeholder) view_.RequestRedraw(0x2000000, 0);
    doc->SortPageAnimations(-1);
    EditingHost::Note note;
    note.value = removed;
    Notify(10, note);
    return removed;
}

namespace {

// The point editor of the view while point editing is on, else null.
PointEditor* EditedPoints(EditingLayer& layer) {
    if (layer.tools().toolMode != kModePointEdit) return nullptr;
    ToolTracking& t = layer.tracking();
    // The tracking data can hold an editor opened on another view; comparing pointView keeps this
    // layer from changing that view's points.
    return t.pointEditor && t.pointView == &layer.view() && t.pointEditor->armed() ? t.pointEditor.get() : nullptr;
}

}  // namespace

int EditingLayer::NudgeSelection(uint16_t code, uint32_t flags) {
    // Point editing nudges its selected points; otherwise the selected objects move.
    if (tools().toolMode == kModePointEdit) {
        const PointEditor* points = EditedPoints(*this);
        if (!points || points->CountSelectedPoints() == 0) return 0;
    } else if (selCount_ == 0) {
        return 0;
    }
    POINT d{};
    const Grid g = grid();
    const bool gridOn = (g.snapMode & 1) && g.stepX != 0 && g.stepY != 0;
    // One device pixel in document units, but at least 1: at a high zoom the conversion can round
    // to 0 and the nudge would go nowhere.
    const int32_t one = std::max(1, view_.DeviceToDoc(1));
    // A usable grid sets the step, and kCopyOrSymmetric bypasses it for a fine move. With a grid
    // step of 100 and a pixel worth 15 units, a plain nudge moves 100 and a flagged one 15.
    const int32_t sx = gridOn && !(flags & kCopyOrSymmetric) ? g.stepX : one;
    const int32_t sy = gridOn && !(flags & kCopyOrSymmetric) ? g.stepY : one;
    switch (code) {
        case kEvNudgeLeft: d = {-sx, 0}; break;
        case kEvNudgeRight: d = {sx, 0}; break;
        case kEvNudgeUp: d = {0, -sy}; break;
        case kEvNudgeDown: d = {0, sy}; break;
        default: return 0;
    }
    MoveRecord move;
    move.dx = d.x;
    move.dy = d.y;
    move.axes = MoveRecord::kX | MoveRecord::kY;
    MoveSelectionBy(move);
    return 1;
}

// While points are edited, the move goes to the point editor, which takes offsets only, so an
// absolute move is refused there. Otherwise it moves the collected objects, or copies of them when
// `duplicate` is set.
int EditingLayer::MoveSelectionBy(const MoveRecord& move) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return 0;
    if (tools().toolMode == kModePointEdit) {
        PointEditor* points = EditedPoints(*this);
        if (!points || move.absolute) return 0;
        points->MoveEditPoint({(move.axes & MoveRecord::kX) ? move.dx : 0, (move.axes & MoveRecord::kY) ? move.dy : 0},
                              false);
        return 1;
    }
    const int n = CollectEditableSelection(12, 12);
    if (n < 0) ShowLocked(*this);
    if (n <= 0) return 0;
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    // A plain move saves the old bounds in one step before anything shifts. Duplicating opens a
    // batch instead, because the copies do not exist yet; each adds its entry in the loop, and the
    // batch is committed after it.
    if (move.duplicate)
        BeginUndoBatch(n, kUndoDuplicate);
    else
        RecordUndoBounds(n, objects.data(), kUndoMove);
    RECT area{};
    bool any = false;
    for (docmodel::ObjectRecord* source : objects) {
        docmodel::ObjectRecord* o = source;
        if (move.duplicate) {
            docmodel::ObjectRecord* copy = doc->InsertNewObjectAfter(source);
            if (!copy) continue;
            // A copy that could not be filled is taken out of the document again, and the loop
            // goes on with the next source.
            if (!docmodel::CopyDrawObject(*copy, *source)) {
                doc->DestroyObject(copy, nullptr);
                continue;
            }
            docmodel::NumberObjects(*copy);
            AddLinkedUndoEntry(*copy, nullptr);
            // The selection entry passes from source to copy, so the copies end up selected and
            // the sources stay where they were.
            for (int i = 0; i < selCount_; ++i)
                if (selItems_[static_cast<size_t>(i)] == source) selItems_[static_cast<size_t>(i)] = copy;
            o = copy;
        }
        const RECT before = AreaOf(*o);
        RECT r = o->rect;
        geometry::NormalizeRect(r);
        POINT delta{};
        // An absolute move turns the target into an offset for each object: with its left edge at
        // 200 and x = 500, it shifts by 300. Objects therefore end up sharing the same left or top
        // edge, and an axis missing from `axes` stays put.
        if (move.absolute) {
            delta.x = (move.axes & MoveRecord::kX) ? move.x - r.left : 0;
            delta.y = (move.axes & MoveRecord::kY) ? move.y - r.top : 0;
        } else {
            delta.x = (move.axes & MoveRecord::kX) ? move.dx : 0;
            delta.y = (move.axes & MoveRecord::kY) ? move.dy : 0;
        }
        geometry::OffsetObject(*o, delta);
        // Must follow the offset, and the connectors come last because they attach to the object's
        // new geometry.
        geometry::UpdateObjectGeometry(*o, true, true);
        geometry::UpdateAttachedConnectors(*o);
        const RECT after = AreaOf(*o);
        area = any ? RectSpan(area, RectSpan(before, after)) : RectSpan(before, after);
        any = true;
    }
    if (move.duplicate) {
        CommitUndoBatch();
        doc->SortPageAnimations(-1);
    }
    RecalcSelectionFrame();
    if (any) InvalidateObjectArea(area);
    view_.OnObjectsChanged(true, -1, true, false);
    return n;
}

// Fits the object, or a new copy placed after it, to `target`. In both cases the undo record is
// taken before the fit; for a copy it names the copy, which also becomes the whole selection.
int EditingLayer::PlaceObject(docmodel::ObjectRecord& object, const RECT& target, uint32_t flags, bool copy) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc || IsObjectLocked(object)) return 0;
    docmodel::ObjectRecord* o = &object;
    docmodel::ObjectRecord* self = &object;
    if (copy) {
        docmodel::ObjectRecord* made = doc->InsertNewObjectAfter(&object);
        if (!made) return 0;
        if (!docmodel::CopyDrawObject(*made, object)) {
            doc->DestroyObject(made, nullptr);
            return 0;
        }
        docmodel::NumberObjects(*made);
        RecordUndoPlacement(1, &made, static_cast<int32_t>(flags), 1);
        SetSelection(&made, 1);
        o = made;
    } else {
        RecordUndoPlacement(1, &self, static_cast<int32_t>(flags), 0);
    }
    const RECT before = AreaOf(*o);
    geometry::FitObjectToRect(*o, target, static_cast<int>(flags));
    geometry::UpdateObjectGeometry(*o, true, true);
    InvalidateObjectArea(RectSpan(before, AreaOf(*o)));
    RecalcSelectionFrame();
    UpdateSelectionInfo();
    view_.OnObjectsChanged(true, -1, true, false);
    return 1;
}

// Returns the object that received the transform, which is the copy when one was made, or null
// when there is no document or copying failed.
docmodel::ObjectRecord* EditingLayer::PlaceObjectCopy(docmodel::ObjectRecord& object,
                                                      const docmodel::ObjectTransform& t, POINT about, bool copy) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return nullptr;
    docmodel::ObjectRecord* o = &object;
    if (copy) {
        docmodel::ObjectRecord* made = doc->InsertNewObjectAfter(&object);
        if (!made) return nullptr;
        if (!docmodel::CopyDrawObject(*made, object)) {
            doc->DestroyObject(made, nullptr);
            return nullptr;
        }
        docmodel::NumberObjects(*made);
        RecordUndoObject(*made, kUndoTransformCopy);
        o = made;
        // The copy takes the place of its source in the remembered selection.
        for (int i = 0; i < prevSelCount_; ++i)
            if (selItems_[static_cast<size_t>(i)] == &object) selItems_[static_cast<size_t>(i)] = made;
    } else {
        // Taken before the transform is overwritten, so that undo can bring the old one back.
        RecordUndoObject(object, kUndoTransform);
    }
    if (!o->transform) o->transform.emplace();
    *o->transform = t;
    (void)about;
    RecalcAndInvalidate(*o, true);
    return o;
}

// Any protection bit at all refuses the change. A null `adjust` or `shapeBox` leaves that part as
// it is, and an object that is not a preset only has its geometry recomputed.
int EditingLayer::ApplyToObject(docmodel::ObjectRecord& object, const std::array<int32_t, 8>* adjust,
                                const RECT* shapeBox) {
    if (object.protection != 0 || IsObjectLocked(object)) return 0;
    docmodel::ObjectRecord* self = &object;
    RecordUndoKindData(1, &self);
    if (auto* preset = object.as<docmodel::PresetData>(); preset && object.kind == docmodel::kPreset) {
        if (adjust) preset->adjust = *adjust;
        if (shapeBox) preset->shapeRect = *shapeBox;
    }
    RecalcAndInvalidate(object, true);
    return 1;
}

// The result counts layouts that succeeded, not objects: a table with six filled cells can add
// six. Objects of kind kText are passed over.
int EditingLayer::ReflowSelectedText(bool flag) {
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return 0;
    const int n = CollectTextSelection(2048, 1);
    if (n < 0) ShowLocked(*this);
    if (n <= 0) return 0;
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    RecordUndoTextAttributes(n, objects.data(), kUndoReflow);
    int laid = 0;
    for (docmodel::ObjectRecord* o : objects) {
        if (o->kind == docmodel::kText) continue;
        const uint32_t layout = flag ? 0x41 : 0x81;
        if (auto* t = o->as<docmodel::TableData>()) {
            for (auto& cell : t->cells)
                if (cell.content) laid += richtext::LayoutObjectText(*doc, *cell.content, layout, true, 0, {}) ? 1 : 0;
        } else {
            laid += richtext::LayoutObjectText(*doc, *o, layout, true, 0, {}) ? 1 : 0;
        }
        RecalcAndInvalidate(*o, true);
    }
    if (laid > 0) UpdateSelectionInfo();
    return laid;
}

int EditingLayer::ApplyAttributeToSelection(const TextFormatChange* record) {
    if (!record) return 0;
    const int n = CollectTextSelection(2048, 1);
    if (n < 0) ShowLocked(*this);
    if (n <= 0) return 0;
    const std::vector<docmodel::ObjectRecord*> objects(workArray_.begin(), workArray_.begin() + n);
    RecordUndoTextAttributes(n, objects.data(), kUndoTextFormat);
    int changes = 0;
    // The record's first word names the paragraph members it changes, its second the flags word.
    std::array<uint8_t, 40> change{};
    // The paragraph bytes go in first because the first word is then overwritten with `kind`, low
    // byte first: 0x0102 is stored as 02, 01. In the other order the copy would wipe out the
    // member selection.
    if (record->paragraph) change = record->paragraph->ToBytes();
    change[0] = static_cast<uint8_t>(record->kind);
    change[1] = static_cast<uint8_t>(record->kind >> 8);
    // Without a paragraph the flags word comes from `bits`; with one, the paragraph's own flags
    // stay in place.
    if (!record->paragraph) {
        change[2] = static_cast<uint8_t>(record->bits);
        change[3] = static_cast<uint8_t>(record->bits >> 8);
    }
    docmodel::CVelmarDoc* doc = document();
    for (docmodel::ObjectRecord* o : objects) {
        if (doc) changes += doc->SetObjectTextFormat(*o, change, true);
        RecalcAndInvalidate(*o, true);
    }
    if (changes > 0) UpdateSelectionInfo();
    return changes;
}

// Repaints the union of the old and new bounds, so nothing is left behind where the object used to
// be. Without a view window the geometry is still updated and the view still told.
void EditingLayer::RecalcAndInvalidate(docmodel::ObjectRecord& object, bool inflate) {
    RECT area = AreaOf(object);
    geometry::UpdateObjectGeometry(object, true, true);
    area = RectSpan(area, AreaOf(object));
    if (view_.viewWindow()) {
        RECT r = area;
        view_.DocToDeviceRect(r);
        geometry::NormalizeRect(r);
        // Widened after the conversion to device units, so the margin is the same on screen at any
        // zoom.
        if (inflate) InflateBy10(r);
        view_.viewWindow()->Invalidate(&r, true);
    }
    view_.OnObjectsChanged(true, -1, true, false);
}

}  // namespace editing
