/*
 * Checks pixel adjustment, picture drawing with attributes, and fills made from images or tiles.
 * The arithmetic is tested first on bare channel values and then on whole pictures, and the
 * drawing tests afterwards look for the same results on a painted bitmap, so grey 0x4C or
 * half-bright 0x7F there goes back to the channel rules. Pictures are built by Halves, mostly from
 * two flat colours, so that a probed pixel tells which part of the source landed there. Pixels are
 * ARGB values, while recolouring takes a COLORREF with red in the low byte.
 */
#include "render/src/picture_drawing.h"

#include <gtest/gtest.h>

#include "render/gdipluspainter.h"
#include "testsupport.h"

using render::AdjustBitmapPixels;
using render::AdjustPixel;
using render::AlphaFactor;
using render::DrawPictureWithAttributes;
using render::DrawWithColorKey;
using render::FillWithBitmapTiles;
using render::FillWithImage;
using render::KGdiPlusPainter;

using platform::Picture;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// The split is at w / 2, so with a width of 4 columns 0 and 1 are left and 2 and 3 are right.
// Equal colours give a plain picture.
Picture Halves(int w, int h, uint32_t left, uint32_t right) {
    Picture p(w, h, 32, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.SetPixel(x, y, x < w / 2 ? left : right);
    return p;
}

TEST(PixelAdjustment, ChannelRule) {
    struct Case {
        const char* what;
        int mode, brightness, contrast;
        uint8_t r, g, b;
        uint8_t outR, outG, outB;
    };
    // Brightness adds percent * 255 / 100 and the fraction is dropped last: 200 - 127.5 = 72.5
    // gives 72. Contrast 50 halves the distance to the nearer end: 100 becomes 50, and 200 becomes
    // 255 - 27.5, so 227. Grey is made before brightness: green 255 gives 149, then 174. The
    // limits differ by one: full contrast turns 128 into 255, while black and white turns 128 into
    // 0.
    const Case cases[] = {
        {"unchanged", 0, 0, 0, 10, 20, 30, 10, 20, 30},
        {"brightness 50 adds 127", 0, 50, 0, 100, 0, 200, 227, 127, 255},
        {"brightness -50, clamped at 0", 0, -50, 0, 100, 20, 200, 0, 0, 72},
        {"contrast 100: 0 or 255", 0, 0, 100, 127, 128, 255, 0, 255, 255},
        {"contrast -100: 128", 0, 0, -100, 0, 77, 255, 128, 128, 128},
        {"contrast 50", 0, 0, 50, 100, 200, 128, 50, 227, 191},
        {"grey 299/587/114", 1, 0, 0, 255, 0, 0, 76, 76, 76},
        {"black and white at 128", 2, 0, 0, 129, 129, 129, 255, 255, 255},
        {"black and white below", 2, 0, 0, 128, 128, 128, 0, 0, 0},
        {"grey then brightness", 1, 10, 0, 0, 255, 0, 174, 174, 174},
    };
    for (const auto& c : cases) {
        uint8_t r = c.r, g = c.g, b = c.b;
        AdjustPixel(r, g, b, c.mode, c.brightness, c.contrast);
        EXPECT_EQ(r, c.outR) << c.what;
        EXPECT_EQ(g, c.outG) << c.what;
        EXPECT_EQ(b, c.outB) << c.what;
    }
    struct Factor {
        int t;
        float f;
    };
    // The factor is (255 - t) / 255 with t clamped to 0..255, so 51 gives 204 / 255 = 0.8.
    for (const Factor& f : {Factor{-5, 1.0f}, Factor{0, 1.0f}, Factor{255, 0.0f}, Factor{300, 0.0f},
                            Factor{51, 204 * 0.003921569f}})
        EXPECT_FLOAT_EQ(AlphaFactor(f.t), f.f) << f.t;
}

TEST(PixelAdjustment, RecolourKeepsAlpha) {
    Picture p = Halves(2, 1, 0x80102030, 0xFF00FF00);
    AdjustBitmapPixels(p, 1, 0, 0, 0x0000FF);  // COLORREF red
    EXPECT_EQ(p.Pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(p.Pixel(1, 0), 0xFFFF0000u);
    Picture g = Halves(2, 1, 0xFFFF0000, 0xFFFF0000);
    // A colour of -1 means no recolouring, so red becomes plain grey: 255 * 299 / 1000 = 76, which
    // is 0x4C.
    AdjustBitmapPixels(g, 1, 0, 0, -1);
    EXPECT_EQ(g.Pixel(0, 0), 0xFF4C4C4Cu);
    Picture empty;
    // An empty picture has no pixels to check; the call only has to return.
    AdjustBitmapPixels(empty, 2, 0, 0, -1);
}

struct Surface {
    // The bitmap has to be declared before the painter, since members are built in order and the
    // painter is given its address.
    platform::Bitmap bmp = Canvas::Fixed96(40, 40);
    KGdiPlusPainter painter{&bmp};
    uint32_t At(int x, int y) const { return bmp.GetArgb(x, y); }
};

TEST(PictureAttributes, Routes) {
    const Picture red = Halves(4, 4, kRed, kRed);
    const RECT dst{0, 0, 8, 8};
    struct Case {
        const char* what;
        int transparency, mode, brightness, contrast, colour;
        uint32_t inside;
    };
    // Half transparency leaves 127 / 255 of the red over white, so green and blue end near 0x7F;
    // brightness 50 reaches the same colour by adding 127 to them. Red has grey value 76, below
    // the black and white limit, hence black. Mode 0x102 acts as mode 2.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, -1, kRed},
        {"invisible", 255, 0, 0, 0, -1, 0xFFFFFFFF},
        {"half", 128, 0, 0, 0, -1, 0xFFFF7F7F},
        {"grey", 0, 1, 0, 0, -1, 0xFF4C4C4C},
        {"recoloured blue", 0, 1, 0, 0, 0xFF0000, kBlue},
        {"black and white", 0, 2, 0, 0, -1, 0xFF000000},
        {"brighter", 0, 0, 50, 0, -1, 0xFFFF7F7F},
        {"transparency ignored with a colour mode", 200, 2, 0, 0, -1, 0xFF000000},
        {"low byte only", 0, 0x100 | 2, 0, 0, -1, 0xFF000000},
    };
    for (const auto& c : cases) {
        Surface s;
        EXPECT_EQ(DrawPictureWithAttributes(s.painter.GetGraphics(), red, &dst, nullptr, 0, c.transparency, c.mode,
                                            c.brightness, c.contrast, c.colour),
                  1)
            << c.what;
        const uint32_t got = s.At(4, 4);
        // Compares alpha, red, green and blue separately with a tolerance of 2, because blending
        // may round differently from the worked values.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.inside >> shift) & 0xFF), 2)
                << c.what << std::hex << " " << got;
        EXPECT_EQ(s.At(9, 9), 0xFFFFFFFFu) << c.what;
    }
    Surface s;
    const RECT src{2, 0, 4, 4};
    const Picture halves = Halves(4, 4, kRed, kBlue);
    DrawPictureWithAttributes(s.painter.GetGraphics(), halves, &dst, &src, 0, 0, 0, 0, 0, -1);
    EXPECT_EQ(s.At(1, 1), kBlue);  // only the source rectangle, stretched
    EXPECT_EQ(DrawPictureWithAttributes(s.painter.GetGraphics(), Picture(), &dst, nullptr, 0, 0, 0, 0, 0, -1), 0);
}

TEST(PictureAttributes, SidesNearTheIntegerLimits) {
    // The width is 2147483657, which needs 64 bits. The height on the next line is 4294967295 and
    // is cut to INT32_MAX when turned into an int.
    static_assert(RectWidth(RECT{-10, 0, INT32_MAX, 0}) == int64_t{INT32_MAX} + 10);
    static_assert(SaturatedInt(RectHeight(RECT{0, INT32_MIN, 0, INT32_MAX})) == INT32_MAX);
    // A destination whose width does not fit an int still covers the surface, in both routes.
    const Picture red = Halves(4, 4, kRed, kRed);
    const RECT huge{-100, -100, INT32_MAX, INT32_MAX};
    // Transparency 0 and 128 select the two drawing routes.
    for (int transparency : {0, 128}) {
        Surface s;
        EXPECT_EQ(DrawPictureWithAttributes(s.painter.GetGraphics(), red, &huge, nullptr, 0, transparency, 0, 0, 0, -1), 1);
        EXPECT_NE(s.At(1, 1), 0xFFFFFFFFu) << transparency;
    }
    // A source rectangle of the same kind is taken without overflow.
    Surface s;
    const RECT dst{0, 0, 8, 8};
    DrawPictureWithAttributes(s.painter.GetGraphics(), red, &dst, &huge, 0, 0, 0, 0, 0, -1);
}

TEST(PictureFills, StretchedImage) {
    const Picture halves = Halves(100, 50, kRed, kBlue);
    struct Case {
        BOOL keepAspect;
        uint32_t at150;
    };
    // Keeping the aspect scales 100 x 50 by 4 to 400 x 200, anchored at the left, so red reaches
    // column 199. Without it the width is only doubled and blue begins at column 100.
    for (const Case& c : {Case{TRUE, kRed}, Case{FALSE, kBlue}}) {
        platform::Bitmap bmp = Canvas::Fixed96(200, 200);
        KGdiPlusPainter painter(&bmp);
        EXPECT_EQ(FillWithImage(painter.GetGraphics(), &halves, 0, 0, 200, 200, 0, c.keepAspect, nullptr, 0), 1);
        EXPECT_EQ(bmp.GetArgb(150, 100), c.at150) << c.keepAspect;  // keepAspect x4 shows the left half
        EXPECT_EQ(bmp.GetArgb(20, 180), kRed);
    }
    // Colour mode 1 greys a copy; the picture given stays as it was.
    platform::Bitmap bmp = Canvas::Fixed96(20, 20);
    KGdiPlusPainter painter(&bmp);
    Picture shared = Halves(2, 2, kRed, kRed);
    EXPECT_EQ(FillWithImage(painter.GetGraphics(), &shared, 0, 0, 10, 10, 0, FALSE, nullptr, 1), 1);
    EXPECT_EQ(shared.Pixel(0, 0), kRed);
    EXPECT_EQ(bmp.GetArgb(5, 5), 0xFF4C4C4Cu);
    EXPECT_EQ(FillWithImage(painter.GetGraphics(), nullptr, 0, 0, 10, 10, 0, FALSE, nullptr, 0), 0);
}

TEST(PictureFills, TilesAndColourKey) {
    platform::Bitmap tile(2, 1);
    tile.SetPixel(0, 0, RGB(255, 0, 0));
    tile.SetPixel(1, 0, RGB(0, 0, 255));
    platform::Bitmap bmp = Canvas::Fixed96(20, 4);
    KGdiPlusPainter painter(&bmp);
    const RECT area{3, 0, 13, 4};
    EXPECT_EQ(FillWithBitmapTiles(painter.GetGraphics(), painter.GetDpi(), &area, &tile, 0, 0, 100, nullptr), 1);
    // Tiles start at the rectangle's left edge: texel 0 on column 3 (edge pixels are half covered).
    EXPECT_EQ(bmp.GetArgb(4, 1), kBlue);
    EXPECT_EQ(bmp.GetArgb(5, 1), kRed);
    EXPECT_EQ(bmp.GetArgb(12, 1), kBlue);
    EXPECT_EQ(bmp.GetArgb(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(bmp.GetArgb(14, 1), 0xFFFFFFFFu);

    platform::Bitmap out = Canvas::Fixed96(8, 2);
    KGdiPlusPainter keyed(&out);
    const Picture halves = Halves(4, 2, kRed, 0xFF00FF00);
    const RECT dst{0, 0, 4, 2};
    EXPECT_EQ(DrawWithColorKey(keyed.GetGraphics(), &halves, &dst, nullptr, 0, 0x0000FF00), 1);
    EXPECT_EQ(out.GetArgb(0, 0), kRed);
    EXPECT_EQ(out.GetArgb(3, 0), 0xFFFFFFFFu);  // key colour left undrawn
}

}  // namespace
