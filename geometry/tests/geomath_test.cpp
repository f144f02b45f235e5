#include "geometry/geomath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "docmodel/records.h"
#include "geometry/numeric.h"

namespace geometry {
namespace {

TEST(Numeric, ConversionsNeverTrapOnNanOrRange) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(inf), INT32_MAX);
    EXPECT_EQ(TruncToInt(-inf), INT32_MIN);
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt64(1e300), INT64_MAX);
    EXPECT_EQ(SafeDiv(7, 0), 0);
    struct Case {
        double v;
        int halfAway, toInt;
    };
    for (Case c :
         {Case{0.5, 1, 1}, {0.49, 0, 0}, {-0.49, 0, 0}, {-0.5, -1, -1}, {-1.5, -2, -2}, {2.5, 3, 3}}) {
        EXPECT_EQ(RoundHalfAway(c.v), c.halfAway) << c.v;
        EXPECT_EQ(RoundToInt(c.v), c.toInt) << c.v;
    }
}

TEST(Angles, WrapFoldAndHalfTurns) {
    EXPECT_EQ(AddAngle(3500, 200), 100);
    EXPECT_EQ(AddAngle(100, -200), 3500);
    EXPECT_EQ(AddAngle(1800, 1799), 3599);
    struct Fold {
        int in, out;
    };
    for (Fold f : {Fold{450, 450}, {1200, 600}, {2000, 200}, {3500, 100}, {3600, 3600}, {-100, -100}})
        EXPECT_EQ(ReferenceAngle(f.in), f.out) << f.in;
    EXPECT_TRUE(IsAngleInTrailingHalfTurn(900, 0));
    EXPECT_FALSE(IsAngleInTrailingHalfTurn(900, 1000));
    EXPECT_TRUE(IsAngleInTrailingHalfTurn(900, 2700));
    EXPECT_TRUE(IsAngleInTrailingHalfTurn(2700, 900));
    EXPECT_FALSE(IsAngleInTrailingHalfTurn(2700, 2800));
}

TEST(Angles, PolarPointsAndPerpendicularLengths) {
    struct Case {
        int angle, radius;
        POINT p;
    };
    for (Case c : {Case{0, 100, {100, 0}},
                   {900, 100, {0, -100}},
                   {1800, 100, {-100, 0}},
                   {2700, 100, {0, 100}},
                   {-900, 100, {0, 100}},
                   {450, 100, {71, -71}}}) {
        EXPECT_EQ(GetPolarPoint(c.angle, c.radius), c.p) << c.angle;
    }
    EXPECT_EQ(GetPerpendicularLength(0, 900, 100), 100);
    EXPECT_EQ(GetPerpendicularLength(0, 0, 100), 0);
    EXPECT_EQ(GetPerpendicularLength(0, 300, 100), 50);
    EXPECT_EQ(GetPerpendicularLength(3500, 100, 100), 34);  // 20 degrees apart across the wrap
    EXPECT_EQ(AbsInt(INT32_MIN), INT32_MAX);
}

TEST(Distances, TruncateAndUseWideSquares) {
    EXPECT_EQ(GetDistance({0, 0}, {3, 3}), 4);
    EXPECT_EQ(GetDistance({5, 5}, {5, 5}), 0);
    EXPECT_EQ(GetDistance({-2000000000, 0}, {2000000000, 0}), INT32_MAX);  // 4e9 saturates, no wrap
    EXPECT_EQ(GetVectorLength(30000, 40000), 50000);
    RECT area{0, 0, 10, 10};
    struct Case {
        POINT p;
        int d;
    };
    for (Case c : {Case{{5, 5}, 0},
                   {{5, -3}, 3},
                   {{5, 12}, 2},
                   {{-4, 5}, 4},
                   {{13, 14}, 5},
                   {{0, 5}, 0},
                   {{10, 1}, 0},
                   {{5, 10}, 0}})
        EXPECT_EQ(GetPointAreaDistance(area, c.p), c.d) << c.p.x << "," << c.p.y;
}

TEST(Areas, UnionEmptinessAndBounds) {
    RECT t{};
    SetAreaEmpty(t);
    UnionOrCopyArea(t, {5, 5, 6, 6});
    EXPECT_EQ(t, (RECT{5, 5, 6, 6}));
    UnionOrCopyArea(t, {0, 7, 2, 9});
    EXPECT_EQ(t, (RECT{0, 5, 6, 9}));
    RECT r{};
    UnionOrCopyRect(r, {1, 1, 2, 2});
    UnionOrCopyRect(r, {9, 9, 9, 12});  // empty rectangles add nothing
    EXPECT_EQ(r, (RECT{1, 1, 2, 2}));
    EXPECT_TRUE(AreasIntersect({0, 0, 10, 10}, {10, 10, 20, 20}));
    EXPECT_FALSE(AreasIntersect({0, 0, 10, 10}, {11, 0, 20, 10}));
    EXPECT_EQ(NormalizeArea({10, 8, 2, 3}), (RECT{2, 3, 10, 8}));
    EXPECT_TRUE(IsAreaInGdiRange({-32000, 0, 32000, 1}));
    EXPECT_FALSE(IsAreaInGdiRange({-32001, 0, 0, 1}));
    EXPECT_EQ(GetPathBounds({}), (RECT{0, 0, 1, 1}));
    PathPoint pts[] = {{3, -1, 2}, {-4, 8, 2}};
    EXPECT_EQ(GetPathBounds(pts), (RECT{-4, -1, 3, 8}));
    RECT big{INT32_MAX - 1, 0, INT32_MAX, 1};
    InflateArea(big, 10);
    EXPECT_EQ(big.right, INT32_MAX);
}

TEST(HitTests, SegmentsBordersAndPolylines) {
    struct Case {
        POINT a, b, p;
        int t;
        bool hit;
    };
    for (Case c : {Case{{0, 0}, {100, 0}, {50, 3}, 3, true},
                   {{0, 0}, {100, 0}, {50, 4}, 3, false},
                   {{0, 0}, {100, 100}, {50, 52}, 2, true},
                   {{0, 0}, {100, 100}, {50, 54}, 2, false},
                   {{0, 0}, {100, 100}, {103, 103}, 2, false},
                   {{0, 0}, {0, 50}, {2, 51}, 2, true}}) {
        EXPECT_EQ(IsPointOnSegment(c.a, c.b, c.p, c.t), c.hit) << c.p.x << "," << c.p.y;
    }
    RECT area{0, 0, 100, 50};
    EXPECT_TRUE(IsPointOnAreaBorder(area, {102, 25}, 2));
    EXPECT_FALSE(IsPointOnAreaBorder(area, {50, 25}, 2));
    EXPECT_TRUE(IsPointOnAreaBorder(area, {50, -2}, 2));
    EXPECT_TRUE(IsPointNearArea(area, {102, 52}, 2));
    EXPECT_TRUE(PointsNear({0, 0}, {2, -2}, 2));
    EXPECT_FALSE(PointsNear({0, 0}, {3, 0}, 2));
    PointRunSet set;
    set.runs.push_back({{{0, 0}, {10, 0}, {10, 10}}, true});
    EXPECT_TRUE(IsPointOnPolylines(set, {5, 5}, 0));  // the closing segment of a closed run
    set.runs[0].closed = false;
    EXPECT_FALSE(IsPointOnPolylines(set, {5, 5}, 0));
}

TEST(HitTests, PolygonInteriorsFollowTheScanline) {
    PointRunSet square;
    square.runs.push_back({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true});
    struct Case {
        POINT p;
        uint32_t flags;
        int t;
        bool hit;
    };
    for (Case c : {Case{{5, 5}, kHitInteriors, 0, true},
                   {{11, 5}, kHitInteriors, 0, false},
                   {{11, 5}, kHitInteriors | kHitOutlines, 1, true},
                   {{5, 11}, kHitInteriors, 0, false},
                   {{5, 5}, kHitOutlines, 1, false},
                   {{0, 5}, kHitOutlines, 0, true}}) {
        EXPECT_EQ(HitTestPolygons(square, c.p, c.t, c.flags), c.hit) << c.p.x << "," << c.p.y;
    }
    square.runs[0].closed = false;
    EXPECT_FALSE(HitTestPolygons(square, {5, 5}, 0, kHitInteriors));
}

TEST(HitTests, ScanlineCountsVerticesOnceOrTwice) {
    int32_t out[8];
    // A pass through the vertex (5, 5) counts once; a turn at it counts twice.
    POINT turn[] = {{0, 0}, {5, 5}, {10, 0}};
    EXPECT_EQ(ScanlineCrossings(turn, 5, out), 2);
    POINT pass[] = {{0, 0}, {5, 5}, {0, 10}};
    EXPECT_EQ(ScanlineCrossings(pass, 5, out), 1);
    EXPECT_EQ(out[0], 5);
    POINT diag[] = {{0, 0}, {3, 10}};
    EXPECT_EQ(ScanlineCrossings(diag, 5, out), 1);
    EXPECT_EQ(out[0], 1);  // 0 + trunc(3 * 5 / 10)
    POINT wide[] = {{-2000000000, -2000000000}, {2000000000, 2000000000}};
    EXPECT_EQ(ScanlineCrossings(wide, 1000000000, out), 1);
    EXPECT_EQ(out[0], 1000000000);  // the product passes 64 bits
    int32_t one[1];
    POINT many[] = {{0, 0}, {1, 10}, {2, 0}, {3, 10}};
    EXPECT_EQ(ScanlineCrossings(many, 5, one), 1);  // never beyond the room
}

}  // namespace
}  // namespace geometry
