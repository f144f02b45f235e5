// The polyline tool: straight and curve vertices, closing on the first point, stepping back.
#include <gtest/gtest.h>

#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"

namespace {

using editing::test::Fixture;

struct PolylineFixture : Fixture {
    PolylineFixture() {
        tools().toolMode = editing::kModePolyline;
        Send(editing::kEvToolEntered);
    }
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

int ChangedNear(const Fixture& f, POINT p) {
    int n = 0;
    for (LONG y = p.y - 4; y <= p.y + 4; ++y)
        for (LONG x = p.x - 4; x <= p.x + 4; ++x)
            if (f.window->Shown().GetPixel(x, y) != f.window->Backing().GetPixel(x, y)) ++n;
    return n;
}

// A curve vertex at (300, 100) whose outgoing handle ends at (340, 140) shows its markers; a press on
// a marker drags that part, and the next vertex's segment starts from where the handle was left.
TEST(PolylineTool, TheLastVertexIsDraggedByItsMarkers) {
    const struct {
        const char* what;
        POINT grab, to;
        uint32_t flags;
        POINT vertex, out;  // device, after the drag
        bool inTurns;
    } cases[] = {
        {"the outgoing handle turns the incoming one", {340, 140}, {340, 180}, 0, {300, 100}, {340, 180}, true},
        {"constrained, the incoming handle stays", {340, 140}, {300, 180}, editing::kConstrain, {300, 100}, {300, 180}, false},
        {"the vertex takes its handles along", {300, 100}, {320, 110}, 0, {320, 110}, {360, 150}, false},
    };
    for (const auto& c : cases) {
        PolylineFixture f;
        f.ClickAt({100, 100});
        f.DragAt({300, 100}, {340, 140});
        EXPECT_GT(ChangedNear(f, {300, 100}), 0) << c.what;
        EXPECT_GT(ChangedNear(f, {340, 140}), 0) << c.what;
        EXPECT_GT(ChangedNear(f, {260, 60}), 0) << c.what;
        POINT grab = c.grab, to = c.to, away{600, 500};
        EXPECT_EQ(f.Send(editing::kEvBandQuery, 0, &grab), 26) << c.what;
        EXPECT_EQ(f.Send(editing::kEvBandQuery, 0, &away), 15) << c.what;

        f.Send(editing::kEvPress, c.flags, &grab);
        EXPECT_EQ(f.layer().trackState, 3) << c.what;
        f.Send(editing::kEvMove, c.flags, &to);
        f.Send(editing::kEvRelease, c.flags, &to);
        EXPECT_EQ(f.layer().trackState, 1) << c.what;
        f.ClickAt({500, 300});
        const auto& pts = f.Points();
        ASSERT_EQ(pts.size(), 7u) << c.what;  // start, curve (3), the next segment's handles and end
        const auto dev = [&](size_t i) { return f.ToDevice({pts[i].x, pts[i].y}); };
        EXPECT_NEAR(dev(3).x, c.vertex.x, 1) << c.what;
        EXPECT_NEAR(dev(3).y, c.vertex.y, 1) << c.what;
        EXPECT_NEAR(dev(4).x, c.out.x, 1) << c.what;
        EXPECT_NEAR(dev(4).y, c.out.y, 1) << c.what;
        const POINT in{dev(2).x - dev(3).x, dev(2).y - dev(3).y};
        if (c.inTurns) {
            // Opposite the outgoing handle (0, 80) from (40, 40): along (-40, -80), its length kept.
            EXPECT_NEAR(in.y, 2 * in.x, 2) << c.what;
            EXPECT_NEAR(in.x * in.x + in.y * in.y, 3200, 120) << c.what;
        } else {
            EXPECT_NEAR(in.x, -40, 1) << c.what;
            EXPECT_NEAR(in.y, -40, 1) << c.what;
        }
        f.Send(editing::kEvToolLeft);
        EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits()) << c.what;
    }
}

// The segment being placed is previewed from the last vertex, and every drawing is taken back.
TEST(PolylineTool, FeedbackLeavesNothingBehind) {
    PolylineFixture f;
    f.ClickAt({100, 100});
    POINT mid{200, 200};
    f.Send(editing::kEvMove, 0, &mid);
    EXPECT_GT(ChangedNear(f, {150, 150}), 0);  // the rubber segment
    POINT press{300, 100}, drag{340, 150};
    f.Send(editing::kEvPress, 0, &press);
    f.Send(editing::kEvMove, 0, &drag);
    f.Send(editing::kEvMove, 0, &drag);
    EXPECT_GT(ChangedNear(f, {260, 50}), 0);  // the handle line's far square
    f.Send(editing::kEvEraseFeedback);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    f.Send(editing::kEvDrawFeedback);
    f.Send(editing::kEvRelease, 0, &drag);
    f.Send(editing::kEvCancel);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace
