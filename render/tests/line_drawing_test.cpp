#include <gtest/gtest.h>

#include <algorithm>

#include "fill_support.h"
#include "render/src/line_drawing.h"

namespace {

using docmodel::LineRecord;

LineRecord Line(uint16_t style, int32_t width) {
    LineRecord l;
    l.style = style;
    l.width = width;
    l.color = Colour(0, 0, 0);
    return l;
}

geometry::PointRun MakeRun(std::vector<POINT> pts, bool closed = false) {
    return {std::move(pts), closed};
}

int InkedRows(Surface& s, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += s.At(x, y) != RGB(255, 255, 255);
    return n;
}

TEST(Lines, WidthsAndWideLines) {
    // Rows inked across a horizontal line at y = 50.
    struct Case {
        const char* what;
        int32_t width;
        bool styled;  // through DrawStyledPolyline rather than the entry with ends
        int lo, hi;
    } cases[] = {
        {"width -1 beside end shapes is one pixel", -1, false, 1, 1},
        {"width -1 stroked as styled is three pixels", -1, true, 3, 3},
        {"hairline", 0, false, 1, 1},
        {"8 pixels with a pen", 8, false, 8, 9},
        {"9 pixels as filled bands", 9, false, 8, 10},
        {"20 pixels as filled bands", 20, false, 19, 21},
    };
    for (bool aa : {false, true})
        for (const auto& c : cases) {
            Surface s(aa);
            UnitDraw draw;
            LineRecord line = Line(1, c.width);
            const POINT pts[2] = {{10, 50}, {90, 50}};
            if (c.styled)
                render::DrawStyledPolyline(s.p(), draw, 2, pts, line, render::kStrokeWidthInDocUnits, false, nullptr);
            else
                render::DrawPolylineWithEnds(s.p(), draw, MakeRun({pts[0], pts[1]}), line, nullptr, true);
            const int rows = InkedRows(s, 50, 30, 70);
            EXPECT_GE(rows, c.lo - (aa ? 0 : 0)) << c.what << (aa ? " (aa)" : "");
            EXPECT_LE(rows, c.hi + (aa ? 2 : 0)) << c.what << (aa ? " (aa)" : "");
        }
}

TEST(Lines, WidthMinusOneMarksTheRecordInStyledStrokes) {
    Surface s(false);
    UnitDraw draw;
    LineRecord line = Line(1, -1);
    line.plain9 = 0x30;
    const POINT pts[2] = {{10, 50}, {90, 50}};
    render::DrawStyledPolyline(s.p(), draw, 2, pts, line, 1, false, nullptr);
    EXPECT_EQ(line.plain9, 0x31);
}

TEST(Lines, EndShapes) {
    struct Case {
        const char* what;
        uint16_t style;
        bool closed;
        bool inkAtEnds, inkInMiddle;
    } cases[] = {
        {"arrows on an open solid line", 1, false, true, true},
        {"style 0 draws the end shapes alone", 0, false, true, false},
        {"a closed run gets no end shapes", 0, true, false, false},
    };
    for (const auto& c : cases) {
        Surface s(false);
        UnitDraw draw;
        LineRecord line = Line(c.style, 4);
        line.startEnd = line.endEnd = 9;
        render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{10, 50}, {50, 50}, {90, 50}}, c.closed), line, nullptr, true);
        EXPECT_EQ(s.At(11, 50) != RGB(255, 255, 255), c.inkAtEnds) << c.what;
        EXPECT_EQ(s.At(88, 50) != RGB(255, 255, 255), c.inkAtEnds) << c.what;
        EXPECT_EQ(s.At(50, 50) != RGB(255, 255, 255), c.inkInMiddle) << c.what;
    }
    // The tips lie on the end points given and do not pass them.
    Surface s(false);
    UnitDraw draw;
    LineRecord line = Line(1, 4);
    line.startEnd = line.endEnd = 9;
    render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{10, 50}, {90, 50}}), line, nullptr, true);
    EXPECT_NE(s.At(10, 50), RGB(255, 255, 255));
    EXPECT_EQ(s.At(7, 50), RGB(255, 255, 255));
    EXPECT_EQ(s.At(93, 50), RGB(255, 255, 255));
    // Arrowheads are wider than the line.
    EXPECT_GT(InkedRows(s, 14, 30, 70), 5);
}

TEST(Lines, EndShapeScalesToZeroDrawsNothing) {
    POINT out[render::kMaxEndShapePoints];
    EXPECT_EQ(render::BuildEndShape({5, 5}, 9, 0, 0, out, 4), 0);
    EXPECT_GT(render::BuildEndShape({5, 5}, 9, 40, 0, out, 4), 2);
}

TEST(Lines, StraightDoubleLineOfThreePointsDrawsTwoLines) {
    for (bool vertical : {false, true}) {
        Surface s(false);
        UnitDraw draw;
        LineRecord line = Line(1, 9);
        line.typeCode = 9;
        std::vector<POINT> pts = {{10, 50}, {50, 50}, {90, 50}};
        if (vertical)
            for (POINT& p : pts) std::swap(p.x, p.y);
        line.width = 9;
        render::DrawPolylineWithEnds(s.p(), draw, MakeRun(pts), line, nullptr, true);
        const auto at = [&](int along, int across) { return vertical ? s.At(across, along) : s.At(along, across); };
        EXPECT_NE(at(30, 47), RGB(255, 255, 255)) << vertical;
        EXPECT_NE(at(70, 53), RGB(255, 255, 255)) << vertical;
        EXPECT_EQ(at(30, 50), RGB(255, 255, 255)) << vertical;
    }
}

TEST(Lines, DoubleLinePolylineIsTwoScaledCopies) {
    Surface s(false);
    UnitDraw draw;
    LineRecord line = Line(1, 6);
    line.typeCode = 9;
    render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{20, 20}, {80, 20}, {80, 80}}), line, nullptr, true);
    // Copies scaled about the box centre lie outside and inside the corner; the centre line is empty.
    EXPECT_EQ(s.At(50, 20), RGB(255, 255, 255));
    EXPECT_NE(s.At(50, 17), RGB(255, 255, 255));
    EXPECT_NE(s.At(50, 23), RGB(255, 255, 255));
}

TEST(Lines, DashPatternContinuesAroundCorners) {
    Surface s(false);
    UnitDraw draw;
    LineRecord line = Line(4, 1);  // 3 drawn, 2 gap, in pen widths
    render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{10, 10}, {12, 10}, {12, 30}}), line, nullptr, true);
    EXPECT_NE(s.At(10, 10), RGB(255, 255, 255));
    EXPECT_NE(s.At(12, 10), RGB(255, 255, 255));
    // The dash cut by the corner ends one pixel on, then the gap.
    EXPECT_EQ(s.At(12, 11), RGB(255, 255, 255));
    EXPECT_EQ(s.At(12, 12), RGB(255, 255, 255));
    EXPECT_NE(s.At(12, 13), RGB(255, 255, 255));
    EXPECT_NE(s.At(12, 15), RGB(255, 255, 255));
    EXPECT_EQ(s.At(12, 16), RGB(255, 255, 255));
}

// A round-dotted line keeps its pattern whether it is drawn with a pen (up to 8 pixels) or as filled
// bands (wider, as on paper): each dot has its round ends, so the share of the line inked is the same.
TEST(Lines, DotsKeepTheirRoundEndsWhenWide) {
    const auto inkedShare = [](int32_t width) {
        Surface s(true, 400, 60);
        UnitDraw draw;
        LineRecord line = Line(2, width);  // 1 drawn, 2 gap, in line widths
        const POINT pts[2] = {{10, 30}, {390, 30}};
        render::DrawStyledPolyline(s.p(), draw, 2, pts, line, render::kStrokeWidthInDocUnits, false, nullptr);
        int inked = 0;
        for (int x = 10; x < 390; ++x) inked += s.At(x, 30) != RGB(255, 255, 255);
        return double(inked) / 380;
    };
    const double pen = inkedShare(8), bands = inkedShare(12);
    EXPECT_GT(pen, 0.55);
    EXPECT_NEAR(bands, pen, 0.08);
}

TEST(Lines, WalksOnAHugeLineEnd) {
    for (uint16_t style : {2, 22, 25, 26}) {
        Surface s(false);
        geometry::CVelmarDraw draw;  // a wave period of 14 pixels at 96 dpi
        draw.SetResolution(96);
        LineRecord line = Line(style, 1);
        render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{-2000000000, 50}, {2000000000, 50}, {2000000000, 60}}),
                                     line, nullptr, true);
        int ink = 0;
        for (int x = 40; x < 60; ++x) ink += InkedRows(s, x, 40, 60);
        EXPECT_NE(ink, 0) << style;
    }
}

TEST(Lines, MarkedLineAlternatesSidesAndSwapsRedAndBlue) {
    Surface s(false, 200, 100);
    UnitDraw draw;
    LineRecord line = Line(25, 1);
    line.color = Colour(255, 0, 0);
    render::DrawPolylineWithEnds(s.p(), draw, MakeRun({{0, 50}, {200, 50}}), line, nullptr, true);
    bool redAbove = false, blueBelow = false, blueAbove = false;
    for (int x = 0; x < 200; ++x)
        for (int d = 2; d < 8; ++d) {
            redAbove |= s.At(x, 50 - d) == RGB(255, 0, 0);
            blueAbove |= s.At(x, 50 - d) == RGB(0, 0, 255);
            blueBelow |= s.At(x, 50 + d) == RGB(0, 0, 255);
        }
    EXPECT_TRUE(redAbove);
    EXPECT_TRUE(blueBelow);
    EXPECT_FALSE(blueAbove);
}

TEST(Lines, WaveLineOutsideTheClipKeepsItsPhase) {
    // The second segment starts at the phase the first left, whether or not the first was visible.
    const auto draw = [](RECT clip) {
        Surface s(false, 200, 100);
        geometry::CVelmarDraw d;  // a period of 14 pixels at 96 dpi
        d.SetResolution(96);
        d.SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
        LineRecord line = Line(26, 1);
        render::DrawPolylineWithEnds(s.p(), d, MakeRun({{0, 20}, {117, 20}, {117, 90}}), line, nullptr, true);
        std::vector<COLORREF> col;
        for (int y = 40; y < 90; ++y)
            for (int x = 100; x < 135; ++x) col.push_back(s.At(x, y));
        return col;
    };
    const auto whole = draw({0, 0, 200, 100});
    EXPECT_NE(std::count(whole.begin(), whole.end(), RGB(0, 0, 0)), 0);
    EXPECT_EQ(whole, draw({100, 50, 200, 100}));
}

}  // namespace
