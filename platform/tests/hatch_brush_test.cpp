#include <gtest/gtest.h>

#include "platform/dc.h"
#include "platform/graphics.h"

using namespace platform;

namespace {

TEST(HatchBrushes, StylesOnTheDcOpaqueOrTransparent) {
    struct Case {
        int style;
        POINT on, off;
    } cases[] = {{0, {1, 4}, {4, 1}}, {1, {4, 1}, {1, 4}}, {2, {3, 3}, {3, 4}},
                 {3, {3, 4}, {3, 3}}, {4, {4, 0}, {1, 1}}, {5, {2, 5}, {2, 4}}};
    for (const auto& c : cases)
        for (bool opaque : {true, false}) {
            Bitmap bmp(16, 16);
            bmp.Fill(0xFF00FF00);
            DeviceContext dc(bmp);
            dc.FillRect({0, 0, 16, 16}, Brush::Hatch(c.style, RGB(255, 0, 0), RGB(0, 0, 255), opaque));
            EXPECT_EQ(bmp.GetPixel(c.on.x + 8, c.on.y + 8), RGB(255, 0, 0)) << c.style;
            EXPECT_EQ(bmp.GetPixel(c.off.x, c.off.y), opaque ? RGB(0, 0, 255) : RGB(0, 255, 0)) << c.style << opaque;
        }
}

TEST(HatchBrushes, GraphicsHatchTakesForeAndBackArgb) {
    Bitmap bmp(16, 16);
    bmp.Fill(0xFFFFFFFF);
    Graphics g(bmp);
    g.SetAntiAlias(false);
    g.FillRectangle(GBrush::Hatch(0, 0xFF000000, 0x00000000), {-0.5f, -0.5f, 16, 16});
    EXPECT_EQ(bmp.GetArgb(3, 4), 0xFF000000u);
    EXPECT_EQ(bmp.GetArgb(3, 5), 0xFFFFFFFFu);  // a clear back colour leaves what is below
}

}  // namespace
