#include "platform/page_window.h"

#include <gtest/gtest.h>

#include "platform/edit_window.h"

#include <vector>

namespace {

struct QuietEditor final : platform::EditWindowHandler {
    void OnPaint(platform::DeviceContext&, const RECT&) override {}
    void OnSize(int, int) override {}
    void OnTimer(UINT) override {}
    void OnSetFocus() override {}
    void OnKillFocus() override {}
};

// An editor made in the page window is its child, placed in its client pixels, and outlives it.
TEST(PageWindow, ChildWindowsSitInItsClientAreaAndOutliveIt) {
    auto page = platform::PageWindow::Create(300, 200);
    QuietEditor handler;
    auto editor = platform::EditWindow::Create(&handler, page->ChildParent(), RECT{10, 20, 110, 70});
    ASSERT_TRUE(editor->Widget());
    EXPECT_NE(editor->Widget(), page->ChildParent());
    EXPECT_TRUE(editor->HasParent());
    editor->Show(true);
    editor->Move(RECT{30, 40, 130, 90}, true);
    EXPECT_EQ(editor->WindowRect().left, 30);
    EXPECT_EQ(editor->WindowRect().top, 40);
    page.reset();
    // The page window let its child go: it is still there to be used and destroyed.
    ASSERT_TRUE(editor->Widget());
    editor->Move(RECT{0, 0, 50, 50}, true);
    editor.reset();
}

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

// Feedback as the tools draw it: a dotted one-pixel black pen in R2_NOTXORPEN.
void DrawBand(platform::PageWindow& window, const RECT& r) {
    platform::DeviceContext* dc = window.GetOverlayDC();
    dc->SetROP2(platform::R2_NOTXORPEN);
    dc->SetBkMode(platform::TRANSPARENT);
    dc->SelectPen(platform::Pen{platform::PS_DOT, 1, RGB(0, 0, 0)});
    const POINT band[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    dc->Polyline(band, 5);
    window.ReleaseOverlayDC(dc);
}

std::vector<uint8_t> ShownBits(const platform::PageWindow& window) {
    return window.Shown().GetBits();
}

TEST(PageWindowOverlay, XorFeedbackInvertsShownPixelsAndDrawingItAgainRestoresThem) {
    auto window = platform::PageWindow::Create(120, 90);
    window->SetPaintHandler([](platform::DeviceContext& dc, const RECT&) {
        dc.FillSolidRect(RECT{0, 0, 120, 90}, RGB(255, 255, 255));
        dc.FillSolidRect(RECT{0, 0, 60, 90}, RGB(0x12, 0x34, 0x56));
    });
    window->Invalidate(nullptr, true);
    window->Update();
    const std::vector<uint8_t> before = ShownBits(*window);

    // R2_NOTXORPEN in black turns p into ~p; SRCINVERT of white does the same.
    DrawBand(*window, RECT{10, 10, 100, 70});
    const platform::Bitmap shown = window->Shown();
    EXPECT_EQ(shown.GetPixel(10, 40), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(shown.GetPixel(11, 11), RGB(0x12, 0x34, 0x56));  // inside the band: untouched
    EXPECT_EQ(window->Backing().GetPixel(10, 40), RGB(0x12, 0x34, 0x56));  // the page image keeps its pixel
    platform::DeviceContext* dc = window->GetOverlayDC();
    platform::DeviceContext white;
    white.SelectBitmap(platform::Bitmap(8, 8));
    white.FillSolidRect(RECT{0, 0, 8, 8}, RGB(255, 255, 255));
    dc->BitBlt(80, 40, 8, 8, &white, 0, 0, platform::SRCINVERT);
    window->ReleaseOverlayDC(dc);
    EXPECT_EQ(window->Shown().GetPixel(82, 42), RGB(0, 0, 0));

    DrawBand(*window, RECT{10, 10, 100, 70});
    dc = window->GetOverlayDC();
    dc->BitBlt(80, 40, 8, 8, &white, 0, 0, platform::SRCINVERT);
    window->ReleaseOverlayDC(dc);
    EXPECT_EQ(ShownBits(*window), before);
}

TEST(PageWindowOverlay, RepaintUnderneathKeepsTheFeedback) {
    auto window = platform::PageWindow::Create(100, 80);
    COLORREF fill = RGB(255, 255, 255);
    window->SetPaintHandler([&](platform::DeviceContext& dc, const RECT&) { dc.FillSolidRect(RECT{0, 0, 100, 80}, fill); });
    window->Invalidate(nullptr, true);
    window->Update();
    DrawBand(*window, RECT{20, 20, 60, 50});
    EXPECT_EQ(window->Shown().GetPixel(20, 20), RGB(0, 0, 0));

    fill = RGB(0, 0, 255);
    window->Invalidate(nullptr, false);
    window->Update();
    EXPECT_EQ(window->Backing().GetPixel(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(window->Shown().GetPixel(20, 20), RGB(255, 255, 0));  // still inverted over the new page
    // Erasing after the repaint leaves the new page exactly.
    DrawBand(*window, RECT{20, 20, 60, 50});
    EXPECT_EQ(ShownBits(*window), window->Backing().GetBits());
}

TEST(PageWindowOverlay, DottedBandMarksEachCornerOnce) {
    auto window = platform::PageWindow::Create(100, 80);
    window->Invalidate(nullptr, true);
    window->Update();
    const RECT r{10, 10, 40, 30};
    DrawBand(*window, r);
    const platform::Bitmap shown = window->Shown();
    // Each side starts with a dot at its corner; a corner drawn twice would cancel out.
    for (const POINT p : {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom}, POINT{r.left, r.bottom}})
        EXPECT_EQ(shown.GetPixel(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    // Dots, not a solid line: three on, three off along the top edge.
    EXPECT_EQ(shown.GetPixel(r.left + 2, r.top), RGB(0, 0, 0));
    EXPECT_EQ(shown.GetPixel(r.left + 3, r.top), RGB(255, 255, 255));
}

}  // namespace
