#include <gtest/gtest.h>

#include <string>

#include "docmodel/context.h"
#include "docmodel/object_ops.h"
#include "docmodel/records.h"
#include "docmodel/velmar_doc.h"
#include "geometry/tableedit.h"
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

TEST(CharacterChange, MaskBitsMapOntoTheEngineBits) {
    EXPECT_EQ(CharMergeMask(0x8000), 0x01u);      // bold
    EXPECT_EQ(CharMergeMask(0x20000), 0x02u);     // italic
    EXPECT_EQ(CharMergeMask(0x10000), 0x04u);     // underline
    EXPECT_EQ(CharMergeMask(0x1000000), 0x80u);   // a face
    EXPECT_EQ(CharMergeMask(0xFFFC000), 0x1FFu);  // everything a style block holds
    EXPECT_EQ(CharMergeMask(0x40003F1F), 0u);     // paragraph and colour bits are not character bits
}

// A cell text styled through the table: the selected attributes reach its laid-out runs, the others
// stay as the run had them.
TEST(CharacterChange, ATableCellStyleReachesTheLiveText) {
    auto context = std::make_shared<docmodel::Context>();
    context->text.layoutObjectText = &LayoutObjectText;
    struct Case {
        uint32_t mask;
        uint16_t flags;
        int16_t size;
        bool bold, italic;
        int points;
    };
    const Case cases[] = {
        {0x8000, kAttrBold, 0, true, true, 12},             // bold only: the stored italic and size stay
        {0x20000 | 0x4000, 0, 240, false, false, 24},       // italic off and a size
        {0xFFFC000, kAttrBold | kAttrUnderline, 180, true, false, 18},
        {0x4000, 0, 0, false, true, 12},                    // no size in the block: the run keeps its own
    };
    for (const Case& k : cases) {
        docmodel::CVelmarDoc doc(context);
        docmodel::ObjectRecord table;
        table.setKind(docmodel::kTable);
        auto* data = table.as<docmodel::TableData>();
        data->columns = 1, data->rows = 1;
        docmodel::TableCell cell;
        cell.content = std::make_unique<docmodel::ObjectRecord>(TwoParagraphBox(0, 0));
        std::string stored(cell.content->as<docmodel::TextBoxData>()->text.bytes.begin(),
                           cell.content->as<docmodel::TextBoxData>()->text.bytes.end());
        for (size_t at; (at = stored.find("pointSize=\"12\">")) != std::string::npos;)
            stored.replace(at, 15, "pointSize=\"12\" Attrib=\"1\" >");
        auto& text = cell.content->as<docmodel::TextBoxData>()->text;
        text.bytes.assign(stored.begin(), stored.end());
        text.length = static_cast<int32_t>(stored.size());
        data->cells.push_back(std::move(cell));

        docmodel::TextAttribute style;
        style.flags = k.flags;
        style.size = k.size;
        EXPECT_EQ(geometry::ApplyTextStyleToRange(&doc, table, geometry::CellRange{}, style, k.mask), 1) << k.mask;
        auto* live = dynamic_cast<ZObjectText*>(ObjectTextBody(*data->cells[0].content)->live.get());
        ASSERT_NE(live, nullptr) << k.mask;
        for (ZTextEditParag* p = live->doc().first(); p; p = p->next()) {
            const ZCharAttrib& a = p->GetChar(0)->format->GetAttrib();
            EXPECT_EQ(a.IsFlag(kAttrBold), k.bold) << k.mask;
            EXPECT_EQ(a.IsFlag(kAttrItalic), k.italic) << k.mask;
            EXPECT_EQ(a.GetPointSize(), k.points) << k.mask;
        }
    }
}

TEST(CharacterChange, TheTextColourComesFromTheBoxFill) {
    docmodel::CVelmarDoc doc;
    auto box = TwoParagraphBox(0, 0);
    auto* data = box.as<docmodel::TextBoxData>();
    docmodel::SolidFill solid;
    docmodel::MakeRgbColorEntry(solid.color.entry, RGB(200, 10, 20));
    data->fill.body = solid;
    EXPECT_EQ(LayoutObjectText(doc, box, 0x40000000, false, -1, POINT{}), 1);
    auto* live = dynamic_cast<ZObjectText*>(data->text.live.get());
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->doc().first()->GetChar(0)->format->GetColour().Ref(), RGB(200, 10, 20));
}

// The paragraph bits of a layout change take their values from the object's own block: bullets on
// and off, gaps.
TEST(LayoutChange, BulletsAndGapsComeFromTheObjectsBlock) {
    struct Case {
        uint32_t changes;
        uint16_t blockBullet;
        int16_t blockTopGap;
        uint16_t wantBullet;
        int16_t wantTopGap;
    };
    const Case cases[] = {
        {0x0041, kBulletNone, 0, kBulletSymbol, 0},    // on: a symbol bullet when the block has none
        {0x0041, kBulletNumber, 0, kBulletNumber, 0},  // on: the block's own kind
        {0x0081, kBulletNumber, 0, kBulletNone, 0},    // off
        {0x0001, kBulletNumber, 0, kBulletNone, 0},    // neither on nor off: unchanged
        {0x0008, kBulletNumber, 12, kBulletNone, 12},  // the top gap alone
    };
    for (const Case& k : cases) {
        docmodel::CVelmarDoc doc;
        docmodel::ObjectRecord box = TwoParagraphBox(9, 9);
        ParagraphBlock block{};
        ASSERT_TRUE(GetParagraphBlock(box, block));
        ZParagFormat f = ZParagFormat::FromBytes(block);
        f.bulletType = k.blockBullet;
        f.topGap = k.blockTopGap;
        const ParagraphBlock changed = f.ToBytes();
        std::copy(changed.begin(), changed.end(), box.areaPlain.begin() + (188 - 80));
        ASSERT_EQ(LayoutObjectText(doc, box, k.changes, false, -1, POINT{}), 1) << k.changes;
        auto* live = dynamic_cast<ZObjectText*>(box.as<docmodel::TextBoxData>()->text.live.get());
        ASSERT_NE(live, nullptr);
        for (ZTextEditParag* p = live->doc().first(); p; p = p->next()) {
            EXPECT_EQ(p->format().bulletType, k.wantBullet) << std::hex << k.changes;
            EXPECT_EQ(p->format().topGap, k.wantTopGap) << std::hex << k.changes;
        }
    }
}

}  // namespace
}  // namespace richtext
