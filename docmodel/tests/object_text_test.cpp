/*
 * Checks the text side of a document: merging character formats into one attribute set, turning a
 * set back into a format, placing laid-out text, giving objects default text insets and measuring
 * line height. A merged set carries two masks, one for attributes that hold a value and one for
 * those on which the merged formats disagree, and the way back to a format reads both. Formats
 * refer to their faces by an entry number from the document's text services, so the tests register
 * faces there or look them up again.
 */
#include <gtest/gtest.h>

#include "docmodel/char_format.h"
#include "docmodel/object_ops.h"
#include "docmodel/tests/support/test_text_services.h"
#include "docmodel/velmar_doc.h"
#include "platform/font.h"

using namespace docmodel;

namespace {

TEST(ObjectText, MergeCharFormatMarksMixedValues) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    const uint16_t fa = static_cast<uint16_t>(doc.textServices()->AddFaces({"Alpha", "", ""}));
    const uint16_t fb = static_cast<uint16_t>(doc.textServices()->AddFaces({"Beta", "", ""}));
    struct Case {
        CharFormat first, second;
        uint32_t valid, mixed;
    } cases[] = {
        {{320, {}, 0x01, fa}, {320, {}, 0x01, fa}, kAttrSize | 0x20000 | kAttrFace1, 0},
        {{320, {}, 0x01, fa}, {280, {}, 0x00, fa}, kAttrSize | 0x20000 | kAttrFace1, kAttrSize | 0x20000},
        {{320, {}, 0x08, fa}, {320, {}, 0x08, fb}, kAttrSize | 0x8000 | kAttrFace1, kAttrFace1},
    };
    for (const auto& c : cases) {
        TextAttributeSet acc;
        // The first format fills the empty set and the second is compared with it. A differing
        // attribute stays valid and is marked mixed as well: with sizes 320 and 280 the size bit
        // is in both masks, and acc.size keeps the 320 that came first.
        doc.MergeCharFormat(acc, c.first);
        doc.MergeCharFormat(acc, c.second);
        // Further valid bits are tolerated here, whereas mixed has to match exactly.
        EXPECT_EQ(acc.valid & c.valid, c.valid);
        EXPECT_EQ(acc.mixed, c.mixed);
        EXPECT_EQ(acc.size, 320);
    }
}

TEST(ObjectText, ToCharFormatTakesOnlyKnownUnmixedAttributes) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    TextAttributeSet set;
    set.faces = {u"Alpha", u"Beta", u""};
    set.size = 240;
    set.style = 0x01 | 0x02;
    set.valid = kAttrFace1 | kAttrFace2 | kAttrSize | 0x20000 | 0x10000;
    set.mixed = kAttrFace2 | 0x10000;
    CharFormat out;
    // An attribute is taken when its bit is in valid and not in mixed. The second face and 0x10000
    // drop out, so the entry looked up below holds Alpha without Beta.
    const uint32_t mask = doc.ToCharFormat(out, set);
    EXPECT_EQ(mask, kAttrFace1 | kAttrSize | 0x20000);
    EXPECT_EQ(out.size, 240);
    using Faces = std::array<std::string, 3>;
    EXPECT_EQ(doc.textServices()->FacesOf(0, out.fontIndex), (Faces{"Alpha", "", ""}));
    // The same faces give the same entry.
    CharFormat again;
    doc.ToCharFormat(again, set);
    EXPECT_EQ(again.fontIndex, out.fontIndex);
}

TEST(ObjectText, LaidOutTextPlacedInItsFrame) {
    struct Case {
        uint16_t paragraph, insets;
        bool empty;
        RECT want;
    } cases[] = {
        {0x00, 0, false, {0, 300, 50, 400}},   // bottom, left
        {0x20, 0, false, {0, 150, 50, 250}},   // centred vertically
        {0x08, 0, false, {0, 0, 50, 100}},     // top
        {0x00, 0, true, {0, 0, 50, 100}},      // an empty editor sits at the top
        {0x02 | 0x08, 0, false, {150, 0, 200, 100}},
        {0x04 | 0x08, 0, false, {75, 0, 125, 100}},
        {0x04 | 0x08, 0x02, false, {0, 0, 50, 100}},  // keeping the width: left
    };
    for (const auto& c : cases) {
        // The frame is 200 by 400 and the text 50 by 100. Bottom alignment gives a top of 400 -
        // 100 = 300, vertical centring (400 - 100) / 2 = 150, and 0x02 a left edge of 200 - 50 =
        // 150.
        const RECT r = PlaceLaidOutText(200, 400, 50, 100, c.paragraph, c.insets, c.empty);
        EXPECT_EQ(r.left, c.want.left) << c.paragraph;
        EXPECT_EQ(r.top, c.want.top) << c.paragraph;
        EXPECT_EQ(r.right, c.want.right) << c.paragraph;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.paragraph;
    }
}

TEST(ObjectText, InsetsReachTextBoxesCellsAndMembers) {
    CVelmarDoc doc{docmodel::testing::TestContext()};
    ObjectPtr box = CreateDrawObject(0);
    box->setKind(kTextBox);
    EXPECT_EQ(doc.SetDefaultTextInsets(*box), 1);
    ASSERT_TRUE(box->as<TextBoxData>()->frame.has_value());
    EXPECT_EQ(box->as<TextBoxData>()->frame->insets.left, 1613);
    EXPECT_EQ(box->as<TextBoxData>()->frame->insets.top, 839);

    ObjectPtr table = CreateDrawObject(0);
    table->setKind(kTable);
    auto* t = table->as<TableData>();
    t->cells.resize(3);
    for (auto& cell : t->cells) {
        cell.content = CreateDrawObject240();
        cell.content->setKind(kTextBox);
    }
    // Cell 1 carries the flag and gets a frame; cell 0 holds a text box too but is left without
    // one.
    t->cells[1].flags = 0x1000;
    EXPECT_EQ(doc.SetDefaultTextInsets(*table), 1);
    EXPECT_FALSE(t->cells[0].content->as<TextBoxData>()->frame.has_value());
    EXPECT_TRUE(t->cells[1].content->as<TextBoxData>()->frame.has_value());

    ObjectPtr group = CreateDrawObject(0);
    group->setKind(kGroup);
    AppendGroupChild(*group, CreateDrawObject(0));
    group->as<GroupData>()->members[0]->setKind(kPicture);
    EXPECT_EQ(doc.SetDefaultTextInsets(*group), 0);  // no member carries text
}

TEST(ObjectText, LineHeightOfAFormatAtScreenResolution) {
    platform::InitFontService();
    CVelmarDoc doc{docmodel::testing::TestContext()};
    CharFormat format;
    format.size = 100;  // 10 pt: 13 pixels at 96 dpi
    EXPECT_EQ(doc.GetLineHeight(format), 16);
    // Sizes are tenths of a point, so this is 20 pt, or 20 * 96 / 72 = 26.67 pixels. Rounding to
    // whole pixels is why twice the size need not give exactly twice the height.
    format.size = 200;
    EXPECT_EQ(doc.GetLineHeight(format), 33);
    platform::ShutdownFontService();
}

}  // namespace
