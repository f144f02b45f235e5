// Paragraphs: the 40-byte format, flag words, the character array and its format references.
#include <gtest/gtest.h>

#include "richtext/tests/text_fixture.h"

using docmodel::KWString;

namespace richtext {
namespace {

using testing::TextFixture;

// Fields lie in the 40-byte image at fixed offsets with the low byte first, and reading the image
// back must give an equal format. Values wider than a byte, such as the flags 0x0104 and the code
// 0x25CF, show the byte order.
TEST(ParagFormat, ByteImageHoldsEveryFieldAtItsOffset) {
    ZParagFormat f;
    f.flags = 0x0104;
    f.level = 3;
    f.bulletType = 2;
    f.startNumber = 7;
    f.lineGap = -20;
    f.topGap = 30;
    f.bottomGap = 40;
    f.bulletSize = 90;
    f.bulletCode = 0x25CF;
    f.bulletColour = ZTextColour::FromRgb(1, 2, 3);
    const auto b = f.ToBytes();
    ASSERT_EQ(b.size(), 40u);
    // In a change block the first bytes select the fields to apply; an image made from a format
    // leaves them 0.
    EXPECT_EQ(b[0] | b[1], 0);
    EXPECT_EQ(b[2], 0x04);
    EXPECT_EQ(b[3], 0x01);
    EXPECT_EQ(b[4], 3);
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(b[10], 7);
    // -20 is 0xFFEC in 16 bits, stored as EC then FF.
    EXPECT_EQ(b[12], 0xEC);
    EXPECT_EQ(b[13], 0xFF);
    EXPECT_EQ(b[20], 0xCF);
    EXPECT_EQ(b[21], 0x25);
    EXPECT_EQ(b[22], 1);
    EXPECT_EQ(b[24], 3);
    EXPECT_EQ(ZParagFormat::FromBytes(b), f);
    // The image ends after byte 4, in the middle of the level. The 9 there is dropped, and the
    // level reads as 0.
    const std::array<uint8_t, 5> shortImage{0, 0, 4, 0, 9};
    EXPECT_EQ(ZParagFormat::FromBytes(shortImage).flags, 4) << "a short image reads as zeros past its end";
    EXPECT_EQ(ZParagFormat::FromBytes(shortImage).level, 0);
}

// The low bits 1, 2 and 4 choose the horizontal alignment, 8, 0x10 and 0x20 the vertical one.
// Normalizing fills an empty group with 1 or 8, so 0 becomes 9 and 2 becomes 0x0A. Merging takes
// the new word first: 4 over 0x11 replaces the 1 and keeps 0x10, giving 0x14. A new word of 0
// clears both groups.
TEST(ParagFlags, GroupsReplaceTheirOwnGroup) {
    EXPECT_EQ(NormalizeParagFlags(0), 9);
    EXPECT_EQ(NormalizeParagFlags(0x0400), 9);
    EXPECT_EQ(NormalizeParagFlags(0x0002), 0x000A);
    EXPECT_EQ(MergeParagFlags(0x0004, 0x0011), 0x0014u);
    EXPECT_EQ(MergeParagFlags(0x0020, 0x0011), 0x0021u);
    EXPECT_EQ(MergeParagFlags(0, 0x0011), 0u);
    EXPECT_TRUE(IsVerticalOnly(0x0010));
    EXPECT_FALSE(IsVerticalOnly(0x0011));
}

TEST(Paragraph, NewParagraphDefaults) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    EXPECT_EQ(p->format().flags, 9);
    EXPECT_EQ(p->format().bulletColour.model(), 0x80);
    EXPECT_EQ(p->GetCharCount(), 0);
    // A new paragraph shares the pool's default format object; this compares pointers, not
    // contents.
    EXPECT_EQ(p->paragFormat(), t.pool.GetDefault());
}

TEST(Paragraph, InsertDeleteAndTruncateKeepTheirRanges) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    ZCharFormat* bold = t.Format(kAttrBold);
    p->InsertText(0, KWString(u"xy"), &t.cache, &t.view);
    p->InsertText(2, KWString(u"abc"), &t.cache, &t.view, bold);
    p->InsertText(0, KWString(u"<"), &t.cache, &t.view);
    EXPECT_EQ(std::u16string(p->GetText(0, 99).View()), u"<xyabc");
    // The "<" inserted at the front moves the bold "abc" from index 2 to 3.
    EXPECT_EQ(p->GetChar(3)->format, bold);
    EXPECT_EQ(p->GetChar(3)->linkId, -1);
    EXPECT_EQ(p->GetChar(6), nullptr);
    // Characters 4 to 6 are asked for but the last index is 5. Deleting refuses such a range
    // whole, whereas SetCharFormat clips its count.
    p->DeleteChars(4, 3, &t.cache, &t.view, false);
    EXPECT_EQ(p->GetCharCount(), 6) << "a range past the end removes nothing";
    p->Truncate(6);
    EXPECT_EQ(p->GetCharCount(), 6) << "keeping every character drops none";
    p->Truncate(-1);
    EXPECT_EQ(p->GetCharCount(), 0);
    bold->Release();
}

TEST(Paragraph, CharactersHoldOneReferenceOnTheirFormat) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    ZCharFormat* bold = t.Format(kAttrBold);
    const int before = bold->refs();
    p->InsertText(0, KWString(u"ab"), &t.cache, &t.view);
    p->SetCharFormat(0, 2, bold, &t.cache, &t.view, 0x05FF, 0);
    // Formatting the whole paragraph also changes the paragraph's own format. That third reference
    // outlives the characters: replacing one character's format leaves before + 2, deleting both
    // leaves before + 1.
    EXPECT_EQ(bold->refs(), before + 3) << "two characters and the paragraph's own format";
    p->chars().SetFormat(0, t.pool.GetDefault(), 0);
    EXPECT_EQ(bold->refs(), before + 2);
    p->DeleteChars(0, 2, &t.cache, &t.view, false);
    EXPECT_EQ(bold->refs(), before + 1);
    bold->Release();
}

TEST(Paragraph, MaskedFormatChangeMergesIntoEachCharacter) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    ZCharFormat* italic = t.Format(kAttrItalic);
    ZCharFormat* bold = t.Format(kAttrBold);
    p->InsertText(0, KWString(u"ab"), &t.cache, &t.view, italic);
    p->SetCharFormat(1, 5, bold, &t.cache, &t.view, 0x01, 0);  // bold only; the count is clipped
    // Character 0 is outside the range and keeps the very same format object. Character 1 gets the
    // bold bit through the mask and keeps its italic.
    EXPECT_EQ(p->GetChar(0)->format, italic);
    EXPECT_TRUE(p->GetChar(1)->format->GetAttrib().IsFlag(kAttrBold));
    EXPECT_TRUE(p->GetChar(1)->format->GetAttrib().IsFlag(kAttrItalic));
    EXPECT_EQ(p->changed(), 1);
    italic->Release();
    bold->Release();
}

// Levels are clamped to 0 to 4. Gaps are stored as set but read through the view: the first
// paragraph's top gap of 20 reads as 0 in mode 0 and as 20 in mode 2. The outline view reports a
// line gap of 4 though none was set.
TEST(Paragraph, LevelsAndGapsFollowTheViews) {
    TextFixture t;
    t.SetText(u"a\nb");
    ZTextEditParag* p = t.Parag(0);
    p->SetIndentLevel(7, &t.cache, &t.view);
    EXPECT_EQ(p->GetIndentLevel(), 4);
    p->SetIndentLevel(-1, &t.cache, &t.view);
    EXPECT_EQ(p->GetIndentLevel(), 0);
    p->SetTopGap(20, &t.cache, &t.view);
    EXPECT_EQ(p->GetTopGap(&t.view), 0);
    t.view.mode = 2;
    EXPECT_EQ(p->GetTopGap(&t.view), 20);
    t.view.mode = 0;
    t.Parag(1)->SetBottomGap(20, &t.cache, &t.view);
    EXPECT_EQ(t.Parag(1)->GetBottomGap(&t.view), 0);
    t.view.outline = 1;
    EXPECT_EQ(p->GetLineGap(&t.view), 4);
}

// Sizes are in tenths of a point. Taking 10 from 35 gives 25, below the limit of 30, so the trial
// call with false refuses the whole range. With true the change is applied where it fits: 120
// becomes 110 and the 35 stays.
TEST(Paragraph, ResizeRefusesSizesBelowThreePoints) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    ZCharAttrib small;
    small.SetPointSizeTenths(35);
    ZCharFormat* f = t.pool.Acquire(small, {}, 0);
    p->InsertText(0, KWString(u"ab"), &t.cache, &t.view);
    p->SetCharFormat(1, 1, f, &t.cache, &t.view, 0x05FF, 0);
    EXPECT_EQ(p->ResizeChars(0, 2, -10, false), 0);
    EXPECT_EQ(p->GetChar(0)->format->GetAttrib().pointSizeTenths(), 120) << "a refused test changes nothing";
    EXPECT_EQ(p->ResizeChars(0, 2, -10, true), 1);
    EXPECT_EQ(p->GetChar(0)->format->GetAttrib().pointSizeTenths(), 110);
    EXPECT_EQ(p->GetChar(1)->format->GetAttrib().pointSizeTenths(), 35) << "the small one is skipped";
    f->Release();
}

TEST(Paragraph, BulletChangeInvalidatesTheFollowingNumberedList) {
    TextFixture t;
    t.SetText(u"a\nb\nc\nd");
    for (int i = 0; i < 4; ++i) t.Parag(i)->SetBulletTypeAndCode(i == 2 ? 1 : 2, 1, &t.cache, &t.view);
    // The layout makes every record valid, so the zeros below can only come from the bullet
    // change.
    t.Layout();
    t.Parag(0)->SetBulletTypeAndCode(2, 3, &t.cache, &t.view);
    EXPECT_EQ(t.Rec(1).valid, 0);
    EXPECT_EQ(t.Rec(2).valid, 0) << "up to and including the first paragraph of another type";
    EXPECT_EQ(t.Rec(3).valid, 1);
    ZParagFormat none = t.Parag(3)->format();
    none.bulletType = 0;
    // The copied format still carries code 1; setting type 0 resets both code and colour to the
    // state of a paragraph without a bullet.
    t.Parag(3)->SetBullet(none, &t.cache, &t.view);
    EXPECT_EQ(t.Parag(3)->format().bulletColour.model(), 0x80);
    EXPECT_EQ(t.Parag(3)->format().bulletCode, 0);
}

// Each linked character counts as one user, so linking two gives a count of 2. Setting -1 removes
// the link, and the entry disappears from the table with its last user. The range may include
// characters that had no link, such as the third one here.
TEST(Paragraph, LinkIdsCountTheirUsers) {
    TextFixture t;
    ZTextEditParag* p = t.Parag(0);
    p->InsertText(0, KWString(u"abc"), &t.cache, &t.view);
    const int id = t.doc.links().Add(std::make_unique<CZtextActionData>());
    p->SetLinkId(0, 2, id, &t.cache, &t.view);
    EXPECT_EQ(t.doc.links().Lookup(uint16_t(id))->useCount, 2);
    p->SetLinkId(0, 3, -1, &t.cache, &t.view);
    EXPECT_EQ(t.doc.links().Lookup(uint16_t(id)), nullptr);
    EXPECT_EQ(p->GetChar(2)->linkId, -1);
}

}  // namespace
}  // namespace richtext
