/*
 * Turns pen, eraser and mouse input over a table into edits of its grid lines. Strokes are
 * classified by angle and length and matched to a column or row boundary; the eraser picks the
 * closest line near a point; borders are hit-tested, limited and dragged. Points and table.rect
 * share one coordinate system, while each cell rect is relative to the table's top-left corner, so
 * code crossing between them adds or subtracts that corner. A grid line is stored as a flag on the
 * cell to its right or below it. Pixel tolerances are converted through the view, and row drags
 * reuse the column code on a transposed table.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/pointmath.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/tabletools.h"
#include "geometry/src/table_impl.h"

namespace geometry {

namespace {

constexpr int32_t kBorderPixels = 4;
constexpr int32_t kMatchPixels = 5;
constexpr int32_t kEraserPixels = 8;
// This is 1800 / pi, so a half turn of pi radians becomes 1800 tenths of a degree.
constexpr double kTenthsPerRadian = 572.9579143313326;

// Direction of (dx, dy) in tenths of a degree folded onto 0..1799: 0..899 falls to the right on the
// screen, 900..1799 rises. atan2 keeps a vertical stroke (dx = 0) defined.
int StrokeAngle(int64_t dx, int64_t dy) {
    // Opposite directions must give the same angle: a stroke drawn leftwards gives about 1800,
    // which folds to 0 just like one drawn rightwards, and -450 folds to 1350.
    const int a = TruncToInt(std::atan2(double(dy), double(dx)) * kTenthsPerRadian);
    return ((a + 3600) % 1800 + 1800) % 1800;
}

RECT BlockRect(const ObjectRecord& table, POINT p, CellRange& block) {
    GetTableCellRange(table, p, p, block, true);
    return GetCellRangeRect(table, block);
}

// Widening the first operand to 64 bits makes the subtraction 64-bit too, so coordinates at
// opposite ends of the int32 range don't overflow.
int64_t Span(int32_t a, int32_t b) {
    return std::llabs(int64_t{a} - b);
}

int32_t Distance(int64_t v) {
    return ClampToInt(std::llabs(v));
}

}  // namespace

// Compares the stroke's angle with that of the diagonal of the block under p0. Horizontal and
// vertical strokes are straightened by overwriting p1, and this change reaches the caller even
// when the stroke is then rejected as too short. p0 is not changed.
int ClassifyPenStroke(const ObjectRecord& table, POINT& p0, POINT& p1) {
    if (!UsableTable(table)) return kStrokeNone;
    const int o = StrokeAngle(int64_t{p1.x} - p0.x, int64_t{p1.y} - p0.y);
    CellRange block;
    const RECT b = BlockRect(table, p0, block);
    const int u = StrokeAngle(int64_t{b.right} - b.left, int64_t{b.bottom} - b.top);
    const int w = 1800 - u;
    int code;
    // The limits lie halfway between each axis and the diagonal. For a square block u is 450 and w
    // is 1350: 225..675 is diagonal down, 1125..1575 diagonal up, 676..1124 vertical, and the rest
    // horizontal. The diagonal tests must come first, because the vertical range u/2..(w+900)/2
    // also covers the diagonal-down one.
    if (u / 2 <= o && o <= (u + 900) / 2) {
        code = kStrokeDiagDown;
    } else if ((w + 900) / 2 <= o && o <= (w + 1800) / 2) {
        code = kStrokeDiagUp;
    } else if (u / 2 <= o && o <= (w + 900) / 2) {
        p1.x = p0.x;
        // The suffix names the block side nearer to the starting point; a point exactly in the
        // middle counts as left, or as high in the horizontal case.
        code = int64_t{b.right} - p0.x < int64_t{p0.x} - b.left ? kStrokeVerticalRight : kStrokeVerticalLeft;
    } else {
        p1.y = p0.y;
        code = int64_t{b.bottom} - p0.y < int64_t{p0.y} - b.top ? kStrokeHorizontalLow : kStrokeHorizontalHigh;
    }
    return PenStrokeLongEnough(table, p0, p1, code) ? code : kStrokeNone;
}

// A stroke must cover at least half of the block's width, height or diagonal, depending on its
// code. In a block 200 wide, a horizontal stroke of 100 passes and one of 99 doesn't. Unknown
// codes, kStrokeNone among them, fail.
bool PenStrokeLongEnough(const ObjectRecord& table, POINT p0, POINT p1, int code) {
    CellRange block;
    const RECT b = BlockRect(table, p0, block);
    const double w = double(b.right) - b.left, h = double(b.bottom) - b.top;
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    switch (code) {
        case kStrokeHorizontalLow:
        case kStrokeHorizontalHigh:
            return std::abs(dx) >= w / 2;
        case kStrokeVerticalRight:
        case kStrokeVerticalLeft:
            return std::abs(dy) >= h / 2;
        case kStrokeDiagDown:
        case kStrokeDiagUp:
            return std::hypot(dx, dy) >= std::hypot(w, h) / 2;
        default:
            return false;
    }
}

// Returns 1 for a column boundary, 2 for a row boundary and 0 for no match. Diagonal codes also
// return 1 but leave range as it was. On a match only the column pair or the row pair of range is
// written, and the index can equal the column or row count, meaning the far edge of the table.
int MatchGridLine(const TableViewContext& view, const ObjectRecord& table, POINT p0, POINT p1, int code,
                  CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    if (code == kStrokeDiagDown || code == kStrokeDiagUp) return 1;
    // Boundary k lies at the left of column (row) k; the last one at the right of the last.
    auto best = [&](bool columns, int32_t a, int32_t b) {
        const int n = columns ? t->columns : t->rows;
        int found = -1;
        int64_t score = 0;
        for (int k = 0; k <= n; ++k) {
            const TableCell& cell = columns ? *CellAt(*t, std::min(k, n - 1), 0) : *CellAt(*t, 0, std::min(k, n - 1));
            const int64_t edge = int64_t{columns ? table.rect.left : table.rect.top} +
                                 (k < n ? (columns ? cell.rect.left : cell.rect.top)
                                        : (columns ? cell.rect.right : cell.rect.bottom));
            const int64_t s = int64_t{view.DocToPixels(Distance(a - edge))} + view.DocToPixels(Distance(b - edge));
            if (found < 0 || s < score) found = k, score = s;
        }
        return score < kMatchPixels ? found : -1;
    };
    // The vertical test runs first, so a stroke shorter than the tolerance in both directions is
    // matched against columns only; a miss there returns 0 without trying the rows.
    if (view.DocToPixels(Distance(int64_t{p1.x} - p0.x)) < kMatchPixels) {
        const int k = best(true, p0.x, p1.x);
        if (k < 0) return 0;
        range.firstColumn = range.lastColumn = k;
        return 1;
    }
    if (view.DocToPixels(Distance(int64_t{p1.y} - p0.y)) < kMatchPixels) {
        const int k = best(false, p0.y, p1.y);
        if (k < 0) return 0;
        range.firstRow = range.lastRow = k;
        return 2;
    }
    return 0;
}

// Returns 1 for the top edge of the range and 2 for the bottom edge, negated when that edge is
// also the table's outer border, and 0 when neither is near. The top wins if both are. distance is
// edge minus point, so it is positive when the point lies above the edge, and it stays unwritten
// on 0.
int HorizontalBorderNear(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p,
                         int32_t& distance) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    const RECT r = GetCellRangeRect(table, range);
    const int64_t near = view.PixelsToDoc(kBorderPixels);
    if (Span(r.top, p.y) <= near) {
        distance = ClampToInt(int64_t{r.top} - p.y);
        return range.firstRow <= 0 ? -1 : 1;
    }
    if (Span(r.bottom, p.y) <= near) {
        distance = ClampToInt(int64_t{r.bottom} - p.y);
        return range.lastRow >= t->rows - 1 ? -2 : 2;
    }
    return 0;
}

// Uses the same codes and sign rule as HorizontalBorderNear, with left as 1 and right as 2. A
// range with a negative last column or row gives 0.
int VerticalBorderNear(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p,
                       int32_t& distance) {
    const TableData* t = UsableTable(table);
    if (!t || range.lastColumn < 0 || range.lastRow < 0) return 0;
    const RECT r = GetCellRangeRect(table, range);
    const int64_t near = view.PixelsToDoc(kBorderPixels);
    if (Span(r.left, p.x) <= near) {
        distance = ClampToInt(int64_t{r.left} - p.x);
        return range.firstColumn <= 0 ? -1 : 1;
    }
    if (Span(r.right, p.x) <= near) {
        distance = ClampToInt(int64_t{r.right} - p.x);
        return range.lastColumn >= t->columns - 1 ? -2 : 2;
    }
    return 0;
}

namespace {

// Returns 0 when the point isn't near the diagonal, so a distance that truncates to 0 is reported
// as 1 to keep a direct hit distinct from a miss. Line and point are both shifted to
// table-relative coordinates, which leaves the distance between them unchanged.
int32_t DiagonalDistance(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p,
                         bool down) {
    RECT r = GetCellRangeRect(table, range);
    OffsetArea(r, -table.rect.left, -table.rect.top);
    const POINT q{ClampToInt(int64_t{p.x} - table.rect.left), ClampToInt(int64_t{p.y} - table.rect.top)};
    const POINT a = down ? POINT{r.left, r.top} : POINT{r.left, r.bottom};
    const POINT b = down ? POINT{r.right, r.bottom} : POINT{r.right, r.top};
    const int32_t d = std::abs(TruncToInt(base::GetDistanceFromLine(a, b, q)));
    if (d >= view.PixelsToDoc(kBorderPixels)) return 0;
    return d == 0 ? 1 : d;
}

}  // namespace

int32_t DiagonalDownDistance(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p) {
    return DiagonalDistance(view, table, range, p, true);
}

int32_t DiagonalUpDistance(const TableViewContext& view, const ObjectRecord& table, const CellRange& range, POINT p) {
    return DiagonalDistance(view, table, range, p, false);
}

// Returns 2 for a horizontal line, 1 for a vertical one, 0x10 or 0x20 for the down or up diagonal,
// and 0 for none; EraseTableLine takes the same codes. Candidates are tried in the order
// horizontal, vertical, down, up, and a later one must be strictly closer to win. range becomes
// the single cell that carries the line's flag.
int PickEraserLine(const TableViewContext& view, const ObjectRecord& table, POINT& p, CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    CellRange block;
    GetTableCellRange(table, p, p, block, true);
    int32_t best = view.PixelsToDoc(kEraserPixels);
    const int32_t pixel = view.PixelsToDoc(1);
    int code = 0;
    POINT moved = p;
    // The cell past the line: the point moved one pixel beyond it when it lies before the line.
    auto after = [&](POINT q, int32_t d, bool vertical) {
        // With the point at y = 100, a border at 103 and a pixel worth 1 unit, d is 3 and the
        // probe moves to 104, inside the next cell. With d at or below 0 the point is already on
        // or past the line and stays put.
        if (d > 0) (vertical ? q.x : q.y) = ClampToInt(int64_t{vertical ? q.x : q.y} + pixel + d);
        return GetTableCellAt(table, q);
    };
    int32_t d = 0;
    if (HorizontalBorderNear(view, table, block, p, d) != 0) {
        const POINT cell = after(p, d, false);
        if (cell.x >= 0 && (CellAt(*t, cell.x, cell.y)->flags & TC_TOP_LINE) && std::abs(d) < best) {
            best = std::abs(d);
            code = 2;
            range = {cell.x, cell.y, cell.x, cell.y};
            // A straight line snaps the caller's point onto itself. If a diagonal wins later,
            // moved is set back to p so that this snap is dropped.
            moved = {p.x, ClampToInt(int64_t{p.y} + d)};
        }
    }
    if (VerticalBorderNear(view, table, block, p, d) != 0) {
        const POINT cell = after(p, d, true);
        if (cell.x >= 0 && (CellAt(*t, cell.x, cell.y)->flags & TC_LEFT_LINE) && std::abs(d) < best) {
            best = std::abs(d);
            code = 1;
            range = {cell.x, cell.y, cell.x, cell.y};
            moved = {ClampToInt(int64_t{p.x} + d), p.y};
        }
    }
    const TableCell& first = *CellAt(*t, std::max(0, block.firstColumn), std::max(0, block.firstRow));
    if (first.flags & TC_DIAG_DOWN)
        if (const int32_t dd = DiagonalDownDistance(view, table, block, p); dd > 0 && dd < best) {
            best = dd;
            code = 0x10;
            range = {block.firstColumn, block.firstRow, block.firstColumn, block.firstRow};
            moved = p;
        }
    if (first.flags & TC_DIAG_UP)
        if (const int32_t dd = DiagonalUpDistance(view, table, block, p); dd > 0 && dd < best) {
            code = 0x20;
            range = {block.firstColumn, block.firstRow, block.firstColumn, block.firstRow};
            moved = p;
        }
    p = moved;
    return code;
}

// Clears the line's flag on the cells in box, then merges neighbours that no line separates any
// more. A diagonal affects one cell and merges nothing. The selection flag is cleared on all cells
// whatever the code.
void EraseTableLine(ObjectRecord& table, const CellRange& box, int code) {
    TableData* t = UsableTable(table);
    if (!t) return;
    NormaliseTable(&table, true, false);
    if (code == 0x10 || code == 0x20) {
        int32_t c = box.firstColumn, r = box.firstRow;
        ClampTableCell(table, c, r);
        CellAt(*t, c, r)->flags &= static_cast<uint16_t>(~(code == 0x10 ? TC_DIAG_DOWN : TC_DIAG_UP));
    } else if (code == 1 || code == 2) {
        const bool vertical = code == 1;
        const uint16_t bit = vertical ? TC_LEFT_LINE : TC_TOP_LINE;
        const int from = std::max(0, vertical ? box.firstRow : box.firstColumn);
        const int to = std::min((vertical ? t->rows : t->columns) - 1, vertical ? box.lastRow : box.lastColumn);
        const int at = vertical ? box.firstColumn : box.firstRow;
        auto cell = [&](int k) { return vertical ? CellAt(*t, at, k) : CellAt(*t, k, at); };
        // All flags are cleared before any merge is tried, because the check below reads the line
        // flags of a whole block; a segment still waiting to be cleared would count as an inner
        // line and stop the merge.
        for (int k = from; k <= to; ++k)
            if (TableCell* c = cell(k)) c->flags &= static_cast<uint16_t>(~bit);
        for (int k = from; k <= to; ++k) {
            if (!cell(k)) continue;
            CellRange block = vertical ? CellRange{at, k, at, k} : CellRange{k, at, k, at};
            ExpandRangeToLines(table, block);
            bool inner = false;
            table_detail::ForRange(*t, block, [&](const TableCell& c, int column, int row) {
                // Left flags in the block's first column and top flags in its first row are its
                // own outline, so only lines further in count. One remaining inner line means the
                // area isn't a plain rectangle of open cells, and it stays unmerged.
                if ((column > block.firstColumn && (c.flags & TC_LEFT_LINE)) ||
                    (row > block.firstRow && (c.flags & TC_TOP_LINE)))
                    inner = true;
            });
            if (!inner) MergeTableCells(&table, block);
        }
    }
    for (TableCell& cell : t->cells) cell.flags &= static_cast<uint16_t>(~TC_SELECTED);
    NormaliseTable(&table, false, true);
}

// Returns 30 on an inner horizontal border, 31 on an inner vertical one, 21 elsewhere inside the
// table and 0 for no hit. A band of the border tolerance along the table's outline counts as
// outside. Where two borders cross, the horizontal one wins.
int HitTestTable(const TableViewContext& view, const ObjectRecord& table, POINT p, bool selectingFromText) {
    if (selectingFromText || !UsableTable(table)) return 0;
    const int32_t near = view.PixelsToDoc(kBorderPixels);
    const RECT& f = table.rect;
    if (!(int64_t{f.left} + near < p.x && p.x < int64_t{f.right} - near && int64_t{f.top} + near < p.y &&
          p.y < int64_t{f.bottom} - near))
        return 0;
    CellRange block;
    if (GetTableCellRange(table, p, p, block, true) == 0) return 0;
    int32_t d = 0;
    if (HorizontalBorderNear(view, table, block, p, d) > 0) return 30;
    if (VerticalBorderNear(view, table, block, p, d) > 0) return 31;
    return 21;
}

// Records the border at the left (or top) of the block under p. The index for the other direction
// is set to 0, so GetTableBorderDragLimits must be given the same mode to read the right one.
void GetTableBorderDrag(const ObjectRecord& table, POINT p, uint32_t mode, TableBorderDrag& drag) {
    GetTableCellRange(table, p, p, drag.block, true);
    const TableData* t = UsableTable(table);
    const bool columns = mode & (kDragColumnPicked | kDragColumnMoved);
    drag.column = columns ? drag.block.firstColumn : 0;
    drag.row = columns ? 0 : drag.block.firstRow;
    drag.lastColumn = t ? t->columns - 1 : 0;
    drag.lastRow = t ? t->rows - 1 : 0;
}

// Computes how far the border may travel, as a rectangle covering the table's full extent in the
// other direction. Returns 0 and leaves limits alone when the border is the table's first edge or
// there is no room. drag must describe the table in its current shape.
int GetTableBorderDragLimits(const ObjectRecord& table, const TableBorderDrag& drag, uint32_t mode, RECT& limits) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    const bool columns = mode & (kDragColumnPicked | kDragColumnMoved);
    const int border = columns ? drag.column : drag.row;
    if (border <= 0) return 0;
    const RECT& last = t->cells.back().rect;
    const RECT& first = t->cells.front().rect;
    int64_t lo = int64_t{columns ? first.left : first.top} - kBorderReach;
    int64_t hi = int64_t{columns ? last.right : last.bottom} + kBorderReach;
    const bool within = mode & kDragWithinSpan;
    const int from = within ? (columns ? drag.block.firstRow : drag.block.firstColumn) : 0;
    const int to = within ? (columns ? drag.block.lastRow : drag.block.lastColumn) : (columns ? t->rows : t->columns) - 1;
    for (int k = std::max(0, from); k <= to && k < (columns ? t->rows : t->columns); ++k) {
        // Row edits read the table as if transposed: (border, k) is the cell at the border.
        const int c = columns ? border : k, r = columns ? k : border;
        // Where a merged span runs across the border, that row or column has no edge to move and
        // so sets no limit.
        if (CellAt(*t, c, r)->flags & (columns ? TC_MERGED_LEFT : TC_MERGED_UP)) continue;
        if (columns) {
            const int before = GetSpanFirstColumn(table, c - 1, r);
            const int after = GetSpanLastColumn(table, c, r);
            // The tightest row decides. If the spans beside the border cover 100..300 and 300..500
            // in one row and 200..300 and 300..400 in another, the range becomes 200..400 before
            // the kMinSplitPart margins are taken off.
            lo = std::max<int64_t>(lo, CellAt(*t, before, r)->rect.left);
            hi = std::min<int64_t>(hi, CellAt(*t, after, r)->rect.right);
        } else {
            const int before = std::max(0, GetSpanFirstRow(table, c, r - 1));
            const int after = GetSpanLastRow(table, c, r);
            lo = std::max<int64_t>(lo, CellAt(*t, c, before)->rect.top);
            hi = std::min<int64_t>(hi, CellAt(*t, c, after)->rect.bottom);
        }
    }
    lo += kMinSplitPart;
    hi -= kMinSplitPart;
    if (lo >= hi) return 0;
    const int64_t origin = columns ? table.rect.left : table.rect.top;
    if (columns)
        limits = {ClampToInt(origin + lo), table.rect.top, ClampToInt(origin + hi), table.rect.bottom};
    else
        limits = {table.rect.left, ClampToInt(origin + lo), table.rect.right, ClampToInt(origin + hi)};
    return 1;
}

// A border that is whole in each row is moved by rewriting the cell edges. If only some rows
// should move, a new column is split in at the target and the strip between old and new border is
// merged to the proper side in those rows. The target is written as given, so it must already lie
// within the drag limits.
void MoveTableColumnBorder(const TableViewContext& view, ObjectRecord& table, POINT from, POINT to, uint32_t mode) {
    TableData* t = UsableTable(table);
    if (!t) return;
    CellRange block;
    GetTableCellRange(table, from, from, block, true);
    const int c = block.firstColumn;
    if (c <= 0) return;
    const int32_t x = ClampToInt(int64_t{to.x} - table.rect.left);
    bool covered = false;
    for (int r = 0; r < t->rows; ++r) covered = covered || (CellAt(*t, c, r)->flags & TC_MERGED_LEFT);
    auto dirty = [](TableCell& cell) {
        if (cell.content) cell.flags |= TC_TEXT_DIRTY;
    };
    if (!(mode & kDragWithinSpan) && !covered) {
        for (int r = 0; r < t->rows; ++r) {
            // Both cells sharing the border get the same x, so no gap or overlap appears between
            // them.
            CellAt(*t, c - 1, r)->rect.right = x;
            CellAt(*t, c, r)->rect.left = x;
            dirty(*CellAt(*t, c - 1, r));
            dirty(*CellAt(*t, c, r));
        }
        return;
    }
    for (TableCell& cell : t->cells) cell.flags &= static_cast<uint16_t>(~TC_MARKED);
    for (int r = 0; r < t->rows; ++r) {
        // A drag within a span moves just the block's rows; otherwise the rows where the border
        // really exists move, and those merged across it stay as they are.
        const bool move = (mode & kDragWithinSpan) ? (r >= block.firstRow && r <= block.lastRow)
                                                   : !(CellAt(*t, c, r)->flags & TC_MERGED_LEFT);
        if (move) CellAt(*t, 0, r)->flags |= TC_MARKED;
    }
    // The marks are copied out before the insertion changes the table, and the loop below reads
    // this copy rather than the flags.
    std::vector<bool> marked;
    for (int r = 0; r < t->rows; ++r) marked.push_back(CellAt(*t, 0, r)->flags & TC_MARKED);
    const bool right = x > CellAt(*t, c, 0)->rect.left;
    CellRange split{};
    if (InsertTableColumns(view, &table, split, to, TABLE_EDIT_SPLIT | (right ? TABLE_SIDE_LEFT : TABLE_SIDE_RIGHT)) != 1)
        return;
    t = UsableTable(table);
    const int nb = split.firstColumn;
    // The old border column moved one place right when the new one went in before it.
    const int old = nb <= c ? c + 1 : c;
    for (int r = 0; r < t->rows && r < static_cast<int>(marked.size()); ++r) {
        if (!marked[static_cast<size_t>(r)]) continue;
        if (right) {
            // Moving right, the strip joins the column on its left: with c = 2 and nb = 3, column
            // 2 takes over column 1's cell data, keeps its own rect and is merged into it, so the
            // visible border is now at column 3.
            for (int k = old; k < nb; ++k) {
                TableCell& cell = *CellAt(*t, k, r);
                const RECT keep = cell.rect;
                cell = *CellAt(*t, k - 1, r);
                cell.rect = keep;
                FreeTableCell(cell);
                MergeCellIntoLeft(*t, k, r);
            }
        } else {
            // Moving left, the strip joins the old column on its right: with c = 2 and nb = 2, old
            // is 3, and merging column 3 into column 2 makes the cell start at the new border.
            for (int k = old; k > nb; --k) MergeCellIntoLeft(*t, k, r);
        }
    }
    for (TableCell& cell : t->cells) {
        cell.flags &= static_cast<uint16_t>(~TC_MARKED);
        dirty(cell);
    }
}

void MoveTableRowBorder(const TableViewContext& view, ObjectRecord& table, POINT from, POINT to, uint32_t mode) {
    if (!UsableTable(table)) return;
    // The table is transposed and the points' x and y are swapped, so the row border is handled as
    // a column border. The second transpose must follow on each outcome, including when the column
    // code returns early. mode passes through unchanged because that code reads only
    // kDragWithinSpan.
    table_detail::Transpose(table);
    MoveTableColumnBorder(view, table, {from.y, from.x}, {to.y, to.x}, mode);
    table_detail::Transpose(table);
}

// Returns false and leaves out alone for a click without movement. Otherwise the rectangle grows
// only right and down from start: a drag to the left or upwards gives the minimum size
// kMinSplitPart in that direction instead of extending past start.
bool TableRectFromBand(POINT start, POINT end, RECT& out) {
    if (start.x == end.x && start.y == end.y) return false;
    end.x = ClampToInt(std::max<int64_t>(end.x, int64_t{start.x} + kMinSplitPart));
    end.y = ClampToInt(std::max<int64_t>(end.y, int64_t{start.y} + kMinSplitPart));
    out = {start.x, start.y, end.x, end.y};
    NormalizeRect(out);
    return true;
}

}  // namespace geometry
