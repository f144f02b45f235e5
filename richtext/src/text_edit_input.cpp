// The editor's input: keys and characters, caret moves, the mouse, the input method, undo, size
// steps and hyperlinks.
#include <algorithm>
#include <cstdlib>

#include "platform/codepage.h"
#include "richtext/text_edit.h"

using docmodel::KWString;

namespace richtext {

namespace {

// These values match the platform's virtual-key codes. Letter keys need no entry, because their
// key codes equal the capital letters' character codes.
constexpr UINT kVkBack = 8, kVkTab = 9, kVkReturn = 13, kVkEscape = 27, kVkPrior = 33, kVkNext = 34,
               kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkDelete = 46,
               kVkF2 = 113;

// Reads selection 0, the user's own. Selection 1 is a separate highlight that the next key or
// button press clears. The ends are usable only when this returns true; on false, one or both may
// be left unset.
bool HasSelectionEnds(const ZTextView& view, TextPos& a, TextPos& b) {
    return view.SelectionStart(0, a) && view.SelectionEnd(0, b);
}

// The union of two ranges as (first, last).
void Union(TextPos& first, TextPos& last, const TextPos& a, const TextPos& b) {
    // The range can only grow, so the caller must seed first and last with a real position. With
    // both at character 5, adding 2 and 9 gives 2 to 9. Passing one position twice adds a single
    // point.
    for (const TextPos& p : {a, b}) {
        if (ComparePositions(p, first, true) < 0) first = p;
        if (ComparePositions(p, last, true) > 0) last = p;
    }
}

}  // namespace

// Keys.

void ZTextEdit::OnKeyDown(UINT vk, UINT modifiers) {
    const bool control = (modifiers & platform::kEditControl) != 0;
    switch (vk) {
        case kVkBack: case kVkTab: case kVkReturn: case kVkEscape: case kVkEnd: case kVkHome: case kVkLeft:
        case kVkUp: case kVkRight: case kVkDown: case kVkDelete: case kVkF2: case kVkPrior: case kVkNext:
            // These keys go on with or without Ctrl, since HandleKey reads the modifiers itself
            // and gives Ctrl its own meaning for several of them.
            HandleKey(modifiers, vk, KWString(), true);
            return;
        case 'A': case 'E': case 'Y': case 'Z':
            // The editor's own bindings of these letters, reached with Ctrl.
            if (control) HandleKey(modifiers, vk, KWString(), true);
            return;
        default:
            return;
    }
}

void ZTextEdit::OnChar(char16_t ch) {
    // Backspace, Tab, Return and Escape also produce characters below 32. OnKeyDown has already
    // handled them as keys, so passing them on would act on them twice.
    if (ch < 32 || ch == 127) return;
    HandleKey(0, ch, KWString(std::u16string_view(&ch, 1)), false);
}

// Serves two kinds of input. With isKey false it inserts text, or pairs up code page bytes when
// there is no text; with isKey true, code is a virtual key and textIn is ignored.
void ZTextEdit::HandleKey(UINT modifiers, UINT code, const KWString& textIn, bool isKey) {
    if (!view_ || !caret_) return;
    if (view_->HasSelection(1)) {
        view_->ClearSelection(1);
        RelayoutAndInvalidate(true, nullptr, false);
    }
    const bool shift = (modifiers & platform::kEditShift) != 0;
    const bool control = (modifiers & platform::kEditControl) != 0;
    if (!isKey) {
        KWString text = textIn;
        // Bytes of the Korean code page arrive one at a time only without a text; characters come whole.
        if (text.IsEmpty() && pendingBytes_ == 0 && (code & 0x80) && code <= 0xFF) {
            // A lead byte cannot be converted alone, so it is kept and nothing is inserted until
            // the next call supplies its partner.
            pendingLead_[0] = static_cast<uint8_t>(code);
            pendingBytes_ = 1;
            return;
        }
        if (text.IsEmpty() && pendingBytes_) {
            pendingBytes_ = 0;
            // With 0xB0 kept from the last call and 0xA1 arriving now, the two bytes are converted
            // together as one string. The pending count is cleared first, so the next byte starts
            // a new pair.
            const char bytes[2] = {static_cast<char>(pendingLead_[0]), static_cast<char>(code & 0xFF)};
            text = KWString(std::u16string_view(platform::ToUtf16(std::string_view(bytes, 2))));
        }
        // A code below 0x80 that comes without text and without a kept lead byte ends here and
        // inserts nothing.
        if (text.IsEmpty()) return;
        if (!(modifiers & platform::kEditAlt)) {
            // A running composition is taken out first, so the typed text replaces it. Afterwards
            // the length becomes -1, which RemoveComposition treats as nothing to remove.
            RemoveComposition();
            InsertStringAtCaret(text, true, true);
            compositionStart_ = caret_->GetPosition().ch;
            compositionLength_ = -1;
        }
        caret_->SetLineEndFlag(false);
        return;
    }
    const TextPos at = caret_->GetPosition();
    switch (code) {
        case kVkBack: {
            // In outline mode the outline handler runs first when the caret is at the very start
            // of the text or a selection exists. The ordinary deletion below still follows.
            if (IsOutlineMode() && ((at.object == 0 && at.parag == 0 && at.ch == 0) || view_->HasSelection(0)))
                OnOutlineDeleteKey(true);
            if (view_->HasSelection(0)) {
                DeleteSelection();
                break;
            }
            ZTextEditParag* p = caret_->GetParag();
            // At the start of the first paragraph there is nothing before the caret to join with.
            // A bullet or an indent still lets the key through to DeleteKey.
            if (p && at.ch == 0 && !p->prev() && p->GetBulletType() == kBulletNone && p->GetIndentLevel() == 0) break;
            DeleteKey(0, control);
            break;
        }
        case kVkTab:
            if (control) {
                StepIndent(shift ? -1 : 1);
                break;
            }
            // The host is asked first, and a nonzero answer means it has used the Tab, so the text
            // stays as it is. Ctrl+Tab is handled above and never reaches the host from here.
            if (Notify(kNotifyTab, shift ? 1 : 0, 0) != 0) break;
            // Tab changes the indent at the start of a bulleted paragraph or when the selection
            // spans lines. Elsewhere it inserts a tab character, with or without Shift.
            if (ZTextEditParag* p = caret_->GetParag();
                (p && at.ch == 0 && p->GetBulletType() != kBulletNone) || view_->SelectionSpansLines(0)) {
                StepIndent(shift ? -1 : 1);
                caret_->Reset();
                dirty_ = caret_->GetPosition();
                RelayoutAndInvalidate(true, nullptr, false);
                ShowCaret(true);
            } else {
                InsertStringAtCaret(KWString(u"\t"), true, true);
            }
            break;
        case kVkReturn: {
            // Remembered before the deletion, because afterwards the view can no longer tell
            // whether there was a selection.
            const bool deleted = view_->HasSelection(0);
            if (deleted) DeleteSelection();
            ShowCaret(false);
            if (IsOutlineMode() && control) {
                OnOutlineEnter(2, 8);
                break;
            }
            // If Return has just replaced a selection and the caret reports its split as locked,
            // the deletion is the whole effect. Without a deleted selection the lock is not
            // consulted.
            if (!(deleted && caret_->IsSplitLocked())) DeleteKey(2, false);
            break;
        }
        case kVkEscape:
        case kVkF2:
            Notify(kNotifyEscape, 0, 0);
            break;
        // The first argument is the move's kind, shared with MoveCaretBy: 0 left, 1 right, 2 up, 3
        // down, 4 home, 5 end, 6 page up, 7 page down.
        case kVkLeft: MoveCaret(0, shift, control); break;
        case kVkRight: MoveCaret(1, shift, control); break;
        case kVkUp: MoveCaret(2, shift, control); break;
        case kVkDown: MoveCaret(3, shift, control); break;
        case kVkHome: MoveCaret(4, shift, control); break;
        case kVkEnd: MoveCaret(5, shift, control); break;
        case kVkPrior: MoveCaret(6, shift, control); break;
        case kVkNext: MoveCaret(7, shift, control); break;
        case kVkDelete:
            // Unlike Backspace, Delete hands a selection covering pages wholly to the outline
            // handler and skips the ordinary deletion.
            if (IsOutlineMode() && SelectionCoversPages(*view_, at)) {
                OnOutlineDeleteKey(false);
                break;
            }
            Clear();
            break;
        case 'A': SelectAll(); break;
        // Passes false for word although Ctrl is held; true would make kind 5 go to the end of the
        // document instead of the line.
        case 'E': MoveCaret(5, shift, false); break;
        case 'Y': Redo(); break;
        case 'Z': Undo(); break;
        default:
            break;
    }
}

// Caret moves.

void ZTextEdit::MoveCaretBy(int kind, bool word) {
    // The word flag widens a move: left and right go by words, home and end by the document. Page
    // up and page down move by one line, the same as up and down.
    switch (kind) {
        case 0: word ? caret_->WordLeft() : caret_->MoveLeft(); break;
        case 1: word ? caret_->WordRight() : caret_->MoveRight(); break;
        case 2: case 6: caret_->LineUp(); break;
        case 3: case 7: caret_->LineDown(); break;
        case 4: word ? caret_->DocHome() : caret_->LineHome(); break;
        case 5: word ? caret_->DocEnd() : caret_->LineEnd(); break;
        default: break;
    }
    caret_->RememberX();
    UpdateCaretFormat();
}

// Moves the caret and either extends or drops the selection, then repaints just the affected band.
// The old extent is gathered before the move, since it can't be read back afterwards.
void ZTextEdit::MoveCaret(int kind, bool extend, bool word) {
    if (!view_ || !caret_ || !caret_->GetParag()) return;
    // Left, up and down keep the line-end flag so that the move itself can still take it into
    // account; the other kinds start without it.
    if (kind != 0 && kind != 2 && kind != 3) caret_->SetLineEndFlag(false);
    ShowCaret(false);
    const bool hadSelection = view_->HasSelection(0);
    TextPos first = caret_->GetPosition(), last = first;
    TextPos a, b;
    if (HasSelectionEnds(*view_, a, b)) {
        first = last = a;
        Union(first, last, a, b);
    }
    // An empty bulleted paragraph is repainted when the caret enters or leaves it, even if no
    // selection changed. The place before the move is noted here, and the place after it further
    // down.
    bool bulletBand = caret_->IsInEmptyBulletParag();
    TextPos bullet = caret_->GetPosition();
    bool changed = false;
    if (extend) {
        // The anchor must be set before the caret moves, or the selection would start at the
        // destination.
        if (!hadSelection) view_->BeginSelection(0, caret_->GetPosition());
        MoveCaretBy(kind, word);
        // If the move ends with the line-end flag set, the flag is dropped and the caret steps
        // right, so the selection is extended to a plain position.
        if (caret_->GetLineEndFlag()) {
            caret_->SetLineEndFlag(false);
            caret_->MoveRight();
        }
        view_->ExtendSelection(0, caret_->GetPosition());
        // Adding the new caret makes the band cover old and new extents. With 3 to 7 selected and
        // the caret moving to 8, the band is 3 to 8; moving back to 6 leaves it 3 to 7, which also
        // repaints the character that was deselected.
        Union(first, last, caret_->GetPosition(), caret_->GetPosition());
        changed = true;
    } else {
        changed = view_->ClearSelection(0) != 0;
        MoveCaretBy(kind, word);
    }
    if (caret_->IsInEmptyBulletParag()) {
        if (!bulletBand) bullet = caret_->GetPosition();
        bulletBand = true;
    }
    if (changed) {
        const RECT band = SelectionRect(first, last);
        RelayoutAndInvalidate(false, &band, false);
        if (bulletBand) {
            const RECT r = SelectionRect(bullet, bullet);
            InvalidateArea(&r);
        }
    } else if (bulletBand) {
        const RECT r = SelectionRect(bullet, bullet);
        InvalidateArea(&r);
    } else if (!extend) {
        ShowCaret(true);
    }
    if (IsOutlineMode()) {
        // The first element carries the code and the other eight are zero. The array lives on the
        // stack, so the receiver must read it during the call.
        int32_t record[9]{kOutlineSelectionChanged};
        Notify(kOutlineNotify, reinterpret_cast<WPARAM>(record), 0);
    }
    UpdateCaretFormat();
}

void ZTextEdit::HitTestView(POINT point, bool markBackgroundStale) {
    if (!view_ || !caret_) return;
    TextPos pos;
    // A point that hits no text position leaves the caret where it was, so callers that read the
    // position afterwards get the earlier one.
    if (!HitTestPosition(*view_, point, pos)) return;
    caret_->Reset();
    caret_->SetPosition(pos);
    if (markBackgroundStale) backgroundStale_ = true;
}

// The mouse.

void ZTextEdit::OnMouseDown(POINT client, UINT modifiers, bool doubleClick) {
    // A double click passes no point on: it selects the word around the caret's present position.
    if (doubleClick)
        OnDoubleClick();
    else
        OnButtonDown(modifiers, client.x, client.y);
}

void ZTextEdit::OnMouseMove(POINT client, UINT modifiers, bool) { OnMouseMoveTo(modifiers, client.x, client.y); }

void ZTextEdit::OnMouseUp(POINT client, UINT modifiers) { OnButtonUp(modifiers, client.x, client.y, true); }

void ZTextEdit::OnButtonDown(UINT modifiers, int x, int y) {
    if (!view_ || !caret_) return;
    // Saved before the hit test moves the caret, because Shift+click without a selection anchors
    // the new one here.
    const TextPos earlier = caret_->GetPosition();
    buttonDown_ = POINT{x, y};
    if (window_) window_->SetFocus();
    selecting_ = true;
    ShowCaret(false);
    HitTestView(POINT{x, y});
    const TextPos now = caret_->GetPosition();
    TextPos first = now, last = now, a, b;
    const bool hadHighlight = view_->ClearSelection(1) != 0;
    bool changed = hadHighlight;
    if (HasSelectionEnds(*view_, a, b)) {
        // The band includes the old selection as well as the clicked position, so that
        // highlighting about to disappear is repainted too.
        Union(first, last, a, b);
        if (modifiers & platform::kEditShift) {
            view_->ExtendSelection(0, now);
        } else {
            view_->ClearSelection(0);
            view_->BeginSelection(0, now);
        }
        changed = true;
    } else if (modifiers & platform::kEditShift) {
        view_->BeginSelection(0, earlier);
        view_->ExtendSelection(0, now);
        Union(first, last, earlier, now);
        changed = true;
    } else {
        // Begins an empty selection for the mouse moves to extend, as OnMouseMoveTo extends only
        // an existing one. If no drag follows, OnButtonUp removes it.
        view_->BeginSelection(0, now);
    }
    if (changed) {
        const RECT band = SelectionRect(first, last);
        RelayoutAndInvalidate(false, &band, false);
    }
    UpdateCaretFormat();
}

void ZTextEdit::OnMouseMoveTo(UINT, int x, int y) {
    if (!view_ || !caret_) return;
    if (view_->settings.mode == 1 && window_) {
        const SIZE client = window_->ClientSize();
        // The right and bottom limits count as outside: in a client area 200 wide, x = 199 is
        // still inside and x = 200 is not.
        if (selecting_ && (x < 0 || y < 0 || x >= client.cx || y >= client.cy)) {
            // Ending the selection first clears selecting_, so further moves outside don't notify
            // the host again.
            OnButtonUp(0, x, y, true);
            const RECT at = window_->WindowRect();
            // Both points are shifted by the window's corner: with left at 300, x = -5 becomes
            // 295. They are locals, valid only while Notify runs.
            POINT point{x + at.left, y + at.top}, down{buttonDown_.x + at.left, buttonDown_.y + at.top};
            Notify(kNotifyDragOut, reinterpret_cast<WPARAM>(&point), reinterpret_cast<LPARAM>(&down));
            return;
        }
    }
    if (!selecting_ || (x == buttonDown_.x && y == buttonDown_.y)) return;
    ShowCaret(false);
    const TextPos earlier = caret_->GetPosition();
    HitTestView(POINT{x, y});
    TextPos now = caret_->GetPosition();
    // Returning here leaves buttonDown_ unchanged, so it keeps the last point that took effect and
    // not simply the last one seen.
    if (ComparePositions(now, earlier, true) == 0) return;
    if (wordSelecting_) {
        // The word end, the word start or the earlier place, whichever lies nearest the last point.
        ZTextCaret start = *caret_, end = *caret_;
        start.WordLeft();
        end.WordRight();
        auto charX = [&](const TextPos& p, int* x) {
            ZTextFormatCache* cache = nullptr;
            ZTextEditParag* q = view_->ParagAt(p, nullptr, &cache);
            const ZParaViewAttrib* rec = q && cache ? cache->Record(q->GetIndex()) : nullptr;
            if (!q || !rec || q->GetCharCount() == 0 || rec->charPos.empty()) return false;
            // A position after the last character uses that character's left edge: with 5
            // characters, position 5 becomes index 4. The limit also respects a shorter charPos,
            // so the index stays in range.
            const int i = std::clamp(p.ch, 0, std::min(q->GetCharCount(), static_cast<int>(rec->charPos.size())) - 1);
            *x = rec->charPos[size_t(i)].left;
            return true;
        };
        int xs = 0, xe = 0, xo = 0;
        if (!charX(start.GetPosition(), &xs) || !charX(end.GetPosition(), &xe) || !charX(earlier, &xo)) {
            return;
        }
        const int ds = std::abs(xs - buttonDown_.x), de = std::abs(xe - buttonDown_.x);
        // The large start value keeps the earlier place from winning on distance unless it lies on
        // the same line of the same paragraph, where horizontal distances can be compared.
        int dOld = 0xFFFFFF;
        {
            ZTextFormatCache* cache = nullptr;
            ZTextEditParag* q = view_->ParagAt(earlier, nullptr, &cache);
            if (q && cache && earlier.page == now.page && earlier.object == now.object && earlier.parag == now.parag) {
                const int last = std::max(0, q->GetCharCount() - 1);
                int lo = 0, ln = 0;
                cache->LineStartOf(q, std::clamp(earlier.ch, 0, last), &lo);
                cache->LineStartOf(q, std::clamp(now.ch, 0, last), &ln);
                if (lo == ln) dOld = std::abs(xo - buttonDown_.x);
            }
        }
        // Ties keep the earlier place. With the last point at 100, word start at 70, word end at
        // 110 and the earlier place at 95, the distances are 30, 10 and 5, so it stays. Were it on
        // another line, the word end would win.
        TextPos chosen = earlier;
        if (de < ds && de < dOld) chosen = end.GetPosition();
        else if (ds < de && ds < dOld) chosen = start.GetPosition();
        caret_->SetPosition(chosen);
        now = chosen;
    }
    TextPos a, b;
    if (HasSelectionEnds(*view_, a, b)) {
        view_->ExtendSelection(0, now);
        if (IsOutlineMode()) {
            int32_t record[9]{kOutlineSelectionChanged};
            Notify(kOutlineNotify, reinterpret_cast<WPARAM>(record), 0);
        }
        if (ComparePositions(b, now, true) != 0) {
            // Only the stretch between the selection's previous end and the new position needs
            // repainting; b was read before the extension.
            TextPos first = b, last = b;
            Union(first, last, now, now);
            const RECT band = SelectionRect(first, last);
            RelayoutAndInvalidate(false, &band, false);
        }
    }
    buttonDown_ = POINT{x, y};
}

void ZTextEdit::OnButtonUp(UINT, int, int, bool left) {
    if (!left) {
        wordSelecting_ = false;
        return;
    }
    if (!view_ || !caret_) return;
    if (selecting_) {
        TextPos a, b;
        bool removed = false;
        // A click without a drag leaves a selection whose ends are equal. It is removed here so
        // that later code doesn't take it for a real one.
        if (HasSelectionEnds(*view_, a, b) && ComparePositions(a, b, true) == 0) removed = view_->ClearSelection(0) != 0;
        selecting_ = false;
        if (removed) {
            RelayoutAndInvalidate(false, nullptr, false);
            ShowCaret(true);
        }
    }
    caret_->RememberX();
    UpdateCaretFormat();
    Notify(kNotifyButtonUp, 0, 0);
    wordSelecting_ = false;
}

void ZTextEdit::OnDoubleClick() {
    if (!view_ || !caret_) return;
    ZTextEditParag* p = caret_->GetParag();
    if (!p) return;
    const TextPos here = caret_->GetPosition();
    ZTextCaret left = *caret_, right = *caret_;
    left.WordLeft();
    right.WordRight();
    TextPos a = left.GetPosition(), b = right.GetPosition();
    // A word edge that falls outside the caret's paragraph is pulled back to that paragraph's
    // start or end, so a double click never selects across paragraphs.
    if (ComparePositions(a, here, false) != 0) a = TextPos{here.page, here.object, here.parag, 0};
    if (ComparePositions(b, here, false) != 0)
        b = TextPos{here.page, here.object, here.parag, p->GetCharCount() == 0 ? 1 : p->GetCharCount()};
    // Caps the end at the paragraph's length. For an empty paragraph the 1 chosen above becomes 0.
    b.ch = std::min(b.ch, p->GetCharCount());
    view_->ClearSelection(0);
    view_->BeginSelection(0, a);
    view_->ExtendSelection(0, b);
    caret_->SetPosition(b);
    RelayoutAndInvalidate(false, nullptr, true);
    // With both flags set, moving the mouse before the button is released goes on extending the
    // selection by words.
    wordSelecting_ = true;
    selecting_ = true;
}

// The input method.

void ZTextEdit::OnImeStartComposition() {
    if (!view_ || !caret_) return;
    // The first string replaces the selection: it goes first, so the composition starts at the caret.
    DeleteSelectionIfAny(0);
    compositionStart_ = caret_->GetPosition().ch;
    compositionLength_ = 0;
}

// The composition's characters leave the text; the caret goes where they began, keeping its format.
void ZTextEdit::RemoveComposition() {
    ZTextEditParag* p = caret_->GetParag();
    // A length of 0 or -1 means no composition text is in the paragraph. This method doesn't reset
    // the length, so each caller must set it afterwards, or the next call would delete the same
    // number of characters again.
    if (compositionLength_ <= 0 || !p) return;
    ShowCaret(false);
    // The typing format is taken before the caret moves and put back afterwards, so the
    // replacement text keeps it.
    ZCharFormat* typing = caret_->GetCharFormat(false);
    p->DeleteChars(std::max(0, compositionStart_), compositionLength_, caret_->GetFormatCache(), &view_->settings, true);
    TextPos at = caret_->GetPosition();
    at.ch = std::max(0, compositionStart_);
    caret_->SetPosition(at);
    caret_->SetCharFormat(typing);
}

void ZTextEdit::OnImeComposition(const std::u16string& text) {
    if (!IsVisible() || !view_ || !caret_) return;
    RemoveComposition();
    const int before = caret_->GetPosition().ch;
    if (!text.empty()) InsertStringAtCaret(KWString(std::u16string_view(text)), true, true);
    // Measured by how far the caret moved. With the caret at 4, a two-character string gives start
    // 4 and length 2; a following three-character string first removes those two, then leaves
    // start 4 and length 3.
    const int inserted = caret_->GetPosition().ch - before;
    if (compositionLength_ <= 0) compositionStart_ = caret_->GetPosition().ch - inserted;
    compositionLength_ = inserted;
    // An empty string inserts nothing, so the removal has to be laid out or reported here.
    if (text.empty()) {
        dirty_ = caret_->GetPosition();
        if (IsOutlineMode())
            NotifyTextChanged();
        else
            RelayoutAndInvalidate(true, nullptr, false);
    }
}

void ZTextEdit::OnImeResult(const std::u16string& text) {
    if (!IsVisible() || !view_ || !caret_) return;
    RemoveComposition();
    if (!text.empty()) {
        InsertStringAtCaret(KWString(std::u16string_view(text)), false, false);
        ShowCaret(true);
    }
    // Marks the composition as finished. Without this, the next RemoveComposition would delete
    // committed text.
    compositionStart_ = compositionLength_ = -1;
    if (text.empty()) {
        if (IsOutlineMode())
            NotifyTextChanged();
        else
            RelayoutAndInvalidate(true, nullptr, false);
    }
}

RECT ZTextEdit::ImeCaretRect() const {
    int x = 0, top = 0, bottom = 0;
    // Without a caret line the result is an empty rectangle; otherwise it is one unit wide. The
    // cast is needed because CaretLine is not const.
    if (!const_cast<ZTextEdit*>(this)->CaretLine(x, top, bottom)) return RECT{};
    return RECT{x, top, x + 1, bottom};
}

// Undo.

void ZTextEdit::RecordUndo(int kind) {
    if (!hostView || !view_ || !caret_) return;
    if (!undoLink_) undoLink_ = std::make_unique<ZTextUndoLink>(hostView, &undoSeams);
    // A run of typing is one step.
    if (kind == 1 && undoLink_->lastKind == 1) return;
    const std::vector<ZTextUndoEntry> entries = CollectUndoEntries(*view_, caret_->GetPosition());
    if (entries.empty()) return;
    undoLink_->Record(entries, caret_->GetPosition(), kind);
}

namespace {
constexpr int kUndoOnlyKind = 99, kFrameKind = 90;
}

void ZTextEdit::Undo() { RunUndoStep(false); }

void ZTextEdit::Redo() { RunUndoStep(true); }

void ZTextEdit::RunUndoStep(bool redo) {
    if (!view_) return;
    view_->ClearSelection(0);
    view_->ClearSelection(1);
    fullRedraw_ = true;
    // Without an undo link nothing has been recorded, and the kind is 0, which stops the step
    // below. The selections have been cleared by then in any case.
    const int kind = !undoLink_ ? 0 : redo ? undoLink_->CanRedo() : undoLink_->CanUndo();
    if (kind == 0 || (!redo && kind == kUndoOnlyKind) || (kind == kFrameKind && view_->settings.mode == 1) ||
        IsOutlineMode())
        return;
    dirty_ = TextPos{};
    RelayoutAndInvalidate(true, nullptr, false);
    ShowCaret(true);
    NotifyTextChanged();
}

// Size steps and links.

void ZTextEdit::StepSize(int step, bool fontSize) {
    if (!view_ || !caret_) return;
    dirty_ = TextPos{};
    if (IsVisible()) {
        // The undo entries are collected from the view as it stands, so this has to come before
        // the sizes change. A hidden editor records no undo and does no relayout.
        RecordUndo(fontSize ? 3 : 6);
        if (!StepSizeInView(*view_, caret_->GetPosition(), step, fontSize, false)) return;
        RelayoutAndInvalidate(true, nullptr, false);
    } else if (!StepSizeInView(*view_, caret_->GetPosition(), step, fontSize, true)) {
        return;
    }
    caret_->GetCharFormat(true);
    caret_->Reset();
    NotifyTextChanged();
}

int ZTextEdit::SetHyperlink(ZTextDoc* doc, int from, int to, const docmodel::ObjectActionTable* actions) {
    if (!doc) return -1;
    // The document is changed even when the editor has no view; a view, if present, then drops its
    // layouts because they were made before the link.
    const int id = SetHyperlinkRange(doc, from, to, actions);
    if (view_) view_->InvalidateLayouts(-1, -1, false);
    return id;
}

void ZTextEdit::ReplaceLinkRef(ZTextDoc* doc, int newId, int oldId) {
    if (IsOutlineMode()) return;
    // The qualified name selects the free function. Unqualified, the call would find this method
    // again and recurse.
    richtext::ReplaceLinkRef(doc, newId, oldId);
}

}  // namespace richtext
