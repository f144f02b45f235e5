// The editor's view of a text: caret moves, word steps, Enter, forward deletion and selections.
#include <gtest/gtest.h>

#include "richtext/tests/view_fixture.h"
#include "richtext/text_view.h"

namespace richtext {
namespace {


using Editor = testing::ViewFixture;

// From 0 the step right stops at 4, behind the first of the two blanks, not at the word that
// begins at 5. The step left from the end, 8, goes to 5, the start of "def".
TEST(Caret, WordStepsStopAfterBlanks) {
    Editor e(u"abc  def", 200);
    e.At(0, 0);
    e.caret.WordRight();
    EXPECT_EQ(e.Ch(), 4);
    e.At(0, 8);
    e.caret.WordLeft();
    EXPECT_EQ(e.Ch(), 5);
    EXPECT_FALSE(IsWordDelimiter(u'\''));
    EXPECT_FALSE(IsWordDelimiter(u'Q'));
    EXPECT_FALSE(IsWordDelimiter(u'가'));
    EXPECT_TRUE(IsWordDelimiter(u'-'));
    EXPECT_TRUE(IsWordDelimiter(u' '));
}

// At ten pixels a character, the default width of 50 holds five characters. At a wrapped line's
// end the caret keeps the index of the line's last character, 3, and the flag places it behind
// that one, so deleting and typing act at 4 instead of 3.
TEST(Caret, LineEndOnAWrappedLineThenDeleteAndType) {
    Editor e(u"abc def");  // lines "abc " and "def"
    e.At(0, 0);
    e.caret.LineEnd();
    EXPECT_EQ(e.Ch(), 3);
    EXPECT_TRUE(e.caret.GetLineEndFlag());
    EXPECT_EQ(e.caret.DeleteForward(), 1);
    EXPECT_EQ(e.Text(), u"abc ef") << "the next line's first character goes";
    e.Layout();
    e.At(0, 0);
    e.caret.LineEnd();
    e.caret.InsertText(docmodel::KWString(u"X"), nullptr, 0);
    EXPECT_EQ(e.Text(), u"abc Xef");
}

TEST(Caret, LinesUpAndDownKeepTheRememberedX) {
    Editor e(u"abcd efgh\nij");
    e.At(0, 7);  // "g" on the second line
    // "g" is the third character of its line, so the x kept is 20. It gives index 2 in "abcd ", 7
    // again in "efgh", and in "ij" the right edge of the last character.
    e.caret.RememberX();
    e.caret.LineUp();
    EXPECT_EQ(e.Ch(), 2);
    e.caret.LineDown();
    e.caret.LineDown();
    EXPECT_EQ(e.Parag(), 1);
    EXPECT_EQ(e.Ch(), 2) << "past the last character's right edge: the paragraph's end";
    e.caret.LineDown();
    EXPECT_EQ(e.Parag(), 1) << "the last line of the last paragraph keeps the caret";
    e.caret.DocHome();
    EXPECT_EQ(e.Parag(), 0);
    e.caret.DocEnd();
    EXPECT_EQ(e.Ch(), 2);
    e.caret.MoveRight();
    EXPECT_EQ(e.Ch(), 2);
    // A step left from a paragraph's start goes to the end of the one before; 9 is the length of
    // "abcd efgh".
    e.At(1, 0);
    e.caret.MoveLeft();
    EXPECT_EQ(e.Parag(), 0);
    EXPECT_EQ(e.Ch(), 9);
}

TEST(Caret, EnterSplitsAndKeepsNumbersAndLinks) {
    Editor e(u"one\ntwo");
    ZTextDoc* doc = e.o->doc();
    ZParagFormat f = doc->first()->format();
    f.bulletType = kBulletNumber;
    f.startNumber = 3;
    doc->first()->SetFormat(f, &e.o->cache, &e.view.settings, 0);
    e.At(0, 0);
    // Enter at a paragraph's start leaves an empty paragraph ahead of it, which has the number
    // bullet but not the start number 3. The caret goes on with the text.
    e.caret.SplitParagraph(true);
    ASSERT_EQ(e.Text(), u"\none\ntwo");
    EXPECT_EQ(doc->first()->GetBulletType(), kBulletNumber);
    EXPECT_EQ(doc->first()->format().startNumber, 0);
    EXPECT_EQ(e.Parag(), 1);

    // The link covers all of "two", so Enter behind "t" cuts through it, and "w" becomes character
    // 0 of the last paragraph.
    const int id = doc->links().Add(std::make_unique<CZtextActionData>());
    ZTextEditParag* two = doc->last();
    two->SetLinkId(0, 3, id, &e.o->cache, &e.view.settings);
    e.Layout();
    e.At(2, 1);
    e.caret.SplitParagraph(true);
    EXPECT_EQ(e.Text(), u"\none\nt\nwo");
    EXPECT_EQ(doc->last()->GetChar(0)->linkId, id) << "moved characters keep their link";
    EXPECT_EQ(e.Parag(), 3);
    EXPECT_EQ(e.Ch(), 0);
}

TEST(Caret, InsertTextSplitsAtLineFeeds) {
    Editor e(u"ab");
    e.At(0, 1);
    // The pair \r\n counts as one break. What stood behind the caret, "b", ends up behind the last
    // inserted piece.
    e.caret.InsertText(docmodel::KWString(u"1\r\n2\n3"), nullptr, 0);
    EXPECT_EQ(e.Text(), u"a1\n2\n3b");
    EXPECT_EQ(e.Parag(), 2);
    EXPECT_EQ(e.Ch(), 1);
}

TEST(Selection, SpansParagraphsAndDeletes) {
    Editor e(u"aaaa\nbbbb\ncccc", 200);
    // The selection is anchored at its later end and extended backwards; the queries below still
    // give start before end.
    e.view.BeginSelection(0, TextPos{0, 0, 2, 2});
    e.view.ExtendSelection(0, TextPos{0, 0, 0, 2});
    ZTextFormatCache& c = e.o->cache;
    ZTextDoc* doc = e.o->doc();
    EXPECT_EQ(c.SelectionStart(doc->FindParagById(1), 0), 0);
    EXPECT_EQ(c.SelectionEnd(doc->FindParagById(1), 0), 4);
    EXPECT_EQ(c.SelectionStart(doc->FindParagById(0), 0), 2);
    EXPECT_EQ(c.SelectionEnd(doc->FindParagById(2), 0), 2);
    EXPECT_EQ(std::u16string(e.view.SelectedText(0).View()), u"aa\nbbbb\ncc");
    EXPECT_EQ(e.view.SelectionSpansLines(0), 1);
    e.view.DeleteSelection(0, &e.caret);
    EXPECT_EQ(e.Text(), u"aacc");
    EXPECT_FALSE(e.view.HasSelection(0));
    EXPECT_EQ(e.Ch(), 2);
    EXPECT_EQ(e.view.SelectAll(&e.caret, 1), 1);
    EXPECT_EQ(e.Ch(), 4);
}

// The object outweighs paragraph and character, so object 1 at its start comes after object 0 at
// 9, 9. With false as the last argument characters are ignored, and 1 and 5 in one paragraph
// compare equal.
TEST(Positions, CompareByPageObjectParagraphCharacter) {
    EXPECT_EQ(ComparePositions({0, 1, 0, 0}, {0, 0, 9, 9}, true), 1);
    EXPECT_EQ(ComparePositions({0, 0, 2, 1}, {0, 0, 2, 5}, true), -1);
    EXPECT_EQ(ComparePositions({0, 0, 2, 1}, {0, 0, 2, 5}, false), 0);
}

}  // namespace
}  // namespace richtext
