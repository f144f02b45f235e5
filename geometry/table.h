#pragma once
// The table object (kind 18): a grid of rows x columns cells in row-major order, with rectangular
// spans marked on the covered cells. Cell rectangles are relative to the table rectangle's top-left.
// Every operation treats a table whose counts are not positive, or whose cell array is not exactly
// rows x columns long, as empty.
#include <array>
#include <cstdint>

#include "docmodel/fwd.h"
#include "types/wintypes.h"

namespace geometry {

using docmodel::ObjectRecord;
using docmodel::TableCell;
using docmodel::TableData;

enum TableCellFlag : uint16_t {
    TC_LEFT_LINE = 0x0001,
    TC_TOP_LINE = 0x0002,
    TC_RIGHT_LINE = 0x0004,
    TC_BOTTOM_LINE = 0x0008,
    TC_DIAG_DOWN = 0x0010,
    TC_DIAG_UP = 0x0020,
    TC_MERGED_LEFT = 0x0400,
    TC_MERGED_UP = 0x0800,
    TC_SELECTED = 0x1000,
    TC_MARKED = 0x2000,
    TC_TEXT_DIRTY = 0x4000,
};
inline constexpr uint16_t TC_COVERED = TC_MERGED_LEFT | TC_MERGED_UP;

// Indices of a cell's six line records.
enum CellLineIndex : int { kLeftLine, kTopLine, kRightLine, kBottomLine, kDiagDownLine, kDiagUpLine };

// Columns and rows, both inclusive. Read as two points (x = column, y = row) by the flag operations.
struct CellRange {
    int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

struct CellLine {
    POINT from, to;
};

// The table data when it is usable (counts positive, array complete), else null.
TableData* UsableTable(ObjectRecord& table);
const TableData* UsableTable(const ObjectRecord& table);
// Cell (column, row) of a usable table; null outside the grid.
TableCell* CellAt(TableData& t, int column, int row);
const TableCell* CellAt(const TableData& t, int column, int row);

// The index of the cell whose text the in-place editor shows (-1 when none), kept in the record.
int32_t GetTableEditedCell(const ObjectRecord& table);
void SetTableEditedCell(ObjectRecord& table, int32_t index);

// Flags and ranges.
int TableRangeAllHave(const ObjectRecord& table, const CellRange& range, uint16_t bits);
int SetTableRangeFlags(ObjectRecord& table, const CellRange& range, uint16_t bits);
int MaskTableRangeFlags(ObjectRecord& table, const CellRange& range, uint16_t mask);
void ClampTableCell(const ObjectRecord& table, int32_t& column, int32_t& row);
int CountRangeCells(const ObjectRecord& table, const CellRange& range);
int CountRangeTextCells(const ObjectRecord& table, const CellRange& range);

// Spans. GetSpanFirstRow gives -1 when the walk leaves the table (a damaged span).
int GetSpanFirstColumn(const ObjectRecord& table, int column, int row);
int GetSpanFirstRow(const ObjectRecord& table, int column, int row);
int GetSpanLastColumn(const ObjectRecord& table, int column, int row);
int GetSpanLastRow(const ObjectRecord& table, int column, int row);

// Drawn-line searches.
int FindLeftLineColumn(const ObjectRecord& table, int column, int row);
int FindRightLineColumn(const ObjectRecord& table, int column, int row);
int FindTopLineRow(const ObjectRecord& table, int column, int row);
int FindBottomLineRow(const ObjectRecord& table, int column, int row);
int ExpandRangeToLines(const ObjectRecord& table, CellRange& range);

// Point lookups (absolute document points). The results are (column, row).
POINT GetTableCellAt(const ObjectRecord& table, POINT p);
POINT FindNearestTableCell(const ObjectRecord& table, POINT p, int32_t tolerance);
int GetTableCellRange(const ObjectRecord& table, POINT p1, POINT p2, CellRange& range, bool grow);

// Cells.
void FreeTableCell(TableCell& cell);
void CopyTableCell(TableCell& dst, const TableCell& src, bool deepText);
void DeleteCellText(TableCell& cell);
void DeleteRangeTexts(ObjectRecord& table, const CellRange& range);
void FreeRangeCells(ObjectRecord& table, const CellRange& range);
void OffsetTableCell(TableCell& cell, int32_t dx, int32_t dy);
int32_t GetCellWidth(const TableCell& cell);
int32_t GetCellHeight(const TableCell& cell);
bool CellHasText(const TableCell& cell);

// Selection: the box from the first to the last selected cell in row-major order. Without selected
// cells, the edited cell when editedCell >= 0; else false.
bool GetTableSelection(const ObjectRecord& table, int32_t editedCell, CellRange& range);
// The absolute rectangle from the range's first cell's left/top to its last cell's right/bottom.
RECT GetCellRangeRect(const ObjectRecord& table, const CellRange& range);

// Geometry.
int SetTableSpanGeometry(ObjectRecord& table, bool collapse, bool expand);
int PlaceTableCellTexts(ObjectRecord& table);
void ScaleTableCells(ObjectRecord& table);
int32_t GetTableMaxLineWidth(const ObjectRecord& table, bool outerOnly);
// Edge codes are the line flag bits (1, 2, 4, 8, 16, 32); any other code leaves `line` alone.
void GetCellEdgeLine(CellLine& line, const RECT& rect, int edge);
void GetCellEdgeLines(std::array<CellLine, 6>& lines, const TableCell& cell);

}  // namespace geometry
