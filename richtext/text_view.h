#pragma once
// The editor's view of its texts: view pages of view objects (a text document with its layout), the
// selections between editor positions (page, object, paragraph, character), and the caret that moves
// through them and inserts and deletes text.
#include <map>
#include <memory>

#include "docmodel/kwstring.h"
#include "richtext/text_doc.h"
#include "richtext/text_layout.h"

namespace richtext {

struct TextPos {
    int32_t page = 0, object = 0, parag = 0, ch = 0;
};

// 1 when a lies after b, -1 before, 0 equal; characters count only with `withChar`.
int ComparePositions(const TextPos& a, const TextPos& b, bool withChar);
bool IsWordDelimiter(char16_t ch);

struct CSelectionDoc {
    TextPos start, end;  // in the order the user made them
};

class ZTextViewObject {
  public:
    enum : uint32_t { kOwnsDoc = 0x1, kSkipped = 0x2, kSplitLocked = 0x4 };
    ZTextViewObject() = default;
    // With kOwnsDoc the object keeps the document; otherwise it only refers to it.
    explicit ZTextViewObject(std::unique_ptr<ZTextDoc> doc) : owned_(std::move(doc)), doc_(owned_.get()) {}
    explicit ZTextViewObject(ZTextDoc* doc) : flags(0), doc_(doc) {}

    ZTextDoc* doc() const { return doc_; }
    ZTextFormatCache cache;
    uint32_t flags = kOwnsDoc;

  private:
    std::unique_ptr<ZTextDoc> owned_;
    ZTextDoc* doc_ = nullptr;
};

class ZTextViewPage {
  public:
    RECT rect{};
    void SetObject(int n, std::unique_ptr<ZTextViewObject> o) { objects_[n] = std::move(o); }
    ZTextViewObject* GetObject(int n) const;
    std::unique_ptr<ZTextViewObject> TakeObject(int n);
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

  private:
    std::map<int, std::unique_ptr<ZTextViewObject>> objects_;
};

class ZTextCaret;

class ZTextView {
  public:
    ZTextView();
    ZTextViewPage* AddPage();
    ZTextViewPage* GetPage(int n) const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    void ClearPages() { pages_.clear(); }
    RECT GetArea() const { return area_; }
    void SetArea(const RECT& r) { area_ = r; }

    ZTextEditParag* ParagAt(const TextPos& pos, ZTextDoc** doc = nullptr, ZTextFormatCache** cache = nullptr) const;
    ZTextViewObject* ObjectAt(int page, int object) const;
    // The next (previous) paragraph in text order across objects and pages; pos moves to it.
    ZTextEditParag* NextParagraph(TextPos& pos, ZTextDoc** doc, ZTextFormatCache** cache) const;
    ZTextEditParag* PrevParagraph(TextPos& pos, ZTextDoc** doc, ZTextFormatCache** cache) const;

    bool HasSelection(int n) const { return selections_.count(n) != 0; }
    void BeginSelection(int n, const TextPos& pos);
    void ExtendSelection(int n, const TextPos& end);
    int SelectionStart(int n, TextPos& out) const;
    int SelectionEnd(int n, TextPos& out) const;
    int SelectAll(ZTextCaret* caret, int n);
    int ClearSelection(int n);
    docmodel::KWString SelectedText(int n) const;
    void DeleteSelection(int n, ZTextCaret* caret);
    void SetZoom(int zoom) { settings.zoom = zoom; }
    void SetBackground(COLORREF c) { settings.background = settings.defaultBackground = c; }
    void InvalidateLayouts(int firstPage, int endPage, bool syncStyle);
    int SelectionSpansLines(int n) const;

    ZTextViewSettings settings;
    int32_t verticalOffset = 0;

  private:
    // Calls f(paragraph, doc, cache) for every paragraph from a to b (ordered), inclusive.
    template <class F>
    void ForRange(TextPos a, TextPos b, F&& f) const;

    std::map<int, std::unique_ptr<ZTextViewPage>> pages_;
    std::map<int, CSelectionDoc> selections_;
    RECT area_{};
};

class ZTextCaret {
  public:
    void Init(ZTextView* view, ZCharFormatPool* pool);
    void Clear();
    void Reset();
    void Detach() { view_ = nullptr; }
    TextPos GetPosition() const { return pos_; }
    int SetPosition(const TextPos& pos);
    bool GetLineEndFlag() const { return lineEnd_; }
    void SetLineEndFlag(bool on) { lineEnd_ = on; }
    bool IsInEmptyBulletParag() const;
    bool IsSplitLocked() const;
    ZTextEditParag* GetParag(ZTextDoc** doc = nullptr, ZTextViewObject** object = nullptr) const;
    ZTextFormatCache* GetFormatCache() const;
    void SetCharFormat(ZCharFormat* f);
    ZCharFormat* GetCharFormat(bool refresh);
    ZCharFormat* FormatAtCaret(uint32_t* styleFollow) const;
    // The typing format takes, for each attribute it follows, the text style of the caret's paragraph
    // level (face, size, attribute bits, colour); nothing when it follows none or the text has no style.
    void ApplyStyleToTypingFormat();
    uint32_t typingStyleFollow() const { return styleFollow_; }
    void RememberX();
    int rememberedX() const { return rememberedX_; }

    void InsertPlain(const docmodel::KWString& text, ZCharFormat* format, uint32_t styleFollow);
    void InsertText(const docmodel::KWString& text, ZCharFormat* format, uint32_t styleFollow);
    void SplitParagraph(bool renumber);
    int DeleteForward();

    void MoveLeft();
    void MoveRight();
    void LineUp();
    void LineDown();
    void LineHome();
    void LineEnd();
    void DocHome();
    void DocEnd();
    void WordLeft();
    void WordRight();
    bool IsAtStart() const { return pos_.ch == 0; }
    bool IsAtEnd() const;

  private:
    void MoveTo(const TextPos& p) { pos_ = p; }
    // The character nearest rememberedX among [from, to] of a paragraph.
    int NearestChar(ZTextEditParag* p, ZTextFormatCache* cache, int from, int to) const;

    ZCharFormat* format_ = nullptr;
    uint32_t styleFollow_ = 0;
    TextPos saved_{-1, -1, -1, -1};
    TextPos pos_;
    int bulletType_ = 0;
    bool lineEnd_ = false;
    int rememberedX_ = 0;
    ZTextView* view_ = nullptr;
    ZCharFormatPool* pool_ = nullptr;
};

}  // namespace richtext
