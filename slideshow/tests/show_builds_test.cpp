// Object builds of a playing show: the sequence, the timers and the frames of the effects.
#include "slideshow/src/object_effects.h"
#include "slideshow/tests/show_fixture.h"

using namespace show_test;

namespace {

docmodel::EffectEntry Entry(int category, int variant, int speed = 1, bool autoStart = false, int delay = 0) {
    docmodel::EffectEntry e;
    e.word0 = static_cast<uint16_t>(speed);
    e.plain2[0] = static_cast<uint8_t>(category);
    SetEntryVariant(e, variant);
    e.plain2[6] = autoStart ? 0x2 : 0;
    e.plain34[0] = static_cast<uint8_t>(delay);
    return e;
}

class BuildTest : public ShowTest {
  protected:
    // An object on slide 0 that builds in and/or out, listed in the slide's build order.
    docmodel::ObjectRecord* Built(int32_t number, RECT bounds, std::optional<docmodel::EffectEntry> in,
                                  std::optional<docmodel::EffectEntry> out = std::nullopt) {
        docmodel::ObjectRecord* obj = AddObject(0, number, bounds);
        docmodel::ObjectEffectRecord e;
        if (in) e.flags |= kHasBuildIn, e.a = *in;
        if (out) e.flags |= kHasBuildOut, e.b = *out;
        obj->effect = e;
        doc_->slides().at(0)->animationOrder.push_back(number);
        return obj;
    }
    // Steps the running effect on its own, without paints, until it ends; the number of steps.
    int StepToEnd() {
        int steps = 0;
        while (show_->Animating() && steps < 10000) {
            show_->StepEffect();
            ++steps;
        }
        return steps;
    }
};

constexpr RECT kObject{40, 30, 100, 70};

TEST_F(BuildTest, MissingObjectsAndRecordsAreSkipped) {
    Slides(2);
    AddObject(0, 5, kObject);  // listed, but no effect record
    doc_->slides().at(0)->animationOrder = {99, 5};
    docmodel::ObjectRecord* built = Built(6, kObject, Entry(3, 0));
    Begin();
    EXPECT_EQ(show_->BuildObject(), built);
    EXPECT_EQ(show_->StepState(), 2);
    EXPECT_EQ(show_->BuildsDone(), 2);
    EXPECT_EQ(show_->HiddenObjects(), std::vector<int32_t>{6});
}

TEST_F(BuildTest, UnknownCategoriesEndAtOnceAndLeaveNavigationFree) {
    for (int category : {0, 11}) {
        SCOPED_TRACE(category);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        Slides(2);
        Built(6, kObject, Entry(category, 0), Entry(category, 0));
        Begin();
        Keys({"Right"});
        EXPECT_FALSE(show_->Animating());
        EXPECT_EQ(show_->StepState(), 3);
        Keys({"Right"});
        EXPECT_EQ(show_->StepState(), 5);
        Keys({"Right"});
        EXPECT_EQ(show_->CurrentSlide(), 1);
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
}

TEST_F(BuildTest, TimedShowsStartEveryBuildTwoSecondsAfterItIsArmed) {
    Slides(2);
    ShowSettings s;
    s.options = kOptionTimed;
    Settings(s);
    Built(6, kObject, Entry(3, 0, 1, true, 30));  // its own delay does not count
    Begin();
    EXPECT_EQ(show_->Window().TimerPeriod(kTimerAdvance), 2000u);
    Run(1900);
    EXPECT_FALSE(show_->Animating());
    Run(200);
    EXPECT_EQ(show_->EffectCategory(), 3);
}

TEST_F(BuildTest, AutomaticStartWaitsForTheEntrysDelay) {
    Slides(2);
    Built(6, kObject, Entry(3, 0, 1, true, 3));
    Begin();
    EXPECT_EQ(show_->Window().TimerPeriod(kTimerAdvance), 3000u);
}

TEST_F(BuildTest, InThenOutNeedsTwoAdvancesAndHidesOnlyAfterTheOut) {
    Slides(2);
    Built(6, kObject, Entry(3, 0), Entry(3, 0));  // appear, disappear
    Begin();
    EXPECT_EQ(ScreenAt(50, 40), SlideColour(0));
    Keys({"Right"});
    Run(100);
    EXPECT_FALSE(show_->Animating());
    EXPECT_EQ(show_->StepState(), 3);
    EXPECT_TRUE(show_->HiddenObjects().empty());
    EXPECT_EQ(ScreenAt(50, 40), ObjectColour(6));
    Keys({"Right"});
    Run(100);
    EXPECT_EQ(show_->HiddenObjects(), std::vector<int32_t>{6});
    EXPECT_EQ(show_->StepState(), 5);
    EXPECT_EQ(ScreenAt(50, 40), SlideColour(0));
    EXPECT_EQ(show_->CurrentSlide(), 0);
}

TEST_F(BuildTest, NavigationWaitsForARunningBuild) {
    Slides(2);
    Built(6, kObject, Entry(2, 0));
    Begin();
    show_->Advance();
    ASSERT_TRUE(show_->Animating());
    EXPECT_FALSE(show_->GoToSlide(GoTo::Next));
    EXPECT_EQ(show_->CurrentSlide(), 0);
}

TEST_F(BuildTest, CompletingAFlyPutsItHomeAndOthersGoToTheirLastFrame) {
    Slides(2);
    Built(6, kObject, Entry(1, 0, 0));  // fly in from the left, slowly
    Begin();
    show_->Advance();
    ASSERT_TRUE(show_->Animating());
    EXPECT_LT(show_->EffectDraw().x, kObject.left);
    EXPECT_EQ(show_->CompleteRunningEffect(), 1);
    EXPECT_EQ(show_->EffectDraw().x, kObject.left);
    EXPECT_EQ(show_->EffectDraw().y, kObject.top);
    EXPECT_EQ(show_->EffectFrame(), show_->EffectFrames());
    StepToEnd();
    EXPECT_EQ(ScreenAt(50, 40), ObjectColour(6));

    doc_->slides().at(1)->objects.clear();
    doc_->slides().at(1)->animationOrder.clear();
    Keys({"Right"});
    EXPECT_EQ(show_->CompleteRunningEffect(), 0);  // nothing runs
}

TEST_F(BuildTest, CompletingAnotherEffectLeavesOneFrame) {
    Slides(2);
    Built(6, kObject, Entry(2, 0));
    Begin();
    show_->Advance();
    EXPECT_EQ(show_->CompleteRunningEffect(), 1);
    EXPECT_EQ(show_->EffectFrame(), show_->EffectFrames() - 1);
    EXPECT_EQ(StepToEnd(), 2);  // the last frame, then the end
}

TEST_F(BuildTest, FrameCountsAndPeriodsByCategory) {
    struct Case {
        int category, variant, speed, frames, period;
        int steps;  // timer steps after the first until the build ends
    } cases[] = {
        {8, 0, 0, 256, 10, 256}, {8, 0, 2, 16, 10, 16},  // cells: one per frame
        {9, 0, 1, 7, 500, 7},    {9, 0, 2, 7, 250, 7},  // flash
        {6, 1, 1, 30, 10, 31},                          // strips: k = 0..N
        {4, 0, 1, 30, 10, 31},                          // blinds: frames 1..N
        {10, 1, 1, 30, 10, 30}, {10, 2, 1, 15, 10, 15},  // zoom, halved for variant 2
        {3, 0, 1, 30, 10, 1},                           // appear: ends on the next tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.variant << "/" << c.speed);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        Slides(2);
        Built(6, kObject, Entry(c.category, c.variant, c.speed));
        Begin();
        show_->Advance();
        ASSERT_TRUE(show_->Animating());
        EXPECT_EQ(show_->EffectFrames(), c.frames);
        EXPECT_EQ(show_->EffectPeriod(), c.period);
        EXPECT_EQ(show_->Window().TimerPeriod(kTimerEffect), static_cast<UINT>(c.period));
        EXPECT_EQ(StepToEnd(), c.steps);
        EXPECT_EQ(show_->StepState(), 5);
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
}

TEST_F(BuildTest, CellsRevealTheSpiralOutwardFromTheCentre) {
    Slides(2);
    Built(6, {0, 0, 80, 80}, Entry(8, 1, 2));  // 4 x 4 cells of 20 pixels, outward
    Begin();
    show_->Advance();
    // The first frame shows the last cell of the inward spiral: index 9, row 2, column 1.
    EXPECT_EQ(ScreenAt(30, 50), ObjectColour(6));
    EXPECT_EQ(ScreenAt(10, 10), SlideColour(0));
    EXPECT_EQ(ScreenAt(50, 50), SlideColour(0));
    show_->StepEffect();  // then order[14], index 10
    EXPECT_EQ(ScreenAt(50, 50), ObjectColour(6));
}

TEST_F(BuildTest, FlashEndsOnTheObjectForABuildInAndOnTheBackgroundForABuildOut) {
    Slides(2);
    Built(6, kObject, Entry(9, 0, 2), Entry(9, 0, 2));
    Begin();
    show_->Advance();
    std::vector<COLORREF> seen{ScreenAt(50, 40)};
    while (show_->EffectFrame() < show_->EffectFrames()) {
        show_->StepEffect();
        seen.push_back(ScreenAt(50, 40));
    }
    const COLORREF o = ObjectColour(6), b = SlideColour(0);
    EXPECT_EQ(seen, (std::vector<COLORREF>{o, b, o, b, o, b, o}));
    StepToEnd();
    show_->Advance();  // the build-out
    seen = {ScreenAt(50, 40)};
    while (show_->EffectFrame() < show_->EffectFrames()) {
        show_->StepEffect();
        seen.push_back(ScreenAt(50, 40));
    }
    EXPECT_EQ(seen, (std::vector<COLORREF>{b, o, b, o, b, o, b}));
}

TEST_F(BuildTest, CrawlSlicesMoveThirtyPixelsATickThenJumpToTheirEnd) {
    struct Case {
        bool out;
        RECT bounds;
        std::vector<int> xs;  // where the first slice is drawn, tick by tick
    } cases[] = {
        // 30 slices of one pixel: the first is the rightmost, 250 pixels from the left edge.
        {false, {221, 30, 251, 70}, {0, 30, 250}},
        // Out to the right edge of a 400-pixel window: 250 pixels, and once more at the end.
        {true, {120, 30, 150, 70}, {149, 179, 209, 399, 399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        ended_ = false;
        Slides(2);
        if (c.out)
            Built(6, c.bounds, std::nullopt, Entry(5, 0));
        else
            Built(6, c.bounds, Entry(5, 0));
        Begin(0, SIZE{400, 120});
        show_->Advance();
        ASSERT_TRUE(show_->Animating());
        ASSERT_EQ(show_->EffectFrames(), 30);
        std::vector<int> xs{show_->EffectDraw().x};
        while (show_->EffectFrame() == 0 && xs.size() < 20) {
            show_->StepEffect();
            if (show_->EffectFrame() == 0) xs.push_back(show_->EffectDraw().x);
        }
        EXPECT_EQ(xs, c.xs);
        show_->EndShow(FALSE);
        Settle();
        show_ = nullptr;
    }
}

TEST_F(BuildTest, ABuildInMidWayShowsPartOfTheObject) {
    Slides(2);
    Built(6, kObject, Entry(2, 0, 2));  // grows from the left edge
    Begin();
    show_->Advance();
    while (show_->EffectFrame() < show_->EffectFrames() / 2) show_->StepEffect();
    EXPECT_EQ(ScreenAt(kObject.left + 2, 50), ObjectColour(6));
    EXPECT_EQ(ScreenAt(kObject.right - 2, 50), SlideColour(0));
    EXPECT_EQ(ScreenAt(kObject.left - 2, 50), SlideColour(0));
}

TEST_F(BuildTest, ABuildOutLeavesOverTheSlideWithoutTheObject) {
    Slides(2);
    Built(6, kObject, std::nullopt, Entry(10, 0, 2));  // zooms away to a fifth
    Begin();
    EXPECT_EQ(ScreenAt(kObject.left + 1, kObject.top + 1), ObjectColour(6));
    show_->Advance();
    ASSERT_TRUE(show_->Animating());
    while (show_->EffectFrame() < show_->EffectFrames() - 1) show_->StepEffect();
    // The last frame: a small object at the centre, the slide all around it.
    EXPECT_EQ(ScreenAt(kObject.left + 1, kObject.top + 1), SlideColour(0));
    EXPECT_EQ(ScreenAt(70, 50), ObjectColour(6));
    StepToEnd();
    EXPECT_EQ(ScreenAt(70, 50), SlideColour(0));
    EXPECT_EQ(show_->HiddenObjects(), std::vector<int32_t>{6});
}

}  // namespace
