#include <gtest/gtest.h>

#include <vector>

#include "geometry/tabletool.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "table_fixture.h"

namespace geometry {
namespace {

using namespace table_fixture;

// The editing layer as the tests see it: one table on the page, and a record of what was asked.
struct FakeLayer : TableEditingLayer {
    int subType = 1;
    docmodel::ObjectRecord* onPage = nullptr;
    std::vector<docmodel::ObjectPtr> added;
    std::vector<RECT> addedRects;
    int xorLines = 0;
    int openedCell = -1;
    int undo = 0;
    docmodel::ObjectRecord* selected = nullptr;  // the selection's first object
    bool onCurrentPage = true;
    std::vector<int> passedToSelectTool, passedOn, commands;
    int bandShows = 0, bandHides = 0, caretToStart = 0;
    std::vector<std::pair<POINT, POINT>> trackRects;
    std::vector<const void*> styledBoxes;
    const void* appliedAttributes = nullptr;

    int SubType() const override { return subType; }
    docmodel::ObjectRecord* FindTableAt(POINT p) override {
        const RECT& r = onPage ? onPage->rect : RECT{};
        return onPage && r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom ? onPage : nullptr;
    }
    void Invalidate(docmodel::ObjectRecord&) override {}
    void RecordUndo(docmodel::ObjectRecord&) override { ++undo; }
    void OpenCellTextEdit(docmodel::ObjectRecord&, int index) override { openedCell = index; }
    void XorFeedbackLine(POINT, POINT) override { ++xorLines; }
    // A grid of this step from the fixture's frame corner; 0: no grid.
    int32_t gridStep = 0;
    bool SnapToGrid(POINT& p) override {
        if (!gridStep) return false;
        const auto snap = [this](int32_t v, int32_t origin) {
            return origin + (v - origin + gridStep / 2) / gridStep * gridStep;
        };
        p = {snap(p.x, kLeft), snap(p.y, kTop)};
        return true;
    }
    docmodel::ObjectRecord* AddTable(const RECT& r, int columns, int rows, uint16_t) override {
        addedRects.push_back(r);
        auto t = Grid(columns, rows);
        t->rect = r;
        for (auto& cell : Data(*t).cells) cell.rect = {0, 0, r.right - r.left, r.bottom - r.top};
        added.push_back(std::move(t));
        return added.back().get();
    }
    void PassToSelectTool(int event, uint32_t, POINT) override { passedToSelectTool.push_back(event); }
    docmodel::ObjectRecord* SelectedTable() override { return selected && selected->kind == 18 ? selected : nullptr; }
    void SelectOnly(docmodel::ObjectRecord& object) override { selected = &object; }
    void SetCurrentCommand(int id) override { commands.push_back(id); }
    bool IsOnCurrentPage(const docmodel::ObjectRecord&) override { return onCurrentPage; }
    void PassToCommonHandler(int event, uint32_t, POINT) override { passedOn.push_back(event); }
    void SetTrackRect(POINT a, POINT b) override { trackRects.emplace_back(a, b); }
    void ShowTrackFeedback(bool show, platform::DeviceContext*) override { ++(show ? bandShows : bandHides); }
    void SetCaretToTextStart() override { ++caretToStart; }
    void ApplyObjectStyle(docmodel::ObjectRecord& box, const void* style) override {
        styledBoxes.push_back(&box);
        EXPECT_NE(style, nullptr);
    }
    int ApplyAttributeToSelection(const void* record) override {
        appliedAttributes = record;
        return 1;
    }
};

// Device pixels at 100 % and 96 dpi for a point relative to the fixture's frame.
POINT Dev(int32_t x, int32_t y) {
    return {(kLeft + x) * 96 / 16384, (kTop + y) * 96 / 16384};
}

void Drag(TableTool& tool, POINT from, POINT to) {
    tool.OnTableTool(kEventPress, 0, from);
    if (from.x != to.x || from.y != to.y) tool.OnTableTool(kEventMove, 0, to);
    tool.OnTableTool(kEventRelease, 0, to);
}

TEST(TableTool, PenStrokeDownACellSplitsIt) {
    auto table = Grid(2, 2);
    table->rect.right = kLeft + 8 * kW;  // cells 12000 wide
    ScaleTableCells(*table);
    FakeLayer layer;
    layer.onPage = table.get();
    TableTool tool(layer, {});
    Drag(tool, Dev(6000, 200), Dev(6000, 2 * kH - 200));
    EXPECT_EQ(tool.CurrentTable(), table.get());
    ASSERT_EQ(Data(*table).columns, 3);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(Cell(*table, 1, r).flags & TC_COVERED, 0) << r;
    EXPECT_EQ(layer.xorLines % 2, 0);  // the feedback is gone
    EXPECT_EQ(layer.undo, 1);
    EXPECT_EQ(tool.trackingByte(), 0);
}

TEST(TableTool, PenClickOpensTheCellForText) {
    auto table = Grid(3, 3);
    FakeLayer layer;
    layer.onPage = table.get();
    TableTool tool(layer, {});
    Drag(tool, Dev(kW + 1000, kH + 1000), Dev(kW + 1000, kH + 1000));
    EXPECT_EQ(layer.openedCell, 4);
    EXPECT_EQ(Data(*table).columns, 3);
}

TEST(TableTool, EraserMergesTheCellsOfTheErasedLine) {
    auto table = Grid(3, 3);
    FakeLayer layer;
    layer.subType = 2;
    layer.onPage = table.get();
    TableTool tool(layer, {});
    Drag(tool, Dev(kW, 500), Dev(kW, kH + 500));  // down the line between columns 0 and 1, rows 0..1
    EXPECT_NE(Cell(*table, 1, 0).flags & TC_MERGED_LEFT, 0);
    EXPECT_NE(Cell(*table, 1, 1).flags & TC_MERGED_LEFT, 0);
    EXPECT_EQ(Cell(*table, 1, 2).flags & TC_MERGED_LEFT, 0);
}

TEST(TableTool, CommandsWithoutCellsSayWhy) {
    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
    scope.Messages(sink);
    auto table = Grid(2, 2);
    FakeLayer layer;
    TableTool tool(layer, {});
    tool.SetCurrentTable(table.get());
    EXPECT_EQ(tool.OnTableTool(kEventMerge, 0, {}), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].stringId, kMessageNoCellsSelected);
    tool.OnTableTool(kEventSelectAll, 0, {});
    EXPECT_EQ(tool.OnTableTool(kEventMerge, 0, {}), 1);
    EXPECT_EQ(Data(*table).cells.size(), 1u);  // one cell; the covered row and column went
    EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST(TableTool, PenBandDrawsANewTable) {
    FakeLayer layer;
    TableTool tool(layer, {});
    const POINT start{200, 200};
    tool.OnTableTool(kEventPress, 0, start);
    EXPECT_EQ(tool.trackingByte(), 1);
    tool.OnTableTool(kEventRelease, 0, {start.x + 3, start.y + 3});  // about 1 mm
    ASSERT_EQ(layer.addedRects.size(), 1u);
    const RECT r = layer.addedRects[0];
    EXPECT_EQ(r.right - r.left, kMinSplitPart);
    EXPECT_EQ(r.bottom - r.top, kMinSplitPart);
    EXPECT_EQ(tool.CurrentTable(), layer.added[0].get());

    platform::RecordingMessageSink sink;
    platform::ScopedServices scope;
    scope.Messages(sink);
    struct Refusing final : FakeLayer {
        docmodel::ObjectRecord* AddTable(const RECT&, int, int, uint16_t) override { return nullptr; }
    } locked;
    TableTool refused(locked, {});
    refused.OnTableCreateTool(kEventPress, 0, start);
    EXPECT_EQ(refused.OnTableCreateTool(kEventRelease, 0, {start.x + 40, start.y + 40}), 0);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].stringId, kMessageCannotAddObject);
}

TEST(TableTool, CellSelectionAndBorderDrag) {
    auto table = Grid(3, 1);
    table->rect.right = kLeft + 12 * kW;  // columns 12000 wide
    ScaleTableCells(*table);
    FakeLayer layer;
    layer.subType = 0;
    TableTool tool(layer, {});
    tool.SetCurrentTable(table.get());
    // Drag the border between columns 0 and 1 by 3000 units.
    tool.OnTableTool(kEventPress, 0, Dev(12000, 1000));
    EXPECT_EQ(tool.dragMode(), kDragColumnPicked);
    tool.OnTableTool(kEventMove, 0, Dev(15000, 1000));
    EXPECT_EQ(tool.dragMode(), kDragColumnMoved);
    tool.OnTableTool(kEventRelease, 0, Dev(15000, 1000));
    EXPECT_NEAR(Cell(*table, 0, 0).rect.right, 15000, 200);
    EXPECT_EQ(Cell(*table, 1, 0).rect.left, Cell(*table, 0, 0).rect.right);

    // Past the 5 mm limit of the next border the move is refused.
    tool.OnTableTool(kEventPress, 0, Dev(Cell(*table, 0, 0).rect.right, 1000));
    tool.OnTableTool(kEventMove, 0, Dev(24000 - 1000, 1000));
    EXPECT_EQ(tool.dragMode(), kDragColumnPicked);
    tool.OnTableTool(kEventCancel, 0, {});
    EXPECT_EQ(tool.CurrentTable(), nullptr);

    // Within the span: the cells across the border must span the same rows.
    auto two = Grid(2, 2);
    two->rect.right = kLeft + 8 * kW;
    ScaleTableCells(*two);
    MergeTableCells(two.get(), {0, 0, 0, 1});  // left column: one cell over both rows
    SetTableSpanGeometry(*two, false, true);
    tool.SetCurrentTable(two.get());
    tool.OnTableTool(kEventPress, 0, Dev(12000, 1000));
    tool.OnTableTool(kEventMove, kDragWithinSpan, Dev(15000, 1000));
    EXPECT_EQ(tool.dragMode(), kDragColumnPicked);  // the block is row 0 only
}

// A border follows the grid while it is dragged: a pointer beyond the 5 mm limit whose grid point lies
// within it moves the border there.
TEST(TableTool, ADraggedBorderSnapsBeforeItsLimitsAreTested) {
    for (const int32_t step : {0, 4000}) {
        auto table = Grid(3, 1);
        table->rect.right = kLeft + 12 * kW;  // columns 12000 wide: the border may go to 24000 - 3225
        ScaleTableCells(*table);
        FakeLayer layer;
        layer.subType = 0;
        layer.gridStep = step;
        TableTool tool(layer, {});
        tool.SetCurrentTable(table.get());
        tool.OnTableTool(kEventPress, 0, Dev(12000, 1000));
        tool.OnTableTool(kEventMove, 0, Dev(21500, 1000));
        EXPECT_EQ(tool.dragMode(), step ? kDragColumnMoved : kDragColumnPicked) << step;
        tool.OnTableTool(kEventRelease, 0, Dev(21500, 1000));
        EXPECT_EQ(Cell(*table, 0, 0).rect.right, step ? 20000 : 12000) << step;
        EXPECT_EQ(Cell(*table, 0, 0).rect.bottom - Cell(*table, 0, 0).rect.top, kH) << "rows stay";
    }
}

TEST(TableTool, TextCommandsReachTheSelectedCellTexts) {
    auto table = Build();  // text boxes in cells 0 and 8
    FakeLayer layer;
    TableTool tool(layer, {});
    tool.SetCurrentTable(table.get());

    // Without selected cells the style commands go to the selection tool and change nothing.
    docmodel::TextAttribute style;
    style.size = 480;
    style.flags = 0x1;
    EXPECT_EQ(tool.OnTableTool(kEventTextStyle, 0x4000, {}, {.textStyle = &style}), 0);
    EXPECT_EQ(tool.OnTableTool(kEventObjectStyle, 0, {}, {.objectStyle = &style}), 0);
    EXPECT_EQ(layer.passedToSelectTool, (std::vector<int>{kEventTextStyle, kEventObjectStyle}));
    EXPECT_EQ(layer.undo, 0);

    tool.OnTableTool(kEventSelectAll, 0, {});
    // Only the size is in the mask: the bold bit stays as it was.
    EXPECT_EQ(tool.OnTableTool(kEventTextStyle, 0x4000, {}, {.textStyle = &style}), 2);
    for (int i : {0, 8}) {
        const auto& attr = Data(*table).cells[size_t(i)].content->as<docmodel::TextBoxData>()->attr;
        ASSERT_TRUE(attr.has_value()) << i;
        EXPECT_EQ(attr->size, 480) << i;
        EXPECT_EQ(attr->flags, 0) << i;
    }
    TextPropertyBlock block;
    block.fill(0x11);
    EXPECT_EQ(tool.OnTableTool(kEventTextProperties, 0, {}, {.textProperties = &block}), 2);
    EXPECT_EQ(Cell(*table, 2, 2).content->areaPlain[188 - 80 + 39], 0x11);
    EXPECT_EQ(tool.OnTableTool(kEventObjectStyle, 0, {}, {.objectStyle = &style}), 9);  // cells of the range
    EXPECT_EQ(layer.styledBoxes, (std::vector<const void*>{Cell(*table, 0, 0).content.get(),
                                                          Cell(*table, 2, 2).content.get()}));
    EXPECT_EQ(layer.undo, 3);

    // The attribute record goes to the editing layer; undo only when the flags ask for it.
    int record = 0;
    EXPECT_EQ(tool.OnTableTool(kEventAttributes, 0, {}, {.attributes = &record}), 1);
    EXPECT_EQ(layer.appliedAttributes, &record);
    EXPECT_EQ(layer.undo, 3);
    tool.OnTableTool(kEventAttributes, 1, {}, {.attributes = &record});
    EXPECT_EQ(layer.undo, 4);
    // An event the tool does not know records nothing.
    EXPECT_EQ(tool.OnTableTool(1999, 0, {}), 0);
    EXPECT_EQ(layer.undo, 4);
}

TEST(TableTool, PenRubberBandIsShownWhileDrawnAndGoesWithTheRelease) {
    FakeLayer layer;
    TableTool tool(layer, {});
    const POINT start{200, 200};
    tool.OnTableTool(kEventPress, 0, start);
    EXPECT_FALSE(tool.bandShown());
    tool.OnTableTool(kEventMove, 0, {240, 230});
    tool.OnTableTool(kEventMove, 0, {260, 250});
    EXPECT_TRUE(tool.bandShown());
    EXPECT_EQ(layer.bandShows - layer.bandHides, 1);
    tool.OnTableTool(kEventHideBand, 0, {});
    tool.OnTableTool(kEventHideBand, 0, {});  // hiding twice draws nothing twice
    EXPECT_EQ(layer.bandShows - layer.bandHides, 0);
    tool.OnTableTool(kEventShowBand, 0, {});
    // The fixed corner moves; the tracked point stays.
    const auto before = layer.trackRects.back();
    tool.OnTableTool(kEventMoveBandAnchor, 0, {210, 210});
    const auto after = layer.trackRects.back();
    EXPECT_GT(after.first.x, before.first.x);
    EXPECT_EQ(after.second.x, before.second.x);
    EXPECT_EQ(after.second.y, before.second.y);
    EXPECT_TRUE(tool.bandShown());
    tool.OnTableTool(kEventRelease, 0, {260, 250});
    EXPECT_FALSE(tool.bandShown());
    EXPECT_EQ(layer.bandShows, layer.bandHides);
    ASSERT_EQ(layer.added.size(), 1u);
    EXPECT_EQ(layer.selected, layer.added[0].get());
    EXPECT_EQ(tool.CurrentTable(), layer.added[0].get());
    EXPECT_TRUE(tool.active());
    EXPECT_EQ(layer.undo, 1);

    // Ending the tracking takes the band away and hands the event on.
    tool.OnTableTool(kEventPress, 0, {600, 600});
    tool.OnTableTool(kEventMove, 0, {650, 650});
    tool.OnTableTool(kEventEndTracking, 0, {650, 650});
    EXPECT_EQ(layer.bandShows, layer.bandHides);
    EXPECT_EQ(layer.passedOn, (std::vector<int>{kEventEndTracking}));
    EXPECT_EQ(tool.trackingByte(), 0);
}

TEST(TableTool, ToolSwitchTakesTheSelectedTableAndRefreshForgetsAGoneOne) {
    auto table = Grid(2, 2);
    FakeLayer layer;
    layer.selected = table.get();
    layer.subType = 2;
    TableTool tool(layer, {});
    tool.OnTableTool(kEventToolSwitch, 0, {});
    EXPECT_EQ(tool.CurrentTable(), table.get());
    EXPECT_TRUE(tool.active());
    layer.subType = 1;
    tool.OnTableTool(kEventToolSwitch, 0, {});
    EXPECT_EQ(layer.commands, (std::vector<int>{29, 28}));

    // Still on the page: kept. Gone: forgotten without touching it (its selection stays).
    tool.OnTableTool(kEventSelectAll, 0, {});
    tool.OnTableTool(kEventRefresh, 0, {});
    EXPECT_EQ(tool.CurrentTable(), table.get());
    layer.onCurrentPage = false;
    tool.OnTableTool(kEventRefresh, 0, {});
    EXPECT_EQ(tool.CurrentTable(), nullptr);
    EXPECT_FALSE(tool.active());
    EXPECT_NE(Cell(*table, 1, 1).flags & TC_SELECTED, 0);
}

TEST(TableTool, DrawingToolShowsItsBandAndOpensTheFirstCell) {
    FakeLayer layer;
    TableTool tool(layer, {});
    tool.SetNewTableGrid(3, 2, 4);
    const POINT start{100, 100};
    tool.OnTableCreateTool(kEventPress, 0, start);
    tool.OnTableCreateTool(kEventMove, 0, {101, 101});  // within a pixel: not shown yet
    EXPECT_FALSE(tool.bandShown());
    tool.OnTableCreateTool(kEventMove, 0, {160, 140});
    EXPECT_TRUE(tool.bandShown());
    EXPECT_EQ(tool.OnTableCreateTool(kEventRelease, 0, {160, 140}), 1);
    EXPECT_FALSE(tool.bandShown());
    EXPECT_EQ(layer.bandShows, layer.bandHides);
    ASSERT_EQ(layer.added.size(), 1u);
    docmodel::ObjectRecord& made = *layer.added[0];
    EXPECT_EQ(Data(made).columns, 3);
    EXPECT_EQ(Data(made).rows, 2);
    EXPECT_EQ(layer.selected, &made);
    EXPECT_EQ(made.areaPlain[100 - 80], 1);
    EXPECT_EQ(layer.openedCell, 0);
    EXPECT_EQ(layer.caretToStart, 1);
    tool.OnTableCreateTool(kEventToolSwitch, 0, {});
    EXPECT_EQ(layer.commands, (std::vector<int>{28}));
}

}  // namespace
}  // namespace geometry
