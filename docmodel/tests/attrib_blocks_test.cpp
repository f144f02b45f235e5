#include "docmodel/attrib_blocks.h"

#include <gtest/gtest.h>

#include "docmodel/environment.h"
#include "docmodel/object_ops.h"

using namespace docmodel;

namespace {

ObjectPtr Make(uint16_t kind) {
    ObjectPtr obj = CreateDrawObject(0);
    obj->setKind(kind);
    return obj;
}

FillRecord Solid(COLORREF rgb, uint8_t alpha = 0) {
    FillRecord f;
    InitSolidFill(f, rgb, alpha);
    return f;
}

TEST(AttribBlocks, LocatorsPerKind) {
    struct Case {
        uint16_t kind;
        bool fill, line;
    } cases[] = {{kLine, false, true},   {kRectangle, true, true}, {kEllipse, true, true},   {kPie, true, true},
                 {kChord, false, false}, {kShape, true, true},     {kPolygon, true, true},   {kPicture, false, false},
                 {kText, true, true},    {kDimension, false, true}, {kConnector, false, true}, {kPreset, true, true},
                 {kMovie, false, false}, {kOle, false, false}};
    for (const auto& c : cases) {
        ObjectPtr obj = Make(c.kind);
        EXPECT_EQ(FindObjectStyleBlock(*obj, false) != nullptr, c.fill) << c.kind;
        EXPECT_EQ(FindObjectAttribBlock(*obj) != nullptr, c.line) << c.kind;
    }

    ObjectPtr box = Make(kTextBox);
    EXPECT_EQ(FindObjectStyleBlock(*box, false), nullptr);  // no box fill yet
    EXPECT_EQ(FindObjectStyleBlock(*box, true), &box->as<TextBoxData>()->fill);

    // A group answers with its first member that has a block.
    ObjectPtr group = Make(kGroup);
    AppendGroupChild(*group, Make(kPicture));
    AppendGroupChild(*group, Make(kEllipse));
    ObjectRecord* ellipse = group->as<GroupData>()->members[1].get();
    EXPECT_EQ(FindObjectStyleBlock(*group, false), &ellipse->as<EllipseData>()->fill);
    EXPECT_EQ(FindObjectAttribBlock(*group), &ellipse->as<EllipseData>()->line);

    ObjectPtr array = Make(kArray);
    EXPECT_EQ(FindObjectStyleBlock(*array, false), nullptr);
    array->as<ArrayData>()->templ = Make(kRectangle);
    EXPECT_EQ(FindObjectStyleBlock(*array, false), &array->as<ArrayData>()->templ->as<RectData>()->fill);

    ObjectPtr table = Make(kTable);
    EXPECT_EQ(FindObjectAttribBlock(*table), nullptr);
    table->as<TableData>()->cells.resize(2);
    EXPECT_EQ(FindObjectAttribBlock(*table), &table->as<TableData>()->cells[0].lines[0]);
}

TEST(AttribBlocks, MaskedLineCopy) {
    LineRecord src, base;
    src.style = 3;
    src.width = 40;
    src.startEnd = 1;
    src.endEnd = 2;
    src.cap = 0xAB;
    src.plain9 = 0xCD;
    MakeRgbColorEntry(src.color.entry, RGB(1, 2, 3));
    src.typeCode = 7;
    src.startSize = 8;
    src.endSize = 9;
    base.cap = 0x12;
    base.plain9 = 0x34;
    struct Case {
        uint32_t mask;
        uint8_t cap, plain9, endEnd;
        int32_t width;
    } cases[] = {
        {0x010, 0xA2, 0x34, 2, 0},  // end style and the nibble 0x00F0 only
        {0x100, 0x12, 0x3D, 0, 0},  // byte 27 and the nibble 0x0F00 only
        {0x002, 0x12, 0x34, 0, 40},
        {0xFF, 0xAB, 0xCD, 2, 40},
    };
    for (const auto& c : cases) {
        LineRecord dst = base;
        EXPECT_EQ(CopyLineBlockMasked(dst, src, c.mask), 1);
        EXPECT_EQ(dst.cap, c.cap) << std::hex << c.mask;
        EXPECT_EQ(dst.plain9, c.plain9) << std::hex << c.mask;
        EXPECT_EQ(dst.endEnd, c.endEnd) << std::hex << c.mask;
        EXPECT_EQ(dst.width, c.width) << std::hex << c.mask;
    }
}

TEST(AttribBlocks, LineStyleThroughGroupsAndTables) {
    LineRecord line;
    line.width = 99;
    ObjectPtr group = Make(kGroup);
    AppendGroupChild(*group, Make(kPicture));
    AppendGroupChild(*group, Make(kRectangle));
    EXPECT_EQ(SetObjectLineStyleAll(*group, line), 1);
    EXPECT_EQ(group->as<GroupData>()->members[1]->as<RectData>()->line.width, 99);

    ObjectPtr table = Make(kTable);
    auto* t = table->as<TableData>();
    t->rows = 1;
    t->columns = 2;
    t->cells.resize(2);
    EXPECT_EQ(SetObjectLineStyle(*table, line, kLineWidth), 0);
    for (const auto& cell : t->cells)
        for (const auto& border : cell.lines) EXPECT_EQ(border.width, 99);
    ObjectPtr picture = Make(kPicture);
    EXPECT_EQ(SetObjectLineStyleAll(*picture, line), 0);
}

TEST(AttribBlocks, FillsReachTheirTargets) {
    const FillRecord red = Solid(RGB(255, 0, 0), 40);
    ObjectPtr rect = Make(kRectangle);
    rect->as<RectData>()->fill = Solid(RGB(0, 0, 255), 7);
    EXPECT_EQ(SetObjectFill(*rect, red, kFillOwn, false), 1);
    const auto* solid = std::get_if<SolidFill>(&rect->as<RectData>()->fill.body);
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->color.entry.red, 255);
    EXPECT_EQ(solid->alpha, 7);  // keeps its own transparency
    EXPECT_EQ(SetObjectFill(*rect, red, kFillOwn, true), 1);
    EXPECT_EQ(std::get_if<SolidFill>(&rect->as<RectData>()->fill.body)->alpha, 40);
    EXPECT_EQ(SetObjectFill(*rect, red, kFillText, false), 0);

    // A text box without a box fill gets one.
    ObjectPtr box = Make(kTextBox);
    EXPECT_EQ(SetObjectFill(*box, red, kFillOwn, false), 1);
    ASSERT_TRUE(box->as<TextBoxData>()->secondFill.has_value());
    EXPECT_EQ(box->as<TextBoxData>()->secondFill->type(), 1);

    // Text colour of an attached text.
    InitTextLayout(*rect, DocEnvironment{});
    ASSERT_TRUE(rect->textLayout.has_value());
    SetObjectFill(*rect, Solid(RGB(0, 200, 0)), kFillText, false);
    EXPECT_EQ(rect->textLayout->color.entry.green, 200);

    // A group with its first-member-only flag.
    ObjectPtr group = Make(kGroup);
    AppendGroupChild(*group, Make(kRectangle));
    AppendGroupChild(*group, Make(kRectangle));
    group->as<GroupData>()->flagWord = 1;
    SetObjectFill(*group, red, kFillOwn, false);
    EXPECT_EQ(group->as<GroupData>()->members[0]->as<RectData>()->fill.type(), 1);
    EXPECT_EQ(group->as<GroupData>()->members[1]->as<RectData>()->fill.type(), 0);

    ObjectPtr empty = Make(kArray);
    EXPECT_EQ(SetObjectFill(*empty, red, kFillOwn, false), 0);
}

TEST(AttribBlocks, GroupKeyMember) {
    ObjectPtr group = Make(kGroup);
    AppendGroupChild(*group, Make(kRectangle));
    AppendGroupChild(*group, Make(kEllipse));
    group->as<GroupData>()->mainPart = 1;
    EXPECT_EQ(GetGroupKeyMember(*group), group->as<GroupData>()->members[1].get());
    group->as<GroupData>()->mainPart = 2;
    EXPECT_EQ(GetGroupKeyMember(*group), nullptr);
    EXPECT_EQ(GetGroupKeyMember(*Make(kRectangle)), nullptr);
}

}  // namespace
