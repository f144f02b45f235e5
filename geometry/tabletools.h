#pragma once
// What the table tools and the grid-line handles compute on a table: pen-stroke classes, the grid
// line a stroke follows, the line the eraser picks and what erasing it merges, border proximity and
// drag limits, the cursor over a table, the rectangle of a table drawn with the pen, and the grid-line
// hit test, feedback and move of handle tracking. Points are absolute document points.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/tableedit.h"

namespace geometry {

// Pen-stroke codes; also the line codes of the eraser and of ApplyLineToGridLine.
enum PenStrokeCode : int {
    kStrokeNone = 0,
    kStrokeVerticalRight = 1,   // nearer the right edge of its cell
    kStrokeHorizontalLow = 2,   // nearer the bottom
    kStrokeVerticalLeft = 4,    // at or left of the middle
    kStrokeHorizontalHigh = 8,  // at or above the middle
    kStrokeDiagDown = 0x10,
    kStrokeDiagUp = 0x20,
};

// The class of a stroke from p0 to p1; vertical and horizontal strokes are straightened onto p0's x or
// y. A stroke shorter than half the block it starts in is kStrokeNone.
int ClassifyPenStroke(const ObjectRecord& table, POINT& p0, POINT& p1);
bool PenStrokeLongEnough(const ObjectRecord& table, POINT p0, POINT p1, int code);
// 1 when the stroke lies on a column boundary (range's columns set to it) or is a diagonal, 2 on a row
// boundary (range's rows set to it), else 0.
int MatchGridLine(const TableViewContext& view, const ObjectRecord& table, POINT p0, POINT p1, int code,
                  CellRange& range);

// 1 / 2 near the range's top / bottom edge (negative when that edge is the table's); distance = edge - point.
int HorizontalBorderNear(const TableViewContext& view, const ObjectRecord& table, const CellRange& range,
                         POINT p, int32_t& distance);
int VerticalBorderNear(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p,
                       int32_t& distance);
int32_t DiagonalDownDistance(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p);
int32_t DiagonalUpDistance(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p);

// The drawn line under the point: 2 horizontal, 1 vertical, 0x10 / 0x20 a diagonal, 0 none. The range
// receives the cell after the line (below it, right of it) or the cell of the diagonal; the point is
// moved onto a picked edge line.
int PickEraserLine(const TableViewContext& view, const ObjectRecord& table, POINT& p, CellRange& range);
// Removes the picked line over the box and merges every block it leaves without inner lines.
void EraseTableLine(ObjectRecord& table, const CellRange& box, int code);

// The cursor over a table: 30 near an inner row border, 31 near an inner column border, 21 over a
// cell, 0 outside or while a cell selection runs from text editing.
int HitTestTable(const TableViewContext& view, const ObjectRecord& table, POINT p, bool selectingFromText);

// A border drag: the block under the press point, the border's column (or row) and the last ones.
struct TableBorderDrag {
    CellRange block;
    int32_t column = 0, row = 0;
    int32_t lastColumn = 0, lastRow = 0;
};
enum TableDragMode : uint32_t {
    kDragCells = 0x1,
    kDragColumnPicked = 0x10,
    kDragColumnMoved = 0x20,
    kDragRowPicked = 0x40,
    kDragRowMoved = 0x80,
    kDragWithinSpan = 0x40000,
};
inline constexpr int32_t kBorderReach = 645039;  // 1 m beyond the table

void GetTableBorderDrag(const ObjectRecord& table, POINT p, uint32_t mode, TableBorderDrag& drag);
// The range the border may move in, in page coordinates: 1 when it is not empty.
int GetTableBorderDragLimits(const ObjectRecord& table, const TableBorderDrag& drag, uint32_t mode, RECT& limits);
// Moves the border next to `from` to the position of `to`. With kDragWithinSpan only the dragged
// span's rows (columns) move.
void MoveTableColumnBorder(const TableViewContext& view, ObjectRecord& table, POINT from, POINT to, uint32_t mode);
void MoveTableRowBorder(const TableViewContext& view, ObjectRecord& table, POINT from, POINT to, uint32_t mode);

// The rectangle of a table drawn with the pen from start to end: at least 5 mm right of and below
// the start; false when the band has no extent.
bool TableRectFromBand(POINT start, POINT end, RECT& out);

// Grid-line handles. Line index: r x columns + c for the vertical line right of cell (c, r),
// columns x rows + r x columns + c for the horizontal line below it; the last column's right and the
// last row's bottom are not handles.
struct GridFeedbackList {
    std::vector<std::array<POINT, 2>> items;  // device points
};
void AppendGridFeedbackLine(GridFeedbackList& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The rectangle a cell has for the handles: the object's frame.
RECT GetGridCellRect(const ObjectRecord& object, int column, int row);
// Moves one grid line; in this system nothing moves and the distance is returned.
int32_t ShiftGridLine(ObjectRecord& object, int column, int row, int32_t distance, uint32_t moveFlags);
int HitTestGridLine(const TableViewContext& view, const ObjectRecord& object, POINT p);
int BuildGridLineFeedback(const TableViewContext& view, const ObjectRecord& object, int lineIndex, uint32_t flags,
                          POINT p, GridFeedbackList& list);
int MoveGridLineTo(const TableViewContext& view, ObjectRecord& object, int lineIndex, uint32_t flags, POINT p);

}  // namespace geometry
