#include "docmodel/records.h"
#include "geometry/curvefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace geometry {
namespace {

std::vector<uint16_t> Flags(std::span<const PathPoint> pts) {
    std::vector<uint16_t> f;
    for (const PathPoint& p : pts) f.push_back(p.flags);
    return f;
}

TEST(FitCubicBezier, ShortRuns) {
    POINT out[4];
    POINT two[] = {{0, 0}, {10, 5}};
    ASSERT_EQ(FitCubicBezier(two, out), 2);
    EXPECT_EQ(out[1], (POINT{10, 5}));
    POINT three[] = {{0, 0}, {5, 9}, {10, 0}};
    ASSERT_EQ(FitCubicBezier(three, out), 4);
    EXPECT_EQ(out[1], (POINT{5, 9}));
    EXPECT_EQ(out[2], (POINT{5, 9}));
    EXPECT_EQ(out[3], (POINT{10, 0}));
    EXPECT_EQ(FitCubicBezier({}, out), 0);
}

TEST(FitCubicBezier, FollowsAQuarterCircle) {
    std::vector<POINT> arc;
    for (int d = 0; d <= 90; d += 5) {
        double r = d * M_PI / 180;
        arc.push_back({int(std::lround(1000 * std::cos(r))), int(std::lround(-1000 * std::sin(r)))});
    }
    POINT b[4];
    ASSERT_EQ(FitCubicBezier(arc, b), 4);
    // Near the classic quarter-circle control length of 0.552 radii; the end tangents come from the first
    // and last chords, so they lean a little inward.
    EXPECT_NEAR(b[1].x, 1000, 30);
    EXPECT_NEAR(b[1].y, -552, 30);
    EXPECT_NEAR(b[2].x, 552, 30);
    EXPECT_NEAR(b[2].y, -1000, 30);
    std::vector<PathPoint> seg;
    EXPECT_EQ(FitBezierSegment(arc, seg), 4);
    EXPECT_EQ(Flags(seg), (std::vector<uint16_t>{2, 4, 4, 2}));
}

TEST(FitCurveToStroke, ShortStrokes) {
    PathPoint out[16];
    POINT one[] = {{3, 4}};
    EXPECT_EQ(FitCurveToStroke(one, 4, 10, 0, out), 1);
    EXPECT_EQ(out[0], (PathPoint{3, 4, kPathLine}));
    POINT two[] = {{0, 0}, {20, 0}};
    ASSERT_EQ(FitCurveToStroke(two, 4, 10, 0, out), 2);
    EXPECT_EQ(out[1], (PathPoint{20, 0, kPathLine}));
    POINT straight[] = {{0, 0}, {10, 0}, {20, 0}};
    ASSERT_EQ(FitCurveToStroke(straight, 4, 10, 0, out), 4);  // one curve passes
    EXPECT_EQ(Flags(std::span(out, 4)), (std::vector<uint16_t>{2, 4, 4, 2}));
    POINT bent[] = {{0, 0}, {10, 40}, {20, 0}};
    ASSERT_EQ(FitCurveToStroke(bent, 1, 10, 0, out), 7);  // split at the middle into two curves
    EXPECT_EQ(out[3], (PathPoint{10, 40, kPathLine}));
    EXPECT_EQ(out[6], (PathPoint{20, 0, kPathLine}));
    EXPECT_EQ(FitCurveToStroke({}, 4, 10, 0, out), 0);
}

TEST(FitCurveToStroke, BreaksAtJumpsAndDropsShortRuns) {
    POINT stroke[] = {{0, 0}, {1, 0}, {2, 0}, {50, 0}, {51, 0}};
    PathPoint out[16];
    int n = FitCurveToStroke(stroke, 4, 10, 1, out);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0], (PathPoint{0, 0, kPathLine}));
    EXPECT_EQ(out[1], (PathPoint{50, 0, kPathLine}));
    EXPECT_EQ(out[2], (PathPoint{51, 0, kPathLine}));
}

std::vector<POINT> Scribble(int n) {
    std::vector<POINT> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({i * 3, int(std::lround(40 * std::sin(i * 0.7)) + (i % 3) * 5)});
    return pts;
}

TEST(FitCurveToStroke, RealStrokeStaysOnItsPoints) {
    // A pen stroke in device pixels, as the freehand tool records it.
    const std::vector<POINT> stroke = {{100, 200}, {104, 196}, {110, 190}, {118, 185}, {128, 182},
                                       {139, 181}, {150, 183}, {160, 188}, {168, 195}, {173, 204},
                                       {175, 214}, {174, 224}, {170, 233}, {163, 240}, {154, 244},
                                       {144, 245}, {135, 242}, {128, 236}};
    std::vector<PathPoint> out(2000);
    int n = FitCurveToStroke(stroke, 9, 40, 1, out);
    ASSERT_GE(n, 4);
    EXPECT_EQ((n - 1) % 3, 0);
    EXPECT_EQ(out[0], (PathPoint{100, 200, kPathLine}));
    EXPECT_EQ(out[n - 1], (PathPoint{128, 236, kPathLine}));
    for (int i = 1; i < n; ++i) EXPECT_EQ(out[i].flags, i % 3 == 0 ? kPathLine : kPathControl) << i;
}

TEST(FitCurveToStroke, NeverWritesPastTheRoom) {
    // A jagged stroke with breaks produces far more than the curve limit of line points.
    std::vector<POINT> jumps;
    for (int i = 0; i < 2000; ++i) jumps.push_back({(i % 2) * 100, i});
    std::vector<PathPoint> big(2000);
    int n = FitCurveToStroke(jumps, 1, 10, 1, big);
    EXPECT_LE(n, 402);
    for (size_t room : {size_t{1}, size_t{5}, size_t{50}}) {
        std::vector<PathPoint> out(room + 1, PathPoint{-7, -7, 0xFFFF});
        int written = FitCurveToStroke(Scribble(300), 0, 10, 1, std::span(out.data(), room));
        EXPECT_LE(written, int(room));
        EXPECT_EQ(out[room], (PathPoint{-7, -7, 0xFFFF})) << room;
    }
    // The curve limit holds without breaks too.
    std::vector<PathPoint> out(2000);
    EXPECT_LE(FitCurveToStroke(Scribble(1500), 0, 10, 0, out), 399);
}

TEST(FitCurveToStroke, CoincidentPointsDoNotDivideByZero) {
    POINT same[] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    PathPoint out[16];
    int n = FitCurveToStroke(same, 1, 10, 0, out);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) EXPECT_EQ((POINT{out[i].x, out[i].y}), (POINT{5, 5}));
}

}  // namespace
}  // namespace geometry
