// The transition objects over a recording site.
#include "slideshow/slide_transitions.h"

#include <gtest/gtest.h>

#include "slides.h"

using slideshow::CBlindsTransition;
using slideshow::CScatterTransition;
using slideshow::ISlideTransition;
using slideshow::ISlideTransitionDirectional;
using slideshow::SectorPolygon;
using slideshow::SlideTransitions;

namespace {

// Each test asks its own set of transitions, as a show asks its context's.
class Transitions : public ::testing::Test {
  protected:
    ISlideTransition* Get(int type) {
        ISlideTransition* t = nullptr;
        EXPECT_EQ(set_.GetSlideTransition(&t, type), 1) << type;
        return t;
    }
    SlideTransitions set_;
};

// SetDirection on frame 1 for directional objects, then Begin; Step on every frame; End on the last.
void Drive(ISlideTransition* t, FakeSite& site, int from, int to, int total, int direction = 0) {
    for (int f = from; f <= to; ++f) {
        if (f == 1) {
            if (auto* d = dynamic_cast<ISlideTransitionDirectional*>(t)) d->SetDirection(direction != 0);
            t->Begin(&site);
        }
        t->Step(f, total);
        if (f == total) t->End();
    }
}

int Red(COLORREF c) {
    return GetRValue(c);
}

TEST_F(Transitions, DissolveAndFadeBlendAtTheFrameShare) {
    for (int type : {12, 13}) {
        FakeSite site(40, 20);
        site.oldSlide = Solid(40, 20, RGB(0, 0, 0));
        site.newSlide = Solid(40, 20, RGB(255, 255, 255));
        ISlideTransition* t = Get(type);
        Drive(t, site, 1, 1, 30);
        EXPECT_NEAR(Red(site.compose.GetPixel(10, 10)), 8, 1) << type;  // trunc(255 / 30)
        EXPECT_EQ(site.update, (RECT{0, 0, 40, 20}));
        ASSERT_FALSE(site.invalidated.empty());
        Drive(t, site, 2, 30, 30);
        EXPECT_EQ(site.compose.GetPixel(10, 10), RGB(255, 255, 255)) << type;
    }
    // Dissolve starts from the old slide, fade from black.
    FakeSite dissolve(40, 20), fade(40, 20);
    dissolve.oldSlide = fade.oldSlide = Solid(40, 20, RGB(200, 200, 200));
    dissolve.newSlide = fade.newSlide = Solid(40, 20, RGB(0, 0, 0));
    Drive(Get(12), dissolve, 1, 1, 30);
    Drive(Get(13), fade, 1, 1, 30);
    EXPECT_GT(Red(dissolve.compose.GetPixel(0, 0)), 180);
    EXPECT_EQ(fade.compose.GetPixel(0, 0), RGB(0, 0, 0));
}

int NewPixels(const FakeSite& site) {
    int n = 0;
    for (int y = 0; y < site.compose.Height(); ++y)
        for (int x = 0; x < site.compose.Width(); ++x) n += ShowsNew(site.compose, x, y);
    return n;
}

TEST_F(Transitions, ScatterWithFewerCellsThanFramesWaitsForTheLastFrame) {
    FakeSite site(40, 20);  // 2 cells, 30 frames: quota 0
    ISlideTransition* t = Get(14);
    Drive(t, site, 1, 29, 30);
    EXPECT_EQ(NewPixels(site), 0);
    Drive(t, site, 30, 30, 30);
    EXPECT_EQ(NewPixels(site), 40 * 20);
}

TEST_F(Transitions, ScatterRevealsWholeCellsAndLeavesTheRemainderForTheLastFrame) {
    FakeSite site(1024, 768);
    auto* t = static_cast<CScatterTransition*>(Get(14));
    Drive(t, site, 1, 1, 30);
    ASSERT_EQ(t->Flags().size(), 51u * 38u);
    EXPECT_EQ(NewPixels(site), 1938 / 30 * 400);  // the quota, each cell 20 x 20
    Drive(t, site, 2, 29, 30);
    EXPECT_EQ(NewPixels(site), 29 * (1938 / 30) * 400);
    for (int y = 0; y < 768; y += 7) EXPECT_FALSE(ShowsNew(site.compose, 1020, y)) << y;
    for (int x = 0; x < 1024; x += 7) EXPECT_FALSE(ShowsNew(site.compose, x, 760)) << x;
    Drive(t, site, 30, 30, 30);
    EXPECT_EQ(NewPixels(site), 1024 * 768);
    EXPECT_TRUE(t->Flags().empty());  // End empties the flags
}

TEST_F(Transitions, ThreadDirectionChoosesRowsOrColumns) {
    for (int direction : {0, 1}) {
        FakeSite site(40, 20);
        ISlideTransition* t = Get(17);
        Drive(t, site, 1, 1, 2, direction);  // half of the lines
        int lines = 0;
        const int count = direction ? 20 : 10;
        for (int i = 0; i < count; ++i) {
            const int x = direction ? 2 * i : 0, y = direction ? 0 : 2 * i;
            if (!ShowsNew(site.compose, x, y)) continue;
            ++lines;
            // A revealed line is 2 pixels thick and spans the whole slide.
            if (direction) {
                EXPECT_TRUE(ShowsNew(site.compose, x + 1, 19));
            } else {
                EXPECT_TRUE(ShowsNew(site.compose, 39, y + 1));
            }
        }
        EXPECT_EQ(lines, count / 2) << direction;
        EXPECT_EQ(NewPixels(site), 40 * 20 / 2) << direction;
        Drive(t, site, 2, 2, 2, direction);
        EXPECT_EQ(NewPixels(site), 40 * 20);
    }
}

TEST_F(Transitions, ScatterOrderGoesOnFromOneShowToTheNext) {
    auto revealed = [](SlideTransitions& set) {
        FakeSite site(200, 20);
        ISlideTransition* t = nullptr;
        EXPECT_EQ(set.GetSlideTransition(&t, 14), 1);
        Drive(t, site, 1, 1, 4);
        return site.compose.GetBits();
    };
    const auto first = revealed(set_);
    set_.FreeSlideTransitions();
    const auto second = revealed(set_);
    EXPECT_NE(first, second);
    // The sequence is never seeded: another set of transitions starts it over, the same on every run.
    SlideTransitions other;
    EXPECT_EQ(revealed(other), first);
}

TEST_F(Transitions, BlindsRevealSlicesAndStartOverAfterBegin) {
    FakeSite site(60, 12);
    auto* t = static_cast<CBlindsTransition*>(Get(18));
    Drive(t, site, 1, 5, 10, 1);  // vertical: 6 blinds of 10, 5 columns each so far
    EXPECT_EQ(t->RevealedExtent(), 5);
    EXPECT_TRUE(ShowsNew(site.compose, 14, 11));
    EXPECT_FALSE(ShowsNew(site.compose, 15, 0));
    EXPECT_EQ(NewPixels(site), 6 * 5 * 12);
    Drive(t, site, 1, 1, 10, 0);  // horizontal, measured from 0 again: 6 blinds of 2 rows, none yet
    EXPECT_EQ(t->RevealedExtent(), 0);
    EXPECT_EQ(NewPixels(site), 0);
    Drive(t, site, 2, 10, 10, 0);
    EXPECT_EQ(NewPixels(site), 60 * 12);
}

TEST_F(Transitions, BrushStripsMoveInTurnAndLeaveTheRemainder) {
    FakeSite site(1024, 40);
    ISlideTransition* t = Get(19);
    Drive(t, site, 1, 1, 4, 1);  // columns of 53 pixels; d = 10
    // Strip 0 (even): old moved up by d, new coming up from the bottom.
    EXPECT_EQ(site.compose.GetPixel(10, 0), OldAt(10, 10));
    EXPECT_EQ(site.compose.GetPixel(10, 30), NewAt(10, 0));
    // Strip 1 (odd): old moved down, new coming down from the top.
    EXPECT_EQ(site.compose.GetPixel(60, 10), OldAt(60, 0));
    EXPECT_EQ(site.compose.GetPixel(60, 0), NewAt(60, 30));
    // The last 17 columns belong to no strip.
    EXPECT_EQ(site.compose.GetPixel(1007, 5), RGB(9, 9, 9));
    EXPECT_EQ(site.compose.GetPixel(1006, 5), OldAt(1006, 15));
}

TEST_F(Transitions, SweepsEndUnclippedAndDiamondLeavesTheCorners) {
    for (int type : {20, 22, 23}) {
        FakeSite site(40, 20);
        Drive(Get(type), site, 1, 30, 30);
        EXPECT_EQ(NewPixels(site), 40 * 20) << type;
    }
    FakeSite diamond(40, 20);
    Drive(Get(21), diamond, 1, 30, 30);
    EXPECT_TRUE(ShowsNew(diamond.compose, 20, 10));
    EXPECT_TRUE(ShowsNew(diamond.compose, 20, 0));
    for (POINT c : {POINT{0, 0}, POINT{39, 0}, POINT{0, 19}, POINT{39, 19}})
        EXPECT_EQ(diamond.compose.GetPixel(c.x, c.y), OldAt(c.x, c.y));
}

TEST_F(Transitions, ClockwiseSweepsFromTwelveOClock) {
    FakeSite site(40, 40);
    Drive(Get(22), site, 1, 1, 4);  // a quarter turn
    EXPECT_TRUE(ShowsNew(site.compose, 30, 10));
    EXPECT_FALSE(ShowsNew(site.compose, 10, 10));
    EXPECT_FALSE(ShowsNew(site.compose, 30, 30));
    FakeSite v(40, 40);
    Drive(Get(23), v, 1, 1, 4);  // opens to both sides of twelve o'clock
    EXPECT_TRUE(ShowsNew(v.compose, 25, 5));
    EXPECT_TRUE(ShowsNew(v.compose, 15, 5));
    EXPECT_FALSE(ShowsNew(v.compose, 20, 35));
}

TEST_F(Transitions, SectorPolygonHasElevenPointsEndingAtTheCentre) {
    const std::vector<POINT> pts = SectorPolygon(200, 50, 50, 90, 90, 0);
    ASSERT_EQ(pts.size(), 11u);
    EXPECT_EQ(pts[0], (POINT{50, -50}));  // 90 degrees at half the radius
    EXPECT_EQ(pts[1], (POINT{65, -48}));  // 81 degrees: the sweep in tenths
    EXPECT_EQ(pts[9], (POINT{150, 50}));  // the end angle
    EXPECT_EQ(pts[10], (POINT{50, 50}));
}

TEST_F(Transitions, InstancesByTypeAndFreshHeapInstancesAfterFree) {
    for (int type : {15, 16, 99, 0, -1, 24}) {
        ISlideTransition* t = reinterpret_cast<ISlideTransition*>(0x1);
        EXPECT_EQ(set_.GetSlideTransition(&t, type), 0) << type;
        EXPECT_EQ(t, nullptr) << type;
    }
    for (int type : {12, 13, 14, 17, 18, 19, 20, 21, 22, 23}) {
        ISlideTransition* a = Get(type);
        EXPECT_EQ(a, Get(type)) << type;
        const bool directional = dynamic_cast<ISlideTransitionDirectional*>(a) != nullptr;
        EXPECT_EQ(directional, type == 17 || type == 18 || type == 19) << type;
    }
    FakeSite site(40, 20);
    auto* scatter = static_cast<CScatterTransition*>(Get(14));
    scatter->Begin(&site);
    EXPECT_EQ(scatter->Flags().size(), 2u);
    EXPECT_EQ(set_.FreeSlideTransitions(), 1);
    EXPECT_TRUE(static_cast<CScatterTransition*>(Get(14))->Flags().empty());
}

}  // namespace
