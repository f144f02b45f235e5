#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "platform/codepage.h"
#include "platform/dc.h"

using namespace platform;

namespace {

struct Image {
    Bitmap bmp{40, 20, true};
    Graphics g{bmp};
    int Alpha(int x, int y) const { return int(bmp.GetArgb(x, y) >> 24); }
};

TEST(Graphics, PixelCentresLieOnIntegerCoordinates) {
    Image i;
    i.g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 0, 10, 10});
    EXPECT_EQ(i.Alpha(5, 5), 255);
    EXPECT_NEAR(i.Alpha(0, 5), 128, 8);   // half of the first pixel
    EXPECT_NEAR(i.Alpha(10, 5), 128, 8);  // and half of the pixel past the edge
    EXPECT_EQ(i.Alpha(11, 5), 0);
    Image n;
    n.g.SetAntiAlias(false);
    n.g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 0, 10, 10});
    EXPECT_EQ(n.Alpha(3, 3) + n.Alpha(12, 3), 255);
    // Without anti-aliasing the centres on the left and top edges are in, those on the right and bottom out.
    for (const auto& [x, y, alpha] : {std::tuple{0, 5, 255}, {9, 5, 255}, {10, 5, 0}, {5, 0, 255}, {5, 9, 255},
                                      {5, 10, 0}})
        EXPECT_EQ(n.Alpha(x, y), alpha) << x << "," << y;
}

TEST(Graphics, DashesAreMultiplesOfTheWidth) {
    Image i;
    GPen pen;
    pen.width = 2;
    pen.dash = DashStyle::Dash;  // 3 x 2 on, 1 x 2 off
    i.g.SetAntiAlias(false);
    i.g.DrawLine(pen, PointF{0, 10}, PointF{40, 10});
    std::string run;
    for (int x = 0; x < 16; ++x) run += i.Alpha(x, 10) ? '#' : '.';
    EXPECT_EQ(run, ".######..######.");  // the first pixel centre sits on the dash start
}

TEST(Graphics, BrushesTransformAndClip) {
    Image grad;
    grad.g.FillRectangle(GBrush::LinearGradient(PointF{0, 0}, PointF{40, 0}, 0xFFFF0000, 0xFF0000FF),
                         RectF{0, 0, 40, 20});
    EXPECT_GT(grad.bmp.GetArgb(2, 5) & 0xFF0000, 0xE00000u);  // red at the start
    EXPECT_GT(grad.bmp.GetArgb(37, 5) & 0xFF, 0xE0u);         // blue at the end

    Bitmap tile(2, 1);
    tile.SetPixel(0, 0, 0);
    tile.SetPixel(1, 0, RGB(255, 255, 255));
    Image tex;
    tex.g.SetAntiAlias(false);
    tex.g.SetTransform(Matrix{1, 0, 0, 1, -0.5f, -0.5f});
    tex.g.FillRectangle(GBrush::Texture(tile), RectF{0, 0, 8, 2});
    EXPECT_EQ(tex.bmp.GetPixel(4, 0), 0u);
    EXPECT_EQ(tex.bmp.GetPixel(5, 0), RGB(255, 255, 255));

    Image clip;
    clip.g.SetTransform(Matrix{1, 0, 0, 1, 10, 0});  // clip regions are in world coordinates
    clip.g.SetClip(Region::Rect(0, 0, 10, 20), CombineMode::Replace);
    clip.g.SetClip(Region::Rect(0, 0, 5, 20), CombineMode::Exclude);
    clip.g.SetTransform(Matrix{});
    clip.g.SetAntiAlias(false);
    clip.g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 0, 40, 20});
    EXPECT_EQ(clip.Alpha(12, 5), 0);
    EXPECT_EQ(clip.Alpha(17, 5), 255);
    EXPECT_EQ(clip.Alpha(22, 5), 0);
    const GClip saved = clip.g.GetClip();
    clip.g.ResetClip();
    EXPECT_TRUE(clip.g.GetClip().IsInfinite());
    clip.g.SetClip(saved, CombineMode::Replace);
    EXPECT_EQ(clip.g.GetClipBounds(), (RECT{15, 0, 20, 20}));
}

TEST(Graphics, StringsTopAtYAndMeasuredWithTrailingSpaces) {
    SetFixedScreenDpi(96);
    LOGFONTA lf;
    lf.lfHeight = -16;
    SetFaceName(lf, FromUtf16(u"굴림").c_str());
    const Font font = Font::FromLogFont(lf, FontRendering::Smooth);
    Bitmap bmp(100, 40, true);
    Graphics g(bmp);
    StringFormat typographic = StringFormat::GenericTypographic();
    RectF bare, trailing, spaces;
    g.MeasureString(u"한글 ", font, RectF{}, &typographic, &bare);
    typographic.flags |= StringFormatFlagsMeasureTrailingSpaces;
    g.MeasureString(u"한글 ", font, RectF{}, &typographic, &trailing);
    EXPECT_GT(trailing.width, bare.width + 2);
    g.MeasureString(u"한글", font, RectF{}, nullptr, &spaces);  // default format pads both ends
    EXPECT_NEAR(spaces.width - bare.width, 16.0f / 3, 0.1);
    EXPECT_NEAR(bare.height, font.LineSpacingF(), 0.01);

    g.DrawString(u"한글", font, RectF{10, 10, 0, 0}, &typographic, GBrush::Solid(0xFF000000));
    int top = -1;
    for (int y = 0; y < 40 && top < 0; ++y)
        for (int x = 0; x < 100; ++x)
            if (bmp.GetArgb(x, y) >> 24 > 64) {
                top = y;
                break;
            }
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 10 + int(font.AscentF()) - 8);
}

TEST(Graphics, GraphicsOnADcDrawInItsDevicePixels) {
    Bitmap bmp(20, 20);
    bmp.Fill(0xFFFFFFFF);
    DeviceContext dc(bmp);
    dc.SetViewportOrg(5, 5);
    const Region r = Region::Rect(0, 0, 8, 20);
    dc.SelectClipRgn(&r);
    Graphics g(dc);
    g.SetAntiAlias(false);
    g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 0, 10, 10});
    EXPECT_EQ(bmp.GetPixel(6, 6), 0u);
    EXPECT_EQ(bmp.GetPixel(9, 6), RGB(255, 255, 255));  // the DC's clip holds
    EXPECT_EQ(bmp.GetPixel(2, 2), RGB(255, 255, 255));
}

// The painter keeps the clip and hints between calls: whatever else draws on the surface in between, or
// a changed clip or switch, must not leak into the next call.
TEST(Graphics, ClipAndHintsHoldAcrossOtherUsersOfTheSurface) {
    // Bands four rows high, each looked at in its middle row.
    Bitmap bmp(40, 30);
    bmp.Fill(0xFFFFFFFF);
    Graphics g(bmp);
    g.SetAntiAlias(false);
    g.SetClip(Region::Rect(0, 0, 10, 30), CombineMode::Replace);
    g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 0, 40, 4});
    {
        DeviceContext dc(bmp);  // draws through the same painter with a clip of its own
        const Region r = Region::Rect(30, 0, 40, 30);
        dc.SelectClipRgn(&r);
        dc.FillSolidRect(RECT{0, 4, 40, 8}, RGB(255, 0, 0));
    }
    Graphics other(bmp);  // another client with no clip
    other.SetAntiAlias(false);
    other.FillRectangle(GBrush::Solid(0xFF0000FF), RectF{0, 8, 40, 4});
    g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 12, 40, 4});
    EXPECT_EQ(bmp.GetPixel(5, 2), 0u);
    EXPECT_EQ(bmp.GetPixel(20, 2), RGB(255, 255, 255));
    EXPECT_EQ(bmp.GetPixel(35, 6), RGB(255, 0, 0));
    EXPECT_EQ(bmp.GetPixel(5, 6), RGB(255, 255, 255));
    EXPECT_EQ(bmp.GetPixel(20, 10), RGB(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(5, 14), 0u);
    EXPECT_EQ(bmp.GetPixel(20, 14), RGB(255, 255, 255));  // the clip came back after the others

    g.ResetClip();
    g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 16, 40, 4});
    EXPECT_EQ(bmp.GetPixel(20, 18), 0u);
    g.SetClip(Region::Rect(0, 0, 10, 30), CombineMode::Replace);
    g.SetAntiAlias(true);  // a half pixel shows only with anti-aliasing on
    g.FillRectangle(GBrush::Solid(0xFF000000), RectF{0, 20, 5, 4});
    EXPECT_NE(bmp.GetPixel(5, 22), RGB(255, 255, 255));
    EXPECT_NE(bmp.GetPixel(5, 22), 0u);
    EXPECT_EQ(bmp.GetPixel(20, 22), RGB(255, 255, 255));
}

// Segments drawn in one call put down the pixels the same segments give drawn one by one: each pen,
// with and without anti-aliasing, on surfaces with and without alpha and on a DC with a moved origin.
// A wide pen strokes the segments of one call as one outline, so its segments lie apart.
TEST(Graphics, SegmentsInOneCallDrawAsLinesOneByOne) {
    std::vector<POINT> crossing, apart;
    for (int k = -6; k <= 6; ++k) {
        crossing.push_back({-20 + 3 * k, 90});  // steep and shallow, both ways, ends beyond the surface
        crossing.push_back({70 + 11 * k, -15});
        crossing.push_back({-10, 40 + 7 * k});
        crossing.push_back({130, 35 - 9 * k});
        apart.push_back({-15 + 14 * k, -10});
        apart.push_back({55 + 14 * k, 95});
    }
    for (const POINT& e : {POINT{5, 5}, POINT{60, 5}, POINT{33, 20}, POINT{33, 70}, POINT{50, 50}, POINT{50, 50}})
        crossing.push_back(e);  // a horizontal, a vertical and a point
    GPen dashed;
    dashed.dash = DashStyle::DashDot;
    GPen translucent;
    translucent.argb = 0x60FF8020;
    translucent.startCap = translucent.endCap = LineCap::Round;
    GPen wide = translucent;
    wide.width = 3;
    const std::pair<GPen, const std::vector<POINT>*> cases[] = {
        {GPen{}, &crossing}, {dashed, &crossing}, {translucent, &crossing}, {wide, &apart}};
    for (const bool alpha : {false, true})
        for (const bool aa : {false, true})
            for (const bool onDc : {false, true})
                for (const auto& c : cases) {
                    const GPen& pen = c.first;
                    const std::vector<POINT>* ends = c.second;
                    const int segments = int(ends->size() / 2);
                    const POINT* e = ends->data();
                    auto draw = [&](bool together) {
                        Bitmap bmp(120, 80, alpha);
                        bmp.Fill(0xC0336699);
                        DeviceContext dc(bmp);
                        dc.SetViewportOrg(7, -3);
                        std::optional<Graphics> g;
                        if (onDc)
                            g.emplace(dc);
                        else
                            g.emplace(bmp);
                        g->SetAntiAlias(aa);
                        if (together)
                            g->DrawSegments(pen, e, segments);
                        else
                            for (int i = 0; i < segments; ++i)
                                g->DrawLine(pen, PointF{float(e[2 * i].x), float(e[2 * i].y)},
                                            PointF{float(e[2 * i + 1].x), float(e[2 * i + 1].y)});
                        return bmp;
                    };
                    const Bitmap one = draw(true), each = draw(false);
                    int differ = 0;
                    for (int y = 0; y < 80; ++y)
                        for (int x = 0; x < 120; ++x) differ += one.GetArgb(x, y) != each.GetArgb(x, y);
                    EXPECT_EQ(differ, 0) << "alpha " << alpha << " aa " << aa << " dc " << onDc << " pen "
                                         << std::hex << pen.argb << " width " << pen.width;
                }
}

}  // namespace
