// The show window played with synthetic input on small documents, on a fake clock.
#include "slideshow/tests/show_fixture.h"

using base::KArchive;
using base::KMemoryFile;

using namespace show_test;

namespace {

// Each case plays five slides with a custom show in the document and compares the resulting play
// list. Hidden slides drop out of a custom show as they do elsewhere, while order and repeats
// stay: {4, 1, 0, 99, 0, 0xFFFFFFFF} with slide 1 hidden plays 4, 0, 0 and then the end slide.
TEST_F(ShowTest, PlayListFollowsKindRangeAndCustomShow) {
    struct Case {
        const char* name;
        ShowSettings settings;
        std::vector<int> hidden;
        std::vector<int> expected;  // slide indexes, end marker left off; empty: nothing to play
        bool message;
    };
    ShowSettings range;
    // The bounds are slide indexes and both ends belong to the range: 1 to 3 with slide 2 hidden
    // gives {1, 3}.
    range.kind = 1, range.first = 1, range.last = 3;
    ShowSettings custom;
    custom.kind = 2, custom.customShow = 5;  // clamped to the last custom show
    ShowSettings reversed;
    reversed.kind = 1, reversed.first = 3, reversed.last = 1;
    ShowSettings huge;
    // A range that reaches past the last slide is not cut back to it. It plays nothing and reports
    // the same message as a reversed range.
    huge.kind = 1, huge.first = 0, huge.last = INT_MAX;
    ShowSettings unknown;
    unknown.kind = 7;
    const Case cases[] = {
        {"all", {}, {2}, {0, 1, 3, 4}, false},
        {"all hidden", {}, {0, 1, 2, 3, 4}, {}, true},
        {"range", range, {2}, {1, 3}, false},
        {"reversed range", reversed, {}, {}, true},
        {"range past the end", huge, {}, {}, true},
        {"unknown kind", unknown, {}, {}, true},
        {"custom show", custom, {1}, {4, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case, since hidden marks and custom shows would otherwise carry over
        // into the next one.
        doc_ = std::make_unique<docmodel::CVelmarDoc>();
        Slides(5);
        for (int h : c.hidden) doc_->SetSlideHidden(true, h);
        // Entries naming no slide are left out.
        docmodel::NamedSlideList list;
        list.slides = {4, 1, 0, 99, 0, 0xFFFFFFFFu};
        doc_->SetCustomShow(-1, &list);
        Settings(c.settings);
        // The check below expects exactly one message, so those of earlier cases have to go first.
        messages_.Clear();
        // Must be reset before Begin: with a stale true, Run would skip the timers and Settle
        // would drop the pointer to a show that is still running.
        ended_ = false;
        Begin();
        // With an empty play list the show ends during Begin, whose Settle has already cleared
        // show_. There is no show left to end, so the case stops here.
        if (c.expected.empty()) {
            EXPECT_TRUE(ended_);
            ASSERT_EQ(messages_.Messages().size(), 1u);
            EXPECT_EQ(messages_.Messages()[0].stringId, 7247u);
            continue;
        }
        ASSERT_TRUE(show_);
        std::vector<int> expected = c.expected;
        expected.push_back(kEndSlide);
        EXPECT_EQ(show_->PlayList(), expected);
        // The pixel proves that the first entry of the play list is on screen, not simply slide 0:
        // the custom show opens on slide 4.
        EXPECT_EQ(ScreenAt(80, 60), SlideColour(c.expected[0]));
        show_->EndShow(FALSE);
        Settle();
    }
}

// A custom show that does not exist is told apart from a play list that came out empty: here the
// show ends without message 7247.
TEST_F(ShowTest, CustomShowKindWithoutCustomShowsEndsSilently) {
    Slides(2);
    ShowSettings s;
    s.kind = 2;
    Settings(s);
    Begin();
    EXPECT_TRUE(ended_);
    EXPECT_TRUE(messages_.Messages().empty());
}

// Position counts play list entries, not slide indexes. With slide 1 of six hidden the list is {0,
// 2, 3, 4, 5, end}, so typing 3 and Return lands on position 2, which is slide index 3. Typed 0
// stays at the first entry, and a number too large stops at position 5, the end slide.
TEST_F(ShowTest, TypedNumbersGoToPlayListEntries) {
    struct Case {
        std::vector<const char*> keys;
        int position;
    };
    const Case cases[] = {
        {{"3", "Return"}, 2},
        {{"0", "Return"}, 0},
        {{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "Return"}, 5},  // saturates: the end slide
        {{"2", "Space"}, 1},  // Space clears the number and advances
        {{"KP4", "Return"}, 3},
        {{"End"}, 4},  // the last slide, not the end slide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        // The document is kept between cases. Slides adds slides up to the count asked for, so
        // later rounds reuse the same six.
        Slides(6);
        doc_->SetSlideHidden(true, 1);  // hidden slides are not counted
        Begin();
        ASSERT_TRUE(show_);
        for (const char* k : c.keys) Keys({k});
        EXPECT_EQ(show_->Position(), c.position);
        show_->EndShow(FALSE);
        Settle();
        // Settle needs ended_ still true to clear show_, so the flag is reset after it and before
        // the next Begin.
        ended_ = false;
    }
}

// From slide 0, two advances reach the end slide, which is reported to onSlideShown like a real
// slide. One more advance, here a click, ends the show and tells the host exactly once.
TEST_F(ShowTest, PastTheLastSlideComesTheEndSlideThenTheEnd) {
    Slides(2);
    DialogHost host;
    SetShowHost(&host);
    Begin();
    Keys({"Right", "Right"});
    ASSERT_TRUE(show_);
    EXPECT_TRUE(show_->IsEndSlide());
    // Black with the white line at the top.
    EXPECT_EQ(ScreenAt(80, 100), RGB(0, 0, 0));
    Click(1);
    EXPECT_TRUE(ended_);
    EXPECT_EQ(host.finished, 1);
    EXPECT_EQ(shown_, (std::vector<int>{0, 1, kEndSlide}));
}

// With two slides the third advance wraps from slide 1 straight to slide 0, so kEndSlide never
// shows up among the shown slides.
TEST_F(ShowTest, LoopBitSkipsTheEndSlide) {
    Slides(2);
    ShowSettings s;
    s.options = kOptionLoop;
    Settings(s);
    Begin();
    Keys({"Right", "Right", "Right"});
    EXPECT_EQ(shown_, (std::vector<int>{0, 1, 0, 1}));
}

// The current slide, 2, is hidden and therefore missing from the play list {0, 1, 3, end}. The
// show moves forward to the next listed slide, 3, and not back to 1.
TEST_F(ShowTest, ModeOneStartsAtTheCurrentSlideOrTheNextListedOne) {
    Slides(4);
    doc_->SetSlideHidden(true, 2);
    doc_->SetCurrentPage(2, 1);
    Begin(1);
    ASSERT_TRUE(show_);
    EXPECT_EQ(show_->CurrentSlide(), 3);
}

TEST_F(ShowTest, TimedShowAdvancesEveryTwoSecondsAndIgnoresPlainClicks) {
    Slides(3);
    ShowSettings s;
    s.options = kOptionTimed;
    Settings(s);
    Begin();
    Click(1);
    EXPECT_EQ(show_->Position(), 0);
    Click(1, true);  // Ctrl+click still advances
    EXPECT_EQ(show_->Position(), 1);
    // 1900 ms after the Ctrl+click is still short of the two seconds. The 150 ms that follow make
    // it 2050 and the slide changes.
    Run(1900);
    EXPECT_EQ(show_->Position(), 1);
    Run(150);
    EXPECT_EQ(show_->Position(), 2);
}

// Begin has run 20 ms, so the slide has been up for 10. After 80 more it has been up 90 ms and
// stays; after another 20 it has been up 110 ms and is gone. A delay of zero is thus stretched to
// a floor between those two values.
TEST_F(ShowTest, SlideTimingOfZeroSecondsAdvancesAfterTheFloor) {
    Slides(2);
    Timing(0, 0, 0x2000);
    Begin();  // the slide is up 10 ms after the start
    Run(80);
    EXPECT_EQ(show_->Position(), 0);
    Run(20);
    EXPECT_EQ(show_->Position(), 1);
}

// The same command pauses and resumes. Three seconds pass with a one-second timing and nothing
// moves; the 1100 ms after resuming leave room for a whole period, wherever the timer stood.
TEST_F(ShowTest, PauseFreezesTimedAdvanceUntilUsedAgain) {
    Slides(2);
    Timing(0, 0, 0x2001);
    Begin();
    show_->OnCommandId(kCmdPause);
    Run(3000);
    EXPECT_EQ(show_->Position(), 0);
    show_->OnCommandId(kCmdPause);
    Run(1100);
    EXPECT_EQ(show_->Position(), 1);
}

// The end slide has no timing record of its own, so values left from the slide before would act on
// it. A left-over one-second timing would advance past the end slide and close the show within the
// 5000 ms below.
TEST_F(ShowTest, EndSlideHasNoTimingOrSoundOfTheSlideBefore) {
    Slides(1);
    docmodel::TimingBlock t;
    t.timingWord = 0x2001;
    t.sound = docmodel::MediaReference{};
    doc_->SetSlideTiming(t, 0);
    doc_->SetCurrentPage(0, 1);
    Begin();
    Run(1200);
    ASSERT_TRUE(show_);
    EXPECT_TRUE(show_->IsEndSlide());
    EXPECT_FALSE(show_->Transition().sound.has_value());
    Run(5000);
    ASSERT_TRUE(show_);  // the end slide waits for input
    EXPECT_TRUE(show_->IsEndSlide());
}

TEST_F(ShowTest, CursorHidesAtStartShowsAfterTravelAndHidesWhenIdle) {
    Slides(1);
    Begin();
    EXPECT_EQ(show_->CursorMode(), 0);
    // From where the pointer was when the show began; the 31st idle tick takes the point again.
    platform::SendMouseMove(show_->Window(), {0, 0});
    Run(3100);
    EXPECT_EQ(show_->CursorMode(), 0);
    // Travel counts from {0, 0}, the point taken on the last idle tick. Steps to 40, 80 and 120
    // leave the cursor hidden; 121 is the first distance that brings it back.
    for (int x = 40; x <= 120; x += 40) platform::SendMouseMove(show_->Window(), {x, 0});
    EXPECT_EQ(show_->CursorMode(), 0);  // 120 pixels are not enough
    platform::SendMouseMove(show_->Window(), {121, 0});
    EXPECT_EQ(show_->CursorMode(), 1);
    platform::SendMouseMove(show_->Window(), {122, 0});  // a visible move restarts the idle count
    // 2900 ms are 29 idle ticks, one short of the limit. The next 300 ms bring the count to 32,
    // and the cursor hides.
    Run(2900);  // the arrow stays for 30 idle ticks of 100 ms
    EXPECT_EQ(show_->CursorMode(), 1);
    Run(300);
    EXPECT_EQ(show_->CursorMode(), 0);
}

// The press suspends the show and the release runs the menu. The suspension covers both, and it is
// over by the time the release returns.
TEST_F(ShowTest, RightClickRunsTheMenuAndResumesAfterIt) {
    Slides(2);
    Timing(0, 0, 0x2001);
    Begin();
    platform::SendMouseButton(show_->Window(), 2, true, {10, 10});
    EXPECT_TRUE(show_->Suspended());
    Run(1500);  // suspended: the timed advance waits
    EXPECT_EQ(show_->Position(), 0);
    // The dismissal has to be set up before the release, because sending the release does not
    // return until the menu has closed.
    platform::DismissMenuAfter(20);
    platform::SendMouseButton(show_->Window(), 2, false, {10, 10});
    EXPECT_FALSE(show_->Suspended());
    // On the fake clock 20 + 1500 + 500 ms have now passed. The tick after about one second fell
    // into the suspension and was passed over; the one after about two seconds advances.
    Run(500);  // the advance timer kept its period: its next tick moves on
    EXPECT_EQ(show_->Position(), 1);
}

// A negative wheel delta moves forward, a positive one back.
TEST_F(ShowTest, WheelMovesOnAndBack) {
    Slides(3);
    Begin();
    platform::SendWheel(show_->Window(), -120);
    EXPECT_EQ(show_->Position(), 1);
    platform::SendWheel(show_->Window(), 120);
    EXPECT_EQ(show_->Position(), 0);
}

// The end is requested while the dialog call is still on the stack, so the show must outlive that
// call. The lambda checks that it has not ended inside the dialog, and the test that it has ended
// once the command returns and the loop has run.
TEST_F(ShowTest, EndAskedForDuringThePrintDialogWaitsForIt) {
    Slides(2);
    DialogHost host;
    host.during = [&] {
        show_->OnCommandId(kCmdEndShow);
        EXPECT_FALSE(ended_);
    };
    SetShowHost(&host);
    Begin();
    show_->OnCommandId(kCmdPrint);
    Settle();
    EXPECT_TRUE(ended_);
}

// Entries are addressed by position: 0 next, 1 previous, 2 first, 4 go to, 7 to 9 the felt tips
// and the highlighter, 16 pause. Slide 1 gets a transition so that the states can also be read
// while one is running.
TEST_F(ShowTest, MenuStatesAndGoToTexts) {
    Slides(3);
    Timing(1, 12);
    Begin();
    auto menu = show_->BuildContextMenu();
    show_->UpdateContextMenu(menu, FALSE);
    EXPECT_FALSE(menu[1].enabled);  // previous, at the first slide
    EXPECT_TRUE(menu[0].enabled);
    ASSERT_EQ(menu[4].items.size(), 3u);
    EXPECT_EQ(menu[4].items[1].text, u"2 슬라이드 2");
    // The command id carries the zero-based entry, while the text counts from one: the second
    // entry reads 2 and sends base + 1.
    EXPECT_EQ(menu[4].items[1].id, kCmdGoToBase + 1);
    EXPECT_TRUE(menu[4].items[0].checked);

    Keys({"Right"});  // slide 2 starts its transition
    ASSERT_TRUE(show_->TransitionRunning());
    menu = show_->BuildContextMenu();
    show_->UpdateContextMenu(menu, TRUE);
    EXPECT_FALSE(menu[4].enabled);
    EXPECT_FALSE(menu[8].enabled);
    EXPECT_TRUE(menu[7].enabled);
    EXPECT_TRUE(menu[9].enabled);
    EXPECT_FALSE(menu[0].enabled);
    show_->OnCommandId(kCmdPause);
    menu = show_->BuildContextMenu();
    show_->UpdateContextMenu(menu, FALSE);
    EXPECT_TRUE(menu[16].checked);
    EXPECT_FALSE(menu[2].enabled);
}

// Positions matter as much as texts, since other code picks entries by index. An inserted item
// shifts everything after it. Id 0 with an empty text is a separator; id 0 with a text is one of
// the two submenus, at 4 and 12.
TEST_F(ShowTest, MenuItemsKeepTheirPositionsTextsAndCommands) {
    Slides(1);
    Begin();
    const auto menu = show_->BuildContextMenu();
    struct Item {
        UINT id;
        std::u16string_view text;
    };
    const Item items[] = {
        {kCmdNext, u"다음(&N)"}, {kCmdPrevious, u"이전(&P)"}, {kCmdFirst, u"처음(&S)"}, {kCmdLast, u"끝(&E)"},
        {0, u"슬라이드 찾아가기(&G)"}, {0, u""}, {kCmdPen, u"펜(&B)"}, {kCmdFeltTip, u"싸인펜(&F)"},
        {kCmdFluorescentFeltTip, u"형광 싸인펜(&K)"}, {kCmdHighlighter, u"형광펜(&H)"}, {0, u""},
        {kCmdErasePen, u"펜 지우기(&C)"}, {0, u"펜 색(&L)"}, {0, u""}, {kCmdPrint, u"인쇄(&P)..."}, {0, u""},
        {kCmdPause, u"쇼 멈춤(&S)"}, {kCmdEndShow, u"쇼 끝내기(&X)"}, {0, u""},
        {kCmdMakerWebPage, u"토브렐소프트 정보(&H)"}, {kCmdAbout, u"프로그램 정보(&I)"}};
    ASSERT_EQ(menu.size(), std::size(items));
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].id, items[i].id) << i;
        EXPECT_EQ(menu[i].text, items[i].text) << i;
    }
    EXPECT_TRUE(menu[4].submenu);
    EXPECT_TRUE(menu[12].submenu);
}

// Counts pixels of the slide that the pen changed.
int Changed(platform::Window& w, COLORREF background) {
    const platform::Bitmap b = w.Backing();
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) != background;
    return n;
}

TEST_F(ShowTest, PenStrokesShowOnEveryThirdPointAndEraseRestoresTheSlide) {
    Slides(1);
    SetPenPalette({docmodel::ColorEntry{255, 0, 0, 0, 1, 0, 0}, docmodel::ColorEntry{0, 0, 255, 0, 1, 0, 0}});
    Begin();
    Keys({"F12"});
    ASSERT_TRUE(show_->PenMode());
    auto& w = show_->Window();
    const COLORREF bg = SlideColour(0);
    // The press is already the first point of the stroke, so the three moves below make points 2,
    // 3 and 4, and the line appears with the last of them.
    platform::SendMouseButton(w, 1, true, {20, 20});
    platform::SendMouseMove(w, {40, 30}, true);  // 2 points
    EXPECT_EQ(Changed(w, bg), 0);
    platform::SendMouseMove(w, {60, 40}, true);  // 3
    EXPECT_EQ(Changed(w, bg), 0);
    platform::SendMouseMove(w, {80, 50}, true);  // 4: shows
    EXPECT_GT(Changed(w, bg), 0);
    platform::SendMouseButton(w, 1, false, {80, 50});
    Settle();
    EXPECT_EQ(show_->Position(), 0);  // a pen release does not advance

    // Erasing must bring back the exact slide: a single pixel left over fails the check.
    show_->OnCommandId(kCmdErasePen);
    EXPECT_EQ(Changed(w, bg), 0);

    // The highlighter draws each segment at once, in its own colour.
    show_->OnCommandId(kCmdHighlighter);
    // Picks palette entry 1, the blue one. The colour goes to the tool in use alone, each tool
    // having its own slot: slot 3 for the highlighter changes and slot 0 for the pen does not.
    show_->OnCommandId(kCmdPenColourBase + 1);
    EXPECT_EQ(g_penColours[3], RGB(0, 0, 255));
    EXPECT_EQ(g_penColours[0], RGB(0, 0, 0));  // the pen keeps its colour
    EXPECT_EQ(show_->PenColour().blue, 255);
    platform::SendMouseButton(w, 1, true, {20, 60});
    // One move after the press is enough here, whereas the pen showed nothing with two points.
    platform::SendMouseMove(w, {60, 60}, true);
    EXPECT_GT(Changed(w, bg), 0);
    platform::SendMouseButton(w, 1, false, {60, 60});
    Settle();
}

TEST_F(ShowTest, BuildObjectsWaitHiddenByTheSameRuleWithThePen) {
    Slides(2);
    docmodel::PageRecord* page = doc_->slides().at(0);
    for (int32_t number : {5, 6, 7}) {
        auto obj = std::make_unique<docmodel::ObjectRecord>();
        obj->runningNumber = number;
        // Three objects cover the rule: 5 enters by a build and starts hidden, 6 only leaves by
        // one and is visible from the start, 7 has no effect and is not in the build order.
        if (number == 5) obj->effect = docmodel::ObjectEffectRecord{.flags = 0x1};  // enters by a build
        if (number == 6) obj->effect = docmodel::ObjectEffectRecord{.flags = 0x2};  // only leaves by one
        page->objects.push_back(std::move(obj));
    }
    page->animationOrder = {5, 6};
    using List = std::vector<int32_t>;
    Begin();
    ASSERT_EQ(drawer_.LeftOutsOf(0).size(), 1u);
    EXPECT_EQ(drawer_.LeftOutsOf(0)[0], List{5});
    EXPECT_EQ(drawer_.lastFlags, 0x401u);
    EXPECT_EQ(show_->StepState(), 2);  // the build-in waits for the user

    // Neither build has an effect category: each ends at once, and the slide is complete.
    Keys({"Right"});
    EXPECT_EQ(drawer_.LeftOutsOf(0).back(), List{});
    EXPECT_EQ(show_->StepState(), 3);
    Keys({"Right"});
    // The second advance is used up by object 6's build-out, so the slide stays. As that build has
    // no effect category, the object is not added to the hidden ones, unlike after a real
    // build-out.
    EXPECT_EQ(show_->StepState(), 5);
    EXPECT_TRUE(show_->HiddenObjects().empty());
    EXPECT_EQ(show_->CurrentSlide(), 0);

    // Leaving the slide and coming back starts its builds over, so object 5 is left out again
    // although it had already entered. Pen mode makes no difference to that.
    Keys({"F12", "Right", "Left"});
    ASSERT_TRUE(show_->PenMode());
    EXPECT_EQ(drawer_.LeftOutsOf(0).back(), List{5});
    show_->OnCommandId(kCmdErasePen);  // the object still waits for its build
    EXPECT_EQ(drawer_.LeftOutsOf(0).back(), List{5});
}

// The drawer records each drawing by slide, so an unchanged count after a slide change shows that
// the drawing made ahead was used.
TEST_F(ShowTest, NeighboursDrawnAheadAreShownAsIfDrawnAtTheChange) {
    Slides(3);
    docmodel::PageRecord* page = doc_->slides().at(1);
    auto obj = std::make_unique<docmodel::ObjectRecord>();
    obj->runningNumber = 5;
    obj->bounds = {10, 10, 30, 30};
    obj->effect = docmodel::ObjectEffectRecord{.flags = 0x1};  // enters by a build
    page->objects.push_back(std::move(obj));
    page->animationOrder = {5};
    Begin();
    Run(50);
    // While the first slide is up, the next one is drawn (with its build object left out).
    ASSERT_EQ(drawer_.LeftOutsOf(1).size(), 1u);
    EXPECT_EQ(drawer_.LeftOutsOf(1)[0], std::vector<int32_t>{5});
    Keys({"Right"});
    // The change takes that drawing: the slide is not drawn again, and it starts as a drawn one would.
    EXPECT_EQ(drawer_.LeftOutsOf(1).size(), 1u);
    EXPECT_EQ(show_->CurrentSlide(), 1);
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(1));
    // The point lies inside the object's bounds, 10 to 30 both ways, so the slide colour means the
    // object is absent.
    EXPECT_EQ(ScreenAt(20, 20), SlideColour(1));  // the build object waits hidden
    EXPECT_EQ(show_->HiddenObjects(), std::vector<int32_t>{5});
    EXPECT_EQ(show_->StepState(), 2);
    // Both neighbours of the second slide are drawn next; going back takes the first one's.
    Run(50);
    const size_t firstDrawings = drawer_.LeftOutsOf(0).size();
    EXPECT_EQ(drawer_.LeftOutsOf(2).size(), 1u);
    // One drawing from the start of the show, one made ahead as a neighbour of the second slide.
    // Going back must not add a third.
    EXPECT_EQ(firstDrawings, 2u);
    Keys({"Left"});
    EXPECT_EQ(show_->CurrentSlide(), 0);
    EXPECT_EQ(drawer_.LeftOutsOf(0).size(), firstDrawings);
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(0));
}

TEST_F(ShowTest, SlidesWithAnimatedPicturesAreDrawnAheadAtTheFirstFrame) {
    // A picture of the master that every slide shares runs while a slide is up; its neighbours,
    // drawn meanwhile, start it at its first frame as a drawing at the change does.
    doc_->Reset(1);
    Slides(3);
    docmodel::PageRecord* master = doc_->GetMasterPage1(1);
    ASSERT_NE(master, nullptr);
    for (int i = 0; i < 3; ++i) doc_->slides().at(i)->props.master = 1;
    auto owned = std::make_unique<docmodel::ObjectRecord>();
    owned->setKind(docmodel::kPicture);
    owned->runningNumber = 7;
    auto* pic = owned->as<docmodel::PictureData>();
    ASSERT_NE(pic, nullptr);
    pic->frameCount = 4;
    pic->flags = 0x10000000u;
    // Taken before the move below: the master page then owns the object, and the test still needs
    // it for stepping.
    docmodel::ObjectRecord* obj = owned.get();
    master->objects.push_back(std::move(owned));
    std::vector<std::pair<int, int>> drawnAt;  // slide, frame of the picture
    // Runs as each drawing starts, so it notes the frame the picture was set to for that drawing
    // and not the one it is put back to later.
    drawer_.onDraw = [&](int slide) { drawnAt.emplace_back(slide, pic->shownFrame); };
    Begin();
    Run(5);
    EXPECT_NE(std::find(drawnAt.begin(), drawnAt.end(), std::make_pair(1, 0)), drawnAt.end());
    Keys({"Right"});
    ASSERT_EQ(show_->CurrentSlide(), 1);
    // Moves the shared picture off its first frame. Without this, a neighbour drawn at the running
    // frame could not be told from one drawn at frame 0.
    ASSERT_EQ(show_->StepObjectFrame(*obj), 2);
    ASSERT_EQ(show_->StepObjectFrame(*obj), 2);
    const int running = pic->shownFrame;
    ASSERT_GT(running, 0);
    drawnAt.clear();
    Run(5);
    // The next slide is drawn before the previous one, and both see frame 0 although the picture
    // is further along on the shown slide.
    EXPECT_EQ(drawnAt, (std::vector<std::pair<int, int>>{{2, 0}, {0, 0}}));
    EXPECT_EQ(pic->shownFrame, running);  // the shown slide's picture runs on where it was
    Keys({"Right"});
    EXPECT_EQ(drawnAt.size(), 2u);  // the change takes the drawing
    EXPECT_EQ(show_->CurrentSlide(), 2);
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(2));
    EXPECT_EQ(pic->shownFrame, 0);
}

TEST_F(ShowTest, FirstPaintFitsTheFrameCountToTheDuration) {
    Slides(2);
    Timing(1, 12, 0, 1);  // dissolve, 1000 ms
    Begin();
    Keys({"Right"});
    // The step took no time on the fake clock: 1000 / (10 + 5) frames.
    show_->Window().UpdateNow();
    EXPECT_EQ(show_->FrameTotal(), 66);
    Run(2000);
    EXPECT_FALSE(show_->TransitionRunning());
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(1));
}

// A frame count alone does not keep the time. At speed 0, 3000 / 15 gives 200 frames, and free
// frames on a 10 ms tick would be through after 2000 ms. The clock therefore has to hold the
// transition to its length: 3000, 1000 or 500 ms for speeds 0, 1 and 2.
TEST_F(ShowTest, TransitionsKeepTheirLengthWhateverEachFrameCosts) {
    // The fit sees a first frame that costs nothing; later frames cost what the case says. Frames cheaper
    // than the fit allows for (5 ms) ran the transition short.
    const struct {
        uint16_t type;
        uint8_t speed;
        int frameCostMs, lengthMs;
    } cases[] = {{12, 0, 0, 3000}, {12, 0, 3, 3000}, {7, 0, 5, 3000}, {5, 1, 0, 1000}, {9, 2, 1, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cost " << c.frameCostMs);
        Slides(2);
        Timing(1, c.type, 0, c.speed);
        Begin();
        const uint32_t pressed = clock_.TickCount();
        uint32_t lastFrame = pressed;
        show_->onFramePainted = [&] {
            // The time is noted before the frame's cost is added, and paints after the transition
            // are not counted, so lastFrame is when the last transition frame came up.
            if (show_->TransitionRunning()) lastFrame = clock_.TickCount();
            clock_.AdvanceMilliseconds(c.frameCostMs);
        };
        Keys({"Right"});
        Run(c.lengthMs + 500);
        EXPECT_FALSE(show_->TransitionRunning());
        EXPECT_GE(int(lastFrame - pressed), c.lengthMs);
        // The end may come late by 20 ms at most, two timer ticks, but never early.
        EXPECT_LE(int(lastFrame - pressed), c.lengthMs + 20);
        EXPECT_EQ(ScreenAt(80, 60), SlideColour(1));
        // The callback refers to variables of this round, so it is removed before ending the show
        // can paint again.
        show_->onFramePainted = nullptr;
        show_->EndShow(FALSE);
        Settle();
        ended_ = false;
    }
}

TEST_F(ShowTest, BlackTransitionShowsAtMostNineBlackFrames) {
    for (uint8_t speed : {0, 2}) {
        SCOPED_TRACE(speed);
        Slides(2);
        Timing(1, 16, 0, speed);
        Begin();
        Keys({"Right"});
        int black = 0;
        // Takes one sample per 10 ms tick, beginning before the first one. The loop covers 400 ms
        // at most, so this transition must be over by then at both speeds, although others take
        // 3000 and 500 ms at them.
        for (int i = 0; i < 40 && show_->TransitionRunning(); ++i) {
            black += ScreenAt(80, 60) == RGB(0, 0, 0);
            Run(10);
        }
        EXPECT_FALSE(show_->TransitionRunning());
        EXPECT_GE(black, 1);
        EXPECT_LE(black, 9);
        EXPECT_EQ(ScreenAt(80, 60), SlideColour(1));
        show_->EndShow(FALSE);
        Settle();
        ended_ = false;
    }
}

TEST_F(ShowTest, SplitTransitionsRepeatTheirLastStripsWithDirectionZero) {
    for (uint16_t type : {7, 8})
        for (uint8_t dir : {0, 1}) {
            SCOPED_TRACE(type * 10 + dir);
            Slides(2);
            Timing(1, type, 0, 1, dir);
            Begin();
            Keys({"Right"});
            show_->Window().UpdateNow();
            const int total = show_->FrameTotal();
            int atLast = 0;
            // The frame number returns to 0 when the transition ends, which stops the loop.
            // Stepping by hand without running timers lets each frame number be seen, so a repeat
            // of the last one, total - 1, can be counted.
            while (show_->Frame() != 0) {
                if (show_->Frame() == total - 1) ++atLast;
                show_->StepTransition();
            }
            EXPECT_EQ(atLast, dir == 0 ? 2 : 1);
            EXPECT_EQ(ScreenAt(5, 5), SlideColour(1));
            show_->EndShow(FALSE);
            Settle();
            ended_ = false;
        }
}

TEST_F(ShowTest, UnknownTransitionsDrawNothingAndEndOnTime) {
    const struct {
        // Covers an unknown type as well as known types with a direction or speed out of range.
        // The 4000 ms below exceed the longest regular length of 3000, and the new slide must be
        // up at the end whatever was drawn before.
        uint16_t type;
        uint8_t speed, dir;
    } cases[] = {{99, 1, 0}, {5, 1, 9}, {2, 7, 200}, {6, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Slides(2);
        Timing(1, c.type, 0, c.speed, c.dir);
        Begin();
        Keys({"Right"});
        Run(4000);
        EXPECT_FALSE(show_->TransitionRunning());
        EXPECT_EQ(ScreenAt(80, 60), SlideColour(1));
        show_->EndShow(FALSE);
        Settle();
        ended_ = false;
    }
}

// Reads a document from its file format and plays it. The first slide is added once more to make
// three. The pixels come from the test drawer, so they tell which slide index is up and not how
// the file's content looks.
TEST_F(ShowTest, AComposedFilePlaysThroughKeysToItsEnd) {
    native_test::FileComposer f = native_test::SampleFile();
    f.slides.push_back(f.slides[0]);
    const std::vector<uint8_t> bytes = f.Build();
    KMemoryFile file(bytes);
    KArchive archive(file, KArchive::load);
    docmodel::NativeFileExtras extras;
    ASSERT_EQ(docmodel::ReadNativeFile(*doc_, extras, archive, 0), 0);
    ASSERT_EQ(doc_->slides().count(), 3);
    Begin();
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(0));
    Keys({"Right", "End"});
    EXPECT_EQ(ScreenAt(80, 60), SlideColour(2));
    // End had gone to slide 2, the last real one, so Left shows slide 1 and Escape ends the show
    // from there.
    Keys({"Left", "Escape"});
    EXPECT_TRUE(ended_);
    EXPECT_EQ(shown_, (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(g_pSlideShow, nullptr);
}

// Outside pen mode a single Escape ends the show; in pen mode the first one just puts the pen
// away.
TEST_F(ShowTest, EscapeLeavesThePenThenEndsTheShow) {
    Slides(2);
    Begin();
    Keys({"F12", "Escape"});
    ASSERT_TRUE(show_);
    EXPECT_FALSE(show_->PenMode());
    Keys({"Escape"});
    EXPECT_TRUE(ended_);
}

}  // namespace

namespace {
// The fonts end before the harness's application does.
class ApplicationEnvironment final : public ::testing::Environment {
  public:
    // Runs once before the first test. A fatal failure here keeps the tests from running at all.
    void SetUp() override { ASSERT_TRUE(platform::EnsureWidgetApplication()); }
    void TearDown() override { platform::ShutdownFontService(); }
};
// Registered during static initialisation, ahead of main. The test framework takes ownership of
// the object, so it is not deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}  // namespace
