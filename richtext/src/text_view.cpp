/*
 * Keeps the pages and text objects of a text view, the numbered selections across them, and a
 * caret that moves and edits in them. A position names page, object, paragraph and character;
 * ParagAt turns it into a paragraph and its layout cache, and NextParagraph and PrevParagraph
 * carry it over the borders of texts. Selections live twice, as a pair of positions in the view
 * and as marks in each object's cache, so both must change together. The caret stores only a
 * position and looks its paragraph up afresh for each operation. Vertical moves aim at the x that
 * RememberX stored, and they need a finished layout to find a character there.
 */
#include "richtext/text_view.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "docmodel/records.h"
#include "richtext/src/text_style_entry.h"

using docmodel::KWString;

namespace richtext {

// Compares page first, then object, paragraph and, if asked, character, and gives -1, 0 or 1. Page
// 0, object 5 therefore comes before page 1, object 0. Without withChar, two positions in one
// paragraph are equal.
int ComparePositions(const TextPos& a, const TextPos& b, bool withChar) {
    auto cmp = [](int x, int y) { return x > y ? 1 : x < y ? -1 : 0; };
    if (int c = cmp(a.page, b.page)) return c;
    if (int c = cmp(a.object, b.object)) return c;
    if (int c = cmp(a.parag, b.parag)) return c;
    return withChar ? cmp(a.ch, b.ch) : 0;
}

// Space and most ASCII punctuation divide words, while digits, letters and both straight quotes
// (0x22 and 0x27) do not, so "don't" is one word to WordLeft and WordRight.
bool IsWordDelimiter(char16_t ch) {
    if ((ch >= u'a' && ch <= u'z') || (ch >= 0x00F8 && ch <= 0xFEFE)) return false;
    static constexpr std::pair<char16_t, char16_t> kRanges[] = {
        {0x01, 0x21}, {0x23, 0x26}, {0x28, 0x2F}, {0x3A, 0x40}, {0x5B, 0x60}, {0x7B, 0x7E},
        {0xA1, 0xA7}, {0xA9, 0xB3}, {0xB5, 0xB7}, {0xB9, 0xBF}, {0xF7, 0xF7}, {0x060C, 0x060C},
        {0x061B, 0x061B}, {0x061F, 0x061F}, {0xFEFF, 0xFEFF},
    };
    for (const auto& [lo, hi] : kRanges)
        if (ch >= lo && ch <= hi) return true;
    return false;
}

// Pages and objects.

ZTextViewObject* ZTextViewPage::GetObject(int n) const {
    auto it = objects_.find(n);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Ownership passes to the caller and the number is freed; the remaining objects keep their
// numbers, so a gap can stay behind.
std::unique_ptr<ZTextViewObject> ZTextViewPage::TakeObject(int n) {
    auto it = objects_.find(n);
    if (it == objects_.end()) return nullptr;
    auto o = std::move(it->second);
    objects_.erase(it);
    return o;
}

// View.

ZTextView::ZTextView() = default;

ZTextViewPage* ZTextView::AddPage() {
    // One past the highest key, not the number of pages: with keys 0 and 3 the new page gets 4.
    const int key = pages_.empty() ? 0 : pages_.rbegin()->first + 1;
    auto& slot = pages_[key];
    slot = std::make_unique<ZTextViewPage>();
    return slot.get();
}

ZTextViewPage* ZTextView::GetPage(int n) const {
    auto it = pages_.find(n);
    return it == pages_.end() ? nullptr : it->second.get();
}

ZTextViewObject* ZTextView::ObjectAt(int page, int object) const {
    ZTextViewPage* p = GetPage(page);
    return p ? p->GetObject(object) : nullptr;
}

// Gives null if the page, object, text or paragraph is missing, and then leaves doc and cache
// unwritten. The cache pointer leads into the view object, so it must not outlive that object.
ZTextEditParag* ZTextView::ParagAt(const TextPos& pos, ZTextDoc** doc, ZTextFormatCache** cache) const {
    ZTextViewObject* o = ObjectAt(pos.page, pos.object);
    if (!o || !o->doc()) return nullptr;
    ZTextEditParag* p = o->doc()->FindParagById(pos.parag);
    if (!p) return nullptr;
    if (doc) *doc = o->doc();
    if (cache) *cache = &o->cache;
    return p;
}

// Tries the next paragraph of the same text, then the first paragraph of the next usable object.
// From page 0, object 2 it looks at object 3 onward and then at page 1 from object 0. If nothing
// follows, it returns null and pos stays as it was. Within one text pos.ch is carried along
// unchanged, so a caller that needs a character must set it.
ZTextEditParag* ZTextView::NextParagraph(TextPos& pos, ZTextDoc** doc, ZTextFormatCache** cache) const {
    if (ZTextEditParag* p = ParagAt(pos)) {
        if (p->next()) {
            pos.parag = p->next()->GetIndex();
            return ParagAt(pos, doc, cache);
        }
    }
    for (int page = pos.page; page < PageCount(); ++page) {
        ZTextViewPage* pg = GetPage(page);
        if (!pg) continue;
        for (int obj = page == pos.page ? pos.object + 1 : 0; obj < pg->ObjectCount(); ++obj) {
            ZTextViewObject* o = pg->GetObject(obj);
            // Objects marked as skipped, and those without a text or a paragraph, are passed over.
            if (!o || (o->flags & ZTextViewObject::kSkipped) || !o->doc() || !o->doc()->first()) continue;
            pos = TextPos{page, obj, o->doc()->first()->GetIndex(), 0};
            return ParagAt(pos, doc, cache);
        }
    }
    return nullptr;
}

ZTextEditParag* ZTextView::PrevParagraph(TextPos& pos, ZTextDoc** doc, ZTextFormatCache** cache) const {
    if (ZTextEditParag* p = ParagAt(pos)) {
        if (p->prev()) {
            pos.parag = p->prev()->GetIndex();
            return ParagAt(pos, doc, cache);
        }
    }
    for (int page = pos.page; page >= 0; --page) {
        ZTextViewPage* pg = GetPage(page);
        if (!pg) continue;
        for (int obj = page == pos.page ? pos.object - 1 : pg->ObjectCount() - 1; obj >= 0; --obj) {
            ZTextViewObject* o = pg->GetObject(obj);
            if (!o || (o->flags & ZTextViewObject::kSkipped) || !o->doc() || !o->doc()->last()) continue;
            pos = TextPos{page, obj, o->doc()->last()->GetIndex(), 0};
            return ParagAt(pos, doc, cache);
        }
    }
    return nullptr;
}

template <class F>
void ZTextView::ForRange(TextPos a, TextPos b, F&& f) const {
    // The ends may come in either order, since a selection can be dragged backwards.
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    TextPos at = a;
    ZTextDoc* doc = nullptr;
    ZTextFormatCache* cache = nullptr;
    ZTextEditParag* p = ParagAt(at, &doc, &cache);
    while (p) {
        // The callback runs before the step to the next paragraph, which looks the current one up
        // again by its position. It must therefore leave that paragraph in place.
        f(p, at, doc, cache);
        // Stopping at or past the end, rather than only on an exact match, ends the walk even if
        // the end paragraph no longer exists.
        if (ComparePositions(at, b, false) >= 0) break;
        p = NextParagraph(at, &doc, &cache);
    }
}

// Starts an empty selection, with both ends at pos. The positions are recorded even if no
// paragraph is found there; only the mark in the cache is then left out.
void ZTextView::BeginSelection(int n, const TextPos& pos) {
    if (HasSelection(n)) ClearSelection(n);
    ZTextFormatCache* cache = nullptr;
    ZTextEditParag* p = ParagAt(pos, nullptr, &cache);
    if (p) {
        const int i = p->GetCharCount() == 0 ? 0 : pos.ch;
        cache->SetSelection(p, n, i, i);
    }
    selections_[n] = CSelectionDoc{pos, pos};
}

void ZTextView::ExtendSelection(int n, const TextPos& end) {
    auto it = selections_.find(n);
    if (it == selections_.end()) return;
    // The old marks go first, while the stored end still tells which paragraphs carry them; a
    // selection that shrinks would otherwise leave marks behind.
    ForRange(it->second.start, it->second.end,
             [&](ZTextEditParag* p, const TextPos&, ZTextDoc*, ZTextFormatCache* cache) { cache->ClearSelection(p, n); });
    // The stored pair keeps its order, start being the fixed end, even when the new end lies
    // before it. The swap below touches only local copies.
    it->second.end = end;
    TextPos a = it->second.start, b = end;
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    ForRange(a, b, [&](ZTextEditParag* p, const TextPos& at, ZTextDoc*, ZTextFormatCache* cache) {
        const bool first = ComparePositions(at, a, false) == 0, last = ComparePositions(at, b, false) == 0;
        // The first paragraph is marked from a.ch, the last up to b.ch, those between in full.
        // From character 3 of a 10-character paragraph, over one of 5, to character 2 of a third,
        // the marks are 3 to 10, 0 to 5 and 0 to 2.
        const int from = first ? a.ch : 0, to = last ? b.ch : p->GetCharCount();
        cache->SetSelection(p, n, std::clamp(from, 0, p->GetCharCount()), std::clamp(to, 0, p->GetCharCount()));
    });
}

// Returns the end where the selection began, which is the later one in a selection made backwards.
// Out is written only when 1 is returned.
int ZTextView::SelectionStart(int n, TextPos& out) const {
    auto it = selections_.find(n);
    if (it == selections_.end()) return 0;
    out = it->second.start;
    return 1;
}

int ZTextView::SelectionEnd(int n, TextPos& out) const {
    auto it = selections_.find(n);
    if (it == selections_.end()) return 0;
    out = it->second.end;
    return 1;
}

int ZTextView::SelectAll(ZTextCaret* caret, int n) {
    // Searching from the back makes the first text found the last one in the view, whose final
    // paragraph gives the end of the selection.
    for (int page = PageCount() - 1; page >= 0; --page) {
        ZTextViewPage* pg = GetPage(page);
        for (int obj = pg ? pg->ObjectCount() - 1 : -1; obj >= 0; --obj) {
            ZTextViewObject* o = pg->GetObject(obj);
            if (!o || !o->doc() || !o->doc()->last()) continue;
            ZTextEditParag* last = o->doc()->last();
            const TextPos end{page, obj, last->GetIndex(), last->GetCharCount()};
            BeginSelection(n, TextPos{});
            ExtendSelection(n, end);
            if (caret) caret->SetPosition(end);
            return 1;
        }
    }
    return 0;
}

int ZTextView::ClearSelection(int n) {
    auto it = selections_.find(n);
    if (it == selections_.end()) return 0;
    ForRange(it->second.start, it->second.end, [&](ZTextEditParag* p, const TextPos&, ZTextDoc*, ZTextFormatCache* cache) {
        for (int k = 0; k < 2; ++k) cache->ClearSelection(p, k);
    });
    // The entry is erased last because its positions tell ForRange where to clear.
    selections_.erase(it);
    return 1;
}

KWString ZTextView::SelectedText(int n) const {
    auto it = selections_.find(n);
    if (it == selections_.end()) return KWString();
    std::u16string out;
    ForRange(it->second.start, it->second.end, [&](ZTextEditParag* p, const TextPos&, ZTextDoc* doc, ZTextFormatCache* cache) {
        out += doc->GetPlainText(n, p, p, cache).View();
        // A paragraph adds a line break only if its selection reaches its end and another
        // paragraph follows in the same text.
        if (cache->SelectionEnd(p, n) >= p->GetCharCount() && p->next()) out += u'\n';
    });
    // The last paragraph may have added a break that was not selected. With "abc" and "def", a
    // selection ending after "c" gives "abc", while one ending before "d" keeps the break and
    // gives "abc\n".
    if (!out.empty() && out.back() == u'\n') {
        TextPos b = it->second.end;
        if (ComparePositions(it->second.start, b, true) > 0) b = it->second.start;
        ZTextEditParag* last = ParagAt(b);
        if (last && b.ch >= last->GetCharCount()) out.pop_back();
    }
    return KWString(std::u16string_view(out));
}

void ZTextView::DeleteSelection(int n, ZTextCaret* caret) {
    auto it = selections_.find(n);
    if (it == selections_.end()) return;
    // Copies, since ClearSelection erases the entry and the caret still needs the lower end
    // afterwards.
    TextPos a = it->second.start, b = it->second.end;
    if (ComparePositions(a, b, true) > 0) std::swap(a, b);
    // Per text: from its first selected paragraph to its last.
    for (int page = a.page; page <= b.page; ++page) {
        ZTextViewPage* pg = GetPage(page);
        if (!pg) continue;
        for (int obj = 0; obj < pg->ObjectCount(); ++obj) {
            const TextPos here{page, obj, 0, 0};
            // Compares page and object alone, so objects before the first selected text or after
            // the last are left out.
            if (ComparePositions(here, TextPos{a.page, a.object, 0, 0}, false) < 0 ||
                ComparePositions(here, TextPos{b.page, b.object, 0, 0}, false) > 0)
                continue;
            ZTextViewObject* o = pg->GetObject(obj);
            if (!o || (o->flags & ZTextViewObject::kSkipped) || !o->doc()) continue;
            ZTextDoc* doc = o->doc();
            // Only the two outer texts are cut at a selected paragraph; a text between them is
            // handed over from its first paragraph to its last.
            ZTextEditParag* first = page == a.page && obj == a.object ? doc->FindParagById(a.parag) : doc->first();
            ZTextEditParag* last = page == b.page && obj == b.object ? doc->FindParagById(b.parag) : doc->last();
            doc->DeleteSelection(n, first, last, &o->cache, &settings);
        }
    }
    ClearSelection(n);
    // The caret goes to the lower end, whichever way the selection was made; SetPosition clamps
    // the character to what is left of the paragraph.
    if (caret) caret->SetPosition(a);
}

// A negative firstPage means the first page and a negative endPage all remaining pages; endPage
// itself is not included, so 1 and 3 cover pages 1 and 2.
void ZTextView::InvalidateLayouts(int firstPage, int endPage, bool syncStyle) {
    if (firstPage < 0) firstPage = 0;
    if (endPage < 0) endPage = PageCount();
    for (int page = firstPage; page < endPage; ++page) {
        ZTextViewPage* pg = GetPage(page);
        if (!pg) continue;
        for (int obj = 0;; ++obj) {
            ZTextViewObject* o = pg->GetObject(obj);
            // Objects are numbered from 0, and the walk over a page ends at the first number
            // without one.
            if (!o) break;
            o->cache.InvalidateAll(o->doc(), syncStyle);
        }
    }
}

// Ends in different paragraphs always span lines. Within one paragraph the layout cache gives the
// line of each end, and the two are compared.
int ZTextView::SelectionSpansLines(int n) const {
    auto it = selections_.find(n);
    if (it == selections_.end()) return 0;
    const TextPos& a = it->second.start;
    const TextPos& b = it->second.end;
    if (ComparePositions(a, b, false) != 0) return 1;
    ZTextFormatCache* cache = nullptr;
    ZTextEditParag* p = ParagAt(a, nullptr, &cache);
    if (!p) return 0;
    int la = 0, lb = 0;
    cache->LineStartOf(p, a.ch, &la);
    cache->LineStartOf(p, b.ch, &lb);
    return la != lb ? 1 : 0;
}

// Caret.

void ZTextCaret::Init(ZTextView* view, ZCharFormatPool* pool) {
    view_ = view;
    pool_ = pool;
    format_ = pool ? pool->GetDefault() : nullptr;
    styleFollow_ = 0;
    Clear();
}

void ZTextCaret::Clear() {
    pos_ = TextPos{};
    rememberedX_ = 0;
    lineEnd_ = false;
    bulletType_ = 0;
    Reset();
}

void ZTextCaret::Reset() {
    saved_ = TextPos{-1, -1, -1, -1};
}

// Returns 0 and falls back to the default position if no paragraph is found. Otherwise the
// character is clamped, so 12 in a paragraph of 5 characters becomes 5, the place after the last
// one.
int ZTextCaret::SetPosition(const TextPos& pos) {
    Reset();
    pos_ = pos;
    lineEnd_ = false;
    ZTextEditParag* p = GetParag();
    if (!p) {
        pos_ = TextPos{};
        return 0;
    }
    pos_.ch = std::clamp(pos_.ch, 0, p->GetCharCount());
    bulletType_ = p->GetBulletType();
    // An empty paragraph has no character to take a look from, so the current typing format stays
    // in force.
    if (p->GetCharCount() > 0) format_ = FormatAtCaret(&styleFollow_);
    return 1;
}

ZTextEditParag* ZTextCaret::GetParag(ZTextDoc** doc, ZTextViewObject** object) const {
    if (!view_) return nullptr;
    // The object is reported even if the paragraph lookup then fails, whereas doc is written only
    // on success.
    if (object) *object = view_->ObjectAt(pos_.page, pos_.object);
    return view_->ParagAt(pos_, doc);
}

ZTextFormatCache* ZTextCaret::GetFormatCache() const {
    ZTextViewObject* o = view_ ? view_->ObjectAt(pos_.page, pos_.object) : nullptr;
    return o ? &o->cache : nullptr;
}

bool ZTextCaret::IsInEmptyBulletParag() const {
    ZTextEditParag* p = GetParag();
    return p && p->GetCharCount() == 0 && p->GetBulletType() != kBulletNone;
}

bool ZTextCaret::IsSplitLocked() const {
    ZTextViewObject* o = view_ ? view_->ObjectAt(pos_.page, pos_.object) : nullptr;
    // Both flags are needed: a locked object that does not own its text can still be split.
    return o && (o->flags & ZTextViewObject::kOwnsDoc) && (o->flags & ZTextViewObject::kSplitLocked);
}

bool ZTextCaret::IsAtEnd() const {
    ZTextEditParag* p = GetParag();
    return p && pos_.ch == p->GetCharCount();
}

void ZTextCaret::SetCharFormat(ZCharFormat* f) {
    if (!f) return;
    format_ = f;
    // A format set explicitly follows no style, so ApplyStyleToTypingFormat will leave it alone.
    styleFollow_ = 0;
}

// Without refresh a format set by SetCharFormat is kept; with it the format is read anew from the
// text at the caret. The pool's default serves when neither yields one.
ZCharFormat* ZTextCaret::GetCharFormat(bool refresh) {
    if (refresh || !format_) format_ = FormatAtCaret(&styleFollow_);
    if (!format_ && pool_) format_ = pool_->GetDefault();
    return format_;
}

ZCharFormat* ZTextCaret::FormatAtCaret(uint32_t* styleFollow) const {
    ZTextEditParag* p = GetParag();
    if (!p) return nullptr;
    const int n = p->GetCharCount();
    // At the end of the paragraph the last character decides: with 5 characters, caret 5 reads
    // character 4. Elsewhere it is the character after the caret.
    const ZParagChar* c = n == 0 ? nullptr : p->GetChar(pos_.ch >= n ? n - 1 : pos_.ch);
    if (!c) {
        if (styleFollow) *styleFollow = 0;
        return p->paragFormat();
    }
    if (styleFollow) *styleFollow = c->styleFollow;
    return c->format;
}

// Does for the typing format what ApplyTextStyle does for characters: the fields with a follow bit
// take the style's values for the paragraph's indent level. It needs a text with an owner, whose
// placeholder kind selects the style.
void ZTextCaret::ApplyStyleToTypingFormat() {
    constexpr uint32_t kAny = kFollowFace | kFollowSize | kFollowBits | kFollowColour;
    ZTextDoc* doc = nullptr;
    ZTextEditParag* p = GetParag(&doc);
    if (!format_ || !(styleFollow_ & kAny) || !p || !doc || !pool_ || !doc->owner()) return;
    StyleLook s;
    if (!LookUpTextStyle(doc, doc->owner()->placeholderKind, p->GetIndentLevel(),
                         StylePage(view_ ? &view_->settings : nullptr), s))
        return;
    ZCharAttrib a = format_->GetAttrib();
    ZTextColour colour = format_->GetColour();
    if (styleFollow_ & kFollowFace) a.SetFaceCode(s.attrib.faceCode());
    if (styleFollow_ & kFollowSize) a.SetPointSize(s.attrib.GetPointSize());
    if (styleFollow_ & kFollowBits) a.SetFlags(static_cast<uint16_t>((a.GetFlags() & ~0xFF) | (s.attrib.GetFlags() & 0xFF)));
    if (styleFollow_ & kFollowColour) colour = s.colour;
    if (ZCharFormat* next = pool_->Acquire(a, colour, format_->link())) {
        format_ = next;
        // The pool keeps its formats; the caret holds none of its own.
        next->Release();
    }
}

// Stores the x that LineUp and LineDown aim for. It stays 0 unless the layout record covers every
// character, because a shorter record would be read past its end.
void ZTextCaret::RememberX() {
    rememberedX_ = 0;
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    ZParaViewAttrib* rec = p && cache ? cache->Record(p->GetIndex()) : nullptr;
    if (p && rec && p->GetCharCount() > 0 && static_cast<int>(rec->charPos.size()) >= p->GetCharCount()) {
        const int n = p->GetCharCount();
        if (pos_.ch >= n)
            rememberedX_ = rec->charPos[size_t(n - 1)].right;
        else if (pos_.ch > 0 && rec->charPos[size_t(pos_.ch)].lineStart)
            rememberedX_ = rec->charPos[size_t(pos_.ch - 1)].left;
        else
            rememberedX_ = rec->charPos[size_t(pos_.ch)].left;
    }
    // The typing format is refreshed from the text at the caret even when there was no layout.
    GetCharFormat(true);
}

// Moving.

void ZTextCaret::MoveLeft() {
    ZTextEditParag* p = GetParag();
    if (!p) return;
    const bool selecting = view_->HasSelection(0);
    // While selecting, position 0 of a paragraph is passed over, so that a step from character 1
    // goes straight to the end of the paragraph before. If there is none, the caret goes to 0.
    if (pos_.ch == 0 || (selecting && pos_.ch == 1)) {
        TextPos at = pos_;
        if (ZTextEditParag* q = view_->PrevParagraph(at, nullptr, nullptr)) {
            at.ch = q->GetCharCount();
            pos_ = at;
        } else if (pos_.ch == 1) {
            pos_.ch = 0;
        }
    } else if (lineEnd_) {
        // With lineEnd_ set the caret stands after character pos_.ch, so dropping the flag alone
        // moves it one place left, to before that character.
        lineEnd_ = false;
    } else {
        --pos_.ch;
    }
    lineEnd_ = false;
}

void ZTextCaret::MoveRight() {
    ZTextEditParag* p = GetParag();
    if (!p) return;
    if (pos_.ch < p->GetCharCount()) {
        ++pos_.ch;
    } else {
        TextPos at = pos_;
        if (ZTextEditParag* q = view_->NextParagraph(at, nullptr, nullptr)) {
            // The counterpart of the rule in MoveLeft: while selecting, the caret enters a
            // paragraph with text behind its first character.
            at.ch = view_->HasSelection(0) && q->GetCharCount() > 0 ? 1 : 0;
            pos_ = at;
        }
    }
    lineEnd_ = false;
}

// Picks the character in from..to whose left edge lies closest to rememberedX_. With left edges 0,
// 10 and 20 and an x of 14 the second wins. An equal distance keeps the earlier character. Without
// a complete layout the answer is 0.
int ZTextCaret::NearestChar(ZTextEditParag* p, ZTextFormatCache* cache, int from, int to) const {
    ZParaViewAttrib* rec = cache ? cache->Record(p->GetIndex()) : nullptr;
    const int n = p->GetCharCount();
    if (!rec || n == 0 || static_cast<int>(rec->charPos.size()) < n) return 0;
    int best = from, bestDist = INT_MAX;
    for (int i = from; i <= to && i < n; ++i) {
        const int d = std::abs(rec->charPos[size_t(i)].left - rememberedX_);
        if (d < bestDist) best = i, bestDist = d;
    }
    return std::min(best, n);
}

void ZTextCaret::LineUp() {
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    if (!p || !cache) return;
    int line = 0;
    cache->LineStartOf(p, pos_.ch, &line);
    // Still inside the paragraph: with lines starting at 0 and 10, a caret on the second line
    // searches characters 0 to 9.
    if (line > 0) {
        const int from = cache->LineMetrics(p, line - 1).start;
        const int to = cache->LineMetrics(p, line).start - 1;
        pos_.ch = NearestChar(p, cache, from, to);
        lineEnd_ = false;
        return;
    }
    TextPos at = pos_;
    ZTextFormatCache* qc = nullptr;
    ZTextEditParag* q = view_->PrevParagraph(at, nullptr, &qc);
    if (!q) return;
    // From the first line the caret goes to the last line of the paragraph before, which may
    // belong to another object and so has its own cache.
    const int lines = qc->LineCount(q);
    at.ch = q->GetCharCount() == 0 || lines == 0
                ? 0
                : NearestChar(q, qc, qc->LineMetrics(q, lines - 1).start, q->GetCharCount() - 1);
    pos_ = at;
    lineEnd_ = false;
}

void ZTextCaret::LineDown() {
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    if (!p || !cache) return;
    int line = 0;
    cache->LineStartOf(p, pos_.ch, &line);
    // A caret flagged as being at a line's end, but numbered as the start of the next, counts as
    // on the upper line; otherwise the move would skip a line.
    if (pos_.ch > 0 && line > 0 && cache->LineMetrics(p, line).start == pos_.ch && lineEnd_) --line;
    auto search = [&](ZTextEditParag* q, ZTextFormatCache* qc, int l) {
        const int count = qc->LineCount(q);
        const int from = qc->LineMetrics(q, l).start;
        const int to = l + 1 < count ? qc->LineMetrics(q, l + 1).start - 1 : q->GetCharCount() - 1;
        ZParaViewAttrib* rec = qc->Record(q->GetIndex());
        // A paragraph not laid out yet has no positions to search.
        if (q->GetCharCount() == 0 || !rec || static_cast<int>(rec->charPos.size()) < q->GetCharCount()) return 0;
        // Only on the last line can the caret stand after the final character without sharing its
        // number with the next line's start. An x at or beyond that character's right edge
        // therefore gives the paragraph's end.
        if (l + 1 >= count && to >= 0 && rememberedX_ >= rec->charPos[size_t(to)].right) return q->GetCharCount();
        return NearestChar(q, qc, from, to);
    };
    if (line + 1 < cache->LineCount(p)) {
        pos_.ch = search(p, cache, line + 1);
        lineEnd_ = false;
        return;
    }
    TextPos at = pos_;
    ZTextFormatCache* qc = nullptr;
    ZTextEditParag* q = view_->NextParagraph(at, nullptr, &qc);
    if (!q) return;
    at.ch = search(q, qc, 0);
    pos_ = at;
    lineEnd_ = false;
}

void ZTextCaret::LineHome() {
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    if (!p || !cache) return;
    if (p->GetCharCount() == 0) {
        pos_.ch = 0;
        return;
    }
    const int start = cache->LineStartOf(p, lineEnd_ && pos_.ch > 0 ? pos_.ch - 1 : pos_.ch, nullptr);
    pos_.ch = std::max(start, 0);
    lineEnd_ = false;
}

void ZTextCaret::LineEnd() {
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    if (!p || !cache) return;
    int line = 0;
    cache->LineStartOf(p, pos_.ch, &line);
    // On the last line the end is the paragraph's end, which needs no flag.
    if (line + 1 >= cache->LineCount(p)) {
        pos_.ch = p->GetCharCount();
        lineEnd_ = false;
        return;
    }
    // The place after a wrapped line has the same number as the next line's start. The caret is
    // therefore put on the line's last character and flagged as standing behind it: with lines
    // starting at 0 and 10 it gets 9 and lineEnd_.
    pos_.ch = cache->LineMetrics(p, line + 1).start - 1;
    lineEnd_ = true;
}

// Stays within the text the caret is in; other objects and pages are not visited.
void ZTextCaret::DocHome() {
    ZTextDoc* doc = nullptr;
    ZTextEditParag* p = GetParag(&doc);
    if (!p) return;
    if (p->GetCharCount() > 0) pos_.parag = doc->first()->GetIndex();
    pos_.ch = 0;
    lineEnd_ = false;
}

void ZTextCaret::DocEnd() {
    ZTextDoc* doc = nullptr;
    ZTextEditParag* p = GetParag(&doc);
    if (!p) return;
    if (p->GetCharCount() > 0) {
        pos_.parag = doc->last()->GetIndex();
        pos_.ch = doc->last()->GetCharCount();
    } else {
        pos_.ch = 0;
    }
    lineEnd_ = false;
}

void ZTextCaret::WordLeft() {
    ZTextEditParag* p = GetParag();
    if (!p) return;
    // At a paragraph's start the move goes to the end of the one before, and nowhere if there is
    // none.
    if (pos_.ch == 0) {
        TextPos at = pos_;
        if (ZTextEditParag* q = view_->PrevParagraph(at, nullptr, nullptr)) {
            at.ch = q->GetCharCount();
            pos_ = at;
        }
        return;
    }
    const int n = p->GetCharCount();
    const int i0 = pos_.ch;
    // Becomes true once a character differs from the one at the caret. At the paragraph's end
    // there is none to compare with, so it starts out true.
    bool changed = i0 >= n;
    const char16_t c0 = i0 < n ? p->GetChar(i0)->ch : 0;
    for (int i = std::min(i0, n - 1); i >= 0; --i) {
        const char16_t ch = p->GetChar(i)->ch;
        if (ch != c0) changed = true;
        if (IsWordDelimiter(ch) && (changed || ch != u' ')) {
            // Normally the caret lands just behind the delimiter: in "one two", from 7, the space
            // at 3 gives 4. A delimiter that is the last character gives its own index instead,
            // since the place behind it is where the caret already stands.
            pos_.ch = changed && i < n - 1 ? i + 1 : i;
            lineEnd_ = false;
            return;
        }
    }
    pos_.ch = 0;
    lineEnd_ = false;
}

void ZTextCaret::WordRight() {
    ZTextEditParag* p = GetParag();
    if (!p) return;
    const int n = p->GetCharCount();
    if (pos_.ch >= n) {
        TextPos at = pos_;
        // With no further paragraph the caret is sent to the end of its text.
        if (view_->NextParagraph(at, nullptr, nullptr)) {
            at.ch = 0;
            pos_ = at;
        } else {
            DocEnd();
        }
        return;
    }
    const char16_t c0 = p->GetChar(pos_.ch)->ch;
    bool changed = false;
    for (int i = pos_.ch; i < n; ++i) {
        const char16_t ch = p->GetChar(i)->ch;
        if (ch != c0) changed = true;
        if (IsWordDelimiter(ch)) {
            // A space is stepped over, so "one two" from 0 gives 4, but other punctuation stops
            // the caret in front of it: "one,two" gives 3. From there the comma is the starting
            // character, and the next move passes it to 4.
            pos_.ch = changed && ch != u' ' ? i : i + 1;
            lineEnd_ = false;
            return;
        }
    }
    pos_.ch = n;
    lineEnd_ = false;
}

// Inserting and deleting.

void ZTextCaret::InsertPlain(const KWString& text, ZCharFormat* format, uint32_t styleFollow) {
    if (text.IsEmpty()) return;
    ZTextEditParag* p = GetParag();
    ZTextFormatCache* cache = GetFormatCache();
    if (!p) return;
    if (p->GetCharCount() == 0) pos_.ch = 0;
    // A caret flagged at a line's end stands behind its character, so the text must go in one
    // place further on.
    if (lineEnd_ && pos_.ch < p->GetCharCount()) ++pos_.ch;
    const int at = pos_.ch;
    const int n = p->InsertText(at, text, cache, &view_->settings, nullptr);
    pos_.ch += n;
    // The format is applied after the insertion, to exactly the characters InsertText reported as
    // added.
    p->SetCharFormat(at, n, format, cache, &view_->settings, 0xFFFFFFFFu, styleFollow);
}

// Text without line breaks goes in as one piece. Otherwise each line break splits the paragraph,
// so "ab\r\ncd" puts "ab" at the caret and "cd" at the start of the next paragraph. Without a
// given format each piece takes its own from the text around it.
void ZTextCaret::InsertText(const KWString& text, ZCharFormat* format, uint32_t styleFollow) {
    if (text.IsEmpty()) return;
    const bool given = format != nullptr;
    if (!format) format = GetCharFormat(false);
    if (text.Find(u'\n') < 0) {
        InsertPlain(text, format, styleFollow);
        GetCharFormat(true);
        return;
    }
    std::u16string_view rest = text.View();
    bool firstPart = true;
    int partStart = 0;
    ZTextEditParag* partParag = nullptr;
    ZCharFormat* partFormat = format;
    while (true) {
        const size_t lf = rest.find(u'\n');
        std::u16string_view part = rest.substr(0, lf);
        while (!part.empty() && (part.back() == u'\r' || part.back() == u'\n')) part.remove_suffix(1);
        if (!firstPart) {
            // In a split-locked text this does nothing, and the pieces run on in the same
            // paragraph.
            SplitParagraph(true);
            if (partParag) {
                const int len = std::min(partParag->GetCharCount() - partStart,
                                         static_cast<int>(partParag->GetCharCount()) + 1);
                partParag->SetCharFormat(partStart, len, partFormat, GetFormatCache(), &view_->settings, 0xFFFFFFFFu,
                                         styleFollow);
            }
        }
        firstPart = false;
        ZTextEditParag* p = GetParag();
        if (!p) return;
        partParag = p;
        partStart = pos_.ch;
        if (!given) {
            // Typed text continues the look of the character before the caret, or of the first one
            // at the paragraph's start. If there is no such character, the pool's default is used.
            const ZParagChar* before = p->GetChar(pos_.ch > 0 ? pos_.ch - 1 : 0);
            partFormat = before ? before->format : (pool_ ? pool_->GetDefault() : nullptr);
        }
        InsertPlain(KWString(part), partFormat, styleFollow);
        if (lf == std::u16string_view::npos) break;
        rest = rest.substr(lf + 1);
    }
    if (partParag) {
        const int extra = pos_.ch >= partParag->GetCharCount() ? 1 : 0;
        partParag->SetCharFormat(partStart, pos_.ch - partStart + extra, partFormat, GetFormatCache(),
                                 &view_->settings, 0xFFFFFFFFu, styleFollow);
    }
    GetCharFormat(true);
}

void ZTextCaret::SplitParagraph(bool renumber) {
    ZTextDoc* doc = nullptr;
    ZTextViewObject* object = nullptr;
    ZTextEditParag* p = GetParag(&doc, &object);
    if (!p || !object || IsSplitLocked()) return;
    ZTextFormatCache* cache = &object->cache;
    ZTextViewSettings* settings = &view_->settings;
    // Read before any character moves, while the caret still points at the look that the new
    // paragraph is to carry on.
    format_ = FormatAtCaret(&styleFollow_);
    p->Invalidate(0, cache, settings, false);
    p->SetDirty(true);
    const int n = p->GetCharCount();
    ZTextEditParag* fresh = nullptr;
    // At the start of a paragraph with text the new, empty paragraph goes in front, and the caret
    // stays with its text. The index is read again because the insertion may have shifted it.
    if (pos_.ch == 0 && n > 0) {
        fresh = doc->NewParag(p->prev(), p, renumber);
        fresh->SetParagFormat(format_);
        pos_.parag = p->GetIndex();
    } else if (pos_.ch >= n) {
        fresh = doc->NewParag(p, p->next(), renumber);
        fresh->SetParagFormat(format_);
        pos_.parag = fresh->GetIndex();
        pos_.ch = 0;
    } else {
        // In the middle the tail moves over: "hello" split at 2 leaves "he" and starts a new
        // paragraph "llo", with the caret at its start. The tail is copied before Truncate cuts it
        // from the old paragraph.
        fresh = doc->NewParag(p, p->next(), renumber);
        // The moved characters keep their formats and their links.
        for (int i = pos_.ch; i < n; ++i) {
            const ZParagChar& c = p->chars().At(i);
            const int at = fresh->GetCharCount();
            fresh->chars().Insert(at, std::u16string_view(&c.ch, 1), c.format, c.styleFollow);
            fresh->chars().At(at).linkId = c.linkId;
            fresh->SetParagFormat(c.format);
        }
        p->chars().Truncate(pos_.ch);
        pos_.parag = fresh->GetIndex();
        pos_.ch = 0;
    }
    ZParagFormat f = p->format();
    // The new paragraph shares the old one's format except for the start number, which stays with
    // the old one alone.
    f.startNumber = 0;
    fresh->SetFormatRecordRaw(f);
    fresh->Invalidate(0, cache, settings, false);
    fresh->SetDirty(true);
    if (ZTextEditParag* here = GetParag()) bulletType_ = here->GetBulletType();
    // The negative bounds cover every page, so all layouts are dropped, not just the two
    // paragraphs'.
    view_->InvalidateLayouts(-1, -1, true);
}

// Deletes the character behind the caret or, at the paragraph's end, joins the next paragraph on.
// Only a paragraph of the same text can be joined. Returns 0 when there was nothing to delete.
int ZTextCaret::DeleteForward() {
    Reset();
    ZTextViewObject* object = nullptr;
    ZTextEditParag* p = GetParag(nullptr, &object);
    if (!p || !object) return 0;
    // With lineEnd_ set the caret stands behind character pos_.ch, so the one to delete is the
    // next.
    const int at = lineEnd_ && pos_.ch < p->GetCharCount() ? pos_.ch + 1 : pos_.ch;
    if (at < p->GetCharCount()) {
        p->DeleteChars(at, 1, &object->cache, &view_->settings, true);
        return 1;
    }
    if (!p->next()) return 0;
    p->MergeNext(p->next(), &object->cache, &view_->settings);
    return 1;
}

}  // namespace richtext
