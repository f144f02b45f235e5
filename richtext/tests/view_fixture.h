/*
 * Builds a small laid-out text in memory for tests of the caret, the selection and the formats.
 * The constructor sets the width, fills in the text and lays it out before it gives the caret the
 * view. Tests then act through the caret or the view and read the result back from the document.
 * After an edit, Layout is called again before a step that depends on the lines.
 */
#pragma once
// One view page with one view object: a text document laid out through the stub painter (10 px a
// character) at a given width, with a caret.
#include <memory>
#include <string>

#include "richtext/tests/text_fixture.h"
#include "richtext/text_view.h"

namespace richtext::testing {

struct ViewFixture {
    explicit ViewFixture(std::u16string_view text, int width = 50) {
        auto owned = std::make_unique<ZTextDoc>(nullptr, &pool, &formatter, nullptr);
        owned->ResetIndentTable();
        auto object = std::make_unique<ZTextViewObject>(std::move(owned));
        // The plain pointer is taken before the move below, which leaves `object` empty.
        o = object.get();
        view.AddPage()->SetObject(0, std::move(object));
        view.settings.flags = 0x2;
        view.settings.wrapWidth = width;
        o->cache.area = RECT{0, 0, width, 0};
        o->doc()->SetPlainText(docmodel::KWString(text), &o->cache, &view.settings);
        Layout();
        caret.Init(&view, &pool);
    }
    // The page's rectangle is copied from the cache's area only after formatting, so it has the
    // area as the layout left it.
    void Layout() {
        if (!o->cache.HasRecords()) o->cache.Reset();
        o->doc()->FormatAll(&painter, &o->cache, &view.settings, 0);
        const RECT area = o->cache.area;
        view.GetPage(0)->rect = area;
    }
    void At(int parag, int ch) { caret.SetPosition(TextPos{0, 0, parag, ch}); }
    int Ch() const { return caret.GetPosition().ch; }
    int Parag() const { return caret.GetPosition().parag; }
    // `a` is the anchor and `b` the moving end, so `b` may come before `a`.
    void Select(TextPos a, TextPos b) {
        view.BeginSelection(0, a);
        view.ExtendSelection(0, b);
    }
    ZTextDoc& doc() { return *o->doc(); }
    ZTextEditParag* Parag(int i) { return o->doc()->FindParagById(i); }
    std::u16string Text() { return std::u16string(o->doc()->GetAllText(nullptr, false).View()); }
    int Paragraphs() {
        int n = 0;
        for (ZTextEditParag* p = o->doc()->first(); p; p = p->next()) ++n;
        return n;
    }
    ZCharFormat* Format(uint16_t flags, int points = 12) {
        ZCharAttrib a;
        a.SetFlags(flags);
        a.SetPointSize(points);
        return pool.Acquire(a, ZTextColour{}, 0);
    }
    // Gives characters [from, from + count) of a paragraph the format (the fixture's reference stays).
    void Style(int parag, int from, int count, ZCharFormat* f) {
        Parag(parag)->SetCharFormat(from, count, f, &o->cache, &view.settings, 0xFFFFFFFFu, 0);
    }

    // The order of the members matters: the formatter takes the pool's address, and the view,
    // whose document was given both, is destroyed before them.
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    ZTextView view;
    ZTextViewObject* o = nullptr;
    ZTextCaret caret;
    StubPainter painter;
};

}  // namespace richtext::testing
