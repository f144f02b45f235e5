// A 20 x 20 table with a text box in every cell: placing the texts, drawing it at show size, and one
// round of structure edits (insert a row, merge a block, split a cell, normalise).
#include <benchmark/benchmark.h>

#include <memory>

#include "docmodel/object_ops.h"
#include "docmodel/records.h"
#include "geometry/tableedit.h"
#include "geometry/velmardraw.h"
#include "platform/dc.h"
#include "render/table_drawing.h"

namespace {

using docmodel::ObjectPtr;

// A filled 20 x 20 table is built in memory and used to time text placing, drawing and structure
// edits. Placing and drawing work on one table for the whole run. The edits change their table, so
// they get a new one for each iteration, built while the timer is paused.
ObjectPtr Table20() {
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    // Set before the lines below ask for the object's data as a table.
    obj->setKind(18);
    obj->rect = {0, 0, 20 * 8000, 20 * 4000};
    auto& t = *obj->as<docmodel::TableData>();
    t.columns = t.rows = 20;
    // The 20 * 20 cells must exist before CellAt is asked for them, and resizing later could move
    // them.
    t.cells.resize(400);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            auto& cell = *geometry::CellAt(t, c, r);
            // Neighbours share their edges: column 3, row 2 covers 24000, 8000 to 32000, 12000.
            // The last cell ends at 160000, 80000, the corner of the object's own rectangle.
            cell.rect = {c * 8000, r * 4000, (c + 1) * 8000, (r + 1) * 4000};
            // Flags only the left and top lines, while the loop below gives a style, width and
            // colour kind to every entry of lines.
            cell.flags = geometry::TC_LEFT_LINE | geometry::TC_TOP_LINE;
            cell.content = std::make_unique<docmodel::ObjectRecord>();
            cell.content->setKind(15);
            docmodel::InitSolidFill(cell.fill, RGB(200, 220, 255), 0);
            for (auto& line : cell.lines) {
                line.style = 1;
                line.width = 64;
                line.color.entry.kind = 1;
            }
        }
    return obj;
}

void BM_PlaceCellTexts(benchmark::State& state) {
    auto table = Table20();
    for (auto _ : state) benchmark::DoNotOptimize(geometry::PlaceTableCellTexts(*table));
}
BENCHMARK(BM_PlaceCellTexts);

void BM_DrawTable(benchmark::State& state) {
    auto table = Table20();
    platform::DeviceContext dc(platform::Bitmap(1024, 768));
    render::KPainter painter(&dc, FALSE);
    geometry::CVelmarDraw zoom;
    zoom.SetResolution(96);
    zoom.SetClipRect(0, 0, 1024, 768);
    for (auto _ : state) {
        // A new context for each drawing, so nothing kept in it carries over to the next.
        render::TableDrawContext context;
        render::DrawTableObject(painter, zoom, table.get(), context, 0, 0);
    }
}
BENCHMARK(BM_DrawTable);

void BM_StructureEdits(benchmark::State& state) {
    using namespace geometry;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = Table20();
        state.ResumeTiming();
        TableViewContext view;
        CellRange rows{0, 5, 19, 5};
        NormaliseTable(table.get(), true, false);
        InsertTableRows(view, table.get(), rows, {}, TABLE_EDIT_COPY | TABLE_SIDE_BOTTOM);
        // A block of 5 x 5 cells; the cell split further down, at 10, 10, lies outside it.
        MergeTableCells(table.get(), {2, 2, 6, 6});
        // Normalised after the merge and again after the split, so each edit starts from a table
        // already put in order.
        NormaliseTable(table.get(), false, true);
        SplitTableCell(view, table.get(), 10, 10);
        NormaliseTable(table.get(), false, true);
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_StructureEdits);

}  // namespace
