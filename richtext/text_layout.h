#pragma once
// The layout of a text: per-paragraph line and character-position records in layout pixels (screen
// pixels at 100 %), the cache that holds them, the view settings every layout and painting call takes,
// and the word-breaking formatter.
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "docmodel/kwstring.h"
#include "render/fwd.h"
#include "render/seams.h"
#include "richtext/char_format.h"
#include "types/wintypes.h"

namespace docmodel {
class WStringPairList;
struct ColourScheme;
}
namespace render {
class KPainter;
}

namespace richtext {

class ZTextEditParag;
class ZTextDoc;
struct ZParagFormat;
class ZTextEdit;

struct CZLineStart {
    int32_t y = 0;
    int32_t baseline = 0;
    int32_t height = 0;
    int32_t start = 0;
    int32_t box = 0;
    int32_t extent = 0;
};

struct ZCharPos {
    int32_t left = 0;
    int32_t right = 0;
    int32_t lineStart = 0;  // 1 for the first character of a line
};

struct CSelectionText {
    int32_t first = 0;
    int32_t last = 0;
};

// One paragraph's layout. As a position list for the painters, character i stands at the left x of
// its position record.
class ZParaViewAttrib final : public KCharPositions {
  public:
    const int* PositionOf(int key) const override {
        return key >= 0 && key < static_cast<int>(charPos.size()) ? &charPos[static_cast<size_t>(key)].left : nullptr;
    }

    int32_t valid = 0;
    std::vector<CZLineStart> lines;
    std::vector<ZCharPos> charPos;
    std::map<int, CSelectionText> selections;
    int32_t originBase = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    RECT rect{};
    int32_t width = 0;
    int32_t bulletX = 0;
};

class ZTextFormatCache {
  public:
    RECT area{};
    int32_t pageIndex = 0;
    int32_t objectIndex = 0;

    void Reset();
    ZParaViewAttrib* Record(int index) const;
    ZParaViewAttrib* FindOrAddRecord(int index);
    void StoreRecord(int index, std::unique_ptr<ZParaViewAttrib> rec) { records_[index] = std::move(rec); }
    void RemoveRecord(int index) { records_.erase(index); }
    bool HasRecords() const { return !records_.empty(); }
    void Clear() { records_.clear(); }

    std::vector<CZLineStart>* LinesOf(const ZTextEditParag* p) const;
    int IsLaidOut(const ZTextEditParag* p) const;
    void SetLaidOut(const ZTextEditParag* p, int state);
    // The start of the last line whose start does not exceed the character index; -1 without one.
    int LineStartOf(const ZTextEditParag* p, int charIndex, int* lineNumber) const;
    int LineOfChar(const ZTextEditParag* p, int charIndex, int* baseline, int* lineNumber) const;
    int LineY(const ZTextEditParag* p, int n) const;
    CZLineStart LineMetrics(const ZTextEditParag* p, int n) const;
    int LineCount(const ZTextEditParag* p) const;
    RECT ParagRect(const ZTextEditParag* p) const;
    void OffsetParag(ZTextEditParag* p, int dy);
    void SetSelection(ZTextEditParag* p, int n, int first, int last);
    void ClearSelection(ZTextEditParag* p, int n);
    int SelectionStart(const ZTextEditParag* p, int n) const;
    int SelectionEnd(const ZTextEditParag* p, int n) const;
    int HasSelection(const ZTextEditParag* p, int n) const;
    void ClearSelections();
    void InvalidateAll(ZTextDoc* doc, bool syncStyle);

  private:
    std::map<int, std::unique_ptr<ZParaViewAttrib>> records_;
};

struct ZTextViewSettings {
    int32_t colourOverride = 0;
    COLORREF overrideColour = 0;
    int32_t outline = 0;
    ZCharAttrib defaultAttrib;
    int32_t styleEdit = 0;
    uint32_t flags = 0;  // 0x2 wrap at wrapWidth, 0x4 size fixed by the host
    int32_t mode = 0;    // 0 normal, 1 frame grows with text, 2 outline with page numbers
    int32_t zoom = 100;
    COLORREF background = 0;
    COLORREF defaultBackground = 0;
    int32_t blackText = 0;
    int32_t dpi = 96;
    int32_t wrapWidth = 0;
    int32_t hideEmptyBullets = 0;
    ZTextEdit* editor = nullptr;
    // The fields of the page being drawn; null: the drawing document's own.
    const docmodel::WStringPairList* pageFields = nullptr;
    // The scheme that marked text colours follow while drawn; null: none (in the editor's own view:
    // the scheme of the drawing document's current page).
    const docmodel::ColourScheme* scheme = nullptr;

    bool Wraps() const { return (flags & 0x2) != 0; }
};

// Abstract formatter of a document: layout of a paragraph and the text of its bullet.
class ZTextEditFormatter {
  public:
    explicit ZTextEditFormatter(ZCharFormatPool* pool) : pool_(pool) {}
    virtual ~ZTextEditFormatter() = default;
    virtual int Format(render::KPainter* painter, ZTextEditParag* p, ZTextFormatCache* cache, ZTextViewSettings* view,
                       int listCounter) = 0;
    virtual docmodel::KWString BulletText(const ZParagFormat* f, int listCounter) = 0;
    ZCharFormatPool* pool() const { return pool_; }

  protected:
    ZCharFormatPool* pool_;
};

class ZTextEditFormatterBreakWords final : public ZTextEditFormatter {
  public:
    using ZTextEditFormatter::ZTextEditFormatter;
    int Format(render::KPainter* painter, ZTextEditParag* p, ZTextFormatCache* cache, ZTextViewSettings* view,
               int listCounter) override;
    docmodel::KWString BulletText(const ZParagFormat* f, int listCounter) override;
};

int ScalePercent(int value, int percent);
int ScaleByDpi(int dpi, int value);
RECT ScaleRectPercent(const RECT& r, int percent);
bool IsBreakable(char16_t ch);
bool IsBlank(char16_t ch);
bool IsSymbolChar(char16_t ch);
// The width of the page-number column of an outline view.
int OutlineNumberWidth(render::KPainter* painter, int pageCount, ZCharFormat* format);

}  // namespace richtext
