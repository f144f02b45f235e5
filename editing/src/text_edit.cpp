// In-place text editing of the page view: opening and closing the editor over an object's text, the
// frame band, the text-edit commands and the text-state summary of the selection.
#include <cstring>

#include "base/kstring.h"
#include "docmodel/default_properties.h"
#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/text_commands.h"
#include "richtext/font_tables.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"
#include "platform/page_window.h"
#include "richtext/object_text.h"
#include "richtext/text_edit.h"
#include "types/rects.h"

namespace editing {

namespace {

bool ValidCell(const docmodel::ObjectRecord& table, int cell) {
    const auto* t = table.as<docmodel::TableData>();
    // The product is taken in 64 bits so a large grid cannot overflow, and the size test covers a
    // cells array shorter than columns times rows.
    return t && cell >= 0 && cell < int64_t{t->columns} * t->rows && static_cast<size_t>(cell) < t->cells.size();
}

docmodel::TableCell* CellOf(docmodel::ObjectRecord& table, int cell) {
    auto* t = table.as<docmodel::TableData>();
    return ValidCell(table, cell) ? &t->cells[static_cast<size_t>(cell)] : nullptr;
}

// The editor's background is set as one colour, so a missing or non-solid fill falls back to
// white.
COLORREF FillColour(const docmodel::FillRecord* fill) {
    if (!fill) return RGB(255, 255, 255);
    if (const auto* s = std::get_if<docmodel::SolidFill>(&fill->body)) {
        const docmodel::ColorEntry& e = s->color.entry;
        return RGB(e.red, e.green, e.blue);
    }
    return RGB(255, 255, 255);
}

}  // namespace

bool EditingLayer::HasText(const docmodel::ObjectRecord& o) {
    return o.kind == docmodel::kText || o.kind == docmodel::kTextBox || o.textLayout.has_value();
}

bool EditingLayer::IsEditingText() const {
    return textEditObject_ && textHost_ && textHost_->Active() &&
           (HasText(*textEditObject_) || textEditObject_->kind == docmodel::kTable);
}

bool EditingLayer::GetTextEditRect(RECT& out) const {
    if (!textEditObject_) return false;
    docmodel::ObjectRecord& o = *textEditObject_;
    // For a table the rectangle is the edited cell's, found through editCell; a cell number out of
    // range leaves the whole table's rectangle.
    out = o.rect;
    if (o.kind == docmodel::kTable)
        if (const docmodel::TableCell* cell = CellOf(o, editCell)) out = cell->rect;
    geometry::NormalizeRect(out);
    return true;
}

// Opens the editor on object, or on one cell of a table, and returns 1 when the editor is on it, 0
// when it could not open. An edit open elsewhere is closed first. The text's owner and
// textEditObject_ differ for a table: the owner is the cell's inner text box, while
// textEditObject_ stays the table itself with editCell naming the cell.
int EditingLayer::TrackTextCursor(docmodel::ObjectRecord* object, int cell, bool clear) {
    docmodel::CVelmarDoc* doc = document();
    if (!object || !doc) return 0;
    if (textEditObject_) {
        // Already open on this target: nothing moves, and clear has no effect.
        if (textEditObject_ == object && (object->kind != docmodel::kTable || cell == editCell)) return 1;
        CloseTextEdit(true);
        // CloseTextEdit leaves textEditObject_ set, which this repaint relies on.
        view_.InvalidateObject(*textEditObject_, true);
        trackState = kTrackIdle;
        textEditObject_ = nullptr;
    }
    docmodel::ObjectRecord* owner = object;
    if (object->kind == docmodel::kTable) {
        docmodel::TableCell* c = CellOf(*object, cell);
        if (!c) return 0;
        // An unused cell gets a text box the size of the cell on its first edit; CloseTextEdit
        // frees it again if it is left empty.
        if (!c->content) {
            c->content = docmodel::CreateDrawObject240();
            c->content->setKind(docmodel::kTextBox);
            c->content->rect = c->content->frame = c->content->bounds = c->rect;
        }
        owner = c->content.get();
        editCell = cell;
        geometry::SetTableEditedCell(*object, cell);
    } else if (object->kind != docmodel::kText && object->kind != docmodel::kTextBox) {
        // Other shapes carry text in a layout made on demand, which CloseTextEdit also removes
        // when it ends up empty.
        if (!object->textLayout) doc->defaultProperties().InitTextBlock(*object);
        editCell = -1;
    } else {
        editCell = -1;
    }
    if (!textHost_) {
        if (context_->makeTextHost) textHost_ = context_->makeTextHost();
        // Without a host nothing is edited.
        if (!textHost_) return 0;
        // The editor is a child of the page view's window.
        textHost_->SetParentWindow(view_.viewWindow() ? view_.viewWindow()->ChildParent() : nullptr);
    }
    if (!textHost_->Attach(*doc, *owner)) return 0;
    if (richtext::ZTextEdit* editor = textHost_->editorWindow()) editor->hostView = AsTextHostView(*this);
    textEditObject_ = object;
    editTable = nullptr;
    RECT r{};
    // Has to follow the assignments of textEditObject_ and editCell, from which the rectangle is
    // worked out.
    GetTextEditRect(r);
    view_.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    textHost_->Place(r, doc->view().zoomPercent);
    const docmodel::TableCell* c = object->kind == docmodel::kTable ? CellOf(*object, cell) : nullptr;
    textHost_->SetBackColour(c ? FillColour(&c->fill) : FillColour(docmodel::ObjectFill(*object)));
    textHost_->Show(true);
    if (clear) textHost_->DeleteSelection();
    view_.InvalidateObject(*object, true);
    return 1;
}

// Stores the text and releases the editor but leaves textEditObject_ set for the caller to clear,
// as EndTextEdit and TrackTextCursor do. quiet skips repainting the window. Returns 0 when nothing
// was open.
int EditingLayer::CloseTextEdit(bool quiet) {
    if (!textHost_ || !textEditObject_) return 0;
    docmodel::ObjectRecord& o = *textEditObject_;
    docmodel::ObjectRecord* owner = &o;
    docmodel::TableCell* cell = o.kind == docmodel::kTable ? CellOf(o, editCell) : nullptr;
    if (cell) owner = cell->content.get();
    textHost_->Show(false);
    const bool empty = textHost_->Empty();
    // An emptied text is not written back; it is handled after the detach. Undo is recorded ahead
    // of StoreInto so that it captures the text as it was.
    if (!empty && owner) {
        if (o.kind == docmodel::kText) RecordUndoObjectText(o, -1);
        textHost_->StoreInto(*owner);
    }
    // The editor lets go of the text before an emptied one is freed.
    textHost_->Detach();
    if (empty) {
        if (cell) {
            cell->content.reset();
        } else if (o.kind != docmodel::kText && o.kind != docmodel::kTextBox) {
            o.textLayout.reset();
            geometry::UpdateObjectGeometry(o, true, true);
        } else if (o.placeholderKind != 0) {
            // An empty placeholder shows its prompt again.
            if (docmodel::TextBody* body = richtext::ObjectTextBody(o)) body->clear();
        }
        // Other empty text objects stay on the page.
    }
    if (!quiet) {
        if (view_.viewWindow()) view_.viewWindow()->Invalidate(nullptr, true);
    }
    return 1;
}

void EditingLayer::EndTextEdit(bool quiet) {
    docmodel::ObjectRecord* edited = textEditObject_;
    CloseTextEdit(quiet);
    if (!quiet) {
        view_.OnObjectsChanged(true, -1, true, true);
        if (hoverTextGroup)
            geometry::UpdateObjectGeometry(*hoverTextGroup, true, true);
        else if (edited)
            view_.InvalidateObject(*edited, true);
    }
    hoverTextGroup = nullptr;
    textEditObject_ = nullptr;
    editCell = -1;
    trackState = kTrackIdle;
}

int EditingLayer::EditSelectedText() {
    docmodel::ObjectRecord* o = GetSelectedAt(0);
    if (!o) return 0;
    // With a group first, exactly one more object has to be selected, and that second one is
    // edited.
    if (docmodel::IsGroupObject(o)) {
        if (selCount_ != 2) return 0;
        o = GetSelectedAt(1);
    }
    if (o->kind == docmodel::kTable) {
        // A table reopens at the cell edited last, or at cell 0 when none is recorded.
        const int focused = geometry::GetTableEditedCell(*o);
        return TrackTextCursor(o, focused >= 0 ? focused : 0, false);
    }
    return TrackTextCursor(o, -1, false);
}

bool EditingLayer::HitTextFrameBand(docmodel::ObjectRecord& o, POINT p) {
    if (o.kind != docmodel::kTextBox && o.kind != docmodel::kTable && !o.textLayout) return false;
    RECT r = o.rect;
    view_.DocToDeviceRect(r);
    geometry::NormalizeRect(r);
    // p is in device pixels, so the band keeps its eight-pixel width at every zoom. Beside a frame
    // whose left edge is at 100, x = 95 hits, 105 is inside the frame and 85 is beyond the band.
    const RECT grown = RectInflated(r, 8);
    return RectContains(grown, p) && !RectContains(r, p);
}

void EditingLayer::CommitEditedText() {
    // Tables are left out because their text belongs to a cell's inner text box, not to the table
    // object; kEvEndCellEdit refits them instead. The editor stays open after the store.
    if (!textHost_ || !textEditObject_ || textEditObject_->kind == docmodel::kTable) return;
    textHost_->StoreInto(*textEditObject_);
    geometry::UpdateObjectGeometry(*textEditObject_, true, true);
}

// Dispatches on the low 16 bits of code. point is untyped and each code fixes what it must point
// at, such as a POINT, a format record, a font set or a buffer to fill, so a pair that does not
// match is read or written as the wrong type. The meaning of the result also depends on the code.
intptr_t EditingLayer::OnTextEditCommand(uint32_t code, uint32_t argument, void* point) {
    switch (static_cast<uint16_t>(code)) {
        case kEvViewChanged:
            if (textEditObject_) {
                RECT r = textEditObject_->rect;
                rubberPress = {r.left, r.top};
                rubberEnd = {r.right, r.bottom};
            }
            return 0;
        case kEvBandQuery:
            return textEditObject_ && textEditObject_->kind != docmodel::kTable && point &&
                           HitTextFrameBand(*textEditObject_, *static_cast<const POINT*>(point))
                       ? 9
                       : 0;
        case kEvCurrentObject:
            return reinterpret_cast<intptr_t>(textEditObject_);
        case kEvDocumentChanged:
            // The object left the page, so the editor is detached without storing; CloseTextEdit
            // would write into it.
            if (textEditObject_ && !InCurrentPage(textEditObject_)) {
                textEditObject_ = nullptr;
                if (textHost_) textHost_->Detach();
            }
            return 0;
        case kEvPlaceEditor:
            if (IsEditingText()) {
                RECT r{};
                GetTextEditRect(r);
                view_.DocToDeviceRect(r);
                geometry::NormalizeRect(r);
                textHost_->Place(r, document() ? document()->view().zoomPercent : 100);
            }
            return 0;
        case kEvEndCellEdit:
            if (textEditObject_ && textEditObject_->kind == docmodel::kTable) {
                // The view is told of a change only when refitting moved an edge of the table's
                // bounds.
                if (FitObjectToEditedText(*textEditObject_)) view_.OnObjectsChanged(true, -1, true, false);
            } else {
                CommitEditedText();
            }
            return 0;
        case kEvReadFormat:
            if (textEditObject_ && point) {
                // The first 20 bytes of the edited text's format block.
                const docmodel::TextAttribute* a = nullptr;
                // A text or text box supplies its own attributes; the shape layout is the
                // fallback. With no attributes anywhere the caller's buffer stays as it was,
                // though the result is still 1.
                if (const auto* t = textEditObject_->as<docmodel::TextData>(); t && t->attr) a = &*t->attr;
                if (const auto* b = textEditObject_->as<docmodel::TextBoxData>(); b && b->attr) a = &*b->attr;
                if (!a && textEditObject_->textLayout) a = &textEditObject_->textLayout->attr;
                if (a) *static_cast<docmodel::TextAttribute*>(point) = *a;
            }
            return 1;
        case kEvReadLayoutWord:
            if (textEditObject_ && point) {
                // Unlike the format query, this writes a value even when no source exists: the
                // word is then 0.
                uint16_t word = 0;
                if (const auto* t = textEditObject_->as<docmodel::TextData>())
                    word = t->value196;
                else if (const auto* b = textEditObject_->as<docmodel::TextBoxData>(); b && b->frame)
                    word = b->frame->word0;
                else if (textEditObject_->textLayout)
                    word = textEditObject_->textLayout->word0;
                *static_cast<uint16_t*>(point) = word;
            }
            return 1;
        case kEvRelayoutAt:
        case kEvRelayout:
            return RelayoutEditText(static_cast<uint16_t>(code), static_cast<const POINT*>(point));
        case kEvFont:
            ApplyEditFont(argument, static_cast<const richtext::ZFontFaceSet*>(point));
            return 1;
        case kEvToggleTextFlags:
            return ToggleTextLayoutFlags(static_cast<uint16_t>(argument));
        case kEvReflow:
            return ChangeBulletLevel(argument != 0);
        case kEvApplyAttribute:
            return ApplyParagraphFormat(static_cast<const TextFormatChange*>(point));
        case kEvTextFormat:
            return ApplyEditLayoutRecord(static_cast<const docmodel::InsetBlock*>(point));
        case kEvInsertString:
            return InsertEditString(static_cast<const base::KString*>(point));
        case kEvColour:
            ApplyEditColour(static_cast<const richtext::ZTextColour*>(point));
            return 1;
        default:
            return 0;
    }
}

}  // namespace editing
