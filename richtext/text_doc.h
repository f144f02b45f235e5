#pragma once
// The text document of one text: the paragraph chain, indent and tab tables, the document's format
// pool and formatter, the hyperlink map, and the operations over ranges of paragraphs or the whole
// text: list numbering, formats, steps, deletion, fields, layout and painting.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "docmodel/fwd.h"
#include "docmodel/kwstring.h"
#include "render/fwd.h"
#include "richtext/char_format.h"
#include "richtext/hyperlink_map.h"
#include "richtext/paragraph.h"
#include "richtext/text_layout.h"

namespace richtext {

// One expanded field, kept to put the code back after drawing.
struct CMetaStringData {
    docmodel::KWString text;
    int32_t paragId = 0;
    int32_t position = 0;
    int32_t length = 0;
};

struct IndentPair {
    int32_t first = 0;
    int32_t other = 0;
};
struct UserTab {
    int32_t position = 0;
    int32_t kind = 0;
};

class ZTextDoc {
  public:
    static constexpr int kLevels = 5;
    static constexpr int kMaxUserTabs = 20;

    ZTextDoc(docmodel::CVelmarDoc* drawingDoc, ZCharFormatPool* pool, ZTextEditFormatter* formatter,
             const docmodel::ObjectRecord* owner);
    ~ZTextDoc();
    ZTextDoc(const ZTextDoc&) = delete;
    ZTextDoc& operator=(const ZTextDoc&) = delete;

    ZTextEditParag* first() const { return first_; }
    ZTextEditParag* last() const { return last_; }
    ZCharFormatPool* pool() const { return pool_; }
    ZTextEditFormatter* formatter() const { return formatter_; }
    docmodel::CVelmarDoc* drawingDoc() const { return drawingDoc_; }
    const docmodel::ObjectRecord* owner() const { return owner_; }
    CZtextHyperLinkMap& links() { return links_; }
    const CZtextHyperLinkMap& links() const { return links_; }
    int32_t virtualValue = 0;
    int32_t userTabsChanged = 0;
    // While set, paragraphs keep the style-follow bits they are given and neither compare themselves
    // with their style nor take it (a stored text being read carries its own).
    bool holdStyleSync = false;

    // A new paragraph linked between prev and next (either may be null); the document owns it.
    ZTextEditParag* NewParag(ZTextEditParag* prev, ZTextEditParag* next, bool renumber);
    // Unlinks and frees a paragraph.
    void DeleteParag(ZTextEditParag* p);
    void SetFirst(ZTextEditParag* p) { first_ = p; }
    void SetLast(ZTextEditParag* p) { last_ = p; }
    void DeleteAllParags();
    void Reset();
    ZTextEditParag* FindParagById(int id) const;
    void Renumber();

    // Indents, tabs.
    const std::array<IndentPair, kLevels>& GetIndentTable() const { return indents_; }
    bool SetIndentTable(const IndentPair* pairs);
    void ResetIndentTable();
    void SetIndentTableHanging(int n);
    void SetUserTabs(const std::vector<UserTab>& tabs);
    int userTabCount() const { return userTabCount_; }
    std::span<const UserTab> userTabs() const { return {userTabs_.data(), static_cast<size_t>(userTabCount_)}; }
    int32_t tabSize = 10;
    // (bullet x, first-line x, other-lines x) in layout pixels for an indent level.
    std::array<int, 3> GetIndents(int level, const ZTextViewSettings* view, int zoom) const;
    int NextTabStop(render::KPainter* painter, int x, int* kind, const ZTextViewSettings* view, int offset, int zoom) const;

    // Text.
    int GetTextLength(const ZTextEditParag* p, bool withBullets) const;
    docmodel::KWString GetAllText(const ZTextEditParag* p, bool withBullets) const;
    void SetPlainText(const docmodel::KWString& text, ZTextFormatCache* cache, ZTextViewSettings* view);
    docmodel::KWString GetPlainText(int selection, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache) const;
    int GetUsedLevelCount() const;

    // List numbering: counters per level, walked from the first paragraph.
    class ListCounter {
      public:
        // The number of the paragraph (its level's counter + 1), then the step after it.
        int Enter(const ZTextEditParag* p);
        void Leave(const ZTextEditParag* p);
        int CounterOf(const ZTextEditParag* p) const;

      private:
        std::array<int, 6> counters_{};
        const ZTextEditParag* prev_ = nullptr;
    };
    int GetListNumber(const ZTextEditParag* p) const;
    int GetListCounterById(int id) const;

    // Range operations.
    ZTextEditParag* ApplyParagFormat(const ZParagFormat& f, uint32_t mask, ZTextEditParag* first,
                                     ZTextEditParag* last, ZTextFormatCache* cache, ZTextViewSettings* view);
    ZTextEditParag* SetParagAttrib(int value, uint32_t mask, ZTextEditParag* first, ZTextEditParag* last,
                                   ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetFormatAll(uint16_t flags, ZTextFormatCache* cache, ZTextViewSettings* view);
    void SetBulletColourAll(const ZTextColour& c, ZTextFormatCache* cache, ZTextViewSettings* view);
    int GetParagLineGap(const ZTextViewSettings* view, const ZTextEditParag* p) const;
    void ApplyCharFormatAll(ZCharFormat* f, uint32_t mask, ZTextFormatCache* cache, ZTextViewSettings* view);
    void ApplyCharAttribAll(const ZCharAttrib& a, ZTextFormatCache* cache, ZTextViewSettings* view);
    void ApplyColourAll(const ZTextColour& c, ZTextFormatCache* cache, ZTextViewSettings* view);
    void ApplyCharFormat(int selection, ZCharFormat* f, ZTextEditParag* first, ZTextEditParag* last,
                         ZTextFormatCache* cache, ZTextViewSettings* view, uint32_t mask, bool bulletColour);
    bool StepLineGap(int step, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                     ZTextViewSettings* view);
    bool StepFontSize(int step, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                      ZTextViewSettings* view, bool wholeParagraphs);
    void DeleteSelection(int selection, ZTextEditParag* first, ZTextEditParag* last, ZTextFormatCache* cache,
                         ZTextViewSettings* view);

    // Fields around drawing.
    int ExpandFields(ZTextFormatCache* cache, ZTextViewSettings* view, std::vector<CMetaStringData>& records);
    int RestoreFields(ZTextFormatCache* cache, ZTextViewSettings* view, std::vector<CMetaStringData>& records);
    docmodel::KWString GetFieldValue(const docmodel::KWString& code, const ZTextViewSettings* view) const;

    // Layout and painting.
    int FormatAll(render::KPainter* painter, ZTextFormatCache* cache, ZTextViewSettings* view, int firstIndex);
    int Paint(render::KPainter* painter, const RECT& frame, const RECT* clip, int originX, int originY,
              ZTextFormatCache* cache, ZTextViewSettings* view);

  private:
    std::array<IndentPair, kLevels> indents_{};
    std::array<UserTab, kMaxUserTabs> userTabs_{};
    int32_t userTabCount_ = 0;
    ZTextEditParag* first_ = nullptr;
    ZTextEditParag* last_ = nullptr;
    ZCharFormatPool* pool_;
    ZTextEditFormatter* formatter_;
    docmodel::CVelmarDoc* drawingDoc_;
    const docmodel::ObjectRecord* owner_;
    CZtextHyperLinkMap links_;
    std::unordered_map<const ZTextEditParag*, std::unique_ptr<ZTextEditParag>> owned_;
};

// The colour a text colour record paints in: black in black-and-white output, palette colours
// through the drawing document's palette.
COLORREF ResolveTextColour(const ZTextDoc* doc, const ZTextColour& c, const ZTextViewSettings* view);

}  // namespace richtext
