#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "docmodel/object_ops.h"
#include "geometry/geomath.h"
#include "geometry/numeric.h"
#include "geometry/objectgeometry.h"
#include "geometry/table.h"
#include "geometry/src/table_impl.h"

namespace geometry {

using table_detail::ForRange;

namespace {

// The edited-cell index lives at record offset 112, inside the stored kind area (which starts at 80).
constexpr size_t kEditedCellPlace = 112 - 80;

bool Has(const TableData& t, int c, int r, uint16_t bits) {
    const TableCell* cell = CellAt(t, c, r);
    return cell && (cell->flags & bits) != 0;
}

RECT Moved(RECT r, int32_t dx, int32_t dy) {
    OffsetArea(r, dx, dy);
    return r;
}

}  // namespace

TableData* UsableTable(ObjectRecord& table) {
    return const_cast<TableData*>(UsableTable(static_cast<const ObjectRecord&>(table)));
}

const TableData* UsableTable(const ObjectRecord& table) {
    const auto* t = table.as<TableData>();
    if (!t || t->columns <= 0 || t->rows <= 0) return nullptr;
    if (t->cells.size() != static_cast<size_t>(t->columns) * static_cast<size_t>(t->rows)) return nullptr;
    return t;
}

TableCell* CellAt(TableData& t, int column, int row) {
    return const_cast<TableCell*>(CellAt(static_cast<const TableData&>(t), column, row));
}

const TableCell* CellAt(const TableData& t, int column, int row) {
    if (column < 0 || row < 0 || column >= t.columns || row >= t.rows) return nullptr;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(t.columns) + static_cast<size_t>(column);
    return i < t.cells.size() ? &t.cells[i] : nullptr;
}

int32_t GetTableEditedCell(const ObjectRecord& table) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | table.areaPlain[kEditedCellPlace + static_cast<size_t>(i)];
    return static_cast<int32_t>(v);
}

void SetTableEditedCell(ObjectRecord& table, int32_t index) {
    const auto v = static_cast<uint32_t>(index);
    for (size_t i = 0; i < 4; ++i) table.areaPlain[kEditedCellPlace + i] = static_cast<uint8_t>(v >> (8 * i));
}

int TableRangeAllHave(const ObjectRecord& table, const CellRange& range, uint16_t bits) {
    const TableData* t = UsableTable(table);
    if (!t) return 1;
    bool all = true;
    ForRange(*t, range, [&](const TableCell& cell, int, int) { all = all && (cell.flags & bits) != 0; });
    return all ? 1 : 0;
}

int SetTableRangeFlags(ObjectRecord& table, const CellRange& range, uint16_t bits) {
    if (TableData* t = UsableTable(table))
        ForRange(*t, range, [&](TableCell& cell, int, int) { cell.flags |= bits; });
    return 1;
}

int MaskTableRangeFlags(ObjectRecord& table, const CellRange& range, uint16_t mask) {
    if (TableData* t = UsableTable(table))
        ForRange(*t, range, [&](TableCell& cell, int, int) { cell.flags &= mask; });
    return 1;
}

void ClampTableCell(const ObjectRecord& table, int32_t& column, int32_t& row) {
    const TableData* t = UsableTable(table);
    const int32_t lastColumn = t ? t->columns - 1 : 0, lastRow = t ? t->rows - 1 : 0;
    column = std::clamp(column, 0, lastColumn);
    row = std::clamp(row, 0, lastRow);
}

int CountRangeCells(const ObjectRecord& table, const CellRange& range) {
    const int64_t w = std::llabs(int64_t{range.lastColumn} - range.firstColumn) + 1;
    const int64_t h = std::llabs(int64_t{range.lastRow} - range.firstRow) + 1;
    if (w == 1 && h == 1) return 1;
    int64_t n = w * h;
    if (const TableData* t = UsableTable(table)) {
        const CellRange box{std::min(range.firstColumn, range.lastColumn), std::min(range.firstRow, range.lastRow),
                            std::max(range.firstColumn, range.lastColumn), std::max(range.firstRow, range.lastRow)};
        ForRange(*t, box, [&](const TableCell& cell, int, int) {
            if (cell.flags & TC_COVERED) --n;
        });
    }
    return static_cast<int>(std::clamp<int64_t>(n, 1, INT32_MAX));
}

bool CellHasText(const TableCell& cell) {
    return cell.content && cell.content->kind == 15;
}

int CountRangeTextCells(const ObjectRecord& table, const CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    int n = 0;
    ForRange(*t, range, [&](const TableCell& cell, int, int) { n += CellHasText(cell) ? 1 : 0; });
    return n;
}

int GetSpanFirstColumn(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t || column < 0) return 0;
    for (int c = std::min(column, t->columns - 1); c >= 0; --c)
        if (!Has(*t, c, row, TC_MERGED_LEFT)) return c;
    return 0;
}

int GetSpanFirstRow(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (row < 0) return row;
    if (!t) return -1;
    for (int r = std::min(row, t->rows - 1); r >= 0; --r)
        if (!Has(*t, column, r, TC_MERGED_UP)) return r;
    return -1;
}

int GetSpanLastColumn(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return column;
    int c = column;
    while (c + 1 < t->columns && Has(*t, c + 1, row, TC_MERGED_LEFT)) ++c;
    return c;
}

int GetSpanLastRow(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return row;
    int r = row;
    while (r + 1 < t->rows && Has(*t, column, r + 1, TC_MERGED_UP)) ++r;
    return r;
}

int FindLeftLineColumn(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return -1;
    for (int c = std::min(column, t->columns - 1); c >= 0; --c)
        if (Has(*t, c, row, TC_LEFT_LINE)) return c;
    return -1;
}

int FindRightLineColumn(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return column;
    for (int c = std::max(column + 1, 0); c < t->columns; ++c)
        if (Has(*t, c, row, TC_LEFT_LINE)) return c - 1;
    return t->columns - 1;
}

int FindTopLineRow(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return -1;
    for (int r = std::min(row, t->rows - 1); r >= 0; --r)
        if (Has(*t, column, r, TC_TOP_LINE)) return r;
    return -1;
}

int FindBottomLineRow(const ObjectRecord& table, int column, int row) {
    const TableData* t = UsableTable(table);
    if (!t) return row;
    for (int r = std::max(row + 1, 0); r < t->rows; ++r)
        if (Has(*t, column, r, TC_TOP_LINE)) return r - 1;
    return t->rows - 1;
}

int ExpandRangeToLines(const ObjectRecord& table, CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return 1;
    // Each pass can only widen the range within the grid, so the loop ends.
    for (bool changed = true; changed;) {
        CellRange next = range;
        ForRange(*t, range, [&](const TableCell&, int c, int r) {
            next.firstColumn = std::max(0, std::min(next.firstColumn, FindLeftLineColumn(table, c, r)));
            next.lastColumn = std::max(next.lastColumn, FindRightLineColumn(table, c, r));
            next.firstRow = std::max(0, std::min(next.firstRow, FindTopLineRow(table, c, r)));
            next.lastRow = std::max(next.lastRow, FindBottomLineRow(table, c, r));
        });
        changed = !(next == range);
        range = next;
    }
    return 1;
}

POINT GetTableCellAt(const ObjectRecord& table, POINT p) {
    const TableData* t = UsableTable(table);
    const RECT& f = table.rect;
    if (!t || !(f.left < p.x && p.x < f.right && f.top < p.y && p.y < f.bottom)) return {-1, -1};
    const TableCell& last = t->cells.back();
    int32_t x = ClampToInt(int64_t{p.x} - f.left), y = ClampToInt(int64_t{p.y} - f.top);
    if (x >= last.rect.right) x = ClampToInt(int64_t{last.rect.right} - 1);
    if (y >= last.rect.bottom) y = ClampToInt(int64_t{last.rect.bottom} - 1);
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c) {
            const RECT& cr = CellAt(*t, c, r)->rect;
            if (cr.left <= x && x < cr.right && cr.top <= y && y < cr.bottom) return {c, r};
        }
    return {0, 0};
}

POINT FindNearestTableCell(const ObjectRecord& table, POINT p, int32_t tolerance) {
    const TableData* t = UsableTable(table);
    const RECT& f = table.rect;
    const int64_t tol = tolerance;
    if (!t || !(f.left - tol < p.x && p.x < f.right + tol && f.top - tol < p.y && p.y < f.bottom + tol))
        return {-1, -1};
    const int64_t x = std::min<int64_t>(int64_t{p.x} - f.left, int64_t{t->cells.back().rect.right} - 1);
    const int64_t y = int64_t{p.y} - f.top;
    POINT best{-1, -1};
    double bestDistance = -1;
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c) {
            const RECT& cr = CellAt(*t, c, r)->rect;
            const int64_t dx = x < int64_t{cr.left} - 1 ? int64_t{cr.left} - 1 - x : (x > cr.right ? x - cr.right : 0);
            const int64_t dy = y < int64_t{cr.top} - 1 ? int64_t{cr.top} - 1 - y : (y > cr.bottom ? y - cr.bottom : 0);
            // Squared distances order like distances.
            const double d = double(dx) * double(dx) + double(dy) * double(dy);
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = {c, r};
            }
        }
    return best;
}

int GetTableCellRange(const ObjectRecord& table, POINT p1, POINT p2, CellRange& range, bool grow) {
    const RECT& f = table.rect;
    POINT a{std::min(p1.x, p2.x), std::min(p1.y, p2.y)}, b{std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    auto inside = [&](POINT& p) {
        if (p.x <= f.left) p.x = f.left + 1;
        if (p.x >= f.right) p.x = f.right - 1;
        if (p.y <= f.top) p.y = f.top + 1;
        if (p.y >= f.bottom) p.y = f.bottom - 1;
    };
    inside(a);
    inside(b);
    POINT ca = GetTableCellAt(table, a), cb = GetTableCellAt(table, b);
    ClampTableCell(table, ca.x, ca.y);
    ClampTableCell(table, cb.x, cb.y);
    range = {ca.x, ca.y, cb.x, cb.y};
    const TableData* t = UsableTable(table);
    if (!grow || !t) return 1;
    // Each pass only widens the range inside the grid, so the loop ends.
    for (;;) {
        CellRange next = range;
        bool off = false;
        ForRange(*t, range, [&](const TableCell&, int c, int r) {
            const int fr = GetSpanFirstRow(table, c, r);
            off = off || fr < 0;
            next.firstColumn = std::min(next.firstColumn, GetSpanFirstColumn(table, c, r));
            next.lastColumn = std::max(next.lastColumn, GetSpanLastColumn(table, c, r));
            next.firstRow = std::min(next.firstRow, fr);
            next.lastRow = std::max(next.lastRow, GetSpanLastRow(table, c, r));
        });
        if (off || next.firstColumn < 0 || next.firstRow < 0) {
            range = next;
            return 0;
        }
        if (next == range) break;
        range = next;
    }
    return 1;
}

void FreeTableCell(TableCell& cell) {
    docmodel::FreeFillData(cell.fill);
    cell.content.reset();
}

void CopyTableCell(TableCell& dst, const TableCell& src, bool deepText) {
    if (&dst == &src) {
        if (!deepText) dst.content.reset();
        return;
    }
    dst.rect = src.rect;
    dst.fill = src.fill;
    dst.lines = src.lines;
    dst.flags = src.flags;
    dst.content = deepText && src.content ? docmodel::CloneDrawObject(*src.content, src.content->layer) : nullptr;
}

void DeleteCellText(TableCell& cell) {
    cell.content.reset();
}

void DeleteRangeTexts(ObjectRecord& table, const CellRange& range) {
    if (TableData* t = UsableTable(table)) ForRange(*t, range, [](TableCell& cell, int, int) { DeleteCellText(cell); });
}

void FreeRangeCells(ObjectRecord& table, const CellRange& range) {
    if (TableData* t = UsableTable(table)) ForRange(*t, range, [](TableCell& cell, int, int) { FreeTableCell(cell); });
}

void OffsetTableCell(TableCell& cell, int32_t dx, int32_t dy) {
    OffsetArea(cell.rect, dx, dy);
}

int32_t GetCellWidth(const TableCell& cell) {
    return ClampToInt(int64_t{cell.rect.right} - cell.rect.left);
}

int32_t GetCellHeight(const TableCell& cell) {
    return ClampToInt(int64_t{cell.rect.bottom} - cell.rect.top);
}

bool GetTableSelection(const ObjectRecord& table, int32_t editedCell, CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return false;
    bool any = false;
    for (int r = 0; r < t->rows; ++r)
        for (int c = 0; c < t->columns; ++c)
            if (CellAt(*t, c, r)->flags & TC_SELECTED) {
                if (!any) range.firstColumn = c, range.firstRow = r;
                range.lastColumn = c, range.lastRow = r;
                any = true;
            }
    if (any) return true;
    if (editedCell < 0 || static_cast<size_t>(editedCell) >= t->cells.size()) return false;
    range.firstColumn = range.lastColumn = editedCell % t->columns;
    range.firstRow = range.lastRow = editedCell / t->columns;
    return true;
}

RECT GetCellRangeRect(const ObjectRecord& table, const CellRange& range) {
    const TableData* t = UsableTable(table);
    if (!t) return {};
    int32_t c0 = range.firstColumn, r0 = range.firstRow, c1 = range.lastColumn, r1 = range.lastRow;
    ClampTableCell(table, c0, r0);
    ClampTableCell(table, c1, r1);
    const RECT& a = CellAt(*t, c0, r0)->rect;
    const RECT& b = CellAt(*t, c1, r1)->rect;
    return Moved({a.left, a.top, b.right, b.bottom}, table.rect.left, table.rect.top);
}

int SetTableSpanGeometry(ObjectRecord& table, bool collapse, bool expand) {
    TableData* t = UsableTable(table);
    if (!t) return 1;
    if (collapse)
        for (int r = 0; r < t->rows; ++r)
            for (int c = 0; c < t->columns; ++c) {
                TableCell& cell = *CellAt(*t, c, r);
                if (!(cell.flags & TC_MERGED_UP) && r + 1 < t->rows) cell.rect.bottom = CellAt(*t, c, r + 1)->rect.top;
                if (!(cell.flags & TC_MERGED_LEFT) && c + 1 < t->columns)
                    cell.rect.right = CellAt(*t, c + 1, r)->rect.left;
            }
    if (expand)
        for (int r = 0; r < t->rows; ++r)
            for (int c = 0; c < t->columns; ++c) {
                TableCell& cell = *CellAt(*t, c, r);
                if (!(cell.flags & TC_MERGED_UP)) cell.rect.bottom = CellAt(*t, c, GetSpanLastRow(table, c, r))->rect.bottom;
                if (!(cell.flags & TC_MERGED_LEFT))
                    cell.rect.right = CellAt(*t, GetSpanLastColumn(table, c, r), r)->rect.right;
            }
    return 1;
}

int PlaceTableCellTexts(ObjectRecord& table) {
    TableData* t = UsableTable(table);
    if (!t) return 1;
    int32_t right = 0, bottom = 0;
    for (TableCell& cell : t->cells) {
        right = std::max(right, cell.rect.right);
        bottom = std::max(bottom, cell.rect.bottom);
        if (!cell.content) continue;
        const RECT r = Moved(cell.rect, table.rect.left, table.rect.top);
        cell.content->frame = r;
        cell.content->rect = r;
        RecalcObjectFrame(*cell.content);
        RecalcObjectBounds(*cell.content);
    }
    const int32_t gridRight = ClampToInt(int64_t{table.rect.left} + right);
    const int32_t gridBottom = ClampToInt(int64_t{table.rect.top} + bottom);
    if (table.rect.right < gridRight) table.rect.right = gridRight;
    if (table.rect.bottom < gridBottom) table.rect.bottom = gridBottom;
    return 1;
}

void ScaleTableCells(ObjectRecord& table) {
    TableData* t = UsableTable(table);
    if (!t) return;
    const RECT& first = t->cells.front().rect;
    const RECT& last = t->cells.back().rect;
    const double gridW = double(last.right) - first.left, gridH = double(last.bottom) - first.top;
    // A grid of no extent on an axis has nothing to scale on it.
    const bool scaleX = gridW != 0, scaleY = gridH != 0;
    const double sx = scaleX ? (double(table.rect.right) - table.rect.left) / gridW : 1;
    const double sy = scaleY ? (double(table.rect.bottom) - table.rect.top) / gridH : 1;
    for (TableCell& cell : t->cells) {
        if (scaleX) {
            cell.rect.left = TruncToInt(cell.rect.left * sx);
            cell.rect.right = TruncToInt(cell.rect.right * sx);
        }
        if (scaleY) {
            cell.rect.top = TruncToInt(cell.rect.top * sy);
            cell.rect.bottom = TruncToInt(cell.rect.bottom * sy);
        }
        if (cell.content) cell.flags |= TC_TEXT_DIRTY;
    }
}

int32_t GetTableMaxLineWidth(const ObjectRecord& table, bool outerOnly) {
    const TableData* t = UsableTable(table);
    if (!t) return 0;
    int32_t widest = 0;
    auto take = [&](const TableCell& cell, int line) { widest = std::max(widest, cell.lines[line].width); };
    if (!outerOnly) {
        for (const TableCell& cell : t->cells)
            for (int line = kLeftLine; line <= kBottomLine; ++line) take(cell, line);
        return widest;
    }
    for (int r = 0; r < t->rows; ++r) {
        take(*CellAt(*t, 0, r), kLeftLine);
        take(*CellAt(*t, t->columns - 1, r), kRightLine);
    }
    for (int c = 0; c < t->columns; ++c) {
        take(*CellAt(*t, c, 0), kTopLine);
        take(*CellAt(*t, c, t->rows - 1), kBottomLine);
    }
    return widest;
}

void GetCellEdgeLine(CellLine& line, const RECT& r, int edge) {
    switch (edge) {
        case TC_LEFT_LINE:
            line = {{r.left, r.top}, {r.left, r.bottom}};
            break;
        case TC_TOP_LINE:
            line = {{r.left, r.top}, {r.right, r.top}};
            break;
        case TC_RIGHT_LINE:
            line = {{r.right, r.top}, {r.right, r.bottom}};
            break;
        case TC_BOTTOM_LINE:
            line = {{r.left, r.bottom}, {r.right, r.bottom}};
            break;
        case TC_DIAG_DOWN:
            line = {{r.left, r.top}, {r.right, r.bottom}};
            break;
        case TC_DIAG_UP:
            line = {{r.left, r.bottom}, {r.right, r.top}};
            break;
        default:
            break;
    }
}

void GetCellEdgeLines(std::array<CellLine, 6>& lines, const TableCell& cell) {
    for (size_t i = 0; i < lines.size(); ++i) GetCellEdgeLine(lines[i], cell.rect, 1 << i);
}

}  // namespace geometry
