// Line breaking, tab stops, alignment and gaps on a painter whose characters are all 10 px wide.
#include <gtest/gtest.h>

#include "richtext/tests/text_fixture.h"

using docmodel::KWString;

namespace richtext {
namespace {

using testing::TextFixture;

struct BreakCase {
    const char* what;
    std::u16string text;
    int width;
    std::vector<int> starts;
};

TEST(LineBreaking, BreaksAfterTheLastCandidateThatFits) {
    const BreakCase cases[] = {
        {"the first line ends after the space", u"abc def", 50, {0, 4}},
        {"a word wider than the line breaks before the first character that does not fit", u"abcdefghijkl", 50,
         {0, 5, 10}},
        {"a character alone wider than the line stays alone", u"ab", 5, {0, 1}},
        {"a right edge equal to the width stays on the line", u"abcde", 50, {0}},
        {"a space after a full word starts the next line and is no candidate there", u"abcde f", 50, {0, 5}},
        {"a space after two words filling the line: the last word moves down with it", u"ab cd ef", 50, {0, 3}},
        {"Korean breaks between any two syllables", u"가나다 abc", 20, {0, 2, 4, 6}},
        {"Cyrillic words break only where Latin ones do", u"абв где", 50, {0, 4}},
        {"Greek and extended Latin letters too", u"αβ žšč", 40, {0, 3}},
        {"a quotation mark inside a word too", u"ab’cd", 40, {0, 4}},
        {"a dash still lets the line break after it", u"ab–cd", 40, {0, 3}},
        {"a comma lets the line break after it", u"ab,cd", 40, {0, 3}},
        {"a period too", u"ab.cd", 40, {0, 3}},
        {"letters and digits do not break", u"ab1-cd", 40, {0, 4}},
    };
    for (const BreakCase& c : cases) {
        TextFixture t(c.width);
        t.SetText(c.text);
        t.Layout();
        EXPECT_EQ(t.LineStarts(0), c.starts) << c.what;
    }
}

TEST(LineBreaking, LaterLinesStartAtTheOtherLinesIndent) {
    TextFixture t(200);
    t.doc.SetIndentTableHanging(4);  // 10 mm: 37 px at 96 dpi
    t.SetText(u"abcdefghijklmnopqrs tuv");
    t.Layout();
    ASSERT_EQ(t.LineStarts(0), (std::vector<int>{0, 20}));
    EXPECT_EQ(t.Lefts(0)[0], 0);
    EXPECT_EQ(t.Lefts(0)[20], 37);
}

// A paragraph that goes on after the author's line break lines up with the wrapped lines, not with
// the first line of a paragraph.
TEST(LineBreaking, AContinuationStartsAtTheOtherLinesIndent) {
    TextFixture t(200);
    t.doc.SetIndentTableHanging(4);
    t.SetText(u"ab\ncd");
    ZParagFormat f = t.Parag(1)->format();
    f.continuation = true;
    t.Parag(1)->SetFormatRecordRaw(f);
    t.Layout();
    EXPECT_EQ(t.Lefts(0)[0], 0);
    EXPECT_EQ(t.Lefts(1)[0], 37);
}

TEST(LineBreaking, ParagraphWithoutCandidatesEndsAndKeepsTheLimit) {
    TextFixture t(100);
    ZTextEditParag* p = t.Parag(0);
    // The count is 16 bits: what does not fit is not stored and the caller is told.
    const std::u16string text(70000, u'a');
    EXPECT_EQ(p->InsertText(0, KWString(std::u16string_view(text)), &t.cache, &t.view), 65535);
    EXPECT_EQ(p->GetCharCount(), 65535);
    EXPECT_EQ(p->InsertText(0, KWString(u"b"), &t.cache, &t.view), 0);
    t.Layout();
    EXPECT_EQ(t.cache.LineCount(p), 6554);
}

TEST(LineBreaking, UnwrappedLongParagraphIsMeasuredInBoundedRuns) {
    TextFixture t(100);
    t.view.flags = 0;
    t.Parag(0)->InsertText(0, KWString(std::u16string_view(std::u16string(65535, u'a'))), &t.cache, &t.view);
    t.Layout();
    EXPECT_EQ(t.cache.LineCount(t.Parag(0)), 1);
    EXPECT_EQ(t.Rec(0).charPos.back().right, 655350) << "positions still add up";
}

TEST(TabStops, KindsPlaceTheTextAtTheStop) {
    // A user stop at 40 units (100 mm) is 377 px at 96 dpi; default stops every 25 mm, 94 px.
    struct Case {
        const char* what;
        int kind;
        std::u16string text;
        int index;
        int left;
    } cases[] = {
        {"left: the text starts at the stop", 2, u"\tab", 1, 377},
        {"right: digits end at the stop once the blank is reached", 4, u"\t12 ab", 2, 367},
        {"right: the text after the blank follows", 4, u"\t12 ab", 4, 387},
        {"centre: the text's middle sits on the stop", 3, u"\tab x", 1, 367},
        {"decimal: the point sits on the stop", 5, u"\t1.5 x", 2, 377},
        {"decimal: a number without a point stays", 5, u"\t15 x", 1, 0},
        {"default stop", 0, u"\ta", 1, 94},
    };
    for (const Case& c : cases) {
        TextFixture t(1000);
        if (c.kind) t.doc.SetUserTabs({{40, c.kind}});
        t.SetText(c.text);
        t.Layout();
        EXPECT_EQ(t.Lefts(0)[size_t(c.index)], c.left) << c.what;
    }
}

TEST(TabStops, TabsInARowEachGoOnToTheNextStop) {
    // Stops every 5 units (45 px at 96 dpi) from 0: the stop under the pen is passed.
    TextFixture t(1000);
    t.doc.SetUserTabs({{0, 2}, {5, 2}, {10, 2}, {15, 2}});
    t.SetText(u"\t\tab\tc");
    t.Layout();
    EXPECT_EQ(t.Lefts(0)[2], 94) << "two tabs from the line start";
    EXPECT_EQ(t.Lefts(0)[5], 139) << "a tab after text";
}

TEST(TabStops, StepIsNeverBelowOnePixel) {
    for (int size : {0, -5}) {
        TextFixture t(1000);
        t.doc.tabSize = size;
        t.SetText(u"\t\ta");
        t.Layout();
        EXPECT_EQ(t.Lefts(0)[2], 2) << size;
    }
}

TEST(TabStops, TabWithoutStopBeforeTheWidthLeavesTheLine) {
    TextFixture t(50);
    t.SetText(u"abcd\tx");
    t.Layout();
    // The stop is the width + 10: the tab does not fit, starts the next line and keeps its advance.
    EXPECT_EQ(t.LineStarts(0), (std::vector<int>{0, 4}));
    EXPECT_EQ(t.Lefts(0)[5], 20);
}

TEST(Alignment, MovesLinesInsideTheWidth) {
    struct Case {
        const char* what;
        uint16_t flags;
        std::u16string text;
        int width;
        std::vector<int> lefts;
    } cases[] = {
        {"right", kAlignRight, u"abc", 100, {70, 80, 90}},
        {"centre", kAlignCentre, u"abc", 100, {35, 45, 55}},
        {"justify spreads at the spaces and leaves the last line", kAlignJustify, u"aa bb cc", 60,
         {0, 10, 30, 40, 50, 60, 0, 10}},
        {"justify shares 25 px between 2 spaces, leaving no rest before the last letter", kAlignJustify,
         u"a b c d ee", 75, {0, 22, 32, 55, 65, 75, 0, 10, 20, 30}},
        {"distribute spreads every character evenly, the last line too", kAlignDistribute, u"aa bb cc", 60,
         {0, 12, 25, 37, 50, 60, 0, 50}},
    };
    for (const Case& c : cases) {
        TextFixture t(c.width);
        t.SetText(c.text);
        t.Parag(0)->SetParagFlags(c.flags, &t.cache, &t.view);
        t.Layout();
        EXPECT_EQ(t.Lefts(0), c.lefts) << c.what;
    }
}

TEST(Gaps, LineAndParagraphGapsArePerCentOfLineHeights) {
    // The stand-in's default format is 16 px high: lines are 20 px.
    TextFixture t(50);
    t.SetText(u"abc def\nx\ny");
    t.Parag(0)->SetLineGap(50, &t.cache, &t.view);
    for (int i = 0; i < 3; ++i) {
        t.Parag(i)->SetTopGap(100, &t.cache, &t.view);
        t.Parag(i)->SetBottomGap(100, &t.cache, &t.view);
    }
    t.Layout();
    const auto& lines = t.Rec(0).lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, 10) << "half a line above the first; no top gap on the text's first paragraph";
    EXPECT_EQ(lines[1].y, 40);
    EXPECT_EQ(lines[0].box, 20);
    EXPECT_EQ(t.Rec(0).rect.bottom, 60 + 20) << "last line, its height and the bottom gap";
    EXPECT_EQ(t.Rec(1).rect.top, 80);
    EXPECT_EQ(t.Rec(1).lines[0].y, 20) << "the top gap applies after the first paragraph";
    EXPECT_EQ(t.Rec(2).rect.bottom - t.Rec(2).rect.top, 40) << "no bottom gap on the last paragraph";
}

TEST(Gaps, EmptyParagraphIsTenWideAndOneLineHigh) {
    TextFixture t(100);
    t.SetText(u"a\n\nb");
    t.Parag(1)->SetLineGap(50, &t.cache, &t.view);
    t.Layout();
    EXPECT_EQ(t.Rec(1).width, 10);
    EXPECT_EQ(t.Rec(1).rect.bottom - t.Rec(1).rect.top, 30);
    EXPECT_EQ(t.Rec(2).rect.top, t.Rec(1).rect.bottom);
}

TEST(Layout, ValidParagraphsOnlyMove) {
    TextFixture t(100);
    t.SetText(u"abc\ndef");
    t.Layout();
    const int measures = t.painter.measures;
    t.Parag(0)->SetTopGap(100, &t.cache, &t.view);
    t.Parag(0)->SetLineGap(100, &t.cache, &t.view);
    t.Layout();
    EXPECT_EQ(t.Rec(1).rect.top, t.Rec(0).rect.bottom);
    EXPECT_EQ(t.painter.measures - measures, 3) << "only the changed paragraph is measured again";
}

}  // namespace
}  // namespace richtext
