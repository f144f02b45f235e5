#pragma once
// A shown editor window (offscreen) holding one text, with a recording undo host and the
// notifications its parent receives.
#include <memory>
#include <string>
#include <vector>

#include "docmodel/records.h"
#include "platform/edit_input.h"
#include "platform/window.h"
#include "richtext/text_edit.h"

namespace richtext::testing {

struct EditorFixture {
    // With a drawing document the text can follow its text styles (by the owner's placeholder kind).
    explicit EditorFixture(std::u16string_view text, int width = 400, docmodel::CVelmarDoc* drawing = nullptr) {
        platform::EnsureWidgetApplication();
        edit = std::make_unique<ZTextEdit>(nullptr, 0, false);
        auto doc = std::make_unique<ZTextDoc>(drawing, &pool, &formatter, &owner);
        doc->ResetIndentTable();
        if (!text.empty()) doc->SetPlainText(docmodel::KWString(text), nullptr, nullptr);
        edit->placement = RECT{0, 0, width, 300};
        edit->window()->Move(edit->placement, true);
        edit->AttachText(std::move(doc), 0, 0, false, false, false);
        edit->window()->SetNotifySink([this](UINT m, platform::WPARAM w, platform::LPARAM) -> platform::LRESULT {
            messages.push_back({m, w});
            return m == kNotifyTab ? tabTaken : 0;
        });
        edit->window()->Show(true);
        edit->hostView = reinterpret_cast<ZTextHostView*>(&owner);
        edit->undoSeams.recordTableCells = [this](ZTextHostView&, const std::vector<ZTextUndoEntry>& entries,
                                                  const TextPos&, int kind) {
            if (!entries.empty() && entries[0].owner == &owner) kinds.push_back(kind);
        };
        edit->view()->settings.flags |= 0x2;
        edit->view()->settings.wrapWidth = width;
        edit->GetFormatCache(0, 0)->Reset();
        edit->ClearDirty();
        edit->Redraw();
        edit->RelayoutAndInvalidate(true, nullptr, true);
        At(0, 0);
    }

    platform::EditWindow& window() { return *edit->window(); }
    void Key(UINT vk, UINT modifiers = 0) { platform::SendEditKey(window(), vk, modifiers); }
    void Type(const std::u16string& s) { platform::SendEditText(window(), s); }
    void At(int parag, int ch) { edit->caret()->SetPosition(TextPos{0, 0, parag, ch}); }
    TextPos Caret() const { return edit->caret()->GetPosition(); }
    ZTextDoc& doc() { return *edit->GetTextDoc(0, 0); }
    ZTextEditParag* Parag(int i) { return doc().FindParagById(i); }
    std::u16string Text() { return std::u16string(doc().GetAllText(nullptr, false).View()); }
    int Paragraphs() {
        int n = 0;
        for (ZTextEditParag* p = doc().first(); p; p = p->next()) ++n;
        return n;
    }
    void Select(TextPos a, TextPos b) {
        edit->view()->BeginSelection(0, a);
        edit->view()->ExtendSelection(0, b);
        edit->caret()->SetPosition(b);
    }
    bool Selected(TextPos& a, TextPos& b) {
        return edit->view()->SelectionStart(0, a) && edit->view()->SelectionEnd(0, b);
    }
    // The client point at the left edge of a character (in the middle of its line).
    POINT PointOf(int parag, int ch) {
        ZTextFormatCache* cache = edit->GetFormatCache(0, 0);
        const ZParaViewAttrib* rec = cache->Record(parag);
        int line = 0;
        cache->LineStartOf(Parag(parag), ch, &line);
        const CZLineStart l = cache->LineMetrics(Parag(parag), line);
        const int x = ch < static_cast<int>(rec->charPos.size()) ? rec->charPos[size_t(ch)].left
                                                                  : rec->charPos.back().right;
        return POINT{x, rec->rect.top + l.y + l.height / 2 + edit->view()->verticalOffset};
    }
    bool Received(UINT message) const {
        for (const auto& m : messages)
            if (m.first == message) return true;
        return false;
    }

    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    docmodel::ObjectRecord owner;
    std::unique_ptr<ZTextEdit> edit;
    std::vector<int> kinds;
    std::vector<std::pair<UINT, platform::WPARAM>> messages;
    platform::LRESULT tabTaken = 0;
};

}  // namespace richtext::testing
