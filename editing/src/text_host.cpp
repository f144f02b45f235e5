// The in-place text host over a text container: the editor window edits the object's live text where
// it stands, and closing writes the look and the laid-out place back into the object.
#include <memory>

#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/text_host.h"
#include "platform/edit_window.h"
#include "richtext/object_text.h"
#include "richtext/text_container.h"
#include "richtext/text_edit_ops.h"

namespace editing {

namespace {

class ContainerTextHost final : public TextEditHost {
  public:
    void SetParentWindow(QWidget* parent) override { parent_ = parent; }
    bool Attach(docmodel::CVelmarDoc& doc, docmodel::ObjectRecord& owner) override {
        Detach();
        docmodel::TextBody* body = richtext::ObjectTextBody(owner);
        if (!body) return false;
        if (!container_) container_ = std::make_unique<richtext::ZTextContainer>(parent_, &doc);
        container_->SetOwner(&doc);
        // The editor works on the object's live text, so what is typed is the object's text at once.
        if (!body->isLive()) {
            std::unique_ptr<richtext::ZObjectText> live = richtext::LoadObjectText(&doc, owner);
            if (!live) live = std::make_unique<richtext::ZObjectText>(&doc, &owner);
            richtext::SetObjectTextRecord(owner, std::move(live));
        }
        richtext::ReloadObjectTextForEditing(owner, owner.kind != docmodel::kTextBox, *container_, 0);
        if (!editor().GetTextDoc(0, 0)) return false;
        owner_ = &owner;
        return true;
    }
    void Detach() override {
        if (!container_) return;
        // The text goes first: its object may already have left the page.
        container_->editor().hostView = nullptr;
        container_->editor().DetachDocument();
        container_->lent = nullptr;
        container_->ResetEditorLinks();
        owner_ = nullptr;
        Show(false);
    }
    bool Attached() const override { return owner_ != nullptr; }
    bool Active() const override { return owner_ && container_->editor().IsVisible(); }
    void Show(bool shown) override {
        platform::EditWindow* w = container_ ? container_->editor().window() : nullptr;
        if (!w) return;
        w->Show(shown);
        if (!shown || !owner_) return;
        container_->RefreshEditor(true);
        // A text opened again keeps no line records of its own: without them a click finds no place.
        container_->editor().RelayoutAndInvalidate(true, nullptr, true);
        container_->editor().UpdateCaretFormat();
        container_->editor().Redraw();
    }
    bool Empty() const override { return !owner_ || container_->editor().IsEmpty(); }
    void Place(const RECT& r, int zoom) override {
        if (!container_) return;
        rect_ = r;
        richtext::ZTextEdit& e = container_->editor();
        e.SetZoomPercent(zoom > 0 ? zoom : 100);
        // The text wraps at the rectangle's width at 100 %.
        const int width100 = zoom > 0 ? static_cast<int>(int64_t{r.right - r.left} * 100 / zoom) : r.right - r.left;
        container_->PlaceEditor(r, &width100, false, true);
        if (e.window()) e.window()->Move(r, true);
        e.placement = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    }
    RECT PlacedRect() const override { return rect_; }
    void SetBackColour(COLORREF colour) override {
        if (container_) container_->editor().SetBackgroundColour(colour);
    }
    void DeleteSelection() override {
        if (owner_) container_->editor().DeleteSelection();
    }
    void SetViewFlags(uint16_t flags) override {
        if (owner_) container_->SetViewFlags(static_cast<uint32_t>(static_cast<int16_t>(flags)));
    }
    void StoreInto(docmodel::ObjectRecord& owner) override {
        if (!owner_) return;
        richtext::StoreTextStyleIntoObject(owner, container_->editor(), -1);
        docmodel::TextBody* body = richtext::ObjectTextBody(owner);
        if (!body || !body->isLive()) return;
        if (auto* live = dynamic_cast<richtext::ZObjectText*>(body->live.get()))
            richtext::TakeTextFromEditor(owner, *live);
    }
    richtext::ZTextEdit* editorWindow() override { return container_ ? &container_->editor() : nullptr; }

  private:
    richtext::ZTextEdit& editor() { return container_->editor(); }

    QWidget* parent_ = nullptr;
    std::unique_ptr<richtext::ZTextContainer> container_;
    docmodel::ObjectRecord* owner_ = nullptr;
    RECT rect_{};
};

}  // namespace

std::unique_ptr<TextEditHost> MakeContainerTextHost() {
    return std::make_unique<ContainerTextHost>();
}

richtext::ZTextHostView* AsTextHostView(EditingLayer& layer) {
    return reinterpret_cast<richtext::ZTextHostView*>(&layer);
}

EditingLayer& LayerOfTextHostView(richtext::ZTextHostView& view) {
    return *reinterpret_cast<EditingLayer*>(&view);
}

void RecordEditorTextStep(richtext::ZTextHostView& view, const std::vector<richtext::ZTextUndoEntry>& entries,
                          const richtext::TextPos&, int) {
    EditingLayer& layer = LayerOfTextHostView(view);
    docmodel::ObjectRecord* edited = layer.textEditObject();
    if (!edited) return;
    RECT rect{};
    layer.GetTextEditRect(rect);
    std::vector<std::pair<docmodel::ObjectRecord*, int32_t>> pairs;
    // A cell's text belongs to its table: the step is the table's.
    for (const richtext::ZTextUndoEntry& e : entries)
        if (e.owner) pairs.emplace_back(edited, e.page);
    if (!pairs.empty()) layer.RecordUndoTableCells(rect, static_cast<int>(pairs.size()), pairs.data());
}

int NoEditorTextStep(richtext::ZTextHostView&) {
    return 0;
}

}  // namespace editing
