/*
 * Lays paragraphs out into lines and keeps the results, together with the selections, in a cache
 * of records keyed by paragraph index. Format looks up the paragraph's record and hands it to a
 * ParagLayout, whose Run walks the characters, measures them run by run, breaks lines at the wrap
 * width, settles tabs and finally aligns. Character positions are x values that include the
 * indent, while line y values count from the top of the paragraph. Format does not create records,
 * so they have to be in the cache before it is called.
 */
#include "richtext/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/painter.h"
#include "render/seams.h"
#include "richtext/font_tables.h"
#include "richtext/paragraph.h"
#include "richtext/src/bullets.h"
#include "richtext/text_doc.h"

using render::KPainter;

namespace richtext {

// Arithmetic.

int ScalePercent(int value, int percent) {
    // The product is formed as a double, so it cannot overflow an int, and is cut toward zero: -7
    // at 50 percent gives -3.
    return static_cast<int>(std::trunc(static_cast<double>(value) * percent * 0.01));
}

int ScaleByDpi(int dpi, int value) {
    const int screen = GetScreenLogPixelsY(FALSE, nullptr);
    // An unknown screen resolution leaves the value alone, which also keeps the division below
    // from dividing by zero. With a 96 dpi screen, 10 becomes 20 at 192 dpi.
    if (dpi == screen || screen <= 0) return value;
    return static_cast<int>(static_cast<int64_t>(value) * dpi / screen);
}

RECT ScaleRectPercent(const RECT& r, int percent) {
    return RECT{ScalePercent(r.left, percent), ScalePercent(r.top, percent), ScalePercent(r.right, percent),
                ScalePercent(r.bottom, percent)};
}

bool IsBreakable(char16_t ch) {
    // Past U+00FF any character may end a line, but letters of Latin faces (Greek and Cyrillic among
    // them) and quotation marks keep their words whole.
    const bool wordPart = (CharLanguageClass(ch) == 1 && ch < 0x2000) || (ch >= 0x2018 && ch <= 0x201F);
    // Of the ASCII characters only blanks and the four marks listed here end a line; a hyphen does
    // not.
    return ch == u'\t' || ch == u'\n' || ch == u' ' || ch == u',' || ch == u'.' || ch == u':' || ch == u';' ||
           (ch >= 0x100 && !wordPart);
}
bool IsBlank(char16_t ch) {
    return ch == u'\t' || ch == u'\n' || ch == u' ';
}
// Codes U+F000 to U+F0FF address glyphs of symbol fonts; their low byte is what gets measured.
bool IsSymbolChar(char16_t ch) {
    return ch >= 0xF000 && ch <= 0xF0FF;
}

int OutlineNumberWidth(KPainter* painter, int pageCount, ZCharFormat* format) {
    if (!format) return 0;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", pageCount);
    const int w = format->GetCharWidth(painter, u'9');
    // Room is kept for at least two digits. With a 9 that is 6 wide, 7 pages need 17 and 1250
    // pages need 29.
    return n > 2 ? n * w + 5 : 2 * w + 5;
}

// Cache.

void ZTextFormatCache::Reset() {
    records_.clear();
    // Index 0 has an empty record right away, so the first paragraph can be laid out without
    // adding one.
    records_[0] = std::make_unique<ZParaViewAttrib>();
}

// Looks up without creating; the caller has to expect null for a paragraph not seen yet.
ZParaViewAttrib* ZTextFormatCache::Record(int index) const {
    auto it = records_.find(index);
    return it == records_.end() ? nullptr : it->second.get();
}

// Each record is allocated on its own, so a pointer to it stays good while other records are
// added.
ZParaViewAttrib* ZTextFormatCache::FindOrAddRecord(int index) {
    auto& slot = records_[index];
    if (!slot) slot = std::make_unique<ZParaViewAttrib>();
    return slot.get();
}

std::vector<CZLineStart>* ZTextFormatCache::LinesOf(const ZTextEditParag* p) const {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    return r ? &r->lines : nullptr;
}

int ZTextFormatCache::IsLaidOut(const ZTextEditParag* p) const {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    return r ? r->valid : 0;
}

// Only a negative state marks the paragraph as laid out; 0 and positive values clear the mark.
void ZTextFormatCache::SetLaidOut(const ZTextEditParag* p, int state) {
    if (ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr) r->valid = state < 0 ? 1 : 0;
}

int ZTextFormatCache::LineStartOf(const ZTextEditParag* p, int charIndex, int* lineNumber) const {
    const std::vector<CZLineStart>* lines = LinesOf(p);
    if (!lines || lines->empty()) return -1;
    charIndex = std::max(charIndex, 0);
    int found = -1;
    for (size_t i = 0; i < lines->size(); ++i)
        if ((*lines)[i].start <= charIndex) found = static_cast<int>(i);
    if (found < 0) return -1;
    if (lineNumber) *lineNumber = found;
    return (*lines)[size_t(found)].start;
}

int ZTextFormatCache::LineOfChar(const ZTextEditParag* p, int charIndex, int* baseline, int* lineNumber) const {
    int n = -1;
    // Without lines the answer is a y of 10, and neither output is written.
    if (LineStartOf(p, charIndex, &n) < 0) return 10;
    const CZLineStart& l = (*LinesOf(p))[size_t(n)];
    if (baseline) *baseline = l.baseline;
    if (lineNumber) *lineNumber = n;
    return l.y;
}

int ZTextFormatCache::LineY(const ZTextEditParag* p, int n) const {
    return LineMetrics(p, n).y;
}

CZLineStart ZTextFormatCache::LineMetrics(const ZTextEditParag* p, int n) const {
    const std::vector<CZLineStart>* lines = LinesOf(p);
    // A line number out of range gives an empty line instead of failing.
    if (!lines || n < 0 || n >= static_cast<int>(lines->size())) return {};
    return (*lines)[size_t(n)];
}

int ZTextFormatCache::LineCount(const ZTextEditParag* p) const {
    const std::vector<CZLineStart>* lines = LinesOf(p);
    return lines ? static_cast<int>(lines->size()) : 0;
}

RECT ZTextFormatCache::ParagRect(const ZTextEditParag* p) const {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    return r ? r->rect : RECT{};
}

void ZTextFormatCache::OffsetParag(ZTextEditParag* p, int dy) {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    if (!r || dy == 0) return;
    // Only the rectangle moves. The lines are measured from its top and so follow by themselves.
    r->rect.top += dy;
    r->rect.bottom += dy;
    p->SetDirty(true);
}

void ZTextFormatCache::SetSelection(ZTextEditParag* p, int n, int first, int last) {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    if (!r) return;
    auto it = r->selections.find(n);
    // Setting the same bounds again does not mark the paragraph dirty, which spares a redraw while
    // nothing changes.
    if (it != r->selections.end() && it->second.first == first && it->second.last == last) return;
    r->selections[n] = CSelectionText{first, last};
    p->SetDirty(true);
}

void ZTextFormatCache::ClearSelection(ZTextEditParag* p, int n) {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    if (!r) return;
    r->selections.erase(n);
    p->SetDirty(true);
}

// -1 means that there is no record or no selection under this number.
int ZTextFormatCache::SelectionStart(const ZTextEditParag* p, int n) const {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    if (!r) return -1;
    auto it = r->selections.find(n);
    return it == r->selections.end() ? -1 : it->second.first;
}

int ZTextFormatCache::SelectionEnd(const ZTextEditParag* p, int n) const {
    ZParaViewAttrib* r = p ? Record(p->GetIndex()) : nullptr;
    if (!r) return -1;
    auto it = r->selections.find(n);
    return it == r->selections.end() ? -1 : it->second.last;
}

int ZTextFormatCache::HasSelection(const ZTextEditParag* p, int n) const {
    const int a = SelectionStart(p, n), b = SelectionEnd(p, n);
    if (a < 0 || b < 0) return 0;
    // Equal bounds count as a selection only in an empty paragraph: 3 to 3 in five characters
    // gives 0, but 0 to 0 in an empty one gives 1.
    return a != b || p->GetCharCount() == 0 ? 1 : 0;
}

void ZTextFormatCache::ClearSelections() {
    // Unlike ClearSelection, this marks no paragraph dirty; a caller that needs a redraw has to
    // see to it.
    for (auto& [key, rec] : records_) rec->selections.clear();
}

void ZTextFormatCache::InvalidateAll(ZTextDoc* doc, bool syncStyle) {
    if (!doc) return;
    for (ZTextEditParag* p = doc->first(); p; p = p->next()) {
        if (ZParaViewAttrib* r = Record(p->GetIndex())) r->valid = 0;
        p->Invalidate(0, this, nullptr, syncStyle);
    }
}

// The word-breaking formatter.

namespace {

// Extent measures up to this many characters at once, and Run starts a new run at the same
// distance, so an offset into the widths stays below 256.
constexpr int kLongestRun = 256;

// A tab whose text has to be known before it can be placed. Its width stays 0 until ResolveTab
// moves the text behind it. Plain stops, kinds 1 and 2, do not wait here.
struct PendingTab {
    bool active = false;
    int start = 0;     // index of the tab
    int startX = 0;    // pen x where the tab began
    int stopX = 0;     // the stop's x
    int kind = 0;      // 3 centre, 4 right, 5 decimal
    int decimalX = 0;  // x of the first "." after a decimal tab
};

// A format's line height, baseline and extent for one script of characters.
struct CharHeights {
    int height = 0, baseline = 0, extent = 0;
};

struct LineMetricsRun {
    int height = 0, baseline = 0, extent = 0;
    // The three maxima are taken separately and may come from different formats: 20 high with
    // baseline 15 and 18 high with baseline 16 give 20 and 16.
    void Take(const CharHeights& h) {
        height = std::max(height, h.height);
        baseline = std::max(baseline, h.baseline);
        extent = std::max(extent, h.extent);
    }
};

// The working state of one layout pass over one paragraph, made anew for each call of Format. It
// owns none of what its pointers refer to, and its constructor already reads pool and view, so
// both have to be checked beforehand.
class ParagLayout {
  public:
    ParagLayout(KPainter* painter, ZTextEditParag* p, ZParaViewAttrib* rec, ZTextViewSettings* view, ZCharFormatPool* pool)
        : painter_(painter), p_(p), rec_(rec), view_(view), pool_(pool), doc_(p->doc()),
          fonts_(pool->fontTable()), w_(view->wrapWidth) {}

    int Run(ZTextEditFormatter& formatter, int listCounter);

  private:
    void CloseLine(int height);
    void ResolveTab();
    void Align();
    char16_t MeasuredChar(int j) const {
        const char16_t ch = p_->chars().At(j).ch;
        // A symbol such as U+F041 is measured as U+0041.
        return IsSymbolChar(ch) ? static_cast<char16_t>(ch & 0xFF) : ch;
    }
    // What a run shares: the format, the resolved face and whether the character is a symbol code.
    struct RunKey {
        ZCharFormat* format = nullptr;
        const ZLanguageFontTable::Resolved* resolved = nullptr;
        int font = -1;  // the resolved face's index, kept here to compare runs
        bool symbol = false;
        int fontKey() const { return font; }
        bool SameRun(const RunKey& o) const { return format == o.format && font == o.font && symbol == o.symbol; }
    };
    // Every character's key is found once: the loop and the run measuring both ask for it, again
    // after each line break.
    void MakeKeys(ZCharFormat* outlineFormat) {
        const size_t n = size_t(p_->GetCharCount());
        keys_.resize(n);
        std::vector<uint32_t> faceCodes(n);
        std::u16string chars(n, u'\0');
        std::vector<const ZLanguageFontTable::Resolved*> resolved(n, nullptr);
        for (size_t j = 0; j < n; ++j) {
            const ZParagChar& c = p_->chars().At(int(j));
            RunKey& k = keys_[j];
            // In outline display one format stands in for those of all characters. Otherwise a
            // character without a format takes the pool's default.
            k.format = outlineFormat ? outlineFormat : c.format;
            if (!k.format) k.format = pool_->GetDefault();
            k.symbol = IsSymbolChar(c.ch);
            faceCodes[j] = k.format->GetAttrib().faceCode();
            chars[j] = c.ch;
        }
        // All faces are resolved in one call. Without a font table they stay null with index -1,
        // and Run then selects a font with an empty face name.
        if (fonts_) fonts_->ResolveCachedAll(painter_, faceCodes.data(), chars.data(), int(n), resolved.data());
        for (size_t j = 0; j < n; ++j) {
            keys_[j].resolved = resolved[j];
            keys_[j].font = resolved[j] ? resolved[j]->index : -1;
        }
    }
    const RunKey& KeyAt(int j) const { return keys_[size_t(j)]; }
    // The metrics of a format depend on the character's script alone (and on the painter, fixed
    // here); asking the format the first time keeps its own cache filled as before.
    const CharHeights& HeightsOf(ZCharFormat* f, char16_t ch) {
        const int cls = CharLanguageClass(ch);
        for (const KeptHeights& k : heights_)
            if (k.format == f && k.cls == cls) return k.heights;
        // Adding an entry can move the others, so a returned reference holds only until the next
        // call. Take copies the numbers at once.
        heights_.push_back(
            {f, cls, {f->GetLineHeight(painter_, ch), f->GetBaseline(painter_, ch), f->GetLineExtent(painter_, ch)}});
        return heights_.back().heights;
    }
    // The extent of the run's characters from `from` to `to`. The run is measured once, prefix by
    // prefix, up to where it ends (a change of format, face or symbol state, a tab, or its longest),
    // and measured again only when it starts anew.
    int Extent(int from, int to) {
        if (from != measuredFrom_ || to - from >= static_cast<int>(widths_.size())) {
            const RunKey& key = KeyAt(from);
            const int limit = std::min(p_->GetCharCount(), from + kLongestRun);
            // Measures at least up to `to`, then on to the end of the run. Asked for 10 to 12 in a
            // run ending at 40, it measures 10 to 40, and the calls for 13 to 40 only read the
            // stored widths.
            int end = to + 1;
            while (end < limit && p_->chars().At(end).ch != u'\t' && KeyAt(end).SameRun(key)) ++end;
            measure_.resize(size_t(end - from));
            for (int i = from; i < end; ++i) measure_[size_t(i - from)] = MeasuredChar(i);
            widths_.assign(measure_.size(), 0);
            if (!painter_->GetTextPrefixExtents(measure_.data(), static_cast<int>(measure_.size()), widths_.data()))
                std::fill(widths_.begin(), widths_.end(), 0);
            measuredFrom_ = from;
        }
        // Each entry is the width of the run up to and including that character.
        return widths_[size_t(to - from)];
    }

    KPainter* painter_;
    ZTextEditParag* p_;
    ZParaViewAttrib* rec_;
    ZTextViewSettings* view_;
    ZCharFormatPool* pool_;
    ZTextDoc* doc_;
    ZLanguageFontTable* fonts_;
    const int w_;

    struct KeptHeights {
        ZCharFormat* format;
        int cls;
        CharHeights heights;
    };
    std::vector<RunKey> keys_;
    std::vector<KeptHeights> heights_;
    std::u16string measure_;
    std::vector<int> widths_;  // of the prefixes of the run measured from measuredFrom_
    int measuredFrom_ = -1;
    int s_ = 0;
    PendingTab tab_;
    int right_ = 0;
    int leftOffset_ = INT_MAX;
    int placed_ = 0;  // characters of this pass that have positions
};

// Places every character and fills the lines, the width and the rectangle of the record. It needs
// at least one character, which Format makes sure of. The top of the rectangle is taken as it
// stands; only the other three sides are set.
int ParagLayout::Run(ZTextEditFormatter& formatter, int listCounter) {
    const int n = p_->GetCharCount();
    std::vector<CZLineStart>& lines = rec_->lines;
    lines.clear();
    // There is a line from the start, since CloseLine and the code after the loop use the last
    // one.
    lines.push_back(CZLineStart{});
    rec_->bulletX = 0;
    const ZParagFormat& pf = p_->format();
    auto [bulletX, first, other] = doc_->GetIndents(pf.level, view_, 100);
    // A paragraph that continues another starts at the indent of the following lines.
    s_ = pf.continuation ? other : first;

    ZCharFormat* outlineFormat = view_->outline ? pool_->Acquire(view_->defaultAttrib, ZTextColour(), 0) : nullptr;
    if (pf.bulletType != kBulletNone) {
        ZCharFormat* bf = outlineFormat ? outlineFormat : p_->chars().At(0).format;
        const docmodel::KWString text = formatter.BulletText(&pf, listCounter);
        ZCharAttrib a = bf ? bf->GetAttrib() : ZCharAttrib();
        ApplyBulletFont(pf.bulletType, doc_, a, text.IsEmpty() ? u' ' : text.GetAt(0));
        const int width = ZTextMetrics(painter_, a, fonts_).StringWidth(&text, -1);
        rec_->bulletX = bulletX;
        // The text starts behind the bullet or at the larger indent. With indents 0 and 20, a
        // bullet at 5 that is 14 wide pushes the text to 22.
        s_ = std::max({first, other, bulletX + width + 3});
    }
    int tabOffset = 0;
    const bool numbered = view_->outline && view_->mode == 2;
    // In mode 2 a column for the number is added to all x values, tab stops included. With a 9
    // that is 6 wide it takes 17 + 30 = 47.
    if (view_->mode == 2) {
        ZCharAttrib a = view_->defaultAttrib;
        a.SetPointSize(8);
        ZCharFormat* f = pool_->Acquire(a, ZTextColour(), 0);
        const int nw = OutlineNumberWidth(painter_, 1, f) + 30;
        f->Release();
        bulletX += nw;
        other += nw;
        s_ += nw;
        tabOffset = nw;
        if (pf.bulletType != kBulletNone) rec_->bulletX = bulletX;
    }
    const int styleKind = 0;  // texts without an owner lay out plain
    rec_->charPos.resize(size_t(n));

    ZCharFormat* curFormat = nullptr;
    int curFont = INT_MIN;
    bool curSymbol = false;
    bool fontSelected = false;
    bool newRun = true;
    int runStart = 0, runX = s_;
    size_t line = 0;
    int lineFirst = 0, lineStartX = s_;
    // Index of the last character on the current line after which it may be broken; -1 while there
    // is none.
    int candidate = -1;
    LineMetricsRun metrics;

    MakeKeys(outlineFormat);
    for (int j = 0; j < n; ++j) {
        ZParagChar& c = p_->chars().At(j);
        const RunKey& key = KeyAt(j);
        ZCharFormat* f = key.format;
        const ZLanguageFontTable::Resolved* resolved = key.resolved;
        const int fontKey = key.fontKey();
        const bool symbol = key.symbol;
        // A run is measured prefix by prefix: a long line without a break restarts it now and then so
        // that measuring stays linear in the paragraph's length.
        if (j - runStart >= kLongestRun) newRun = true;
        if (newRun || f != curFormat || fontKey != curFont || symbol != curSymbol) {
            if (fontSelected) painter_->ReleaseFont();
            // Metrics are cached per format and script; filling the cache selects fonts of its own,
            // so it is filled before the run's font is chosen.
            if (f != curFormat) {
                f->GetBaseline(painter_, u'A');
                f->GetBaseline(painter_, u'가');
            }
            ZCharAttrib a = f->GetAttrib();
            // Raised and lowered text is measured at half size, 105 tenths becoming 52. a is a
            // copy, so the format keeps its size.
            if (a.IsFlag(kAttrSuper) || a.IsFlag(kAttrSub)) a.SetPointSizeTenths(a.pointSizeTenths() / 2);
            if (numbered && (styleKind == 1 || styleKind == 3)) a.SetFlag(kAttrBold, true);
            const int style = (a.IsFlag(kAttrBold) ? 8 : 0) | (a.IsFlag(kAttrItalic) ? 1 : 0);
            painter_->SelectFont(resolved ? resolved->face.c_str() : "", a.GetPointSize(), style, 100, 100, 0,
                                 GetScreenLogPixelsY(FALSE, nullptr));
            fontSelected = true;
            curFormat = f;
            curFont = fontKey;
            curSymbol = symbol;
            runStart = j;
            runX = s_;
            newRun = false;
        }
        // Only the first point after a decimal tab is noted, as decimalX is no longer 0 after
        // that.
        if (tab_.active && tab_.kind == 5 && c.ch == u'.' && tab_.decimalX == 0) tab_.decimalX = s_;
        int advance = 0;
        if (c.ch == u'\t') {
            int kind = 1;
            const int x = doc_->NextTabStop(painter_, s_, &kind, view_, tabOffset, 100);
            tab_ = PendingTab{};
            // These stops take effect at once: from x 30 to a stop at 80 the tab is 50 wide. Tabs
            // of the other kinds have no width until their text is known.
            if (kind == 1 || kind == 2) {
                advance = x - s_;
                runX = x;
            } else {
                tab_ = PendingTab{true, j, s_, x, kind, 0};
            }
            // Measured runs do not go across a tab, so the next character starts a new one.
            newRun = true;
        } else {
            // The advance is the difference between the measured prefix and the pen, so rounding
            // does not add up along the run. With the run at 10 and prefixes of 7 and 13, the
            // advances are 7 and 6.
            advance = runX + Extent(runStart, j) - s_;
        }
        // The first character of a line stays on it however wide it is; otherwise a narrow width
        // would open new lines without end.
        if (view_->Wraps() && s_ + advance > w_ && j != lineFirst) {
            right_ = std::max(right_, w_);
            if (candidate >= 0) {
                // The line ends after its last break character and the walk goes back. With the
                // candidate at 7 and the overflow at 11, the new line starts at 8, and 8 to 11 are
                // placed again. CloseLine works on the last line, so it has to run before the new
                // one is added. Baseline and extent were stored when the candidate was met.
                CloseLine(metrics.height);
                const int next = candidate + 1;
                lines.push_back(CZLineStart{});
                line = lines.size() - 1;
                lines[line].start = next;
                s_ = other;
                lineFirst = next;
                lineStartX = s_;
                candidate = -1;
                metrics = {};
                tab_ = PendingTab{};
                newRun = true;
                // Positions behind this point belong to the line just given up, and ResolveTab
                // must not move them.
                placed_ = next;
                j = next - 1;
                continue;
            }
            // Without a break character the word is cut here, and the character that did not fit
            // opens the new line.
            lines[line].baseline = metrics.baseline;
            lines[line].extent = metrics.extent;
            CloseLine(metrics.height);
            lines.push_back(CZLineStart{});
            line = lines.size() - 1;
            lines[line].start = j;
            s_ = other;
            lineFirst = j;
            lineStartX = s_;
            metrics = {};
            tab_ = PendingTab{};
            // The character keeps its advance and starts the new line's run.
            runStart = j;
            runX = s_;
            if (c.ch == u'\t') newRun = true;
        }
        // A break character at the very start of a line is no candidate. That way each break
        // leaves at least two characters behind and the walk back makes progress.
        if (IsBreakable(c.ch) && j != lineFirst) {
            // A blank ends the text that belongs to a waiting tab, so the characters placed so far
            // can now be moved to the stop.
            if (IsBlank(c.ch) && tab_.active && tab_.start != j) ResolveTab();
            metrics.Take(HeightsOf(f, c.ch));
            lines[line].baseline = metrics.baseline;
            lines[line].extent = metrics.extent;
            candidate = j;
        } else {
            metrics.Take(HeightsOf(f, c.ch));
        }
        ZCharPos& pos = rec_->charPos[size_t(j)];
        pos.left = s_;
        s_ += advance;
        pos.right = s_;
        pos.lineStart = j == lineFirst ? 1 : 0;
        right_ = std::max(right_, s_);
        leftOffset_ = std::min(leftOffset_, pos.left - lineStartX);
        placed_ = j + 1;
    }
    if (fontSelected) painter_->ReleaseFont();
    if (outlineFormat) outlineFormat->Release();
    // Text after the last tab may run to the end of the paragraph. It is settled before the width
    // is taken, as the move can widen the line.
    if (tab_.active) ResolveTab();
    right_ = std::max(right_, s_);
    lines[line].baseline = metrics.baseline;
    lines[line].extent = metrics.extent;
    CloseLine(metrics.height);
    if (leftOffset_ == INT_MAX) leftOffset_ = 0;
    rec_->width = std::abs(right_ - leftOffset_);

    // The bullet has no character position of its own, so it follows the first character: if
    // alignment takes that from 10 to 60, the bullet moves by 50 as well.
    const int firstLeftBefore = n > 0 ? rec_->charPos[0].left : 0;
    Align();
    if (pf.bulletType != kBulletNone && n > 0) rec_->bulletX += rec_->charPos[0].left - firstLeftBefore;

    const CZLineStart& last = lines.back();
    // The bottom gap is a percentage of the last line's height. With y 40, height 20 and a gap of
    // 50, the paragraph is 70 high and the last line's box is 30.
    const int y = last.y + last.height + last.height * p_->GetBottomGap(view_) / 100;
    lines.back().box = y - last.y;
    rec_->rect.left = leftOffset_;
    rec_->rect.right = right_;
    rec_->rect.bottom = rec_->rect.top + y;
    return rec_->width;
}

// Sets height and y of the last line; f is its height, and the gaps are percentages of it. With f
// = 20, a line gap of 10 and a top gap of 50, the first line lies at 12 and an equal second one at
// 12 + 20 + 2 = 34. A line's box can only be set once the next line is closed, so Run does it for
// the final one.
void ParagLayout::CloseLine(int f) {
    std::vector<CZLineStart>& lines = rec_->lines;
    CZLineStart& l = lines.back();
    l.height = f;
    const int gap = f * p_->GetLineGap(view_) / 100;
    if (lines.size() == 1) {
        l.y = f * p_->GetTopGap(view_) / 100 + gap;
    } else {
        CZLineStart& prev = lines[lines.size() - 2];
        l.y = prev.y + prev.height + gap;
        prev.box = l.y - prev.y - gap;
    }
}

void ParagLayout::ResolveTab() {
    // The anchor is the x that has to land on the stop: the middle of the text, its right end or
    // its decimal point. For a right tab at 30 whose text ends at 70, a stop at 100 moves the text
    // by 30; centred, the middle 50 moves by 50. Text is only moved to the right, and a decimal
    // tab without a point moves nothing.
    int anchor = INT_MIN;
    if (tab_.kind == 3) anchor = tab_.startX + (s_ - tab_.startX) / 2;
    if (tab_.kind == 4) anchor = s_;
    if (tab_.kind == 5 && tab_.decimalX > 0) anchor = tab_.decimalX;
    if (anchor != INT_MIN && anchor < tab_.stopX) {
        const int d = tab_.stopX - anchor;
        // The tab itself widens; every character laid out after it moves.
        rec_->charPos[size_t(tab_.start)].right += d;
        for (size_t i = size_t(tab_.start) + 1; i < size_t(placed_); ++i) {
            rec_->charPos[i].left += d;
            rec_->charPos[i].right += d;
        }
        s_ += d;
        right_ = std::max(right_, s_);
    }
    tab_ = PendingTab{};
}

void ParagLayout::Align() {
    // Shifts the finished positions line by line within the wrap width and changes no line break.
    // Right and centre also work without wrapping, whereas justify and distribute need it. Mode 2
    // is left unaligned.
    const uint16_t flags = p_->format().flags;
    const bool wraps = view_->Wraps();
    const bool justify = wraps && (flags & kAlignJustify);
    const bool distribute = wraps && (flags & kAlignDistribute);
    if (view_->mode == 2) return;
    if (!(flags & (kAlignRight | kAlignCentre)) && !justify && !distribute) return;
    const int n = p_->GetCharCount();
    if (n == 0) return;
    auto& pos = rec_->charPos;
    auto ch = [&](int i) { return p_->chars().At(i).ch; };
    auto spaceOrTab = [&](int i) { return ch(i) == u' ' || ch(i) == u'\t'; };
    const auto& lines = rec_->lines;
    for (size_t li = 0; li < lines.size(); ++li) {
        const int a = lines[li].start;
        // A line ends just before the next one starts, the last one at the paragraph's last
        // character.
        const int b = li + 1 < lines.size() ? lines[li + 1].start - 1 : n - 1;
        if (a > b) continue;
        int lineRight = 0;
        bool found = false;
        // Trailing blanks do not count for the right edge. If the text ends at 70 and its blanks
        // at 80, right alignment at width 100 moves everything by 30 and lets the blanks hang
        // over.
        for (int i = b; i > a || (a == b && i == a); --i) {
            if (!spaceOrTab(i)) {
                lineRight = pos[size_t(i)].right;
                found = true;
                break;
            }
            if (a == b) break;
        }
        if (!found || lineRight == 0) lineRight = pos[size_t(b)].right;
        const int freeSpace = w_ - lineRight;
        // Text wider than the wrap width is not pulled to the left by right alignment.
        const int g0 = std::max(freeSpace, 0);
        auto move = [&](int i, int d) {
            pos[size_t(i)].left += d;
            pos[size_t(i)].right += d;
        };
        if (flags & kAlignRight) {
            for (int i = a; i <= b; ++i) move(i, g0);
        } else if (flags & kAlignCentre) {
            // The middle of the width less half the right edge: at width 101 with text ending at
            // 60 the shift is 51 - 30 = 21.
            const int d = (w_ + 1) / 2 - lineRight / 2;
            for (int i = a; i <= b; ++i) move(i, d);
        } else if (distribute || (justify && li + 1 < lines.size())) {
            // Justified text leaves the last line of the paragraph as it is, while distributed
            // text spreads that one too.
            int trailing = 0;
            for (int i = b; i >= a && spaceOrTab(i); --i) ++trailing;
            // Text up to the last tab keeps its place, so that it still meets its stops. Without a
            // tab this is the line's first character, which then stays at the left edge.
            int lastTab = a;
            for (int i = a; i <= b; ++i)
                if (ch(i) == u'\t') lastTab = i;
            int spacesAfterTab = 0;
            for (int i = lastTab + 1; i <= b; ++i)
                if (ch(i) == u' ') ++spacesAfterTab;
            const int lastNonBlank = b - trailing;
            const bool single = a == b;
            // The free space goes to the spaces after the last tab, else to every character after it,
            // shared out by running totals so that no remainder piles up before the last letter.
            const int share = distribute || !single ? g0 : g0 / 2;
            // Both counts leave trailing blanks out. In "ab cd ef " cnt1 is 2, the inner spaces,
            // and cnt2 is 7, the characters after the first up to the f.
            const int cnt1 = spacesAfterTab - trailing, cnt2 = b - trailing - lastTab;
            const bool atSpaces = !distribute && cnt1 > 0;
            const int units = atSpaces ? cnt1 : cnt2;
            // A single character has nothing to be spread against; when distributed, it moves by
            // half the free space.
            if (single) {
                move(a, units > 0 ? share / units : share / 2);
                continue;
            }
            int counted = 0;
            for (int k = a; k <= b; ++k) {
                if (k > lastTab && k <= lastNonBlank && (!atSpaces || ch(k) == u' ')) ++counted;
                // Running totals share 10 over 3 units as 3, 6 and 10. The product is formed in 64
                // bits so that it cannot overflow.
                const int sum = units > 0 ? static_cast<int>(int64_t{share} * counted / units) : 0;
                // The last visible character and the blanks behind it move by the full free space,
                // so the text ends exactly at the wrap width.
                move(k, k < lastNonBlank ? sum : freeSpace);
            }
        }
    }
    // The box follows the moved characters; trailing blanks of a line do not widen it.
    int left = pos[0].left, right = pos[0].right;
    for (size_t li = 0; li < lines.size(); ++li) {
        const int a = lines[li].start;
        const int b = li + 1 < lines.size() ? lines[li + 1].start - 1 : n - 1;
        int lastNonBlank = b;
        while (lastNonBlank > a && spaceOrTab(lastNonBlank)) --lastNonBlank;
        for (int i = a; i <= lastNonBlank; ++i) {
            left = std::min(left, pos[size_t(i)].left);
            right = std::max(right, pos[size_t(i)].right);
        }
    }
    leftOffset_ = std::min(leftOffset_, left);
    right_ = right;
    // Right and centred text keep the width that Run found; only spreading the characters changes
    // it.
    if (justify || distribute) rec_->width = std::abs(right_ - leftOffset_);
}

}  // namespace

int ZTextEditFormatterBreakWords::Format(KPainter* painter, ZTextEditParag* p, ZTextFormatCache* cache,
                                         ZTextViewSettings* view, int listCounter) {
    // Returns 0 and leaves the record as it was if anything is missing or the paragraph is empty.
    // The constructor and Run rely on these checks.
    if (!pool_ || !painter || !p || !cache || !view || p->GetCharCount() == 0) return 0;
    ZParaViewAttrib* rec = cache->Record(p->GetIndex());
    // A record has to exist already, and the wrap width has to be positive even for a view that
    // does not wrap.
    if (!rec || view->wrapWidth <= 0) return 0;
    return ParagLayout(painter, p, rec, view, pool_).Run(*this, listCounter);
}

docmodel::KWString ZTextEditFormatterBreakWords::BulletText(const ZParagFormat* f, int listCounter) {
    return BulletTextOf(f, listCounter);
}

}  // namespace richtext
