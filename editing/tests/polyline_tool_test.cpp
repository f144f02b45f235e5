// The polyline tool: straight and curve vertices, closing on the first point, stepping back.
#include <gtest/gtest.h>

#include "editing/tests/fixture.h"
#include "editing/tool_states.h"

namespace {

using editing::test::Fixture;

struct PolylineFixture : Fixture {
    PolylineFixture() {
        editing::ResetToolTracking();
        tools().toolMode = editing::kModePolyline;
        Send(editing::kEvToolEntered);
    }
    ~PolylineFixture() { editing::ResetToolTracking(); }
    void ClickAt(POINT p) { Click(p); }
    void DragAt(POINT p, POINT to) {
        Send(editing::kEvPress, 0, &p);
        Send(editing::kEvMove, 0, &to);
        Send(editing::kEvMove, 0, &to);
        Send(editing::kEvRelease, 0, &to);
    }
    docmodel::ObjectRecord* Path() const {
        return doc.currentPage()->objects.empty() ? nullptr : doc.currentPage()->objects.back().get();
    }
    const std::vector<docmodel::PathPoint>& Points() const { return Path()->as<docmodel::PathData>()->points; }
};

TEST(PolylineTool, StraightVerticesThenCloseOnTheFirstPoint) {
    PolylineFixture f;
    f.ClickAt({100, 100});
    f.ClickAt({300, 100});
    f.ClickAt({300, 250});
    ASSERT_NE(f.Path(), nullptr);
    EXPECT_EQ(f.Points().size(), 3u);
    f.ClickAt({102, 101});  // within 4 pixels of the first point
    EXPECT_EQ(f.layer().trackState, 0);
    ASSERT_EQ(f.Points().size(), 4u);
    EXPECT_TRUE(f.Points().back().flags & 0x2000);
    EXPECT_EQ(f.Points().back().x, f.Points().front().x);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.Path());
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(PolylineTool, ADragMakesACurveVertexAndStepBackRemovesIt) {
    PolylineFixture f;
    f.ClickAt({100, 100});
    f.DragAt({300, 100}, {340, 140});
    ASSERT_NE(f.Path(), nullptr);
    EXPECT_EQ(f.Points().size(), 4u);  // two control points and the curve's end
    EXPECT_TRUE(f.Points()[1].flags & 0x4);
    f.Send(1330);
    EXPECT_EQ(f.Points().size(), 1u);
    f.Send(1330);
    EXPECT_TRUE(f.doc.currentPage()->objects.empty());
    EXPECT_EQ(f.layer().trackState, 0);
    // Leaving the tool keeps an open path.
    f.ClickAt({100, 100});
    f.ClickAt({200, 200});
    f.Send(editing::kEvToolLeft);
    ASSERT_NE(f.Path(), nullptr);
    EXPECT_FALSE(f.Points().back().flags & 0x2000);
}

}  // namespace
