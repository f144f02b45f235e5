// The commands of in-place text editing: fonts, colours, the text's frame flags, relayout, paragraph
// formats, bullet steps, inserted strings, and clicks handed on to the editor window.
#include "docmodel/kwstring.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/text_commands.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"
#include "platform/edit_input.h"
#include "platform/page_window.h"
#include "richtext/font_tables.h"
#include "richtext/text_edit.h"

namespace editing {

namespace {

// The text object of the focused cell of a table, else the object itself.
docmodel::ObjectRecord* TextOwnerOf(docmodel::ObjectRecord& o) {
    if (o.kind != docmodel::kTable) return &o;
    auto* t = o.as<docmodel::TableData>();
    const int32_t cell = geometry::GetTableEditedCell(o);
    if (!t || cell < 0 || static_cast<size_t>(cell) >= t->cells.size()) return nullptr;
    return t->cells[static_cast<size_t>(cell)].content.get();
}

// The frame flags word of an object's text: a text keeps it in its own record, a text box in its
// frame record, other objects in their attached text block. Null when the object has none.
uint16_t* TextFlagsWord(docmodel::ObjectRecord& o) {
    if (auto* t = o.as<docmodel::TextData>()) return &t->value196;
    if (auto* b = o.as<docmodel::TextBoxData>()) return b->frame ? &b->frame->insets.flags : nullptr;
    return o.textLayout ? &o.textLayout->insets.flags : nullptr;
}

}  // namespace

richtext::ZTextEdit* EditingLayer::ActiveEditor() const {
    return IsEditingText() ? textHost_->editorWindow() : nullptr;
}

int EditingLayer::ApplyEditFont(uint32_t request, const richtext::ZFontFaceSet* settings) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!editor || !settings) return 0;
    editor->ApplyFontChange(*settings, request);
    return 1;
}

int EditingLayer::ApplyEditColour(const richtext::ZTextColour* colour) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!editor || !colour) return 0;
    editor->SetColour(*colour);
    return 1;
}

void EditingLayer::ForwardMouseToEditor(POINT device, uint16_t event) {
    richtext::ZTextEdit* editor = ActiveEditor();
    platform::EditWindow* w = editor ? editor->window() : nullptr;
    if (!w) return;
    const RECT at = w->WindowRect();
    const POINT client{device.x - at.left, device.y - at.top};
    using platform::EditMouse;
    switch (event) {
        case kEvRelease:
            platform::SendEditMouse(*w, EditMouse::Up, client);
            editor->HitTestView(client);
            break;
        case kEvPressRight:
            // A right press only places the caret: it starts no selection.
            editor->HitTestView(client);
            break;
        case kEvReleaseRight:
            platform::SendEditMouse(*w, EditMouse::RightUp, client);
            editor->HitTestView(client);
            break;
        default:
            platform::SendEditMouse(*w, EditMouse::Down, client);
            break;
    }
    editor->UpdateCaretFormat();
    editor->Redraw();
}

int EditingLayer::ToggleTextLayoutFlags(uint16_t mask) {
    if (!textEditObject_) return 0;
    docmodel::ObjectRecord* owner = TextOwnerOf(*textEditObject_);
    uint16_t* word = owner ? TextFlagsWord(*owner) : nullptr;
    if (!word) return 1;
    *word ^= mask;
    geometry::UpdateObjectGeometry(*textEditObject_, true, true);
    return 1;
}

int EditingLayer::ApplyEditLayoutRecord(const docmodel::InsetBlock* record) {
    docmodel::CVelmarDoc* doc = document();
    if (!record || !doc || !textEditObject_) return 0;
    docmodel::ObjectRecord* owner = TextOwnerOf(*textEditObject_);
    if (!owner) return 1;
    doc->SetTextInsets(*owner, *record);
    // The editor lays the text out by the flags the object now has.
    if (textEditObject_->kind != docmodel::kTable && IsEditingText())
        if (const uint16_t* word = TextFlagsWord(*owner)) textHost_->SetViewFlags(*word);
    return 1;
}

int EditingLayer::RelayoutEditText(uint16_t event, const POINT* point) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!editor) return 1;
    if (event == kEvRelayoutAt && point) {
        // The text is laid out again with its frame's corner at the point.
        RECT r = textHost_->PlacedRect();
        r = {point->x, point->y, point->x + (r.right - r.left), point->y + (r.bottom - r.top)};
        textHost_->Place(r, document() ? document()->view().zoomPercent : 100);
    }
    editor->RelayoutAndInvalidate(true, nullptr, true);
    if (textEditObject_->kind == docmodel::kTextBox) FitObjectToEditedText(*textEditObject_);
    editor->Redraw();
    return 1;
}

int EditingLayer::ApplyParagraphFormat(const TextFormatChange* record) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!record) return 0;
    if (!editor) return 1;
    uint32_t members = 0;
    if (record->kind & richtext::kPfFlags) members |= richtext::kPfFlags;
    if (record->kind & richtext::kPfBulletGroup) members |= richtext::kPfBulletGroup;
    members |= record->kind & (richtext::kPfLineGap | richtext::kPfTopGap | richtext::kPfBottomGap);
    if (members == 0) return 1;
    richtext::ZParagFormat format;
    if (record->paragraph) {
        format = *record->paragraph;
    } else {
        richtext::InitParagFormat(format);
        format.flags = static_cast<uint16_t>(record->bits);
    }
    editor->SetParagFormat(&format, members);
    return 1;
}

int EditingLayer::ChangeBulletLevel(bool up) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!editor) return 1;
    editor->StepIndent(up ? 1 : -1);
    if (editor->window()) editor->window()->Invalidate(nullptr, false);
    return 1;
}

int EditingLayer::InsertEditString(const base::KString* text) {
    richtext::ZTextEdit* editor = ActiveEditor();
    if (!editor || !text) return 1;
    docmodel::KWString wide;
    wide.AssignKString(*text);
    editor->InsertStringAtCaret(wide, true, true);
    return 1;
}

}  // namespace editing
