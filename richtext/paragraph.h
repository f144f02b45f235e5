#pragma once
// Paragraphs of a text: the character array with its pooled formats, the 40-byte paragraph format and
// the operations that change text, formats and links. A paragraph belongs to one text document,
// which owns the chain; the links are plain references into it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "docmodel/kwstring.h"
#include "docmodel/records.h"
#include "render/fwd.h"
#include "richtext/char_format.h"

namespace richtext {

class ZTextDoc;
class ZTextFormatCache;
struct ZTextViewSettings;
class ZParaViewAttrib;

// A clickable region of the show: a linked run's box on the target and one action of its link.
struct CSlideObjectAction {
    RECT region{};
    docmodel::ActionEntry action;
    const docmodel::ObjectRecord* owner = nullptr;
};

// Alignment and vertical-alignment groups of the paragraph flags word.
enum : uint16_t {
    kAlignLeft = 0x0001,
    kAlignRight = 0x0002,
    kAlignCentre = 0x0004,
    kAlignTop = 0x0008,
    kAlignBottom = 0x0010,
    kAlignMiddle = 0x0020,
    kAlignJustify = 0x0100,
    kAlignDistribute = 0x0200,
    kHorizontalGroup = 0x0307,
    kVerticalGroup = 0x0038,
};

// Masks of paragraph-format fields (also the style-follow bits of a paragraph).
enum : uint32_t {
    kPfLevel = 0x0001,
    kPfFlags = 0x0002,
    kPfLineGap = 0x0004,
    kPfTopGap = 0x0008,
    kPfBottomGap = 0x0010,
    kPfLevelStep = 0x0040,
    kPfIndentPair = 0x0100,
    kPfBulletType = 0x0200,
    kPfBulletCode = 0x0400,
    kPfBulletSize = 0x0800,
    kPfBulletColour = 0x1000,
    kPfStartNumber = 0x2000,
    kPfBulletGroup = 0x3F00,
    kPfAll = 0x3F3F,
};

enum : uint16_t { kBulletNone = 0, kBulletSymbol = 1, kBulletNumber = 2, kBulletChar = 3, kBulletPicture = 4, kBulletWingdings = 5 };

// The paragraph format record; its 40-byte image is read and written only by FromBytes and ToBytes.
struct ZParagFormat {
    uint16_t flags = 9;
    int32_t level = 0;
    uint16_t bulletType = 0;
    uint16_t startNumber = 0;
    int16_t lineGap = 0;
    int16_t topGap = 0;
    int16_t bottomGap = 0;
    int16_t bulletSize = 0;
    uint16_t bulletCode = 0;
    ZTextColour bulletColour = NoBulletColour();
    // The paragraph goes on from the one before after the author's line break: its first line starts
    // at the margin, as wrapped lines do. Kept beside the block, not in its bytes.
    bool continuation = false;

    static constexpr size_t kSize = 40;
    static ZTextColour NoBulletColour() {
        ZTextColour c;
        c.b[4] = 0x80;
        return c;
    }
    bool HasBulletColour() const { return bulletColour.model() != 0x80; }
    std::array<uint8_t, kSize> ToBytes() const;
    static ZParagFormat FromBytes(std::span<const uint8_t> bytes);  // short input reads as zeros
    bool operator==(const ZParagFormat& o) const { return ToBytes() == o.ToBytes(); }
};

uint16_t DefaultParagFlags();
uint16_t NormalizeParagFlags(uint16_t w);
uint32_t MergeParagFlags(uint32_t newFlags, uint16_t old);
bool IsVerticalOnly(uint16_t w);
bool SameApartFromHorizontal(uint16_t a, uint16_t b);
bool SameApartFromVertical(uint16_t a, uint16_t b);
// Zero record with flags 9 (the bullet colour's model byte stays 0).
void InitParagFormat(ZParagFormat& f);
void FixBulletCode(ZParagFormat& f);
uint8_t GetAttribByte(const ZCharAttrib& a);
void SetAttribBits(ZCharAttrib& a, uint8_t byte);
std::array<uint32_t, 2> PackColourKey(const ZTextColour& c);
COLORREF ColourRecordToRef(const ZTextColour& c);

struct ZParagChar {
    ZCharFormat* format = nullptr;  // one reference held
    char16_t ch = 0;
    uint32_t styleFollow = 0;
    int16_t linkId = -1;
};

// The character array: at most 65,535 entries, each holding one reference on its format.
class ZParagChars {
  public:
    static constexpr int kMaxCount = 0xFFFF;
    ZParagChars() = default;
    ZParagChars(const ZParagChars&) = delete;
    ZParagChars& operator=(const ZParagChars&) = delete;
    ~ZParagChars() { Clear(); }

    // Inserts what fits below the limit; returns how many characters went in.
    int Insert(int at, std::u16string_view text, ZCharFormat* format, uint32_t styleFollow);
    void SetEntry(int i, ZCharFormat* format, char16_t ch, int64_t styleFollow);
    // Stores the format with a reference of its own (the old one is released).
    void SetFormat(int i, ZCharFormat* format, uint32_t styleFollow);
    // Keeps the first n characters, n clipped to 0..count.
    void Truncate(int n);
    void Delete(int at, int count);
    ZParagChar& At(int i) { return chars_[static_cast<size_t>(i)]; }
    const ZParagChar& At(int i) const { return chars_[static_cast<size_t>(i)]; }
    std::u16string GetAllText() const { return GetText(0, GetCount()); }
    std::u16string GetText(int start, int count) const;
    int GetCount() const { return static_cast<int>(chars_.size()); }
    void Clear();

  private:
    std::vector<ZParagChar> chars_;
};

class ZTextEditParag {
  public:
    ZTextEditParag(const ZTextEditParag&) = delete;
    ZTextEditParag& operator=(const ZTextEditParag&) = delete;
    ~ZTextEditParag();

    ZTextEditParag* next() const { return next_; }
    ZTextEditParag* prev() const { return prev_; }
    ZTextDoc* doc() const { return doc_; }
    ZParagChars& chars() { return chars_; }
    const ZParagChars& chars() const { return chars_; }
    const ZParagFormat& format() const { return format_; }
    ZCharFormat* paragFormat() const { return paragFormat_; }
    uint32_t styleFollow() const { return styleFollow_; }
    int changed() const { return changed_; }

    int GetCharCount() const { return chars_.GetCount(); }
    const ZParagChar* GetChar(int i) const;
    docmodel::KWString GetText(int start, int count) const;
    void SetIndex(int i) { index_ = std::max(0, i); }
    int GetIndex() const { return index_ < 0 ? -1 : index_; }
    void SetDirty(bool on) { changed_ = on ? 1 : 0; }
    void SetNext(ZTextEditParag* p);
    void SetPrev(ZTextEditParag* p);

    int InsertText(int at, const docmodel::KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view,
                   ZCharFormat* format = nullptr);
    int AppendText(const docmodel::KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view);
    void Truncate(int n) { chars_.Truncate(n); }
    void DeleteChars(int at, int count, ZTextFormatCache* cache, ZTextViewSettings* view, bool syncStyle);
    void MergeNext(ZTextEditParag* next, ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetLinkId(int start, int count, int id, ZTextFormatCache* cache, ZTextViewSettings* view);
    // With syncStyle the follow bits are first compared with the owner's text style.
    ZParaViewAttrib* Invalidate(int state, ZTextFormatCache* cache, ZTextViewSettings* view, bool syncStyle);

    uint16_t GetBulletType() const { return format_.bulletType; }
    void SetBulletTypeAndCode(uint16_t type, uint16_t code, ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetBullet(const ZParagFormat& f, ZTextFormatCache* cache, ZTextViewSettings* view);
    // Lays the paragraph out; the record's width, 0 when nothing was laid out.
    int Format(render::KPainter* painter, ZTextFormatCache* cache, ZTextViewSettings* view, int listCounter);
    // Mask 0x05FF or -1 stands for every attribute.
    void SetCharFormat(int start, int count, ZCharFormat* format, ZTextFormatCache* cache, ZTextViewSettings* view,
                       uint32_t mask, uint32_t styleFollow);
    int GetIndentLevel() const { return format_.level; }
    ZParaViewAttrib* SetIndentLevel(int level, ZTextFormatCache* cache, ZTextViewSettings* view);
    uint16_t NormalizeFlags();
    void SetParagFlags(uint32_t flags, ZTextFormatCache* cache, ZTextViewSettings* view);
    ZParagFormat GetFormat();
    void SetFormat(const ZParagFormat& f, ZTextFormatCache* cache, ZTextViewSettings* view, uint32_t styleFollow);
    void SetStartNumber(int n) { format_.startNumber = static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF)); }
    void SetLineGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetTopGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetBottomGap(int v, ZTextFormatCache* cache, ZTextViewSettings* view);
    int GetLineGap(const ZTextViewSettings* view) const;
    int GetTopGap(const ZTextViewSettings* view) const;
    int GetBottomGap(const ZTextViewSettings* view) const;
    void SetStyleFollowFlags(uint32_t bits) { styleFollow_ = bits; }
    // Following the page's text style of `kind` at this paragraph's level. `what` bit 1 covers the
    // characters, bit 2 the paragraph fields. Sync records which fields equal the style (with `full`
    // they first take it whole; while the style is edited it takes the paragraph's look instead); apply
    // gives the following fields the style's values, the level's indent pair too, and returns whether
    // anything changed. Without a drawing document or a style entry, and in views that grow with their
    // text or show an outline, nothing happens.
    void SyncTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, bool full, int what);
    bool ApplyTextStyle(ZTextFormatCache* cache, ZTextViewSettings* view, int kind, int what);
    // Sizes in tenths of a point; a step that would leave a character below 3 is refused (apply 0)
    // or skipped for that character (apply 1).
    int ResizeChars(int start, int count, int delta, bool apply);
    ZParaViewAttrib* SetLayoutPos(int x, int base, int offset, ZTextFormatCache* cache);
    // Where an empty paragraph's caret and bullet go.
    int GetTextStartX(render::KPainter* painter, ZTextFormatCache* cache, ZTextViewSettings* view, int* bulletX,
                      bool scaleBullet);
    // Paints the laid-out paragraph.
    void Paint(render::KPainter* painter, const RECT* update, bool selection, int listCounter, ZTextFormatCache* cache,
               ZTextViewSettings* view, const int* caret);
    // One clickable region per action of each linked run, for the show.
    int CollectLinkRegions(std::vector<CSlideObjectAction>& out, ZTextFormatCache* cache, ZTextViewSettings* view);

    // The paragraph's own format, with a reference of its own.
    void SetParagFormat(ZCharFormat* f);
    void SetFormatRecordRaw(const ZParagFormat& f) { format_ = f; }

  private:
    friend class ZTextDoc;
    ZTextEditParag(ZTextDoc* doc, ZTextEditParag* prev, ZTextEditParag* next, bool renumber);
    // The style kind of the text's owner, 0 without one or while the document holds its styles still.
    int StyleKind() const;
    void InvalidateFollowingNumbered(ZTextFormatCache* cache, ZTextViewSettings* view);
    struct RunPaint;
    void PaintRun(render::KPainter* painter, const RunPaint& run, ZTextFormatCache* cache, ZTextViewSettings* view);
    void PaintBullet(render::KPainter* painter, int listCounter, int baseline, int lineY, int lineHeight,
                     ZParaViewAttrib& rec, ZTextViewSettings* view, ZCharFormat* format, bool ghost);

    ZTextEditParag* prev_ = nullptr;
    ZTextEditParag* next_ = nullptr;
    int changed_ = 0;
    int index_ = 0;
    ZParagChars chars_;
    ZParagFormat format_;
    uint32_t styleFollow_ = 0;
    ZCharFormat* paragFormat_ = nullptr;  // one reference held
    ZTextDoc* doc_ = nullptr;
};

// The text with its shadow or emboss copies, in layout positions from `firstIndex`.
void DrawRunText(render::KPainter* painter, int x, int y, const std::u16string& text, int firstIndex,
                 const KCharPositions* positions, int fontHeight, const ZCharAttrib& a, COLORREF textColour,
                 COLORREF background, const ZTextViewSettings* view);
// The drawn bullet shapes of codes below 32, filled in `colour`.
void DrawShapeBullet(render::KPainter* painter, int code, int x, int y, int size, COLORREF colour);

}  // namespace richtext
