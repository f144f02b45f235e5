/*
 * Edits the grid of a table object: inserting, deleting, merging, splitting and evening out rows
 * and columns, and growing rows to fit their text. Cells sit in one row-major array with
 * rectangles relative to the table's corner, and a span is an anchor cell followed by cells
 * flagged as merged up or left. Inserting, deleting and distributing are written for rows; the
 * column forms mirror the table, run the row code and mirror it back. Selection commands collapse
 * span geometry with NormaliseTable, edit, then expand it again. Row edits build a new cell array
 * and swap it in, so cell references do not survive them.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "docmodel/environment.h"
#include "docmodel/object_ops.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/tableedit.h"
#include "geometry/velmardraw.h"
#include "geometry/src/table_impl.h"

namespace geometry {

using docmodel::LineRecord;
using table_detail::Transpose;

namespace {

// Tolerance for hitting an existing boundary, in pixels; without a zoom object it becomes 4 *
// 16384 / 96 = 682 document units.
constexpr int32_t kNearPixels = 4;

// Column edits are row edits on the table mirrored across its diagonal: x and y, left and top,
// right and bottom swap places (the two diagonals keep theirs).
uint16_t SwapBits(uint16_t f, uint16_t a, uint16_t b) {
    // Both bits are read before either is cleared. With only a set, the result has only b set;
    // with both or neither set, nothing changes, and other bits pass through.
    const bool hasA = f & a, hasB = f & b;
    f = static_cast<uint16_t>(f & ~(a | b));
    return static_cast<uint16_t>(f | (hasA ? b : 0) | (hasB ? a : 0));
}

// Applying it twice gives back the original rectangle, which lets a second Transpose undo the
// first.
RECT Transposed(const RECT& r) {
    return {r.top, r.left, r.bottom, r.right};
}

}  // namespace

// Mirrors cells, line records, flags and outer rectangle together, so the row code sees a
// consistent table. It is its own inverse. The record must already be known to hold a table,
// because the pointer is dereferenced unchecked.
void table_detail::Transpose(ObjectRecord& table) {
    auto& t = *table.as<TableData>();
    std::vector<TableCell> cells(t.cells.size());
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c) {
            TableCell& cell = *CellAt(t, c, r);
            cell.rect = Transposed(cell.rect);
            std::swap(cell.lines[kLeftLine], cell.lines[kTopLine]);
            std::swap(cell.lines[kRightLine], cell.lines[kBottomLine]);
            uint16_t f = SwapBits(cell.flags, TC_LEFT_LINE, TC_TOP_LINE);
            f = SwapBits(f, TC_RIGHT_LINE, TC_BOTTOM_LINE);
            cell.flags = SwapBits(f, TC_MERGED_LEFT, TC_MERGED_UP);
            // The new row length is the old row count, so old column c becomes new row c. In a
            // table of 2 rows and 3 columns, the cell at column 2, row 0 moves from index 2 to 2 *
            // 2 + 0 = 4. The counts are swapped only after the loop, since CellAt still needs the
            // old ones.
            cells[static_cast<size_t>(c) * static_cast<size_t>(t.rows) + static_cast<size_t>(r)] = std::move(cell);
        }
    t.cells = std::move(cells);
    std::swap(t.columns, t.rows);
    table.rect = Transposed(table.rect);
}

namespace {

// The fields run first column, first row, last column, last row, so each pair is swapped.
CellRange Transposed(const CellRange& r) {
    return {r.firstRow, r.firstColumn, r.lastRow, r.lastColumn};
}

// Tests read the incoming flags and write to a separate value, so left turned into top is not
// turned back by the next test. Bits other than sides, such as TABLE_EDIT_COPY, are kept.
uint32_t TransposedSides(uint32_t flags) {
    const uint32_t sides = TABLE_SIDE_LEFT | TABLE_SIDE_TOP | TABLE_SIDE_RIGHT | TABLE_SIDE_BOTTOM;
    uint32_t out = flags & ~sides;
    if (flags & TABLE_SIDE_LEFT) out |= TABLE_SIDE_TOP;
    if (flags & TABLE_SIDE_TOP) out |= TABLE_SIDE_LEFT;
    if (flags & TABLE_SIDE_RIGHT) out |= TABLE_SIDE_BOTTOM;
    if (flags & TABLE_SIDE_BOTTOM) out |= TABLE_SIDE_RIGHT;
    return out;
}

// Runs a row edit as a column edit.
template <class F>
auto OnColumns(ObjectRecord& table, F&& f) {
    // Ranges, points and side flags used inside f must already be mirrored, because only the table
    // itself is turned here. f must return a value, even a dummy one, for the result to be held
    // across the second Transpose.
    Transpose(table);
    auto result = f();
    Transpose(table);
    return result;
}

// Column 0 stands for the whole row, so the cells of a row are taken to be equally high.
int32_t RowHeight(const TableData& t, int row) {
    return GetCellHeight(*CellAt(t, 0, row));
}

// The new cell array of the table, with its row count.
void Rebuild(TableData& t, std::vector<TableCell>&& cells, int rows) {
    // Cell references taken before this point no longer refer to the table's cells. The column
    // count stays as it is, so the new array must hold rows * columns cells.
    t.cells = std::move(cells);
    t.rows = static_cast<int16_t>(rows);
}

// Empties a cell but leaves its line records and merge flags alone here, so an inserted blank row
// keeps the grid of the row it was copied from.
void ClearCell(TableCell& cell) {
    FreeTableCell(cell);
    cell.fill = docmodel::FillRecord{};
    cell.flags = static_cast<uint16_t>(cell.flags & ~TC_SELECTED);
}

// A column's mark for a row split lives on its row 0 cell, whichever row is being split.
// SplitTableCell sets it just before the edit, and NormaliseTable clears it.
bool Marked(const TableData& t, int column) {
    return (CellAt(t, column, 0)->flags & TC_MARKED) != 0;
}

// The sum is formed in 64 bits and then clamped, so a coordinate near the 32-bit limit does not
// wrap around.
int32_t Grow(int32_t v, int64_t d) {
    return ClampToInt(int64_t{v} + d);
}

// Doubles the selected rows directly below themselves, pushes the rest down by their height, then
// empties one of the two copies. With rows 1 to 2 selected out of five, the order becomes 0, 1, 2,
// 1, 2, 3, 4. Emptying new rows 3 to 4 inserts below the selection, emptying 1 to 2 inserts above
// it. An empty range returns 0 and changes nothing.
int InsertRowsCopy(ObjectRecord& table, CellRange& range, uint32_t flags) {
    TableData& t = *UsableTable(table);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t.rows - 1, range.lastRow);
    if (r0 > r1) return 0;
    const int n = r1 - r0 + 1;
    // The row count is stored as int16_t, so an edit that would pass its maximum is refused before
    // anything changes.
    if (t.rows + n > INT16_MAX) return 0;
    int64_t h = 0;
    for (int r = r0; r <= r1; ++r) h += RowHeight(t, r);
    const int32_t dh = ClampToInt(h);
    std::vector<TableCell> cells;
    cells.reserve(t.cells.size() + static_cast<size_t>(n) * t.columns);
    // Reads from the old array, which stays untouched until Rebuild; the selected rows are read
    // twice, once in place and once shifted.
    auto appendRow = [&](int r, int32_t dy) {
        for (int c = 0; c < t.columns; ++c) {
            cells.push_back(*CellAt(t, c, r));
            OffsetTableCell(cells.back(), 0, dy);
        }
    };
    for (int r = 0; r <= r1; ++r) appendRow(r, 0);
    for (int r = r0; r <= r1; ++r) appendRow(r, dh);
    for (int r = r1 + 1; r < t.rows; ++r) appendRow(r, dh);
    const int oldRows = t.rows;
    Rebuild(t, std::move(cells), oldRows + n);
    // The second copy may start with cells covered from above. Left so, they would join the span
    // of the first copy, so the span is cut and a top line drawn instead.
    for (int c = 0; c < t.columns; ++c) {
        TableCell& first = *CellAt(t, c, r1 + 1);
        if (first.flags & TC_MERGED_UP) first.flags = static_cast<uint16_t>((first.flags & ~TC_MERGED_UP) | TC_TOP_LINE);
    }
    // When the selection reached the last row, row r1 is now inside the table, and the outer
    // bottom line flag moves to the new last row.
    if (r1 == oldRows - 1)
        for (int c = 0; c < t.columns; ++c) {
            CellAt(t, c, r1)->flags &= static_cast<uint16_t>(~TC_BOTTOM_LINE);
            CellAt(t, c, t.rows - 1)->flags |= TC_BOTTOM_LINE;
        }
    table.rect.bottom = Grow(table.rect.bottom, dh);
    // The block to empty: the lower copy starts at r1 + 1, the upper one at r0. Contents stay in
    // the other copy.
    const int block = (flags & TABLE_SIDE_BOTTOM) ? r1 + 1 : r0;
    for (int r = block; r < block + n; ++r)
        for (int c = 0; c < t.columns; ++c) ClearCell(*CellAt(t, c, r));
    return 1;
}

// The boundary a split point lies near, given the nearest cell's row: -1 when none is near.
int NearBoundary(const TableCell& cell, int row, int32_t y, int32_t near) {
    // The result is the row whose top edge is the boundary. For a point inside row 2 spanning 100
    // to 500 with a tolerance of 10, y = 105 gives 2 and y = 495 gives 3.
    for (int32_t edge : {cell.rect.top, cell.rect.bottom})
        if (std::abs(int64_t{edge} - y) <= near) return edge <= y ? row : row + 1;
    return -1;
}

int InsertRowSplit(const TableViewContext& view, ObjectRecord& table, CellRange& range, POINT point,
                   uint32_t flags, bool reuseCovered) {
    TableData& t = *UsableTable(table);
    if (t.rows >= INT16_MAX) return 0;
    const int32_t near = view.PixelsToDoc(kNearPixels);
    POINT found = FindNearestTableCell(table, point, near);
    ClampTableCell(table, found.x, found.y);
    const int c = found.x, r = found.y;
    // Cell rectangles are relative to the table, so the point's height is converted before it is
    // compared with them.
    int32_t y = ClampToInt(int64_t{point.y} - table.rect.top);
    const LineRecord defaultLine = view.DefaultLine();
    const bool lowerEmpty = flags & TABLE_SIDE_BOTTOM;

    // The part that keeps the contents: the lower part gets a copy of the span's anchor.
    auto makeLower = [&](TableCell& lower, int column, int oldRow) {
        // A covered cell does not hold the span's contents, so the copy comes from the anchor;
        // without a span the cell's own row is used. The row is returned so the caller can empty
        // the anchor when the contents belong to the lower part.
        int anchorRow = GetSpanFirstRow(table, column, oldRow);
        if (anchorRow < 0) anchorRow = oldRow;
        // Copying the anchor overwrites the rectangle as well, so the lower part's own geometry is
        // saved and put back.
        const RECT keep = lower.rect;
        lower = *CellAt(t, column, anchorRow);
        lower.rect = keep;
        lower.flags = static_cast<uint16_t>((lower.flags & ~(TC_MERGED_UP | TC_MARKED)) | TC_TOP_LINE);
        return anchorRow;
    };
    auto emptyPart = [](TableCell& cell) {
        FreeTableCell(cell);
        cell.fill = docmodel::FillRecord{};
        cell.flags = static_cast<uint16_t>(cell.flags & ~(TC_DIAG_DOWN | TC_DIAG_UP));
    };

    const int b = NearBoundary(*CellAt(t, c, r), r, y, near);
    if (b >= 0) {
        // A boundary past the last row has no cell to test: nothing to split there.
        if (b >= t.rows) return 0;
        TableCell& at = *CellAt(t, c, b);
        if (at.flags & TC_MERGED_UP) {
            // Only column edits pass reuseCovered as true; a row edit that lands on a covered
            // boundary returns 0 without changing the table.
            if (!reuseCovered || b == 0) return 0;
            // The hidden boundary becomes visible again in the marked columns.
            for (int k = 0; k < t.columns; ++k) {
                if (!Marked(t, k) || !(CellAt(t, k, b)->flags & TC_MERGED_UP)) continue;
                const int anchorRow = makeLower(*CellAt(t, k, b), k, b);
                // A boundary is stored twice, as the top of the lower cell and the bottom of the
                // upper one, and both must carry the same line.
                CellAt(t, k, b)->lines[kTopLine] = defaultLine;
                CellAt(t, k, b - 1)->lines[kBottomLine] = defaultLine;
                // Both parts hold the contents at this point, so one is emptied. The anchor may
                // lie several rows above b.
                emptyPart(lowerEmpty ? *CellAt(t, k, b) : *CellAt(t, k, anchorRow));
            }
            range.firstRow = b;
            return 1;
        }
        // The boundary exists but is not drawn, so turning on its top line is enough. If the line
        // is already drawn, control falls through and a new row is cut at y.
        if (!(at.flags & TC_TOP_LINE)) {
            for (int k = 0; k < t.columns; ++k)
                if (Marked(t, k)) {
                    TableCell& cell = *CellAt(t, k, b);
                    cell.flags = static_cast<uint16_t>((cell.flags | TC_TOP_LINE) & ~TC_MERGED_UP);
                }
            return 1;
        }
    }

    // A new row after r: rows 0..r, the upper part (r), the lower part (r + 1), the rest.
    std::vector<TableCell> cells;
    cells.reserve(t.cells.size() + t.columns);
    for (int k = 0; k < (r + 1) * t.columns; ++k) cells.push_back(t.cells[static_cast<size_t>(k)]);
    // Extra height that gives the upper part of each marked column at least kMinSplitPart. If that
    // constant were 30, a row from 0 to 100 cut at 20 would need s1 = 10, and the cut moves to 30.
    int64_t s1 = 0;
    for (int k = 0; k < t.columns; ++k) {
        TableCell& upper = cells[static_cast<size_t>(r * t.columns + k)];
        upper.rect.bottom = y;
        // The upper part is no longer the bottom row of the table, even if r was the last row.
        upper.flags = static_cast<uint16_t>(upper.flags & ~TC_BOTTOM_LINE);
        if (!Marked(t, k)) continue;
        upper.lines[kBottomLine] = defaultLine;
        // For a cell within a span, the room counts from the top of the span, not from row r.
        const int spanTop = std::max(0, GetSpanFirstRow(table, k, r));
        const int64_t room = int64_t{y} - CellAt(t, k, spanTop)->rect.top;
        if (room < kMinSplitPart) s1 = std::max(s1, kMinSplitPart - room);
    }
    const int32_t y2 = Grow(y, s1);
    // Each column uses the same cut, including unmarked ones, so the edge between the two rows
    // stays straight.
    for (int k = 0; k < t.columns; ++k) cells[static_cast<size_t>(r * t.columns + k)].rect.bottom = y2;
    // Extra height for the lower part, measured after the s1 shift. With a minimum of 30 again,
    // cutting 0 to 100 at 90 leaves 10 below, so s2 = 20 and the table grows by 20.
    int64_t s2 = 0;
    // Holds the span's anchor row for each marked column and -1 for the others. The numbers stay
    // valid after Rebuild, because rows 0 to r keep their index.
    std::vector<int> anchors(static_cast<size_t>(t.columns), -1);
    for (int k = 0; k < t.columns; ++k) {
        // Copied from the old array, so the bottom is the original one; shifting by s1 moves it,
        // and the top is then set to the cut.
        cells.push_back(*CellAt(t, k, r));
        TableCell& lower = cells.back();
        OffsetTableCell(lower, 0, ClampToInt(s1));
        lower.rect.top = y2;
        if (Marked(t, k)) {
            anchors[static_cast<size_t>(k)] = makeLower(lower, k, r);
            const int64_t spanBottom = int64_t{CellAt(t, k, GetSpanLastRow(table, k, r))->rect.bottom} + s1;
            const int64_t room = spanBottom - y2;
            if (room < kMinSplitPart) s2 = std::max(s2, kMinSplitPart - room);
        }
    }
    const int oldRows = t.rows;
    // The outer bottom lines are saved from the old array, because cutting the last row overwrites
    // them with the default line or the anchor's.
    std::vector<LineRecord> lastBottom;
    for (int k = 0; k < t.columns; ++k) lastBottom.push_back(CellAt(t, k, oldRows - 1)->lines[kBottomLine]);
    for (int row = r + 1; row < oldRows; ++row)
        for (int k = 0; k < t.columns; ++k) {
            cells.push_back(*CellAt(t, k, row));
            OffsetTableCell(cells.back(), 0, ClampToInt(s1 + s2));
        }
    Rebuild(t, std::move(cells), oldRows + 1);
    for (int k = 0; k < t.columns; ++k) {
        TableCell& lower = *CellAt(t, k, r + 1);
        lower.rect.bottom = Grow(lower.rect.bottom, s2);
        if (anchors[static_cast<size_t>(k)] >= 0) {
            emptyPart(lowerEmpty ? lower : *CellAt(t, k, anchors[static_cast<size_t>(k)]));
        } else {
            // The copied contents are freed first, so that MergeCellIntoUpper finds no duplicate
            // text to push up.
            FreeTableCell(lower);
            MergeCellIntoUpper(t, k, r + 1);
        }
        lower.lines[kTopLine] = defaultLine;
    }
    for (int k = 0; k < t.columns; ++k) {
        TableCell& last = *CellAt(t, k, t.rows - 1);
        last.lines[kBottomLine] = lastBottom[static_cast<size_t>(k)];
        last.flags |= TC_BOTTOM_LINE;
    }
    table.rect.bottom = Grow(table.rect.bottom, s1 + s2);
    range.firstRow = r + 1;
    return 1;
}

// Removes rows and closes the gap in one of two ways. With three rows of 100 and row 1 deleted,
// keepHeight stretches row 0 to 200 and leaves the last row in place; otherwise the last row moves
// up to 100 and the table shrinks by 100. An empty range counts as done and returns 1.
int DeleteRows(ObjectRecord& table, const CellRange& range, bool keepHeight) {
    TableData& t = *UsableTable(table);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t.rows - 1, range.lastRow);
    if (r0 > r1) return 1;
    const int n = r1 - r0 + 1;
    // A table must keep at least one row, so deleting them all is refused with 0.
    if (n >= t.rows) return 0;
    int64_t h = 0;
    for (int r = r0; r <= r1; ++r) h += RowHeight(t, r);
    const int32_t dh = ClampToInt(h);
    // Height can only be kept by stretching the row above the gap; when row 0 goes there is none,
    // and the rows below move up.
    keepHeight = keepHeight && r0 > 0;
    // Outer lines of the removed rows are kept, so that a new first or last row can take over the
    // table's border.
    std::vector<LineRecord> firstTop, lastBottom;
    for (int c = 0; c < t.columns; ++c) {
        firstTop.push_back(CellAt(t, c, r0)->lines[kTopLine]);
        lastBottom.push_back(CellAt(t, c, r1)->lines[kBottomLine]);
    }
    std::vector<int32_t> bottoms;
    for (int c = 0; c < t.columns; ++c) bottoms.push_back(CellAt(t, c, r1)->rect.bottom);
    std::vector<TableCell> cells;
    for (int r = 0; r < t.rows; ++r) {
        if (r >= r0 && r <= r1) continue;
        for (int c = 0; c < t.columns; ++c) {
            cells.push_back(*CellAt(t, c, r));
            if (r > r1 && !keepHeight) OffsetTableCell(cells.back(), 0, ClampToInt(-int64_t{dh}));
        }
    }
    const int oldRows = t.rows;
    Rebuild(t, std::move(cells), oldRows - n);
    if (keepHeight)
        for (int c = 0; c < t.columns; ++c) CellAt(t, c, r0 - 1)->rect.bottom = bottoms[static_cast<size_t>(c)];
    else
        table.rect.bottom = Grow(table.rect.bottom, -int64_t{dh});
    for (int c = 0; c < t.columns; ++c) {
        // The new first row has nothing above it, so it cannot stay covered and must show its top
        // line.
        if (r0 == 0) {
            TableCell& first = *CellAt(t, c, 0);
            first.lines[kTopLine] = firstTop[static_cast<size_t>(c)];
            first.flags = static_cast<uint16_t>((first.flags | TC_TOP_LINE) & ~TC_MERGED_UP);
        }
        if (r1 == oldRows - 1) {
            TableCell& last = *CellAt(t, c, t.rows - 1);
            last.lines[kBottomLine] = lastBottom[static_cast<size_t>(c)];
            last.flags |= TC_BOTTOM_LINE;
        }
    }
    return 1;
}

bool RowAllHave(const TableData& t, int row, uint16_t bit) {
    for (int c = 0; c < t.columns; ++c)
        if (!(CellAt(t, c, row)->flags & bit)) return false;
    return true;
}

// Removes rows whose cells are all covered from above.
void DropCoveredRows(ObjectRecord& table) {
    TableData& t = *UsableTable(table);
    // Row 0 cannot be covered from above; a file that says so has its marks dropped.
    if (RowAllHave(t, 0, TC_MERGED_UP))
        for (int c = 0; c < t.columns; ++c) CellAt(t, c, 0)->flags &= static_cast<uint16_t>(~TC_MERGED_UP);
    // After a deletion the next row has moved into index r, so r advances only when nothing was
    // removed. Height is kept, so the row above takes over the space of the covered row.
    for (int r = 1; r < t.rows;) {
        if (RowAllHave(t, r, TC_MERGED_UP) && DeleteRows(table, {0, r, 0, r}, true) == 1) continue;
        ++r;
    }
}

// Gives the rows the same height, taken from column 0 and applied to each column. Division
// truncates: 100 over three rows gives 33, with tops at 0, 33 and 66. Fewer than two rows return 0
// with the table unchanged.
int32_t Distribute(ObjectRecord& table, const CellRange& range) {
    TableData& t = *UsableTable(table);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t.rows - 1, range.lastRow);
    const int n = r1 - r0 + 1;
    if (n < 2) return 0;
    const int32_t top = CellAt(t, 0, r0)->rect.top;
    const int32_t h = ClampToInt((int64_t{CellAt(t, 0, r1)->rect.bottom} - top) / n);
    for (int c = 0; c < t.columns; ++c)
        for (int k = 0; k < n; ++k) {
            TableCell& cell = *CellAt(t, c, r0 + k);
            cell.rect.top = ClampToInt(int64_t{top} + int64_t{k} * h);
            cell.rect.bottom = Grow(cell.rect.top, h);
        }
    return 1;
}

}  // namespace

// The product is formed in 64 bits. Without a zoom object, 96 pixels are 16384 units.
int32_t TableViewContext::PixelsToDoc(int32_t pixels) const {
    if (zoom) return zoom->DeviceToDoc(pixels);
    return ClampToInt(int64_t{pixels} * 16384 / 96);
}

// Division truncates here as well, so the two conversions are not exact inverses: 4 pixels become
// 682 units, which come back as 3.
int32_t TableViewContext::DocToPixels(int32_t units) const {
    if (zoom) return zoom->DocToDevice(units);
    return ClampToInt(int64_t{units} * 96 / 16384);
}

void TableViewContext::DocToDeviceRect(RECT& r) const {
    if (zoom) {
        zoom->DocToDeviceRect(r);
        return;
    }
    r = {DocToPixels(r.left), DocToPixels(r.top), DocToPixels(r.right), DocToPixels(r.bottom)};
}

namespace {
const docmodel::DocEnvironment& EnvironmentOf(const TableViewContext& view) {
    // A default environment that lives as long as the program, so a reference can be returned when
    // the view has none.
    static const docmodel::DocEnvironment bare;
    return view.environment ? *view.environment : bare;
}
}  // namespace

// Falls back to defaultLine2, whereas DefaultLine, used for split boundaries, reads defaultLine1.
LineRecord TableViewContext::CurrentLine() const {
    return currentLine ? *currentLine : EnvironmentOf(*this).defaultLine2;
}

LineRecord TableViewContext::DefaultLine() const {
    return EnvironmentOf(*this).defaultLine1;
}

// The view's own measuring callback comes first, then the height of the stored frame. Without a
// frame the result is 0, so such a text never makes a row grow.
int32_t TableViewContext::TextHeight(const ObjectRecord& textBox) const {
    if (textHeight) return textHeight(textBox);
    const auto* box = textBox.as<docmodel::TextBoxData>();
    if (!box || !box->frame) return 0;
    return ClampToInt(int64_t{box->frame->textBox.bottom} - box->frame->textBox.top);
}

// A selected object counts only if its kind is 18. Failing that, the object under text editing is
// used, provided a cell is being edited.
ObjectRecord* GetCurrentTable(const TableViewContext& view) {
    if (view.currentTable && view.currentTable->kind == 18) return view.currentTable;
    if (view.textEditObject && view.editedCell >= 0) return view.textEditObject;
    return nullptr;
}

// Writes first only when there is a selection; otherwise it returns 0 and leaves the caller's
// point as it was.
int CountSelectedTableCells(const TableViewContext& view, POINT* first) {
    const ObjectRecord* table = GetCurrentTable(view);
    CellRange box;
    if (!table || !GetTableSelection(*table, view.editedCell, box)) return 0;
    if (first) *first = {box.firstColumn, box.firstRow};
    return CountRangeCells(*table, box);
}

void LayoutTableCellTexts(const TableViewContext& view, ObjectRecord* table) {
    if (!table) return;
    TableData* t = UsableTable(*table);
    if (!t) return;
    // Passing -1 leaves out the edited cell, so only the selection stored in the table is looked
    // up and cleared.
    if (CellRange box; GetTableSelection(*table, -1, box))
        MaskTableRangeFlags(*table, box, static_cast<uint16_t>(~TC_SELECTED));
    // Texts are placed before they are laid out, because layOutText then works on their new
    // positions.
    PlaceTableCellTexts(*table);
    if (!view.layOutText) return;
    for (TableCell& cell : t->cells)
        if (cell.content) view.layOutText(*cell.content);
}

// Tidies the table around an edit: callers collapse before and expand after, using the two
// switches. In between it clears column marks and drops fully covered rows, then columns. Marks
// for a split must therefore be set after this call. A null table gives 0, an unusable one gives
// 1.
int NormaliseTable(ObjectRecord* table, bool collapse, bool expand) {
    if (!table) return 0;
    if (!UsableTable(*table)) return 1;
    if (collapse) SetTableSpanGeometry(*table, true, false);
    for (TableCell& cell : UsableTable(*table)->cells) cell.flags &= static_cast<uint16_t>(~TC_MARKED);
    DropCoveredRows(*table);
    // On the mirrored table, cells merged left appear as merged up, so the same row routine
    // removes covered columns.
    OnColumns(*table, [&] {
        DropCoveredRows(*table);
        return 0;
    });
    if (expand) SetTableSpanGeometry(*table, false, true);
    return 1;
}

// Copying wins when both edit flags are set. With neither flag, or with an unusable table, nothing
// happens and 1 is returned.
int InsertTableRows(const TableViewContext& view, ObjectRecord* table, CellRange& range, POINT point, uint32_t flags) {
    if (!table) return 0;
    if (!UsableTable(*table)) return 1;
    if (flags & TABLE_EDIT_COPY) return InsertRowsCopy(*table, range, flags);
    if (flags & TABLE_EDIT_SPLIT) return InsertRowSplit(view, *table, range, point, flags, false);
    return 1;
}

int InsertTableColumns(const TableViewContext& view, ObjectRecord* table, CellRange& range, POINT point,
                       uint32_t flags) {
    if (!table) return 0;
    if (!UsableTable(*table)) return 1;
    CellRange flipped = Transposed(range);
    const int result = OnColumns(*table, [&] {
        if (flags & TABLE_EDIT_COPY) return InsertRowsCopy(*table, flipped, TransposedSides(flags));
        if (flags & TABLE_EDIT_SPLIT)
            return InsertRowSplit(view, *table, flipped, {point.y, point.x}, TransposedSides(flags), true);
        return 1;
    });
    // A split reports its new row in the mirrored range; turned back, firstRow = 3 becomes
    // firstColumn = 3 for the caller.
    range = Transposed(flipped);
    return result;
}

// Only TABLE_EDIT_COPY triggers the deletion; without it the call returns 1 and leaves the table
// alone.
int DeleteTableRows(ObjectRecord* table, const CellRange& range, uint32_t flags, bool keepHeight) {
    if (!table) return 0;
    if (!(flags & TABLE_EDIT_COPY) || !UsableTable(*table)) return 1;
    return DeleteRows(*table, range, keepHeight);
}

// In the mirrored table keepHeight preserves the width: the column to the left takes over the
// freed space.
int DeleteTableColumns(ObjectRecord* table, const CellRange& range, uint32_t flags, bool keepHeight) {
    if (!table) return 0;
    if (!(flags & TABLE_EDIT_COPY) || !UsableTable(*table)) return 1;
    return OnColumns(*table, [&] { return DeleteRows(*table, Transposed(range), keepHeight); });
}

// Turns a cell into a covered part of the one above. Its flags are replaced, not added to: side
// lines and the merged-left mark come from above, and its own top line goes. Row 0 has no upper
// neighbour.
int MergeCellIntoUpper(TableData& t, int column, int row) {
    TableCell* cell = CellAt(t, column, row);
    TableCell* above = CellAt(t, column, row - 1);
    if (!cell || !above) return 0;
    cell->lines[kLeftLine] = above->lines[kLeftLine];
    uint16_t f = static_cast<uint16_t>((above->flags & (TC_LEFT_LINE | TC_RIGHT_LINE | TC_MERGED_LEFT)) | TC_MERGED_UP);
    // The last row carries the table's outer edge, so its bottom line stays on even when covered.
    if (row == t.rows - 1) f |= TC_BOTTOM_LINE;
    cell->flags = f;
    if (CellHasText(*cell)) {
        // Text moves up only into a cell without contents; otherwise the upper contents win and
        // the lower text is discarded. The clone must be made before the cell is freed.
        if (!above->content) above->content = docmodel::CloneDrawObject(*cell->content, cell->content->layer);
        FreeTableCell(*cell);
    }
    return 1;
}

// The sideways counterpart: lines above and below come from the left cell, and so does its
// merged-up mark, so cells inside a block end up covered in both directions.
int MergeCellIntoLeft(TableData& t, int column, int row) {
    TableCell* cell = CellAt(t, column, row);
    TableCell* left = CellAt(t, column - 1, row);
    if (!cell || !left) return 0;
    cell->lines[kTopLine] = left->lines[kTopLine];
    uint16_t f = static_cast<uint16_t>((left->flags & (TC_TOP_LINE | TC_BOTTOM_LINE | TC_MERGED_UP)) | TC_MERGED_LEFT);
    if (column == t.columns - 1) f |= TC_RIGHT_LINE;
    cell->flags = f;
    if (CellHasText(*cell)) {
        if (!left->content) left->content = docmodel::CloneDrawObject(*cell->content, cell->content->layer);
        FreeTableCell(*cell);
    }
    return 1;
}

int MergeTableCells(ObjectRecord* table, const CellRange& range) {
    if (!table) return 0;
    TableData* t = UsableTable(*table);
    if (!t) return 1;
    const int c0 = std::max(0, range.firstColumn), c1 = std::min(t->columns - 1, range.lastColumn);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t->rows - 1, range.lastRow);
    for (int c = c0; c <= c1; ++c)
        for (int r = r1; r > r0; --r) MergeCellIntoUpper(*t, c, r);
    for (int r = r0; r <= r1; ++r)
        for (int c = c1; c > c0; --c) MergeCellIntoLeft(*t, c, r);
    return 1;
}

// Cuts a cell in half across its longer side: a wider cell gets a new column, a square or taller
// one a new row. The new right or lower part is the empty one.
int SplitTableCell(const TableViewContext& view, ObjectRecord* table, int column, int row) {
    if (!table) return 0;
    TableData* t = UsableTable(*table);
    if (!t || !CellAt(*t, column, row)) return 0;
    // Copied before normalising, which collapses span geometry and may replace the cell array. The
    // split then aims at the centre of the area the cell had until then.
    const RECT r = CellAt(*t, column, row)->rect;
    // The edit expects a point in the table's outer coordinates, so its corner is added: a table
    // at 1000 with a cell from 200 to 600 gives 1400.
    const POINT centre{ClampToInt(table->rect.left + (int64_t{r.left} + r.right) / 2),
                       ClampToInt(table->rect.top + (int64_t{r.top} + r.bottom) / 2)};
    NormaliseTable(table, true, false);
    // Normalising drops rows and columns that a damaged table has fully covered.
    t = UsableTable(*table);
    if (!t || !CellAt(*t, column, row)) return 0;
    CellRange range{column, row, column, row};
    int result;
    if (int64_t{r.bottom} - r.top < int64_t{r.right} - r.left) {
        // Column 0 of this row becomes the row 0 cell once the table is mirrored, which is where
        // Marked looks.
        CellAt(*t, 0, row)->flags |= TC_MARKED;
        result = InsertTableColumns(view, table, range, centre, TABLE_EDIT_SPLIT | TABLE_SIDE_RIGHT);
    } else {
        CellAt(*t, column, 0)->flags |= TC_MARKED;
        result = InsertTableRows(view, table, range, centre, TABLE_EDIT_SPLIT | TABLE_SIDE_BOTTOM);
    }
    t = UsableTable(*table);
    for (TableCell& cell : t->cells) cell.flags &= static_cast<uint16_t>(~TC_SELECTED);
    return result;
}

// Moves the bottom of one row and shifts the rows after it. The height change is given in pixels
// and converted, while dx is used as it comes. An index outside the cell array returns 1 without a
// change.
int GrowTableRow(const TableViewContext& view, ObjectRecord* table, int cellIndex, int32_t dx, int32_t pixels) {
    if (!table) return 0;
    TableData* t = UsableTable(*table);
    if (!t || cellIndex < 0 || static_cast<size_t>(cellIndex) >= t->cells.size()) return 1;
    const int32_t d = view.PixelsToDoc(pixels);
    // Integer division on the row-major index: cell 7 in a table of 3 columns lies in row 2.
    const int row = cellIndex / t->columns;
    for (int c = 0; c < t->columns; ++c) {
        TableCell& cell = *CellAt(*t, c, row);
        cell.rect.bottom = Grow(cell.rect.bottom, d);
    }
    for (int r = row + 1; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c) OffsetTableCell(*CellAt(*t, c, r), dx, d);
    table->rect.bottom = Grow(table->rect.bottom, d);
    return 1;
}

namespace {

// A covered cell whose top was pushed past its bottom keeps no negative height.
void KeepUpright(TableCell& cell) {
    if (cell.rect.bottom < cell.rect.top) cell.rect.bottom = cell.rect.top;
}

// Row 0 anchors of vertical spans take a taller text inside their span: the covered rows give way.
void FitSpanAnchorsOfFirstRow(const TableViewContext& view, ObjectRecord& table) {
    // Works on collapsed spans, where an anchor is only as high as its own row. With rows of 100
    // and a text of 250, the anchor grows to 250, the first covered row shrinks to nothing and the
    // second keeps 250 to 300. The table's height does not change.
    TableData& t = *UsableTable(table);
    for (int c = 0; c < t.columns && t.rows > 1; ++c) {
        TableCell& anchor = *CellAt(t, c, 0);
        if (!CellHasText(anchor) || !(CellAt(t, c, 1)->flags & TC_MERGED_UP)) continue;
        const int64_t d = int64_t{view.TextHeight(*anchor.content)} - GetCellHeight(anchor);
        if (d <= 0) continue;
        const int last = GetSpanLastRow(table, c, 0);
        int found = -1;
        for (int r = 1; r <= last && found < 0; ++r)
            if (CellAt(t, c, r)->rect.bottom > int64_t{anchor.rect.bottom} + d) found = r;
        // If no covered row reaches past the needed bottom, the anchor takes the whole span and
        // stops there.
        anchor.rect.bottom = found >= 0 ? Grow(anchor.rect.bottom, d) : CellAt(t, c, last)->rect.bottom;
        for (int r = 1; r <= (found >= 0 ? found : last); ++r) {
            TableCell& covered = *CellAt(t, c, r);
            covered.rect.top = anchor.rect.bottom;
            KeepUpright(covered);
        }
    }
}

// Measures from the top of the cell to the bottom of the last row it covers, so text may use the
// whole span.
int64_t SpanHeight(const ObjectRecord& table, const TableData& t, int c, int r) {
    return int64_t{CellAt(t, c, GetSpanLastRow(table, c, r))->rect.bottom} - CellAt(t, c, r)->rect.top;
}

}  // namespace

int GrowTableRowsToFitText(const TableViewContext& view, ObjectRecord* table) {
    if (!table) return 0;
    if (!UsableTable(*table)) return 1;
    // Spans must be collapsed first, because the growth below works with the height of single
    // rows.
    NormaliseTable(table, true, false);
    TableData& t = *UsableTable(*table);
    const int32_t lastBottom = t.cells.back().rect.bottom;
    FitSpanAnchorsOfFirstRow(view, *table);
    // Starting value for a row without text. It also bounds the growth: a shortage of 100000 or
    // more is skipped.
    constexpr int64_t kNone = 100000;
    for (int r = 0; r < t.rows; ++r) {
        int64_t deficit = -kNone, textHeight = 0;
        for (int c = 0; c < t.columns; ++c) {
            const TableCell& cell = *CellAt(t, c, r);
            if (!CellHasText(cell)) continue;
            const int64_t h = view.TextHeight(*cell.content);
            const int64_t d = h - SpanHeight(*table, t, c, r);
            // The text with the largest shortage sets both the growth and the height that the
            // row's other cells are compared with.
            if (d > deficit) deficit = d, textHeight = h;
        }
        if (deficit <= 0 || deficit >= kNone) continue;
        for (int c = 0; c < t.columns; ++c) {
            TableCell& cell = *CellAt(t, c, r);
            // Covered cells are handled through their anchor, and cells whose span already holds
            // the tallest needed text stay as they are.
            if ((cell.flags & TC_MERGED_UP) || SpanHeight(*table, t, c, r) >= textHeight) continue;
            cell.rect.bottom = Grow(cell.rect.bottom, deficit);
            // Below it, covered cells move along; the first cell that has the room takes the growth.
            for (int below = r + 1; below < t.rows; ++below) {
                TableCell& next = *CellAt(t, c, below);
                if (next.flags & TC_MERGED_UP) {
                    OffsetTableCell(next, 0, ClampToInt(deficit));
                    continue;
                }
                // The comparison is strict, so the cell keeps some height. With a shortage of 20,
                // a cell of 50 shrinks to 30 and the push stops; a cell of 20 moves down whole and
                // the next one is tried.
                if (GetCellHeight(next) > deficit) {
                    next.rect.top = Grow(next.rect.top, deficit);
                    break;
                }
                OffsetTableCell(next, 0, ClampToInt(deficit));
            }
        }
    }
    // The last cell moves only if no row below absorbed the growth; just that difference is added
    // to the table's outer height.
    const int32_t grown = t.cells.back().rect.bottom;
    if (grown != lastBottom) {
        table->rect.bottom = Grow(table->rect.bottom, int64_t{grown} - lastBottom);
        NormaliseTable(table, false, true);
    }
    return 1;
}

int DistributeTableColumns(ObjectRecord* table, const CellRange& range) {
    if (!table || !UsableTable(*table)) return 0;
    // A refused range returns before the table is normalised or its geometry updated.
    if (OnColumns(*table, [&] { return Distribute(*table, Transposed(range)); }) == 0) return 0;
    NormaliseTable(table, true, true);
    UpdateObjectGeometry(*table, true, true);
    return 1;
}

int DistributeTableRows(ObjectRecord* table, const CellRange& range) {
    if (!table || !UsableTable(*table)) return 0;
    if (Distribute(*table, range) == 0) return 0;
    NormaliseTable(table, true, true);
    UpdateObjectGeometry(*table, true, true);
    return 1;
}

namespace {

// Runs a grid edit on the current table's selection box, bracketed by the normalisations.
template <class F>
int OnSelection(const TableViewContext& view, F&& edit) {
    // Takes the view's current table only, without GetCurrentTable's fallback to an edited text
    // object. The result is that of the edit; 0 also means there was no table or selection.
    ObjectRecord* table = view.currentTable;
    CellRange box;
    if (!table || table->kind != 18 || !GetTableSelection(*table, view.editedCell, box)) return 0;
    NormaliseTable(table, true, false);
    const int result = edit(*table, box);
    NormaliseTable(table, false, true);
    return result;
}

}  // namespace

int InsertRowsAtSelection(const TableViewContext& view, bool below) {
    return OnSelection(view, [&](ObjectRecord& table, CellRange& box) {
        // The point stays empty because the copying path does not read it; the side flag decides
        // which copy of the rows is emptied.
        return InsertTableRows(view, &table, box, {}, TABLE_EDIT_COPY | (below ? TABLE_SIDE_BOTTOM : TABLE_SIDE_TOP));
    });
}

int InsertColumnsAtSelection(const TableViewContext& view, bool right) {
    return OnSelection(view, [&](ObjectRecord& table, CellRange& box) {
        return InsertTableColumns(view, &table, box, {}, TABLE_EDIT_COPY | (right ? TABLE_SIDE_RIGHT : TABLE_SIDE_LEFT));
    });
}

int DeleteSelectedRows(const TableViewContext& view) {
    return OnSelection(view, [](ObjectRecord& table, CellRange& box) {
        // Passing false lets the table shrink by the height of the removed rows.
        return DeleteTableRows(&table, box, TABLE_EDIT_COPY, false);
    });
}

int DeleteSelectedColumns(const TableViewContext& view) {
    return OnSelection(view, [](ObjectRecord& table, CellRange& box) {
        return DeleteTableColumns(&table, box, TABLE_EDIT_COPY, false);
    });
}

int MergeSelectedCells(const TableViewContext& view) {
    return OnSelection(view, [](ObjectRecord& table, CellRange& box) { return MergeTableCells(&table, box); });
}

// Does not go through OnSelection, because SplitTableCell has to read the cell's rectangle before
// the spans are collapsed. It collapses them itself, so only the expanding step is left to do
// here.
int SplitSelectedTableCell(const TableViewContext& view) {
    ObjectRecord* table = view.currentTable;
    CellRange box;
    if (!table || table->kind != 18 || !GetTableSelection(*table, view.editedCell, box)) return 0;
    const int result = SplitTableCell(view, table, box.firstColumn, box.firstRow);
    NormaliseTable(table, false, true);
    UpdateObjectGeometry(*table, true, true);
    return result;
}

}  // namespace geometry
