#pragma once
// Editing steps on the editor's view that need no window: mapping a point to a text position, size
// steps over a range, hyperlinks on character ranges, font changes of the host's font dialog, the
// entries an undo step records, and the link to the host page view that keeps the undo steps.
#include <functional>
#include <utility>
#include <vector>

#include "docmodel/char_format.h"
#include "docmodel/fwd.h"
#include "richtext/font_tables.h"
#include "richtext/text_view.h"

namespace richtext {

// Calls f(doc, object, first, last) for each text the selection touches, with its paragraph range.
template <class F>
void ForSelectedTexts(ZTextView& view, F&& f) {
    TextPos a, b;
    if (!view.SelectionStart(0, a) || !view.SelectionEnd(0, b)) return;
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    for (int page = a.page; page <= b.page; ++page) {
        ZTextViewPage* pg = view.GetPage(page);
        for (int obj = 0; pg && obj < pg->ObjectCount(); ++obj) {
            if ((page == a.page && obj < a.object) || (page == b.page && obj > b.object)) continue;
            ZTextViewObject* o = pg->GetObject(obj);
            if (!o || !o->doc() || !o->doc()->first()) continue;
            ZTextDoc* doc = o->doc();
            ZTextEditParag* first = page == a.page && obj == a.object ? doc->FindParagById(a.parag) : doc->first();
            ZTextEditParag* last = page == b.page && obj == b.object ? doc->FindParagById(b.parag) : doc->last();
            if (first && last) f(doc, o, first, last);
        }
    }
}

// The page view that hosts an editor; opaque here.
class ZTextHostView;

// The text position under a client point; false (out untouched) without pages or paragraphs.
bool HitTestPosition(const ZTextView& view, POINT point, TextPos& out);

// Links characters [from, to) of the document, numbered in paragraph order with each paragraph end
// counting one, to a new entry holding a copy of the actions; without actions the range loses its
// link. The new link id, -1 for none.
int SetHyperlinkRange(ZTextDoc* doc, int from, int to, const docmodel::ObjectActionTable* actions);
// Releases the old id's use and adds one to the new id's.
void ReplaceLinkRef(ZTextDoc* doc, int newId, int oldId);

// Steps the point size (whole points) or the line gap of selection 0, of the caret's paragraph
// without a selection, or of every text with `wholeText`. Refused as a whole (false, nothing
// changed) when a size would fall below 3 points or a gap leave -100..900.
bool StepSizeInView(ZTextView& view, const TextPos& caret, int step, bool fontSize, bool wholeText);

// The host's font dialog result applied to attributes: the changed attributes and the character
// format mask of what changed. Face codes are registered in `fonts` when given.
ZCharAttrib FontChangeAttrib(const ZCharAttrib& base, const ZFontFaceSet& settings, uint32_t request,
                             ZLanguageFontTable* fonts, uint32_t* changeMask);
// The character-format mask bits a face request adds.
uint32_t AttribFlagsToChangeMask(uint32_t request);

// Accumulates the attributes of selection 0's characters (or, without one, of `typing`); the script
// classes seen go to `scripts`. False when nothing was merged.
bool MergeSelectionCharFormat(const ZTextView& view, const TextPos& caret, ZCharFormat* typing,
                              docmodel::CVelmarDoc* doc, docmodel::TextAttributeSet& summary, uint32_t* scripts);

// One text an undo step covers: its view page and the drawing object that owns it.
struct ZTextUndoEntry {
    int32_t page = 0;
    const docmodel::ObjectRecord* owner = nullptr;
};
// The owned texts of selection 0, or of the caret's text without one.
std::vector<ZTextUndoEntry> CollectUndoEntries(const ZTextView& view, const TextPos& caret);

// The host page view's text undo, which an editor is given by its text context. Unset: nothing is
// recorded, and undo and redo find no step (0).
struct TextUndoSeams {
    std::function<void(ZTextHostView& view, const std::vector<ZTextUndoEntry>& entries, const TextPos& caret, int kind)>
        recordTableCells;
    // The kind of the step undone or redone, 0 when there was none.
    std::function<int(ZTextHostView& view)> undoText;
    std::function<int(ZTextHostView& view)> redoText;
};
class ZTextUndoLink {
  public:
    // The seams are the editor's, which outlives its link.
    ZTextUndoLink(ZTextHostView* host, const TextUndoSeams* seams) : host_(host), seams_(seams) {}
    int32_t lastKind = 0;
    void Record(const std::vector<ZTextUndoEntry>& entries, const TextPos& caret, int kind);
    int CanUndo();
    int CanRedo();
    ZTextHostView* host() const { return host_; }

  private:
    ZTextHostView* host_;
    const TextUndoSeams* seams_;
};

}  // namespace richtext
