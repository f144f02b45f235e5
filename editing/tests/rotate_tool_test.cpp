// The rotation tool turning a box by its corners.
#include <gtest/gtest.h>

#include <cmath>

#include "base/pointmath.h"
#include "editing/settings.h"
#include "editing/src/tool_states.h"
#include "editing/tests/fixture.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace {

using editing::test::Fixture;

struct RotateFixture : Fixture {
    docmodel::ObjectRecord* box = nullptr;
    POINT centre{};
    RotateFixture() {
        box = AddBoxPx(200, 200, 160, 80);
        layer().SetSelection(&box, 1);
        tools().toolMode = editing::kModeRotate;
        Send(editing::kEvToolEntered);
        centre = ToDevice(geometry::GetObjectCenter(*box));
    }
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
    {
        RotateFixture f;
        f.context->settings.blockConstrain = 1;
        const POINT topLeft = f.ToDevice({f.box->rect.left, f.box->rect.top});
        f.TurnCorner(topLeft, 100, 0x40000);
        EXPECT_NE(f.Rotation(), 0);
        EXPECT_EQ(f.Rotation() % 900, 0);
    }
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

// Hovering while armed answers the handle under the pointer with its cursor: the corners, the
// origin; elsewhere the tool answers nothing and the common handler's hover takes the move (1).
TEST(RotateTool, HoverAnswersTheHandleUnderThePointerWithItsCursor) {
    RotateFixture f;
    const POINT topLeft = f.ToDevice({f.box->rect.left, f.box->rect.top});
    const struct {
        POINT at;
        intptr_t code;
        int cursor;
    } cases[] = {{topLeft, 136, 11}, {{topLeft.x + 3, topLeft.y - 2}, 136, 11}, {f.centre, 68, 25},
                 {{f.centre.x + 40, f.centre.y}, 1, 1}, {{topLeft.x + 6, topLeft.y}, 1, 1}};
    for (const auto& c : cases) {
        POINT p = c.at;
        const size_t before = f.hooks.cursors.size();
        EXPECT_EQ(f.Send(editing::kEvMove, 0, &p), c.code) << p.x << "," << p.y;
        ASSERT_GT(f.hooks.cursors.size(), before);
        EXPECT_EQ(f.hooks.cursors[before], c.cursor) << p.x << "," << p.y;
    }
}

// Entering names the tool's command; a press off the handles lets the object go with its feedback.
TEST(RotateTool, EnteringNamesTheCommandAndAPressOffTheHandlesDisarms) {
    RotateFixture f;
    EXPECT_EQ(f.layer().toolCommand, 1);
    const auto* entered = f.hooks.Last(0x8005);
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->value, 0x11);
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), reinterpret_cast<intptr_t>(f.box));
    POINT away{f.centre.x + 300, f.centre.y + 200};
    EXPECT_EQ(f.Send(editing::kEvPress, 0, &away), 0);
    f.Send(editing::kEvRelease, 0, &away);
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), 0);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    POINT corner = f.ToDevice({f.box->rect.right, f.box->rect.top});
    EXPECT_EQ(f.Send(editing::kEvPress, 0, &corner), 0) << "disarmed: no handle is taken";
    f.Send(editing::kEvRelease, 0, &corner);
}

// A cancel during a corner drag keeps the origin where it was moved to.
TEST(RotateTool, CancelKeepsAMovedOrigin) {
    RotateFixture f;
    POINT origin = f.centre, moved{f.centre.x + 30, f.centre.y + 20};
    f.Send(editing::kEvPress, 0, &origin);
    f.Send(editing::kEvMove, 0, &moved);
    f.Send(editing::kEvRelease, 0, &moved);
    POINT corner = f.ToDevice({f.box->rect.left, f.box->rect.bottom});
    f.Send(editing::kEvPress, 0, &corner);
    POINT turned{corner.x - 20, corner.y + 40};
    f.Send(editing::kEvMove, 0, &turned);
    f.Send(editing::kEvCancel);
    EXPECT_EQ(f.Rotation(), 0);
    EXPECT_EQ(f.Send(editing::kEvMove, 0, &moved), 68) << "the origin stays moved";
    EXPECT_NE(f.Send(editing::kEvMove, 0, &origin), 68);
}

// The object deleted under the armed tool: 1382 disarms and forgets it, and no later event reads the
// freed record (run under the address sanitizer).
TEST(RotateTool, ADeletedObjectLeavesTheToolClean) {
    RotateFixture f;
    POINT corner = f.ToDevice({f.box->rect.right, f.box->rect.bottom});
    docmodel::ObjectRecord* gone = f.box;
    f.box = nullptr;
    EXPECT_EQ(f.layer().DeleteObjects(1, &gone), 1);
    EXPECT_EQ(f.Send(editing::kEvCurrentObject), 0);
    EXPECT_EQ(f.window->Shown().GetBits(), f.window->Backing().GetBits());
    platform::DeviceContext dc(platform::Bitmap(40, 40));
    EXPECT_NE(f.Send(editing::kEvMove, 0, &corner), 34) << "no handle is answered";
    EXPECT_EQ(f.Send(editing::kEvPress, 0, &corner), 0);
    f.Send(editing::kEvMove, 0, &f.centre);
    f.Send(editing::kEvRelease, 0, &f.centre);
    f.Send(editing::kEvDrawOverlay, 0, reinterpret_cast<POINT*>(&dc));
    f.Send(editing::kEvViewChanged, 0, &corner);
    f.Send(editing::kEvCancel);
    f.Send(editing::kEvDocumentChanged);
    f.Send(editing::kEvToolLeft);
    EXPECT_EQ(f.layer().selectionCount(), 0);
}

// 1350 draws what is up on the given device context; 1351 after a zoom change draws it again at the
// new scale.
TEST(RotateTool, TheFeedbackFollowsTheGivenContextAndTheView) {
    RotateFixture f;
    platform::Bitmap white(1100, 900);
    white.Fill(0xFFFFFFFF);
    platform::DeviceContext dc(white);
    f.Send(editing::kEvDrawOverlay, 0, reinterpret_cast<POINT*>(&dc));
    const platform::Bitmap& drawn = dc.CurrentBitmap();
    EXPECT_NE(drawn.GetPixel(f.centre.x, f.centre.y), RGB(255, 255, 255)) << "the origin marker";

    f.Send(editing::kEvEraseFeedback);
    f.SetZoom(200);
    f.Paint();
    f.Send(editing::kEvViewChanged);
    const POINT farCorner = f.ToDevice({f.box->rect.right, f.box->rect.bottom});
    POINT p = farCorner;
    EXPECT_EQ(f.Send(editing::kEvMove, 0, &p), 34) << "the handles stand at the new scale";
}

}  // namespace
