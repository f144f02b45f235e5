// The selection tool on a table: cell ranges, border drags, opening a cell, a range handed over from
// the edited cell, and double clicks; synthetic events on a page with a 3 x 3 table, a rectangle and
// a polygon.
#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"
#include "geometry/table.h"

namespace editing::test {
namespace {

using docmodel::ObjectRecord;

// Columns 100 pixels wide and rows 50 high, from (100, 100).
struct TablePage : Fixture {
    ObjectRecord* table = nullptr;
    ObjectRecord* box = nullptr;
    ObjectRecord* polygon = nullptr;
    TablePage() {
        POINT a{100, 100}, b{400, 250};
        view.DeviceToDocPoints({&a, 1});
        view.DeviceToDocPoints({&b, 1});
        docmodel::ObjectPtr made = docmodel::CreateTableObject(doc, {a.x, a.y, b.x, b.y}, 0, 3, 3);
        table = made.get();
        doc.AppendObject(*doc.currentPage(), std::move(made));
        table->rect = table->frame;
        geometry::UpdateObjectGeometry(*table, true, true);
        box = AddBoxPx(500, 100, 100, 80);
        polygon = AddBoxPx(500, 300, 100, 80, docmodel::kPolygon);
        tools().toolMode = kModeSelect;
        Send(kEvToolEntered);
    }
    docmodel::TableData& Cells() { return *table->as<docmodel::TableData>(); }
    RECT CellDevice(int column, int row) {
        RECT r = Cells().cells[static_cast<size_t>(row * 3 + column)].rect;
        r = {r.left + table->rect.left, r.top + table->rect.top, r.right + table->rect.left, r.bottom + table->rect.top};
        view.DocToDeviceRect(r);
        return r;
    }
    POINT Centre(int column, int row) {
        const RECT r = CellDevice(column, row);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    int SelectedCells() {
        int n = 0;
        for (const auto& cell : Cells().cells) n += (cell.flags & geometry::TC_SELECTED) ? 1 : 0;
        return n;
    }
};

TEST(SelectToolTable, ADragSelectsTheCellRangeAndAClickOpensTheCell) {
    TablePage f;
    const RECT before = f.table->rect;
    f.Drag(f.Centre(1, 1), f.Centre(2, 2));
    EXPECT_EQ(f.SelectedCells(), 4);
    for (const auto& [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}})
        EXPECT_TRUE(f.Cells().cells[static_cast<size_t>(r * 3 + c)].flags & geometry::TC_SELECTED) << c << r;
    ASSERT_EQ(f.layer().selectionCount(), 1);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.table);
    EXPECT_FALSE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().trackState, 0);
    EXPECT_EQ(f.table->rect.left, before.left) << "the table is not moved";
    EXPECT_EQ(f.table->rect.top, before.top);

    // A click without a drag opens the cell under it for editing.
    f.Click(f.Centre(1, 2));
    ASSERT_TRUE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().textEditObject(), f.table);
    EXPECT_EQ(f.layer().editCell, 2 * 3 + 1);

    // The edited cell hands its drag over: the range grows from that cell.
    POINT from = f.Centre(1, 2), to = f.Centre(0, 1);
    f.Send(kEvCellRangeDrag, 0, &from);
    EXPECT_FALSE(f.layer().IsEditingText());
    f.Send(kEvMove, 0, &to);
    f.Send(kEvRelease, 0, &to);
    EXPECT_EQ(f.SelectedCells(), 4);
    EXPECT_TRUE(f.Cells().cells[1 * 3 + 0].flags & geometry::TC_SELECTED);
    EXPECT_TRUE(f.Cells().cells[2 * 3 + 1].flags & geometry::TC_SELECTED);
}

// An inner column border dragged by 30 pixels widens the column to its left; with the grid on the
// border lands on the grid, also when the pointer does not.
TEST(SelectToolTable, AnInnerColumnBorderDragChangesTheWidthAndFollowsTheGrid) {
    const int32_t step = 16384 / 8;  // an eighth of an inch, 12 pixels
    for (const bool grid : {false, true}) {
        TablePage f;
        if (grid) f.layer().SetGrid({step, step, 0, 0, 1});
        const RECT first = f.CellDevice(0, 1);
        const int32_t before = f.Cells().cells[3].rect.right - f.Cells().cells[3].rect.left;
        POINT press{first.right, (first.top + first.bottom) / 2};
        f.Drag(press, {press.x + 30, press.y});
        const auto& cells = f.Cells().cells;
        const int32_t width = cells[3].rect.right - cells[3].rect.left;
        EXPECT_NEAR(width - before, f.Px(30), grid ? step : f.Px(2)) << grid;
        EXPECT_EQ(cells[0].rect.right, cells[3].rect.right) << "the whole border moves";
        EXPECT_EQ(cells[4].rect.left, cells[3].rect.right) << "the next column gives the room";
        if (grid) {
            EXPECT_EQ((cells[3].rect.right + f.table->rect.left) % step, 0);
        }
        EXPECT_EQ(f.SelectedCells(), 0);
        EXPECT_FALSE(f.layer().IsEditingText()) << "a border drag opens no cell";
    }
}

TEST(SelectToolTable, ADoubleClickOnAPageCornerOpensThePageSetupInsteadOfTheObject) {
    struct ActivationHost final : EditingHost {
        void OnActivateObject(ObjectRecord& o) override { activated.push_back(&o); }
        void OnCursor(int code) override { cursors.push_back(code); }
        std::vector<ObjectRecord*> activated;
        std::vector<int> cursors;
    };
    TablePage f;
    ActivationHost host;
    f.layer().SetHost(&host);
    const POINT origin = f.ToDevice({0, 0});
    const RECT page{origin.x, origin.y, 0, 0};
    ObjectRecord* ole = f.AddBoxPx(page.left + 10, page.top + 10, 80, 60, docmodel::kOle);
    f.layer().SetSelection(&ole, 1);
    f.layer().ComputeSelectionFrame();
    POINT corner{page.left + 2, page.top + 1}, inside{page.left + 40, page.top + 30};
    f.Send(kEvDoubleClick, 0, &corner);
    EXPECT_TRUE(host.activated.empty());
    EXPECT_TRUE(host.cursors.empty());
    f.Send(kEvDoubleClick, 0, &inside);
    ASSERT_EQ(host.activated.size(), 1u);
    EXPECT_EQ(host.activated[0], ole);
    ASSERT_FALSE(host.cursors.empty());
    EXPECT_EQ(host.cursors.back(), 0);
    f.layer().SetHost(&f.hooks);
}

}  // namespace
}  // namespace editing::test
