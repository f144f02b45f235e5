/*
 * Lets text layout and drawing be tested without fonts or a screen. The painter answers measuring
 * calls with constants and writes drawing calls to lists, so expected positions can be worked out
 * by hand. The fixture ties a document to a pool, a formatter, a layout cache and view settings.
 * SetText replaces the text and empties the cache, Layout then measures through the painter and
 * fills the cache, and Rec, LineStarts and Lefts read the result, so they belong after Layout.
 */
#pragma once
// A painter stand-in with fixed metrics (every character 10 px wide, ascent 13, descent 3) that records
// what is drawn, and a text document on its own pool laid out through it.
#include <string>
#include <vector>

#include "render/painter.h"
#include "richtext/text_doc.h"

namespace richtext::testing {

// Font, text colour, pen and position are remembered when set and copied into the calls that
// follow. The lists keep growing, so a test that looks at one paint clears them first.
class StubPainter : public render::KPainter {
  public:
    struct TextCall {
        std::u16string text;
        int x, y;
        COLORREF colour;
        std::vector<int> positions;  // scaled left x of each character, as the painter reads them
        int fontSize;
        bool bold;
        std::string face;
    };
    struct LineCall {
        int x1, y1, x2, y2;
        COLORREF colour;
    };
    struct FillCall {
        RECT r;
        COLORREF colour;
    };

    int GetPainterKind() override { return 1; }
    int GetDpi() override { return 96; }
    // Keeps the font for the texts drawn next and always succeeds. A null face is stored as an
    // empty name. The count of selections lets a test see how often fonts are switched.
    BOOL SelectFont(const char* face, int size, int style, int zoom, int, int, int) override {
        face_ = face ? face : "";
        size_ = size;
        style_ = style;
        zoom_ = zoom;
        ++selects;
        return TRUE;
    }
    void ReleaseFont() override {}
    // The width depends on the count alone: 3 characters are 30 by 16 whatever the text, font size
    // or zoom. The counter shows how often layout really measures.
    BOOL GetTextExtent(const char16_t*, int count, SIZE* s) override {
        ++measures;
        *s = SIZE{10 * count, 16};
        return TRUE;
    }
    // Ascent and descent must add up to the height, 13 + 3 = 16, which is also what GetTextExtent
    // reports.
    int GetTextAscent() override { return 13; }
    int GetTextDescent() override { return 3; }
    int GetTextHeight() override { return 16; }
    // Hands back the previous colour, so a caller can restore it after drawing.
    COLORREF SetTextColor(COLORREF c) override {
        const COLORREF old = colour_;
        colour_ = c;
        return old;
    }
    int SetBkMode(int) override { return 1; }
    int DrawTextWithPositions(const char16_t* text, int count, int x, int y, const RECT*, int first,
                              const KCharPositions* pos, int zoom, BOOL) override {
        // The text is copied by its count and needs no terminator. Colour, size, weight and face
        // are taken as they are now, so later changes do not touch calls already recorded.
        TextCall c{std::u16string(text, size_t(count)), x, y, colour_, {}, size_, (style_ & 8) != 0, face_};
        // The text starts at index `first` of the positions: with first 4 and count 2, entries 4
        // and 5 are read. Without positions the list stays empty.
        if (pos)
            for (int i = 0; i < count; ++i) c.positions.push_back(ScaledPosition(*pos, first + i, zoom));
        texts.push_back(c);
        return 1;
    }
    // There is one pen and no stack. PopPen and PushNullPen leave the colour as it is, so lines
    // carry the last colour pushed.
    int PushPen(int, int, COLORREF c, int) override {
        pen_ = c;
        return 1;
    }
    void PopPen() override {}
    int PushNullPen() override { return 1; }
    int PushSolidBrush(COLORREF c, int) override {
        brush_ = c;
        return 1;
    }
    void PopBrush() override {}
    POINT MoveTo(int x, int y) override {
        at_ = POINT{x, y};
        return at_;
    }
    POINT LineTo(int x, int y) override {
        // The line starts where the last MoveTo or LineTo ended. MoveTo(0, 0), LineTo(10, 0) and
        // LineTo(10, 5) record two joined lines.
        lines.push_back({at_.x, at_.y, x, y, pen_});
        at_ = POINT{x, y};
        return at_;
    }
    // The rectangle is copied, so the caller may reuse it, but it must not be null. The colour
    // comes with the call, not from the brush.
    void FillSolidRect(const RECT* r, COLORREF c, int) override { fills.push_back({*r, c}); }
    BOOL Polygon(const POINT*, int) override {
        ++shapes;
        return TRUE;
    }
    BOOL Rectangle(int l, int t, int r, int b) override {
        ++shapes;
        rectangles.push_back({l, t, r, b});
        return TRUE;
    }
    BOOL Ellipse(int, int, int, int) override {
        ++shapes;
        return TRUE;
    }
    void SetAntiAlias(BOOL) override {}

    std::vector<TextCall> texts;
    std::vector<LineCall> lines;
    std::vector<FillCall> fills;
    std::vector<RECT> rectangles;
    // Counts polygons, rectangles and ellipses together. Of these, rectangles also keep their
    // coordinates.
    int shapes = 0;
    int selects = 0;
    int measures = 0;
    std::string face_;

  private:
    int size_ = 0, style_ = 0, zoom_ = 100;
    COLORREF colour_ = 0, pen_ = 0, brush_ = 0;
    POINT at_{};
};

// A document whose indents are all 0 (first and other lines start at x 0), wrapping at `width`.
struct TextFixture {
    explicit TextFixture(int width = 100) {
        doc.ResetIndentTable();
        // The area and the wrap width below must agree. The default of 100 has room for ten
        // characters of the painter's 10 px.
        cache.area = RECT{0, 0, width, 0};
        cache.Reset();
        view.flags = 0x2;
        view.wrapWidth = width;
    }
    // One paragraph per line of the text.
    void SetText(std::u16string_view text) {
        doc.SetPlainText(docmodel::KWString(text), &cache, &view);
        // Records made for the old paragraphs must not be read for the new ones, so the cache is
        // emptied once the text is in.
        cache.Reset();
    }
    int Layout() { return doc.FormatAll(&painter, &cache, &view, 0); }
    ZTextEditParag* Parag(int i) { return doc.FindParagById(i); }
    // The record is used without a check, so the paragraph needs one in the cache, which Layout
    // provides.
    ZParaViewAttrib& Rec(int i) { return *cache.Record(i); }
    // The first character of each line.
    std::vector<int> LineStarts(int i) {
        std::vector<int> out;
        for (const CZLineStart& l : Rec(i).lines) out.push_back(l.start);
        return out;
    }
    // The left edge of each character of the paragraph, as layout stored it.
    std::vector<int> Lefts(int i) {
        std::vector<int> out;
        for (const ZCharPos& p : Rec(i).charPos) out.push_back(p.left);
        return out;
    }
    // Other attributes keep their defaults. The format comes from this fixture's pool and must not
    // be used after the fixture is gone.
    ZCharFormat* Format(uint16_t flags, ZTextColour colour = {}, uint32_t link = 0) {
        ZCharAttrib a;
        a.SetFlags(flags);
        return pool.Acquire(a, colour, link);
    }

    // The formatter and the document take pointers to the pool, and the document one to the
    // formatter. This order builds each before its users and destroys it after them.
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    ZTextDoc doc{nullptr, &pool, &formatter, nullptr};
    ZTextFormatCache cache;
    ZTextViewSettings view;
    StubPainter painter;
};

}  // namespace richtext::testing
