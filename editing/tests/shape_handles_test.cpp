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
