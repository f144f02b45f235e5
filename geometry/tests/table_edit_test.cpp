#include <gtest/gtest.h>

#include <cstdint>

#include "docmodel/environment.h"
#include "geometry/tableedit.h"
#include "table_fixture.h"

namespace geometry {
namespace {

using namespace table_fixture;

// Edits run on the collapsed grid and end expanded, as the commands bracket them.
template <class F>
void Edit(docmodel::ObjectRecord& table, F&& f) {
    NormaliseTable(&table, true, false);
    f();
    NormaliseTable(&table, false, true);
}

TEST(TableEdit, InsertRowBelowTheLastRow) {
    auto table = Grid(2, 3);
    Cell(*table, 0, 2).content = TextBox();
    CellRange range{0, 2, 1, 2};
    Edit(*table, [&] { EXPECT_EQ(InsertTableRows({}, table.get(), range, {}, TABLE_EDIT_COPY | TABLE_SIDE_BOTTOM), 1); });
    ASSERT_EQ(Data(*table).rows, 4);
    EXPECT_EQ(table->rect.bottom, kTop + 4 * kH);
    EXPECT_EQ(Cell(*table, 0, 2).flags & TC_BOTTOM_LINE, 0);
    EXPECT_NE(Cell(*table, 0, 3).flags & TC_BOTTOM_LINE, 0);
    EXPECT_NE(Cell(*table, 0, 2).content, nullptr);  // the old row keeps its text
    EXPECT_EQ(Cell(*table, 0, 3).content, nullptr);
    EXPECT_EQ(Cell(*table, 0, 3).fill.type(), 0);
    EXPECT_EQ(Cell(*table, 1, 3).rect, (RECT{kW, 3 * kH, 2 * kW, 4 * kH}));
}

TEST(TableEdit, InsertRowsAboveClearsTheBlockAndKeepsTheCopies) {
    auto table = Build();
    CellRange range{0, 2, 2, 2};
    Edit(*table, [&] { InsertTableRows({}, table.get(), range, {}, TABLE_EDIT_COPY | TABLE_SIDE_TOP); });
    ASSERT_EQ(Data(*table).rows, 4);
    EXPECT_EQ(Cell(*table, 2, 2).content, nullptr);
    EXPECT_NE(Cell(*table, 2, 3).content, nullptr);
}

TEST(TableEdit, MergeKeepsTheLowerLeftText) {
    auto table = Grid(3, 3);
    Cell(*table, 0, 1).content = TextBox();
    Cell(*table, 1, 1).content = TextBox();
    Edit(*table, [&] { MergeTableCells(table.get(), {0, 0, 1, 1}); });
    EXPECT_NE(Cell(*table, 0, 0).content, nullptr);
    for (auto [c, r] : {std::pair{1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(Cell(*table, c, r).content, nullptr);
    EXPECT_EQ(Cell(*table, 0, 0).rect, (RECT{0, 0, 2 * kW, 2 * kH}));
    EXPECT_EQ(CountRangeCells(*table, {0, 0, 1, 1}), 1);
}

TEST(TableEdit, FullWidthMergeDropsTheCoveredRow) {
    auto table = Grid(3, 3);
    Edit(*table, [&] { MergeTableCells(table.get(), {0, 0, 2, 1}); });
    ASSERT_EQ(Data(*table).rows, 2);
    EXPECT_EQ(Data(*table).columns, 3);  // the last row still has its three cells
    EXPECT_EQ(Cell(*table, 0, 0).rect, (RECT{0, 0, 3 * kW, 2 * kH}));
    EXPECT_EQ(table->rect.bottom, kTop + 3 * kH);
}

TEST(TableEdit, SplitWiderThanHighAddsAColumnHiddenElsewhere) {
    auto table = Grid(2, 2);
    table->rect.right = kLeft + 8 * kW;  // cells 12000 wide, 2000 high
    ScaleTableCells(*table);
    constexpr int32_t w = 4 * kW;
    Cell(*table, 0, 0).content = TextBox();
    EXPECT_EQ(SplitTableCell({}, table.get(), 0, 0), 1);
    NormaliseTable(table.get(), false, true);
    ASSERT_EQ(Data(*table).columns, 3);
    EXPECT_EQ(Cell(*table, 0, 0).rect.right, w / 2);
    EXPECT_EQ(Cell(*table, 1, 0).flags & TC_MERGED_LEFT, 0);
    EXPECT_NE(Cell(*table, 1, 1).flags & TC_MERGED_LEFT, 0);  // other row: one cell still
    EXPECT_EQ(Cell(*table, 0, 1).rect.right, w);
    EXPECT_NE(Cell(*table, 0, 0).content, nullptr);  // the text stays on the left part
    EXPECT_EQ(Cell(*table, 1, 0).content, nullptr);
    EXPECT_EQ(table->rect.right, kLeft + 2 * w);
}

TEST(TableEdit, SplitNearATopKeepsFiveMillimetres) {
    auto table = Grid(2, 2);
    Cell(*table, 0, 0).flags |= TC_MARKED;
    CellRange range;
    constexpr int32_t mm = 645;
    Edit(*table, [&] {
        Cell(*table, 0, 0).flags |= TC_MARKED;
        EXPECT_EQ(InsertTableRows({}, table.get(), range, At(100, kH + mm), TABLE_EDIT_SPLIT | TABLE_SIDE_BOTTOM), 1);
    });
    ASSERT_EQ(Data(*table).rows, 3);
    EXPECT_EQ(range.firstRow, 2);
    EXPECT_EQ(Cell(*table, 0, 1).rect.bottom, kH + kMinSplitPart);
    // The lower part was only 2000 - 645 high before the push, so it grows to 5 mm too.
    EXPECT_EQ(Cell(*table, 0, 2).rect, (RECT{0, kH + kMinSplitPart, kW, kH + 2 * kMinSplitPart}));
    EXPECT_EQ(table->rect.bottom, kTop + kH + 2 * kMinSplitPart);
    EXPECT_NE(Cell(*table, 1, 2).flags & TC_MERGED_UP, 0);  // the unmarked column is one cell
    EXPECT_NE(Cell(*table, 0, 2).flags & TC_BOTTOM_LINE, 0);
}

TEST(TableEdit, SplitAtTheOuterBottomEdgeChangesNothing) {
    auto table = Build();
    Cell(*table, 0, 0).flags |= TC_MARKED;
    CellRange range;
    NormaliseTable(table.get(), true, false);
    Cell(*table, 0, 0).flags |= TC_MARKED;
    EXPECT_EQ(InsertTableRows({}, table.get(), range, At(100, 3 * kH - 10), TABLE_EDIT_SPLIT), 0);
    EXPECT_EQ(Data(*table).rows, 3);
    CellRange columns;
    Cell(*table, 0, 0).flags |= TC_MARKED;
    EXPECT_EQ(InsertTableColumns({}, table.get(), columns, At(3 * kW - 10, 100), TABLE_EDIT_SPLIT), 0);
    EXPECT_EQ(Data(*table).columns, 3);
}

TEST(TableEdit, DistributeKeepsTheRemainder) {
    auto table = Grid(4, 1);
    Cell(*table, 0, 0).rect.right = 1000;  // widths 1000, 5000, 3000, 3000
    Cell(*table, 1, 0).rect.left = 1000;
    Cell(*table, 0, 0).rect.right = 1000;
    Cell(*table, 1, 0).rect.right = 6000;
    Cell(*table, 2, 0).rect.left = 6000;
    Cell(*table, 2, 0).rect.right = 9001;  // 0..9001 over three columns: 3000 each, 1 left over
    Cell(*table, 3, 0).rect.left = 9001;
    EXPECT_EQ(DistributeTableColumns(table.get(), {0, 0, 2, 0}), 1);
    EXPECT_EQ(Cell(*table, 0, 0).rect.right, 3000);
    EXPECT_EQ(Cell(*table, 1, 0).rect, (RECT{3000, 0, 6000, kH}));
    EXPECT_EQ(Cell(*table, 2, 0).rect.right, 9001);  // reaches the next column
    EXPECT_EQ(DistributeTableColumns(table.get(), {1, 0, 1, 0}), 0);

    auto edge = Grid(3, 1);
    Cell(*edge, 2, 0).rect.right = 3 * kW + 2;  // ends at the frame: the grid falls 2 units short
    EXPECT_EQ(DistributeTableColumns(edge.get(), {0, 0, 2, 0}), 1);
    EXPECT_EQ(Cell(*edge, 2, 0).rect.right, 3 * kW);
    EXPECT_EQ(edge->rect.right, kLeft + 3 * kW);
}

TEST(TableEdit, DeleteRowsCarriesTheOuterLines) {
    auto table = Build();
    Cell(*table, 1, 0).lines[kTopLine] = Solid(77);
    Edit(*table, [&] { EXPECT_EQ(DeleteTableRows(table.get(), {0, 0, 2, 1}, TABLE_EDIT_COPY, false), 1); });
    ASSERT_EQ(Data(*table).rows, 1);
    EXPECT_EQ(Cell(*table, 1, 0).lines[kTopLine].width, 77);
    EXPECT_NE(Cell(*table, 1, 0).flags & TC_TOP_LINE, 0);
    EXPECT_EQ(Cell(*table, 2, 0).rect, (RECT{2 * kW, 0, 3 * kW, kH}));
    EXPECT_EQ(table->rect.bottom, kTop + kH);
    EXPECT_EQ(DeleteTableRows(table.get(), {0, 0, 2, 0}, TABLE_EDIT_COPY, false), 0);  // every row
    EXPECT_EQ(DeleteTableRows(nullptr, {}, TABLE_EDIT_COPY, false), 0);

    // Rows standing upside down by the whole coordinate range: the rows below move by a clamped step.
    auto flipped = Build();
    for (int r = 0; r < 2; ++r) Cell(*flipped, 0, r).rect.top = INT32_MAX, Cell(*flipped, 0, r).rect.bottom = INT32_MIN;
    EXPECT_EQ(DeleteTableRows(flipped.get(), {0, 0, 2, 1}, TABLE_EDIT_COPY, false), 1);
    EXPECT_EQ(Data(*flipped).rows, 1);
}

TEST(TableEdit, CommandsNeedASelection) {
    auto table = Build();
    TableViewContext view;
    EXPECT_EQ(MergeSelectedCells(view), 0);
    view.currentTable = table.get();
    EXPECT_EQ(InsertRowsAtSelection(view, true), 0);
    Cell(*table, 2, 1).flags |= TC_SELECTED;
    EXPECT_EQ(InsertColumnsAtSelection(view, true), 1);
    EXPECT_EQ(Data(*table).columns, 4);
    EXPECT_EQ(Cell(*table, 0, 0).rect, (RECT{0, 0, 2 * kW, 2 * kH}));  // left expanded
    EXPECT_EQ(DeleteSelectedColumns(view), 1);
    EXPECT_EQ(Data(*table).columns, 3);
}

TEST(TableEdit, CurrentTableAndItsSelection) {
    auto table = Build();
    TableViewContext view;
    EXPECT_EQ(GetCurrentTable(view), nullptr);
    view.textEditObject = table.get();
    view.editedCell = 8;  // a cell under text edit stands for the selection
    POINT first{};
    ASSERT_EQ(GetCurrentTable(view), table.get());
    EXPECT_EQ(CountSelectedTableCells(view, &first), 1);
    EXPECT_EQ(first, (POINT{2, 2}));
    Cell(*table, 0, 0).flags |= TC_SELECTED;
    Cell(*table, 2, 1).flags |= TC_SELECTED;
    EXPECT_EQ(CountSelectedTableCells(view, &first), 3);  // columns 0..2, rows 0..1: the span and two cells
    int laidOut = 0;
    view.layOutText = [&](docmodel::ObjectRecord&) { ++laidOut; };
    LayoutTableCellTexts(view, table.get());
    EXPECT_EQ(laidOut, 2);
    EXPECT_EQ(Cell(*table, 2, 1).flags & TC_SELECTED, 0);
}

TEST(TableEdit, GrowRowMovesTheRowsBelow) {
    auto table = Grid(2, 2);
    EXPECT_EQ(GrowTableRow({}, table.get(), 1, 0, 96), 1);  // an inch at 96 dpi
    EXPECT_EQ(Cell(*table, 1, 0).rect.bottom, kH + 16384);
    EXPECT_EQ(Cell(*table, 0, 1).rect.top, kH + 16384);
    EXPECT_EQ(table->rect.bottom, kTop + 2 * kH + 16384);
}

docmodel::ObjectPtr TextOfHeight(int32_t h) {
    auto box = TextBox();
    box->as<docmodel::TextBoxData>()->frame = docmodel::TextFrameRecord{.textBox = {0, 0, 100, h}};
    return box;
}

TEST(TableEdit, RowsGrowToFitTheirTexts) {
    auto table = Grid(2, 3);
    Cell(*table, 0, 1).content = TextOfHeight(kH + 1000);
    EXPECT_EQ(GrowTableRowsToFitText({}, table.get()), 1);
    EXPECT_EQ(Cell(*table, 1, 1).rect.bottom, 2 * kH + 1000);  // the whole row grows
    EXPECT_EQ(Cell(*table, 1, 2).rect.top, 2 * kH + 1000);     // the next row gives way
    EXPECT_EQ(table->rect.bottom, kTop + 3 * kH);

    Cell(*table, 1, 2).content = TextOfHeight(kH + 500);  // the last row has 1000 and needs 2500
    GrowTableRowsToFitText({}, table.get());
    EXPECT_EQ(Cell(*table, 0, 2).rect.bottom, 3 * kH + 1500);
    EXPECT_EQ(table->rect.bottom, kTop + 3 * kH + 1500);

    // A text in a span's anchor in row 0 pushes into the covered rows, which never turn upside down.
    auto span = Grid(2, 3);
    MergeTableCells(span.get(), {0, 0, 0, 2});
    Cell(*span, 0, 0).content = TextOfHeight(kH + 2500);
    GrowTableRowsToFitText({}, span.get());
    for (const auto& cell : Data(*span).cells) EXPECT_LE(cell.rect.top, cell.rect.bottom);
}

TEST(TableEdit, DamagedSpansStayInsideTheGrid) {
    auto table = Build();
    for (auto& cell : Data(*table).cells) cell.flags |= TC_COVERED;
    TableViewContext view;
    view.currentTable = table.get();
    Cell(*table, 0, 0).flags |= TC_SELECTED;
    MergeSelectedCells(view);
    SplitSelectedTableCell(view);
    GrowTableRowsToFitText(view, table.get());
    InsertRowsAtSelection(view, false);
    DeleteSelectedColumns(view);
    EXPECT_EQ(Data(*table).cells.size(), static_cast<size_t>(Data(*table).columns * Data(*table).rows));

    // A fully covered row goes when the split normalises: the last row's index no longer exists.
    auto covered = Grid(2, 3);
    for (int c = 0; c < 2; ++c) Cell(*covered, c, 1).flags |= TC_MERGED_UP;
    EXPECT_EQ(SplitTableCell(view, covered.get(), 0, 2), 0);
    EXPECT_EQ(Data(*covered).rows, 2);
}

}  // namespace
}  // namespace geometry
