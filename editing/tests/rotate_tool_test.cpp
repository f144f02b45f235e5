// The rotation tool turning a box by its corners.
#include <gtest/gtest.h>

#include <cmath>

#include "base/pointmath.h"
#include "editing/settings.h"
#include "editing/tests/fixture.h"
#include "editing/tool_states.h"

namespace {

using editing::test::Fixture;

struct RotateFixture : Fixture {
    docmodel::ObjectRecord* box = nullptr;
    POINT centre{};
    RotateFixture() {
        editing::ResetToolTracking();
        box = AddBoxPx(200, 200, 160, 80);
        layer().SetSelection(&box, 1);
        tools().toolMode = editing::kModeRotate;
        Send(editing::kEvToolEntered);
        centre = ToDevice(geometry::GetObjectCenter(*box));
    }
    ~RotateFixture() { editing::ResetToolTracking(); }
    // Drags a corner to the point at `angle` (tenths of a degree) on a circle about the centre.
    void TurnCorner(POINT corner, int angle, uint32_t flags = 0) {
        Send(editing::kEvPress, flags, &corner);
        const double r = std::hypot(corner.x - centre.x, corner.y - centre.y);
        const double t = angle * 3.141592653589793 / 1800;
        POINT to{centre.x + static_cast<LONG>(std::lround(r * std::cos(t))), centre.y - static_cast<LONG>(std::lround(r * std::sin(t)))};
        Send(editing::kEvMove, flags, &to);
        Send(editing::kEvRelease, flags, &to);
    }
    int Rotation() const { return box->transform ? box->transform->rotation : 0; }
};

TEST(RotateTool, TurnsByTheCornersChangeOfAngleAtTheReleasePoint) {
    RotateFixture f;
    const POINT topRight = f.ToDevice({f.box->rect.right, f.box->rect.top});
    const int start = base::GetLinePointAngle(f.centre, topRight);
    f.TurnCorner(topRight, 900);
    EXPECT_NEAR(f.Rotation(), 900 - start, 15);
    EXPECT_EQ(f.layer().trackState, 0);
}

TEST(RotateTool, ConstrainedTurnsStepAndTurnsPastZeroWrap) {
    RotateFixture f;
    const POINT topLeft = f.ToDevice({f.box->rect.left, f.box->rect.top});
    f.TurnCorner(topLeft, 100, 0x40000);  // clockwise past 0 from about 1530
    EXPECT_GT(f.Rotation(), 1800);
    EXPECT_EQ(f.Rotation() % 450, 0);
}

// The step follows the block-constrain setting: 1 turns by right angles only.
TEST(RotateTool, ConstrainedTurnsFollowTheBlockConstrainStep) {
    const editing::EditingSettings saved = editing::Settings();
    editing::Settings().blockConstrain = 1;
    {
        RotateFixture f;
        const POINT topLeft = f.ToDevice({f.box->rect.left, f.box->rect.top});
        f.TurnCorner(topLeft, 100, 0x40000);
        EXPECT_NE(f.Rotation(), 0);
        EXPECT_EQ(f.Rotation() % 900, 0);
    }
    editing::Settings() = saved;
}

TEST(RotateTool, CancelAndLeavingLeaveTheObjectAndNoFeedback) {
    RotateFixture f;
    const POINT topRight = f.ToDevice({f.box->rect.right, f.box->rect.top});
    EXPECT_NE(f.window->Shown().GetBits(), f.window->Backing().GetBits());  // outline, signs, origin
    f.Send(editing::kEvPress, 0, const_cast<POINT*>(&topRight));
    POINT away{topRight.x, topRight.y - 60};
    f.Send(editing::kEvMove, 0, &away);
    f.Send(editing::kEvCancel);
    EXPECT_EQ(f.Rotation(), 0);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().GetSelectedAt(0), f.box);
    f.Paint();
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());

    // Nothing selected: the tool says so and stays unarmed.
    RotateFixture g;
    g.Send(editing::kEvToolLeft);
    g.layer().SetSelection(nullptr, 0);
    g.Send(editing::kEvToolEntered);
    EXPECT_EQ(g.messages.Messages().back().stringId, 6191u);
}

}  // namespace
