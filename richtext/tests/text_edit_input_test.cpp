// The editor window's input: typed keys and characters, the mouse and the input method, with the
// undo steps they record.
#include <gtest/gtest.h>

#include "richtext/tests/editor_fixture.h"

namespace richtext {
namespace {

using testing::EditorFixture;
constexpr UINT kShift = platform::kEditShift, kCtrl = platform::kEditControl;

// Kinds are listed in the order they were recorded. Neighbouring typed characters share one step
// of kind 1, and another edit between them ends that run, so typing after it opens a new 1.
TEST(EditorUndo, TypingRunsAreOneStepAndOtherEditsTheirOwnKind) {
    struct Case {
        const char* what;
        // The sign picks the route: 'a' goes in as a character, while -13 is sent as virtual key
        // 13 (Enter). In the last case -37 (Left) puts the caret before the typed "a" and -46
        // (Delete) removes it. Moving the caret records no step.
        std::vector<int> steps;  // characters typed, or negative virtual keys
        std::vector<int> kinds;
    } cases[] = {
        {"type, type", {'a', 'b'}, {1}},
        {"type, Enter, type", {'a', -13, 'b'}, {1, 12, 1}},
        {"a lone tab", {-9}, {9}},
        {"type, Delete, type", {'a', -37, -46, 'b'}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        // A new editor for each case keeps the caret and the recorded kinds of one case out of the
        // next.
        EditorFixture e(u"xy");
        for (int s : c.steps) {
            if (s > 0) e.Type(std::u16string(1, char16_t(s)));
            else e.Key(UINT(-s));
        }
        EXPECT_EQ(e.kinds, c.kinds) << c.what;
    }
    EditorFixture e(u"xy");
    // Undo recording goes through the host view, but editing has to work without one.
    e.edit->hostView = nullptr;
    e.Type(u"q");
    EXPECT_TRUE(e.kinds.empty()) << "nothing is recorded without a host view";
    EXPECT_EQ(e.Text(), u"qxy");
    e.Type(u"é한");
    EXPECT_EQ(e.Text(), u"qé한xy") << "characters above ASCII arrive whole";
    e.edit->Undo();
    EXPECT_EQ(e.Text(), u"qé한xy") << "the host's undo has no text step";
}

TEST(EditorKeys, BackspaceTabPageDownAndSelectAll) {
    EditorFixture e(u"ab\ncd");
    e.Key(8);
    EXPECT_EQ(e.Text(), u"ab\ncd") << "Backspace at the very start does nothing";
    e.At(1, 0);
    // Backspace at the start of a later paragraph joins it to the one before. The caret lands at
    // the seam, index 2, the old length of "ab".
    e.Key(8);
    EXPECT_EQ(e.Text(), u"abcd");
    EXPECT_EQ(e.Caret().ch, 2);

    // The caret is still at the seam from the join, between "b" and "c", which is why this tab
    // counts as mid-word.
    e.Key(9);
    EXPECT_EQ(e.Text(), u"ab\tcd") << "Tab mid-word types a tab";
    e.Key(9, kShift);
    EXPECT_EQ(e.Text(), u"ab\t\tcd") << "so does Shift+Tab";
    // The record is copied, changed and written back whole, so the other paragraph settings
    // survive.
    ZParagFormat f = e.Parag(0)->format();
    f.bulletType = kBulletSymbol;
    e.Parag(0)->SetFormatRecordRaw(f);
    e.At(0, 0);
    e.Key(9);
    EXPECT_EQ(e.Parag(0)->GetIndentLevel(), 1) << "Tab at a bulleted start indents";
    EXPECT_EQ(e.Text(), u"ab\t\tcd");
    // Makes the fixture's parent claim the key. The level would otherwise go from 1 to 2.
    e.tabTaken = 1;
    e.Key(9);
    EXPECT_EQ(e.Parag(0)->GetIndentLevel(), 1) << "a parent that takes Tab keeps it";

    EditorFixture lines(u"one\ntwo\nthree");
    lines.Key(34);
    EXPECT_EQ(lines.Caret().parag, 1) << "Page Down moves one line down";
    // Select All must reach from the start of the first paragraph to index 5 of the last, the
    // length of "three".
    lines.Key('A', kCtrl);
    TextPos a, b;
    ASSERT_TRUE(lines.Selected(a, b));
    EXPECT_EQ(a.parag, 0);
    EXPECT_EQ(a.ch, 0);
    EXPECT_EQ(b.parag, 2);
    EXPECT_EQ(b.ch, 5);
    // The replaced selection spans three paragraphs, so their breaks go with the text.
    lines.Type(u"z");
    EXPECT_EQ(lines.Text(), u"z") << "typing replaces the selection";
    // Key 27 is Escape, which is passed on to the parent as a notification.
    lines.Key(27);
    EXPECT_TRUE(lines.Received(kNotifyEscape));
}

TEST(EditorKeys, BackspaceAtABulletedStartStepsTheLevelThenDropsTheBullet) {
    EditorFixture e(u"ab");
    ZParagFormat f = e.Parag(0)->format();
    f.bulletType = kBulletSymbol;
    f.bulletCode = 0x2022;
    // Level 2 needs three Backspaces: 2 to 1, 1 to 0, and then the bullet itself goes. The caret
    // stays at the start and no character is deleted.
    f.level = 2;
    e.Parag(0)->SetFormatRecordRaw(f);
    e.Key(8);
    EXPECT_EQ(e.Parag(0)->GetIndentLevel(), 1);
    EXPECT_EQ(e.Parag(0)->GetBulletType(), kBulletSymbol);
    e.Key(8);
    e.Key(8);
    EXPECT_EQ(e.Parag(0)->GetIndentLevel(), 0);
    EXPECT_EQ(e.Parag(0)->GetBulletType(), kBulletNone);
    EXPECT_EQ(e.Text(), u"ab") << "the text stays";
    // Each of the three is an undo step of its own. Unlike typed characters they do not merge.
    EXPECT_EQ(e.kinds, (std::vector<int>{6, 6, 6}));
}

TEST(EditorMouse, DragsSelectDoubleClickDragsSnapToWordsAndAClickSelectsNothing) {
    EditorFixture e(u"alpha beta gamma");
    // Points are worked out from character positions, so the test does not depend on pixel sizes.
    const POINT start = e.PointOf(0, 1), end = e.PointOf(0, 8);
    platform::SendEditMouse(e.window(), platform::EditMouse::Down, start);
    platform::SendEditMouse(e.window(), platform::EditMouse::Move, end);
    platform::SendEditMouse(e.window(), platform::EditMouse::Up, end);
    TextPos a, b;
    ASSERT_TRUE(e.Selected(a, b));
    EXPECT_EQ(a.ch, 1);
    EXPECT_EQ(b.ch, 8);
    EXPECT_TRUE(e.Received(kNotifyButtonUp));

    // The selection from the drag above is still there, so this click also shows that pressing the
    // button drops it.
    platform::SendEditMouse(e.window(), platform::EditMouse::Down, start);
    platform::SendEditMouse(e.window(), platform::EditMouse::Up, start);
    EXPECT_FALSE(e.edit->view()->HasSelection(0)) << "a release where the button went down";

    const POINT inBeta = e.PointOf(0, 7);
    platform::SendEditMouse(e.window(), platform::EditMouse::Down, inBeta);
    // "beta" starts at 6 and ends at 10, and its blank moves the end to 11. The button is not
    // released afterwards, so the next move continues as a word-wise drag.
    platform::SendEditMouse(e.window(), platform::EditMouse::DoubleClick, inBeta);
    ASSERT_TRUE(e.Selected(a, b));
    EXPECT_EQ(a.ch, 6);
    EXPECT_EQ(b.ch, 11) << "the word and its blank";
    platform::SendEditMouse(e.window(), platform::EditMouse::Move, e.PointOf(0, 13));
    ASSERT_TRUE(e.Selected(a, b));
    // Index 13 lies inside "gamma", which runs from 11 to 16. Either end is accepted, but stopping
    // at 13 would mean the drag went by characters.
    EXPECT_TRUE(b.ch == 11 || b.ch == 16) << "a word boundary, not " << b.ch;
    platform::SendEditMouse(e.window(), platform::EditMouse::Up, e.PointOf(0, 13));
}

TEST(EditorInput, CompositionsReplaceThemselvesAndCommitOnce) {
    EditorFixture e(u"");
    // The second argument is the text being composed, the third the committed result. Each new
    // composition takes the place of the one before, so three messages leave one syllable.
    for (const char16_t* s : {u"ㅎ", u"하", u"한"}) platform::SendEditInputMethod(e.window(), s, {});
    EXPECT_EQ(e.Text(), u"한");
    platform::SendEditInputMethod(e.window(), {}, u"한");
    EXPECT_EQ(e.Text(), u"한");
    EXPECT_EQ(e.kinds, std::vector<int>{1}) << "one undo step";
    // -1 means that no composition is open, so the next one starts at the caret and does not
    // overwrite the committed text.
    EXPECT_EQ(e.edit->compositionStart(), -1);

    platform::SendEditInputMethod(e.window(), u"ㄱ", {});
    platform::SendEditInputMethod(e.window(), {}, {});
    EXPECT_EQ(e.Text(), u"한") << "an erased composition leaves nothing";

    EditorFixture over(u"ab\ncd\nef");
    // The first composition removes the selection, from behind "a" to behind "e" across two
    // breaks. Later ones must replace only the composed syllable, or they would eat into "f".
    over.Select({0, 0, 0, 1}, {0, 0, 2, 1});
    platform::SendEditInputMethod(over.window(), u"가", {});
    platform::SendEditInputMethod(over.window(), u"각", {});
    platform::SendEditInputMethod(over.window(), {}, u"각");
    EXPECT_EQ(over.Text(), u"a각f");
    EXPECT_EQ(over.Paragraphs(), 1);

    const RECT r = e.edit->ImeCaretRect();
    EXPECT_GT(r.bottom, r.top);
}

TEST(EditorInput, OversizedCompositionsAndPointsOutsideTheWindowStayInBounds) {
    EditorFixture e(u"ab");
    e.At(0, 1);
    const std::u16string huge(70000, u'가');
    platform::SendEditInputMethod(e.window(), huge, {});
    // The paragraph already holds "a" and "b", so the 70000 characters are cut to the maximum less
    // 2.
    EXPECT_EQ(e.Parag(0)->GetCharCount(), ZParagChars::kMaxCount);
    EXPECT_EQ(e.edit->compositionLength(), ZParagChars::kMaxCount - 2) << "what went in, not what was sent";
    // Replacing relies on the stored length. If it were the 70000 sent, the removal would run past
    // the composed text, and the "b" behind it shows that it does not.
    platform::SendEditInputMethod(e.window(), u"각", {});
    platform::SendEditInputMethod(e.window(), {}, u"각");
    EXPECT_EQ(e.Text(), u"a각b");

    // These points lie above and left of the window, far to the right and far below. Each is also
    // dragged halfway back, so moves get out-of-range points too.
    for (POINT p : {POINT{-500, -500}, POINT{100000, 5}, POINT{5, 100000}}) {
        platform::SendEditMouse(e.window(), platform::EditMouse::Down, p);
        platform::SendEditMouse(e.window(), platform::EditMouse::Move, POINT{p.x / 2, p.y / 2});
        platform::SendEditMouse(e.window(), platform::EditMouse::Up, p);
        // "a각b" has three characters, so 3 is the last valid caret position.
        EXPECT_LE(e.Caret().ch, 3);
    }
}

}  // namespace
}  // namespace richtext
