#include <gtest/gtest.h>

#include "fill_support.h"
#include "render/gradient_fill.h"

namespace {

using docmodel::GradientFill;

GradientFill Gradient(int kind, int angle = 0) {
    GradientFill f;
    f.first = Colour(255, 0, 0);   // E, the centre
    f.second = Colour(0, 0, 255);  // S, the outer edge
    f.style = uint8_t(kind);
    f.value32 = f.value34 = 50;
    f.value40 = int16_t(angle);
    return f;
}

void Paint(Surface& s, GradientFill& f, int step = 0) {
    render::DrawGradientFill(s.p(), f, {0, 0}, {99, 99}, {0, 0}, {99, 99}, step, nullptr, nullptr);
}

TEST(Gradients, BandCounts) {
    struct Case {
        int extent, step, bands;
    } cases[] = {{250, 0, 25}, {250, 1, 63}, {250, 5, 50}, {2000, 1, 100}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(render::GradientBandCount(c.extent, c.step, false), c.bands) << c.extent << " " << c.step;
}

TEST(Gradients, StopsFallOnTheirBandsAndTheRampRunsOnToTheEnd) {
    GradientFill f = Gradient(1);
    f.stopCount = 3;
    f.stops.emplace();
    f.stops->positions = {20, 50, 80};
    f.stops->colors[0] = {10, 10, 10};
    f.stops->colors[1] = {20, 20, 20};
    f.stops->colors[2] = {100, 100, 100};
    render::GradientRamp ramp = render::GradientEnds(f);
    render::PlaceGradientStops(ramp, f, 25);
    ASSERT_EQ(ramp.stops.size(), 3u);
    EXPECT_EQ(ramp.stops[0].band, 6);
    EXPECT_EQ(ramp.stops[1].band, 13);
    EXPECT_EQ(ramp.stops[2].band, 21);
    EXPECT_EQ(render::GetGradientBandColour(ramp, 13, 25), RGB(20, 20, 20));
    EXPECT_EQ(render::GetGradientBandColour(ramp, 25, 25), RGB(255, 0, 0));
    // Two bands past the last stop: 100 + (255 - 100) x 2 / 4 red, 100 - 100 x 2 / 4 blue.
    EXPECT_EQ(render::GetGradientBandColour(ramp, 23, 25), RGB(177, 50, 50));
    // A count beyond the table uses what the table holds.
    f.stopCount = 40;
    EXPECT_EQ(f.usedStops(), docmodel::kMaxGradientStops);
}

TEST(Gradients, ReversedOneColourRunsFromTheShadeToColourTwo) {
    GradientFill f = Gradient(1);
    f.first.entry.paletteIndex = 50;  // level on a scale of 200
    f.style |= 0x80;
    const auto plain = render::GradientEnds(f);
    f.style |= 0x40;
    const auto reversed = render::GradientEnds(f);
    EXPECT_EQ(plain.start, RGB(0, 0, 255));
    EXPECT_EQ(reversed.end, RGB(0, 0, 255));
    EXPECT_EQ(reversed.start, plain.end);
    EXPECT_NE(plain.end, RGB(0, 0, 255));
}

TEST(Gradients, BandRendererHasNoStrayBorderAndRampsToTheCentre) {
    for (int kind : {1, 2, 3, 4}) {
        Surface s(false);
        s.p().PushPen(0, 3, RGB(0, 255, 0), 0);  // a pen left on the painter must not outline the fill
        GradientFill f = Gradient(kind);
        Paint(s, f);
        EXPECT_FALSE(Near(s.At(0, 0), RGB(0, 255, 0), 40)) << kind;
        EXPECT_FALSE(Near(s.At(0, 50), RGB(0, 255, 0), 40)) << kind;
        if (kind != 3) {
            EXPECT_TRUE(Near(s.At(50, 50), RGB(255, 0, 0), 30)) << kind;
        }
    }
}

TEST(Gradients, LinearBandsAtZeroAndAt1800AreHorizontal) {
    for (bool aa : {false, true})
        for (int angle : {0, 1800, -1800}) {
            Surface s(aa);
            GradientFill f = Gradient(1, angle);
            Paint(s, f);
            EXPECT_EQ(s.At(10, 20), s.At(90, 20)) << angle << " " << aa;
            EXPECT_NE(s.At(10, 20), s.At(10, 45)) << angle << " " << aa;
            if (angle < 0) {
                EXPECT_EQ(f.value40, 1800);
            }
        }
}

TEST(Gradients, Linear1800OnTheBrushGoesWithZero) {
    Surface a(true), b(true);
    GradientFill f0 = Gradient(1, 0), f1 = Gradient(1, 1800);
    Paint(a, f0);
    Paint(b, f1);
    for (POINT p : {POINT{10, 10}, POINT{50, 30}, POINT{90, 90}}) EXPECT_EQ(a.At(p.x, p.y), b.At(p.x, p.y));
}

TEST(Gradients, RotatedBandsSwitchOrientationAfter450) {
    for (int angle : {450, 451}) {
        Surface s(false);
        GradientFill f = Gradient(1, angle);
        Paint(s, f);
        // Lines of equal colour run at about 45 degrees either way: along the rising diagonal.
        EXPECT_TRUE(Near(s.At(30, 70), s.At(70, 30), 12)) << angle;
    }
}

TEST(Gradients, PathKindOnGdiAndKindsOutsideTheRangePaintTheStartColour) {
    for (int kind : {5, 0, 9}) {
        Surface s(kind == 5 ? false : true);
        GradientFill f = Gradient(kind);
        Paint(s, f);
        EXPECT_EQ(s.At(50, 50), RGB(0, 0, 255)) << kind;
        EXPECT_EQ(s.At(5, 95), RGB(0, 0, 255)) << kind;
    }
}

TEST(Gradients, AngularKindIsSymmetricAndAlikeOnBothPainters) {
    Surface gdi(false), aa(true);
    GradientFill f = Gradient(3, 0), g = Gradient(3, 0);
    Paint(gdi, f);
    Paint(aa, g);
    for (POINT p : {POINT{90, 30}, POINT{20, 40}, POINT{60, 10}}) {
        EXPECT_TRUE(Near(gdi.At(p.x, p.y), gdi.At(p.x, 100 - p.y), 12)) << p.x << "," << p.y;
        EXPECT_TRUE(Near(gdi.At(p.x, p.y), aa.At(p.x, p.y), 12)) << p.x << "," << p.y;
    }
}

TEST(Gradients, CircularBrushRunsFromCentreColourToTheEdge) {
    Surface s(true);
    GradientFill f = Gradient(2);
    Paint(s, f);
    EXPECT_TRUE(Near(s.At(50, 50), RGB(255, 0, 0), 12));
    EXPECT_GT(GetBValue(s.At(2, 50)), GetBValue(s.At(30, 50)));
    EXPECT_TRUE(Near(s.At(99, 99), s.At(0, 0), 24));
}

TEST(Gradients, RegionLimitsTheBands) {
    Surface s(false);
    GradientFill f = Gradient(2);
    const platform::Region clip = platform::Region::Rect(0, 0, 50, 100);
    render::DrawGradientFill(s.p(), f, {0, 0}, {99, 99}, {0, 0}, {99, 99}, 0, &clip, nullptr);
    EXPECT_EQ(s.At(75, 50), RGB(255, 255, 255));
    EXPECT_NE(s.At(25, 50), RGB(255, 255, 255));
}

TEST(Gradients, PreviewPaintsColourTwoAndBands) {
    Surface s(true, 48, 48);
    GradientFill f = Gradient(1);
    render::DrawGradientPreview(s.p(), f, {0, 0, 48, 48}, 8);
    EXPECT_EQ(s.At(1, 1), RGB(0, 0, 255));
    EXPECT_NE(s.At(24, 24), RGB(0, 0, 255));
}

}  // namespace
