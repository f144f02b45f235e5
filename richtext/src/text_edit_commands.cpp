// The editor's commands that change text or formats: inserting, selecting, deleting, character and
// paragraph formats of the selection or the caret's paragraph, and the clipboard.
#include <algorithm>

#include "docmodel/velmar_doc.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "richtext/text_edit.h"
#include "richtext/text_fragment.h"

using docmodel::KWString;

namespace richtext {

namespace {

// The first text is linked to a text style of its page.
bool LinkedToTextStyle(const ZTextDoc* doc) {
    // Both 0 and kNoStyle mean that there is no link.
    return doc && doc->owner() && doc->owner()->styleNumber != 0 && doc->owner()->styleNumber != docmodel::kNoStyle;
}

// The stored start can lie behind the stored end, so the two are compared and the earlier one is
// returned. Call it only with a selection, since the results of the two lookups are not checked.
TextPos SelectionFirst(const ZTextView& view) {
    TextPos a, b;
    view.SelectionStart(0, a);
    view.SelectionEnd(0, b);
    return ComparePositions(a, b, true) > 0 ? b : a;
}

}  // namespace

// True when the selection runs over more than one page, or takes in all the text of the caret's
// page. The second case needs a start at the very first character of object 0 and an end at or
// behind the last character of the page's last text. OnCommand uses this to hand the deletion to
// the outline host.
bool SelectionCoversPages(const ZTextView& view, const TextPos& caret) {
    TextPos a, b;
    if (!view.SelectionStart(0, a) || !view.SelectionEnd(0, b)) return false;
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    if (a.page != b.page) return true;
    if (a.page != caret.page || a.object != 0 || a.parag != 0 || a.ch != 0) return false;
    const ZTextViewPage* pg = view.GetPage(caret.page);
    // Goes backwards to find the last object that has text, skipping those without. If its last
    // paragraph has index 2 and five characters, the selection must end in paragraph 2 at 5 or
    // later. A missing page starts the loop at -1 and gives false.
    for (int obj = pg ? pg->ObjectCount() - 1 : -1; obj >= 0; --obj) {
        const ZTextViewObject* o = pg->GetObject(obj);
        if (!o || !o->doc() || !o->doc()->last()) continue;
        const ZTextEditParag* last = o->doc()->last();
        return b.object == obj && b.parag == last->GetIndex() && b.ch >= last->GetCharCount();
    }
    return false;
}

// Text.

void ZTextEdit::InsertStringAtCaret(const KWString& text, bool recordUndo, bool notify) {
    if (!caret_) return;
    ZCharFormat* f = caret_->GetCharFormat(false);
    if (!f) return;
    // Typing after a link does not extend it.
    if (f->link() && pool_) f = pool_->Acquire(f->GetAttrib(), f->GetColour(), 0);
    uint32_t styleFollow = 0;
    caret_->FormatAtCaret(&styleFollow);
    InsertFormattedText(text, f, recordUndo, styleFollow, notify);
}

// Removes characters of one paragraph and returns them. The count is cut at the paragraph's end:
// from position 7 of ten characters, a count of 5 takes 3. An unusable position or count gives an
// empty string and changes nothing. Undo, relayout and notification are left to the caller.
KWString ZTextEdit::CutChars(const TextPos& pos, int count) {
    ZTextFormatCache* cache = nullptr;
    ZTextEditParag* p = view_ ? view_->ParagAt(pos, nullptr, &cache) : nullptr;
    if (!p || p->GetCharCount() == 0 || pos.ch < 0 || pos.ch >= p->GetCharCount() || count <= 0) return KWString();
    count = std::min(count, p->GetCharCount() - pos.ch);
    // The text has to be read before the deletion takes it away.
    KWString out = p->GetText(pos.ch, count);
    p->DeleteChars(pos.ch, count, cache, &view_->settings, true);
    return out;
}

// Returns 0 when there is no document or no font table. The face name is stored as UTF-8, so the
// lookup must use the same encoding.
int ZTextEdit::FontIndexForText(const base::KString& text) const {
    ZLanguageFontTable* fonts = pool_ ? pool_->fontTable() : nullptr;
    if (!document_ || !fonts) return 0;
    // The face stands for Korean text.
    ZLanguageFtObj entry;
    entry.SetFace(0x8, platform::FromUtf16(platform::ToUtf16(text.str()), platform::CodePage::Utf8));
    return fonts->FindOrAdd(entry);
}

// Selection.

void ZTextEdit::SelectAll() {
    if (!view_ || !caret_ || IsEmpty()) return;
    if (!view_->SelectAll(caret_.get(), 0)) return;
    caret_->Reset();
    UpdateCaretFormat();
    // Selecting changes no measurements, so the window is repainted without a new layout.
    RelayoutAndInvalidate(false, nullptr, false);
}

void ZTextEdit::SetSelectAll(bool on) {
    if (on) {
        SelectAll();
    } else if (view_ && view_->ClearSelection(0)) {
        RelayoutAndInvalidate(false, nullptr, false);
    }
}

// Only records undo and deletes. Paste uses it because it lays out and notifies once itself, after
// the new text is in; DeleteSelection is the complete command.
void ZTextEdit::DeleteSelectionIfAny(int selection) {
    if (!view_ || !caret_ || !view_->HasSelection(selection)) return;
    RecordUndo(13);
    view_->DeleteSelection(selection, caret_.get());
}

void ZTextEdit::DeleteSelection() {
    if (!view_ || !caret_ || !view_->HasSelection(0)) return;
    RecordUndo(13);
    int32_t record[9]{};
    // Both caret positions go into the record, and this one must be read before the deletion moves
    // the caret.
    TextPos before = caret_->GetPosition();
    record[1] = before.page, record[2] = before.object, record[3] = before.parag, record[4] = before.ch;
    view_->DeleteSelection(0, caret_.get());
    dirty_ = caret_->GetPosition();
    record[5] = dirty_.page, record[6] = dirty_.object, record[7] = dirty_.parag, record[8] = dirty_.ch;
    caret_->Reset();
    // The outline host gets the record with both positions, and the text is not measured again
    // here. Otherwise the layout is redone and the caret, which stayed hidden during the
    // selection, is shown again.
    if (IsOutlineMode()) {
        RelayoutAndInvalidate(false, nullptr, false);
        NotifyTextChangedWith(record);
        return;
    }
    RelayoutAndInvalidate(true, nullptr, false);
    ShowCaret(true);
    NotifyTextChanged();
}

// Spans the whole paragraphs at both ends, not just the selected characters. The result is zoomed
// and moved into window coordinates. If either end names no paragraph the rectangle is empty.
RECT ZTextEdit::SelectionRect(const TextPos& start, const TextPos& end) const {
    if (!view_) return RECT{};
    ZTextFormatCache *sc = nullptr, *ec = nullptr;
    ZTextEditParag* sp = view_->ParagAt(start, nullptr, &sc);
    ZTextEditParag* ep = view_->ParagAt(end, nullptr, &ec);
    if (!sp || !ep) return RECT{};
    const int zoom = view_->settings.zoom;
    const RECT a = ScaleRectPercent(sc->ParagRect(sp), zoom), b = ScaleRectPercent(ec->ParagRect(ep), zoom);
    RECT r{std::min(a.left, b.left), a.top, std::max(a.right, b.right), b.bottom};
    // Ends given in reverse order would produce a negative height, so top and bottom are
    // exchanged.
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    r.top += view_->verticalOffset;
    r.bottom += view_->verticalOffset;
    // In outline mode CaretLine keeps the caret at least 8 below the window's top; an end in the
    // first line of the first paragraph gets the same 8 added at the bottom.
    if (IsOutlineMode() && end.object == 0 && end.parag == 0) {
        int line = 0;
        ec->LineStartOf(ep, end.ch, &line);
        if (line == 0 || ec->LineCount(ep) < 2) r.bottom += 8;
    }
    return r;
}

// Character formats.

bool ZTextEdit::GetCaretColour(ZTextColour& out) const {
    ZCharFormat* f = GetTypingFormat();
    out = f ? f->GetColour() : ZTextColour{};
    return f != nullptr;
}

bool ZTextEdit::GetSelectionCharFormat(docmodel::TextAttributeSet& summary, uint32_t* scripts) {
    if (!view_ || !caret_) return false;
    return MergeSelectionCharFormat(*view_, caret_->GetPosition(), GetTypingFormat(), document_, summary, scripts);
}

// Applies the masked attributes to the selection and makes the format the one for the next typed
// text. Without a selection only the typing format changes. wholeText selects everything for the
// duration of the call, so the caret position is kept first and restored after the selection is
// cleared.
void ZTextEdit::ApplyCharFormat(ZCharFormat* format, uint32_t mask, bool wholeText) {
    if (!format || !view_ || !caret_ || !pool_) return;
    if (window_) window_->SetFocus();
    const TextPos kept = caret_->GetPosition();
    if (wholeText) view_->SelectAll(nullptr, 0);
    const bool selected = view_->HasSelection(0);
    RECT changed{};
    if (selected) {
        RecordUndo(3);
        dirty_ = SelectionFirst(*view_);
        TextPos a, b;
        view_->SelectionStart(0, a);
        view_->SelectionEnd(0, b);
        // SelectionRect takes its top from the first argument and its bottom from the second, so
        // the ends are passed in text order.
        changed = SelectionRect(ComparePositions(a, b, true) > 0 ? b : a, ComparePositions(a, b, true) > 0 ? a : b);
        ForSelectedTexts(*view_, [&](ZTextDoc* doc, ZTextViewObject* o, ZTextEditParag* first, ZTextEditParag* last) {
            doc->ApplyCharFormat(0, format, first, last, &o->cache, &view_->settings, mask, false);
            // Sizes keep their tenths, which format merging rounds to whole points.
            if (mask & 0x100)
                for (ZTextEditParag* p = first; p; p = p->next()) {
                    // Works out the part of this paragraph to change. While a style is edited that
                    // is the whole paragraph; otherwise the selection is clipped to the text, so 3
                    // to 50 in a paragraph of twelve characters becomes 3 to 12.
                    const int s = view_->settings.styleEdit ? 0 : std::max(0, o->cache.SelectionStart(p, 0));
                    const int e = view_->settings.styleEdit ? p->GetCharCount()
                                                            : std::min(o->cache.SelectionEnd(p, 0), p->GetCharCount());
                    for (int i = s; i < e; ++i) {
                        ZParagChar& c = p->chars().At(i);
                        if (!c.format) continue;
                        ZCharAttrib at = c.format->GetAttrib();
                        // A size of 10.5 points is 105 here, so the half point survives.
                        at.SetPointSizeTenths(format->GetAttrib().pointSizeTenths());
                        // Many characters can share one format, so it is not altered in place. A
                        // format with the new size and the old colour and link is acquired from
                        // the pool, and the character keeps its style bits.
                        p->chars().SetFormat(i, pool_->Acquire(at, c.format->GetColour(), c.format->link()), c.styleFollow);
                    }
                    // The last paragraph is part of the range, so the loop ends after handling it,
                    // not before.
                    if (p == last) break;
                }
        });
        if (wholeText) {
            view_->ClearSelection(0);
            caret_->SetPosition(kept);
        }
    } else {
        dirty_ = caret_->GetPosition();
    }
    ZCharFormat* typing = pool_->AcquireCopy(format);
    caret_->SetCharFormat(typing);
    // With the selection still in place its rectangle limits the repaint. After wholeText the
    // selection is gone, and repainting starts from dirty_ instead.
    if (!IsOutlineMode()) RelayoutAndInvalidate(true, selected && !wholeText ? &changed : nullptr, false);
    NotifyTextChanged();
    if (typing) {
        ZCharAttrib attrib = typing->GetAttrib();
        ZTextColour colour = typing->GetColour();
        // Both messages carry addresses of local copies, which are valid only until the call
        // returns.
        Notify(kNotifyCharAttrib, reinterpret_cast<WPARAM>(&attrib), 0);
        Notify(kNotifyColour, reinterpret_cast<WPARAM>(&colour), 0);
    }
}

// Builds the new attributes from the typing format, and the mask tells which of them changed. In
// style editing with a linked first text, the caret's entire paragraph takes the change, whatever
// is selected. In all other cases ApplyCharFormat does the work.
void ZTextEdit::ApplyFontChange(const ZFontFaceSet& settings, uint32_t request) {
    ZCharFormat* typing = GetTypingFormat();
    if (!typing || !pool_ || !caret_) return;
    uint32_t mask = 0;
    const ZCharAttrib attrib = FontChangeAttrib(typing->GetAttrib(), settings, request, pool_->fontTable(), &mask);
    ZCharFormat* copy = pool_->Acquire(attrib, typing->GetColour(), 0);
    const ZTextDoc* first = GetTextDoc(0, 0);
    const bool wholeParagraphs = !IsOutlineMode() && view_->settings.styleEdit && LinkedToTextStyle(first);
    if (wholeParagraphs) {
        ZTextDoc* doc = nullptr;
        ZTextViewObject* o = nullptr;
        ZTextEditParag* p = caret_->GetParag(&doc, &o);
        if (!p) return;
        RecordUndo(3);
        dirty_ = caret_->GetPosition();
        p->SetCharFormat(0, p->GetCharCount(), copy, &o->cache, &view_->settings, mask, 0);
        RelayoutAndInvalidate(true, nullptr, false);
        ZCharAttrib a = copy->GetAttrib();
        Notify(kNotifyCharAttrib, reinterpret_cast<WPARAM>(&a), 0);
        UpdateCaretFormat();
        return;
    }
    ApplyCharFormat(copy, mask, false);
}

// Colours whole paragraphs, even where the selection covers only part of one, and gives their
// bullets the same colour. The mask 1024 is the one SetColour uses for a colour change, so the
// default format serves as a carrier for the colour.
void ZTextEdit::ApplyColourToParagraphs(const ZTextColour& colour) {
    if (!view_ || !caret_ || !pool_ || !pool_->GetDefault()) return;
    ZCharFormat* f = pool_->Acquire(pool_->GetDefault()->GetAttrib(), colour, 0);
    auto paint = [&](ZTextEditParag* p, ZTextFormatCache* cache) {
        p->SetCharFormat(0, p->GetCharCount(), f, cache, &view_->settings, 1024, 0);
        ZParagFormat b = p->format();
        b.bulletColour = colour;
        p->SetBullet(b, cache, &view_->settings);
    };
    if (view_->HasSelection(0)) {
        ForSelectedTexts(*view_, [&](ZTextDoc*, ZTextViewObject* o, ZTextEditParag* first, ZTextEditParag* last) {
            for (ZTextEditParag* p = first; p; p = p->next()) {
                paint(p, &o->cache);
                if (p == last) break;
            }
        });
    } else if (ZTextEditParag* p = caret_->GetParag()) {
        paint(p, caret_->GetFormatCache());
    }
    if (IsVisible()) {
        RelayoutAndInvalidate(true, nullptr, false);
        UpdateCaretFormat();
    }
}

// Follows the same rule as ApplyFontChange: style editing with a linked first text colours
// paragraphs, anything else goes through ApplyCharFormat.
void ZTextEdit::SetColour(const ZTextColour& colour) {
    ZCharFormat* typing = GetTypingFormat();
    if (!typing || !pool_) return;
    const ZTextDoc* first = GetTextDoc(0, 0);
    if (!IsOutlineMode() && view_->settings.styleEdit && LinkedToTextStyle(first)) {
        ApplyColourToParagraphs(colour);
        return;
    }
    ApplyCharFormat(pool_->Acquire(typing->GetAttrib(), colour, 0), 1024, false);
}

// Paragraph formats.

void ZTextEdit::SetParagFormat(const ZParagFormat* format, uint32_t mask) {
    if (!format || !view_ || !caret_) return;
    // In a visible view that does not wrap, paragraph flags go to all paragraphs. This is done
    // with a temporary selection of everything, after which the caret returns to its kept
    // position.
    const bool spread = IsVisible() && (mask & kPfFlags) && !view_->settings.Wraps();
    const TextPos kept = caret_->GetPosition();
    if (spread) view_->SelectAll(nullptr, 0);
    // A change of flags that names a vertical setting and no horizontal one concerns the text as a
    // whole, not single paragraphs.
    const bool wholeText = mask == kPfFlags && !(format->flags & kHorizontalGroup) && (format->flags & kVerticalGroup);
    ApplyParagFormat(format, mask, wholeText, true);
    if (spread) {
        view_->ClearSelection(0);
        caret_->SetPosition(kept);
    }
    NotifyTextChanged();
}

void ZTextEdit::SetBulletFormat(const ZParagFormat& format, bool wholeText) {
    ApplyParagFormat(&format, kPfBulletGroup, wholeText, true);
}

// The mask limits the change to the gap, so the other fields of the initialised format are not
// applied. The clamp matters because the field has 16 bits: 40000 becomes 32767, where a bare cast
// would give -25536.
void ZTextEdit::SetParaTopGap(int gap) {
    ZParagFormat f;
    InitParagFormat(f);
    f.topGap = static_cast<int16_t>(std::clamp(gap, -32768, 32767));
    ApplyParagFormat(&f, kPfTopGap, false, true);
}

void ZTextEdit::SetParaBottomGap(int gap) {
    ZParagFormat f;
    InitParagFormat(f);
    f.bottomGap = static_cast<int16_t>(std::clamp(gap, -32768, 32767));
    ApplyParagFormat(&f, kPfBottomGap, false, true);
}

// The mask decides how the value is read: StepIndent passes a step, SetParagFlags passes flags.
// One undo step is recorded before any paragraph changes, then either the selected paragraphs or
// the caret's own are handled.
void ZTextEdit::SetParagAttrib(int value, uint32_t mask) {
    if (!view_ || !caret_) return;
    if (window_) window_->SetFocus();
    RecordUndo(6);
    if (view_->HasSelection(0)) {
        dirty_ = SelectionFirst(*view_);
        ForSelectedTexts(*view_, [&](ZTextDoc* doc, ZTextViewObject* o, ZTextEditParag* first, ZTextEditParag* last) {
            doc->SetParagAttrib(value, mask, first, last, &o->cache, &view_->settings);
        });
    } else {
        dirty_ = caret_->GetPosition();
        ZTextDoc* doc = nullptr;
        ZTextViewObject* o = nullptr;
        if (ZTextEditParag* p = caret_->GetParag(&doc, &o)) doc->SetParagAttrib(value, mask, p, p, &o->cache, &view_->settings);
    }
    // A level step forces a repaint of the whole window, not just the part from the first changed
    // line.
    if (!IsOutlineMode()) RelayoutAndInvalidate(true, nullptr, (mask & kPfLevelStep) != 0);
    NotifyTextChanged();
}

void ZTextEdit::StepIndent(int step) {
    if (!view_ || !caret_) return;
    // The XOR line can be removed only while the layout still gives its old place, so the caret is
    // hidden before the paragraph moves.
    ShowCaret(false);
    SetParagAttrib(step, kPfLevelStep);
    if (IsVisible()) {
        // What the typing format follows comes from the new level's style.
        caret_->ApplyStyleToTypingFormat();
        caret_->Reset();
    }
    ShowCaret(true);
    if (!IsOutlineMode())
        if (const ZTextDoc* doc = GetTextDoc(0, 0)) Notify(kNotifyLevels, static_cast<WPARAM>(doc->GetUsedLevelCount()), 0);
}

void ZTextEdit::SetParagFlags(uint16_t flags) {
    if (!view_ || !caret_) return;
    // No flags at all is replaced by 9 before it is applied.
    if (flags == 0) flags = 9;
    ShowCaret(false);
    SetParagAttrib(flags, kPfFlags);
    if (IsVisible()) {
        // The flags are read back from the paragraph after the change, so the host learns what is
        // now in force.
        if (ZTextEditParag* p = caret_->GetParag()) Notify(kNotifyParagFlags, NormalizeParagFlags(p->format().flags), 0);
        caret_->Reset();
    }
    ShowCaret(true);
}

// Deletion.

void ZTextEdit::DeleteForward() {
    if (!caret_) return;
    ShowCaret(false);
    ZTextEditParag* p = caret_->GetParag();
    if (!p) return;
    const int n = p->GetCharCount();
    const ZParagChar* c = n > 0 ? p->GetChar(std::min(caret_->GetPosition().ch, n - 1)) : nullptr;
    ZCharFormat* deleted = c ? c->format : nullptr;
    RecordUndo(2);
    caret_->DeleteForward();
    if (deleted) caret_->SetCharFormat(deleted);
}

// Kind 0 deletes backwards, 1 deletes forwards and any other value splits the paragraph. All of
// them share the relayout and notification at the end, except the control variant, which returns
// early.
void ZTextEdit::DeleteKey(int kind, bool control) {
    if (!view_ || !caret_) return;
    ZTextEditParag* p = caret_->GetParag();
    if (!p) return;
    if (kind == 0) {
        // At the start of a bulleted paragraph, deleting backwards first undoes the bullet step by
        // step. From level 2 the first press gives level 1, the second level 0, and the third
        // removes the bullet; only the fourth reaches the ordinary deletion.
        if (p->GetBulletType() == kBulletNone || caret_->GetPosition().ch != 0) {
            if (control) {
                MoveCaret(0, true, true);
                Clear();
                // Clear has already laid out and notified, so running the shared ending would do
                // both twice.
                return;
            }
            caret_->MoveLeft();
            dirty_ = caret_->GetPosition();
            DeleteForward();
            dirty_ = caret_->GetPosition();
        } else {
            RecordUndo(6);
            ZTextFormatCache* cache = caret_->GetFormatCache();
            if (p->GetIndentLevel() == 0) {
                p->SetBulletTypeAndCode(kBulletNone, 0, cache, &view_->settings);
                Notify(kNotifyBullet, 0, 0);
            } else {
                p->SetIndentLevel(p->GetIndentLevel() - 1, cache, &view_->settings);
            }
            p->Invalidate(0, cache, &view_->settings, true);
            caret_->Reset();
            dirty_ = caret_->GetPosition();
        }
    } else if (kind == 1) {
        DeleteForward();
        if (caret_->GetLineEndFlag()) caret_->MoveRight();
        dirty_ = caret_->GetPosition();
    } else {
        dirty_ = caret_->GetPosition();
        RecordUndo(12);
        // Read before the split changes the paragraph list. If the caret stands in paragraph 4,
        // layout and repaint start from paragraph 3, character 0.
        ZTextEditParag* prev = p->prev();
        caret_->SplitParagraph(true);
        // Numbering and spacing of the pair may change.
        if (prev) dirty_ = TextPos{dirty_.page, dirty_.object, prev->GetIndex(), 0};
    }
    fullRedraw_ = true;
    caret_->SetLineEndFlag(false);
    caret_->Reset();
    RelayoutAndInvalidate(true, nullptr, false);
    caret_->RememberX();
    UpdateCaretFormat();
    NotifyTextChanged();
}

// Clipboard.

void ZTextEdit::Copy() {
    if (view_ && view_->HasSelection(0)) CopyToClipboard();
}

// The copy has to come first, because it reads the selection that DeleteSelection removes.
void ZTextEdit::Cut() {
    Copy();
    DeleteSelection();
}

// Without a selection this acts like the forward delete key.
void ZTextEdit::Clear() {
    if (view_ && view_->HasSelection(0))
        DeleteSelection();
    else
        DeleteKey(1, false);
}

// Puts two forms on the clipboard together: the editor's own block with the formatted paragraphs,
// and the plain text for other programs. If nothing could be written, the clipboard keeps its old
// contents.
void ZTextEdit::CopyToClipboard() {
    if (IsOutlineMode() || !view_ || !view_->HasSelection(0)) return;
    TextPos a, b;
    view_->SelectionStart(0, a);
    view_->SelectionEnd(0, b);
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    TextFragment all;
    ForSelectedTexts(*view_, [&](ZTextDoc*, ZTextViewObject* o, ZTextEditParag* first, ZTextEditParag* last) {
        // Separates the plain text of neighbouring objects. The XML is still empty at the first
        // one, so no line break leads the text.
        if (!all.xml.empty()) all.text += u'\n';
        TextFragment part = WriteXmlParagraphs(0, first, last, &o->cache);
        all.xml += part.xml;
        all.text += part.text;
    });
    if (all.xml.empty()) return;
    platform::Clipboard::Put(platform::kTextEditDataType, MakeTextEditBlock(all.text, all.xml), all.text);
}

// Prefers the editor's own block and falls back to plain text from the clipboard. A block passed
// in by the caller has no fallback: if it does not parse, nothing changes and the result is false.
bool ZTextEdit::Paste(const std::string* given) {
    if (!view_ || !caret_) return false;
    std::optional<std::string> block = given ? std::optional<std::string>(*given)
                                             : platform::Clipboard::Block(platform::kTextEditDataType);
    // A block whose length field does not fit counts as absent: the plain text is pasted instead.
    if (block)
        if (std::optional<std::string_view> fragment = TextEditBlockFragment(*block)) {
            DeleteSelectionIfAny(0);
            RecordUndo(1);
            caret_->Reset();
            // Taken after the selection is gone and before the insertion, so the relayout starts
            // where the new text begins.
            dirty_ = caret_->GetPosition();
            const int inserted = ReadXmlFragment(*fragment, view_.get(), caret_.get());
            fullRedraw_ = true;
            RelayoutAndInvalidate(true, nullptr, false);
            NotifyTextChanged();
            return inserted > 0;
        }
    if (given) return false;
    std::optional<std::u16string> text = platform::Clipboard::Text();
    if (!text || text->empty()) return false;
    // With the selection already removed here, InsertFormattedText finds none and inserts straight
    // at the caret.
    DeleteSelectionIfAny(0);
    RecordUndo(1);
    fullRedraw_ = true;
    InsertStringAtCaret(KWString(std::u16string_view(platform::NormalizeLineBreaks(*text))), true, true);
    return true;
}

void ZTextEdit::OnCommand(UINT id) {
    switch (id) {
        case kCmdCut:
            if (view_ && view_->HasSelection(0)) Cut();
            break;
        case kCmdCopy:
            Copy();
            break;
        case kCmdPaste:
            Paste();
            break;
        case kCmdClear:
            if (IsOutlineMode() && view_ && caret_) {
                // When the selection takes in a full page or several, the outline host is told and
                // deletes nothing here; the decision is left to it.
                if (SelectionCoversPages(*view_, caret_->GetPosition())) {
                    Notify(kCmdClear, 0, 0);
                    break;
                }
            }
            Clear();
            break;
        default:
            break;
    }
}

// Cut and copy depend on a selection. Paste is enabled without looking at the clipboard, and clear
// because it can also delete a single character. Unknown commands are disabled.
bool ZTextEdit::IsCommandEnabled(UINT id) const {
    if (id == kCmdCut || id == kCmdCopy) return view_ && view_->HasSelection(0);
    return id == kCmdPaste || id == kCmdClear;
}

}  // namespace richtext
