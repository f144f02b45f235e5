/*
 * Keeps a rich text as a linked list of paragraphs and runs the operations that span them: plain
 * text in and out, list numbering, range formatting, deletion, fields, layout and painting. A map
 * owns the paragraphs, while their links and index numbers give the order. Layout lives in a
 * separate cache whose records are looked up by index, so indexes must match the list before the
 * cache is used, and Paint skips paragraphs without a record. List numbers are recounted from the
 * first paragraph by ListCounter, and ExpandFields swaps field codes for values that RestoreFields
 * turns back.
 */
#include "richtext/text_doc.h"

#include <algorithm>
#include <cmath>

#include "docmodel/context.h"
#include "docmodel/designs.h"
#include "docmodel/velmar_doc.h"
#include "render/painter.h"
#include "render/seams.h"
#include "richtext/src/bullets.h"

using render::KPainter;

using docmodel::KWString;

namespace richtext {

namespace {

constexpr IndentPair kDefaultIndents[ZTextDoc::kLevels] = {{0, 5}, {6, 11}, {12, 17}, {18, 23}, {24, 29}};

// Levels index the indent table and the list counters, so an out-of-range level is pulled to the
// nearest valid one before use: -1 becomes 0, and anything too deep becomes the last level.
int ClampLevel(int level) {
    return std::clamp(level, 0, ZTextDoc::kLevels - 1);
}

// Indents: 2.5 mm units to document units (16384 a 25.4 mm inch), then to pixels.
int IndentToPixels(int v, int zoom, bool outlineNumbers) {
    if (v == 0) return 0;
    // Rounding to whole document units comes first and truncation to pixels last. At 96 dpi and
    // zoom 100, v = 5 is 12.5 mm, 8063 units, 47.2 and so 47 pixels; with outlineNumbers it is a
    // tenth of that, 4 pixels. The divisor 1638400 is 16384 units times 100 for a zoom in percent.
    const double units = std::round(v * 2.5 * 16384 / 25.4);
    double px = units * GetScreenLogPixelsY(FALSE, nullptr) * zoom / 1638400.0;
    if (outlineNumbers) px *= 0.1;
    return static_cast<int>(std::trunc(px));
}

// Unlike an indent, a tab distance is cut to whole millimetres before conversion: v = 5 gives 12
// mm, not 12.5, hence 45 pixels at 96 dpi and zoom 100 where the indent gives 47. The offset is
// added to the result, so a zero v yields the offset itself.
int TabToPixels(int v, int zoom, int offset, bool outlineNumbers) {
    if (v == 0) return offset;
    const double f = outlineNumbers ? 0.5 : 2.5;
    const double units = std::round(std::trunc(v * f) * 16384 / 25.4);
    return static_cast<int>(std::trunc(units * zoom * GetScreenLogPixelsY(FALSE, nullptr) / 1638400.0 + offset));
}

}  // namespace

ZTextDoc::ZTextDoc(docmodel::CVelmarDoc* drawingDoc, ZCharFormatPool* pool, ZTextEditFormatter* formatter,
                   const docmodel::ObjectRecord* owner)
    : pool_(pool), formatter_(formatter), drawingDoc_(drawingDoc), owner_(owner) {
    std::copy(std::begin(kDefaultIndents), std::end(kDefaultIndents), indents_.begin());
    // A document starts with one empty paragraph, so first_ is usable right after construction.
    NewParag(nullptr, nullptr, false);
}

ZTextDoc::~ZTextDoc() {
    DeleteAllParags();
}

// The map holds the paragraph under its own address, which lets DeleteParag find it from the bare
// pointer. The returned pointer owns nothing and dies with DeleteParag, DeleteAllParags or Reset.
// Linking into the list is left to the paragraph's constructor, which gets both neighbours.
ZTextEditParag* ZTextDoc::NewParag(ZTextEditParag* prev, ZTextEditParag* next, bool renumber) {
    auto p = std::unique_ptr<ZTextEditParag>(new ZTextEditParag(this, prev, next, renumber));
    ZTextEditParag* raw = p.get();
    owned_.emplace(raw, std::move(p));
    return raw;
}

// Neighbours and list ends are rewired before the erase, because the erase destroys p. The indexes
// of later paragraphs are left as they were, so a caller that goes on to use them must call
// Renumber.
void ZTextDoc::DeleteParag(ZTextEditParag* p) {
    if (!p) return;
    if (p->prev_ && p->prev_->next_ == p) p->prev_->next_ = p->next_;
    if (p->next_ && p->next_->prev_ == p) p->next_->prev_ = p->prev_;
    if (first_ == p) first_ = p->next_;
    if (last_ == p) last_ = p->prev_;
    owned_.erase(p);
}

void ZTextDoc::DeleteAllParags() {
    // The list ends are cleared first so that they never point at paragraphs being destroyed.
    first_ = last_ = nullptr;
    owned_.clear();
    links_.RemoveAll();
}

// Paragraph pointers taken earlier are dangling after this; callers must start again from first_.
void ZTextDoc::Reset() {
    DeleteAllParags();
    NewParag(nullptr, nullptr, false);
}

// The id is the stored index, not a counted position, so the lookup matches list order only while
// the indexes are up to date. Returns null when no paragraph carries the id.
ZTextEditParag* ZTextDoc::FindParagById(int id) const {
    for (ZTextEditParag* p = first_; p; p = p->next())
        if (p->GetIndex() == id) return p;
    return nullptr;
}

void ZTextDoc::Renumber() {
    int i = 0;
    for (ZTextEditParag* p = first_; p; p = p->next()) p->SetIndex(i++);
}

// The caller must supply kLevels pairs, since that many are read. A null pointer leaves the
// present table in force.
bool ZTextDoc::SetIndentTable(const IndentPair* pairs) {
    if (!pairs) return false;
    std::copy(pairs, pairs + kLevels, indents_.begin());
    return true;
}

// This is a flat table, not the one a new document starts with: level 2 becomes {10, 10} here,
// against {12, 17} in kDefaultIndents.
void ZTextDoc::ResetIndentTable() {
    for (int i = 0; i < kLevels; ++i) indents_[size_t(i)] = {5 * i, 5 * i};
}

// Lines after the first are set n units further in: with n = 3, level 2 becomes {10, 13}.
void ZTextDoc::SetIndentTableHanging(int n) {
    for (int i = 0; i < kLevels; ++i) indents_[size_t(i)] = {5 * i, 5 * i + n};
}

// Tabs beyond the fixed array are dropped. Old entries past the new count stay in the array, so
// readers must stop at userTabCount_. NextTabStop takes the first stop beyond the pen in stored
// order, so positions should come in ascending.
void ZTextDoc::SetUserTabs(const std::vector<UserTab>& tabs) {
    userTabCount_ = static_cast<int>(std::min(tabs.size(), userTabs_.size()));
    std::copy_n(tabs.begin(), userTabCount_, userTabs_.begin());
}

// Returns the leftmost edge, the first-line indent and the indent of the other lines, in pixels.
// The minimum comes along because either of the two may be further left, depending on whether the
// paragraph hangs or is indented.
std::array<int, 3> ZTextDoc::GetIndents(int level, const ZTextViewSettings* view, int zoom) const {
    const IndentPair& pair = indents_[size_t(ClampLevel(level))];
    const bool numbers = view && view->mode == 2;
    const int first = IndentToPixels(pair.first, zoom, numbers), other = IndentToPixels(pair.other, zoom, numbers);
    return {std::min(first, other), first, other};
}

// Tries the user stops first, then a regular grid of tabSize steps counted from offset, and at
// last a point past the wrap width. With a step of 45, offset 0, wrap width 200 and no user stops,
// a pen at 50 goes to 90, one at 170 to 180, and one at 185 to 210.
int ZTextDoc::NextTabStop(KPainter*, int x, int* kind, const ZTextViewSettings* view, int offset, int zoom) const {
    const bool numbers = view && view->mode == 2;
    const int wrap = view ? view->wrapWidth : 0;
    int bound = 0;
    for (int i = 0; i < userTabCount_; ++i) {
        const int stop = TabToPixels(userTabs_[size_t(i)].position, zoom, offset, numbers);
        // A stop under the pen is passed, as the default stops are: else a second tab in a row, or a
        // tab at a line start standing on a stop, would not move at all.
        if (stop > x) {
            if (kind) *kind = std::clamp(userTabs_[size_t(i)].kind, 1, 5);
            return stop;
        }
        // Kept without the offset, because the default grid below is counted from the offset too.
        bound = TabToPixels(userTabs_[size_t(i)].position, zoom, 0, numbers);
    }
    // Stored texts may hold a tab size of 0 or less: a step is never below one pixel.
    const int step = std::max(1, TabToPixels(tabSize, zoom, 0, numbers));
    const int n = wrap / step;
    // Dividing and adding one gives the first grid line strictly beyond the position, so a pen
    // standing on a grid line still moves. The 64-bit type keeps k * step from overflowing.
    const int64_t fromBound = bound >= 0 ? bound / step + 1 : 0;
    const int64_t fromX = x - offset >= 0 ? (x - offset) / step + 1 : 0;
    const int64_t k = std::max(fromBound, fromX);
    if (k <= n && k * step < wrap) {
        if (kind) *kind = 1;
        return static_cast<int>(offset + k * step);
    }
    if (kind) *kind = 1;
    // No stop fits on the line, so the result lies beyond the wrap width. Without a view the width
    // is 0, and this is the answer whenever no user stop applies.
    return wrap + 10;
}

// Text.

int ZTextDoc::GetTextLength(const ZTextEditParag* p, bool withBullets) const {
    // For a single paragraph withBullets has no effect. The whole text adds one separator between
    // paragraphs and one for each bullet, so a bulleted "ab" followed by a plain "c" counts 5. A
    // number label counts as one as well, whatever its length in GetAllText.
    if (p) return p->GetCharCount();
    int n = 0;
    for (const ZTextEditParag* q = first_; q; q = q->next()) {
        n += q->GetCharCount();
        if (q != first_) ++n;
        if (withBullets && q->GetBulletType() != kBulletNone) ++n;
    }
    return n;
}

KWString ZTextDoc::GetAllText(const ZTextEditParag* p, bool withBullets) const {
    if (p) return p->GetText(0, p->GetCharCount());
    std::u16string out;
    ListCounter counter;
    for (const ZTextEditParag* q = first_; q; q = q->next()) {
        // The counter must see each paragraph, bulleted or not, since plain ones end a list.
        // BulletText is handed the zero-based count, hence number - 1 below.
        const int number = counter.Enter(q);
        if (q != first_) out += u'\n';
        if (withBullets && q->GetBulletType() == kBulletNumber && formatter_)
            out += formatter_->BulletText(&q->format(), number - 1).View();
        else if (withBullets && q->GetBulletType() != kBulletNone)
            out += char16_t(0x2022);
        out += q->chars().GetAllText();
        counter.Leave(q);
    }
    // Two empty paragraphs without bullets produce a lone separator, which is reported as no text.
    if (out == u"\n") out.clear();
    return KWString(std::u16string_view(out));
}

void ZTextDoc::SetPlainText(const KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view) {
    // Empty input leaves the document untouched, so this call cannot be used to clear it; Reset
    // does that.
    if (text.IsEmpty()) return;
    Reset();
    std::u16string_view rest = text.View();
    ZTextEditParag* p = first_;
    bool firstPiece = true;
    while (true) {
        const size_t lf = rest.find(u'\n');
        // When there is no further line feed, substr takes the whole rest. "a\r\nb\n" gives three
        // paragraphs, "a", "b" and an empty one, because the text after the last line feed counts
        // as a piece even when empty.
        std::u16string_view piece = rest.substr(0, lf);
        while (!piece.empty() && (piece.back() == u'\r' || piece.back() == u'\n')) piece.remove_suffix(1);
        // The first piece goes into the paragraph Reset has just made; only later pieces need a
        // new one.
        if (!firstPiece) p = NewParag(p, nullptr, false);
        firstPiece = false;
        if (!piece.empty()) {
            p->InsertText(0, KWString(piece), cache, view, nullptr);
            // The text goes in without a format, then takes the pool's default. The mask joins the
            // 0x01FF used by ApplyCharAttribAll with the 0x0400 used by ApplyColourAll.
            p->SetCharFormat(0, p->GetCharCount(), pool_ ? pool_->GetDefault() : nullptr, cache, view, 0x05FF, 0);
        }
        if (lf == std::u16string_view::npos) break;
        rest = rest.substr(lf + 1);
    }
}

KWString ZTextDoc::GetPlainText(int selection, ZTextEditParag* first, ZTextEditParag* last,
                                ZTextFormatCache* cache) const {
    std::u16string out;
    if (!cache) return KWString();
    for (ZTextEditParag* p = first; p; p = p->next()) {
        const int s = cache->SelectionStart(p, selection), e = cache->SelectionEnd(p, selection);
        // A negative start marks a paragraph with no part in the selection, which adds no
        // characters.
        if (s >= 0 && e >= s) out += p->chars().GetText(s, e - s);
        if (p == last) break;
        // The break is copied only when the selection reaches the paragraph's end, and not after
        // the last paragraph. With a null last the walk runs to the end of the document.
        if (e >= p->GetCharCount()) out += u'\n';
    }
    return KWString(std::u16string_view(out));
}

int ZTextDoc::GetUsedLevelCount() const {
    int deepest = 0;
    for (const ZTextEditParag* p = first_; p; p = p->next()) deepest = std::max(deepest, ClampLevel(p->GetIndentLevel()));
    // Level numbers start at 0, so the count is the deepest level plus one, and 1 even for a
    // document without paragraphs.
    return deepest + 1;
}

// List numbering.

// A continuation paragraph is a further line of the paragraph before it (an author's line break): it
// neither counts nor ends the list, so "1." and the next numbered paragraph are not both numbered 1.
int ZTextDoc::ListCounter::Enter(const ZTextEditParag* p) {
    const int level = ClampLevel(p->GetIndentLevel());
    // The counter holds how many numbers this level has used so far, so the paragraph's own number
    // is one more. A paragraph that is not numbered gets that value too, but changes nothing here.
    int& c = counters_[size_t(level)];
    if (p->GetBulletType() == kBulletNumber && !p->format().continuation) {
        const int start = p->format().startNumber;
        // A list begins anew at the start of the text, below a shallower level or after an
        // unnumbered paragraph: at 1, or at startNumber when that is not 0. Going back to a
        // shallower level carries on, so items at levels 0, 1, 0 read 1, 1, 2. Within a running
        // list a start of 5 sets the counter to 4 and yields 5.
        if (!prev_ || level > ClampLevel(prev_->GetIndentLevel()) || prev_->GetBulletType() != kBulletNumber)
            c = start ? start - 1 : 0;
        else if (start != 0 && c != start - 1)
            c = start - 1;
    }
    return c + 1;
}

// Must follow Enter for the same paragraph, in list order. A continuation returns before prev_ is
// set, so the next paragraph is compared with the one the continuation belongs to.
void ZTextDoc::ListCounter::Leave(const ZTextEditParag* p) {
    if (p->format().continuation) return;
    int& c = counters_[size_t(ClampLevel(p->GetIndentLevel()))];
    // Numbers count on past 999.
    if (p->GetBulletType() == kBulletNumber) {
        // An empty numbered paragraph uses up no number: the next one at its level gets the same
        // number.
        if (p->GetCharCount() > 0) ++c;
    } else {
        c = 0;
    }
    prev_ = p;
}

int ZTextDoc::ListCounter::CounterOf(const ZTextEditParag* p) const {
    return counters_[size_t(ClampLevel(p->GetIndentLevel()))];
}

// Recounts from the top on each call, as a number depends on the paragraphs before it. Stopping
// between Enter and Leave yields the number the target itself shows; 0 means it is not in the
// list.
int ZTextDoc::GetListNumber(const ZTextEditParag* target) const {
    ListCounter counter;
    for (const ZTextEditParag* p = first_; p; p = p->next()) {
        const int number = counter.Enter(p);
        if (p == target) return number;
        counter.Leave(p);
    }
    return 0;
}

int ZTextDoc::GetListCounterById(int id) const {
    ListCounter counter;
    for (const ZTextEditParag* p = first_; p; p = p->next()) {
        counter.Enter(p);
        counter.Leave(p);
        // Read after Leave, so this is the count including the paragraph: an item numbered 3 gives
        // 3 when it has text and 2 when it is empty.
        if (p->GetIndex() == id) return counter.CounterOf(p);
    }
    return 0;
}

// Range operations.

ZTextEditParag* ZTextDoc::ApplyParagFormat(const ZParagFormat& f, uint32_t mask, ZTextEditParag* first,
                                           ZTextEditParag* last, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!first) return nullptr;
    // A null last limits the change to first. Otherwise last must come at or after first, or the
    // walk continues to the end of the document.
    if (!last) last = first;
    for (ZTextEditParag* p = first; p; p = p->next()) {
        ZParagFormat cur = p->GetFormat();
        // Style-follow flags share the mask's bit layout. Attributes set directly here stop
        // following the style, while the rest keep their bits.
        p->SetStyleFollowFlags(p->styleFollow() & ~mask);
        // Pasted and stepped levels stay inside the indent table.
        if (mask & kPfLevel) {
            cur.level = ClampLevel(f.level);
            cur.startNumber = 0;
        } else if (mask & kPfLevelStep) {
            // The sum is 64-bit so that a huge step cannot overflow. Level 1 stepped by -3 ends at
            // 0, and one stepped too deep ends at the last level. An absolute level in the mask
            // takes precedence over a step.
            const int64_t sum = int64_t(cur.level) + f.level;
            cur.level = sum < 1 ? 0 : ClampLevel(static_cast<int>(std::min<int64_t>(sum, kLevels)));
            cur.startNumber = 0;
        }
        if (mask & (kPfLevel | kPfLevelStep)) {
            // The level changes through the paragraph, which leaves the old level's style for the new one's.
            p->SetStartNumber(0);
            p->SetIndentLevel(cur.level, cache, view);
        }
        if (mask & kPfFlags) p->SetParagFlags(f.flags, cache, view);
        if (mask & kPfLineGap) p->SetLineGap(std::clamp<int>(f.lineGap, -100, 900), cache, view);
        if (mask & kPfTopGap) p->SetTopGap(std::clamp<int>(f.topGap, 0, 900), cache, view);
        if (mask & kPfBottomGap) p->SetBottomGap(std::clamp<int>(f.bottomGap, 0, 900), cache, view);
        if (mask & kPfBulletGroup) {
            // Copied only now, after the level change, so that the start number reset above is not
            // overwritten with an old one. The bullet fields are gathered here and applied in one
            // SetBullet call.
            ZParagFormat b = p->format();
            if (mask & kPfBulletType) b.bulletType = f.bulletType;
            if (mask & kPfStartNumber) {
                // Only the first paragraph of the range can carry an explicit start; the others
                // get 0 so that they count on from it. If the first already shows the wanted
                // number nothing is stored, and it goes on following the list before it.
                if (p == first) {
                    if (f.startNumber != GetListNumber(p)) b.startNumber = f.startNumber;
                } else {
                    b.startNumber = 0;
                }
            }
            if (mask & kPfBulletCode) b.bulletCode = f.bulletCode;
            if (mask & kPfBulletSize) b.bulletSize = static_cast<int16_t>(std::clamp<int>(f.bulletSize, 0, 100));
            if (mask & kPfBulletColour) b.bulletColour = f.bulletColour;
            p->SetBullet(b, cache, view);
        }
        p->Invalidate(0, cache, view, true);
        if (p == last) break;
    }
    return first;
}

ZTextEditParag* ZTextDoc::SetParagAttrib(int value, uint32_t mask, ZTextEditParag* first, ZTextEditParag* last,
                                         ZTextFormatCache* cache, ZTextViewSettings* view) {
    ZParagFormat f;
    InitParagFormat(f);
    f.flags = 0;
    // The unsigned fields take the low 16 bits of the value, while the signed ones below saturate:
    // 40000 becomes 32767 there, and ApplyParagFormat then narrows it to the attribute's own
    // range.
    const auto v16 = static_cast<uint16_t>(value);
    if (mask & (kPfLevel | kPfLevelStep)) f.level = value;
    if (mask & kPfFlags) f.flags = v16;
    if (mask & kPfLineGap) f.lineGap = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    if (mask & kPfTopGap) f.topGap = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    if (mask & kPfBottomGap) f.bottomGap = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    if (mask & kPfBulletType) f.bulletType = v16;
    if (mask & kPfStartNumber) f.startNumber = v16;
    if (mask & kPfBulletCode) f.bulletCode = v16;
    if (mask & kPfBulletSize) f.bulletSize = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    return ApplyParagFormat(f, mask, first, last, cache, view);
}

void ZTextDoc::SetFormatAll(uint16_t flags, ZTextFormatCache* cache, ZTextViewSettings* view) {
    for (ZTextEditParag* p = first_; p; p = p->next()) p->SetParagFlags(flags, cache, view);
}

void ZTextDoc::SetBulletColourAll(const ZTextColour& c, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!cache || !view) return;
    for (ZTextEditParag* p = first_; p; p = p->next()) {
        ZParagFormat f = p->format();
        f.bulletColour = c;
        p->SetFormat(f, cache, view, 0);
    }
}

int ZTextDoc::GetParagLineGap(const ZTextViewSettings* view, const ZTextEditParag* p) const {
    // A null paragraph asks for the first one; an empty list gives 0.
    if (!p) p = first_;
    return p ? p->GetLineGap(view) : 0;
}

void ZTextDoc::ApplyCharFormatAll(ZCharFormat* f, uint32_t mask, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!f || !pool_) return;
    // The pooled copy is held by one reference for the whole loop and given back afterwards. The
    // caller's own reference to f is not touched.
    ZCharFormat* pooled = pool_->AcquireCopy(f);
    for (ZTextEditParag* p = first_; p; p = p->next()) p->SetCharFormat(0, p->GetCharCount(), pooled, cache, view, mask, 0);
    if (pooled) pooled->Release();
}

void ZTextDoc::ApplyCharAttribAll(const ZCharAttrib& a, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!pool_ || !pool_->GetDefault()) return;
    // The default colour merely completes the format: the mask passed on lacks 0x0400, the colour
    // bit, so the text keeps its colours.
    ZCharFormat* f = pool_->Acquire(a, pool_->GetDefault()->GetColour(), 0);
    ApplyCharFormatAll(f, 0x01FF, cache, view);
    f->Release();
}

void ZTextDoc::ApplyColourAll(const ZTextColour& c, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!pool_ || !pool_->GetDefault()) return;
    // The counterpart of ApplyCharAttribAll: the default attributes fill the format, and the mask
    // lets only the colour through.
    ZCharFormat* f = pool_->Acquire(pool_->GetDefault()->GetAttrib(), c, 0);
    ApplyCharFormatAll(f, 0x0400, cache, view);
    f->Release();
}

void ZTextDoc::ApplyCharFormat(int selection, ZCharFormat* f, ZTextEditParag* first, ZTextEditParag* last,
                               ZTextFormatCache* cache, ZTextViewSettings* view, uint32_t mask, bool bulletColour) {
    if (!first || !cache) return;
    if (!last) last = first;
    for (ZTextEditParag* p = first; p; p = p->next()) {
        // While styles are edited the selection is ignored and the whole paragraph changes.
        if (view && view->styleEdit) {
            p->SetCharFormat(0, p->GetCharCount(), f, cache, view, mask, 0);
        } else {
            const int s = cache->SelectionStart(p, selection);
            const int e = std::min(cache->SelectionEnd(p, selection), p->GetCharCount());
            if (s >= 0 && e >= 0) {
                p->SetCharFormat(s, e - s, f, cache, view, mask, 0);
                // The bullet takes the new colour only when the change includes colour and the
                // selection starts at the paragraph's first character.
                if (bulletColour && (mask & 0x0400) && s == 0 && f) {
                    ZParagFormat b = p->format();
                    b.bulletColour = f->GetColour();
                    p->SetBullet(b, cache, view);
                }
            }
        }
        p->Invalidate(0, cache, view, true);
        if (p == last) break;
    }
}

// The first pass only checks and the second changes, so a range is stepped completely or not at
// all. A paragraph at 890 with a step of 20 would reach 910, over the limit of 900, and the call
// returns false with no gap altered.
bool ZTextDoc::StepLineGap(int step, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                           ZTextViewSettings* view) {
    if (!first || !last || !cache) return false;
    for (ZTextEditParag* p = first; p; p = p->next()) {
        const int g = p->format().lineGap + step;
        if (g < -100 || g > 900) return false;
        if (p == last) break;
    }
    for (ZTextEditParag* p = first; p; p = p->next()) {
        p->SetLineGap(p->format().lineGap + step, cache, view);
        if (p == last) break;
    }
    return true;
}

bool ZTextDoc::StepFontSize(int step, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                            ZTextViewSettings* view, bool wholeParagraphs) {
    if (!first || !cache) return false;
    if (!last) last = first;
    auto range = [&](ZTextEditParag* p) -> std::pair<int, int> {
        if (wholeParagraphs || (view && view->styleEdit)) return {0, p->GetCharCount()};
        const int s = cache->SelectionStart(p, 0);
        const int e = std::min(cache->SelectionEnd(p, 0), p->GetCharCount());
        return {s, e - s};
    };
    for (ZTextEditParag* p = first; p; p = p->next()) {
        const auto [s, n] = range(p);
        // A trial run, with the last argument false: if one paragraph refuses the new size, none
        // has been changed yet. The second loop passes true to apply it.
        if (!p->ResizeChars(s, n, step, false)) return false;
        if (p == last) break;
    }
    int result = 0;
    for (ZTextEditParag* p = first; p; p = p->next()) {
        const auto [s, n] = range(p);
        result = p->ResizeChars(s, n, step, true);
        p->Invalidate(0, cache, view, true);
        if (p == last) break;
    }
    return result != 0;
}

void ZTextDoc::DeleteSelection(int selection, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                               ZTextViewSettings* view) {
    if (!first || !last || !cache) return;
    // Order is judged by index, so the indexes must be current when this is called.
    if (first->GetIndex() > last->GetIndex()) std::swap(first, last);
    const int s = cache->SelectionStart(first, selection);
    if (first == last) {
        const int e = std::min(cache->SelectionEnd(first, selection), first->GetCharCount());
        if (s >= 0 && e > s) first->DeleteChars(s, e - s, cache, view, true);
        return;
    }
    // The outer paragraphs are trimmed first, then those between are dropped and the two
    // remainders joined: "ab[cd", "ef", "gh]ij" ends as "abij".
    if (s >= 0 && s < first->GetCharCount()) first->DeleteChars(s, first->GetCharCount() - s, cache, view, true);
    const int e = std::min(cache->SelectionEnd(last, selection), last->GetCharCount());
    if (e > 0) last->DeleteChars(0, e, cache, view, true);
    int removed = 0;
    while (first->next() && first->next() != last) {
        ZTextEditParag* p = first->next();
        // The height has to be read before DeleteParag, which destroys p. The total is how far the
        // paragraphs from last onwards must move up.
        const RECT r = cache->ParagRect(p);
        removed += r.bottom - r.top;
        DeleteParag(p);
    }
    for (ZTextEditParag* p = last; p; p = p->next()) {
        cache->OffsetParag(p, -removed);
        p->Invalidate(0, cache, view, true);
    }
    first->MergeNext(last, cache, view);
    // If last still follows first, the merge has not happened. Characters are copied one at a time
    // because each may have its own format, and only then is last deleted and the numbering closed
    // up.
    if (first->next() == last) {
        // Without layout records the merge does nothing: join the texts anyway.
        for (int i = 0; i < last->GetCharCount(); ++i) {
            const ZParagChar& c = last->chars().At(i);
            first->chars().Insert(first->GetCharCount(), std::u16string_view(&c.ch, 1), c.format, 0);
        }
        DeleteParag(last);
        Renumber();
    }
}

// Fields.

KWString ZTextDoc::GetFieldValue(const KWString& code, const ZTextViewSettings* view) const {
    // Page fields supplied by the view win over the drawing document's own state. With neither,
    // the code comes back unchanged and stays visible in the text.
    if (view && view->pageFields)
        return KWString(std::u16string_view(docmodel::CVelmarDoc::ExpandField(
            code.View(), *view->pageFields, drawingDoc_ ? &drawingDoc_->context().environment : nullptr)));
    if (!drawingDoc_) return code;
    return KWString(std::u16string_view(drawingDoc_->ExpandField(code.View())));
}

int ZTextDoc::ExpandFields(ZTextFormatCache* cache, ZTextViewSettings* view, std::vector<CMetaStringData>& records) {
    if (!first_ || (view && view->styleEdit)) return 0;
    // Records left from an earlier expansion are lost here, so RestoreFields has to run before the
    // text is expanded again.
    records.clear();
    int count = 0;
    for (ZTextEditParag* p = first_; p; p = p->next()) {
        int inserted = 0;
        size_t from = 0;
        while (true) {
            // The text is read again on each round, because the replacement below shifts the
            // characters after it.
            const std::u16string text = p->chars().GetAllText();
            const size_t a = text.find(u"<*", from);
            if (a == std::u16string::npos) break;
            const size_t b = text.find(u"*>", a + 2);
            if (b == std::u16string::npos) break;
            const std::u16string_view field = std::u16string_view(text).substr(a, b + 2 - a);
            KWString value;
            if (field.size() > 2 && field[2] == u'/') {
                std::u16string literal(field);
                literal.erase(2, 1);
                value = KWString(std::u16string_view(literal));
            } else {
                value = GetFieldValue(KWString(field), view);
            }
            // Copied before the deletion, as the value takes over the look of the field's first
            // character. The extra reference keeps the format alive while the characters holding
            // it are removed.
            const ZParagChar head = p->chars().At(static_cast<int>(a));
            ZCharFormat* f = head.format;
            if (f) f->AddRef();
            p->chars().Delete(static_cast<int>(a), static_cast<int>(field.size()));
            const int n = p->chars().Insert(static_cast<int>(a), value.View(), f, head.styleFollow);
            if (f) f->Release();
            // Positions leave out the values inserted earlier in the paragraph. In "A<*x*>B<*y*>"
            // with values "12" and "345", the second is found at 4 and stored as 2, its place in
            // "AB". The index is stored too, so paragraphs must not be renumbered before the
            // restore.
            records.push_back({KWString(field), p->GetIndex(), static_cast<int>(a) - inserted, n});
            inserted += n;
            p->Invalidate(0, cache, view, true);
            ++count;
            // The search resumes behind the value, so a value that itself contains a field mark,
            // such as an unescaped literal, is not expanded again.
            from = a + static_cast<size_t>(n);
        }
    }
    return count;
}

int ZTextDoc::RestoreFields(ZTextFormatCache*, ZTextViewSettings* view, std::vector<CMetaStringData>& records) {
    if (view && view->styleEdit) return 0;
    int count = 0;
    int offset = 0, lastParag = -1;
    for (const CMetaStringData& r : records) {
        // The offset sums the field codes already put back in this paragraph, so records must stay
        // in the order ExpandFields wrote them. For "A<*x*>B<*y*>" the first code adds 5, and the
        // second value is found at 5 + 2 = 7.
        if (r.paragId != lastParag) offset = 0, lastParag = r.paragId;
        ZTextEditParag* p = FindParagById(r.paragId);
        if (!p) continue;
        const int at = offset + r.position;
        ZCharFormat* f = p->paragFormat();
        uint32_t bits = 0;
        // Look and style bits come from the value's first character, before it is deleted. At the
        // end of the text, where an empty value leaves no character, the paragraph's own format
        // serves.
        if (const ZParagChar* c = p->GetChar(at)) f = c->format, bits = c->styleFollow;
        if (f) f->AddRef();
        if (at >= 0 && at + r.length <= p->GetCharCount()) p->chars().Delete(at, r.length);
        p->chars().Insert(at, r.text.View(), f, bits);
        if (f) f->Release();
        offset += r.text.GetLength();
        ++count;
    }
    // Emptied so that a second call cannot insert the codes twice.
    records.clear();
    return count;
}

// Layout and painting.

int ZTextDoc::FormatAll(KPainter* painter, ZTextFormatCache* cache, ZTextViewSettings* view, int firstIndex) {
    if (!cache) return 0;
    int widest = 0;
    ListCounter counter;
    RECT area = cache->area;
    for (ZTextEditParag* p = first_; p; p = p->next()) {
        const int number = counter.Enter(p);
        int w = 0;
        ZParaViewAttrib* rec = cache->Record(p->GetIndex());
        // Paragraphs before firstIndex keep their existing layout and only report its width. They
        // still pass through the counter, since later numbers depend on them.
        if (p->GetIndex() < firstIndex && rec)
            w = rec->width;
        else
            w = p->Format(painter, cache, view, number - 1);
        counter.Leave(p);
        widest = std::max(widest, w);
        // Fetched again because Format may have created the record. The area starts from its
        // cached value and only grows, and its top is not changed.
        if ((rec = cache->Record(p->GetIndex()))) {
            area.left = std::min(area.left, rec->rect.left);
            area.right = std::max(area.right, rec->rect.right);
            area.bottom = std::max(area.bottom, rec->rect.bottom);
        }
    }
    cache->area = area;
    return widest;
}

int ZTextDoc::Paint(KPainter* painter, const RECT& frame, const RECT* clip, int originX, int originY,
                    ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (!painter || !first_ || !cache || !view || GetTextLength(nullptr, false) == 0) return 0;
    const int sc = ScaleByDpi(view->dpi, view->zoom);
    const int hideBefore = view->hideEmptyBullets;
    // Changed on the caller's view for the duration of the painting and put back at the end, so a
    // return added in between would have to restore it.
    view->hideEmptyBullets = 1;
    const uint16_t flags = NormalizeParagFlags(first_->format().flags);
    int offset = 0;
    if (!(flags & kAlignTop)) {
        int total = 0;
        for (ZTextEditParag* p = first_; p; p = p->next()) {
            const RECT r = ScaleRectPercent(cache->ParagRect(p), sc);
            total += r.bottom - r.top;
        }
        // The free height goes above the text: 100 of frame and 60 of text leave 40 for bottom
        // alignment and 20 for middle. Text taller than the frame makes this negative and would
        // start above it, which mode 1 prevents.
        offset = (frame.bottom - frame.top) - total;
        if (flags & kAlignMiddle) offset /= 2;
        if (view->mode == 1 && offset < 0) offset = 0;
    }
    painter->SetBkMode(1);
    int painted = 0;
    ListCounter counter;
    for (ZTextEditParag* p = first_; p; p = p->next()) {
        const int number = counter.Enter(p);
        // Each paragraph is counted, but one without a layout record is neither placed nor
        // painted.
        if (ZParaViewAttrib* rec = p->SetLayoutPos(frame.left + originX, frame.top + originY, offset, cache)) {
            const RECT r = ScaleRectPercent(rec->rect, sc);
            // Heights are summed before the clip test, so the result is the height of the laid-out
            // text and not just of the part drawn.
            painted += r.bottom - r.top;
            const RECT onTarget{r.left + rec->originX, r.top + rec->originY, r.right + rec->originX,
                                r.bottom + rec->originY};
            // Rectangles that merely touch at an edge do not meet, and a null clip lets everything
            // through.
            const bool meets = !clip || (onTarget.left < clip->right && clip->left < onTarget.right &&
                                         onTarget.top < clip->bottom && clip->top < onTarget.bottom);
            if (meets) p->Paint(painter, clip, false, number - 1, cache, view, nullptr);
        }
        counter.Leave(p);
    }
    view->hideEmptyBullets = hideBefore;
    return painted;
}

COLORREF ResolveTextColour(const ZTextDoc* doc, const ZTextColour& c, const ZTextViewSettings* view) {
    // Black-and-white output is black whatever the text belongs to.
    if (view && view->blackText) return 0;
    // Without a drawing document there is no scheme to look up, so the colour's own value is used.
    if (!doc || !doc->drawingDoc()) return c.Ref();
    // A palette colour takes the entry of the scheme of the page being drawn.
    docmodel::ColorRecord record;
    record.entry.red = c.b[0], record.entry.green = c.b[1], record.entry.blue = c.b[2];
    record.entry.marker = c.marker();
    record.entry.paletteIndex = c.index();
    const docmodel::ColourScheme* scheme = view ? view->scheme : nullptr;
    // The view's scheme comes first. Only an editor view falls back on the current page's scheme;
    // otherwise the lookup runs with a null scheme.
    if (!scheme && view && view->editor)
        scheme = docmodel::PageDrawingScheme(*doc->drawingDoc(), doc->drawingDoc()->currentPage());
    return docmodel::PaletteColorToRef(record, scheme);
}

}  // namespace richtext
