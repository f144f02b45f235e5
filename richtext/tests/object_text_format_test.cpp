#include <gtest/gtest.h>

#include <string>

#include "docmodel/object_ops.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "richtext/object_text.h"
#include "richtext/object_text_format.h"

namespace richtext {
namespace {

// A text box of two paragraphs stored with paragraph flags `format`, its block's flag word `word`.
docmodel::ObjectRecord TwoParagraphBox(int format, uint16_t word) {
    docmodel::ObjectRecord box;
    box.setKind(docmodel::kTextBox);
    box.rect = box.frame = box.bounds = RECT{0, 0, 16384, 16384};
    const std::string p = "<P Format=\"" + std::to_string(format) + "\"><TEXT pointSize=\"12\"><![CDATA[";
    const std::string form = "<?xml version=\"1.0\"?><DOC><TEXTOBJ>" + p + "one]]></TEXT></P>" + p +
                             "two]]></TEXT></P></TEXTOBJ></DOC>";
    auto* data = box.as<docmodel::TextBoxData>();
    data->text.bytes.assign(form.begin(), form.end());
    data->text.length = static_cast<int32_t>(form.size());
    ParagraphBlock block{};
    block[2] = static_cast<uint8_t>(word), block[3] = static_cast<uint8_t>(word >> 8);
    std::copy(block.begin(), block.end(), box.areaPlain.begin() + (188 - 80));
    return box;
}

ParagraphBlock FlagChange(uint16_t word) {
    ParagraphBlock change{};
    change[0] = 0x02;
    change[2] = static_cast<uint8_t>(word), change[3] = static_cast<uint8_t>(word >> 8);
    return change;
}

uint16_t StoredWord(const docmodel::ObjectRecord& obj) {
    ParagraphBlock b{};
    EXPECT_TRUE(GetParagraphBlock(obj, b));
    return static_cast<uint16_t>(b[2] | (b[3] << 8));
}

TEST(ParagraphChange, AlignmentMergesIntoTheBlockAndEveryParagraph) {
    docmodel::CVelmarDoc doc;
    // Right-aligned and bottom; centring keeps the vertical choice.
    auto box = TwoParagraphBox(0x12, 0x12);
    EXPECT_EQ(ApplyParagraphChange(doc, box, FlagChange(0x04), true), 1);
    EXPECT_EQ(StoredWord(box), 0x14);
    auto* body = ObjectTextBody(box);
    ASSERT_TRUE(body->isLive());
    auto* live = dynamic_cast<ZObjectText*>(body->live.get());
    ASSERT_NE(live, nullptr);
    int paragraphs = 0;
    for (ZTextEditParag* p = live->doc().first(); p; p = p->next(), ++paragraphs) EXPECT_EQ(p->format().flags, 0x14);
    EXPECT_EQ(paragraphs, 2);

    // The same word again changes nothing and leaves the stored text alone.
    auto same = TwoParagraphBox(0x12, 0x12);
    EXPECT_EQ(ApplyParagraphChange(doc, same, FlagChange(0x12), true), 0);
    EXPECT_FALSE(ObjectTextBody(same)->isLive());

    // A word of 0 clears the stored word.
    auto cleared = TwoParagraphBox(0x12, 0x12);
    EXPECT_EQ(ApplyParagraphChange(doc, cleared, FlagChange(0), false), 1);
    EXPECT_EQ(StoredWord(cleared), 0);
}

TEST(ParagraphChange, MaskSelectsTheFieldsAndAttachedTextsHaveTheirOwnBlock) {
    docmodel::CVelmarDoc doc;
    auto box = TwoParagraphBox(9, 9);
    ParagraphBlock change{};
    change.fill(0x5A);
    change[0] = 0x08, change[1] = 0;  // only the value at 14
    EXPECT_EQ(ApplyParagraphChange(doc, box, change, false), 1);
    ParagraphBlock b{};
    GetParagraphBlock(box, b);
    EXPECT_EQ(b[14], 0x5A);
    EXPECT_EQ(b[15], 0x5A);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b[16], 0);
    EXPECT_EQ(b[8], 0);

    docmodel::ObjectRecord rect;
    rect.setKind(2);
    EXPECT_EQ(ApplyParagraphChange(doc, rect, FlagChange(4), true), 0);  // no attached text
    rect.textLayout.emplace();
    rect.textLayout->word56 = 36;
    EXPECT_EQ(ApplyParagraphChange(doc, rect, FlagChange(1), true), 1);
    EXPECT_EQ(rect.textLayout->word56, 0x21);  // left, still vertically centred
}

}  // namespace
}  // namespace richtext
