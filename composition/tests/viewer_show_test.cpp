// The viewer's road into the show: the view starts the real show window through what the engine hands
// it, the show plays on the engine's show context, and its end comes back to the view.
#include "composition/viewer_show.h"

#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/services.h"
#include "platform/window.h"
#include "shell/viewer_app.h"
#include "slideshow/context.h"
#include "slideshow/slide_show.h"

namespace {

TEST(ViewerShow, TheViewPlaysOnTheEnginesShowContextAndHearsOfTheEnd) {
    composition::Engine engine({.screenDpi = 96});
    shell::CPemoraViewerDoc doc(platform::Services::Current());
    shell::OpenEmptyPresentation(doc);
    shell::CPemoraViewerView view(composition::ViewerShow(engine));
    view.SetDocument(&doc);
    int ended = 0;
    view.StartSlideShow(0, [&] { ++ended; });
    ASSERT_TRUE(view.ShowRunning());

    slideshow::CSlideShow* show = engine.Show()->running;
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(&show->Context(), engine.Show().get());
    // The program's pen colours (its own or the 24 built-in ones) are what the show's pen offers.
    EXPECT_FALSE(show->Context().penPalette.empty());
    for (int i = 0; i < 200 && show->CurrentSlide() < 0; ++i) platform::RunEventLoopFor(10);
    ASSERT_EQ(show->CurrentSlide(), 0);

    ASSERT_TRUE(platform::SendKey(show->Window(), "Escape"));
    platform::RunEventLoopFor(0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(view.ShowRunning());
    EXPECT_EQ(engine.Show()->running, nullptr);
}

}  // namespace
