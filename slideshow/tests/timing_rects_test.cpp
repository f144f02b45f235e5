// Frame pacing on a fixed clock, and the rectangles of the strip and band transitions.
#include <gtest/gtest.h>

#include "platform/services.h"
#include "slides.h"
#include "slideshow/context.h"
#include "slideshow/src/timing.h"
#include "slideshow/transition_frames.h"
#include "slideshow/transition_rects.h"

using slideshow::EffectTypeIsTimed;
using slideshow::FlyInStartPoint;
using slideshow::IAnimationTiming;
using slideshow::SplitRects;
using slideshow::StepBandTransition;
using slideshow::StepFlyTransition;
using slideshow::TransitionFrameState;
using slideshow::TransitionRects;

namespace {

// The expected counts fit duration / (step + paint + 10), truncated, with the extra 5 ms applied
// while that sum is below 40. For 10 + 10 the frame costs 30 + 5 = 35 ms, and 1000 / 35 gives 28;
// for 40 + 0 it costs 50 ms, which gives 20.
TEST(Timing, FramesFitTheDurationToTheMeasuredStepAndPaint) {
    platform::FakeClock clock;
    platform::ScopedServices scope;
    // The fake clock goes in before the context is built, because the context is handed the
    // current services at construction.
    scope.Time(clock);
    slideshow::ShowContext context(platform::Services::Current());
    IAnimationTiming* timing = nullptr;
    ASSERT_EQ(context.GetAnimationTiming(&timing), 1);
    struct Case {
        int stepMs, paintMs, frames;
    };
    // Below 40 ms a frame counts 5 ms more.
    for (const Case c : {Case{10, 10, 28}, Case{20, 30, 16}, Case{0, 0, 66}, Case{40, 0, 20}}) {
        timing->Reset();
        timing->SetDuration(1000);
        timing->Start();
        clock.AdvanceMilliseconds(c.stepMs);
        // Closes the step half of the measurement only; the timing counts as measured after the
        // paint half, from Restart to StopFrame, is closed as well.
        timing->MeasureElapsedMs();
        EXPECT_FALSE(timing->IsMeasured());
        timing->Restart();
        clock.AdvanceMilliseconds(c.paintMs);
        timing->StopFrame();
        EXPECT_TRUE(timing->IsMeasured());
        EXPECT_EQ(timing->FramesForDuration(), c.frames) << c.stepMs << "+" << c.paintMs;
    }
    // A crawl that paints 3 slices a frame: 3 x 10 + 10 x 2 = 50 ms.
    timing->Reset();
    timing->SetDuration(600);
    timing->Restart();
    clock.AdvanceMilliseconds(10);
    timing->StopFrame();
    timing->ScaleToFrames(3);
    // The 50 ms and the same 10 ms on top make 60, and 600 / 60 gives 10 frames.
    EXPECT_EQ(timing->FramesForDuration(), 10);
    EXPECT_EQ(timing->GetTimerIntervalMs(), 10);
}

TEST(TransitionRects, CornerKindsSurroundTheBand) {
    const RECT r{10, 5, 20, 10};
    struct Case {
        int kind;
        BOOL result;
        RECT first, second;
    };
    // For kinds 5 to 8 the first rectangle is the column above (5, 6) or below (7, 8) the cell,
    // and the second is the cell's own row, cell included, out to the left (5, 7) or right (6, 8)
    // edge. TRUE goes with a second rectangle; kinds 1 and 4 return the cell alone.
    const Case cases[] = {
        {1, FALSE, {10, 5, 20, 10}, {}},
        {4, FALSE, {10, 5, 20, 10}, {}},
        {5, TRUE, {10, 0, 20, 5}, {0, 5, 20, 10}},
        {6, TRUE, {10, 0, 20, 5}, {10, 5, 40, 10}},
        {7, TRUE, {10, 10, 20, 20}, {0, 5, 20, 10}},
        {8, TRUE, {10, 10, 20, 20}, {10, 5, 40, 10}},
        {0, FALSE, {}, {}},
        {9, FALSE, {}, {}},
    };
    for (const Case& c : cases) {
        // Non-empty starting values prove that an expected empty rectangle was written and not
        // just left over.
        RECT a{1, 1, 1, 1}, b{1, 1, 1, 1};
        EXPECT_EQ(TransitionRects(c.kind, &r, 40, 20, &a, &b), c.result) << c.kind;
        EXPECT_EQ(a, c.first) << c.kind;
        EXPECT_EQ(b, c.second) << c.kind;
    }
}

// Here previous receives the mirrored strip on the other half, not the strip of an earlier step.
// The bounds fit half * step / total and half * (step + 1) / total, truncated: at step 2 of 4 a
// half 20 wide gives 10 to 15, and a half 10 high gives 5 to 7.
TEST(SplitRects, StripsUncoveredSinceTheStepBefore) {
    struct Case {
        int type, direction, step;
        RECT update, previous;
    };
    // 40 x 20 in 4 steps.
    const Case cases[] = {
        {7, 0, 2, {10, 0, 15, 20}, {25, 0, 30, 20}},  // kind 50: from the outer edges
        {7, 1, 2, {5, 0, 10, 20}, {30, 0, 35, 20}},   // kind 51: from the centre line
        {8, 0, 2, {0, 5, 40, 7}, {0, 13, 40, 15}},    // kind 52
        {8, 1, 2, {0, 3, 40, 5}, {0, 15, 40, 17}},    // kind 53
        {7, 0, 1, {0, 0, 10, 20}, {30, 0, 40, 20}},   // before the second step nothing counts as shown
    };
    for (const Case& c : cases) {
        RECT update{}, previous{};
        EXPECT_TRUE(SplitRects(c.type, c.direction, 40, 20, &update, &previous, 4, c.step));
        EXPECT_EQ(update, c.update) << c.type << "/" << c.direction << "/" << c.step;
        EXPECT_EQ(previous, c.previous) << c.type << "/" << c.direction << "/" << c.step;
    }
    // Type 5 is refused, while direction 2 of type 7 returns TRUE and still leaves both rectangles
    // alone, so TRUE does not prove they were filled.
    RECT update{1, 2, 3, 4}, previous{5, 6, 7, 8};
    EXPECT_FALSE(SplitRects(5, 0, 40, 20, &update, &previous, 4, 2));
    EXPECT_TRUE(SplitRects(7, 2, 40, 20, &update, &previous, 4, 2));
    EXPECT_EQ(update, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(previous, (RECT{5, 6, 7, 8}));
    EXPECT_FALSE(EffectTypeIsTimed(8));
    EXPECT_FALSE(EffectTypeIsTimed(9));
    EXPECT_TRUE(EffectTypeIsTimed(5));
}

TEST(TransitionFrames, FlyInMovesThePageHomeAndEndsWithAWholeRepaint) {
    FakeSite site(40, 20);
    TransitionFrameState state;
    state.total = 4;
    // The steps move on from this position, so it must be set before the first one; here it lies
    // one slide width to the left.
    state.position = FlyInStartPoint(40, 20, 0, 0, 1, 40, 20);
    EXPECT_EQ(state.position, (POINT{-40, 0}));
    const RECT page{5, 2, 35, 18};
    int x = -40;
    // Each step moves 40 / 4 = 10 pixels. After frame 1 the position is -30 and the page's update
    // rectangle is (-25, 2, 5, 18), not clipped to the slide.
    for (int frame = 1; frame < 4; ++frame) {
        state.frame = frame;
        StepFlyTransition(&site, &state, page, 1);
        x += 10;
        EXPECT_EQ(state.position, (POINT{x, 0}));
        EXPECT_EQ(site.update, (RECT{x + 5, 2, x + 35, 18}));
    }
    // The compose bitmap now has the page's width, 35 - 5 = 30, and its origin holds the new
    // slide's pixel at the page corner.
    EXPECT_EQ(site.compose.Width(), 30);
    EXPECT_EQ(site.compose.GetPixel(0, 0), NewAt(5, 2));
    state.frame = 4;
    StepFlyTransition(&site, &state, page, 1);
    // The last step pushes the frame past the total.
    EXPECT_EQ(state.frame, 5);
    EXPECT_EQ(site.invalidated.back(), (RECT{0, 0, 40, 20}));
}

TEST(TransitionFrames, BandStepsNameTheBandOrTheRectanglesAroundIt) {
    FakeSite site(40, 20);
    TransitionFrameState state;
    state.total = 4;
    state.frame = 2;
    StepBandTransition(&site, &state, 1);
    // Step 2 of 4 across 40 pixels names only the second band, 10 to 20.
    EXPECT_EQ(state.update, (RECT{10, 0, 20, 20}));
    EXPECT_EQ(site.invalidated.back(), (RECT{10, 0, 20, 20}));
    StepBandTransition(&site, &state, 8);  // the cell (20, 10, 30, 15) from the bottom right
    // Counted from the right and bottom, step 2 spans 40 - 20 = 20 to 30 and 20 - 10 = 10 to 15;
    // the two rectangles are those of corner kind 8, below the cell and through it to the right
    // edge.
    EXPECT_EQ(state.update, (RECT{20, 15, 30, 20}));
    EXPECT_EQ(state.previousUpdate, (RECT{20, 10, 40, 15}));
    const size_t before = site.invalidated.size();
    // A kind without rectangles empties the update but still invalidates exactly once.
    StepBandTransition(&site, &state, 9);
    EXPECT_EQ(state.update, (RECT{}));
    EXPECT_EQ(site.invalidated.size(), before + 1);
}

}  // namespace
