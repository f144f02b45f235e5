#include <gtest/gtest.h>

#include "geometry/connector.h"
#include "geometry/objectgeometry.h"
#include "objtest_util.h"

namespace geometry {
namespace {

using testing_objects::Make;

TEST(Connector, ShapeWithoutSitesOffersCentreAndSideMidpoints) {
    auto shape = Make(2, {0, 0, 100, 200});
    const auto sites = GetShapeSites(*shape);
    ASSERT_EQ(sites.size(), 5u);
    EXPECT_EQ(sites[0].flags, kSiteCentre);
    EXPECT_EQ(sites[1].y, 0);
    EXPECT_EQ(sites[2].y, 200);
    EXPECT_EQ(sites[3].x, 0);
    EXPECT_EQ(sites[4].x, 100);
}

TEST(Connector, SiteIndexesCountFromZeroAndStopBeforeTheCount) {
    auto shape = Make(2, {0, 0, 100, 100});
    shape->link.emplace();
    shape->link->siteCount = 2;
    shape->link->sites = {{-50, 0}, {50, 0}};
    struct Case {
        uint16_t site;
        uint16_t resolved;
    } cases[] = {{0, 0}, {1, 1}, {2, kSiteCentre}, {127, kSiteCentre}};
    for (const Case& c : cases) {
        ConnectorEnd end;
        end.object.object = shape.get();
        end.site = c.site;
        end.side = kSideTop;
        PrepareConnectorEnd(end);
        EXPECT_EQ(end.site, c.resolved) << c.site;
        ResolveConnectorEnd(end);
        if (c.site == 1) {
            EXPECT_EQ(end.x, 100);
        }
        if (c.resolved == kSiteCentre) {
            EXPECT_EQ(end.y, 0);  // the stored side's midpoint
        }
    }
}

TEST(Connector, CentredEndsOfSideBySideShapesFaceEachOther) {
    auto left = Make(2, {0, 0, 1000, 1000});
    auto right = Make(2, {3000, 0, 4000, 1000});
    for (auto* o : {left.get(), right.get()}) UpdateObjectGeometry(*o, false, false);
    auto connector = Make(17, {});
    auto* c = connector->as<docmodel::ConnectorData>();
    c->start.object.object = left.get();
    c->end.object.object = right.get();
    c->start.site = c->end.site = kSiteCentre;
    UpdateObjectGeometry(*connector, false, false);
    EXPECT_EQ(c->start.side, kSideRight);
    EXPECT_EQ(c->end.side, kSideLeft);
    ASSERT_EQ(c->route.size(), 2u);
    EXPECT_EQ(c->route[0].x, 1000);
    EXPECT_EQ(c->route[1].x, 3000);
}

TEST(Connector, StraightAndCurvedPaths) {
    auto connector = Make(17, {});
    auto* c = connector->as<docmodel::ConnectorData>();
    c->style = 1;
    c->start.x = 0;
    c->end = {{}, 900, 900, kSideLeft, 0};
    std::vector<PathPoint> out;
    EXPECT_EQ(BuildConnectorPath(*connector, out, -1, nullptr), 2);
    c->style = 2;
    c->route = {{0, 0, 3}, {1000, 0, 2}, {1000, 1000, 26}};
    out.clear();
    ASSERT_EQ(BuildConnectorPath(*connector, out, -1, nullptr), 4);  // 3n - 5
    EXPECT_EQ(out[1].x, 500);
    EXPECT_EQ(out[1].flags, 4);
    EXPECT_EQ(out[2].y, 500);
    EXPECT_EQ(out[3].flags, 26);
}

TEST(Connector, SegmentOffsetsSurviveUntilTheRouteChangesShape) {
    auto connector = Make(17, {});
    auto* c = connector->as<docmodel::ConnectorData>();
    c->route = {{0, 0, 3}, {100, 0, 2}, {100, 500, 2}, {300, 500, 2}, {300, 800, 2}, {400, 800, 26}};
    std::vector<PathPoint> out;
    BuildConnectorPath(*connector, out, -1, nullptr);
    EXPECT_EQ(c->segmentCode, 3);  // three middle segments, the first vertical
    EXPECT_FALSE(SetConnectorSegmentOffset(*connector, 300, {0, 0}));
    EXPECT_FALSE(SetConnectorSegmentOffset(*connector, 1024, {0, 0}));  // segment 3 of 3
    ASSERT_TRUE(SetConnectorSegmentOffset(*connector, 512, {0, 650}));  // segment 1, horizontal
    EXPECT_EQ(c->segments[1], 150);
    out.clear();
    BuildConnectorPath(*connector, out, -1, nullptr);
    EXPECT_EQ(out[2].y, 650);
    EXPECT_EQ(out[3].y, 650);
    POINT handle;
    EXPECT_TRUE(GetConnectorSegmentHandle(*connector, 1, handle, true));
    EXPECT_EQ(handle.y, 650);
    c->route.pop_back();  // five points: the code changes and the offsets go
    out.clear();
    BuildConnectorPath(*connector, out, -1, nullptr);
    EXPECT_EQ(c->segments[1], 0);
    // A stored code claiming more segments than the route holds reads no further than the route.
    c->segmentCode = 0x3FFF;
    EXPECT_FALSE(GetConnectorSegmentHandle(*connector, 5, handle, true));
}

PathPoint P(int32_t x, int32_t y, uint16_t side) {
    return {x, y, side};
}

TEST(ElbowRoute, RoutesBetweenTwoObstacles) {
    const RECT a{0, 0, 1000, 1000}, b{3000, 0, 4000, 2000};
    struct Case {
        PathPoint p0, p1;
        RECT r1;
        size_t points;
    } cases[] = {
        {P(1000, 500, kSideRight), P(3000, 500, kSideLeft), b, 2},   // straight
        {P(1000, 500, kSideRight), P(3000, 1500, kSideLeft), b, 4},  // Z shape
        {P(1000, 500, kSideRight), P(3500, 0, kSideTop), RECT{3000, 0, 4000, 1000},
         5},  // over the top, then down
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> out;
        EXPECT_EQ(static_cast<size_t>(RouteElbowPath(c.p0, a, c.p1, c.r1, out)), c.points);
        ASSERT_EQ(out.size(), c.points);
        EXPECT_EQ(out.front().flags, 3);
        EXPECT_EQ(out.back().flags, 26);
        for (size_t i = 1; i < out.size(); ++i)  // every leg horizontal or vertical
            EXPECT_TRUE(out[i].x == out[i - 1].x || out[i].y == out[i - 1].y);
    }
}

TEST(ElbowRoute, FreeEndSides) {
    const PathPoint attached = P(500, 1000, kSideBottom);
    const RECT obstacle{0, 0, 1000, 1000};
    struct Case {
        PathPoint free;
        uint16_t side;
    } cases[] = {
        {P(200, 3000, 0), kSideRight},    // below, to the left
        {P(800, 3000, 0), kSideLeft},     // below, to the right
        {P(2000, -500, 0), kSideBottom},  // above, outside the span
    };
    for (const Case& c : cases) {
        PathPoint f = c.free;
        ChooseFreeEndSide(f, attached, obstacle);
        EXPECT_EQ(f.flags, c.side) << c.free.x << "," << c.free.y;
    }
}

TEST(ElbowRoute, Clearances) {
    const RECT ra{0, 0, 4000, 1000}, rb{5000, 0, 9000, 1000};
    const RECT ga = ComputeEndClearance(P(2000, 0, kSideTop), ra, P(7000, 0, kSideTop), rb);
    const RECT gb = ComputeEndClearance(P(7000, 0, kSideTop), rb, P(2000, 0, kSideTop), ra);
    EXPECT_EQ(ga.right, 4499);
    EXPECT_EQ(gb.left, 4501);
    EXPECT_EQ(ga.left, -800);
    const RECT facing = ComputeEndClearance(P(4000, 500, kSideRight), ra, P(5000, 500, kSideLeft), rb);
    EXPECT_EQ(facing.right, ra.right);
    const RECT overlap{3000, 0, 6000, 1000};
    const RECT c = ComputeEndClearance(P(2000, 0, kSideTop), ra, P(3500, 0, kSideTop), overlap);
    EXPECT_EQ(c.left, ra.left);
    EXPECT_EQ(c.right, ra.right);
}

TEST(ElbowRoute, ClassificationAndSpans) {
    EXPECT_EQ(ClassifyEndPair(P(0, 0, kSideRight), {}, P(10, 0, kSideLeft), {}, false), 1);
    EXPECT_EQ(ClassifyEndPair(P(0, 0, kSideRight), {}, P(-10, 0, kSideLeft), {}, false), 2);
    EXPECT_EQ(ClassifyEndPair(P(0, 0, kSideRight), {}, P(10, -5, kSideTop), {}, false), 9);
    EXPECT_EQ(ClassifyEndPair(P(0, 0, kSideRight), {}, P(-10, 5, kSideTop), {}, false), 6);
    EXPECT_EQ(ClassifyEndPair(P(0, 0, 0), {}, P(10, 0, kSideLeft), {}, false), 0);
    EXPECT_EQ(ClassifyEndPair(P(5, 5, kSideTop), {}, P(1, 1, kSideLeft), {0, 0, 10, 10}, true), 16);
    EXPECT_TRUE(SpansOverlap(0, 10, 5, 20));
    EXPECT_FALSE(SpansOverlap(10, 0, 5, 20));  // unordered
    EXPECT_FALSE(RectsTouch({0, 0, 10, 10}, {20, 20, 30, 30}));
}

TEST(Connector, SideOfPointOnAFlatRectangle) {
    EXPECT_EQ(GetSideOfPoint({0, 0, 0, 100}, {5, 50}), kSideRight);
    EXPECT_EQ(GetSideOfPoint({0, 0, 0, 0}, {0, 0}), kSideTop);
    EXPECT_EQ(GetSideOfPoint({0, 0, 100, 100}, {50, 90}), kSideBottom);
}

TEST(Connector, NearestPointPair) {
    const std::vector<POINT> a = {{0, 0}, {100, 0}}, b = {{500, 0}, {110, 0}, {110, 0}};
    const auto [i, j] = FindNearestPointPair(a, b);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 1);  // a later equal pair does not replace it
}

}  // namespace
}  // namespace geometry
