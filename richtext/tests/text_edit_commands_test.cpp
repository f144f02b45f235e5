// The editor's commands: character and paragraph formats of the selection or the typing format,
// size steps, and copying and pasting through the system clipboard.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "richtext/tests/editor_fixture.h"
#include "richtext/text_fragment.h"

namespace richtext {
namespace {

using testing::EditorFixture;

// Looks the format up through the character's current pointer, so an expectation sees what the
// last command left there. The paragraph and the character must exist, as both pointers are used
// without a check.
const ZCharAttrib& AttribAt(EditorFixture& e, int parag, int ch) { return e.Parag(parag)->GetChar(ch)->format->GetAttrib(); }

TEST(EditorFormats, FontChangesKeepTenthsAndScriptPositionsExcludeEachOther) {
    EditorFixture e(u"abcd");
    // Positions are counted between characters here: from 1 to 3 covers "b" and "c", leaving "a"
    // and "d" as untouched neighbours.
    e.Select({0, 0, 0, 1}, {0, 0, 0, 3});
    ZFontFaceSet set;
    set.size = 105;
    // The second argument says which members of the set count. With 0x4000 the size is taken, so
    // the empty style in the same set does not matter.
    e.edit->ApplyFontChange(set, 0x4000);
    EXPECT_EQ(AttribAt(e, 0, 1).pointSizeTenths(), 105) << "10.5 points stay 10.5";
    EXPECT_EQ(AttribAt(e, 0, 2).pointSizeTenths(), 105);
    EXPECT_EQ(AttribAt(e, 0, 0).pointSizeTenths(), 120) << "outside the selection";

    set.style = kAttrSub;
    e.edit->ApplyFontChange(set, kFsSub);
    set.style = kAttrSuper;
    e.edit->ApplyFontChange(set, kFsSuper);
    EXPECT_TRUE(AttribAt(e, 0, 1).IsFlag(kAttrSuper));
    EXPECT_FALSE(AttribAt(e, 0, 1).IsFlag(kAttrSub));
    // The same switch runs in the other direction, and the checks move to the second selected
    // character, so both characters and both orders are covered.
    set.style = kAttrSub;
    e.edit->ApplyFontChange(set, kFsSub);
    EXPECT_FALSE(AttribAt(e, 0, 2).IsFlag(kAttrSuper));
    EXPECT_TRUE(AttribAt(e, 0, 2).IsFlag(kAttrSub));
    // A font change is recorded for undo as kind 3.
    EXPECT_EQ(e.kinds.back(), 3);
}

TEST(EditorFormats, AFormatWithoutSelectionTypesOn) {
    EditorFixture e(u"ab");
    // The caret stands behind "b" with nothing selected, so the command has no characters to
    // change and the format waits for typing.
    e.At(0, 2);
    ZFontFaceSet set;
    set.style = kAttrBold;
    e.edit->ApplyFontChange(set, kFsBold);
    EXPECT_FALSE(AttribAt(e, 0, 1).IsFlag(kAttrBold)) << "the text keeps its format";
    e.Type(u"c");
    EXPECT_EQ(e.Text(), u"abc");
    EXPECT_TRUE(AttribAt(e, 0, 2).IsFlag(kAttrBold)) << "the next character takes it";
}

TEST(EditorFormats, ParagraphFlagsAndSizeSteps) {
    EditorFixture e(u"ab\ncd");
    e.At(1, 0);
    // Without a selection the caret's paragraph takes the flags, here the second one.
    e.edit->SetParagFlags(kAlignCentre | kAlignTop);
    EXPECT_EQ(e.Parag(1)->format().flags, kAlignCentre | kAlignTop);
    e.edit->SetParagFlags(0);
    EXPECT_EQ(e.Parag(1)->format().flags, 9) << "0 stands for the default word";

    EditorFixture three(u"a\nb\nc");
    // The selection ends inside the second paragraph. A paragraph format applies to whole
    // paragraphs, so touching one is enough.
    three.Select({0, 0, 0, 0}, {0, 0, 1, 1});
    ZParagFormat bullet;
    bullet.bulletType = kBulletSymbol;
    bullet.bulletCode = 0x2022;
    three.edit->SetBulletFormat(bullet, false);
    EXPECT_EQ(three.Parag(0)->GetBulletType(), kBulletSymbol);
    EXPECT_EQ(three.Parag(1)->GetBulletType(), kBulletSymbol);
    EXPECT_EQ(three.Parag(2)->GetBulletType(), kBulletNone) << "outside the selection";

    ZCharAttrib tiny;
    tiny.SetPointSize(4);
    ZCharFormat* f = e.pool.Acquire(tiny, ZTextColour{}, 0);
    // Character 1 alone gets 4 points, which leaves 12-point text around it for the mixed-size
    // steps below.
    e.Parag(0)->SetCharFormat(1, 1, f, e.edit->GetFormatCache(0, 0), &e.edit->view()->settings, 0xFFFFFFFFu, 0);
    e.Select({0, 0, 0, 0}, {0, 0, 1, 2});
    // 4 - 2 would give 2 points, which is too small. The step is refused for the whole selection,
    // so the 12-point characters stay at 12 too.
    e.edit->StepFontSize(-2);
    EXPECT_EQ(AttribAt(e, 0, 1).GetPointSize(), 4);
    EXPECT_EQ(AttribAt(e, 1, 0).GetPointSize(), 12);
    e.edit->StepFontSize(2);
    EXPECT_EQ(AttribAt(e, 0, 1).GetPointSize(), 6);
    EXPECT_EQ(AttribAt(e, 1, 1).GetPointSize(), 14);
}

TEST(EditorClipboard, CopyPutsTheBlockAndLineFeedTextAndPasteSplitsLines) {
    EditorFixture e(u"ab\ncd");
    // From behind "a" to behind "c": the selection holds "b", the paragraph break and "c".
    e.Select({0, 0, 0, 1}, {0, 0, 1, 1});
    e.edit->OnCommand(ZTextEdit::kCmdCopy);
    EXPECT_EQ(platform::Clipboard::Text(), u"b\nc");
    const std::optional<std::string> block = platform::Clipboard::Block(platform::kTextEditDataType);
    ASSERT_TRUE(block);
    // The block opens with the text length, right-aligned in eight places, and the text follows.
    // "b", a line feed and "c" make 3, so 8 + 3 = 11 characters are compared.
    EXPECT_EQ(block->substr(0, 11), "       3b\nc");
    EXPECT_EQ(block->back(), '\0');

    EditorFixture to(u"");
    // The pair "\r\n" is one break and a lone "\r" another, which gives three paragraphs and not
    // four.
    platform::Clipboard::Put(platform::kTextEditDataType, "", u"a\r\nb\rc");
    EXPECT_TRUE(to.edit->Paste());
    EXPECT_EQ(to.Paragraphs(), 3);
    EXPECT_EQ(to.Text(), u"a\nb\nc");

    // A block whose length lies: the plain text goes in instead.
    EditorFixture crafted(u"");
    platform::Clipboard::Put(platform::kTextEditDataType, "     999<P><TEXT><![CDATA[evil]]></TEXT></P>", u"plain");
    EXPECT_TRUE(crafted.edit->Paste());
    EXPECT_EQ(crafted.Text(), u"plain");
    std::string empty = MakeTextEditBlock(u"", "<P></P>");
    // The clipboard still holds "plain" at this point. The unchanged text shows that a block
    // handed in by pointer does not fall back to it.
    EXPECT_FALSE(crafted.edit->Paste(&empty)) << "a given block that holds nothing inserts nothing";
    EXPECT_EQ(crafted.Text(), u"plain");

    // Copying left the selection of the first editor in place, so the cut takes "b", the break and
    // "c", and the two halves join in one paragraph.
    e.edit->OnCommand(ZTextEdit::kCmdCut);
    EXPECT_EQ(e.Text(), u"ad");
}

TEST(EditorClipboard, CopyAndPasteBetweenEditorsKeepsFormatsAndBrackets) {
    EditorFixture from(u"[x] y");
    ZCharAttrib bold;
    bold.SetFlag(kAttrBold, true);
    bold.SetPointSize(20);
    ZCharFormat* f = from.pool.Acquire(bold, ZTextColour::FromRgb(200, 0, 0), 0);
    // The second number is a count: characters 0 to 2, "[x]", become bold, and the blank at index
    // 3 does not.
    from.Parag(0)->SetCharFormat(0, 3, f, from.edit->GetFormatCache(0, 0), &from.edit->view()->settings, 0xFFFFFFFFu, 0);
    from.Select({0, 0, 0, 0}, {0, 0, 0, 5});
    from.edit->Copy();

    EditorFixture to(u"12");
    to.At(0, 1);
    EXPECT_TRUE(to.edit->Paste());
    EXPECT_EQ(to.Text(), u"1[x] y2");
    // The paste went in at index 1, so source index 1, the "x", is now at 2, and the plain blank
    // from index 3 is at 4.
    const ZCharFormat* pasted = to.Parag(0)->GetChar(2)->format;
    EXPECT_TRUE(pasted->GetAttrib().IsFlag(kAttrBold));
    EXPECT_EQ(pasted->GetAttrib().GetPointSize(), 20);
    EXPECT_EQ(pasted->GetColour().b[0], 200);
    EXPECT_FALSE(to.Parag(0)->GetChar(4)->format->GetAttrib().IsFlag(kAttrBold));
    // The whole paste is one undo step, of the same kind as typed text.
    EXPECT_EQ(to.kinds, std::vector<int>{1});
}

}  // namespace
}  // namespace richtext
