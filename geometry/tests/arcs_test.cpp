#include "docmodel/records.h"
#include "geometry/arcs.h"

#include <gtest/gtest.h>

namespace geometry {
namespace {

TEST(Ellipse, AxisPointsAndQuadrantSigns) {
    struct Case {
        int angle;
        POINT p;
    };
    for (Case c : {Case{0, {100, 0}},
                   {900, {0, -50}},
                   {1800, {-100, 0}},
                   {2700, {0, 50}},
                   {3600, {100, 0}},
                   {450, {44, -44}},
                   {1350, {-44, -44}},
                   {2250, {-44, 44}},
                   {3150, {44, 44}}}) {
        EXPECT_EQ(GetEllipsePoint(100, 50, c.angle), c.p) << c.angle;
    }
    EXPECT_EQ(GetEllipsePoint(0, 0, 450), (POINT{0, 0}));  // degenerate ellipse, no NaN
}

TEST(Arcs, PolylineSteps) {
    struct Case {
        int step, start, end, closing;
        size_t count;
    };
    for (Case c : {Case{0, 0, 900, kArcOpen, 19},
                   {450, 0, 900, kArcOpen, 3},
                   {400, 0, 900, kArcOpen, 4},
                   {0, 0, 900, kArcPie, 21},
                   {0, 0, 900, kArcChord, 20},
                   {0, 900, 900, kArcOpen, 73},
                   {-10, 0, 900, kArcOpen, 19},
                   {0, -2000000000, 2000000000, kArcOpen, 73}}) {
        std::vector<POINT> out;
        EXPECT_EQ(MakeArcPolyline({10, 10}, 100, 100, c.step, c.start, c.end, c.closing, out), int(c.count));
        ASSERT_EQ(out.size(), c.count) << c.step << " " << c.start;
    }
    std::vector<POINT> pie;
    MakeArcPolyline({10, 10}, 100, 100, 0, 0, 900, kArcPie, pie);
    EXPECT_EQ(pie[0], (POINT{110, 10}));
    EXPECT_EQ(pie[18], (POINT{10, -90}));
    EXPECT_EQ(pie[19], (POINT{10, 10}));
    EXPECT_EQ(pie[20], pie[0]);
}

TEST(Arcs, WholeEllipseBezierIsThirteenPoints) {
    std::vector<PathPoint> out;
    ASSERT_EQ(MakeArcBezier({0, 0}, 100, 50, 0, 0, 0, kArcOpen, out), 13);
    EXPECT_EQ(out[0], (PathPoint{100, 0, 0x0003}));
    EXPECT_EQ(out[3], (PathPoint{0, 50, kPathLine}));  // first quarter runs clockwise to the bottom
    EXPECT_EQ(out[1], (PathPoint{100, 27, kPathControl}));
    EXPECT_EQ(out[12], (PathPoint{100, 0, 0x201A}));
}

TEST(Arcs, PartialBezierArcs) {
    // From 450 to 2250: a sampled piece 2250..1800, whole quarters 1800..900, a piece 900..450.
    std::vector<PathPoint> out;
    int n = MakeArcBezier({0, 0}, 100, 100, 0, 450, 2250, kArcChord, out);
    ASSERT_EQ(n, 11);
    EXPECT_EQ(out[0].flags, kPathLine | kPathFirst);
    EXPECT_EQ((POINT{out[0].x, out[0].y}), GetEllipsePoint(100, 100, 2250));
    EXPECT_EQ(out[3], (PathPoint{-100, 0, kPathLine}));
    EXPECT_EQ(out[6], (PathPoint{0, -100, kPathLine}));
    EXPECT_EQ((POINT{out[9].x, out[9].y}), GetEllipsePoint(100, 100, 450));
    EXPECT_EQ(out[10].flags, 0x201A);
    EXPECT_EQ(out[10].x, out[0].x);
    // Under a quarter turn the arc is one fitted piece, even across an axis.
    out.clear();
    EXPECT_EQ(MakeArcBezier({0, 0}, 100, 100, 0, 850, 950, kArcPie, out), 6);
    EXPECT_EQ(out[4], (PathPoint{0, 0, kPathLine}));
    out.clear();
    EXPECT_EQ(MakeArcBezier({0, 0}, 100, 100, INT32_MIN, 0, 450, kArcOpen, out),
              2);  // one coarse step: a chord
}

TEST(Arcs, CircleArcFromTangents) {
    std::vector<PathPoint> out;
    EXPECT_EQ(MakeCircleArcBezier(0, 0, 100, 0, 900, out, true), 4);
    EXPECT_EQ(out[0], (PathPoint{100, 0, kPathLine}));
    EXPECT_EQ(out[1], (PathPoint{100, -55, kPathControl}));
    EXPECT_EQ(out[2], (PathPoint{55, -100, kPathControl}));
    EXPECT_EQ(out[3], (PathPoint{0, -100, kPathLine}));
    out.clear();
    // Opposite ends have parallel tangents: a midpoint stands in for the curve.
    EXPECT_EQ(MakeCircleArcBezier(0, 0, 100, 0, 1800, out, false), 2);
    EXPECT_EQ(out[1], (PathPoint{0, 0, kPathLine}));
}

TEST(Lines, Intersections) {
    POINT x;
    EXPECT_EQ(IntersectLines({0, 0}, {0, 10}, {5, 0}, {5, 10}, x), 0);
    EXPECT_EQ(IntersectLines({0, 0}, {10, 10}, {0, 1}, {10, 11}, x), 0);
    ASSERT_EQ(IntersectLines({0, 0}, {10, 10}, {0, 10}, {10, 0}, x), 1);
    EXPECT_EQ(x, (POINT{5, 5}));
    ASSERT_EQ(IntersectLines({3, 0}, {3, 10}, {0, 0}, {10, 5}, x), 1);
    EXPECT_EQ(x, (POINT{3, 1}));
    ASSERT_EQ(IntersectLines({0, 7}, {10, 7}, {0, 0}, {10, 10}, x), 1);
    EXPECT_EQ(x, (POINT{7, 7}));

    EXPECT_EQ(IntersectLinesByAngle(0, {1, 2}, 1800, {5, 5}, x), 0);
    EXPECT_EQ(x, (POINT{1, 2}));
    EXPECT_EQ(IntersectLinesByAngle(450, {1, 2}, 450, {5, 5}, x), 1);
    ASSERT_EQ(IntersectLinesByAngle(900, {4, 0}, 0, {0, 9}, x), 1);
    EXPECT_EQ(x, (POINT{4, 9}));
    ASSERT_EQ(IntersectLinesByAngle(0, {0, 3}, 2700, {6, 0}, x), 1);
    EXPECT_EQ(x, (POINT{6, 3}));
    ASSERT_EQ(IntersectLinesByAngle(450, {0, 0}, 1350, {10, 0}, x), 1);
    EXPECT_NEAR(x.x, 5, 1);
    EXPECT_NEAR(x.y, -5, 1);
    (void)IntersectLinesByAngle(0, {0, 0}, INT32_MIN, {5, 5}, x);  // extreme angles must not overflow
}

}  // namespace
}  // namespace geometry
