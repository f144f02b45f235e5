#include <gtest/gtest.h>

#include "geometry/tableedit.h"
#include "table_fixture.h"

namespace geometry {
namespace {

using namespace table_fixture;

struct BorderTest : ::testing::Test {
    docmodel::LineRecord style = Solid(25);
    TableViewContext view{.currentLine = &style};
};

TEST_F(BorderTest, LeftBorderInTheCurrentStyleIsSwitchedOff) {
    auto table = Grid(3, 3);
    const CellRange range{1, 0, 2, 2};
    for (int r = 0; r < 3; ++r) Cell(*table, 1, r).lines[kLeftLine] = style;
    EXPECT_EQ(ToggleCellBorders(view, *table, BORDER_LEFT, range), 3);  // one per row
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(*table, 1, r).lines[kLeftLine].style, 0);
        EXPECT_EQ(Cell(*table, 0, r).lines[kRightLine].style, 0);  // the twin record too
        EXPECT_NE(Cell(*table, 1, r).flags & TC_LEFT_LINE, 0);    // the flags stay
    }
    // Not all in the style: every selected line gets it.
    EXPECT_EQ(ToggleCellBorders(view, *table, BORDER_LEFT | BORDER_INNER_VERT, range), 3 + 6);
    EXPECT_EQ(Cell(*table, 2, 1).lines[kLeftLine].width, 25);
    EXPECT_EQ(Cell(*table, 1, 1).lines[kRightLine].width, 25);
    EXPECT_EQ(RangeBordersMatchLine(view, *table, BORDER_LEFT | BORDER_INNER_VERT, range), 1);
}

TEST_F(BorderTest, DiagonalTogglesOnAndOff) {
    auto table = Grid(2, 2);
    const CellRange range{0, 0, 0, 0};
    EXPECT_EQ(ToggleCellBorders(view, *table, BORDER_DIAG_UP, range), 1);
    EXPECT_NE(Cell(*table, 0, 0).flags & TC_DIAG_UP, 0);
    EXPECT_EQ(Cell(*table, 0, 0).lines[kDiagUpLine].width, 25);
    EXPECT_EQ(ToggleCellBorders(view, *table, BORDER_DIAG_UP, range), 1);
    EXPECT_EQ(Cell(*table, 0, 0).flags & TC_DIAG_UP, 0);
    EXPECT_EQ(Cell(*table, 0, 0).lines[kDiagUpLine].style, 0);
}

TEST_F(BorderTest, GridLineCutsTheSpanItCrosses) {
    auto table = Grid(2, 3);
    MergeTableCells(table.get(), {0, 1, 1, 2});
    ApplyLineToGridLine(view, *table, {0, 2, 1, 2}, 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(Cell(*table, c, 2).flags & TC_MERGED_UP, 0) << c;
        EXPECT_EQ(Cell(*table, c, 2).lines[kTopLine].width, 25);
        EXPECT_EQ(Cell(*table, c, 1).lines[kBottomLine].width, 25);
    }
    // The table's bottom edge: boundary 3 has no cell below, only the bottom records.
    ApplyLineToGridLine(view, *table, {0, 3, 1, 3}, 8);
    EXPECT_EQ(Cell(*table, 1, 2).lines[kBottomLine].width, 25);
}

TEST_F(BorderTest, BorderSetOnTheSelectionOrTheWholeTable) {
    auto table = Grid(3, 3);
    const auto outer = Solid(60), inner = Solid(5), none = docmodel::LineRecord{};
    TableBorderSet set{.flags = 0x04 | 0x08 | 0x10 | 0x40, .left = &outer, .right = &outer,
                       .innerHorizontal = &inner, .diagonalDown = &outer};
    Cell(*table, 1, 0).flags |= TC_SELECTED;
    Cell(*table, 1, 1).flags |= TC_SELECTED;  // box: column 1, rows 0..1
    SetTableCellBorders(view, *table, set);
    EXPECT_EQ(Cell(*table, 1, 1).lines[kLeftLine].width, 60);
    EXPECT_EQ(Cell(*table, 0, 1).lines[kRightLine].width, 60);  // the neighbour's twin
    EXPECT_EQ(Cell(*table, 2, 0).lines[kLeftLine].width, 60);
    EXPECT_EQ(Cell(*table, 1, 0).lines[kBottomLine].width, 5);
    EXPECT_EQ(Cell(*table, 1, 1).lines[kBottomLine].width, 10);  // the box's last row keeps its own
    EXPECT_NE(Cell(*table, 1, 1).flags & TC_DIAG_DOWN, 0);
    EXPECT_EQ(Cell(*table, 1, 2).lines[kLeftLine].width, 10);  // outside the box

    for (auto& cell : Data(*table).cells) cell.flags &= static_cast<uint16_t>(~TC_SELECTED);
    SetTableCellBorders(view, *table, {.flags = 0x40, .diagonalDown = &none});
    for (auto& cell : Data(*table).cells) EXPECT_EQ(cell.flags & TC_DIAG_DOWN, 0);
}

TEST(TableLines, EqualityIgnoresEndsAndTail) {
    auto a = Solid(10), b = Solid(10);
    b.startEnd = 3;
    b.cap = 0x40;
    b.typeCode = 9;
    EXPECT_EQ(LineRecordsEqual(a, b), 1);
    b.color.entry.red = 1;
    EXPECT_EQ(LineRecordsEqual(a, b), 0);
}

TEST(TableSelection, WholeRowsColumnsAndTable) {
    auto table = Grid(4, 4);
    for (auto [c, r] : {std::pair{2, 1}, {3, 2}}) Cell(*table, c, r).flags |= TC_SELECTED;
    SelectTableCellsByCommand({}, *table, 1436);
    CellRange box;
    GetTableSelection(*table, -1, box);
    EXPECT_EQ(box, (CellRange{0, 1, 3, 2}));
    EXPECT_EQ(TableRangeAllHave(*table, {0, 1, 3, 2}, TC_SELECTED), 1);
    EXPECT_EQ(TableRangeAllHave(*table, {0, 0, 3, 0}, TC_SELECTED), 0);

    auto none = Grid(2, 2);
    SelectTableCellsByCommand({}, *none, 1437);
    EXPECT_FALSE(GetTableSelection(*none, -1, box));
    SelectTableCellsByCommand({}, *none, 1435);
    EXPECT_EQ(TableRangeAllHave(*none, {0, 0, 1, 1}, TC_SELECTED), 1);
}

TEST(TableFills, AppliedToEveryCellOfTheRange) {
    auto table = Grid(2, 2);
    docmodel::FillRecord red = docmodel::FillRecord::OfType(1);
    EXPECT_EQ(ApplyToRangeCells(*table, {0, 0, 1, 0}, &red, nullptr, 1), 2);
    EXPECT_EQ(Cell(*table, 1, 0).fill.type(), 1);
    EXPECT_EQ(Cell(*table, 1, 1).fill.type(), 0);
    EXPECT_EQ(ApplyToRangeCells(*table, {1, 0, 0, 0}, &red, nullptr, 1), 0);  // empty range
}

}  // namespace
}  // namespace geometry
