#include <gtest/gtest.h>

#include "fill_support.h"
#include "render/draw_context.h"

namespace {

using render::DrawContext;

TEST(ColourResolution, NonColourOutputByUsage) {
    const auto red = Colour(255, 0, 0);
    struct Case {
        uint32_t flags;
        int usage;
        COLORREF want;
    } cases[] = {
        {render::kDrawNonColour | render::kDrawGreyscale, render::kUsageLine, RGB(0, 0, 0)},
        {render::kDrawNonColour | render::kDrawGreyscale, render::kUsageFill, RGB(150, 150, 150)},
        {render::kDrawNonColour | render::kDrawGreyscale, render::kUsageShadow, RGB(150, 150, 150)},
        {render::kDrawNonColour, render::kUsageFill, RGB(255, 255, 255)},
        {render::kDrawNonColour, render::kUsageLine, RGB(0, 0, 0)},
        {0, render::kUsageLine, RGB(255, 0, 0)},
    };
    for (const auto& c : cases) {
        DrawContext ctx;
        ctx.flags = c.flags;
        EXPECT_EQ(render::ResolveColorRef(red, &ctx, c.usage), c.want) << c.flags << " " << c.usage;
    }
}

TEST(ColourResolution, PaletteEntriesOnlyInRangeAndWithoutOverride) {
    UnitDraw draw;
    const docmodel::ColorRecord palette[2] = {Colour(1, 2, 3), Colour(4, 5, 6)};
    draw.SetContext(palette);
    DrawContext ctx;
    ctx.draw = &draw;
    auto c = Colour(9, 9, 9);
    c.entry.marker = docmodel::kPaletteMarker;
    c.entry.paletteIndex = 1;
    EXPECT_EQ(render::ResolveColorRef(c, &ctx, render::kUsageFill), RGB(4, 5, 6));
    ctx.flags |= render::kDrawOverride;
    EXPECT_EQ(render::ResolveColorRef(c, &ctx, render::kUsageFill), RGB(9, 9, 9));
    ctx.flags = 0;
    for (uint16_t index : {uint16_t(2), uint16_t(0xFFFF)}) {
        c.entry.paletteIndex = index;
        EXPECT_EQ(render::ResolveColorRef(c, &ctx, render::kUsageFill), RGB(9, 9, 9)) << index;
    }
}

TEST(ColourResolution, GreyThresholdAndLightening) {
    // Grey 128 is black, 129 white.
    auto c128 = Colour(128, 128, 128), c129 = Colour(129, 129, 129);
    render::MakeGreyColour(c128, true);
    render::MakeGreyColour(c129, true);
    EXPECT_EQ(c128.entry.red, 0);
    EXPECT_EQ(c129.entry.red, 255);

    auto c = Colour(55, 255, 0);
    c.entry.marker = docmodel::kPaletteMarker;
    render::LightenColour(c, 127);
    EXPECT_EQ(c.entry.red, 55 + 100);  // 127 x 200 / 255 + 0.5 = 100.1
    EXPECT_EQ(c.entry.green, 255);
    EXPECT_EQ(c.entry.blue, 127);
    EXPECT_EQ(c.entry.marker, 0);
    EXPECT_EQ(c.entry.kind, 1);
}

}  // namespace
