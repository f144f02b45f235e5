// The text state of the selection: the style bits and layout words of its texts and their merged
// character format.
#include <vector>

#include "docmodel/char_format.h"
#include "docmodel/default_properties.h"
#include "docmodel/velmar_doc.h"
#include "editing/editing_layer.h"
#include "editing/events.h"
#include "editing/settings.h"
#include "geometry/table.h"
#include "platform/codepage.h"
#include "richtext/font_tables.h"
#include "richtext/text_edit.h"

namespace editing {

namespace {

constexpr int kMaxNesting = 64;

// The character block of a text: kinds 9 and 15 their own, others their attached text.
const docmodel::TextAttribute* CharBlockOf(const docmodel::ObjectRecord& o) {
    if (const auto* t = o.as<docmodel::TextData>()) return t->attr ? &*t->attr : nullptr;
    if (const auto* b = o.as<docmodel::TextBoxData>()) return b->attr ? &*b->attr : nullptr;
    return o.textLayout ? &o.textLayout->attr : nullptr;
}

// The first cell of a table that has a text object.
const docmodel::ObjectRecord* FirstCellText(const docmodel::ObjectRecord& table) {
    const auto* t = table.as<docmodel::TableData>();
    if (!t) return nullptr;
    for (const auto& cell : t->cells)
        if (cell.content) return cell.content.get();
    return nullptr;
}

// The text a lookup reads: a table's first cell text, else the object itself.
const docmodel::ObjectRecord& TextPlace(const docmodel::ObjectRecord& o) {
    if (o.kind == docmodel::kTable)
        if (const docmodel::ObjectRecord* cell = FirstCellText(o)) return *cell;
    return o;
}

// The text-layout word (1 without one): a simple text keeps it in its record, a text box in its text
// frame, others in their attached text.
uint16_t FirstLayoutWord(const docmodel::ObjectRecord& object) {
    const docmodel::ObjectRecord& o = TextPlace(object);
    if (const auto* t = o.as<docmodel::TextData>()) return t->value196;
    if (const auto* b = o.as<docmodel::TextBoxData>(); b && b->frame) return b->frame->word0;
    return o.textLayout ? o.textLayout->word0 : 1;
}

// The inset flags of the text frame (0 without one): a text box's own, others their attached text's.
uint16_t SecondLayoutWord(const docmodel::ObjectRecord& object) {
    const docmodel::ObjectRecord& o = TextPlace(object);
    if (const auto* b = o.as<docmodel::TextBoxData>(); b && b->frame) return b->frame->insets.flags;
    return o.textLayout ? o.textLayout->insets.flags : 0;
}

void Merge(docmodel::CVelmarDoc& doc, docmodel::TextAttributeSet& acc, const docmodel::TextAttribute& a) {
    docmodel::CharFormat f;
    f.size = static_cast<uint16_t>(a.size);
    f.style = static_cast<uint16_t>(a.flags & 0xFF);
    f.fontIndex = a.fontSet;
    doc.MergeCharFormat(acc, f);
}

// Every text of the object: a table's selected cells (all when none is), a group's members.
bool MergeObject(docmodel::CVelmarDoc& doc, docmodel::TextAttributeSet& acc, const docmodel::ObjectRecord& o,
                 int depth) {
    if (depth > kMaxNesting) return false;
    if (const auto* t = o.as<docmodel::TableData>()) {
        bool any = false, selectedOnly = false;
        for (const auto& cell : t->cells) selectedOnly = selectedOnly || (cell.flags & geometry::TC_SELECTED);
        for (const auto& cell : t->cells)
            if (cell.content && (!selectedOnly || (cell.flags & geometry::TC_SELECTED)))
                any = MergeObject(doc, acc, *cell.content, depth + 1) || any;
        return any;
    }
    if (const auto* g = o.as<docmodel::GroupData>()) {
        bool any = false;
        for (const auto& m : g->members) any = MergeObject(doc, acc, *m, depth + 1) || any;
        return any;
    }
    const docmodel::TextAttribute* a = CharBlockOf(o);
    if (!a) return false;
    Merge(doc, acc, *a);
    return true;
}

// The application's default face set, as the program's settings give it.
richtext::ZFontFaceSet GetDefaultFontFaceSet(const EditingSettings& settings) {
    richtext::ZFontFaceSet set;
    const std::string face = platform::FromUtf16(settings.defaultFontFace, platform::CodePage::Ansi);
    set.SetFace1(face);
    set.SetFace2(face);
    set.size = 240;
    set.widthRatio = 100;
    set.spare1 = 0;
    return set;
}

}  // namespace

bool EditingLayer::GetSelectionTextFormat(richtext::ZFontFaceSet& out) {
    out.validMask = out.mixedMask = 0;
    docmodel::CVelmarDoc* doc = document();
    if (!doc) return false;
    docmodel::TextAttributeSet acc;
    bool merged = false;
    if (richtext::ZTextEdit* editor = ActiveEditor()) {
        merged = editor->GetSelectionCharFormat(acc);
    } else {
        for (int i = 0; i < selCount_; ++i)
            if (const docmodel::ObjectRecord* o = selItems_[static_cast<size_t>(i)])
                merged = MergeObject(*doc, acc, *o, 0) || merged;
    }
    if (!merged) return false;
    if (acc.valid & docmodel::kAttrSize) out.size = static_cast<int16_t>(acc.size);
    out.style = acc.style;
    std::string* faces[3] = {&out.face1, &out.face2, &out.face3};
    for (size_t i = 0; i < 3; ++i)
        if (!acc.faces[i].empty()) *faces[i] = platform::FromUtf16(acc.faces[i], platform::CodePage::Ansi);
    out.validMask = acc.valid;
    out.mixedMask = acc.mixed;
    return true;
}

void EditingLayer::UpdateSelectionInfo() {
    if (!host_) return;
    richtext::ZFontFaceSet faces = GetDefaultFontFaceSet(settings());
    std::vector<docmodel::ObjectRecord*> items(selItems_.begin(), selItems_.begin() + selCount_);
    if (items.empty())
        if (docmodel::ObjectRecord* current = CurrentObject(); current && InCurrentPage(current)) items.push_back(current);
    EditingHost::TextState state;
    const auto fold = [](int& s, int bit) { s = s < 0 ? bit : (s == bit ? s : 2); };
    for (const docmodel::ObjectRecord* o : items) {
        const docmodel::TextAttribute* a = o ? CharBlockOf(TextPlace(*o)) : nullptr;
        if (!a) continue;
        fold(state.bold, (a->flags >> 3) & 1);
        fold(state.first, a->flags & 1);
        fold(state.second, (a->flags >> 1) & 1);
    }
    if (!items.empty() && items.back()) {
        state.layoutWord = FirstLayoutWord(*items.back());
        state.layoutWord2 = SecondLayoutWord(*items.back());
        GetSelectionTextFormat(faces);
    }
    // The text tools ask the edited text itself.
    const uint16_t mode = tools().toolMode;
    if (selCount_ == 0 && (mode == 12 || mode == 13 || mode == 19)) {
        uint16_t word = static_cast<uint16_t>(state.layoutWord);
        DispatchToolEvent(kEvReadLayoutWord, 0, &word);
        state.layoutWord = word;
        state.layoutWord2 = 0;
    }
    const auto unset = [&faces](int& s, int bit) {
        if (s < 0) s = (faces.style >> bit) & 1;
    };
    unset(state.bold, 3);
    unset(state.first, 0);
    unset(state.second, 1);
    host_->OnSelectionText(state);
}

}  // namespace editing
