#include <algorithm>

#include "docmodel/object_ops.h"
#include "docmodel/velmar_doc.h"
#include "geometry/tableedit.h"
#include "geometry/src/table_impl.h"

namespace geometry {

using docmodel::LineRecord;

namespace {

// Where a text box's paragraph block lies in its kind area (record offset 188).
constexpr size_t kParagraphBlockPlace = 188 - 80;

// One line that a border mask selects: the record in the cell and, for an edge, its twin in the
// neighbouring cell (or null); diagonals carry their flag.
struct BorderLine {
    LineRecord* record;
    LineRecord* twin;
    uint16_t diagonalFlag;
};

// Calls f(line, cell) for every line the mask selects in the range, in the order the toggle changes them.
template <class F>
void ForBorderLines(TableData& t, uint8_t mask, const CellRange& range, F&& f) {
    const int c0 = std::max(0, range.firstColumn), c1 = std::min(t.columns - 1, range.lastColumn);
    const int r0 = std::max(0, range.firstRow), r1 = std::min(t.rows - 1, range.lastRow);
    auto twin = [&](int c, int r, int line) -> LineRecord* {
        TableCell* n = CellAt(t, c, r);
        return n ? &n->lines[static_cast<size_t>(line)] : nullptr;
    };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            TableCell& cell = *CellAt(t, c, r);
            auto line = [&](int i) { return &cell.lines[static_cast<size_t>(i)]; };
            if ((mask & BORDER_LEFT) && c == c0) f(BorderLine{line(kLeftLine), twin(c - 1, r, kRightLine), 0}, cell);
            if ((mask & BORDER_TOP) && r == r0) f(BorderLine{line(kTopLine), twin(c, r - 1, kBottomLine), 0}, cell);
            if ((mask & BORDER_RIGHT) && c == c1) f(BorderLine{line(kRightLine), twin(c + 1, r, kLeftLine), 0}, cell);
            if ((mask & BORDER_BOTTOM) && r == r1) f(BorderLine{line(kBottomLine), twin(c, r + 1, kTopLine), 0}, cell);
            if (mask & BORDER_INNER_VERT) {
                if (c < c1) f(BorderLine{line(kRightLine), nullptr, 0}, cell);
                if (c > c0) f(BorderLine{line(kLeftLine), nullptr, 0}, cell);
            }
            if (mask & BORDER_INNER_HORZ) {
                if (r < r1) f(BorderLine{line(kBottomLine), nullptr, 0}, cell);
                if (r > r0) f(BorderLine{line(kTopLine), nullptr, 0}, cell);
            }
            if (mask & BORDER_DIAG_DOWN) f(BorderLine{line(kDiagDownLine), nullptr, TC_DIAG_DOWN}, cell);
            if (mask & BORDER_DIAG_UP) f(BorderLine{line(kDiagUpLine), nullptr, TC_DIAG_UP}, cell);
        }
}

}  // namespace

int LineRecordsEqual(const LineRecord& a, const LineRecord& b) {
    // Bytes 6..9 (ends and cap) and 24..31 do not count; 10..23 are the colour.
    return a.style == b.style && a.width == b.width && a.color == b.color ? 1 : 0;
}

void SetLineOrClear(bool set, LineRecord& line, const LineRecord& current) {
    if (set)
        line = current;
    else
        docmodel::ClearLineRecord(line);
}

void ApplyLineToGridLine(const TableViewContext& view, ObjectRecord& table, const CellRange& range, int code) {
    TableData* t = UsableTable(table);
    if (!t) return;
    const LineRecord style = view.CurrentLine();
    if (code == 0x10 || code == 0x20) {
        int32_t c = range.firstColumn, r = range.firstRow;
        ClampTableCell(table, c, r);
        TableCell& cell = *CellAt(*t, c, r);
        cell.flags |= code == 0x10 ? TC_DIAG_DOWN : TC_DIAG_UP;
        cell.lines[code == 0x10 ? kDiagDownLine : kDiagUpLine] = style;
        return;
    }
    const bool horizontal = code == 2 || code == 8;
    if (!horizontal && code != 1 && code != 4) return;
    const int b = horizontal ? range.firstRow : range.firstColumn;
    const int count = horizontal ? t->rows : t->columns;
    if (b < 0 || b > count) return;
    const int from = std::max(0, horizontal ? range.firstColumn : range.firstRow);
    const int to = std::min((horizontal ? t->columns : t->rows) - 1, horizontal ? range.lastColumn : range.lastRow);
    for (int k = from; k <= to; ++k) {
        const int c = horizontal ? k : b, r = horizontal ? b : k;
        if (b < count) {
            TableCell& cell = *CellAt(*t, c, r);
            cell.lines[horizontal ? kTopLine : kLeftLine] = style;
            cell.flags |= horizontal ? TC_TOP_LINE : TC_LEFT_LINE;
            // A span the line crosses is cut there.
            cell.flags &= static_cast<uint16_t>(~(horizontal ? TC_MERGED_UP : TC_MERGED_LEFT));
        }
        if (b > 0)
            CellAt(*t, horizontal ? c : c - 1, horizontal ? r - 1 : r)->lines[horizontal ? kBottomLine : kRightLine] =
                style;
    }
}

int RangeBordersMatchLine(const TableViewContext& view, const ObjectRecord& table, uint8_t mask,
                          const CellRange& range) {
    // The walk only reads; it shares the toggle's order of lines.
    auto* t = const_cast<TableData*>(UsableTable(table));
    if (!t) return 1;
    const LineRecord style = view.CurrentLine();
    bool all = true;
    ForBorderLines(*t, mask, range, [&](const BorderLine& line, const TableCell& cell) {
        if (!all) return;
        if (!LineRecordsEqual(*line.record, style)) all = false;
        if (line.diagonalFlag && !(cell.flags & line.diagonalFlag)) all = false;
    });
    return all ? 1 : 0;
}

int ToggleCellBorders(const TableViewContext& view, ObjectRecord& table, uint8_t mask, const CellRange& range) {
    TableData* t = UsableTable(table);
    if (!t) return 0;
    const bool set = RangeBordersMatchLine(view, table, mask, range) == 0;
    const LineRecord style = view.CurrentLine();
    int changes = 0;
    ForBorderLines(*t, mask, range, [&](const BorderLine& line, TableCell& cell) {
        SetLineOrClear(set, *line.record, style);
        if (line.twin) SetLineOrClear(set, *line.twin, style);
        if (line.diagonalFlag) {
            if (set)
                cell.flags |= line.diagonalFlag;
            else
                cell.flags &= static_cast<uint16_t>(~line.diagonalFlag);
        }
        ++changes;
    });
    return changes;
}

int ApplyToRangeCells(ObjectRecord& table, const CellRange& range, const docmodel::FillRecord* fill,
                      const std::function<void(ObjectRecord& textBox)>& applyStyle, int what) {
    TableData* t = UsableTable(table);
    if (!t || range.firstColumn > range.lastColumn || range.firstRow > range.lastRow) return 0;
    int cells = 0;
    table_detail::ForRange(*t, range, [&](TableCell& cell, int, int) {
        if ((what & 1) && fill)
            docmodel::ReplaceFillData(cell.fill, *fill, false);
        else if ((what & 2) && cell.content && applyStyle)
            applyStyle(*cell.content);
        ++cells;
    });
    return cells;
}

int SetRangeTextProperties(ObjectRecord& table, const CellRange& range, const TextPropertyBlock* block) {
    TableData* t = UsableTable(table);
    if (!t || !block) return 0;
    int n = 0;
    table_detail::ForRange(*t, range, [&](TableCell& cell, int, int) {
        if (!CellHasText(cell)) return;
        std::copy(block->begin(), block->end(), cell.content->areaPlain.begin() + kParagraphBlockPlace);
        ++n;
    });
    return n;
}

int ApplyTextStyleToRange(docmodel::CVelmarDoc* document, ObjectRecord& table, const CellRange& range,
                          const docmodel::TextAttribute& style, uint32_t mask) {
    TableData* t = UsableTable(table);
    if (!t) return 0;
    int n = 0;
    table_detail::ForRange(*t, range, [&](TableCell& cell, int, int) {
        if (!CellHasText(cell)) return;
        auto* box = cell.content->as<docmodel::TextBoxData>();
        if (!box) return;
        if (!box->attr) box->attr.emplace();
        docmodel::CopyStyleFields(*box->attr, style, mask);
        if (document) document->LayoutObjectText(*cell.content, mask, false, -1, POINT{0, 0});
        ++n;
    });
    return n;
}

void SetTableCellBorders(const TableViewContext& view, ObjectRecord& table, const TableBorderSet& borders) {
    TableData* t = UsableTable(table);
    if (!t || table.kind != 18) return;
    CellRange box{0, 0, t->columns - 1, t->rows - 1};
    if (CellRange selected; GetTableSelection(table, view.editedCell, selected)) box = selected;
    const uint8_t f = static_cast<uint8_t>(borders.flags);
    auto put = [](TableCell* cell, int line, const LineRecord* value) {
        if (cell && value) cell->lines[static_cast<size_t>(line)] = *value;
    };
    auto diagonal = [](TableCell& cell, int line, uint16_t flag, const LineRecord* value) {
        if (!value) return;
        cell.lines[static_cast<size_t>(line)] = *value;
        if (value->style != 0)
            cell.flags |= flag;
        else
            cell.flags &= static_cast<uint16_t>(~flag);
    };
    table_detail::ForRange(*t, box, [&](TableCell& cell, int c, int r) {
        if ((f & 0x04) && c == box.firstColumn) {
            put(&cell, kLeftLine, borders.left);
            put(CellAt(*t, c - 1, r), kRightLine, borders.left);
        }
        if ((f & 0x01) && r == box.firstRow) {
            put(&cell, kTopLine, borders.top);
            put(CellAt(*t, c, r - 1), kBottomLine, borders.top);
        }
        if ((f & 0x08) && c == box.lastColumn) {
            put(&cell, kRightLine, borders.right);
            put(CellAt(*t, c + 1, r), kLeftLine, borders.right);
        }
        if ((f & 0x02) && r == box.lastRow) {
            put(&cell, kBottomLine, borders.bottom);
            put(CellAt(*t, c, r + 1), kTopLine, borders.bottom);
        }
        if (f & 0x10) {
            if (r != box.lastRow) put(&cell, kBottomLine, borders.innerHorizontal);
            if (r != box.firstRow) put(&cell, kTopLine, borders.innerHorizontal);
        }
        if (f & 0x20) {
            if (c != box.lastColumn) put(&cell, kRightLine, borders.innerVertical);
            if (c != box.firstColumn) put(&cell, kLeftLine, borders.innerVertical);
        }
        if (f & 0x40) diagonal(cell, kDiagDownLine, TC_DIAG_DOWN, borders.diagonalDown);
        if (f & 0x80) diagonal(cell, kDiagUpLine, TC_DIAG_UP, borders.diagonalUp);
    });
}

void SelectTableCellsByCommand(const TableViewContext& view, ObjectRecord& table, int command) {
    TableData* t = UsableTable(table);
    if (!t) return;
    CellRange box{0, 0, t->columns - 1, t->rows - 1};
    if (command != 1435) {
        CellRange selection;
        if (!GetTableSelection(table, view.editedCell, selection)) return;
        if (command == 1436) {
            box.firstRow = selection.firstRow;
            box.lastRow = selection.lastRow;
        } else if (command == 1437) {
            box.firstColumn = selection.firstColumn;
            box.lastColumn = selection.lastColumn;
        } else {
            return;
        }
    }
    SetTableRangeFlags(table, box, TC_SELECTED);
}

}  // namespace geometry
