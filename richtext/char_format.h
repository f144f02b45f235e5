/*
 * Styles text with shared formats, each joining an attribute set, a colour and a link number, and
 * identified by a four-word key computed from those three. The pool owns its formats, files them
 * by key in 256 buckets, and remembers its latest acquire, copy and merge. A format measures
 * characters through a painter and holds height records for reuse, while ZTextMetrics measures
 * from a bare attribute set. Both depend on the character as well as the attributes, because the
 * font is chosen per character.
 */
#pragma once
// Character attributes, the pooled character formats of a document, their measuring, and the colour
// text form of the text storage.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/kwstring.h"
#include "render/fwd.h"
#include "richtext/font_tables.h"
#include "types/wintypes.h"

// Declared outside the namespace on purpose: inside richtext it would name a different type, and
// DrawShiftedTextRun would no longer match the global one.
class KCharPositions;

namespace richtext {

class ZCharAttrib {
  public:
    // The field initialisers run first and Reset after them, so a value Reset assigns wins over
    // the one written beside the field.
    ZCharAttrib() { Reset(); }
    void Reset();
    void Assign(const ZCharAttrib& o) { *this = o; }
    bool IsEqual(const ZCharAttrib& o) const;

    uint32_t faceCode() const { return faceCode_; }
    void SetFaceCode(uint32_t code) { faceCode_ = code; }
    int16_t resolution() const { return resolution_; }
    void SetResolution(int16_t dpi) { resolution_ = dpi; }
    int16_t pointSizeTenths() const { return pointSize_; }
    int16_t pixelHeightField() const { return pixelHeight_; }
    void SetPixelHeight(int16_t h) { pixelHeight_ = h; }
    int16_t widthRatio() const { return widthRatio_; }

    void SetPointSize(int points);
    // Tenths of a point, rounded to the nearest; sizes differing in tenths stay apart.
    void SetPointSizeF(float points);
    void SetPointSizeTenths(int tenths);
    float GetPointSizeF() const;
    int GetPointSize() const;
    int GetPixelHeight() const;
    // Replaces the whole word as given, without the superscript and subscript exclusion that
    // SetFlag applies.
    void SetFlags(uint16_t flags) { flags_ = flags; }
    // The cast keeps the sign of a 16-bit value, so flags of 0x8000 come back as -32768, not
    // 32768.
    int GetFlags() const { return static_cast<int16_t>(flags_); }
    // With several bits in the mask, one set bit is enough: 0x60 asks for superscript or
    // subscript.
    bool IsFlag(uint16_t bit) const { return (flags_ & bit) != 0; }
    // Sets or clears one bit; superscript and subscript exclude each other.
    void SetFlag(uint16_t bit, bool on);

  private:
    // A number that a ZLanguageFontTable resolves to a face, so it has meaning only together with
    // its table.
    uint32_t faceCode_ = 0;
    int16_t resolution_ = 96;
    int16_t pixelHeight_ = 0;
    // In tenths of a point: 120 is 12 points.
    int16_t pointSize_ = 120;
    int16_t widthRatio_ = 100;
    uint16_t flags_ = 0;
};

// The bits combine in one flags word; bold italic is 0x08 | 0x01 = 0x09.
enum : uint16_t {
    kAttrItalic = 0x01,
    kAttrUnderline = 0x02,
    kAttrStrike = 0x04,
    kAttrBold = 0x08,
    kAttrShadow = 0x10,
    kAttrSuper = 0x20,
    kAttrSub = 0x40,
    kAttrEmboss = 0x80,
};

// The 14-byte colour record as text reads it: RGB at 0-2, model at 4, marker at 5, palette index
// at 6-7, model data at 8-13.
struct ZTextColour {
    std::array<uint8_t, 14> b{};
    uint8_t model() const { return b[4]; }
    uint8_t marker() const { return b[5]; }
    // Low byte first: b[6] = 0x34 and b[7] = 0x12 give 0x1234. The marker is not checked here, so
    // ask IsPaletteRef first.
    uint16_t index() const { return static_cast<uint16_t>(b[6] | b[7] << 8); }
    bool IsPaletteRef() const { return b[5] == 0x50 || b[5] == 0x60 || b[5] == 0x70; }
    // Each byte is widened before its shift, and red lands lowest: RGB 255, 128, 0 gives
    // 0x000080FF.
    COLORREF Ref() const { return COLORREF(b[0]) | COLORREF(b[1]) << 8 | COLORREF(b[2]) << 16; }
    // Model, marker and index stay zero, so the result is not a palette reference.
    static ZTextColour FromRgb(uint8_t r, uint8_t g, uint8_t bl) {
        ZTextColour c;
        c.b[0] = r, c.b[1] = g, c.b[2] = bl;
        return c;
    }
};
bool CompareTextColours(const ZTextColour& a, const ZTextColour& b);
std::string ColourToText(const ZTextColour& c);
ZTextColour TextToColour(const std::string& text);

using CharFormatKey = std::array<uint32_t, 4>;
CharFormatKey MakeCharFormatKey(const ZCharAttrib& a, const ZTextColour& c, uint32_t link);

class ZCharFormatPool;

class ZCharFormat {
  public:
    ZCharFormat(const ZCharAttrib& a, const ZTextColour& c, uint32_t link);
    ZCharFormat(const ZCharFormat& o);  // a scratch copy: no pool, count 1
    ZCharFormat& operator=(const ZCharFormat&) = delete;

    void AddRef() { ++refs_; }
    void Release();
    const CharFormatKey& GetKey();
    const ZCharAttrib& GetAttrib() const { return attr_; }
    const ZTextColour& GetColour() const { return colour_; }
    uint32_t link() const { return link_; }
    ZCharFormatPool* GetPool() const { return pool_; }
    int refs() const { return refs_; }
    void SetAttrib(const ZCharAttrib& a);
    void SetColour(const ZTextColour& c);

    int GetCharWidth(render::KPainter* painter, char16_t ch);
    int GetLineHeight(render::KPainter* painter, char16_t ch);
    int GetLineExtent(render::KPainter* painter, char16_t ch);
    int GetBaseline(render::KPainter* painter, char16_t ch);

  private:
    friend class ZCharFormatPool;
    // The line extent and baseline hold for one combination of cls, painterKind and dpi.
    struct Height {
        int cls;
        int painterKind;
        int dpi;
        int lineExtent;
        int baseline;
    };
    // The reference may point into heights_, which can move when a later call adds a record, so
    // copy what you need before calling again.
    const Height& HeightFor(render::KPainter* painter, char16_t ch);
    // Must follow a change to the attributes, colour or link, or key_ still describes the old
    // content. It does not touch the key copy in a pool's bucket entry.
    void Rekey() { key_ = MakeCharFormatKey(attr_, colour_, link_); }

    ZCharAttrib attr_;
    ZTextColour colour_;
    std::vector<Height> heights_;
    CharFormatKey key_{};
    int refs_ = 1;
    ZCharFormatPool* pool_ = nullptr;
    uint32_t link_ = 0;
};

class ZCharFormatPool {
  public:
    ZCharFormatPool();
    // Formats point back to their pool and the pool keeps raw pointers to its own formats, so a
    // copy would mix two owners.
    ZCharFormatPool(const ZCharFormatPool&) = delete;
    ZCharFormatPool& operator=(const ZCharFormatPool&) = delete;

    ZCharFormat* Find(const CharFormatKey& key) const;
    bool Insert(const CharFormatKey& key, ZCharFormat* format);
    ZCharFormat* Acquire(const ZCharAttrib& a, const ZTextColour& c, uint32_t link);
    ZCharFormat* AcquireCopy(ZCharFormat* format);
    ZCharFormat* Merge(ZCharFormat* base, ZCharFormat* other, uint32_t flags);
    ZCharFormat* GetDefault() const { return default_; }
    bool ApplyLanguageFaces(ZCharFormat* format, const ZCharAttrib& source);

    void SetFontTable(ZLanguageFontTable* table) { fonts_ = table; }
    ZLanguageFontTable* fontTable() const { return fonts_; }
    size_t count() const { return formats_.size(); }
    // The mask keeps the index in range: 256 reads bucket 0 and -1 reads bucket 255.
    size_t BucketSize(int bucket) const { return buckets_[static_cast<size_t>(bucket & 255)].size(); }

  private:
    struct Entry {
        uint32_t position;  // never wraps: a pool finds every format it made
        CharFormatKey key;
    };
    ZCharFormat* Adopt(std::unique_ptr<ZCharFormat> f, const CharFormatKey& key);

    // Held by pointer so that a format's address survives growth of the vector; default_, the
    // remembered results and callers' pointers rely on that.
    std::vector<std::unique_ptr<ZCharFormat>> formats_;
    std::array<std::vector<Entry>, 256> buckets_;
    // Borrowed, not owned: the table has to outlive its use here.
    ZLanguageFontTable* fonts_ = nullptr;
    ZCharFormat* default_ = nullptr;
    ZCharFormat* lastCopy_ = nullptr;
    ZCharFormat* lastAcquire_ = nullptr;
    // Tells a remembered request from the initial values, since default attributes, a zero colour
    // and link 0 are also a valid request.
    bool haveAcquire_ = false;
    ZCharAttrib acqAttr_;
    ZTextColour acqColour_;
    uint32_t acqLink_ = 0;
    // Remembered with both keys and the flags, because the same two formats can merge differently
    // under other flags.
    ZCharFormat* lastMerge_ = nullptr;
    CharFormatKey mergeBase_{}, mergeOther_{};
    uint32_t mergeFlags_ = 0xFFFFFFFF;
};

class ZTextMetrics {
  public:
    // The attributes are copied, so later changes to the caller's set are not seen; the painter
    // and table are borrowed and must outlive this object.
    ZTextMetrics(render::KPainter* painter, const ZCharAttrib& a, const ZLanguageFontTable* fonts)
        : attr_(a), painter_(painter), fonts_(fonts) {}
    int LineHeight(char16_t ch) const;
    // Measured from the top of the line: height 20 with descent 4 gives 16.
    int GetBaseline(char16_t ch) const { return LineHeight(ch) - GetDescent(ch); }
    int GetDescent(char16_t ch) const;
    // One less than the height, so 20 gives 19; the clamp keeps a zero height at 0 instead of -1.
    int GetLineExtent(char16_t ch) const { return std::max(0, LineHeight(ch) - 1); }
    int StringWidth(const docmodel::KWString* text, int count) const;
    int CharWidth(char16_t ch) const;

  private:
    template <class F>
    int WithFont(char16_t ch, F&& measure) const;
    ZCharAttrib attr_;
    render::KPainter* painter_;
    const ZLanguageFontTable* fonts_;
};

// Selects the character's font into the painter: the table's resolved face (or the painter's
// default face without a table), whole points, bold and italic.
void SelectCharFont(render::KPainter* painter, const ZCharAttrib& a, char16_t ch, const ZLanguageFontTable* fonts,
                    int zoomPercent);

// The positioned text output moved by an offset (shadow and emboss copies).
void DrawShiftedTextRun(render::KPainter* painter, int x, int y, const RECT* clip, int firstIndex, const std::u16string* text,
                        int count, const KCharPositions* positions, int zoomPercent, int offset, bool plain);

}  // namespace richtext
