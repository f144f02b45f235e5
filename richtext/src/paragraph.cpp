/*
 * Holds, edits and lays out the paragraphs of a rich text document. A paragraph is a list node
 * with an array of characters, whose formats are counted references, and a paragraph format that
 * packs into a fixed byte record. Edits change the array or the format and then mark the
 * paragraph's layout record in the cache as stale; the record is found by paragraph index, so
 * indexes must be put right when the list changes. Format later rebuilds stale records from the
 * first paragraph down, because a paragraph's top is the bottom of the one before it.
 */
#include "richtext/paragraph.h"

#include <algorithm>

#include "richtext/src/bullets.h"
#include "richtext/text_doc.h"
#include "richtext/text_layout.h"

using docmodel::KWString;

namespace richtext {

namespace {

// Low byte first whatever the host's byte order: 0x0102 is stored as 02 01. The caller must keep
// at + 1 inside the array.
void PutU16(std::array<uint8_t, ZParagFormat::kSize>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// A word that is not wholly inside the span reads as 0, which is what lets FromBytes take a short
// record.
uint16_t GetU16(std::span<const uint8_t> b, size_t at) {
    return at + 1 < b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

}  // namespace

// The offsets must stay equal to those in FromBytes. Bytes 0 and 1 are left zero, the colour takes
// the 14 bytes from 22 on, and the continuation mark has no slot, so it does not survive a round
// trip.
std::array<uint8_t, ZParagFormat::kSize> ZParagFormat::ToBytes() const {
    std::array<uint8_t, kSize> b{};
    PutU16(b, 2, flags);
    // The 32-bit level is split into a low word at 4 and a high word at 6. Going through uint32_t
    // keeps negative values intact: -1 is written as FFFF FFFF and comes back as -1.
    PutU16(b, 4, static_cast<uint16_t>(level));
    PutU16(b, 6, static_cast<uint16_t>(static_cast<uint32_t>(level) >> 16));
    PutU16(b, 8, bulletType);
    PutU16(b, 10, startNumber);
    PutU16(b, 12, static_cast<uint16_t>(lineGap));
    PutU16(b, 14, static_cast<uint16_t>(topGap));
    PutU16(b, 16, static_cast<uint16_t>(bottomGap));
    PutU16(b, 18, static_cast<uint16_t>(bulletSize));
    PutU16(b, 20, bulletCode);
    std::copy(bulletColour.b.begin(), bulletColour.b.end(), b.begin() + 22);
    return b;
}

// Takes a span of any length, with missing bytes read as zero. The flags are taken as stored; they
// are brought into range only when NormalizeParagFlags runs on them.
ZParagFormat ZParagFormat::FromBytes(std::span<const uint8_t> b) {
    ZParagFormat f;
    f.flags = GetU16(b, 2);
    f.level = static_cast<int32_t>(GetU16(b, 4) | static_cast<uint32_t>(GetU16(b, 6)) << 16);
    f.bulletType = GetU16(b, 8);
    f.startNumber = GetU16(b, 10);
    f.lineGap = static_cast<int16_t>(GetU16(b, 12));
    f.topGap = static_cast<int16_t>(GetU16(b, 14));
    f.bottomGap = static_cast<int16_t>(GetU16(b, 16));
    f.bulletSize = static_cast<int16_t>(GetU16(b, 18));
    f.bulletCode = GetU16(b, 20);
    for (size_t i = 0; i < 14; ++i) f.bulletColour.b[i] = 22 + i < b.size() ? b[22 + i] : 0;
    return f;
}

uint16_t DefaultParagFlags() {
    return 9;
}

// Makes sure both alignment groups have a bit set. The mask comes first, so a word holding only
// dropped bits ends up with left and top like a word with neither group. Two bits set within one
// group are left as they are.
uint16_t NormalizeParagFlags(uint16_t w) {
    if (w == 0) return 9;
    w &= 0x033F;
    if (!(w & kHorizontalGroup)) w |= kAlignLeft;
    if (!(w & kVerticalGroup)) w |= kAlignTop;
    return w;
}

// The low half holds paragraph flags and the high half passes through. A group named in the new
// flags replaces the old one, and a group left out keeps its old bits, so a word with only a
// horizontal bit leaves the vertical alignment alone. Old bits outside both groups are added back,
// so they cannot be cleared by leaving them out. A low half of 0 is the exception: nothing old is
// kept.
uint32_t MergeParagFlags(uint32_t newFlags, uint16_t old) {
    const uint16_t low = static_cast<uint16_t>(newFlags);
    if (low == old) return (newFlags & 0xFFFF0000u) | old;
    if (low == 0) return newFlags;
    uint32_t kept = old & 0x033F;
    if (low & kHorizontalGroup) kept &= ~uint32_t(kHorizontalGroup);
    if (low & kVerticalGroup) kept &= ~uint32_t(kVerticalGroup);
    return newFlags | kept;
}

bool IsVerticalOnly(uint16_t w) {
    return !(w & kHorizontalGroup) && (w & kVerticalGroup);
}
// The exclusive or leaves the bits that differ; the two words match when none of those lies
// outside the group.
bool SameApartFromHorizontal(uint16_t a, uint16_t b) {
    return ((a ^ b) & ~uint16_t(kHorizontalGroup)) == 0;
}
bool SameApartFromVertical(uint16_t a, uint16_t b) {
    return ((a ^ b) & ~uint16_t(kVerticalGroup)) == 0;
}

void InitParagFormat(ZParagFormat& f) {
    f = ZParagFormat();
    f.bulletColour = ZTextColour();
    f.flags = 9;
}

// Only symbol and number bullets get the fallback code 1; for other types a code of 0 stays.
void FixBulletCode(ZParagFormat& f) {
    if ((f.bulletType == kBulletSymbol || f.bulletType == kBulletNumber) && f.bulletCode == 0) f.bulletCode = 1;
}

uint8_t GetAttribByte(const ZCharAttrib& a) {
    return static_cast<uint8_t>(a.GetFlags() & 0xFF);
}
// Replaces the low byte and keeps the high byte of the flags, the counterpart of GetAttribByte.
void SetAttribBits(ZCharAttrib& a, uint8_t byte) {
    a.SetFlags(static_cast<uint16_t>((a.GetFlags() & 0xFF00) | byte));
}

std::array<uint32_t, 2> PackColourKey(const ZTextColour& c) {
    const uint32_t rgb = uint32_t(c.b[0]) << 16 | uint32_t(c.b[1]) << 8 | c.b[2];
    const uint32_t pal = c.IsPaletteRef() ? uint32_t(c.marker()) << 24 | uint32_t(c.index()) << 8 : 0;
    return {rgb | c.model(), pal | c.model()};
}

COLORREF ColourRecordToRef(const ZTextColour& c) {
    return c.Ref();
}

// Character array.

int ZParagChars::Insert(int at, std::u16string_view text, ZCharFormat* format, uint32_t styleFollow) {
    // A position outside the text is pulled to the nearest end, so a large value appends.
    at = std::clamp(at, 0, GetCount());
    // The count is 16-bit in the stored form: what does not fit stays out.
    const int n = std::min(static_cast<int>(text.size()), kMaxCount - GetCount());
    // Zero or less means the text is empty or the array is full; callers see 0 and must not assume
    // their text went in.
    if (n <= 0) return 0;
    // The entries are built apart and inserted in one go, so the tail moves once. Each entry takes
    // its own reference to the format, which SetFormat, Truncate, Delete or Clear gives back
    // later.
    std::vector<ZParagChar> fresh(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (format) format->AddRef();
        fresh[size_t(i)] = ZParagChar{format, text[size_t(i)], styleFollow, -1};
    }
    chars_.insert(chars_.begin() + at, fresh.begin(), fresh.end());
    return n;
}

void ZParagChars::SetEntry(int i, ZCharFormat* format, char16_t ch, int64_t styleFollow) {
    if (i < 0 || i >= GetCount()) return;
    ZParagChar& e = At(i);
    // The new reference is taken before the old one is dropped. If both are the same format and
    // this entry held the last reference, the other order would free it while it is still needed.
    if (format) format->AddRef();
    if (e.format) e.format->Release();
    e.format = format;
    e.ch = ch;
    e.linkId = -1;
    // A negative value means the entry keeps the styleFollow it had.
    if (styleFollow >= 0) e.styleFollow = static_cast<uint32_t>(styleFollow);
}

// Changes the look but keeps the character and its link. The entry takes its own reference, so a
// caller that acquired the format still has to release its own.
void ZParagChars::SetFormat(int i, ZCharFormat* format, uint32_t styleFollow) {
    if (i < 0 || i >= GetCount()) return;
    ZParagChar& e = At(i);
    if (format) format->AddRef();
    if (e.format) e.format->Release();
    e.format = format;
    e.styleFollow = styleFollow;
}

// Only shortens: a count above the current one is clamped and changes nothing. The formats are
// released first because the entries hold plain pointers that resize would just forget.
void ZParagChars::Truncate(int n) {
    n = std::clamp(n, 0, GetCount());
    for (int i = n; i < GetCount(); ++i)
        if (At(i).format) At(i).format->Release();
    chars_.resize(static_cast<size_t>(n));
}

void ZParagChars::Delete(int at, int count) {
    if (at < 0 || count <= 0 || at >= GetCount()) return;
    // A range running past the end is cut there: with 5 characters, deleting 4 from position 3
    // removes 2.
    count = std::min(count, GetCount() - at);
    for (int i = at; i < at + count; ++i)
        if (At(i).format) At(i).format->Release();
    chars_.erase(chars_.begin() + at, chars_.begin() + at + count);
}

std::u16string ZParagChars::GetText(int start, int count) const {
    // Both values are clamped, start first because the room for count depends on it. With 5
    // characters, start 3 and count 10 give the last 2.
    start = std::clamp(start, 0, GetCount());
    count = std::clamp(count, 0, GetCount() - start);
    std::u16string s(static_cast<size_t>(count), u'\0');
    for (int i = 0; i < count; ++i) s[size_t(i)] = At(start + i).ch;
    return s;
}

void ZParagChars::Clear() {
    for (ZParagChar& e : chars_)
        if (e.format) e.format->Release();
    chars_.clear();
}

// Paragraph.

ZTextEditParag::ZTextEditParag(ZTextDoc* doc, ZTextEditParag* prev, ZTextEditParag* next, bool renumber)
    : prev_(prev), next_(next), doc_(doc) {
    // The node links itself in from both sides and takes over the document's first or last pointer
    // where it has no neighbour.
    if (prev) prev->next_ = this;
    if (next) next->prev_ = this;
    if (!prev) doc->SetFirst(this);
    if (!next) doc->SetLast(this);
    index_ = prev ? prev->index_ + 1 : 0;
    // Without renumber the following paragraphs keep their old indexes, and the caller has to
    // correct them before any layout record is looked up by index.
    if (next && renumber)
        for (ZTextEditParag* p = next; p; p = p->next_) p->index_ = p->prev_->index_ + 1;
    if (ZCharFormatPool* pool = doc->pool()) SetParagFormat(pool->GetDefault());
}

// Gives back the format references but does not relink the neighbours or the document's ends;
// whoever deletes a paragraph must take it out of the list first, as MergeNext does.
ZTextEditParag::~ZTextEditParag() {
    chars_.Clear();
    if (paragFormat_) paragFormat_->Release();
    prev_ = next_ = nullptr;
}

void ZTextEditParag::SetParagFormat(ZCharFormat* f) {
    if (f) f->AddRef();
    if (paragFormat_) paragFormat_->Release();
    paragFormat_ = f;
}

// The pointer goes straight into the character array, so it must not be kept across an insert or a
// delete. Null means the index is out of range.
const ZParagChar* ZTextEditParag::GetChar(int i) const {
    return i >= 0 && i < GetCharCount() ? &chars_.At(i) : nullptr;
}

KWString ZTextEditParag::GetText(int start, int count) const {
    const std::u16string s = chars_.GetText(start, count);
    return KWString(std::u16string_view(s));
}

// Sets one side of the link only; the caller must set the other paragraph's prev_ as well. Null
// makes this the document's last paragraph.
void ZTextEditParag::SetNext(ZTextEditParag* p) {
    next_ = p;
    if (!p) doc_->SetLast(this);
}

void ZTextEditParag::SetPrev(ZTextEditParag* p) {
    prev_ = p;
    if (!p) doc_->SetFirst(this);
}

int ZTextEditParag::InsertText(int at, const KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view,
                               ZCharFormat* format) {
    // A negative position is refused, while one past the end is clamped by the character array and
    // appends.
    if (at < 0 || text.IsEmpty()) return 0;
    if (!format) format = doc_->pool() ? doc_->pool()->GetDefault() : nullptr;
    // The result can be smaller than the text's length when the array reaches its limit, so
    // callers should use it when they format the new run.
    const int n = chars_.Insert(at, text.View(), format, 0);
    Invalidate(0, cache, view, true);
    return n;
}

int ZTextEditParag::AppendText(const KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view) {
    return InsertText(GetCharCount(), text, cache, view, nullptr);
}

void ZTextEditParag::DeleteChars(int at, int count, ZTextFormatCache* cache, ZTextViewSettings* view,
                                 bool syncStyle) {
    if (at < 0 || count <= 0) return;
    // Unlike the character array's own Delete, a range that runs past the end is not shortened
    // here: nothing is removed. The layout is marked stale either way.
    if (at + count <= GetCharCount()) chars_.Delete(at, count);
    Invalidate(0, cache, view, syncStyle);
}

void ZTextEditParag::MergeNext(ZTextEditParag* next, ZTextFormatCache* cache, ZTextViewSettings* view) {
    // Both paragraphs need a layout record; without a cache or either record nothing is merged and
    // the list stays as it was.
    if (!next || !cache) return;
    ZParaViewAttrib* mine = cache->Record(index_);
    ZParaViewAttrib* theirs = cache->Record(next->index_);
    if (!mine || !theirs) return;
    for (int i = 0; i < next->GetCharCount(); ++i) {
        const ZParagChar& c = next->chars_.At(i);
        const int at = GetCharCount();
        // When the array is full the copying stops, and the characters not yet taken go away with
        // the next paragraph.
        if (chars_.Insert(at, std::u16string_view(&c.ch, 1), c.format, 0) == 0) break;
    }
    mine->rect.bottom += theirs->rect.bottom - theirs->rect.top;
    next_ = next->next_;
    if (next_)
        next_->prev_ = this;
    else
        doc_->SetLast(this);
    // The absorbed paragraph must be out of the list, with its own links cleared, before it is
    // handed over for deletion.
    next->next_ = next->prev_ = nullptr;
    doc_->DeleteParag(next);
    // Records are found by index, so after the shift a paragraph would pick up its predecessor's
    // record. If paragraph 2 is absorbed, old paragraph 3 becomes 2 and finds the record that
    // belonged to the one just deleted; hence the records are marked stale.
    for (ZTextEditParag* p = next_; p; p = p->next_) {
        p->index_ = p->prev_->index_ + 1;
        p->Invalidate(0, cache, view, false);
    }
    Invalidate(0, cache, view, true);
}

// The use count of a link goes by characters, not by runs: giving an id to five characters adds
// five uses. A negative id just removes the links in the range.
void ZTextEditParag::SetLinkId(int start, int count, int id, ZTextFormatCache* cache, ZTextViewSettings* view) {
    start = std::max(start, 0);
    const int end = std::min(GetCharCount(), start + std::max(count, 0));
    CZtextHyperLinkMap& links = doc_->links();
    for (int i = start; i < end; ++i) {
        ZParagChar& c = chars_.At(i);
        if (c.linkId >= 0) links.Release(static_cast<uint16_t>(c.linkId));
        c.linkId = static_cast<int16_t>(id);
        if (id >= 0)
            if (CZtextActionData* d = links.Lookup(static_cast<uint16_t>(id))) ++d->useCount;
    }
    Invalidate(0, cache, view, false);
}

// Callers read 0 as "no style to keep in step". That is the answer for a document without an owner
// and also while holdStyleSync is set, which lets a caller make edits without touching the shared
// style.
int ZTextEditParag::StyleKind() const {
    const docmodel::ObjectRecord* owner = doc_->owner();
    return owner && !doc_->holdStyleSync ? owner->placeholderKind : 0;
}

// The style is compared first and even without a cache, since it concerns the text and not the
// layout. A negative state marks the record valid; 0 or more marks it stale. Null comes back when
// there is no cache or no record yet.
ZParaViewAttrib* ZTextEditParag::Invalidate(int state, ZTextFormatCache* cache, ZTextViewSettings* view,
                                            bool syncStyle) {
    if (syncStyle)
        if (const int kind = StyleKind()) SyncTextStyle(cache, view, kind, false, 3);
    if (!cache) return nullptr;
    ZParaViewAttrib* rec = cache->Record(index_);
    if (rec) rec->valid = state < 0 ? 1 : 0;
    return rec;
}

void ZTextEditParag::InvalidateFollowingNumbered(ZTextFormatCache* cache, ZTextViewSettings* view) {
    for (ZTextEditParag* p = next_; p; p = p->next_) {
        p->Invalidate(0, cache, view, false);
        // The test follows the invalidation, so the first paragraph that is not numbered is marked
        // too. With number, number, symbol, number behind this one, the first three are marked and
        // the last is not.
        if (p->format_.bulletType != kBulletNumber) break;
    }
}

void ZTextEditParag::SetBulletTypeAndCode(uint16_t type, uint16_t code, ZTextFormatCache* cache,
                                          ZTextViewSettings* view) {
    ZParagFormat f = format_;
    f.bulletType = type;
    f.bulletCode = code;
    SetBullet(f, cache, view);
    // SetBullet returns early when nothing differs and does not compare the style, so the style
    // check is asked for here in either case.
    Invalidate(0, cache, view, true);
}

void ZTextEditParag::SetBullet(const ZParagFormat& f, ZTextFormatCache* cache, ZTextViewSettings* view) {
    if (f.bulletType == format_.bulletType && f.bulletSize == format_.bulletSize &&
        f.bulletCode == format_.bulletCode && f.startNumber == format_.startNumber &&
        f.bulletColour.b == format_.bulletColour.b)
        return;
    Invalidate(0, cache, view, false);
    // Numbers further down can change when this paragraph joins or leaves a numbered list. The
    // check needs the old type as well, so it must come before format_ is overwritten.
    if (format_.bulletType == kBulletNumber || f.bulletType == kBulletNumber) InvalidateFollowingNumbered(cache, view);
    format_.bulletType = f.bulletType;
    if (f.bulletType != kBulletNone) {
        format_.bulletSize = f.bulletSize;
        format_.bulletCode = f.bulletCode;
        format_.bulletColour = f.bulletColour;
        format_.startNumber = f.startNumber;
    } else {
        // Taking the bullet away clears its size, code and colour but leaves startNumber as it
        // was.
        format_.bulletSize = 0;
        format_.bulletCode = 0;
        format_.bulletColour = ZParagFormat::NoBulletColour();
    }
    Invalidate(0, cache, view, false);
}

int ZTextEditParag::Format(render::KPainter* painter, ZTextFormatCache* cache, ZTextViewSettings* view, int listCounter) {
    if (!cache || !cache->HasRecords()) return 0;
    // The top comes from the paragraph before, so paragraphs have to be formatted in order; if the
    // previous one has no record yet, nothing is done.
    if (prev_ && !cache->Record(prev_->index_)) return 0;
    ZParaViewAttrib* rec = cache->FindOrAddRecord(index_);
    const int top = prev_ ? cache->Record(prev_->index_)->rect.bottom : cache->area.top;
    // A valid record is only moved: the height stays and the top follows the previous paragraph. A
    // change further up thus shifts later paragraphs without laying them out again.
    if (rec->valid) {
        const int h = rec->rect.bottom - rec->rect.top;
        rec->rect.top = top;
        rec->rect.bottom = top + h;
        return rec->width;
    }
    rec->rect = RECT{0, top, cache->area.right - cache->area.left, 0};
    rec->lines.clear();
    // The document's formatter lays out real text. An empty paragraph is handled below and gets a
    // box 10 units wide, so that it still takes up a line.
    if (GetCharCount() > 0) {
        rec->width = doc_->formatter() ? doc_->formatter()->Format(painter, this, cache, view, listCounter) : 0;
    } else {
        rec->charPos.clear();
        int bulletX = 0;
        const int left = GetTextStartX(painter, cache, view, &bulletX, false);
        rec->bulletX = bulletX;
        rec->rect.left = left;
        rec->rect.right = left + 10;
        rec->width = 10;
        ZCharFormat* f = nullptr;
        if (view && view->outline && doc_->pool())
            f = doc_->pool()->Acquire(view->defaultAttrib, ZTextColour(), 0);
        else
            f = paragFormat_ ? paragFormat_ : (doc_->pool() ? doc_->pool()->GetDefault() : nullptr);
        // The line height is measured on a Hangul syllable, so an empty line is as tall as the
        // font makes that character.
        const int g = f ? f->GetLineHeight(painter, u'가') : 0;
        rec->rect.bottom = top + g * GetTopGap(view) / 100 + g * GetLineGap(view) / 100 + g +
                           g * GetBottomGap(view) / 100;
    }
    changed_ = 1;
    rec->valid = 1;
    return rec->width;
}

void ZTextEditParag::SetCharFormat(int start, int count, ZCharFormat* format, ZTextFormatCache* cache,
                                   ZTextViewSettings* view, uint32_t mask, uint32_t styleFollow) {
    ZCharFormatPool* pool = doc_->pool();
    if (!pool) return;
    if (!format) format = pool->GetDefault();
    // Either mask means the whole format is replaced by a copy; any other mask merges just the
    // chosen parts into what is there.
    const bool all = mask == 0xFFFFFFFFu || mask == 0x05FF;
    ZCharFormat* own = !all && paragFormat_ ? pool->Merge(paragFormat_, format, mask) : pool->AcquireCopy(format);
    // The paragraph's own format changes too, even if the range covers part of the text or
    // nothing. That is how an empty paragraph gets its look, and AppendTextRun relies on it with a
    // count of 0.
    SetParagFormat(own);
    // SetParagFormat took its own reference, so the one from the pool is given back here.
    if (own) own->Release();
    const int n = GetCharCount();
    if (n > 0) {
        start = std::clamp(start, 0, n - 1);
        count = std::clamp(count, 0, n - start);
        const bool laidOut = cache && cache->Record(index_) && cache->Record(index_)->valid;
        for (int i = start; i < start + count; ++i) {
            ZParagChar& c = chars_.At(i);
            ZCharFormat* next = all ? pool->AcquireCopy(format) : pool->Merge(c.format, format, mask);
            if (!next) continue;
            // This is a copy kept alive by the reference, not a view into the old format, because
            // the two branches have different value kinds.
            const ZCharAttrib& was = c.format ? c.format->GetAttrib() : ZCharAttrib();
            if (!was.IsEqual(next->GetAttrib())) changed_ = 1;
            // The style is compared once, after the whole range.
            if (laidOut && (was.faceCode() != next->GetAttrib().faceCode() ||
                            GetAttribByte(was) != GetAttribByte(next->GetAttrib())))
                Invalidate(0, cache, view, false);
            chars_.SetFormat(i, next, styleFollow);
            next->Release();
        }
    }
    Invalidate(0, cache, view, true);
}

ZParaViewAttrib* ZTextEditParag::SetIndentLevel(int level, ZTextFormatCache* cache, ZTextViewSettings* view) {
    // What still equals the old level's style follows the new level's.
    const int kind = StyleKind();
    // Must run before the level changes, as the comparison is with the style of the level the
    // paragraph still has.
    if (kind) SyncTextStyle(cache, view, kind, false, 3);
    format_.level = std::clamp(level, 0, ZTextDoc::kLevels - 1);
    ZParaViewAttrib* rec = Invalidate(0, cache, view, false);
    if (kind) ApplyTextStyle(cache, view, kind, 3);
    InvalidateFollowingNumbered(cache, view);
    return rec;
}

uint16_t ZTextEditParag::NormalizeFlags() {
    format_.flags = NormalizeParagFlags(format_.flags);
    return format_.flags;
}

void ZTextEditParag::SetParagFlags(uint32_t flags, ZTextFormatCache* cache, ZTextViewSettings* view) {
    // The high half of the merged value is cut off. Flags with a low half of 0 store 0, which
    // NormalizeFlags later turns into 9.
    format_.flags = static_cast<uint16_t>(MergeParagFlags(flags, format_.flags));
    Invalidate(0, cache, view, true);
}

// Not a plain read: the normalised flags are written back into the paragraph, so a stored 0
// becomes 9.
ZParagFormat ZTextEditParag::GetFormat() {
    NormalizeFlags();
    return format_;
}

void ZTextEditParag::SetFormat(const ZParagFormat& f, ZTextFormatCache* cache, ZTextViewSettings* view,
                               uint32_t styleFollow) {
    format_ = f;
    styleFollow_ = styleFollow;
    NormalizeFlags();
    // Going through SetIndentLevel clamps a level out of range and marks following numbered
    // paragraphs stale, which the plain assignment above does not do.
    SetIndentLevel(format_.level, cache, view);
    Invalidate(0, cache, view, true);
}

void ZTextEditParag::SetLineGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view) {
    format_.lineGap = static_cast<int16_t>(v);
    Invalidate(0, cache, view, true);
}
void ZTextEditParag::SetTopGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view) {
    format_.topGap = static_cast<int16_t>(v);
    Invalidate(0, cache, view, true);
}
void ZTextEditParag::SetBottomGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view) {
    format_.bottomGap = static_cast<int16_t>(v);
    Invalidate(0, cache, view, true);
}

int ZTextEditParag::GetLineGap(const ZTextViewSettings* view) const {
    return view && view->outline ? 4 : format_.lineGap;
}

// The first paragraph has no top gap except in mode 2, and outline view drops the gap altogether.
int ZTextEditParag::GetTopGap(const ZTextViewSettings* view) const {
    if (view && view->outline) return 0;
    return (view && view->mode == 2) || index_ != 0 ? format_.topGap : 0;
}

int ZTextEditParag::GetBottomGap(const ZTextViewSettings* view) const {
    if (view && view->outline) return 0;
    // The last paragraph drops its bottom gap, so adding or removing paragraphs at the end changes
    // the height of the one before.
    return doc_->last() != this ? format_.bottomGap : 0;
}

// With apply off this is a trial: 0 means some character would fall below the smallest size, and
// nothing changes. With apply on, such characters are skipped and the rest resized. Size 40 with
// delta -20 gives 20, below 30, so it stays 40. Layout is not marked stale here; that is left to
// the caller.
int ZTextEditParag::ResizeChars(int start, int count, int delta, bool apply) {
    static constexpr int kSmallest = 30;  // tenths of a point
    ZCharFormatPool* pool = doc_->pool();
    if (!pool) return 0;
    // Keeps colour and link and returns a reference that the caller must release after handing the
    // format on.
    auto resized = [&](ZCharFormat* f, int size) {
        ZCharAttrib a = f->GetAttrib();
        a.SetPointSizeTenths(size);
        return pool->Acquire(a, f->GetColour(), f->link());
    };
    const int n = GetCharCount();
    // With no characters in the range, the paragraph's own format is resized instead.
    if (count <= 0 || n == 0) {
        if (!paragFormat_) return 1;
        const int size = paragFormat_->GetAttrib().pointSizeTenths() + delta;
        if (size < kSmallest) return 0;
        if (apply) {
            ZCharFormat* f = resized(paragFormat_, size);
            SetParagFormat(f);
            f->Release();
        }
        return 1;
    }
    start = std::clamp(start, 0, n - 1);
    count = std::min(count, n - start);
    for (int i = start; i < start + count; ++i) {
        ZParagChar& c = chars_.At(i);
        if (!c.format) continue;
        const int size = c.format->GetAttrib().pointSizeTenths() + delta;
        if (size < kSmallest) {
            if (!apply) return 0;
            continue;
        }
        if (apply) {
            ZCharFormat* f = resized(c.format, size);
            chars_.SetFormat(i, f, c.styleFollow);
            f->Release();
        }
    }
    return 1;
}

ZParaViewAttrib* ZTextEditParag::SetLayoutPos(int x, int base, int offset, ZTextFormatCache* cache) {
    ZParaViewAttrib* rec = cache ? cache->Record(index_) : nullptr;
    if (!rec) return nullptr;
    rec->originX = x;
    rec->originBase = offset;
    // originBase holds the offset alone and originY the sum, so the base is originY - originBase.
    rec->originY = base + offset;
    return rec;
}

int ZTextEditParag::GetTextStartX(render::KPainter* painter, ZTextFormatCache*, ZTextViewSettings* view, int* bulletX,
                                  bool scaleBullet) {
    // Works at 100 percent throughout; zoom is applied once at the end.
    const auto [b, first, other] = doc_->GetIndents(format_.level, view, 100);
    int bx = b;
    int x = format_.continuation ? other : std::min(first, other);
    if (format_.bulletType != kBulletNone && doc_->formatter()) {
        const KWString text = doc_->formatter()->BulletText(&format_, doc_->GetListCounterById(index_));
        ZCharAttrib a = paragFormat_ ? paragFormat_->GetAttrib() : ZCharAttrib();
        ApplyBulletFont(format_.bulletType, doc_, a, text.IsEmpty() ? u' ' : text.GetAt(0));
        const int w = ZTextMetrics(painter, a, doc_->pool() ? doc_->pool()->fontTable() : nullptr)
                          .StringWidth(&text, -1);
        // The text starts at least 3 units past the bullet. With indents 0 and 20, a bullet at 0
        // and a width of 25, it starts at 28 rather than 20.
        x = std::max({first, other, bx + w + 3});
    }
    const int wrap = view ? view->wrapWidth : 0;
    if (view && view->outline && view->mode == 2) {
        ZCharAttrib a = view->defaultAttrib;
        a.SetPointSize(8);
        ZCharFormat* f = doc_->pool() ? doc_->pool()->Acquire(a, ZTextColour(), 0) : nullptr;
        const int n = OutlineNumberWidth(painter, 1, f) + 30;
        if (f) f->Release();
        x += n;
        bx += n;
    } else if (view && !view->outline && view->mode != 2) {
        // Bullet and text move by the same amount, so the distance between them holds. With a wrap
        // width of 200 and x at 40, centring adds 80 and gives 120; right alignment adds 160 and
        // gives 200.
        if (format_.flags & kAlignCentre) {
            const int d = (wrap - x) / 2;
            x += d;
            bx += d;
        } else if (format_.flags & kAlignRight) {
            bx += wrap - x;
            x = wrap;
        }
    }
    if (view && view->zoom != 100) {
        x = ScalePercent(x, view->zoom);
        // Format passes false, so the bulletX it stores stays in 100 percent units while the text
        // start is zoomed.
        if (scaleBullet) bx = ScalePercent(bx, view->zoom);
    }
    if (bulletX) *bulletX = bx;
    return x;
}

}  // namespace richtext
