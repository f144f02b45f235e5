// What the tools do when the view's zoom or scroll changes under them (event 1351), and the point-edit
// tool's nudge and its drawing on a given device context.
#include <gtest/gtest.h>

#include "docmodel/object_create.h"
#include "editing/point_edit.h"
#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace editing::test {
namespace {

struct ToolPage : Fixture {
};

// A press, a move, then the zoom doubles: the tool's press point is its document point at the new scale.
TEST(ViewChange, TheTrackedPressFollowsTheZoom) {
    const struct {
        uint16_t mode;
        const char* tool;
    } cases[] = {{kModeSelect, "selection band"}, {7, "rectangle"}, {21, "class object"}, {kModePointEdit, "point band"}};
    for (const auto& c : cases) {
        ToolPage f;
        f.Mode(c.mode);
        POINT press{300, 260}, to{360, 300};
        f.Send(kEvPress, 0, &press);
        f.Send(kEvMove, 0, &to);
        ASSERT_GT(f.layer().trackState, 0) << c.tool;
        f.Send(kEvEraseFeedback);
        f.SetZoom(200);
        f.Send(kEvViewChanged);
        const ToolTracking& t = f.layer().tracking();
        const POINT expected = f.ToDevice(t.anchor);
        EXPECT_NE(expected.x, press.x) << c.tool;
        EXPECT_EQ(t.press.x, expected.x) << c.tool;
        EXPECT_EQ(t.press.y, expected.y) << c.tool;
        f.Send(kEvCancel);
    }
}

TEST(ViewChange, AFreehandStrokeStartsAtItsPressAgain) {
    ToolPage f;
    f.Mode(kModeFreehand);
    POINT press{300, 260};
    f.Send(kEvPress, 0, &press);
    for (int i = 1; i <= 4; ++i) {
        POINT p{300 + 10 * i, 260 + 5 * i};
        f.Send(kEvMove, 0, &p);
    }
    f.SetZoom(50);
    f.Send(kEvViewChanged);
    const ToolTracking& t = f.layer().tracking();
    ASSERT_EQ(t.stroke.size(), 5u);
    const POINT start = f.ToDevice(t.anchor);
    EXPECT_EQ(t.stroke.front().x, start.x);
    EXPECT_EQ(t.stroke.front().y, start.y);
    EXPECT_EQ(t.stroke.back().x - t.stroke.front().x, 40) << "the stroke keeps its shape";
    f.Send(kEvCancel);
}

// A point nudged with the arrow keys moves by the grid step when the grid is on, else by a pixel.
TEST(PointEditTool, NudgesBySnappingStepAndDrawsOnAGivenContext) {
    const int32_t step = 16384 / 4;
    for (const bool grid : {false, true}) {
        ToolPage f;
        if (grid) f.layer().SetGrid({step, step, 0, 0, 1});
        const int32_t a = f.Px(100), b = f.Px(300);
        docmodel::ObjectRecord* path = docmodel::AddFreeformObject(
            f.doc, {{a, a, 3}, {b, a, 2}, {b, b, 2}, {a, b, 2}, {a, a, 0x201A}});
        geometry::UpdateObjectGeometry(*path, true, false);
        f.layer().SetSelection(&path, 1);
        f.Mode(kModePointEdit);
        PointEditor& editor = PointEditorFor(f.layer());
        ASSERT_TRUE(editor.armed());
        EXPECT_EQ(f.Send(kEvNudgeRight), 0) << "no point selected";
        editor.SelectEditPoint(1, 0);
        EXPECT_EQ(f.Send(kEvNudgeRight), 1);
        f.Send(kEvNudgeDown);
        const auto& points = path->as<docmodel::PathData>()->points;
        const int32_t moved = grid ? step : f.view.DeviceToDoc(1);
        EXPECT_EQ(points[1].x, b + moved) << grid;
        EXPECT_EQ(points[1].y, a + moved) << grid;
        EXPECT_EQ(points[2].x, b) << "only the selected point";

        platform::Bitmap white(1100, 900);
        white.Fill(0xFFFFFFFF);
        platform::DeviceContext dc(white);
        f.Send(kEvDrawOverlay, 0, reinterpret_cast<POINT*>(&dc));
        const POINT marker = f.ToDevice({points[2].x, points[2].y});
        bool marked = false;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                marked = marked || dc.CurrentBitmap().GetPixel(marker.x + dx, marker.y + dy) != RGB(255, 255, 255);
        EXPECT_TRUE(marked) << "the marker of a point";
        f.Send(kEvToolLeft);
    }
}

}  // namespace
}  // namespace editing::test
