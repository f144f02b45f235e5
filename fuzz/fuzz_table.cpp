// Builds one table from the input (any counts, cell rectangles and merge flags, some cells with text)
// and runs a sequence of table edits, border commands, tool computations and drawing on it: nothing may trap,
// hang, read out of bounds or leak, and the cell array always matches the counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "docmodel/records.h"
#include "geometry/objectgeometry.h"
#include "geometry/tabletools.h"
#include "geometry/velmardraw.h"
#include "platform/dc.h"
#include "render/table_drawing.h"

namespace {

// Reads the input as a small program: a cursor hands out numbers, MakeTable spends the first of
// them on one table, and the entry point spends the rest on up to 12 operations against it. The
// table and the view live across all steps, so each operation starts from whatever the earlier
// ones left. After every step the cell array is compared with the row and column counts. Past the
// end of the input the cursor returns zeros, so no reader has to test for the end.
struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    // Gives -8192 to 57343, so rectangles can lie on the negative side; an exhausted input gives
    // -8192.
    int32_t Coord() { return static_cast<int32_t>(Word()) - 8192; }
    // Offsets are taken from the frame's top left corner and doubled, so points fall from 16384
    // before it to 114686 past it, both inside and well outside the table.
    POINT Point(const RECT& frame) { return {frame.left + Coord() * 2, frame.top + Coord() * 2}; }
};

docmodel::ObjectPtr MakeTable(Cursor& in) {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    obj->setKind(18);
    obj->rect = {in.Coord(), in.Coord(), 0, 0};
    obj->rect.right = obj->rect.left + in.Word();
    obj->rect.bottom = obj->rect.top + in.Word();
    auto& t = *obj->as<docmodel::TableData>();
    // 0 to 6 each, so tables without columns or rows occur too.
    t.columns = static_cast<int16_t>(in.Byte() % 7);
    t.rows = static_cast<int16_t>(in.Byte() % 7);
    size_t n = static_cast<size_t>(t.columns * t.rows);
    // Here the array may disagree with the counts, from 0 to 7 cells. An input that ends before
    // this point also lands here and gets no cells.
    if (in.Byte() == 0) n = in.Byte() % 8;  // a damaged array
    t.cells.resize(n);
    const bool grid = in.Byte() & 1;
    for (size_t i = 0; i < n; ++i) {
        auto& cell = t.cells[i];
        // The column test guards the division below: a damaged array can hold cells while the
        // column count is 0.
        if (grid && t.columns > 0) {
            const int32_t c = static_cast<int32_t>(i % static_cast<size_t>(t.columns));
            const int32_t r = static_cast<int32_t>(i / static_cast<size_t>(t.columns));
            // Equal cells of 4000 units in row order: with 3 columns, cell 4 is column 1, row 1
            // and gets {4000, 4000, 8000, 8000}. A damaged array can run past the last row.
            cell.rect = {c * 4000, r * 4000, (c + 1) * 4000, (r + 1) * 4000};
        } else {
            cell.rect = {in.Coord(), in.Coord(), in.Coord(), in.Coord()};
        }
        cell.flags = in.Word();
        // The right side of an assignment is evaluated first, so the width takes its bytes before
        // the line index does.
        cell.lines[in.Byte() % 6].width = in.Coord();
        if (in.Byte() & 1) {
            cell.content = std::make_unique<docmodel::ObjectRecord>();
            cell.content->setKind(in.Byte() & 1 ? 15 : 2);
        }
    }
    return obj;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace geometry;
    Cursor in{data, size};
    auto table = MakeTable(in);
    docmodel::LineRecord line;
    line.style = 1;
    line.width = 20;
    TableViewContext view;
    view.currentTable = table.get();
    view.currentLine = &line;
    // The cast gives -128 to 127, so the edited cell may be negative or past the last cell.
    view.editedCell = static_cast<int8_t>(in.Byte());
    // A full step takes 15 bytes: 4 for the range, 8 for the points, 2 for the flags and 1 for the
    // operation. A step begun with fewer left finishes on zeros.
    for (int step = 0; step < 12 && in.at < in.size; ++step) {
        // Each bound is -1 to 6 and independent of the others, so ranges may be reversed or reach
        // outside the table.
        CellRange range{in.Byte() % 8 - 1, in.Byte() % 8 - 1, in.Byte() % 8 - 1, in.Byte() % 8 - 1};
        POINT p = in.Point(table->rect), q = in.Point(table->rect);
        const uint32_t flags = in.Word();
        switch (in.Byte() % 25) {
            case 0: NormaliseTable(table.get(), flags & 1, flags & 2); break;
            case 1: InsertTableRows(view, table.get(), range, p, flags); break;
            case 2: InsertTableColumns(view, table.get(), range, p, flags); break;
            case 3: DeleteTableRows(table.get(), range, flags, flags & 1); break;
            case 4: DeleteTableColumns(table.get(), range, flags, flags & 1); break;
            case 5: MergeTableCells(table.get(), range); break;
            case 6: SplitTableCell(view, table.get(), range.firstColumn, range.firstRow); break;
            case 7: DistributeTableColumns(table.get(), range); break;
            case 8: DistributeTableRows(table.get(), range); break;
            // The index expression runs from -4 to 24, on both sides of the valid rows.
            case 9: GrowTableRow(view, table.get(), range.firstColumn * 3 + range.firstRow, 0, flags % 50); break;
            case 10: ToggleCellBorders(view, *table, static_cast<uint8_t>(flags), range); break;
            case 11: ApplyLineToGridLine(view, *table, range, flags & 0x3f); break;
            case 12: SelectTableCellsByCommand(view, *table, 1435 + flags % 3); break;
            case 13: {
                int code = ClassifyPenStroke(*table, p, q);
                MatchGridLine(view, *table, p, q, code, range);
                break;
            }
            case 14: {
                CellRange picked;
                const int code = PickEraserLine(view, *table, p, picked);
                // When the pick returns 0, bits from the flags take its place, so erasing also
                // runs with a range no line was found for.
                EraseTableLine(*table, picked, code ? code : flags & 0x33);
                break;
            }
            case 15: {
                TableBorderDrag drag;
                RECT limits;
                // Both calls need the same mode, since the limits are computed from the drag that
                // the first one fills.
                const uint32_t mode = flags & 1 ? kDragColumnPicked : kDragRowPicked;
                GetTableBorderDrag(*table, p, mode | (flags & kDragWithinSpan), drag);
                GetTableBorderDragLimits(*table, drag, mode | (flags & kDragWithinSpan), limits);
                break;
            }
            case 16: MoveTableColumnBorder(view, *table, p, q, flags & kDragWithinSpan); break;
            case 17: MoveTableRowBorder(view, *table, p, q, flags & kDragWithinSpan); break;
            case 18: HitTestTable(view, *table, p, false); break;
            case 19: {
                GridFeedbackList list;
                const int index = HitTestGridLine(view, *table, p);
                // A missed hit falls back to an index from the flags, 0 to 15, so feedback is
                // built either way. The move below uses the flags' index even after a hit.
                BuildGridLineFeedback(view, *table, index < 0 ? flags % 16 : index, flags << 8, q, list);
                MoveGridLineTo(view, *table, flags % 16, flags << 8, q);
                break;
            }
            case 20:
                ScaleTableCells(*table);
                GrowTableRowsToFitText(view, table.get());
                break;
            case 21: UpdateObjectGeometry(*table, true, true); break;
            case 22: {
                CellRange r;
                GetTableCellRange(*table, p, q, r, true);
                // The range found from the two points feeds the expansion, and the expanded range
                // feeds the count.
                ExpandRangeToLines(*table, r);
                CountRangeCells(*table, r);
                break;
            }
            case 23: {
                platform::DeviceContext dc(platform::Bitmap(48, 48));
                render::KPainter painter(&dc, FALSE);
                CVelmarDraw zoom;
                zoom.SetResolution(96);
                zoom.SetClipRect(0, 0, 48, 48);
                render::TableDrawContext context;
                // Moves the 16 input bits into the upper half of the word: 0x0003 becomes
                // 0x00030000.
                context.flags = flags << 16;
                render::DrawTableObject(painter, zoom, table.get(), context, p.x - table->rect.left, 0);
                break;
            }
            // Reached by the value 24. These commands get no table argument and work from the view
            // alone, so they depend on what the earlier steps left there.
            default:
                InsertRowsAtSelection(view, flags & 1);
                MergeSelectedCells(view);
                SplitSelectedTableCell(view);
                DeleteSelectedColumns(view);
                break;
        }
        const auto& t = *table->as<docmodel::TableData>();
        // A table that UsableTable turns down is exempt, which lets damaged arrays through; any
        // usable one must hold exactly columns x rows cells.
        if (UsableTable(*table) && t.cells.size() != static_cast<size_t>(t.columns * t.rows)) std::abort();
    }
    return 0;
}
