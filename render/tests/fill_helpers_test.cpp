#include <gtest/gtest.h>

#include "fill_support.h"
#include "render/fill_helpers.h"

namespace {

using docmodel::FillRecord;
using docmodel::TwoColorFill;

FillRecord Hatch(int angle, int spacing, bool cross = false, docmodel::ColorRecord c = Colour(255, 0, 0)) {
    FillRecord f = FillRecord::OfType(2);
    auto& h = std::get<TwoColorFill>(f.body);
    h.first = c;
    h.value30 = cross;
    h.value32 = int16_t(angle);
    h.value34 = spacing;
    return f;
}

TEST(FillColour, RepresentativeColours) {
    UnitDraw draw;
    FillRecord solid = FillRecord::OfType(1);
    std::get<docmodel::SolidFill>(solid.body).color = Colour(1, 2, 3);
    FillRecord grad = FillRecord::OfType(3);
    std::get<docmodel::GradientFill>(grad.body).first = Colour(10, 20, 31);
    std::get<docmodel::GradientFill>(grad.body).second = Colour(20, 40, 60);
    struct Case {
        const char* what;
        FillRecord fill;
        COLORREF want;
    } cases[] = {
        {"none", FillRecord::OfType(0), RGB(255, 255, 255)},
        {"solid", solid, RGB(1, 2, 3)},
        {"hatch, 4 pixels", Hatch(0, 4), RGB(255, 191, 191)},
        {"hatch, 1 pixel", Hatch(0, 1), RGB(255, 0, 0)},
        {"hatch, 100 pixels", Hatch(0, 100), RGB(255, 255, 255)},
        {"gradient", grad, RGB(15, 30, 45)},
        {"picture", FillRecord::OfType(4), RGB(128, 128, 128)},
        {"pattern", FillRecord::OfType(5), RGB(128, 128, 128)},
        {"other", FillRecord::OfType(6), RGB(0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(render::ColorRefOf(render::GetFillSolidColor(draw, c.fill)), c.want) << c.what;
}

// Inked positions along a column or row of the canvas.
std::vector<int> Inked(Surface& s, bool column, int at, int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        if ((column ? s.At(at, i) : s.At(i, at)) != RGB(255, 255, 255)) out.push_back(i);
    return out;
}

TEST(Hatches, StepsBetweenLineStarts) {
    struct Case {
        const char* what;
        int angle;
        bool column;  // lines start on the left column (shallow) or the top row (steep)
        std::vector<int> want;
    } cases[] = {
        {"horizontal", 0, true, {0, 10, 20, 30, 40}},
        {"vertical", 900, false, {0, 10, 20, 30, 40}},
        {"30 degrees: 10 / cos 30 rounded", 300, true, {0, 12, 24, 36, 48}},
        {"60 degrees: 10 / sin 60 rounded", 600, false, {0, 12, 24, 36, 48}},
    };
    for (const auto& c : cases) {
        Surface s(false);
        UnitDraw draw;
        draw.SetClipRect(0, 0, 100, 100);
        FillRecord f = Hatch(c.angle, 10);
        render::DrawHatchFill(s.p(), draw, std::get<TwoColorFill>(f.body), {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0);
        EXPECT_EQ(Inked(s, c.column, 0, 0, 50), c.want) << c.what;
    }
}

TEST(Hatches, AnglesAreStoredNormalisedAndCrossesAddTheSecondFamily) {
    Surface s(false);
    UnitDraw draw;
    draw.SetClipRect(0, 0, 100, 100);
    FillRecord f = Hatch(-300, 10);
    render::DrawHatchFill(s.p(), draw, std::get<TwoColorFill>(f.body), {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0);
    EXPECT_EQ(std::get<TwoColorFill>(f.body).value32, 3300);

    Surface plain(false), cross(false);
    FillRecord a = Hatch(0, 10), b = Hatch(0, 10, true);
    render::DrawHatchFill(plain.p(), draw, std::get<TwoColorFill>(a.body), {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0);
    render::DrawHatchFill(cross.p(), draw, std::get<TwoColorFill>(b.body), {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0);
    EXPECT_EQ(plain.At(0, 5), RGB(255, 255, 255));
    EXPECT_EQ(cross.At(0, 5), RGB(255, 0, 0));
}

TEST(Hatches, SpacingIsRaisedToTwoPixelsAndTheClipFlagLimitsTheLines) {
    Surface s(false);
    UnitDraw draw;
    draw.SetClipRect(0, 0, 100, 100);
    FillRecord f = Hatch(0, 0);
    render::DrawHatchFill(s.p(), draw, std::get<TwoColorFill>(f.body), {{0, 0}, {99, 99}}, {20, 20, 40, 40},
                          render::kHatchClipToPaint);
    EXPECT_EQ(Inked(s, true, 30, 18, 26), (std::vector<int>{20, 22, 24}));
    EXPECT_EQ(s.At(50, 20), RGB(255, 255, 255));
}

TEST(Hatches, AHugeObjectWithATinySpacingCoversOnlyWhatIsVisible) {
    for (int angle : {0, 300, 450, 600, 900}) {
        Surface s(false);
        UnitDraw draw;
        draw.SetClipRect(0, 0, 100, 100);
        FillRecord f = Hatch(angle, 2, true);
        render::DrawHatchFill(s.p(), draw, std::get<TwoColorFill>(f.body), {{-2000000000, -2000000000}, {2000000000, 2000000000}},
                              {-2000000000, -2000000000, 2000000000, 2000000000}, 0);
        EXPECT_FALSE(Inked(s, true, 50, 0, 100).empty()) << angle;
    }
}

TEST(ClippedFills, PolygonsOutsideTheClipDrawNothing) {
    Surface s(false);
    UnitDraw draw;
    draw.SetClipRect(0, 0, 100, 100);
    FillRecord f = Hatch(0, 2);
    const POINT pts[4] = {{200, 200}, {300, 200}, {300, 300}, {200, 300}};
    const int counts[1] = {4};
    EXPECT_EQ(render::FillClippedToRegion(s.p(), draw, pts, counts, 1, f, {{200, 200}, {300, 300}}, nullptr), 1);
    EXPECT_TRUE(Inked(s, true, 50, 0, 100).empty());
}

TEST(ClippedFills, SeveralRunsWithFillRuleOneFillAsOneSet) {
    for (int type : {2, 3}) {
        Surface s(false);
        UnitDraw draw;
        draw.SetClipRect(0, 0, 100, 100);
        FillRecord f = type == 2 ? Hatch(900, 2) : FillRecord::OfType(3);
        if (type == 3) {
            auto& g = std::get<docmodel::GradientFill>(f.body);
            g.first = g.second = Colour(0, 128, 0);
            g.style = 1;
        }
        geometry::PointRunSet runs;
        runs.runs.push_back({{{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}}, true});
        runs.runs.push_back({{{60, 60}, {90, 60}, {90, 90}, {60, 90}, {60, 60}}, true});
        docmodel::LineRecord line;
        render::DrawPolygonList(s.p(), draw, &f, line, runs, 1, {{10, 10}, {90, 90}}, nullptr, render::kUsageFill);
        EXPECT_FALSE(Inked(s, false, 25, 10, 40).empty()) << type;
        EXPECT_FALSE(Inked(s, false, 75, 60, 90).empty()) << type;
        EXPECT_TRUE(Inked(s, false, 50, 0, 100).empty()) << type;
    }
}

TEST(ClippedFills, HatchInsideAPathOnTheAntiAliasedPainter) {
    Surface s(true);
    UnitDraw draw;
    draw.SetClipRect(0, 0, 100, 100);
    FillRecord f = Hatch(900, 4);
    platform::GPath path;
    path.AddRectangle({20, 20, 20, 20});
    render::FillClippedToPath(s.p(), draw, path, f, {{0, 0}, {99, 99}}, nullptr);
    EXPECT_FALSE(Inked(s, false, 30, 20, 40).empty());
    EXPECT_TRUE(Inked(s, false, 60, 0, 100).empty());
}

TEST(ClippedFills, NonColourOutputConvertsACopy) {
    Surface s(false);
    UnitDraw draw;
    draw.SetClipRect(0, 0, 100, 100);
    FillRecord f = Hatch(0, 10, false, Colour(200, 200, 200));
    render::DrawContext ctx;
    ctx.flags = render::kDrawNonColour;  // black and white: grey 200 becomes white
    render::FillHatch(s.p(), draw, f, {{0, 0}, {99, 99}}, {0, 0, 99, 99}, 0, &ctx);
    EXPECT_EQ(s.At(50, 10), RGB(255, 255, 255));
    EXPECT_EQ(std::get<TwoColorFill>(f.body).first.entry.red, 200);
}

}  // namespace
