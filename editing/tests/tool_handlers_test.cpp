// The tool handlers reached through the dispatcher, with synthetic pointer events on an offscreen view.
#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "editing/point_edit.h"
#include "editing/src/tool_states.h"
#include "editing/src/tools.h"
#include "editing/tests/fixture.h"

namespace {

using editing::test::Fixture;

struct ToolFixture : Fixture {
};

// Each row runs on a fresh page, so a move or copy from one row cannot disturb the next. One pixel
// to the right leaves the box in place, two move it, and twenty with flag 0x20000 leave the
// original and add a copy, so the page then holds two objects.
TEST(SelectTool, MovesTheSelectionByTwoPixelsButNotByOne) {
    const struct {
        int dx;
        bool moves;
        uint32_t flags;
        int objects;
    } cases[] = {{1, false, 0, 1}, {2, true, 0, 1}, {20, true, 0x20000, 2}};
    for (const auto& c : cases) {
        ToolFixture f;
        docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 60, 40);
        f.Mode(editing::kModeSelect);
        f.layer().SetSelection(&box, 1);
        const RECT before = box->rect;
        const POINT from{130, 120};
        f.Drag(from, {from.x + c.dx, from.y}, c.flags, 2);
        // The moved object is read back from the selection and not through box: in the copying row
        // the selection holds the copy, whose left edge has changed, while box itself has not
        // moved.
        const docmodel::ObjectRecord* moved = f.layer().GetSelectedAt(0);
        EXPECT_EQ(moved->rect.left != before.left, c.moves) << c.dx;
        EXPECT_EQ(static_cast<int>(f.doc.currentPage()->objects.size()), c.objects) << c.dx;
        if (c.flags) EXPECT_EQ(box->rect.left, before.left) << "the original stays when copying";
    }
}

TEST(SelectTool, ASingleLineMovesAsItsLineNotItsFrame) {
    ToolFixture f;
    POINT a{100, 100}, b{200, 150};
    // The device points are turned into document units in place, so the line runs from pixel
    // (100,100) to (200,150) and its middle lies at (150,125), where the press lands.
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    docmodel::ObjectRecord* line = f.Add(docmodel::kLine, {a.x, a.y, b.x, b.y});
    f.Mode(editing::kModeSelect);
    f.layer().SetSelection(&line, 1);
    POINT from{150, 125}, mid{160, 125}, to{170, 125};
    f.Send(editing::kEvPress, 0, &from);
    f.Send(editing::kEvMove, 0, &mid);
    f.Send(editing::kEvMove, 0, &to);
    ASSERT_GT(f.layer().trackState, 1) << "moving";
    // Feedback is drawn on the shown bitmap only, so a pixel that differs from the backing one
    // belongs to it. Three rows are looked at because rounding may put the line a pixel higher or
    // lower.
    const auto changed = [&f](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            if (f.window->Shown().GetPixel(x, y + dy) != f.window->Backing().GetPixel(x, y + dy)) return true;
        return false;
    };
    EXPECT_TRUE(changed(170, 125)) << "the moved line's middle";
    // Moved by 20 pixels, the line's frame would have its lower left corner near (120,150). The
    // line itself passes x = 121 near y = 100, so a difference here would mean that a frame was
    // drawn.
    EXPECT_FALSE(changed(121, 149)) << "no frame corner";
    f.Send(editing::kEvRelease, 0, &to);
    // Once the button is up the two bitmaps agree everywhere: the feedback is gone and the moved
    // line is in both.
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(SelectTool, RubberBandSelectsWhatItEnclosesAndLeavesNoFeedback) {
    ToolFixture f;
    f.AddBoxPx(100, 100, 40, 40);
    f.AddBoxPx(300, 100, 40, 40);
    f.Mode(editing::kModeSelect);
    const platform::Bitmap before = f.window->Shown();
    // The band from (80,80) to (200,200) holds the first box, 100 to 140 both ways, and ends short
    // of the second, which starts at x = 300; hence a count of one.
    f.Drag({80, 80}, {200, 200});
    EXPECT_EQ(f.layer().selectionCount(), 1);
    EXPECT_EQ(f.window->Shown().GetPixel(80, 80), f.window->Backing().GetPixel(80, 80));
    // A click on empty page clears it.
    f.Click({600, 600});
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

TEST(PointEditTool, EnteringEditsThePathDigitsRunCommandsAndCancelRestores) {
    ToolFixture f;
    const int32_t u = f.Px(100);
    // A closed square: the fifth point repeats the first, so four corners take five points.
    docmodel::ObjectRecord* path = docmodel::AddFreeformObject(
        f.doc, {{u, u, 3}, {2 * u, u, 2}, {2 * u, 2 * u, 2}, {u, 2 * u, 2}, {u, u, 0x201A}});
    geometry::UpdateObjectGeometry(*path, true, true);
    const auto before = path->as<docmodel::PathData>()->points;
    // The selection has to be set before the mode: entering takes the path from it and leaves it
    // empty, as the checks below show.
    f.layer().SetSelection(&path, 1);
    f.Mode(editing::kModePointEdit);
    editing::PointEditor& editor = editing::PointEditorFor(f.layer());
    ASSERT_TRUE(editor.armed());
    EXPECT_EQ(f.layer().selectionCount(), 0);

    // A click on a corner selects it; key "1" adds a point after it.
    f.Click(f.ToDevice({2 * u, u}));
    EXPECT_EQ(editor.CountSelectedPoints(), 1);
    EXPECT_EQ(f.Send(editing::kEvAlive), 1);
    EXPECT_EQ(f.Send(editing::kEvKeyTyped, u'1'), 1);
    EXPECT_EQ(path->as<docmodel::PathData>()->points.size(), 6u);

    // Cancel while idle leaves with the path as it was at entry.
    f.Send(editing::kEvCancel);
    EXPECT_FALSE(editor.armed());
    // The points were copied ahead of the entry, so equality means that the added sixth point is
    // gone again.
    EXPECT_EQ(path->as<docmodel::PathData>()->points, before);
}

TEST(PointEditTool, DraggingAPointMovesItAndLeavingKeepsTheEdit) {
    ToolFixture f;
    const int32_t u = f.Px(100);
    docmodel::ObjectRecord* path = docmodel::AddFreeformObject(f.doc, {{u, u, 3}, {2 * u, u, 2}, {2 * u, 2 * u, 0x1A}});
    geometry::UpdateObjectGeometry(*path, true, true);
    f.layer().SetSelection(&path, 1);
    f.Mode(editing::kModePointEdit);
    const POINT corner = f.ToDevice({2 * u, 2 * u});
    // Unselected point: two moves count down, the drag starts on the second and moves on the third.
    f.Drag(corner, {corner.x + 30, corner.y + 30}, 0, 6);
    // Only the direction is checked: the first moves are spent before the point follows, so it
    // need not cover the full 30 pixels.
    EXPECT_GT(path->as<docmodel::PathData>()->points[2].x, 2 * u);
    // Leaving by this event keeps the moved point and selects the path again, whereas kEvCancel in
    // the test above puts the old points back.
    f.Send(editing::kEvToolLeft);
    EXPECT_FALSE(editing::PointEditorFor(f.layer()).armed());
    EXPECT_EQ(f.layer().GetSelectedAt(0), path);
    EXPECT_GT(path->as<docmodel::PathData>()->points[2].x, 2 * u);
}

// The apply-format tool: the first object clicked gives its line, fill and shadow; the next ones take
// them, each change with its undo snapshot.
TEST(ApplyFormatTool, TakesTheFirstObjectsFormatAndAppliesItToTheNext) {
    ToolFixture f;
    docmodel::ObjectRecord* source = f.AddBoxPx(100, 100, 100, 80);
    docmodel::ObjectRecord* target = f.AddBoxPx(400, 100, 100, 80);
    docmodel::LineRecord line;
    line.style = 3;
    line.width = 800;
    line.color.entry = {10, 20, 30, 0, 1, 0, 0};
    docmodel::ObjectLine(*source)->operator=(line);
    docmodel::SolidFill red;
    red.color.entry = {255, 0, 0, 0, 1, 0, 0};
    docmodel::ObjectFill(*source)->body = red;
    // Held by value, since the check after the first click needs the fill the target had before.
    const docmodel::FillRecord targetFill = *docmodel::ObjectFill(*target);

    // Cursor 33 shows a tool that holds no format yet, 34 one that does; the first click makes the
    // change.
    f.Mode(23);
    EXPECT_EQ(f.layer().cursor, 33);
    f.Click({150, 140});
    EXPECT_EQ(f.layer().cursor, 34);
    EXPECT_TRUE(f.undo.empty()) << "taking a format changes nothing";
    EXPECT_TRUE(f.hooks.toolRecords.empty());
    EXPECT_EQ(docmodel::ObjectFill(*target)->type(), targetFill.type());
    EXPECT_NE(*docmodel::ObjectLine(*target), line);

    f.Click({450, 140});
    EXPECT_EQ(*docmodel::ObjectLine(*target), line);
    // The fill body is a variant, and get_if gives null unless it holds a solid fill, so the
    // pointer is asserted before its colour is read.
    const auto* fill = std::get_if<docmodel::SolidFill>(&docmodel::ObjectFill(*target)->body);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, red.color);
    EXPECT_EQ(f.undo.size(), 1u);
    EXPECT_EQ(f.hooks.toolRecords, std::vector<int>{31}) << "the host hears of the applied record";
    // Entered again, the tool still holds its format.
    f.Mode(0);
    f.Mode(23);
    EXPECT_EQ(f.layer().cursor, 34);
}

// The hover without a handle: a text box's laid-out text gives 21 (9 when a constrained pointer
// passes over an unselected one), any other object 9, a table its own cursors, nothing the tool's.
TEST(Hover, TextsObjectsAndTables) {
    ToolFixture f;
    docmodel::ObjectRecord* box = f.AddBoxPx(100, 100, 200, 80, docmodel::kTextBox);
    auto& frame = box->as<docmodel::TextBoxData>()->frame.emplace();
    // The text area covers the whole box, measured from the box's own corner, so the hover point
    // (200,140) falls inside it.
    frame.textBox = {0, 0, box->rect.right - box->rect.left, box->rect.bottom - box->rect.top};
    f.AddBoxPx(100, 300, 200, 80);
    docmodel::ObjectRecord* table = f.Add(docmodel::kTable, {f.Px(400), f.Px(100), f.Px(600), f.Px(200)});
    auto* t = table->as<docmodel::TableData>();
    t->columns = 2;
    t->rows = 1;
    t->cells.resize(2);
    // Cell rectangles are in page coordinates, unlike the text frame above. The cells meet at
    // pixel 500, so the hover point (450,150) is in the first.
    t->cells[0].rect = {f.Px(400), f.Px(100), f.Px(500), f.Px(200)};
    t->cells[1].rect = {f.Px(500), f.Px(100), f.Px(600), f.Px(200)};
    for (auto& cell : t->cells) cell.fill.body = docmodel::SolidFill{};
    geometry::UpdateObjectGeometry(*table, true, true);
    f.Mode(0);
    const struct {
        const char* what;
        POINT at;
        uint32_t flags;
        int cursor;
        bool text;
    } cases[] = {
        {"a text box's text", {200, 140}, 0, 21, true},
        {"constrained over an unselected text", {200, 140}, editing::kConstrain, 9, false},
        {"a rectangle", {200, 340}, 0, 9, false},
        {"a table cell", {450, 150}, 0, 21, false},
        {"nothing", {800, 600}, 0, 0, false},
    };
    // One fixture serves the rows in order, so each also checks that the hover before it was
    // replaced: the second must clear the text object that the first one set.
    for (const auto& c : cases) {
        POINT p = c.at;
        f.Send(editing::kEvMove, c.flags, &p);
        EXPECT_EQ(f.layer().cursor, c.cursor) << c.what;
        EXPECT_EQ(f.layer().hoverTextObject, c.text ? box : nullptr) << c.what;
    }
    // A press on the text opens it for editing.
    f.Click({200, 140});
    EXPECT_TRUE(f.layer().IsEditingText());
    EXPECT_EQ(f.layer().GetSelectedAt(0), box);
    f.Send(editing::kEvCancel);
    // The apply-format tool with a format shows 34 over a text.
    f.Mode(23);
    // This click lands on the rectangle and hands the tool its format, on which cursor 34 depends.
    // The text box is still reported as the hovered text.
    f.Click({200, 340});
    POINT over{200, 140};
    f.Send(editing::kEvMove, 0, &over);
    EXPECT_EQ(f.layer().cursor, 34);
    EXPECT_EQ(f.layer().hoverTextObject, box);
}

}  // namespace
