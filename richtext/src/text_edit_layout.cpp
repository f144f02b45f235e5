// The editor's texts: attaching and detaching, measuring, following the text's size, painting with
// list numbering, and the whole-text formatting that containers use.
#include <algorithm>

#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "render/gdipluspainter.h"
#include "richtext/paragraph.h"
#include "richtext/text_edit.h"
#include "types/rects.h"

using render::KGdiPlusPainter;
using render::KPainter;

using docmodel::KWString;

namespace richtext {

namespace {

// Edges are subtracted as they stand, so an inverted rectangle gives a negative width; AutoSize
// tests for <= 0 rather than == 0 for that reason.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Runs `f` with a painter over a DC of the editor's window (a memory DC without one).
template <class F>
void WithWindowPainter(platform::EditWindow* window, F&& f) {
    // The DC is declared before the painter, so it is destroyed after it; the painter draws into
    // this DC for its whole life.
    std::unique_ptr<platform::DeviceContext> dc =
        window ? window->ClientDC() : std::make_unique<platform::DeviceContext>();
    KGdiPlusPainter painter(dc.get(), TRUE);
    f(&painter);
    // Output is released while both the painter and its DC still exist.
    painter.ReleaseOutput();
}

}  // namespace

// Attaching.

bool ZTextEdit::AttachText(std::unique_ptr<ZTextDoc> doc, int styleEdit, int styleSyncKind, bool relayoutNow,
                           bool keepView, bool outline) {
    // DetachText clears `page`, so the host's page is saved here and put back once the old text is
    // gone.
    docmodel::PageRecord* const keptPage = page;
    if (keepView && view_) {
        // Keeping the view empties its pages but leaves its settings alone, so styleEdit,
        // styleSyncKind and outline have no effect on this path.
        view_->ClearPages();
    } else {
        DetachText();
        Reset();
        view_ = std::make_unique<ZTextView>();
        styleSync = styleSyncKind;
        view_->settings.styleEdit = styleEdit;
        view_->settings.dpi = 96;
        view_->settings.editor = this;
        if (outline) view_->settings.mode = 2;
    }
    page = keptPage;
    // A null document is a valid request: it leaves an empty view behind and still counts as
    // success.
    if (!doc) return true;
    ZTextDoc* raw = doc.get();
    // Ownership moves into the view here, which is why the raw pointer was taken first. The -1
    // leaves the new object's flags at their defaults.
    AddViewObject(0, std::move(doc), -1);
    TakeLinksFrom(raw);
    EnsureCaret();
    if (caret_) caret_->GetCharFormat(true);
    if (relayoutNow) WithWindowPainter(window_.get(), [&](KPainter* p) { AutoSize(p, layoutOption != 0); });
    return true;
}

// Order matters: the styles are recorded from paragraphs that the view owns, so that comes before
// anything is released.
void ZTextEdit::DetachText() {
    StoreLevelStyles();
    Reset();
    // The caret refers to the view; it goes first.
    caret_.reset();
    view_.reset();
    page = nullptr;
}

// Only links that are still null are filled, so the first text to arrive decides the pool and
// drawing document for the editor. ResetLinks clears both, after which the next text can supply
// them.
void ZTextEdit::TakeLinksFrom(ZTextDoc* doc) {
    if (!doc) return;
    if (!pool_) pool_ = doc->pool();
    if (!document_) document_ = doc->drawingDoc();
}

// Wraps the document in a new view object and appends it to the page. Returns false without a view
// or document; the document passed in is then destroyed with the parameter.
bool ZTextEdit::AddViewObject(int pageIndex, std::unique_ptr<ZTextDoc> doc, int flags) {
    if (!view_ || !doc) return false;
    ZTextViewPage* pg = view_->GetPage(pageIndex);
    if (!pg) {
        // A page index that finds no page is not an error: a page is added and the index is
        // corrected to where it really landed. Asking for page 5 in a view of two pages puts the
        // text on page 2.
        pg = view_->AddPage();
        pageIndex = view_->PageCount() - 1;
    }
    ZTextDoc* raw = doc.get();
    auto object = std::make_unique<ZTextViewObject>(std::move(doc));
    if (flags != -1) object->flags = static_cast<uint32_t>(flags);
    const int n = pg->ObjectCount();
    // The cache carries its object's own place in the view, so both indices must match the slot
    // used by SetObject below.
    object->cache.pageIndex = pageIndex;
    object->cache.objectIndex = n;
    pg->SetObject(n, std::move(object));
    TakeLinksFrom(raw);
    EnsureCaret();
    SyncMasterStyles(3);
    return true;
}

// Like AttachText, but takes a finished view object along with its format cache. A missing object
// or document is refused before anything changes, so the current text then stays attached.
bool ZTextEdit::AttachObject(std::unique_ptr<ZTextViewObject> object, int styleEdit, int styleSyncKind,
                             bool relayoutNow, bool keepView, bool outline) {
    if (!object || !object->doc()) return false;
    docmodel::PageRecord* const keptPage = page;
    if (keepView && view_) {
        view_->ClearPages();
    } else {
        // The returned object is dropped at once, so the previous text is destroyed here.
        DetachDocument();
        Reset();
        view_ = std::make_unique<ZTextView>();
    }
    page = keptPage;
    // Unlike AttachText, these settings are applied to a kept view as well as to a new one.
    styleSync = styleSyncKind;
    view_->settings.styleEdit = styleEdit;
    view_->settings.dpi = 96;
    view_->settings.editor = this;
    if (outline) view_->settings.mode = 2;
    if (!AddExistingViewObject(0, std::move(object))) return false;
    if (relayoutNow) WithWindowPainter(window_.get(), [&](KPainter* p) { AutoSize(p, layoutOption != 0); });
    return true;
}

bool ZTextEdit::AddExistingViewObject(int pageIndex, std::unique_ptr<ZTextViewObject> object) {
    if (!view_ || !object || !object->doc()) return false;
    ZTextViewPage* pg = view_->GetPage(pageIndex);
    if (!pg) {
        pg = view_->AddPage();
        pageIndex = view_->PageCount() - 1;
    }
    const int n = pg->ObjectCount();
    object->cache.pageIndex = pageIndex;
    object->cache.objectIndex = n;
    ZTextDoc* raw = object->doc();
    pg->SetObject(n, std::move(object));
    TakeLinksFrom(raw);
    EnsureCaret();
    if (caret_) caret_->GetCharFormat(true);
    // Cached layouts were made with the old formats; once a style has changed any paragraph they
    // may not be reused by MeasureText.
    if (SyncMasterStyles(3)) keepLayouts = false;
    return true;
}

// Hands the first text to the caller with its cache and tears down the rest of the view. The
// result is null when there is no view or no first page.
std::unique_ptr<ZTextViewObject> ZTextEdit::DetachDocument() {
    std::unique_ptr<ZTextViewObject> taken;
    // The paragraphs record what follows their styles while they are still in the view.
    StoreLevelStyles();
    if (view_)
        if (ZTextViewPage* pg = view_->GetPage(0)) taken = pg->TakeObject(0);
    // DetachText calls StoreLevelStyles a second time, but by then styleEdit and styleSyncDirty
    // have been cleared by the first call.
    DetachText();
    return taken;
}

// Forgets the borrowed pool, drawing document and page without touching the view or the texts. The
// result is 0 in every case.
int ZTextEdit::ResetLinks() {
    styleSync = styleSyncDirty = 0;
    pool_ = nullptr;
    document_ = nullptr;
    page = nullptr;
    return 0;
}

namespace {

// The tab entry of the style the text's owner follows; null without owner, style or entry.
docmodel::TextStyleRecord* TabStyleOf(const ZTextDoc& doc) {
    const docmodel::ObjectRecord* owner = doc.owner();
    if (!owner || owner->placeholderKind == 0 || !doc.drawingDoc()) return nullptr;
    return doc.drawingDoc()->FindStyleEntryLevel2(owner->placeholderKind, 0);
}

// Tab stops are compared pairwise in order, so the same stops in a different order count as
// different.
bool SameTabs(std::span<const UserTab> tabs, const std::vector<docmodel::TextStyleRecord::TabStop>& style) {
    if (tabs.size() != style.size()) return false;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].position != style[i].position || tabs[i].kind != style[i].kind) return false;
    return true;
}

}  // namespace

// The paragraphs of the first text take their level's page text style for every field that still
// follows it, and a text without tab stops of its own takes its style's.
bool ZTextEdit::SyncMasterStyles(int mode) {
    // Outline views, views that edit the style itself and mode 1 views keep their paragraphs as
    // they are.
    if (!view_ || IsOutlineMode() || view_->settings.styleEdit || view_->settings.mode == 1) return false;
    ZTextViewObject* object = view_->ObjectAt(0, 0);
    ZTextFormatCache* cache = GetFormatCache(0, 0);
    if (!object || !object->doc() || !cache) return false;
    ZTextDoc& doc = *object->doc();
    bool changed = false;
    // ApplyTextStyle stands to the left of the ||, so it runs for every paragraph; with the
    // operands swapped, the loop would stop applying styles after the first change.
    for (ZTextEditParag* p = doc.first(); p; p = p->next())
        changed = p->ApplyTextStyle(cache, &view_->settings, styleSync, mode & 3) || changed;
    if (doc.userTabCount() == 0)
        if (const docmodel::TextStyleRecord* style = TabStyleOf(doc); style && !style->tabs.empty()) {
            std::vector<UserTab> tabs;
            for (const auto& t : style->tabs) {
                // A style may hold more tab stops than a text can; the surplus at the end is left
                // out.
                if (tabs.size() >= size_t(ZTextDoc::kMaxUserTabs)) break;
                tabs.push_back({t.position, t.kind});
            }
            doc.SetUserTabs(tabs);
            // Remembered so that leaving the text gives the style its tab stops back.
            doc.userTabsChanged = 1;
            // Tab stops move characters in any line that uses them, so the layouts of the whole
            // text are dropped.
            cache->InvalidateAll(&doc, false);
            changed = true;
        }
    return changed;
}

// Leaving a text: each paragraph records which of its fields still equal its level's style, so a
// later change of the style reaches them. Tab stops taken from the style go again unless they were
// changed; while the style is edited, the style takes the text's tab stops.
void ZTextEdit::StoreLevelStyles() {
    ZTextViewObject* object = view_ ? view_->ObjectAt(0, 0) : nullptr;
    ZTextFormatCache* cache = GetFormatCache(0, 0);
    if (view_ && styleSync != 0 && view_->settings.mode != 1 && object && object->doc() && cache) {
        ZTextDoc& doc = *object->doc();
        for (ZTextEditParag* p = doc.first(); p; p = p->next())
            p->SyncTextStyle(cache, &view_->settings, styleSync, styleSyncDirty != 0, 3);
        if (!IsOutlineMode() && doc.owner() && doc.owner()->placeholderKind != 0) {
            docmodel::TextStyleRecord* style = TabStyleOf(doc);
            if (!view_->settings.styleEdit) {
                // The tab stops go only if the text got them from the style and they still equal
                // it. If they were edited since, they stay and so does the flag.
                if (doc.userTabCount() > 0 && style && doc.userTabsChanged) {
                    if (SameTabs(doc.userTabs(), style->tabs)) {
                        doc.SetUserTabs({});
                        doc.userTabsChanged = 0;
                    }
                } else {
                    // Reached without tab stops, without a style entry or with the flag already
                    // clear: nothing is left to give back, so the mark is dropped.
                    doc.userTabsChanged = 0;
                }
            } else if (style) {
                docmodel::TextStyleRecord updated = *style;
                updated.tabs.clear();
                for (const UserTab& t : doc.userTabs()) updated.tabs.push_back({t.kind, t.position});
                doc.drawingDoc()->SetStyleEntryLevel2(doc.owner()->placeholderKind, 0, updated);
            }
        }
    }
    // Cleared even when the block above was passed over, so style editing ends with any call and
    // the next text starts without it.
    if (view_) view_->settings.styleEdit = 0;
    styleSyncDirty = 0;
}

// Measuring and auto-size.

RECT ZTextEdit::MeasureText(KPainter* painter, const RECT& reference, int* widestOut) {
    RECT total{};
    int widest = 0;
    if (!view_) {
        if (widestOut) *widestOut = 0;
        return total;
    }
    ZTextViewSettings& settings = view_->settings;
    // A negative page means that nothing is marked as changed; measuring then starts at the
    // beginning.
    TextPos from = dirty_.page < 0 ? TextPos{} : dirty_;
    // `fresh` stays true until a first area is in `total`; until then there is nothing to span
    // with.
    bool fresh = true;
    if (from.page != 0 || from.object != 0) {
        // Measuring goes on below the object before the dirty one.
        ZTextViewObject* before = nullptr;
        if (from.object > 0) {
            before = view_->ObjectAt(from.page, from.object - 1);
        } else {
            // The dirty object is the first of its page, so the search runs backwards through
            // earlier pages, skipping missing or empty ones, to the last object found.
            for (int pg = from.page - 1; pg >= 0 && !before; --pg)
                if (ZTextViewPage* p = view_->GetPage(pg))
                    for (int o = p->ObjectCount() - 1; o >= 0 && !before; --o) before = p->GetObject(o);
        }
        if (before) {
            total = before->cache.area;
            total.top = 8;
            fresh = false;
        } else {
            // With no earlier object to build on, a partial measurement would have no starting
            // edge, so everything is measured.
            from = TextPos{};
        }
    }
    if (fresh && IsOutlineMode()) total.top = total.bottom = 8;
    bool firstVisited = true;
    for (int pg = from.page; pg < view_->PageCount(); ++pg) {
        ZTextViewPage* vp = view_->GetPage(pg);
        if (!vp) continue;
        const bool firstPage = pg == from.page;
        // Pages are separated by a gap of 8. Starting at page 1, object 0 adds the gap below page
        // 0; starting at page 1, object 2 does not, because the text continues below object 1 on
        // the same page.
        if (!(fresh && firstPage) && (!firstPage || from.object == 0)) total.bottom += 8;
        for (int o = firstPage ? from.object : 0;; ++o) {
            ZTextViewObject* object = vp->GetObject(o);
            if (!object || !object->doc()) break;
            int w = 0;
            // With layouts kept, a cache that has records is trusted as it is: its area is used
            // for both the width and the union, and FormatAll is not called.
            if (keepLayouts && object->cache.HasRecords()) {
                w = Width(object->cache.area);
            } else {
                if (!object->cache.HasRecords()) object->cache.Reset();
                // The object starts as a strip of zero height at the current bottom edge and as
                // wide as the reference. A skipped object keeps this strip, so it adds no height
                // and reports width 0.
                object->cache.area = RECT{reference.left, total.bottom, reference.right, total.bottom};
                // The dirty paragraph index means something only in the object it was recorded
                // for, so later objects are formatted from paragraph 0.
                if (!(object->flags & ZTextViewObject::kSkipped))
                    w = object->doc()->FormatAll(painter, &object->cache, &settings, firstVisited ? from.parag : 0);
            }
            firstVisited = false;
            widest = std::max(widest, w);
            const RECT r = object->cache.area;
            // The first area replaces `total` instead of being joined to it; otherwise the zero
            // rectangle would pull the union to the origin.
            total = fresh ? r : RectSpan(total, r);
            fresh = false;
            if (!keepLayouts) vp->rect = o == 0 ? r : RectSpan(vp->rect, r);
        }
    }
    if (IsOutlineMode()) total.bottom += 8;
    if (widestOut) *widestOut = widest;
    return total;
}

// Measures the changed text and then fits the window or `placement` to it according to the box
// flags and the caret paragraph's alignment. With resizeWindow the window's own rectangle is the
// starting point, otherwise `placement` is. Callers must set dirty_ first, since a negative page
// returns at once.
void ZTextEdit::AutoSize(KPainter* painter, bool resizeWindow) {
    if (!view_ || dirty_.page < 0) return;
    if (!view_->ParagAt(dirty_)) return;
    // Resizing can lead back into this method. One nested call may run, a third level returns, and
    // the Depth object lowers the count on every way out.
    if (autoSizeDepth_ >= 2) return;
    ++autoSizeDepth_;
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{autoSizeDepth_};

    const uint16_t flags = GetCaretParagFlags();
    RECT reference{};
    if (IsOutlineMode() || !resizeWindow) {
        reference = placement;
    } else {
        if (!window_ || !window_->HasParent()) return;
        reference = window_->WindowRect();
    }
    // Without window resizing, a placement that has no area yet gives nothing to fit the text to.
    if (!resizeWindow && (Width(reference) <= 0 || Height(reference) <= 0)) return;

    int widest = 0;
    const RECT text = MeasureText(painter, reference, &widest);
    ZTextViewSettings& settings = view_->settings;
    const int scale = ScaleByDpi(settings.dpi, settings.zoom);
    // Text is measured unscaled and compared with window sizes, so it is scaled first. Integer
    // division rounds down: a height of 33 at scale 150 gives 49.
    const int th = Height(text) * scale / 100;
    const int tw = widest * scale / 100;
    // This return comes before dirty_ is cleared, so the measurement stays pending for the next
    // call.
    if (!resizeWindow && (tw == 0 || th == 0)) return;
    view_->SetArea(ScaleRectPercent(text, scale));
    secondArea = text;
    // The change is now accounted for; branches below that alter the box mark the text as dirty
    // again.
    dirty_.page = -1;
    view_->verticalOffset = 0;
    if (IsOutlineMode()) return;

    const bool hasParent = window_ && window_->HasParent();
    if (settings.mode == 1) {
        // A growing text box: never shorter than where the host put it.
        const RECT& p = placement;
        if (Height(p) < th) {
            if (window_) {
                window_->Move(RECT{p.left, p.top, p.left + Width(p), p.top + th}, true);
                window_->Invalidate(nullptr, true);
            }
            Notify(kNotifyResized, static_cast<WPARAM>(Width(p)), th);
        } else if (Height(p) > th) {
            const int spare = Height(p) - th;
            // Spare height goes above the text: all of it for flag 0x10, half for 0x20, none
            // otherwise. A box of 100 with a text of 60 gives offsets 40, 20 and 0.
            view_->verticalOffset = (flags & 0x10) ? spare : (flags & 0x20) ? spare / 2 : 0;
        }
    }

    RECT next = reference;
    // With this flag the box keeps its size whatever the text measures. A mismatch only marks the
    // text as dirty from its start and, when resizing the window, informs the host.
    if (settings.flags & 0x4) {
        if (th != Height(reference) || tw != Width(reference)) {
            dirty_ = TextPos{};
            if (resizeWindow) {
                lastParagFlags_ = flags;
                Notify(kNotifyResized, static_cast<WPARAM>(Width(reference)), Height(reference));
            }
        }
        return;
    }
    // With this flag the width is fixed and the box only grows in height. A shorter text leaves
    // the box alone and is shifted inside it by verticalOffset.
    if (settings.flags & 0x2) {
        if (th != Height(reference)) {
            if (th < Height(reference)) {
                const int spare = Height(reference) - th;
                if (flags & 0x10) view_->verticalOffset = spare;
                else if (flags & 0x20) view_->verticalOffset = spare / 2;
            } else if (flags & 0x10) {
                next.top = reference.bottom - th;
            } else if (flags & 0x20) {
                // Growth is shared between top and bottom. A box from 100 to 150 with a text
                // height of 80 gets top 100 - 30 / 2 = 85 and bottom 165.
                next.top = reference.top - (th - Height(reference)) / 2;
                next.bottom = next.top + th;
            } else {
                next.bottom = reference.top + th;
            }
        }
    } else {
        const RECT& p = placement;
        const uint16_t last = lastParagFlags_;
        // Masking out the vertical group leaves the horizontal alignment and the other bits, so a
        // purely vertical change does not move the box sideways; the next line does the reverse.
        const bool sameHorizontal = ((flags ^ last) & 0xFFFF & ~kVerticalGroup) == 0;
        const bool sameVertical = ((flags ^ last) & 0xFFFF & ~kHorizontalGroup) == 0;
        const bool right = (flags & 0x02) != 0, centred = !right && (flags & 0x04) != 0;
        // Neither the width nor the relevant flags changed, so the horizontal edges stay and are
        // not recomputed from the alignment.
        if (tw == Width(reference) && sameHorizontal) {
            next.left = reference.left;
            next.right = reference.right;
        } else {
            int left = reference.left;
            if (tw == Width(reference) && resizeWindow) {
                left = right ? p.right - tw : centred ? p.left + (Width(p) - tw) / 2 : p.left;
            } else if (tw == Width(reference)) {
                left = right ? reference.right - tw : centred ? reference.left + (Width(reference) - tw) / 2
                                                              : reference.left;
            } else {
                // The width changed, and the alignment decides which point stays put. For right
                // alignment, a reference from 100 to 300 and a text width of 150 give left 150,
                // keeping the right edge at 300.
                left = right ? reference.right - tw : centred ? p.left + (Width(p) - tw) / 2 : reference.left;
            }
            next.left = left;
            next.right = left + tw;
        }
        const bool bottom = (flags & 0x10) != 0, middle = !bottom && (flags & 0x20) != 0;
        if (th == Height(reference) && sameVertical) {
            next.top = reference.top;
            next.bottom = reference.bottom;
        } else if (th == Height(reference) && resizeWindow) {
            next.left = reference.left;
            next.right = reference.right;
            if (bottom) {
                next.top = p.bottom - th;
                next.bottom = p.bottom;
            } else if (middle) {
                // Centres within `placement`: from 0 to 100 with a text height of 60, bottom is
                // 100 + (60 - 100) / 2 = 80 and top is 20.
                next.bottom = p.bottom + (p.top + th - p.bottom) / 2;
                next.top = next.bottom - th;
            } else {
                next.top = p.top;
                next.bottom = p.top + th;
            }
        } else if (bottom) {
            next.bottom = reference.bottom;
            next.top = next.bottom - th;
        } else if (middle) {
            next.bottom = reference.bottom + (reference.top + th - reference.bottom) / 2;
            next.top = next.bottom - th;
        } else {
            next.top = reference.top;
            next.bottom = reference.top + th;
        }
    }
    lastParagFlags_ = flags;
    // An unchanged box ends the work here, which also ends the cycle of resizing and measuring
    // again.
    if (next == reference) return;
    // The wrap width is in unscaled text units, so it takes `widest` and not the scaled `tw`.
    if (Width(next) != Width(reference)) settings.wrapWidth = widest;
    dirty_ = TextPos{};
    view_->InvalidateLayouts(-1, -1, false);
    if (!hasParent) return;
    // When the starting point was `placement`, the result is stored there too, so the next call
    // compares against the box as it now is.
    if (!resizeWindow) placement = next;
    window_->Move(next, true);
    Notify(kNotifyResized, static_cast<WPARAM>(Width(next)), Height(next));
    if (!resizeWindow) RelayoutAndInvalidate(true, nullptr, false);
}

// Only the client width matters here; the height follows from the new layout. Without a window
// there is no size to read.
void ZTextEdit::OnSizeRelayout() {
    if (!window_) return;
    SetTextWidth(window_->ClientSize().cx);
    view_ ? view_->InvalidateLayouts(-1, -1, false) : void();
    dirty_ = TextPos{};
    RelayoutAndInvalidate(true, nullptr, false);
}

// Painting.

void ZTextEdit::PaintAll(KPainter* painter, const RECT& update) {
    if (!painter || !view_) return;
    painter->SetAntiAlias(FALSE);
    painter->FillSolidRect(&update, view_->settings.background, 0);
    painter->SetAntiAlias(TRUE);
    // Sets the changed position back to the start, so the next AutoSize measures the whole text.
    dirty_ = TextPos{};
    bool first = true;
    for (int pg = 0; pg < view_->PageCount(); ++pg) {
        ZTextViewPage* vp = view_->GetPage(pg);
        if (!vp) continue;
        for (int o = 0; o < vp->ObjectCount(); ++o) {
            ZTextViewObject* object = vp->GetObject(o);
            if (!object) break;
            // The vertical offset belongs to the first object met, even if that one is skipped
            // below; later objects are drawn without it.
            const int yOffset = first ? view_->verticalOffset : 0;
            first = false;
            // A skipped object lets the loop go on, whereas a missing object or document ends its
            // page but not the remaining pages.
            if (object->flags & ZTextViewObject::kSkipped) continue;
            if (!object->doc()) break;
            PaintObject(painter, object, update, yOffset);
        }
    }
}

void ZTextEdit::PaintObject(KPainter* painter, ZTextViewObject* object, const RECT& update, int yOffset) {
    if (!painter || !object || !object->doc() || !view_) return;
    ZTextViewSettings& settings = view_->settings;
    ZTextFormatCache& cache = object->cache;
    painter->SetBkMode(1);
    // Each indent level has its own running number, and each object starts from zero. A counter
    // holds the number already reached, so 4 stands for a paragraph that is fifth.
    int counters[6]{};
    int prevLevel = 0, prevBullet = 0;
    const int scale = ScaleByDpi(settings.dpi, settings.zoom);
    const TextPos caretPos = caret_ ? caret_->GetPosition() : TextPos{-1, -1, -1, -1};
    const int caretArgs[4]{caretPos.page, caretPos.object, caretPos.parag, caretPos.ch};
    for (ZTextEditParag* p = object->doc()->first(); p; p = p->next()) {
        const int level = std::clamp(p->GetIndentLevel(), 0, 4);
        const bool numbered = p->GetBulletType() == 2;
        // Paragraphs without a current layout are formatted here, since their rectangle is needed
        // for culling below.
        if (!cache.IsLaidOut(p)) p->Format(painter, &cache, &settings, counters[level]);
        if (numbered) {
            const int start = p->format().startNumber;
            // A deeper level or a paragraph after an unnumbered one begins a new list. Start
            // number 5 sets the counter to 4, and it becomes 5 after the paragraph. Coming back
            // from a deeper level is not a new list, so the outer counter carries on.
            if (prevLevel < level || prevBullet != 2)
                counters[level] = start ? start - 1 : 0;
            else if (start != 0 && start != counters[level] + 1)
                counters[level] = start - 1;
        }
        // Each object is culled where it is drawn: at its own offset.
        RECT r = ScaleRectPercent(cache.ParagRect(p), scale);
        r.top += yOffset;
        r.bottom += yOffset;
        bool draw = !RectIsEmpty(r);
        if (draw) {
            // Widened by one unit on each side so that a paragraph touching the edge of the update
            // area is still drawn. An empty update area means draw everything.
            r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
            if (!RectIsEmpty(update)) draw = !RectIsEmpty(RectIntersection(r, update));
        }
        if (draw) {
            p->SetDirty(false);
            p->SetLayoutPos(0, 0, yOffset, &cache);
            p->Paint(painter, &update, true, counters[level], &cache, &settings, caretArgs);
        }
        // The counters advance outside the drawing test, so paragraphs culled above still count
        // and the visible ones keep their numbers.
        if (!numbered) {
            counters[level] = 0;
        } else if (p->GetCharCount() > 0) {
            // An empty numbered paragraph does not use up a number. On reaching 999 the counter
            // falls back to 0.
            if (++counters[level] > 998) counters[level] = 0;
        }
        prevLevel = level;
        prevBullet = p->GetBulletType();
    }
}

int ZTextEdit::CollectParagRects(std::vector<CSlideObjectAction>& regions) {
    if (!view_ || IsOutlineMode()) return 0;
    ZTextViewObject* object = view_->ObjectAt(0, 0);
    if (!object || !object->doc()) return 0;
    int added = 0;
    for (ZTextEditParag* p = object->doc()->first(); p; p = p->next()) {
        // The regions are wanted in the host's coordinates, so the placement's corner is used
        // here; PaintObject sets the position again with origin 0, 0 before it draws.
        p->SetLayoutPos(placement.left, placement.top, view_->verticalOffset, &object->cache);
        added += p->CollectLinkRegions(regions, &object->cache, &view_->settings);
    }
    return added;
}

void ZTextEdit::SetBackgroundColour(COLORREF colour) {
    if (view_) view_->SetBackground(colour);
}

// Whole-text formatting and the plain text.

void ZTextEdit::SetPlainText(const KWString& text) {
    ZTextViewObject* object = GetViewObject(0, 0);
    if (!object || !object->doc() || !view_) return;
    object->doc()->SetPlainText(text, &object->cache, &view_->settings);
    if (IsVisible()) {
        // The old caret position may lie beyond the new text, so the caret goes back to the start.
        if (caret_) caret_->SetPosition(TextPos{});
        window_->Invalidate(nullptr, false);
        NotifyTextChanged();
    }
}

// Joins the texts of all objects in page order. With `wide` the result is appended to what it
// already holds and the returned string is empty; without it the text comes back converted to
// ANSI.
base::KString ZTextEdit::GetAllText(KWString* wide, bool withBullets) const {
    KWString all;
    if (view_)
        for (int pg = 0; pg < view_->PageCount(); ++pg)
            if (ZTextViewPage* vp = view_->GetPage(pg))
                for (int o = 0; o < vp->ObjectCount(); ++o)
                    if (ZTextViewObject* object = vp->GetObject(o); object && object->doc())
                        all.Append(object->doc()->GetAllText(nullptr, withBullets));
    if (wide) {
        wide->Append(all);
        return base::KString();
    }
    return all.ToAnsi();
}

KWString ZTextEdit::GetAllTextW(bool withBullets) const {
    KWString out;
    GetAllText(&out, withBullets);
    return out;
}

ZCharFormat* ZTextEdit::GetTypingFormat() const { return caret_ ? caret_->GetCharFormat(false) : nullptr; }

void ZTextEdit::UpdateCaretFormat() {
    if (!caret_) return;
    ZTextEditParag* p = caret_->GetParag();
    if (!p) return;
    const int ch = caret_->GetPosition().ch;
    // Typing continues the format of the character before the caret: position 5 looks at index 4,
    // position 0 at index 0. The clamp keeps a position past the end on the last character, and an
    // empty paragraph uses its own format.
    ZCharFormat* at = p->GetCharCount() == 0 ? p->paragFormat()
                                              : p->chars().At(std::clamp(ch > 0 ? ch - 1 : 0, 0, p->GetCharCount() - 1)).format;
    if (!at) return;
    ZCharFormat* typing = caret_->GetCharFormat(false);
    if (!typing || typing->GetKey() != at->GetKey()) {
        // A linked format types on as its copy without the link.
        if (at->link() && pool_) at = pool_->Acquire(at->GetAttrib(), at->GetColour(), 0);
        caret_->SetCharFormat(at);
        typing = at;
    }
    if (!typing) return;
    ZCharAttrib attrib = typing->GetAttrib();
    ZTextColour colour = typing->GetColour();
    // The message carries the address of a local variable, so it is valid only while Notify runs;
    // a receiver that needs the value later must copy it.
    Notify(kNotifyCharAttrib, reinterpret_cast<WPARAM>(&attrib), 0);
    Notify(kNotifyColour, reinterpret_cast<WPARAM>(&colour), 0);
    Notify(kNotifyParagFlags, NormalizeParagFlags(p->format().flags), 0);
    Notify(kNotifyBullet, p->GetBulletType(), 0);
}

void ZTextEdit::ApplyCharFormatAll(ZCharFormat* format, uint32_t mask) {
    if (!format || !view_) return;
    for (int pg = 0; pg < view_->PageCount(); ++pg)
        if (ZTextViewPage* vp = view_->GetPage(pg))
            for (int o = 0; o < vp->ObjectCount(); ++o)
                if (ZTextViewObject* object = vp->GetObject(o); object && object->doc())
                    object->doc()->ApplyCharFormatAll(format, mask, &object->cache, &view_->settings);
    // The caret takes the format too, through the pool, so that text typed next matches what was
    // just applied.
    if (caret_ && pool_) caret_->SetCharFormat(pool_->AcquireCopy(format));
    if (IsVisible()) {
        RelayoutAndInvalidate(true, nullptr, false);
        UpdateCaretFormat();
    }
}

void ZTextEdit::ApplyAttribAll(const ZCharAttrib& attrib) {
    if (!view_) return;
    for (int pg = 0; pg < view_->PageCount(); ++pg)
        if (ZTextViewPage* vp = view_->GetPage(pg))
            for (int o = 0; o < vp->ObjectCount(); ++o)
                if (ZTextViewObject* object = vp->GetObject(o); object && object->doc())
                    object->doc()->ApplyCharAttribAll(attrib, &object->cache, &view_->settings);
    if (IsVisible()) {
        RelayoutAndInvalidate(true, nullptr, false);
        UpdateCaretFormat();
    }
}

void ZTextEdit::ApplyColourAll(const ZTextColour& colour) {
    if (!view_) return;
    for (int pg = 0; pg < view_->PageCount(); ++pg)
        if (ZTextViewPage* vp = view_->GetPage(pg))
            for (int o = 0; o < vp->ObjectCount(); ++o)
                if (ZTextViewObject* object = vp->GetObject(o); object && object->doc()) {
                    object->doc()->ApplyColourAll(colour, &object->cache, &view_->settings);
                    // Bullets have a colour of their own and would otherwise keep the old one.
                    object->doc()->SetBulletColourAll(colour, &object->cache, &view_->settings);
                }
    if (IsVisible()) {
        RelayoutAndInvalidate(true, nullptr, false);
        UpdateCaretFormat();
    }
}

bool ZTextEdit::GetCaretParagFormat(ZParagFormat& out) const {
    if (!caret_) return false;
    ZTextDoc* doc = nullptr;
    ZTextEditParag* p = caret_->GetParag(&doc);
    if (!p || !doc) return false;
    out = p->format();
    // The vertical group belongs to the whole text: the first paragraph holds it.
    const uint16_t vertical = doc->first() ? doc->first()->format().flags & kVerticalGroup : 0;
    out.flags = static_cast<uint16_t>((out.flags & ~kVerticalGroup) | vertical);
    // Reports the number the paragraph actually has in its list, not the stored start number,
    // limited to what 16 bits can hold.
    out.startNumber = static_cast<uint16_t>(std::clamp(doc->GetListNumber(p), 0, 0xFFFF));
    return true;
}

uint16_t ZTextEdit::GetCaretParagFlags() const {
    ZParagFormat f;
    // The fallback 9 has none of the bits 0x02, 0x04, 0x10 and 0x20, so AutoSize then keeps the
    // left and top edges in place.
    return GetCaretParagFormat(f) ? f.flags : uint16_t{9};
}

// Formats the whole text, the selected paragraphs or the caret's paragraph, in that order of
// preference. dirty_ is set to the earliest place affected so that the relayout below starts
// there. Nothing happens without a caret, even for the whole text.
void ZTextEdit::ApplyParagFormat(const ZParagFormat* format, uint32_t mask, bool wholeText, bool recordUndo) {
    if (!format || !view_ || !caret_) return;
    if (recordUndo) RecordUndo(6);
    if (wholeText) {
        dirty_ = TextPos{};
        for (int pg = 0; pg < view_->PageCount(); ++pg)
            if (ZTextViewPage* vp = view_->GetPage(pg))
                for (int o = 0; o < vp->ObjectCount(); ++o)
                    if (ZTextViewObject* object = vp->GetObject(o); object && object->doc())
                        object->doc()->ApplyParagFormat(*format, mask, object->doc()->first(), object->doc()->last(),
                                                        &object->cache, &view_->settings);
    } else if (view_->HasSelection(0)) {
        TextPos a, b;
        view_->SelectionStart(0, a);
        view_->SelectionEnd(0, b);
        // The selection's ends may come in either order, so the earlier of the two becomes the
        // dirty position.
        dirty_ = ComparePositions(a, b, true) > 0 ? b : a;
        ForSelectedTexts(*view_, [&](ZTextDoc* doc, ZTextViewObject* object, ZTextEditParag* first, ZTextEditParag* last) {
            doc->ApplyParagFormat(*format, mask, first, last, &object->cache, &view_->settings);
        });
    } else {
        ZTextDoc* doc = nullptr;
        ZTextViewObject* object = nullptr;
        ZTextEditParag* p = caret_->GetParag(&doc, &object);
        if (!p || !doc || !object) return;
        dirty_ = caret_->GetPosition();
        doc->ApplyParagFormat(*format, mask, p, p, &object->cache, &view_->settings);
        // Vertical alignment holds for the whole text, so it is set on the document even though
        // only the caret's paragraph takes the other fields.
        if ((mask & 0x0002) && (format->flags & kVerticalGroup))
            doc->SetFormatAll(static_cast<uint16_t>(format->flags & kVerticalGroup), &object->cache,
                              &view_->settings);
    }
    // Hidden only after the last early return, so each hide is matched by the show at the end.
    ShowCaret(false);
    if (!IsOutlineMode()) RelayoutAndInvalidate(true, nullptr, false);
    if (IsVisible()) {
        caret_->Reset();
        if (ZTextEditParag* p = caret_->GetParag()) Notify(kNotifyBullet, p->GetBulletType(), 0);
        NotifyTextChanged();
    }
    ShowCaret(true);
}

void ZTextEdit::SetParagFormatAll(const ZParagFormat& format, bool recordUndo) {
    ApplyParagFormat(&format, 0x3F3F, true, recordUndo);
}

void ZTextEdit::SetZoomPercent(int percent) {
    if (!view_) return;
    view_->SetZoom(percent);
    RelayoutAndInvalidate(true, nullptr, false);
}

// Unlike SetZoomPercent, this resets the caret and drops every layout before the new zoom is set.
void ZTextEdit::SetZoom(int percent) {
    if (!view_) return;
    if (caret_) caret_->Reset();
    view_->InvalidateLayouts(-1, -1, false);
    SetZoomPercent(percent);
}

// Keeps the left edge and moves the right one: left 10 with width 200 gives right 210. It only
// marks the text for layout; the relayout itself is up to the caller, as in OnSizeRelayout.
void ZTextEdit::SetTextWidth(int width) {
    if (!view_) return;
    RECT area = view_->GetArea();
    area.right = area.left + width;
    view_->SetArea(area);
    view_->InvalidateLayouts(-1, -1, false);
    dirty_ = TextPos{};
}

void ZTextEdit::Redraw() { RelayoutAndInvalidate(false, nullptr, false); }

}  // namespace richtext
