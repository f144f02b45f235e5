// Editing steps on the view: hit tests, size steps, hyperlinks on ranges and font changes.
#include "richtext/text_edit_ops.h"

#include <gtest/gtest.h>

#include "richtext/tests/view_fixture.h"

namespace richtext {
namespace {

using testing::ViewFixture;

// Characters are 10 px wide, and a point belongs to the nearer edge: x 4 gives index 0, while x 5,
// the middle of the first character, gives 1. In the same way 26 is past the middle of "c" at 25
// and gives 3.
TEST(HitTest, MapsPointsToCharactersOfWrappedLines) {
    ViewFixture e(u"abc def\nxy");  // lines "abc " and "def" (20 px high), then "xy"
    struct Case {
        POINT at;
        int parag, ch;
    } cases[] = {
        {{-5, 2}, 0, 0},  {{4, 2}, 0, 0},   {{5, 2}, 0, 1},   {{26, 2}, 0, 3},  {{200, 2}, 0, 3},
        {{-5, 20}, 0, 4},  // left of a wrapped line: its first index
        {{14, 20}, 0, 5}, {{200, 20}, 0, 7}, {{15, 50}, 1, 2}, {{3, 500}, 1, 2},
    };
    for (const Case& c : cases) {
        TextPos p;
        ASSERT_TRUE(HitTestPosition(e.view, c.at, p));
        EXPECT_EQ(p.parag, c.parag) << c.at.x << "," << c.at.y;
        EXPECT_EQ(p.ch, c.ch) << c.at.x << "," << c.at.y;
    }
    // At 200 percent the second character covers 20 to 40 and its middle is at 30, so x 25 gives
    // 1. Unscaled edges would give 3.
    e.view.settings.zoom = 200;
    TextPos p;
    ASSERT_TRUE(HitTestPosition(e.view, POINT{25, 2}, p));
    EXPECT_EQ(p.ch, 1) << "edges scale with the zoom";

    // A view without a text has no position to offer, and the caller learns this from the result.
    ZTextView empty;
    EXPECT_FALSE(HitTestPosition(empty, POINT{1, 1}, p));
}

// Range positions run through the whole document, with one for each paragraph end: "a" 0, "b" 1,
// the end 2, "c" 3, "d" 4. The end of the range is not included, so 0 to 3 links "a" and "b" and
// stops before "c".
TEST(Hyperlink, RangesCountParagraphEndsAndClearingDropsTheEntry) {
    ViewFixture e(u"ab\ncd");
    docmodel::ObjectActionTable actions;
    actions.entries.resize(1);
    const int id = SetHyperlinkRange(&e.doc(), 0, 3, &actions);
    ASSERT_GE(id, 0);
    EXPECT_EQ(e.Parag(0)->GetChar(0)->linkId, id);
    EXPECT_EQ(e.Parag(0)->GetChar(1)->linkId, id);
    EXPECT_EQ(e.Parag(1)->GetChar(0)->linkId, -1) << "position 2 is the first paragraph's end";
    // The format stores the id plus one, which leaves 0 free to mean no link, while the character
    // itself uses -1 for that.
    EXPECT_EQ(e.Parag(0)->GetChar(0)->format->link(), uint32_t(id + 1));
    ASSERT_TRUE(e.doc().links().Lookup(uint16_t(id)));
    // The use count follows linked characters. The paragraph end inside the range adds nothing.
    EXPECT_EQ(e.doc().links().Lookup(uint16_t(id))->useCount, 2);

    // Without actions the call clears the range. It takes the link from "a", and the entry stays
    // because "b" still uses it.
    EXPECT_EQ(SetHyperlinkRange(&e.doc(), 0, 1, nullptr), -1);
    EXPECT_EQ(e.doc().links().Lookup(uint16_t(id))->useCount, 1);
    EXPECT_EQ(e.Parag(0)->GetChar(0)->format->link(), 0u);
    // "b" was the last user, so clearing it brings the count to 0 and removes the entry.
    SetHyperlinkRange(&e.doc(), 1, 2, nullptr);
    EXPECT_EQ(e.doc().links().count(), 0u) << "an entry no character uses is gone";
    // The text has positions 0 to 4. The entry must not be left in the table when no character
    // took it.
    EXPECT_EQ(SetHyperlinkRange(&e.doc(), 10, 20, &actions), -1) << "a range past the text links nothing";
    EXPECT_EQ(e.doc().links().count(), 0u);
}

TEST(StepSize, StepsWholePointsAndRefusesSizesBelowThree) {
    ViewFixture e(u"abcd\nef");
    ZCharFormat* tiny = e.Format(0, 4);
    e.Style(0, 1, 1, tiny);
    e.Select({0, 0, 0, 0}, {0, 0, 1, 1});
    // The size is checked over the whole selection before anything is written: 4 - 2 = 2 is under
    // the limit of 3, so the 12-point text in the other paragraph stays as well.
    EXPECT_FALSE(StepSizeInView(e.view, {}, -2, true, false));
    EXPECT_EQ(e.Parag(0)->GetChar(1)->format->GetAttrib().GetPointSize(), 4);
    EXPECT_EQ(e.Parag(1)->GetChar(0)->format->GetAttrib().GetPointSize(), 12) << "nothing changed anywhere";

    EXPECT_TRUE(StepSizeInView(e.view, {}, 2, true, false));
    EXPECT_EQ(e.Parag(0)->GetChar(1)->format->GetAttrib().GetPointSize(), 6);
    EXPECT_EQ(e.Parag(1)->GetChar(0)->format->GetAttrib().GetPointSize(), 14);
    EXPECT_EQ(e.Parag(1)->GetChar(1)->format->GetAttrib().GetPointSize(), 12) << "outside the selection";

    // With no selection left, the position passed in decides which paragraph is stepped.
    e.view.ClearSelection(0);
    EXPECT_TRUE(StepSizeInView(e.view, {0, 0, 1, 0}, 10, false, false));
    EXPECT_EQ(e.Parag(1)->format().lineGap, 10);
    EXPECT_EQ(e.Parag(0)->format().lineGap, 0) << "only the caret's paragraph";
    // A refused step reports false and leaves the gap as it was.
    EXPECT_FALSE(StepSizeInView(e.view, {}, 895, false, true));
    EXPECT_EQ(e.Parag(0)->format().lineGap, 0);
    tiny->Release();
}

TEST(FontChange, KeepsTenthsAndSwitchesScriptPositions) {
    ZCharAttrib base;
    base.SetFlag(kAttrSub, true);
    ZFontFaceSet set;
    set.size = 105;
    set.style = kAttrSuper | kAttrBold;
    uint32_t mask = 0;
    // The starting record is subscript. Asking for superscript must also clear that, as the two
    // cannot both be set.
    ZCharAttrib a = FontChangeAttrib(base, set, 0x4000 | kFsSuper | kFsBold, nullptr, &mask);
    EXPECT_EQ(a.pointSizeTenths(), 105);
    EXPECT_TRUE(a.IsFlag(kAttrSuper));
    EXPECT_FALSE(a.IsFlag(kAttrSub));
    EXPECT_TRUE(a.IsFlag(kAttrBold));
    // The mask names what was changed. 0x01 is bold, as the bold-only call below shows; the other
    // bits come from the size and the script position.
    EXPECT_EQ(mask, 0x100u | 0x10 | 0x20 | 0x01);

    set.style = 0;
    // The result of the first call is the starting record here. The mask is written afresh, not
    // added to, so it ends as 0x01 alone.
    a = FontChangeAttrib(a, set, kFsBold, nullptr, &mask);
    EXPECT_FALSE(a.IsFlag(kAttrBold)) << "a requested bit is cleared from the record";
    EXPECT_TRUE(a.IsFlag(kAttrSuper)) << "bits not requested stay";
    EXPECT_EQ(mask, 0x01u);
    EXPECT_EQ(AttribFlagsToChangeMask(kFsAllFaces), 0xB0080u);
    EXPECT_EQ(AttribFlagsToChangeMask(kFsFace2), 0x10080u);
}

}  // namespace
}  // namespace richtext
