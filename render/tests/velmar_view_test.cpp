/*
 * Checks how the page view zooms, scrolls, paints its frame and answers hit tests, on a one-slide
 * document of known size. A test binds the document to a view, may set a zoom through the view or
 * directly in the document's view state, and compares mapped coordinates, pixels or the zoom
 * history with expected values. Pixels come either from a hosted window's backing bitmap or from a
 * canvas painted directly. Where there is a host, it is declared after the view and window, so
 * that it is destroyed before the objects it refers to.
 */
#include "render/context.h"
#include "render/velmar_view.h"

#include <gtest/gtest.h>

#include "platform/page_window.h"
#include "render/gdipluspainter.h"
#include "render/kbitmap.h"
#include "render/page_drawing.h"
#include "testsupport.h"
#include "view_support.h"

namespace {

using render::CVelmarView;

// The view's render context with the test's editing layer.
struct Editing {
    // The member hides the namespace of the same name, yet render::RenderContext still resolves,
    // because lookup before :: ignores variables.
    std::shared_ptr<render::RenderContext> render = std::make_shared<render::RenderContext>();
    Editing() { render->editing = TestEditingSeams(); }
    // The view shares ownership of the context, so one Editing can serve several views in turn, as
    // in ZoomCommands.
    void Give(render::CVelmarView& view) const { view.SetRenderContext(render); }
};

// The fit zoom of the test page into a client of w x h: the smaller of the two axes, 40 pixels kept.
int FitZoom(int w, int h) {
    // Document units are 16384 to the inch, so 1638400 is that times 100 for per cent. For 400 x
    // 340 the width gives 360 * 10 / 96 = 37 and the height 300 * 1638400 / (96 * 122880) = 41, so
    // the result is 37. A client of 40 pixels gives 0.
    return std::min<int>(int64_t(w - 40) * 1638400 / (96LL * ViewDoc::kWidth),
                         int64_t(h - 40) * 1638400 / (96LL * ViewDoc::kHeight));
}

TEST(PageView, WindowFitsThePageAndPaintsFrameAndShadowOnTheirPixels) {
    Editing editing;
    ViewDoc d;
    d.AddRect({16384, 16384, 32768, 32768}, RGB(255, 0, 0));
    auto window = platform::PageWindow::Create(400, 340);
    CVelmarView view(true);
    editing.Give(view);
    view.SetDocument(&d.doc);
    render::KPageWindowHost host(view, *window);
    EXPECT_TRUE(view.initialised());
    // No zoom command is given here, so binding and hosting alone must bring in the page fit of
    // mode 35.
    EXPECT_EQ(view.zoomMode(), 35);
    EXPECT_EQ(d.doc.view().zoomPercent, FitZoom(400, 340));

    window->Invalidate(nullptr, true);
    window->Update();
    const platform::Bitmap& px = window->Backing();
    RECT page{0, 0, ViewDoc::kWidth, ViewDoc::kHeight};
    view.DocToDeviceRect(page);
    // Centred: the same margin on both sides.
    EXPECT_NEAR(page.left, 400 - page.right, 1);
    const int x0 = page.left - 1, y0 = page.top - 1, x1 = page.right, y1 = page.bottom;
    const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
    EXPECT_EQ(px.GetPixel(midX, y0), RGB(0, 0, 0)) << "top edge";
    EXPECT_EQ(px.GetPixel(x0, midY), RGB(0, 0, 0)) << "left edge";
    EXPECT_EQ(px.GetPixel(midX, y0 - 1), RGB(255, 255, 255));
    // The 5-pixel shadow is centred 3 pixels outside the right and bottom edges.
    for (int off = 1; off <= 5; ++off) {
        EXPECT_EQ(px.GetPixel(x1 + off, midY), RGB(0, 0, 0)) << "right shadow " << off;
        EXPECT_EQ(px.GetPixel(midX, y1 + off), RGB(0, 0, 0)) << "bottom shadow " << off;
    }
    EXPECT_EQ(px.GetPixel(x1 + 6, midY), RGB(255, 255, 255));
    EXPECT_EQ(px.GetPixel(x1 + 3, y0 + 3), RGB(255, 255, 255)) << "the shadow starts below the corner";
    // The object lies inside the page at its mapped place.
    RECT r{16384, 16384, 32768, 32768};
    view.DocToDeviceRect(r);
    EXPECT_EQ(px.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2), RGB(255, 0, 0));
}

TEST(PageView, FrameEdgesLieOneOutsideTheTopLeftAndOnTheBottomRight) {
    ViewDoc d;
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    // Writing the view state directly bypasses DoZoom, so halfZoom has to be set to half the zoom
    // by hand.
    d.doc.view().zoomPercent = 30;
    d.doc.view().halfZoom = 15;
    // Half an inch of negative origin, about 14 pixels at 30 per cent, keeps the left and top
    // edges on the canvas; the page of 288 x 216 pixels then fits within 400 x 340.
    d.doc.view().scrollOriginX = d.doc.view().scrollOriginY = -8192;
    Canvas c(400, 340);
    render::KGdiPlusPainter p(&c.dc, TRUE);
    view.draw().SetClipRect(0, 0, 400, 340);
    view.DrawPageFrame(p, -1, 0, RECT{0, 0, 400, 340});
    p.ReleaseOutput();
    RECT page{0, 0, ViewDoc::kWidth, ViewDoc::kHeight};
    view.DocToDeviceRect(page);
    const int midX = (page.left + page.right) / 2, midY = (page.top + page.bottom) / 2;
    EXPECT_TRUE(c.Inked(page.left - 1, midY));
    EXPECT_FALSE(c.Inked(page.left, midY));
    EXPECT_TRUE(c.Inked(page.right, midY));
    EXPECT_FALSE(c.Inked(page.right + 1, midY)) << "no shadow when not asked";
    EXPECT_TRUE(c.Inked(midX, page.top - 1));
    EXPECT_TRUE(c.Inked(midX, page.bottom));
    EXPECT_FALSE(c.Inked(midX, page.bottom - 1));
}

TEST(PageView, ScrolledPaintMovesThePageOnce) {
    Editing editing;
    ViewDoc d;
    // Spans half an inch left and one inch right of the page centre, and half an inch above and
    // below it: 144 x 96 pixels at 100 per cent.
    d.AddRect({81920 - 8192, 61440 - 8192, 81920 + 16384, 61440 + 8192}, RGB(255, 0, 0));
    auto window = platform::PageWindow::Create(300, 240);
    CVelmarView view(true);
    editing.Give(view);
    view.SetDocument(&d.doc);
    render::KPageWindowHost host(view, *window);
    const int32_t zoom = 100;
    view.DoZoom(40, &zoom);
    window->Invalidate(nullptr, true);
    window->Update();
    auto redLeft = [&] {
        for (int x = 0; x < 300; ++x)
            if (window->Backing().GetPixel(x, 120) == RGB(255, 0, 0)) return x;
        return -1;
    };
    const POINT before = window->ScrollPosition();
    const int leftBefore = redLeft();
    // Leaves room for the shift: from 40 or more the edge lands at 10 or more, whereas an edge
    // pushed past column 0 would be reported as 0.
    ASSERT_GE(leftBefore, 40);
    window->ScrollTo({before.x + 30, before.y});
    ASSERT_EQ(window->ScrollPosition().x, before.x + 30);
    window->Invalidate(nullptr, true);
    window->Update();
    // A scroll counted both in the window and in the document's origin would move the page by 60.
    EXPECT_EQ(redLeft(), leftBefore - 30);
}

TEST(PageView, ZoomCommands) {
    Editing editing;
    struct Case {
        const char* what;
        int start;
        int command;
        int value;                  // command 40's zoom
        RECT drag;                  // command 39's rectangle
        int pushesBefore;           // history entries made first (with 40)
        int expectZoom;             // -1: the page fit
        int expectHistory;
        int expectMode;
    };
    // Some traces: 32 on 11 gives 5, which ends at the bottom limit 10. The popping case starts at
    // 100, goes to 150 with one push and returns to 100. The two drags have no area: one keeps x
    // at 10 and doubles, the other runs from x 50 back to 10 and halves.
    const Case cases[] = {
        {"40 keeps a zoom within the range", 100, 40, 4000, {}, 0, 4000, 1, 40},
        {"40 keeps 15", 100, 40, 15, {}, 0, 15, 1, 40},
        {"40 above the top clamps", 100, 40, 8000, {}, 0, 6000, 1, 40},
        {"40 below the bottom clamps", 100, 40, 5, {}, 0, 10, 1, 40},
        {"31 doubles", 100, 31, 0, {}, 0, 200, 1, 40},
        {"32 halves toward zero", 11, 32, 0, {}, 0, 10, 1, 40},
        {"33 on an empty history halves", 66, 33, 0, {}, 0, 33, 0, 40},
        {"33 pops the pushed zoom", 100, 33, 0, {}, 1, 100, 0, 0},
        {"40 with the same zoom still pushes", 100, 40, 100, {}, 0, 100, 1, 40},
        {"35 fits the page and clears the history", 100, 35, 0, {}, 2, -1, 0, 35},
        {"39 without width doubles from left to right", 100, 39, 0, {10, 10, 10, 90}, 0, 200, 1, 39},
        {"39 without width halves from right to left", 100, 39, 0, {50, 10, 10, 10}, 0, 50, 1, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewDoc d;
        CVelmarView view(true);
        editing.Give(view);
        view.SetDocument(&d.doc);
        view.SetClientSize(400, 300);
        // Set straight into the document, the starting zoom leaves no history entry, so the
        // expected counts come from the commands alone.
        d.doc.view().zoomPercent = c.start;
        d.doc.view().halfZoom = c.start / 2;
        for (int i = 0; i < c.pushesBefore; ++i) {
            const int32_t z = 100 + 50 * (i + 1);
            view.DoZoom(40, &z);
        }
        if (c.pushesBefore == 1 && c.command == 33) EXPECT_EQ(d.doc.view().zoomPercent, 150);
        if (c.command == 39)
            view.DoZoom(39, &c.drag);
        else
            view.DoZoom(c.command, c.command == 40 ? &c.value : nullptr);
        // The fit here comes from the height: 260 pixels give 36, while the width would give 37.
        EXPECT_EQ(d.doc.view().zoomPercent, c.expectZoom < 0 ? FitZoom(400, 300) : c.expectZoom);
        EXPECT_EQ(d.doc.view().halfZoom, d.doc.view().zoomPercent / 2);
        EXPECT_EQ(view.zoomHistoryCount(), c.expectHistory);
        EXPECT_EQ(view.zoomMode(), c.expectMode);
    }
}

TEST(PageView, FortyPixelWindowAndResizeReapplyTheMode) {
    Editing editing;
    ViewDoc d;
    CVelmarView view(true);
    editing.Give(view);
    view.SetDocument(&d.doc);
    const int before = d.doc.view().zoomPercent;
    view.SetClientSize(40, 40);
    view.OnViewSize(true);  // no room after the margin: a zoom of 0 keeps the current one
    EXPECT_EQ(d.doc.view().zoomPercent, before);
    EXPECT_EQ(view.zoomMode(), 35);
    EXPECT_TRUE(view.initialised());

    // A resize re-applies mode 40 with no value: a history entry, the zoom unchanged.
    const int32_t z = 120;
    view.SetClientSize(400, 300);
    view.DoZoom(40, &z);
    ASSERT_EQ(view.zoomHistoryCount(), 1);
    view.OnViewSize(false);
    EXPECT_EQ(d.doc.view().zoomPercent, 120);
    EXPECT_EQ(view.zoomHistoryCount(), 2);
}

TEST(PageView, ZoomHistoryKeepsTheNewest32) {
    ViewDoc d;
    CVelmarView view(true);
    view.SetDocument(&d.doc);
    view.SetClientSize(400, 300);
    for (int i = 0; i < 40; ++i) {
        const int32_t z = 20 + i;
        view.DoZoom(40, &z);
    }
    // The commands run from 20 to 59 and each stores the zoom it replaces. Forty entries in 32
    // places drop the first eight, leaving 27 to 58, popped newest first.
    EXPECT_EQ(view.zoomHistoryCount(), 32);
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(view.PopZoom());
    EXPECT_EQ(d.doc.view().zoomPercent, 27);  // the oldest kept: the zoom before the ninth command
    EXPECT_FALSE(view.PopZoom());
}

TEST(PageView, BorderHitWithinThreePixels) {
    ViewDoc d;
    CVelmarView view(false);
    view.SetDocument(&d.doc);
    RECT page{0, 0, ViewDoc::kWidth, ViewDoc::kHeight};
    view.DocToDeviceRect(page);
    // The midpoints keep the edge probes far from the corners, so one edge at a time decides the
    // answer.
    const int midY = (page.top + page.bottom) / 2, midX = (page.left + page.right) / 2;
    EXPECT_TRUE(view.HitPageBorder(page.left - 3, midY));
    EXPECT_FALSE(view.HitPageBorder(page.left - 4, midY));
    EXPECT_TRUE(view.HitPageBorder(page.right + 3, midY));
    EXPECT_FALSE(view.HitPageBorder(page.right + 4, midY));
    EXPECT_TRUE(view.HitPageBorder(midX, page.bottom + 3));
    EXPECT_FALSE(view.HitPageBorder(midX, page.top - 4));
    EXPECT_FALSE(view.HitPageBorder(midX, midY));
    EXPECT_EQ(view.selectionCapacity(), 0);
    EXPECT_EQ(CVelmarView(true).selectionCapacity(), 1000);
}

}  // namespace
