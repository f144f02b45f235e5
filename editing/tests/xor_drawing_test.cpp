/*
 * Checks that feedback drawn in XOR on the view shows up and vanishes when the same drawing is
 * repeated, and that a smooth vertex keeps its handles in line. The drawing tests compare the
 * shown bitmap, which carries the feedback, with the backing bitmap, which does not, and with a
 * copy of the shown bits taken at the start.
 */
#include "editing/src/xor_drawing.h"

#include <gtest/gtest.h>

#include "editing/tests/view_fixture.h"
#include "platform/dc.h"

namespace {

using editing::testing::ViewFixture;

TEST(XorDrawing, RubberBandMarksEachCornerOnceAndErasesItself) {
    ViewFixture f;
    const std::vector<uint8_t> before = f.window->Shown().GetBits();
    const RECT band{20, 20, 61, 41};
    {
        editing::FeedbackDC dc(f.view);
        ASSERT_TRUE(dc);
        editing::DrawRubberRect(*dc.get(), band);
    }
    // Each edge starts with a dot; a corner drawn twice would have cancelled out.
    const platform::Bitmap shown = f.window->Shown();
    // The backing bitmap holds no feedback, so it gives the plain page colour to compare with.
    const COLORREF page = f.window->Backing().GetPixel(20, 20);
    for (const POINT c : {POINT{20, 20}, POINT{20, 41}, POINT{20, 21}, POINT{61, 21}})
        EXPECT_NE(shown.GetPixel(c.x, c.y), page) << c.x << "," << c.y;
    {
        editing::FeedbackDC dc(f.view);
        editing::DrawRubberRect(*dc.get(), band);
    }
    EXPECT_EQ(f.window->Shown().GetBits(), before);
}

TEST(XorDrawing, VertexMarkersShowAndEraseToTheSamePixels) {
    ViewFixture f;
    const std::vector<uint8_t> before = f.window->Shown().GetBits();
    const POINT s{0, 0};
    editing::EditPoint v;
    v.kindIn = editing::kEditCurve;
    v.kindOut = editing::kEditCurve;
    v.anchor = {s.x + 100, s.y + 100};
    v.handleIn = {s.x + 60, s.y + 80};
    v.handleOut = {s.x + 140, s.y + 120};
    {
        editing::FeedbackDC dc(f.view);
        editing::DrawLineHandles(*dc.get(), v, true);
        editing::DrawXorHandle(*dc.get(), s.x + 200, s.y + 50);
        editing::DrawFilledHandle(*dc.get(), s.x + 250, s.y + 50);
    }
    EXPECT_NE(f.window->Shown().GetPixel(100, 100), f.window->Backing().GetPixel(100, 100));
    // The marker is centred on (200,50), and this pixel tests its left side, four pixels out.
    EXPECT_NE(f.window->Shown().GetPixel(196, 50), f.window->Backing().GetPixel(196, 50));
    EXPECT_NE(f.window->Shown().GetBits(), before);
    {
        // Erasing repeats the calls with the same vertex and positions; a shifted one would leave
        // both markers visible.
        editing::FeedbackDC dc(f.view);
        editing::DrawLineHandles(*dc.get(), v, false);
        editing::DrawXorHandle(*dc.get(), s.x + 200, s.y + 50);
        editing::DrawFilledHandle(*dc.get(), s.x + 250, s.y + 50);
    }
    EXPECT_EQ(f.window->Shown().GetBits(), before);
}

TEST(XorDrawing, ASmoothVertexStaysSmoothWhenOneHandleTurns) {
    editing::EditPoint saved;
    saved.anchor = {0, 0};
    saved.handleIn = {-100, 0};
    saved.handleOut = {50, 0};
    editing::EditPoint current = saved;
    current.handleIn = {0, -100};  // turned a quarter round
    // The incoming handle now points to (0,-100), so the outgoing one must point the opposite way.
    // It keeps its own saved length of 50 and not the other's 100, which gives (0,50).
    editing::AlignLineEnds1(saved, current);
    EXPECT_EQ(current.handleOut.x, 0);
    EXPECT_EQ(current.handleOut.y, 50);
}

}  // namespace
