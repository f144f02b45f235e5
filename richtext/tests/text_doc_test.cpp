// The text document: list numbering, plain text, range operations, steps, deletion and fields.
#include <gtest/gtest.h>

#include "richtext/tests/text_fixture.h"

using docmodel::KWString;

namespace richtext {
namespace {

using testing::TextFixture;

// Starts from a copy of the paragraph's own format, so the fields not set here keep their values.
// A start of 0 lets the paragraph count on from the one before; any other value restarts the list
// there.
void Number(TextFixture& t, int i, int start = 0, int level = 0) {
    ZParagFormat f = t.Parag(i)->format();
    f.bulletType = kBulletNumber;
    f.bulletCode = 1;
    f.startNumber = static_cast<uint16_t>(start);
    f.level = level;
    t.Parag(i)->SetFormat(f, &t.cache, &t.view, 0);
}

std::u16string Text(const KWString& s) {
    return std::u16string(s.View());
}

// Seven paragraphs, read in order: the third restarts at 10, and the fifth sits a level deeper,
// where it counts from 1 without disturbing its parents, so the sixth goes on from 11 to 12. The
// last has no bullet, yet asking for its number still gives the next one, 13.
TEST(ListNumbering, CountsPerLevelAndRestarts) {
    TextFixture t;
    t.SetText(u"a\nb\nc\nd\ne\nf\ng");
    for (int i = 0; i < 7; ++i) Number(t, i);
    Number(t, 2, 10);
    Number(t, 4, 0, 1);
    ZParagFormat plain = t.Parag(6)->format();
    plain.bulletType = 0;
    t.Parag(6)->SetFormat(plain, &t.cache, &t.view, 0);
    std::vector<int> numbers;
    for (int i = 0; i < 7; ++i) numbers.push_back(t.doc.GetListNumber(t.Parag(i)));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 10, 11, 1, 12, 13}));
    // Id 3 is the fourth paragraph, numbered 11 above.
    EXPECT_EQ(t.doc.GetListCounterById(3), 11);
    EXPECT_EQ(t.doc.GetUsedLevelCount(), 2);
}

TEST(ListNumbering, ALineAfterALineBreakNeitherCountsNorEndsTheList) {
    TextFixture t;
    t.SetText(u"a\nsecond line of a\nb");
    Number(t, 0);
    Number(t, 2);
    ZParagFormat line = t.Parag(1)->format();
    line.bulletType = 0;
    // The paragraph has no bullet of its own; this flag ties it to the item above, so the next
    // numbered paragraph gets 2.
    line.continuation = true;
    t.Parag(1)->SetFormat(line, &t.cache, &t.view, 0);
    EXPECT_EQ(t.doc.GetListNumber(t.Parag(0)), 1);
    EXPECT_EQ(t.doc.GetListNumber(t.Parag(2)), 2);
}

TEST(ListNumbering, CountsOnPast999) {
    TextFixture t;
    std::u16string text = u"x";
    for (int i = 1; i < 1001; ++i) text += u"\nx";
    t.SetText(text);
    for (int i = 0; i < 1001; ++i) Number(t, i);
    EXPECT_EQ(t.doc.GetListNumber(t.Parag(999)), 1000);
    // Six characters reach just past the second number: "1.x", the line feed, then "2.".
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, true)).substr(0, 6), u"1.x\n2.");
}

TEST(TextDoc, PlainTextInAndOut) {
    TextFixture t;
    t.doc.SetPlainText(KWString(u""), &t.cache, &t.view);
    EXPECT_EQ(t.doc.GetTextLength(nullptr, false), 0);
    // A carriage return and line feed pair makes one paragraph break, which reads back as a single
    // line feed.
    t.SetText(u"ab\r\ncd");
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, false)), u"ab\ncd");
    t.Parag(0)->SetBulletTypeAndCode(1, 1, &t.cache, &t.view);
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, true)), u"\u2022ab\ncd");
    // The five characters of the plain text, break included, plus one for the bullet.
    EXPECT_EQ(t.doc.GetTextLength(nullptr, true), 6);
    t.doc.SetPlainText(KWString(u""), &t.cache, &t.view);
    EXPECT_EQ(t.doc.GetTextLength(nullptr, false), 5) << "an empty text leaves the document";
}

TEST(TextDoc, ParagraphFormatsAreClamped) {
    TextFixture t;
    t.SetText(u"a\nb\nc");
    ZParagFormat f;
    f.lineGap = 1000;
    f.topGap = -5;
    f.bulletSize = 150;
    f.bulletType = kBulletSymbol;
    f.level = 9;
    // Every value lies outside its range and is brought to the nearest limit: 1000 to 900, -5 to
    // 0, 150 to 100 and level 9 to 4.
    t.doc.ApplyParagFormat(f, kPfLineGap | kPfTopGap | kPfBulletType | kPfBulletSize | kPfLevel, t.Parag(0), t.Parag(2), &t.cache,
                           &t.view);
    EXPECT_EQ(t.Parag(1)->format().lineGap, 900);
    EXPECT_EQ(t.Parag(1)->format().topGap, 0);
    EXPECT_EQ(t.Parag(1)->format().bulletSize, 100);
    EXPECT_EQ(t.Parag(1)->GetIndentLevel(), 4);
    f.lineGap = -150;
    f.level = 3;
    // With the step flag the level is an amount to add, not a target: 4 + 3 is held at 4, where a
    // plain level of 3 would have moved the paragraph up.
    t.doc.ApplyParagFormat(f, kPfLineGap | kPfLevelStep, t.Parag(0), nullptr, &t.cache, &t.view);
    EXPECT_EQ(t.Parag(0)->format().lineGap, -100);
    EXPECT_EQ(t.Parag(0)->GetIndentLevel(), 4) << "a step past the deepest level stays there";
    EXPECT_EQ(t.Parag(1)->format().lineGap, 900) << "a null last means the first only";
}

TEST(TextDoc, StartNumberChangesOnlyTheFirstParagraph) {
    TextFixture t;
    t.SetText(u"a\nb\nc");
    for (int i = 0; i < 3; ++i) Number(t, i);
    Number(t, 0, 5);
    Number(t, 1, 6);
    ZParagFormat f;
    f.startNumber = 5;
    // The second paragraph's own restart at 6 is cleared to 0, so the whole range counts on from
    // the first one's 5.
    t.doc.ApplyParagFormat(f, kPfStartNumber, t.Parag(0), t.Parag(2), &t.cache, &t.view);
    EXPECT_EQ(t.Parag(0)->format().startNumber, 5);
    EXPECT_EQ(t.Parag(1)->format().startNumber, 0);
}

TEST(TextDoc, StepsAreRefusedWholeWhenOneParagraphCannotTakeThem) {
    TextFixture t;
    t.SetText(u"a\nb");
    t.Parag(1)->SetLineGap(890, &t.cache, &t.view);
    // 890 + 20 would pass the limit of 900, so the first paragraph, which had room, must stay at 0
    // too. A step of 10 lands exactly on the limit and is accepted.
    EXPECT_FALSE(t.doc.StepLineGap(20, t.Parag(0), t.Parag(1), &t.cache, &t.view));
    EXPECT_EQ(t.Parag(0)->format().lineGap, 0);
    EXPECT_TRUE(t.doc.StepLineGap(10, t.Parag(0), t.Parag(1), &t.cache, &t.view));
    EXPECT_EQ(t.Parag(1)->format().lineGap, 900);
    // Sizes here are in tenths of a point: the step of 20 below ends at 140, so the text starts at
    // 120 and this refused step would have left 20.
    EXPECT_FALSE(t.doc.StepFontSize(-100, t.Parag(0), t.Parag(1), &t.cache, &t.view, true));
    EXPECT_TRUE(t.doc.StepFontSize(20, t.Parag(0), t.Parag(1), &t.cache, &t.view, true));
    EXPECT_EQ(t.Parag(1)->GetChar(0)->format->GetAttrib().pointSizeTenths(), 140);
}

TEST(TextDoc, DeletingAcrossParagraphsJoinsTheEnds) {
    TextFixture t;
    t.SetText(u"p1\npara2\np3\np4\npara5\np6");
    t.Layout();
    // Characters 2 to 5 go from the first end and 0 to 2 from the other, so "pa" and "ra5" join.
    // The result reads "para5" but is made of both paragraphs; the two between carry no selection
    // and go whole.
    t.cache.SetSelection(t.Parag(1), 0, 2, 5);
    t.cache.SetSelection(t.Parag(4), 0, 0, 2);
    // The ends are passed last paragraph first, so the deletion must cope with either order.
    t.doc.DeleteSelection(0, t.Parag(4), t.Parag(1), &t.cache, &t.view);
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, false)), u"p1\npara5\np6");
    EXPECT_EQ(t.Parag(2)->GetIndex(), 2);
    EXPECT_EQ(t.doc.last(), t.Parag(2));
    t.Layout();
    EXPECT_EQ(t.LineStarts(1), (std::vector<int>{0}));
}

TEST(TextDoc, FieldsExpandAndRestoreToTheTextAsItWas) {
    TextFixture t;
    const std::u16string text = u"A<*page*>B<*/x*>C<*n*>";
    t.SetText(text);
    std::vector<CMetaStringData> records;
    // Without a drawing document a code stands for itself; "/" after "<*" shows the code literally.
    EXPECT_EQ(t.doc.ExpandFields(&t.cache, &t.view, records), 3);
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, false)), u"A<*page*>B<*x*>C<*n*>");
    // The records filled by the expansion carry what the text has lost, here the slash of the
    // second code, so the same vector must be handed back. Restoring empties it.
    EXPECT_EQ(t.doc.RestoreFields(&t.cache, &t.view, records), 3);
    EXPECT_EQ(Text(t.doc.GetAllText(nullptr, false)), text);
    EXPECT_TRUE(records.empty());
}

// The text is 20 high in a frame of 100, with its baseline 17 below its top. Bottom alignment
// leaves 80 above it, giving 97; middle leaves half of that, giving 57.
TEST(TextDoc, PaintedHeightFollowsVerticalAlignment) {
    struct Case {
        uint16_t flags;
        int mode;
        int firstBaseline;
    } cases[] = {
        {kAlignTop, 0, 17},
        {kAlignBottom, 0, 100 - 20 + 17},
        {kAlignMiddle, 0, 40 + 17},
        {kAlignBottom, 1, 100 - 20 + 17},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the painter's recorded texts to a single paint, which
        // the count of one and the index 0 below rely on.
        TextFixture t;
        t.SetText(u"ab");
        t.Parag(0)->SetParagFlags(c.flags, &t.cache, &t.view);
        t.view.mode = c.mode;
        t.Layout();
        EXPECT_EQ(t.doc.Paint(&t.painter, RECT{0, 0, 100, 100}, nullptr, 0, 0, &t.cache, &t.view), 20);
        ASSERT_EQ(t.painter.texts.size(), 1u);
        EXPECT_EQ(t.painter.texts[0].y, c.firstBaseline) << c.flags;
    }
    TextFixture tall;
    // Six lines of 20 make 120, so plain bottom alignment in the frame of 100 would put the first
    // baseline at -3, above the frame.
    tall.SetText(u"a\nb\nc\nd\ne\nf");
    tall.Parag(0)->SetParagFlags(kAlignBottom, &tall.cache, &tall.view);
    tall.view.mode = 1;
    tall.Layout();
    tall.doc.Paint(&tall.painter, RECT{0, 0, 100, 100}, nullptr, 0, 0, &tall.cache, &tall.view);
    EXPECT_EQ(tall.painter.texts[0].y, 17) << "a text taller than its growing frame starts at the top";
}

}  // namespace
}  // namespace richtext
