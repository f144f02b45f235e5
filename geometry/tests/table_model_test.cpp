#include <gtest/gtest.h>

#include <cstdint>

#include "geometry/objectgeometry.h"
#include "geometry/table.h"
#include "table_fixture.h"

namespace geometry {
namespace {

using namespace table_fixture;

TEST(TableModel, PointLookup) {
    auto table = Build();
    struct Case {
        POINT p;
        POINT cell;
        const char* what;
    } cases[] = {
        {{kLeft, kTop + 100}, {-1, -1}, "on the frame's left edge: outside"},
        {At(2 * kW, 100), {2, 0}, "on an inner vertical line: the cell on its right"},
        {At(kW + 10, kH + 10), {0, 0}, "inside the span: its anchor"},
        {At(3 * kW - 1, 3 * kH - 1), {2, 2}, "last unit inside the frame"},
        {{kLeft + 3 * kW, kTop + 10}, {-1, -1}, "on the frame's right edge"},
    };
    for (const auto& c : cases) {
        const POINT got = GetTableCellAt(*table, c.p);
        EXPECT_EQ(got.x, c.cell.x) << c.what;
        EXPECT_EQ(got.y, c.cell.y) << c.what;
    }
}

TEST(TableModel, RangesAreOrderFreeAndGrowToWholeSpans) {
    auto table = Build();
    CellRange forward, backward;
    GetTableCellRange(*table, At(10, 10), At(2 * kW + 10, 2 * kH + 10), forward, false);
    GetTableCellRange(*table, At(2 * kW + 10, 2 * kH + 10), At(10, 10), backward, false);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward, (CellRange{0, 0, 2, 2}));

    // The collapsed grid: a point in cell (1, 1) finds that covered cell, and growing reaches the anchor.
    SetTableSpanGeometry(*table, true, false);
    CellRange grown;
    EXPECT_EQ(GetTableCellRange(*table, At(kW + 10, kH + 10), At(kW + 10, kH + 10), grown, true), 1);
    EXPECT_EQ(grown, (CellRange{0, 0, 1, 1}));
    // A range that reaches into the span from the right grows over the whole span.
    EXPECT_EQ(GetTableCellRange(*table, At(kW + 10, 10), At(2 * kW + 10, 10), grown, true), 1);
    EXPECT_EQ(grown, (CellRange{0, 0, 2, 1}));

    // Row 0 marked as covered from above runs the span off the table.
    Cell(*table, 2, 0).flags |= TC_MERGED_UP;
    EXPECT_EQ(GetTableCellRange(*table, At(2 * kW + 10, 10), At(2 * kW + 10, 10), grown, true), 0);
    EXPECT_EQ(GetSpanFirstRow(*table, 2, 0), -1);
}

TEST(TableModel, CountRangeCells) {
    auto table = Build();
    EXPECT_EQ(CountRangeCells(*table, {0, 0, 1, 1}), 1);  // one span
    EXPECT_EQ(CountRangeCells(*table, {1, 1, 1, 1}), 1);  // a single covered cell
    EXPECT_EQ(CountRangeCells(*table, {2, 2, 0, 0}), 6);  // reversed, three covered cells
    EXPECT_EQ(CountRangeTextCells(*table, {0, 0, 2, 2}), 2);
}

TEST(TableModel, SpanGeometryCollapsesAndExpands) {
    auto table = Build();
    EXPECT_EQ(Cell(*table, 0, 0).rect, (RECT{0, 0, 2 * kW, 2 * kH}));
    EXPECT_EQ(Cell(*table, 1, 0).rect, (RECT{kW, 0, 2 * kW, 2 * kH}));  // reaches down its span only
    SetTableSpanGeometry(*table, true, false);
    EXPECT_EQ(Cell(*table, 0, 0).rect, (RECT{0, 0, kW, kH}));
    auto before = Build();
    SetTableSpanGeometry(*table, false, true);
    for (size_t i = 0; i < Data(*table).cells.size(); ++i)
        EXPECT_EQ(Data(*table).cells[i].rect, Data(*before).cells[i].rect) << i;
}

TEST(TableModel, ScalingFollowsTheFrame) {
    auto table = Build();
    table->rect.right = kLeft + 6 * kW;  // twice as wide
    ScaleTableCells(*table);
    EXPECT_EQ(Cell(*table, 2, 1).rect, (RECT{4 * kW, kH, 6 * kW, 2 * kH}));
    EXPECT_NE(Cell(*table, 0, 0).flags & TC_TEXT_DIRTY, 0);
    EXPECT_NE(Cell(*table, 2, 2).flags & TC_TEXT_DIRTY, 0);
    EXPECT_EQ(Cell(*table, 2, 1).flags & TC_TEXT_DIRTY, 0);

    // A grid without height keeps its rows; the other axis still scales.
    auto flat = Grid(2, 1);
    for (auto& cell : Data(*flat).cells) cell.rect.top = cell.rect.bottom = 0;
    flat->rect.right = kLeft + 4 * kW;
    ScaleTableCells(*flat);
    EXPECT_EQ(Cell(*flat, 1, 0).rect, (RECT{2 * kW, 0, 4 * kW, 0}));
}

TEST(TableModel, WidestLine) {
    auto table = Build();
    Cell(*table, 1, 1).lines[kRightLine] = Solid(80);    // inner
    Cell(*table, 2, 0).lines[kRightLine] = Solid(40);    // outer
    Cell(*table, 0, 0).lines[kDiagDownLine] = Solid(500);  // diagonals never count
    EXPECT_EQ(GetTableMaxLineWidth(*table, true), 40);
    EXPECT_EQ(GetTableMaxLineWidth(*table, false), 80);
}

TEST(TableModel, TextsArePlacedOnTheirCellsAndTheFrameGrows) {
    auto table = Build();
    table->rect.right = kLeft + 100;  // stored frame smaller than the grid
    PlaceTableCellTexts(*table);
    const auto& anchor = *Cell(*table, 0, 0).content;
    EXPECT_EQ(anchor.rect, (RECT{kLeft, kTop, kLeft + 2 * kW, kTop + 2 * kH}));
    EXPECT_EQ(anchor.frame, anchor.rect);
    EXPECT_EQ(Cell(*table, 2, 2).content->rect, (RECT{kLeft + 2 * kW, kTop + 2 * kH, kLeft + 3 * kW, kTop + 3 * kH}));
    EXPECT_EQ(table->rect.right, kLeft + 3 * kW);
    table->rect.bottom += 5000;  // never shrunk
    PlaceTableCellTexts(*table);
    EXPECT_EQ(table->rect.bottom, kTop + 3 * kH + 5000);
}

TEST(TableModel, SelectionBoxRunsFromFirstToLastSelectedCell) {
    auto table = Build();
    CellRange box;
    EXPECT_FALSE(GetTableSelection(*table, -1, box));
    EXPECT_TRUE(GetTableSelection(*table, 5, box));  // the edited cell
    EXPECT_EQ(box, (CellRange{2, 1, 2, 1}));
    // An L shape: (2, 0), (0, 2), (1, 2).
    for (auto [c, r] : {std::pair{2, 0}, {0, 2}, {1, 2}}) Cell(*table, c, r).flags |= TC_SELECTED;
    EXPECT_TRUE(GetTableSelection(*table, -1, box));
    EXPECT_EQ(box, (CellRange{2, 0, 1, 2}));
    EXPECT_EQ(GetCellRangeRect(*table, {2, 2, 2, 2}), (RECT{kLeft + 2 * kW, kTop + 2 * kH, kLeft + 3 * kW, kTop + 3 * kH}));
}

TEST(TableModel, EdgeLines) {
    std::array<CellLine, 6> lines{};
    TableCell cell;
    cell.rect = {10, 20, 30, 40};
    GetCellEdgeLines(lines, cell);
    EXPECT_EQ(lines[kLeftLine].to, (POINT{10, 40}));
    EXPECT_EQ(lines[kBottomLine].from, (POINT{10, 40}));
    EXPECT_EQ(lines[kDiagUpLine].from, (POINT{10, 40}));
    EXPECT_EQ(lines[kDiagUpLine].to, (POINT{30, 20}));
    CellLine untouched{{1, 2}, {3, 4}};
    GetCellEdgeLine(untouched, cell.rect, 3);
    EXPECT_EQ(untouched.from, (POINT{1, 2}));
}

TEST(TableModel, DamagedTablesAreEmpty) {
    auto table = Build();
    Data(*table).cells.pop_back();  // eight cells for a 3 x 3 grid
    CellRange range;
    EXPECT_EQ(GetTableCellAt(*table, At(10, 10)).x, -1);
    EXPECT_EQ(GetTableMaxLineWidth(*table, false), 0);
    EXPECT_EQ(CountRangeTextCells(*table, {0, 0, 2, 2}), 0);
    EXPECT_FALSE(GetTableSelection(*table, 0, range));
    EXPECT_EQ(SetTableSpanGeometry(*table, true, true), 1);
    ScaleTableCells(*table);
    PlaceTableCellTexts(*table);

    // Every cell merged left and up: walks stay in the grid.
    auto merged = Build();
    for (auto& cell : Data(*merged).cells) cell.flags |= TC_COVERED;
    EXPECT_EQ(GetSpanFirstColumn(*merged, 2, 2), 0);
    EXPECT_EQ(GetSpanFirstRow(*merged, 2, 2), -1);
    EXPECT_EQ(GetSpanLastColumn(*merged, 0, 0), 2);
    SetTableSpanGeometry(*merged, true, true);
    EXPECT_EQ(GetTableCellRange(*merged, At(10, 10), At(20, 20), range, true), 0);

    // A last cell whose far edges sit at the smallest coordinate: the lookup falls back to the first cell.
    auto edged = Build();
    Data(*edged).cells.back().rect.right = INT32_MIN;
    Data(*edged).cells.back().rect.bottom = INT32_MIN;
    EXPECT_EQ(GetTableCellAt(*edged, At(10, 10)), (POINT{0, 0}));
}

}  // namespace
}  // namespace geometry
