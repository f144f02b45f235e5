#include "shell/src/draw_button.h"

#include <gtest/gtest.h>

#include "platform/syscolors.h"
#include "shell/src/colour_tools.h"

namespace {

using namespace shell;

int Lightness(uint32_t hls) {
    return (hls >> 8) & 0xFF;
}
int Saturation(uint32_t hls) {
    return (hls >> 16) & 0xFF;
}

TEST(ColourTools, HueLightnessSaturation) {
    const uint32_t red = RgbToPackedHls(RGB(255, 0, 0));
    EXPECT_EQ(Lightness(red), 127);
    EXPECT_EQ(Saturation(red), 255);
    for (int grey : {0, 77, 128, 255}) {
        const uint32_t hls = RgbToPackedHls(RGB(uint8_t(grey), uint8_t(grey), uint8_t(grey)));
        EXPECT_EQ(hls & 0xFF, 0u) << grey;
        EXPECT_EQ(Saturation(hls), 0) << grey;
        EXPECT_EQ(PackedHlsToRgb(hls), RGB(uint8_t(Lightness(hls)), uint8_t(Lightness(hls)), uint8_t(Lightness(hls))));
    }
    EXPECT_EQ(PackedHlsToRgb(0x00'64'33u), RGB(100, 100, 100)) << "no saturation: the lightness byte's grey";
    // Conversions there and back stay within the rounding of the packed bytes.
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(10, 200, 30), RGB(250, 128, 0)}) {
        const COLORREF back = PackedHlsToRgb(RgbToPackedHls(c));
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((back >> shift) & 0xFF), int((c >> shift) & 0xFF), 8) << std::hex << c;
    }
}

TEST(ColourTools, AdjustColor) {
    for (COLORREF c : {RGB(0, 0, 128), RGB(200, 10, 10), RGB(90, 90, 90)}) {
        EXPECT_EQ(AdjustColor(c, 100, 0), RGB(255, 255, 255));
        EXPECT_EQ(AdjustColor(c, -100, 0), RGB(0, 0, 0));
        EXPECT_EQ(AdjustColor(c, 0, -100) & 0xFF, (AdjustColor(c, 0, -100) >> 8) & 0xFF) << "greyed";
    }
    EXPECT_EQ(AdjustColor(RGB(0, 0, 128), 500, 0), RGB(255, 255, 255)) << "changes beyond 100 % stop at white";
}

struct Canvas {
    platform::DeviceContext dc{platform::Bitmap(40, 30)};
    Canvas() { dc.FillSolidRect(RECT{0, 0, 40, 30}, RGB(1, 2, 3)); }
};

TEST(DrawButton, ArrowGlyphRows) {
    Canvas c;
    c.dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, RGB(255, 0, 0)});
    DrawArrowGlyph(c.dc, 10, 10, 3, false);
    EXPECT_EQ(c.dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(11, 10), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(8, 12), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(13, 12), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(10, 13), RGB(1, 2, 3));
    DrawArrowGlyph(c.dc, 30, 10, 2, true);
    EXPECT_EQ(c.dc.GetPixel(29, 9), RGB(255, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(30, 11), RGB(1, 2, 3));
}

TEST(DrawButton, FacesAndGlyphColours) {
    using platform::GetSysColor;
    const RECT r{0, 0, 20, 20};
    const COLORREF hotFill = AdjustColor(GetSysColor(platform::COLOR_HIGHLIGHT), 70, -57);
    const COLORREF pressedFill = AdjustColor(GetSysColor(platform::COLOR_HIGHLIGHT), 50, -50);
    struct Case {
        uint16_t state;
        COLORREF face;   // at (3, 3)
        COLORREF glyph;  // at the arrow's middle
    } cases[] = {
        {kGlyphArrowDown, GetSysColor(platform::COLOR_BTNFACE), GetSysColor(platform::COLOR_BTNTEXT)},
        {kGlyphArrowDown | kButtonDisabled, GetSysColor(platform::COLOR_BTNFACE), GetSysColor(platform::COLOR_GRAYTEXT)},
        {kGlyphArrowDown | kButtonFlatStyle | kButtonHot, hotFill, RGB(0, 0, 0)},
        {kGlyphArrowDown | kButtonFlatStyle | kButtonHot | kButtonPressed, pressedFill, RGB(240, 240, 240)},
        {kGlyphArrowDown | kButtonFlatStyle | kButtonHot | kButtonDisabled, GetSysColor(platform::COLOR_BTNFACE),
         GetSysColor(platform::COLOR_GRAYTEXT)},
    };
    for (const Case& k : cases) {
        Canvas c;
        CDrawButton button(0, r);
        button.DrawItem(c.dc, k.state);
        EXPECT_EQ(c.dc.GetPixel(3, 3), k.face) << std::hex << k.state;
        EXPECT_EQ(c.dc.GetPixel(10, 10), k.glyph) << std::hex << k.state;
        EXPECT_EQ(c.dc.GetPixel(25, 5), RGB(1, 2, 3)) << "nothing outside the button";
    }
    // The drop-down arrow points down: widest row on top, its tip below.
    Canvas c;
    CDrawButton(kGlyphArrowDown, r).DrawItem(c.dc);
    const COLORREF ink = GetSysColor(platform::COLOR_BTNTEXT);
    EXPECT_EQ(c.dc.GetPixel(7, 8), ink);
    EXPECT_EQ(c.dc.GetPixel(10, 11), ink);
    EXPECT_NE(c.dc.GetPixel(9, 11), ink);
    Canvas up;
    CDrawButton(kGlyphArrowUp, r).DrawItem(up.dc);
    EXPECT_EQ(up.dc.GetPixel(10, 8), ink);
    EXPECT_NE(up.dc.GetPixel(9, 8), ink);
    EXPECT_EQ(up.dc.GetPixel(7, 11), ink);
}

TEST(DrawButton, FlatBorderAndOwnState) {
    Canvas c;
    CDrawButton button(kGlyphSpin | kButtonFlatBorder, RECT{0, 0, 12, 20});
    button.DrawItem(c.dc);
    const COLORREF dark = platform::GetSysColor(platform::COLOR_3DDKSHADOW);
    EXPECT_EQ(c.dc.GetPixel(11, 0), dark);
    EXPECT_EQ(c.dc.GetPixel(5, 0), dark);
    EXPECT_EQ(c.dc.GetPixel(0, 15), dark);
    // Spin halves meet at a separator line when neither is pressed.
    EXPECT_EQ(c.dc.GetPixel(3, 10), platform::GetSysColor(platform::COLOR_BTNSHADOW));
}

}  // namespace
