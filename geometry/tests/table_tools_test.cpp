#include <gtest/gtest.h>

#include "geometry/tabletools.h"
#include "table_fixture.h"

namespace geometry {
namespace {

using namespace table_fixture;

constexpr int32_t kPixel = 16384 / 96;  // one pixel at 100 % and 96 dpi

// A 3 x 3 grid of cells 12000 wide and 2000 high: wide enough for 5 mm parts on both sides of a split.
docmodel::ObjectPtr WideGrid(docmodel::ObjectPtr table) {
    table->rect.right = table->rect.left + 4 * (table->rect.right - table->rect.left);
    ScaleTableCells(*table);
    return table;
}

TEST(TableTools, PenStrokeClasses) {
    auto table = Grid(3, 3);
    struct Case {
        POINT p0, p1;
        int code;
        const char* what;
    } cases[] = {
        {At(4000, 3000), At(6500, 3000), kStrokeHorizontalHigh, "horizontal at the middle"},
        {At(4000, 3500), At(1500, 3600), kStrokeHorizontalLow, "horizontal, lower half, leftwards"},
        {At(4000, 2500), At(4000, 4500), kStrokeVerticalLeft, "vertical, no horizontal extent"},
        {At(5000, 3500), At(5000, 2100), kStrokeVerticalRight, "vertical upwards, right half"},
        {At(5000, 2500), At(5010, 4000), kStrokeVerticalRight, "nearly vertical"},
        {At(3100, 2100), At(5900, 3900), kStrokeDiagDown, "down diagonal"},
        {At(3100, 3900), At(5900, 2100), kStrokeDiagUp, "up diagonal"},
        {At(4000, 3000), At(5000, 3000), kStrokeNone, "shorter than half the cell"},
        {At(4000, 3000), At(4000, 3000), kStrokeNone, "no stroke"},
    };
    for (auto c : cases) {
        POINT p0 = c.p0, p1 = c.p1;
        EXPECT_EQ(ClassifyPenStroke(*table, p0, p1), c.code) << c.what;
        if (c.code == kStrokeVerticalLeft || c.code == kStrokeVerticalRight) {
            EXPECT_EQ(p1.x, p0.x) << c.what;
        }
        if (c.code == kStrokeHorizontalLow || c.code == kStrokeHorizontalHigh) {
            EXPECT_EQ(p1.y, p0.y) << c.what;
        }
    }
}

TEST(TableTools, StrokeOnAGridLine) {
    auto table = Grid(3, 3);
    CellRange range{0, 0, 0, 2};
    // One pixel right of the boundary between columns 1 and 2.
    EXPECT_EQ(MatchGridLine({}, *table, At(2 * kW + kPixel, 100), At(2 * kW + kPixel, 5000), 4, range), 1);
    EXPECT_EQ(range.firstColumn, 2);
    EXPECT_EQ(range.lastColumn, 2);
    EXPECT_EQ(MatchGridLine({}, *table, At(2 * kW + 4 * kPixel, 100), At(2 * kW + 4 * kPixel, 5000), 4, range), 0);
    // The table's bottom edge is boundary 3.
    EXPECT_EQ(MatchGridLine({}, *table, At(100, 3 * kH - kPixel), At(5000, 3 * kH - kPixel), 2, range), 2);
    EXPECT_EQ(range.firstRow, 3);
    EXPECT_EQ(MatchGridLine({}, *table, At(100, 100), At(900, 900), kStrokeDiagDown, range), 1);
}

TEST(TableTools, EraserMergesOrOnlyHides) {
    auto table = Grid(3, 3);
    POINT p = At(kW + kPixel, 1000);
    CellRange range;
    ASSERT_EQ(PickEraserLine({}, *table, p, range), 1);
    EXPECT_EQ(p.x, kLeft + kW);  // onto the line
    EXPECT_EQ(range, (CellRange{1, 0, 1, 0}));
    EraseTableLine(*table, range, 1);
    EXPECT_NE(Cell(*table, 1, 0).flags & TC_MERGED_LEFT, 0);
    EXPECT_EQ(Cell(*table, 0, 0).rect.right, 2 * kW);

    // Row 1 has no top line: the block the erased line leaves still holds row 1's vertical line.
    auto hidden = Grid(2, 2);
    for (int c = 0; c < 2; ++c) Cell(*hidden, c, 1).flags &= static_cast<uint16_t>(~TC_TOP_LINE);
    EraseTableLine(*hidden, {1, 0, 1, 0}, 1);
    EXPECT_EQ(Cell(*hidden, 1, 0).flags & (TC_LEFT_LINE | TC_MERGED_LEFT), 0);
    EXPECT_EQ(Data(*hidden).columns, 2);

    // A diagonal is picked only when drawn.
    auto diag = Grid(1, 1);
    p = At(kW / 2, kH / 2);
    EXPECT_EQ(PickEraserLine({}, *diag, p, range), 0);
    Cell(*diag, 0, 0).flags |= TC_DIAG_DOWN;
    EXPECT_EQ(PickEraserLine({}, *diag, p, range), 0x10);
}

TEST(TableTools, BorderDragKeepsFiveMillimetres) {
    auto table = WideGrid(Grid(3, 1));
    constexpr int32_t w = 4 * kW;
    TableBorderDrag drag;
    GetTableBorderDrag(*table, At(w, 100), kDragColumnPicked, drag);
    EXPECT_EQ(drag.column, 1);
    RECT limits;
    ASSERT_EQ(GetTableBorderDragLimits(*table, drag, kDragColumnPicked, limits), 1);
    EXPECT_EQ(limits.left, kLeft + kMinSplitPart);
    EXPECT_EQ(limits.right, kLeft + 2 * w - kMinSplitPart);
    auto narrow = Grid(3, 1);  // 3000-unit columns leave no room
    GetTableBorderDrag(*narrow, At(kW, 100), kDragColumnPicked, drag);
    EXPECT_EQ(GetTableBorderDragLimits(*narrow, drag, kDragColumnPicked, limits), 0);
}

TEST(TableTools, MovingABorderPastASpan) {
    auto table = WideGrid(Build());
    constexpr int32_t w = 4 * kW;
    NormaliseTable(table.get(), true, false);
    MoveTableColumnBorder({}, *table, At(w, 2 * kH + 100), At(w + w / 2, 2 * kH + 100), 0);
    NormaliseTable(table.get(), false, true);
    // Column 1 ends up covered in every row and goes; the new column takes its place.
    ASSERT_EQ(Data(*table).columns, 3);
    EXPECT_EQ(Cell(*table, 0, 2).rect.right, w + w / 2);  // the only row whose border was drawn
    EXPECT_EQ(Cell(*table, 0, 0).rect.right, 2 * w);      // the span keeps its edge
    EXPECT_NE(Cell(*table, 0, 0).content, nullptr);

    auto simple = Grid(3, 2);
    MoveTableRowBorder({}, *simple, At(100, kH), At(100, kH + 500), 0);
    EXPECT_EQ(Cell(*simple, 2, 0).rect.bottom, kH + 500);
    EXPECT_EQ(Cell(*simple, 2, 1).rect.top, kH + 500);
}

TEST(TableTools, CursorOverATable) {
    auto table = Grid(3, 3);
    EXPECT_EQ(HitTestTable({}, *table, At(kW + 100, kH + kPixel), false), 30);
    EXPECT_EQ(HitTestTable({}, *table, At(kW + kPixel, kH + 1000), false), 31);
    EXPECT_EQ(HitTestTable({}, *table, At(kW + 1000, kH + 1000), false), 21);
    EXPECT_EQ(HitTestTable({}, *table, At(2 * kPixel, 1000), false), 0);  // within 4 pixels of the frame
    EXPECT_EQ(HitTestTable({}, *table, At(kW + 1000, kH + 1000), true), 0);
}

TEST(TableTools, PenBandMakesAtLeastFiveMillimetres) {
    constexpr int32_t mm = 645;
    const POINT start{10000, 20000};
    RECT r;
    ASSERT_TRUE(TableRectFromBand(start, {start.x + mm, start.y + mm}, r));
    EXPECT_EQ(r, (RECT{10000, 20000, 10000 + kMinSplitPart, 20000 + kMinSplitPart}));
    RECT back;
    ASSERT_TRUE(TableRectFromBand(start, {start.x - mm, start.y - mm}, back));
    EXPECT_EQ(back, r);
    EXPECT_FALSE(TableRectFromBand(start, start, r));
}

TEST(GridLineHandles, HitFeedbackAndMove) {
    auto table = Grid(3, 2);
    table->frame = table->rect;
    const RECT f = table->frame;
    // Every vertical candidate lies on the frame's right edge: the first one wins.
    EXPECT_EQ(HitTestGridLine({}, *table, {f.right - 3 * kPixel, f.top + 100}), 0);
    EXPECT_EQ(HitTestGridLine({}, *table, {f.left + 100, f.bottom + 2 * kPixel}), 3 * 2);
    EXPECT_EQ(HitTestGridLine({}, *table, {f.left + 100, f.top + 100}), -1);
    auto column = Grid(1, 1);
    column->frame = column->rect;
    EXPECT_EQ(HitTestGridLine({}, *column, {column->frame.right, column->frame.top + 100}), -1);

    GridFeedbackList list;
    EXPECT_EQ(BuildGridLineFeedback({}, *table, 1, 0x10000, {f.right + 500, f.top}, list), 1);
    ASSERT_EQ(list.items.size(), 1u);  // cell (1, 0) only: column 2 is the last
    EXPECT_EQ(list.items[0][0].x, f.right * 96 / 16384);

    const auto before = Cell(*table, 0, 0).rect;
    EXPECT_EQ(MoveGridLineTo({}, *table, 0, 0, {f.right + 500, f.top}), 1);
    EXPECT_EQ(Cell(*table, 0, 0).rect, before);
    EXPECT_EQ(MoveGridLineTo({}, *table, 2, 0, {f.right + 500, f.top}), 0);  // far right: no handle
}

}  // namespace
}  // namespace geometry
