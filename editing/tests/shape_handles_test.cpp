// The shape-handle tool on ellipses and pies.
#include <gtest/gtest.h>

#include "editing/tests/fixture.h"
#include "editing/tool_states.h"

namespace {

using editing::test::Fixture;

struct PieFixture : Fixture {
    docmodel::ObjectRecord* ellipse = nullptr;
    PieFixture() {
        editing::ResetToolTracking();
        ellipse = AddBoxPx(200, 200, 200, 100, docmodel::kEllipse);
        layer().SetSelection(&ellipse, 1);
        tools().toolMode = editing::kModeShapeHandles;
        Send(editing::kEvToolEntered);
    }
    ~PieFixture() { editing::ResetToolTracking(); }
};

TEST(ShapeHandles, AnEllipseIsAPieWhileEditedAndAnEllipseAgainWhenLeftWhole) {
    PieFixture f;
    EXPECT_EQ(f.ellipse->kind, docmodel::kPie);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.ellipse->kind, docmodel::kEllipse);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.ellipse);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

TEST(ShapeHandles, DraggingTheStartHandleCutsThePie) {
    PieFixture f;
    POINT start{400, 250};  // the ellipse's point at angle 0
    f.Send(editing::kEvPress, 0, &start);
    EXPECT_EQ(f.layer().trackState, 2);
    POINT top{300, 150};
    f.Send(editing::kEvMove, 0, &top);
    f.Send(editing::kEvRelease, 0, &top);
    const auto* e = f.ellipse->as<docmodel::EllipseData>();
    EXPECT_NEAR(e->startAngle, 900, 10);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.ellipse->kind, docmodel::kPie);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
}

}  // namespace

namespace {

TEST(ShapeHandles, CornerHandlesRoundARectangleAndTheConstraintKeepsOneRatio) {
    Fixture f;
    editing::ResetToolTracking();
    docmodel::ObjectRecord* box = f.AddBoxPx(200, 200, 200, 100);
    f.layer().SetSelection(&box, 1);
    f.tools().toolMode = editing::kModeShapeHandles;
    f.Send(editing::kEvToolEntered);
    const auto* rect = box->as<docmodel::RectData>();
    const auto drag = [&f](POINT from, POINT to, uint32_t flags) {
        f.Send(editing::kEvPress, flags, &from);
        const int state = f.layer().trackState;
        f.Send(editing::kEvMove, flags, &to);
        f.Send(editing::kEvRelease, flags, &to);
        return state;
    };
    // Unrounded, the handles are the corners; 20 pixels is a tenth of the width and a fifth of the height.
    EXPECT_EQ(drag({200, 200}, {220, 200}, 0), 2);
    EXPECT_NEAR(rect->roundH, 200, 2);
    EXPECT_NEAR(rect->roundV, 400, 4);
    EXPECT_EQ(f.undo.size(), 1u);
    // Rounded, the top-left handles sit at the arc ends; the constrained drag changes the wider ratio only.
    EXPECT_EQ(drag({220, 200}, {260, 205}, 0x40000), 2);
    EXPECT_NEAR(rect->roundH, 600, 6);
    EXPECT_NEAR(rect->roundV, 400, 4);
    // A drag past the far side stops at the full rounding.
    EXPECT_EQ(drag({400, 300 - 20}, {100, 300 - 20}, 0), 4);
    EXPECT_EQ(rect->roundH, 1000);
    EXPECT_EQ(rect->roundV, 1000);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().GetSelectedAt(0), box);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    editing::ResetToolTracking();
}

TEST(ShapeHandles, ALineEndFollowsItsHandle) {
    Fixture f;
    editing::ResetToolTracking();
    POINT a{100, 100}, b{200, 150};
    f.view.DeviceToDocPoints({&a, 1});
    f.view.DeviceToDocPoints({&b, 1});
    docmodel::ObjectRecord* line = f.Add(docmodel::kLine, {a.x, a.y, b.x, b.y});
    f.layer().SetSelection(&line, 1);
    f.tools().toolMode = editing::kModeShapeHandles;
    f.Send(editing::kEvToolEntered);
    POINT end{200, 150}, to{260, 180};
    f.Send(editing::kEvPress, 0, &end);
    EXPECT_EQ(f.layer().trackState, 3);
    f.Send(editing::kEvMove, 0, &to);
    f.Send(editing::kEvRelease, 0, &to);
    EXPECT_GT(line->rect.right, b.x);
    EXPECT_GT(line->rect.bottom, b.y);
    EXPECT_EQ(line->rect.left, a.x) << "the other end stays";
    EXPECT_EQ(f.undo.size(), 1u);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    editing::ResetToolTracking();
}

}  // namespace
