// The page view's commands on table cells and texts.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/object_ops.h"
#include "geometry/table.h"
#include "render/context.h"
#include "render/seams.h"
#include "render/velmar_view.h"
#include "view_support.h"

namespace render {
namespace {

using docmodel::ObjectRecord;

// A 2 x 2 table of 1000-unit cells, each with a text box, every edge line a solid record of width w.
docmodel::ObjectPtr TextTable() {
    auto table = std::make_unique<ObjectRecord>();
    table->setKind(18);
    table->rect = {0, 0, 2000, 2000};
    auto& t = *table->as<docmodel::TableData>();
    t.columns = t.rows = 2;
    t.cells.resize(4);
    for (int i = 0; i < 4; ++i) {
        auto& cell = t.cells[size_t(i)];
        cell.rect = {(i % 2) * 1000, (i / 2) * 1000, (i % 2 + 1) * 1000, (i / 2 + 1) * 1000};
        cell.flags = geometry::TC_LEFT_LINE | geometry::TC_TOP_LINE;
        cell.content = std::make_unique<ObjectRecord>();
        cell.content->setKind(15);
    }
    return table;
}

// Records which objects got which change record, through the view's text seams.
struct RecordedChanges {
    std::vector<std::pair<const ObjectRecord*, std::array<uint8_t, 40>>> calls;
    explicit RecordedChanges(CVelmarView& view) {
        view.Render().text.applyParagraphChange = [this](docmodel::CVelmarDoc&, ObjectRecord& obj,
                                                  const std::array<uint8_t, 40>& change, bool relayout) {
            EXPECT_TRUE(relayout);
            calls.emplace_back(&obj, change);
            return 1;
        };
    }
};

TEST(PageViewTableCommands, AlignmentGoesToTheTextsOfTheSelectedCellsOrOfTheObject) {
    ViewDoc d;
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    RecordedChanges recorded(view);
    auto table = TextTable();
    auto& cells = table->as<docmodel::TableData>()->cells;

    view.ApplyToTextCells(*table, 0x0004);  // nothing selected: every cell
    ASSERT_EQ(recorded.calls.size(), 4u);
    EXPECT_EQ(recorded.calls[0].second[0], 0x02);  // the flag word alone
    EXPECT_EQ(recorded.calls[0].second[2], 0x04);

    recorded.calls.clear();
    cells[1].flags |= geometry::TC_SELECTED;
    cells[3].flags |= geometry::TC_SELECTED;
    std::array<uint8_t, 40> property{};
    property[0] = 0x08;
    view.ApplyToTableCells(*table, property);
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_EQ(recorded.calls[0].first, cells[1].content.get());
    EXPECT_EQ(recorded.calls[1].first, cells[3].content.get());
    EXPECT_EQ(recorded.calls[1].second, property);

    // A text box and an object's attached text take it themselves; other objects nothing.
    recorded.calls.clear();
    ObjectRecord box, plain;
    box.setKind(15);
    plain.setKind(2);
    view.ApplyToTextCells(box, 0x0002);
    view.ApplyToTextCells(plain, 0x0002);
    view.ApplyToTableCells(box, property);  // not a table
    ASSERT_EQ(recorded.calls.size(), 1u);
    EXPECT_EQ(recorded.calls[0].first, &box);
    plain.textLayout.emplace();
    view.ApplyToTextCells(plain, 0x0002);
    EXPECT_EQ(recorded.calls.size(), 2u);
}

TEST(PageViewTableCommands, BorderSetOnTheSelectedBox) {
    ViewDoc d;
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    auto table = TextTable();
    auto& cells = table->as<docmodel::TableData>()->cells;
    docmodel::LineRecord line;
    line.style = 1;
    line.width = 77;
    geometry::TableBorderSet set;
    set.flags = 0x10 | 0x02;
    set.innerHorizontal = &line;
    set.bottom = &line;

    // A one-row box has no inner horizontal line; its bottom edge is also the top of the row below.
    cells[0].flags |= geometry::TC_SELECTED;
    cells[1].flags |= geometry::TC_SELECTED;
    view.SetTableCellBorders(*table, set);
    EXPECT_EQ(cells[0].lines[geometry::kTopLine].width, 0);
    EXPECT_EQ(cells[0].lines[geometry::kBottomLine].width, 77);
    EXPECT_EQ(cells[2].lines[geometry::kTopLine].width, 77);

    ObjectRecord notTable;
    notTable.setKind(2);
    view.SetTableCellBorders(notTable, set);  // nothing to change, nothing breaks
}

}  // namespace
}  // namespace render
