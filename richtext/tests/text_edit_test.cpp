// The editor window offscreen: geometry, caret blinking, growing text boxes, notifications, painting
// with culling and numbering, and attaching and detaching texts.
#include <gtest/gtest.h>

#include <map>

#include "platform/clock.h"
#include "richtext/tests/text_fixture.h"
#include "richtext/text_edit.h"

namespace richtext {
namespace {

using testing::StubPainter;

// One notification as the window sent it, with its parameters kept as raw numbers.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// An editor in its own window, with the notifications it sends kept.
struct EditorFixture {
    EditorFixture() {
        // The sink holds the address of this fixture, so a fixture must stay where it was built
        // and cannot be copied or moved. The answer is 0 for whatever arrives.
        editor.window()->SetNotifySink([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
            sent.push_back({m, w, l});
            return 0;
        });
    }
    // Builds a text on the fixture's pool and formatter. The document keeps pointers to both and
    // must be gone before the fixture is.
    std::unique_ptr<ZTextDoc> Doc(std::u16string_view text) {
        auto doc = std::make_unique<ZTextDoc>(nullptr, &pool, &formatter, nullptr);
        doc->ResetIndentTable();
        // Filling the text asks for a layout cache and view settings. These two serve for that
        // call and are then dropped; the view the text is attached to has its own settings.
        ZTextFormatCache scratch;
        ZTextViewSettings view;
        doc->SetPlainText(docmodel::KWString(text), &scratch, &view);
        return doc;
    }
    void Attach(std::u16string_view text) {
        // ASSERT_TRUE needs a function returning void, which is why this is a helper without a
        // result. On failure it leaves this helper, not the test that called it.
        ASSERT_TRUE(editor.AttachText(Doc(text), 0, 0, false, false, false));
        // The settings belong to the view, so they can be set once a text has been attached.
        editor.view()->settings.flags = 0x2;
        editor.view()->settings.wrapWidth = 180;
    }
    // Returns copies in the order they were sent, so notifications that arrive later do not change
    // a result already taken.
    std::vector<Sent> Of(UINT message) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.message == message) out.push_back(s);
        return out;
    }

    // Members are destroyed in reverse order, so the editor and its texts go before the formatter
    // and the pool they use. Keep these two above the editor.
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    ZTextEdit editor{nullptr, 0, false};
    std::vector<Sent> sent;
};

TEST(TextEditWindow, StaysHiddenWithTheGeometryItIsGiven) {
    EditorFixture f;
    const RECT r{10, 20, 210, 70};
    f.editor.window()->Move(r, false);
    EXPECT_FALSE(f.editor.IsVisible());
    EXPECT_EQ(f.editor.window()->WindowRect(), r);
    // 210 - 10 = 200 and 70 - 20 = 50: the whole window rectangle is client area, with no frame
    // taken off.
    EXPECT_EQ(f.editor.window()->ClientSize(), (SIZE{200, 50}));
    // Hidden editors relayout but invalidate nothing.
    f.Attach(u"abc");
    f.editor.placement = r;
    f.editor.RelayoutAndInvalidate(true, nullptr, true);
    EXPECT_FALSE(f.editor.window()->HasUpdate());
}

TEST(TextEditWindow, CaretBlinksOnItsTimerAndStopsWithTheFocus) {
    EditorFixture f;
    platform::FakeClock clock;
    // From here time moves only through RunTimers, so the blink can be checked to the millisecond.
    // This has to come before the focus, which starts the timer.
    f.editor.window()->UseManualTimers(&clock);
    f.editor.window()->Move(RECT{0, 0, 200, 60}, false);
    f.Attach(u"abc");
    f.editor.placement = RECT{0, 0, 200, 60};
    f.editor.window()->Show(true);
    f.editor.RelayoutAndInvalidate(true, nullptr, true);
    // Carries out the pending paint first, so that the caret shown below goes on top of a finished
    // picture.
    f.editor.window()->UpdateNow();
    f.editor.window()->SetFocus();
    EXPECT_TRUE(f.editor.window()->HasTimer(kCaretTimerId));
    f.editor.ShowCaret(true);
    ASSERT_TRUE(f.editor.caretDrawn());
    const platform::Bitmap shown = f.editor.window()->Backing();
    int caretPixels = 0;
    // The caret stands before the first character, at x 0, so its pixels are looked for in the
    // leftmost column.
    for (int y = 0; y < 60; ++y) caretPixels += shown.GetPixel(0, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(caretPixels, 5);

    // The blink interval is 500 ms: nothing happens at 499, one more hides the caret, and another
    // 500 bring it back.
    f.editor.window()->RunTimers(499);
    EXPECT_TRUE(f.editor.caretDrawn());
    f.editor.window()->RunTimers(1);
    EXPECT_FALSE(f.editor.caretDrawn());
    EXPECT_EQ(f.editor.blinkPhase(), 0);
    f.editor.window()->RunTimers(500);
    EXPECT_TRUE(f.editor.caretDrawn());

    // Another id does nothing; losing the focus stops the timer and hides the caret.
    f.editor.OnTimer(1);
    EXPECT_TRUE(f.editor.caretDrawn());
    // Without the focus no timer may be left running, or the hidden caret would come back at the
    // next tick.
    f.editor.window()->KillFocus();
    EXPECT_FALSE(f.editor.window()->HasTimer(kCaretTimerId));
    EXPECT_FALSE(f.editor.caretDrawn());
}

TEST(TextEditWindow, PaintDrawsTheTextAndACutCaretWidensTheNextPaint) {
    EditorFixture f;
    f.editor.window()->Move(RECT{0, 0, 200, 60}, false);
    f.Attach(u"WWW");
    f.editor.placement = RECT{0, 0, 200, 60};
    // A known background makes the count below simple: whatever is not white was drawn.
    f.editor.SetBackgroundColour(RGB(255, 255, 255));
    f.editor.window()->Show(true);
    f.editor.RelayoutAndInvalidate(true, nullptr, true);
    f.editor.window()->UpdateNow();
    const platform::Bitmap b = f.editor.window()->Backing();
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) ink += b.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(ink, 20);

    f.editor.ShowCaret(true);
    ASSERT_TRUE(f.editor.caretDrawn());
    // Five rows are less than the caret's height, so painting this area alone would cut through
    // it.
    const RECT cut{0, 0, 100, 5};
    f.editor.window()->Invalidate(&cut, false);
    f.editor.window()->UpdateNow();
    // The caret reaches below the area: the paint was put off for a wider one.
    ASSERT_TRUE(f.editor.window()->HasUpdate());
    EXPECT_GT(f.editor.window()->UpdateRect().bottom, 5);
    // The wider area now holds the whole caret, so this paint is not put off, and the caret is
    // back afterwards.
    f.editor.window()->UpdateNow();
    EXPECT_FALSE(f.editor.window()->HasUpdate());
    EXPECT_TRUE(f.editor.caretDrawn());
}

// Putting a paint off has a limit. Otherwise a caret that is cut again and again would keep the
// area from being painted.
TEST(TextEditWindow, ARunOfCutCaretsStillPaintsItsArea) {
    EditorFixture f;
    f.editor.window()->Move(RECT{0, 0, 200, 60}, false);
    f.Attach(u"WWW");
    f.editor.placement = RECT{0, 0, 200, 60};
    f.editor.SetBackgroundColour(RGB(255, 255, 255));
    f.editor.window()->Show(true);
    f.editor.RelayoutAndInvalidate(true, nullptr, true);
    f.editor.window()->UpdateNow();
    f.editor.ShowCaret(true);
    // Three times in a row a paint is cut by the caret and put off; the fourth one paints.
    platform::DeviceContext dc(f.editor.window()->Backing());
    const RECT cut{0, 0, 100, 5};
    for (int i = 0; i < 3; ++i) {
        // The caret has to be on screen at the start of each round, since a paint is put off
        // because of a drawn caret.
        f.editor.ShowCaret(true);
        f.editor.OnPaint(dc, cut);
        EXPECT_TRUE(f.editor.caretDrawn()) << i;
    }
    platform::Bitmap before = f.editor.window()->Backing();
    dc.SelectBitmap(before);
    // The colour changes after the three rounds, so blue at (90, 2), a point inside the cut area,
    // can only come from the fourth paint.
    f.editor.SetBackgroundColour(RGB(0, 0, 255));
    f.editor.OnPaint(dc, cut);
    EXPECT_EQ(f.editor.window()->Backing().GetPixel(90, 2), RGB(0, 0, 255));
}

TEST(TextEditWindow, GrowingTextBoxTellsItsParent) {
    EditorFixture f;
    f.Attach(u"one\ntwo\nthree\nfour");
    f.editor.view()->settings.mode = 1;
    // The box is 200 by 20 and the text needs 80, so it has to grow downwards: the top stays at 5
    // and the bottom becomes 5 + 80 = 85.
    f.editor.placement = RECT{5, 5, 205, 25};
    f.editor.window()->Move(f.editor.placement, false);
    StubPainter painter;
    f.editor.ClearDirty();
    f.editor.AutoSize(&painter, false);
    const std::vector<Sent> resized = f.Of(kNotifyResized);
    ASSERT_FALSE(resized.empty());
    // The message carries the new width in wParam and the new height in lParam.
    EXPECT_EQ(resized[0].wParam, 200u);
    EXPECT_EQ(resized[0].lParam, 80);  // four lines of 20
    EXPECT_EQ(f.editor.window()->WindowRect(), (RECT{5, 5, 205, 85}));

    // Taller than its text: middle alignment moves the text down by half the room left.
    EditorFixture g;
    g.Attach(u"one");
    g.editor.view()->settings.mode = 1;
    ZParagFormat middle;
    middle.flags = 0x21;
    g.editor.ApplyParagFormat(&middle, 0x2, true, false);
    g.editor.placement = RECT{0, 0, 200, 100};
    g.editor.ClearDirty();
    g.editor.AutoSize(&painter, false);
    // The box does not shrink to its text, so the parent has nothing to hear about.
    EXPECT_TRUE(g.Of(kNotifyResized).empty());
    // One line of 20 in a box of 100 leaves 80, and half of it, 40, goes above the text.
    EXPECT_EQ(g.editor.view()->verticalOffset, (100 - 20) / 2);
}

TEST(TextEditWindow, TextChangedNamesTheOwnerOrNothing) {
    EditorFixture f;
    // No text is attached here, so there is no owner to name. The notification still goes out,
    // with 0 in its place.
    f.editor.NotifyTextChanged();
    ASSERT_EQ(f.Of(kNotifyTextChanged).size(), 1u);
    EXPECT_EQ(f.Of(kNotifyTextChanged)[0].wParam, 0u);
}

TEST(TextEditWindow, DetachDocumentHandsTheTextBack) {
    EditorFixture f;
    f.Attach(u"kept");
    // Remembered to show below that the very same document comes back and not a copy.
    ZTextDoc* doc = f.editor.GetTextDoc(0, 0);
    // The caller owns the text from here on. It is declared after the fixture, so it is destroyed
    // before the pool its characters use.
    std::unique_ptr<ZTextViewObject> back = f.editor.DetachDocument();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->doc(), doc);
    EXPECT_EQ(std::u16string(back->doc()->GetAllText(nullptr, false).View()), u"kept");
    EXPECT_EQ(f.editor.view(), nullptr);
    // A second call finds nothing to hand out and gives null.
    EXPECT_EQ(f.editor.DetachDocument(), nullptr);
}

TEST(TextEditPaint, EachObjectIsCulledAtItsOwnOffset) {
    EditorFixture f;
    f.Attach(u"first");
    f.editor.AddViewObject(0, f.Doc(u"second"), -1);
    f.editor.placement = RECT{0, 0, 200, 400};
    StubPainter painter;
    f.editor.ClearDirty();
    f.editor.AutoSize(&painter, false);
    // The offset belongs to the first object. If it were also applied to the second, that one
    // would be tested at 316 and skipped, although it lies inside the painted area.
    f.editor.view()->verticalOffset = 300;
    // The second object lies at 16..32 and is drawn there (no offset); the first is moved down.
    painter.texts.clear();
    f.editor.PaintAll(&painter, RECT{0, 16, 200, 32});
    bool second = false;
    // Scans the recorded draws for the text instead of comparing a count, so extra draws do no
    // harm.
    for (const auto& t : painter.texts) second |= t.text == u"second";
    EXPECT_TRUE(second);
}

TEST(TextEditPaint, NumberingFollowsStartNumbersAndWrapsAfter998) {
    EditorFixture f;
    f.Attach(u"a\nb\nc\nd");
    ZTextDoc* doc = f.editor.GetTextDoc(0, 0);
    std::vector<ZTextEditParag*> p;
    for (ZTextEditParag* q = doc->first(); q; q = q->next()) p.push_back(q);
    // Start number 0 means carry on from the numbered paragraph before. Another value starts the
    // count there.
    auto number = [&](ZTextEditParag* q, int start) {
        ZParagFormat fm = q->format();
        fm.bulletType = 2;
        fm.startNumber = static_cast<uint16_t>(start);
        q->SetFormatRecordRaw(fm);
    };
    // The first two give 5 and 6. The plain third paragraph breaks the list, so the fourth has
    // nothing to carry on from and begins at 1.
    number(p[0], 5);
    number(p[1], 0);
    number(p[3], 0);  // p[2] is not numbered: the count starts again
    f.editor.placement = RECT{0, 0, 200, 400};
    StubPainter painter;
    f.editor.ClearDirty();
    f.editor.AutoSize(&painter, false);
    painter.texts.clear();
    // The empty rectangle does not cull anything: the bullets of three different paragraphs are
    // expected from this call.
    f.editor.PaintAll(&painter, RECT{});
    std::vector<std::u16string> bullets;
    // Bullets are recorded among the other texts. They are told apart by the closing full stop,
    // which the one-letter paragraphs do not have.
    for (const auto& t : painter.texts)
        if (t.text.size() > 1 && t.text.back() == u'.') bullets.push_back(t.text);
    EXPECT_EQ(bullets, (std::vector<std::u16string>{u"5.", u"6.", u"1."}));

    number(p[0], 999);
    // The layouts were made while the first label was "5.". They are dropped so that AutoSize
    // works with the new number.
    f.editor.view()->InvalidateLayouts(-1, -1, false);
    f.editor.ClearDirty();
    f.editor.AutoSize(&painter, false);
    painter.texts.clear();
    f.editor.PaintAll(&painter, RECT{});
    bullets.clear();
    for (const auto& t : painter.texts)
        if (t.text.size() > 1 && t.text.back() == u'.') bullets.push_back(t.text);
    // Stops the test here if bullets are missing, since the next lines index into the list.
    ASSERT_GE(bullets.size(), 2u);
    EXPECT_EQ(bullets[0], u"999.");
    // The number after 999 is 1, not 1000.
    EXPECT_EQ(bullets[1], u"1.");
}

}  // namespace
}  // namespace richtext

#include "richtext/text_storage.h"

namespace richtext {
namespace {

TEST(TextEditLinks, LinkRunsGiveActionRegionsWhereTheEditorStands) {
    ZCharFormatPool pool;
    ZTextEditFormatterBreakWords formatter{&pool};
    ZTextEdit editor{nullptr, 0, false};
    auto doc = std::make_unique<ZTextDoc>(nullptr, &pool, &formatter, nullptr);
    ZTextFormatCache scratch;
    ZTextViewSettings settings;
    // The second run names entry 0 of the link table through its HL attribute. The first run has
    // none and must not become part of a region.
    LoadStoredText(*doc,
                   "<?xml version=\"1.0\"?><DOC IndendSpace=\"0,0|0,0|0,0|0,0|0,0|\"><HLS Attrib=\"0\"><HL Attrib=\"9\">"
                   "<![CDATA[4]]></HL></HLS><TEXTOBJ><P><TEXT><![CDATA[ab]]></TEXT><TEXT HL=\"0\"><![CDATA[cd]]></TEXT>"
                   "</P></TEXTOBJ></DOC>",
                   &scratch, &settings);
    // Ownership passes to the editor and the local pointer is empty afterwards, so the text is
    // reached through the editor from here on.
    ASSERT_TRUE(editor.AttachText(std::move(doc), 0, 0, false, false, false));
    editor.view()->settings.flags = 0x2;
    editor.view()->settings.wrapWidth = 200;
    editor.placement = RECT{10, 20, 210, 120};
    StubPainter painter;
    editor.ClearDirty();
    editor.AutoSize(&painter, false);
    std::vector<CSlideObjectAction> regions;
    // The two linked characters stand side by side on one line, so they give one region and not
    // two.
    ASSERT_EQ(editor.CollectParagRects(regions), 1);
    // Regions include the editor's own place: its left edge 10 plus 20 for "ab" gives 30, and "cd"
    // ends at 10 + 40 = 50.
    EXPECT_EQ(regions[0].region.left, 10 + 20);  // after two 10-pixel characters
    EXPECT_EQ(regions[0].region.right, 10 + 40);
    EXPECT_EQ(regions[0].region.top, 20);
    // The number stored in the link entry arrives as the action's parameter.
    EXPECT_EQ(regions[0].action.parameter, 4);
}

}  // namespace
}  // namespace richtext
