#include "platform/page_window.h"

#include <gtest/gtest.h>

namespace {

TEST(PageWindow, PaintsThroughTheHandlerAndShowsDrawingDoneOutsidePaint) {
    auto window = platform::PageWindow::Create(200, 150);
    EXPECT_EQ(window->ClientSize().cx, 200);
    EXPECT_EQ(window->ClientSize().cy, 150);
    int paints = 0;
    window->SetPaintHandler([&](platform::DeviceContext& dc, const RECT& update) {
        ++paints;
        EXPECT_EQ(update.right, 200);
        dc.FillSolidRect(RECT{10, 10, 20, 20}, RGB(0, 0, 255));
    });
    window->Invalidate(nullptr, true);
    window->Update();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(window->Backing().GetPixel(15, 15), RGB(0, 0, 255));
    EXPECT_EQ(window->Backing().GetPixel(25, 25), RGB(255, 255, 255));

    platform::DeviceContext* dc = window->GetDC();
    dc->FillSolidRect(RECT{30, 30, 40, 40}, RGB(255, 0, 0));
    window->ReleaseDC(dc);
    EXPECT_EQ(window->Backing().GetPixel(35, 35), RGB(255, 0, 0));
}

TEST(PageWindow, ScrollPositionStaysWithinTheCanvasAndResizeIsReported) {
    auto window = platform::PageWindow::Create(100, 80);
    window->SetScrollSizes({300, 200});
    window->ScrollTo({500, 50});
    EXPECT_EQ(window->ScrollPosition().x, 200);
    EXPECT_EQ(window->ScrollPosition().y, 50);
    SIZE reported{};
    window->SetSizeHandler([&](int w, int h) { reported = {w, h}; });
    window->ResizeClient(250, 120);
    EXPECT_EQ(reported.cx, 250);
    EXPECT_EQ(reported.cy, 120);
    EXPECT_EQ(window->Backing().Width(), 250);
    EXPECT_EQ(window->ScrollPosition().x, 50);  // the range shrank with the wider client
}

}  // namespace
