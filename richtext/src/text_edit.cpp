// The editor window: painting, the caret, the background check, relayout and notifications.
#include "richtext/text_edit.h"

#include <algorithm>
#include <cstdlib>

#include "geometry/color.h"
#include "platform/clipboard_formats.h"
#include "render/gdipluspainter.h"
#include "richtext/paragraph.h"
#include "types/rects.h"

using render::KGdiPlusPainter;
using render::KPainter;

namespace richtext {

namespace {

// Right and bottom edges are exclusive, so rectangles that only touch do not intersect: spans 0 to
// 10 and 10 to 20 give false.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
// Equal rectangles count as contained, which is why OnPaint tests for equality separately.
bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

}  // namespace

// The function-local static registers the name on the first call and returns the same id
// afterwards. The constructor calls this so that the format is registered as soon as an editor
// exists.
UINT TextEditClipboardFormat() {
    static const UINT id = platform::RegisterClipboardFormat("kZTextEditData");
    return id;
}

ZTextEdit::ZTextEdit(QWidget* parent, uint32_t style, bool noCreate) {
    if (!noCreate) Create(style, RECT{}, parent, kEditorId);
    TextEditClipboardFormat();
    Reset();
}

// Order matters here. The timer is stopped while the window still exists, and the window goes
// before the caret and the view because its message handlers use both. The caret was initialised
// with a raw pointer to the view, so it is detached and destroyed before the view.
ZTextEdit::~ZTextEdit() {
    if (window_) {
        if (caretTimer_) window_->KillTimer(kCaretTimerId);
        window_->KillFocus();
    }
    window_.reset();
    if (caret_) caret_->Detach();
    caret_.reset();
    view_.reset();
    undoLink_.reset();
    page = nullptr;
}

bool ZTextEdit::Create(uint32_t style, const RECT& rect, QWidget* parent, UINT) {
    window_ = platform::EditWindow::Create(this, parent, rect);
    constexpr uint32_t kVisibleStyle = 0x10000000;
    if (style & kVisibleStyle) window_->Show(true);
    return window_ != nullptr;
}

// Puts the editing state back to its start values but leaves the window, the view and the caret
// object alone. The timer has to be killed before caretTimer_ is cleared, since that field is the
// record that it is running.
void ZTextEdit::Reset() {
    backgroundStale_ = true;
    fullRedraw_ = true;
    lastParagFlags_ = 0;
    compositionStart_ = compositionLength_ = -1;
    autoSizeDepth_ = 0;
    selecting_ = wordSelecting_ = false;
    styleSync = styleSyncDirty = 0;
    pendingBytes_ = 0;
    layoutOption = 0;
    pendingLead_[0] = 0;
    undoLink_.reset();
    blinkPhase_ = 0;
    caretDrawn_ = false;
    if (window_ && caretTimer_) window_->KillTimer(kCaretTimerId);
    caretTimer_ = 0;
    dirty_ = TextPos{};
}

// False without a window, so code that has passed this check may use window_ without testing it
// again.
bool ZTextEdit::IsVisible() const { return window_ && window_->IsVisible(); }

void ZTextEdit::OnOutlineDeleteKey(bool) {}
void ZTextEdit::OnOutlineEnter(int, int) {}

// Replaces the selection, if there is one, with the text in the given format. Deleting the
// selection records its own undo step whatever recordUndo says. dirty_ is read after that
// deletion, because it must name a position that still exists when RelayoutAndInvalidate looks up
// where repainting starts.
void ZTextEdit::InsertFormattedText(const docmodel::KWString& text, ZCharFormat* format, bool recordUndo, uint32_t styleFollow,
                                    bool notify) {
    if (!format || text.IsEmpty() || !view_ || !caret_) return;
    if (IsOutlineMode()) ShowCaret(false);
    if (view_->HasSelection(0)) {
        RecordUndo(13);
        view_->DeleteSelection(0, caret_.get());
    }
    dirty_ = caret_->GetPosition();
    bool forceFull = false;
    // Text typed into an empty bulleted paragraph repaints the whole window rather than the band
    // below the caret. This has to be tested before the insertion, while the paragraph is still
    // empty.
    if (ZTextEditParag* p = caret_->GetParag(); p && p->GetCharCount() == 0 && p->GetBulletType() != 0) {
        fullRedraw_ = true;
        forceFull = true;
    }
    if (recordUndo) RecordUndo(text.GetLength() == 1 && text.GetAt(0) == u'\t' ? 9 : 1);
    caret_->InsertText(text, format, styleFollow);
    caret_->RememberX();
    backgroundStale_ = true;
    // In outline mode a notifying insertion leaves the relayout out and only sends the message. An
    // insertion without notification still lays out here.
    if (!(IsOutlineMode() && notify)) RelayoutAndInvalidate(true, nullptr, forceFull);
    if (notify) NotifyTextChanged();
}

ZTextViewObject* ZTextEdit::GetViewObject(int pageIndex, int object) const {
    return view_ ? view_->ObjectAt(pageIndex, object) : nullptr;
}
ZTextDoc* ZTextEdit::GetTextDoc(int pageIndex, int object) const {
    ZTextViewObject* o = GetViewObject(pageIndex, object);
    return o ? o->doc() : nullptr;
}
// The test keeps the address of the cache member from being formed through a null object.
ZTextFormatCache* ZTextEdit::GetFormatCache(int pageIndex, int object) const {
    ZTextViewObject* o = GetViewObject(pageIndex, object);
    return o ? &o->cache : nullptr;
}
// Looks only at the text at page 0, object 0. An editor without that text counts as empty.
bool ZTextEdit::IsEmpty() const {
    const ZTextDoc* doc = GetTextDoc(0, 0);
    return !doc || doc->GetTextLength(nullptr, false) == 0;
}
bool ZTextEdit::IsOutlineMode() const { return view_ && view_->settings.mode == 2; }

// Messages.

void ZTextEdit::OnSize(int, int) {
    if (IsVisible()) OnSizeRelayout();
}

// The phase flips on each tick, so a caret at phase 0 is shown and one at phase 1 is hidden.
// DrawCaretLine then sets the phase again from what is really on screen and restarts the timer.
void ZTextEdit::OnTimer(UINT id) {
    if (id != kCaretTimerId || !caretTimer_) return;
    blinkPhase_ = blinkPhase_ ? 0 : 1;
    ShowCaret(blinkPhase_ != 0);
}

// A caret that stands in no paragraph is sent to the default position, so that typing has a place
// to go.
void ZTextEdit::OnSetFocus() {
    StartCaretTimer(true);
    if (IsVisible() && caret_ && !caret_->GetParag()) caret_->SetPosition(TextPos{});
}

void ZTextEdit::OnKillFocus() {
    // Hidden first: drawing the caret restarts its timer.
    if (view_) ShowCaret(false);
    StartCaretTimer(false);
}

void ZTextEdit::OnRightUp(POINT) { wordSelecting_ = false; }

LRESULT ZTextEdit::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    return window_ ? window_->SendToParent(message, wParam, lParam) : 0;
}

void ZTextEdit::NotifyTextChanged() { NotifyTextChangedWith(nullptr); }

// The record holds nine numbers. Slot 0 is overwritten with the notification code; DeleteSelection
// fills slots 1 to 4 with the caret position before the change and 5 to 8 with the one after. A
// null record sends zeros in those slots. Outside outline mode the record is ignored and the
// text's owner is sent instead.
void ZTextEdit::NotifyTextChangedWith(const int32_t* record) {
    if (IsOutlineMode()) {
        int32_t copy[9]{};
        if (record) std::copy(record, record + 9, copy);
        copy[0] = kOutlineTextChanged;
        // The outline host reads the record while the message is being sent.
        Notify(kOutlineNotify, reinterpret_cast<WPARAM>(copy), 0);
        return;
    }
    // Without a text at (0, 0) there is no owner to name.
    const ZTextDoc* doc = GetTextDoc(0, 0);
    Notify(kNotifyTextChanged, doc ? reinterpret_cast<WPARAM>(doc->owner()) : 0, 0);
}

// The caret.

void ZTextEdit::StartCaretTimer(bool on) {
    if (!window_) return;
    window_->KillTimer(kCaretTimerId);
    caretTimer_ = on ? window_->SetTimer(kCaretTimerId, kCaretBlinkMs) : 0;
}

// Finds the caret's column and its vertical extent in window coordinates. The position is worked
// out in unzoomed layout units within the paragraph, then scaled, then moved by the paragraph's
// top and the view's vertical offset. On false the outputs are not set, so callers must check the
// result.
bool ZTextEdit::CaretLine(int& x, int& top, int& bottom) {
    if (!view_ || !caret_ || !window_) return false;
    auto dc = window_->ClientDC();
    KGdiPlusPainter gdi(dc.get(), TRUE);
    KPainter* painter = &gdi;
    ZTextDoc* doc = nullptr;
    ZTextEditParag* p = caret_->GetParag(&doc);
    ZTextFormatCache* cache = caret_->GetFormatCache();
    if (!p || !cache) return false;
    ZParaViewAttrib* rec = cache->Record(p->GetIndex());
    if (!rec) return false;
    ZTextViewSettings& settings = view_->settings;
    const int zoom = settings.outline ? 100 : settings.zoom;
    const TextPos pos = caret_->GetPosition();
    const int n = p->GetCharCount();
    int cx = 0, cy = 0, height = 0;
    if (n > 0 && !rec->charPos.empty()) {
        int lineNumber = -1;
        const int ch = std::clamp(pos.ch, 0, n);
        // Position n lies behind the last character and belongs to no line of its own, so the line
        // is looked up with n - 1 at most.
        cache->LineStartOf(p, std::min(ch, n - 1), &lineNumber);
        const CZLineStart line = cache->LineMetrics(p, lineNumber);
        const CZLineStart next = cache->LineMetrics(p, lineNumber + 1);
        const bool nextStartsAfter = lineNumber + 1 < cache->LineCount(p) && next.start == ch;
        bool after = ch > 0 && (nextStartsAfter || ch >= n);
        int concerned = ch;
        if (after && !caret_->GetLineEndFlag()) concerned = ch - 1;
        if (!after && ch >= n) concerned = n - 1;
        // The index must fit both the text and the recorded positions, which may differ in number.
        // With five characters and the caret at 5, it becomes 4 and the caret sits on that
        // character's right edge less one. With the caret at 2, it takes the left edge of
        // character 2.
        concerned = std::clamp(concerned, 0, std::min(n, static_cast<int>(rec->charPos.size())) - 1);
        const ZCharPos& cp = rec->charPos[size_t(concerned)];
        cx = after && concerned < ch ? cp.right - 1 : cp.left;
        // The character's own ascent and height, measured on the window.
        ZCharFormat* f = settings.outline ? nullptr : p->chars().At(concerned).format;
        int ascent = std::max(1, line.baseline), charHeight = std::max(1, line.height);
        if (f && painter) {
            const char16_t c = p->chars().At(concerned).ch;
            ascent = f->GetBaseline(painter, c);
            charHeight = f->GetLineHeight(painter, c);
        }
        int ly = line.y, baseline = std::max(1, line.baseline);
        height = charHeight;
        if (zoom != 100) {
            cx = ScalePercent(cx, zoom);
            ly = ScalePercent(ly, zoom);
            baseline = ScalePercent(baseline, zoom);
            ascent = ScalePercent(ascent, zoom);
            height = ScalePercent(height, zoom);
        }
        // Puts the caret on the shared baseline, so that small characters in a tall line get a
        // short caret lower down: a baseline of 20 and an ascent of 12 start it 8 below the line's
        // top. A start above the paragraph is cut off, so -3 with height 15 becomes 0 with height
        // 12.
        cy = ly + baseline - ascent;
        if (cy < 0) {
            height += cy;
            cy = 0;
        }
    } else {
        // An empty paragraph: the height of an "M" in its format, at the bottom of its line.
        ZCharFormat* f = p->paragFormat() ? p->paragFormat() : caret_->GetCharFormat(false);
        height = f && painter ? f->GetLineHeight(painter, u'M') : 16;
        const int lineHeight = ScalePercent(std::max(0, rec->rect.bottom - rec->rect.top), zoom);
        if (lineHeight > height) cy = lineHeight - height;
        int bulletX = 0;
        const int start = p->GetTextStartX(painter, cache, &settings, &bulletX, false);
        cx = ScalePercent(start > 0 ? start - 1 : 0, zoom);
    }
    gdi.ReleaseOutput();
    // Keeps the caret inside the client area: in a window 400 wide, the last column it can take is
    // 399.
    cx = std::min<int>(cx, std::max<int>(0, window_->ClientSize().cx - 1));
    const RECT pr = ScaleRectPercent(rec->rect, settings.zoom);
    x = cx;
    top = view_->verticalOffset + cy + pr.top;
    if (IsOutlineMode()) top = std::max(top, 8);
    bottom = top + height;
    return true;
}

// The white XOR pen inverts the pixels, so the same stroke both draws and removes the line. It may
// therefore run only when the wanted state differs from caretDrawn_, and removal works only while
// CaretLine still gives the place where the line was drawn.
void ZTextEdit::DrawCaretLine(bool shown) {
    int x = 0, top = 0, bottom = 0;
    if (!CaretLine(x, top, bottom)) return;
    if (shown != caretDrawn_) {
        if (auto dc = window_->ClientDC()) {
            const int rop = dc->SetROP2(platform::R2_XORPEN);
            const platform::Pen before = dc->SelectPen(platform::Pen{platform::PS_SOLID, 1, RGB(255, 255, 255)});
            dc->MoveTo(x, top);
            dc->LineTo(x, bottom);
            dc->SelectPen(before);
            dc->SetROP2(rop);
        }
        const RECT line{x, top, x + 1, bottom};
        window_->Refresh(&line);
        caretDrawn_ = shown;
    }
    blinkPhase_ = caretDrawn_ ? 1 : 0;
    StartCaretTimer(true);
}

// With a selection this does nothing, whether asked to show or hide. In outline mode the caret is
// drawn only while its timer runs.
void ZTextEdit::ShowCaret(bool shown) {
    if (!IsVisible() || !view_ || view_->HasSelection(0)) return;
    if (IsOutlineMode() && !caretTimer_) return;
    DrawCaretLine(shown);
}

void ZTextEdit::EnsureCaret() {
    if (caret_ || !view_) return;
    caret_ = std::make_unique<ZTextCaret>();
    caret_->Init(view_.get(), pool_);
}

// The background behind the text: the view's own unless it is too close to the text colour.
void ZTextEdit::CheckBackground() {
    if (IsOutlineMode() || !backgroundStale_ || !IsVisible() || !view_ || !caret_) return;
    ZCharFormat* f = caret_->GetCharFormat(false);
    if (!f) return;
    ZTextDoc* doc = nullptr;
    caret_->GetParag(&doc);
    const COLORREF text = ResolveTextColour(doc, f->GetColour(), &view_->settings);
    const COLORREF back = view_->settings.defaultBackground;
    const geometry::PackedHsv t = geometry::RgbToHsv(text), b = geometry::RgbToHsv(back);
    int hueDistance = std::abs(int(t.hue) - int(b.hue));
    // Hue is a circle: 350 and 10 differ by 340 one way but by 20 the other, and the shorter way
    // counts.
    hueDistance = std::min(hueDistance, 360 - hueDistance);
    const bool bothGrey = t.saturation < 11 && b.saturation < 11;
    const bool bothDark = t.value < 31 && b.value < 31;
    const bool useDefault = (bothGrey && std::abs(int(t.value) - int(b.value)) > 9) ||
                            (!bothGrey && !bothDark && hueDistance > 99);
    const COLORREF chosen =
        useDefault ? back
                   : RGB(GetRValue(text) > 126 ? 0 : 255, GetGValue(text) > 126 ? 0 : 255, GetBValue(text) > 126 ? 0 : 255);
    if (chosen != view_->settings.background) {
        view_->settings.background = chosen;
        fullRedraw_ = true;
        backgroundStale_ = false;
    }
}

// Lays out again if asked, then invalidates as little as it can. The area and offset are noted
// first, because AutoSize may change them and the comparison below decides whether a partial
// repaint is enough.
void ZTextEdit::RelayoutAndInvalidate(bool remeasure, const RECT* selectionRect, bool forceFull) {
    if (!view_) return;
    RECT areaBefore = view_->GetArea();
    const int offsetBefore = view_->verticalOffset;
    areaBefore.top += offsetBefore;
    areaBefore.bottom += offsetBefore;
    CheckBackground();
    int dirtyTop = 0;
    if (remeasure) {
        const TextPos dirty = dirty_;
        {
            auto dc = window_ ? window_->ClientDC() : nullptr;
            KGdiPlusPainter painter(dc.get(), TRUE);
            AutoSize(&painter, layoutOption != 0);
            painter.ReleaseOutput();
        }
        ZTextFormatCache* cache = nullptr;
        ZTextEditParag* p = view_->ParagAt(dirty, nullptr, &cache);
        TextPos at = dirty;
        // An edit can remove the paragraph that dirty_ names; the caret's position then stands in
        // for it.
        if (!p && caret_) {
            at = caret_->GetPosition();
            p = view_->ParagAt(at, nullptr, &cache);
        }
        if (!p || !cache) return;
        const RECT r = ScaleRectPercent(cache->ParagRect(p), view_->settings.zoom);
        dirtyTop = r.top + view_->verticalOffset;
        if (p->GetCharCount() > 0) {
            int line = -1;
            cache->LineStartOf(p, std::clamp(at.ch, 0, p->GetCharCount() - 1), &line);
            dirtyTop += ScalePercent(cache->LineMetrics(p, line).y, view_->settings.zoom);
        }
    }
    // A hidden editor still gets its layout measured above; only the invalidation is skipped.
    if (!IsVisible()) return;
    if (caretDrawn_) blinkPhase_ = 0, caretDrawn_ = false;
    RECT areaAfter = view_->GetArea();
    areaAfter.top += view_->verticalOffset;
    areaAfter.bottom += view_->verticalOffset;
    const SIZE client = window_->ClientSize();
    // If nothing moved, a strip is enough: from the dirty line down without a selection, or the
    // given rows with one. A selection without a rectangle, or any change of area or offset,
    // repaints the whole window.
    const bool steady =
        !forceFull && areaAfter == areaBefore && !fullRedraw_ && view_->verticalOffset == offsetBefore;
    if (steady && !view_->HasSelection(0)) {
        const RECT band{0, dirtyTop, client.cx, client.cy};
        window_->Invalidate(&band, false);
    } else if (steady && selectionRect) {
        const RECT band{0, selectionRect->top, client.cx, selectionRect->bottom};
        window_->Invalidate(&band, false);
    } else {
        window_->Invalidate(nullptr, false);
    }
}

void ZTextEdit::InvalidateArea(const RECT* rect) {
    if (IsVisible()) window_->Invalidate(rect, false);
}

void ZTextEdit::OnPaint(platform::DeviceContext& dc, const RECT& updateIn) {
    if (!IsVisible()) return;
    RECT update = updateIn;
    // A caret line cut by the area is painted whole by a second, wider paint; a run of such paints
    // stops after three, and the area is painted anyway so that nothing stays stale.
    if (caretDrawn_ && paintRetries_ <= 2) {
        int x = 0, top = 0, bottom = 0;
        if (CaretLine(x, top, bottom)) {
            const RECT line{x, top, x + 1, bottom};
            // This paint covers the whole line, so the caret counts as gone and is drawn anew at
            // the end.
            if (Contains(update, line) && !(update == line)) {
                caretDrawn_ = false;
            } else if (Intersects(update, line)) {
                ++paintRetries_;
                const RECT wider = RectSpan(update, line);
                window_->Invalidate(&wider, true);
                return;
            }
        }
    }
    // After three postponed paints the area is painted even though it cuts the line, so the
    // caret's drawn state can no longer be relied on.
    if (paintRetries_ > 2) caretDrawn_ = false;
    {
        KGdiPlusPainter painter(&dc, TRUE);
        painter.SetUpdateRect(&update);
        PaintAll(&painter, update);
        painter.ReleaseOutput();
    }
    int x = 0, top = 0, bottom = 0;
    // The caret is drawn after the text, if either end lies in the painted area. caretDrawn_ is
    // cleared first because DrawCaretLine draws only on a change of state.
    if (CaretLine(x, top, bottom) && (RectContains(update, {x, top}) || RectContains(update, {x, bottom}))) {
        blinkPhase_ = 0;
        caretDrawn_ = false;
        ShowCaret(true);
    }
    paintRetries_ = 0;
    // Cleared only here, after a finished paint. A postponed paint returns earlier and leaves the
    // request standing.
    fullRedraw_ = false;
}

}  // namespace richtext
