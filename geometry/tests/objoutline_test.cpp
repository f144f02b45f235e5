/*
 * Checks how objects become outlines: path points for rectangles, ellipses and polygons, then runs
 * of straight points flattened from those paths, and finally new path objects made by conversion
 * or merging. Path points carry flags that start a subpath, mark curve controls, close a subpath
 * and end the path, and much of the checking rests on them. Flattening appends its result to a
 * PointRunSet as runs, each with its points and a closed mark. Point counts are compared exactly
 * where the shape determines them, and by bounds where curve subdivision does.
 */
#include <gtest/gtest.h>

#include "objtest_util.h"

#include "geometry/objectgeometry.h"
#include "geometry/objectoutline.h"
#include "geometry/velmardraw.h"

namespace geometry {
namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

using testing_objects::Make;

TEST(ObjectOutline, RoundedRectanglePointCounts) {
    // A plain rectangle has four corners plus the repeated first point, and one zero rounding
    // gives the same 5. Partial rounding gives a start, four curves of 3 points and four edges: 1
    // + 12 + 4 = 17. Rounding one direction over the full 1000 removes two edges, leaving 15, and
    // both directions all four, leaving 13. Larger values such as 3000 are held to the full size.
    struct Case {
        int a, b;
        size_t points;
    } cases[] = {{0, 0, 5}, {500, 0, 5}, {1000, 1000, 13}, {500, 500, 17}, {1000, 500, 15}, {3000, 2000, 13}};
    for (const Case& c : cases) {
        std::vector<PathPoint> out;
        BuildRoundRectPath({0, 0, 1000, 1000}, c.a, c.b, out);
        EXPECT_EQ(out.size(), c.points) << c.a << "," << c.b;
        EXPECT_TRUE(out.back().flags & kPathClosed);
        EXPECT_EQ(out.front().x, out.back().x);
    }
}

TEST(ObjectOutline, EllipseTakesTruncatedHalves) {
    // An odd width shows the truncation: 1001 / 2 is 500, so the centre is at 500 and the right
    // end at 500 + 500 = 1000, one unit short of the rectangle's edge.
    auto e = Make(3, {0, 0, 1001, 500});
    std::vector<PathPoint> out;
    ASSERT_EQ(BuildEllipsePath(*e, out), 13);
    EXPECT_EQ(out[0].x, 500);   // centre at L + w / 2
    EXPECT_EQ(out[3].x, 1000);  // cx + rx
    EXPECT_EQ(out[12].flags, 8218);
}

TEST(ObjectOutline, RegularPolygonsAndStars) {
    // Each closed subpath repeats its first point. Mode 1 joins every second vertex: with 5
    // corners that is one walk of 5 + 1 points, but with 6 it falls into two triangles of 3 + 1,
    // hence 8 points and two closings. Mode 2 doubles the vertices, 2 * 5 + 1 = 11. Zero or
    // negative corner counts give no points.
    struct Case {
        int n, mode;
        size_t points;
        int closedSubpaths;
    } cases[] = {
        {5, 0, 6, 1}, {5, 1, 6, 1}, {6, 1, 8, 2},  {5, 2, 11, 1}, {4, 0, 5, 1},
        {3, 1, 4, 1}, {0, 0, 0, 0}, {-3, 2, 0, 0}, {1, 0, 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> out;
        BuildRegularPolygonPoints(c.n, c.mode, {0, 0, 2000, 2000}, out);
        EXPECT_EQ(out.size(), c.points) << c.n << " mode " << c.mode;
        int closed = 0;
        for (const auto& p : out) closed += (p.flags & kPathClosed) ? 1 : 0;
        EXPECT_EQ(closed, c.closedSubpaths) << c.n << " mode " << c.mode;
    }
    std::vector<PathPoint> star;
    BuildRegularPolygonPoints(5, 1, {0, 0, 2000, 2000}, star);
    EXPECT_EQ(star[0].y, 0);            // starts at the top vertex
    EXPECT_EQ(star[1].x > 1000, true);  // then vertex 2, right of the centre
    EXPECT_TRUE(star.back().flags & kPathEnd);
    // A rectangle without width yields no polygon, and the result is 0.
    std::vector<PathPoint> flat;
    EXPECT_EQ(BuildRegularPolygonPoints(5, 0, {0, 0, 0, 2000}, flat), 0);
}

TEST(ObjectOutline, FlatteningRunsPerKind) {
    CVelmarDraw draw;
    draw.SetResolution(16384);  // one unit per pixel
    struct Case {
        ObjectPtr obj;
        int runs;
        bool closed;
    };
    std::vector<Case> cases;
    cases.push_back({Make(1, {0, 0, 100, 100}), 1, false});
    cases.push_back({Make(2, {0, 0, 100, 100}), 1, true});
    cases.push_back({Make(3, {0, 0, 1000, 500}), 1, true});
    // The angles span a quarter of the ellipse, and with this arc style the outline comes back as
    // one closed run.
    auto pie = Make(4, {0, 0, 1000, 1000});
    pie->as<docmodel::EllipseData>()->startAngle = 0;
    pie->as<docmodel::EllipseData>()->endAngle = 900;
    pie->as<docmodel::EllipseData>()->arcStyle = 1;
    cases.push_back({std::move(pie), 1, true});
    auto dim = Make(16, {});
    dim->as<docmodel::DimensionData>()->end = {10000, 0};
    dim->as<docmodel::DimensionData>()->extensions = {1000, 1000, 1000, 1000};
    cases.push_back({std::move(dim), 5, false});
    for (auto& c : cases) {
        PointRunSet set;
        int mode = 0;
        EXPECT_EQ(GetObjectPolygons(*c.obj, set, 0, 0, draw, mode), c.runs) << "kind " << c.obj->kind;
        ASSERT_FALSE(set.runs.empty());
        EXPECT_EQ(set.runs[0].closed, c.closed) << "kind " << c.obj->kind;
        EXPECT_EQ(mode, 2);
    }
}

TEST(ObjectOutline, PathWithSubpathsAndShortSubpathsDropped) {
    std::vector<PathPoint> pts = {
        {0, 0, 3},     {100, 0, 2},    {100, 100, 2}, {0, 0, 8202},  // closed triangle
        {500, 500, 3}, {500, 500, 10},                               // no two distinct points
        {0, 200, 3},   {300, 200, 26},                               // open line, path end
    };
    // The count includes the degenerate middle subpath, so it is 3 where flattening gives 2.
    // Callers must not take it as the number of runs they will get.
    EXPECT_EQ(CountPathSegments(pts), 3);
    PointRunSet set;
    EXPECT_EQ(FlattenPath(pts, set, 0, 0, 0, 1, nullptr), 2);
    EXPECT_TRUE(set.runs[0].closed);
    EXPECT_EQ(set.runs[0].points.size(), 4u);
    EXPECT_FALSE(set.runs[1].closed);
    EXPECT_EQ(set.runs[1].points.size(), 2u);
}

TEST(ObjectOutline, FlatteningToDocumentPointsKeepsShortRuns) {
    CVelmarDraw draw;
    draw.SetResolution(96);
    // The first run is 10 units long, far less than a pixel of about 16384 / 96 = 170 units, and
    // must still keep both of its points. That pixel size is also why the curve's end is compared
    // with a tolerance of 200.
    std::vector<PathPoint> pts = {
        {0, 0, 3},    {10, 0, 10},                                            // short open run
        {0, 1000, 3}, {5000, -4000, 4}, {10000, 6000, 4}, {15000, 1000, 26},  // a curve
    };
    PointRunSet set;
    ASSERT_EQ(FlattenPathToPoints(pts, set, kFlattenMap, &draw), 2);
    EXPECT_EQ(set.runs[0].points.size(), 2u);
    EXPECT_GT(set.runs[1].points.size(), 4u);
    EXPECT_EQ(set.runs[1].points.front().x, 0);
    EXPECT_NEAR(set.runs[1].points.back().x, 15000, 200);  // back from device pixels
}

TEST(ObjectOutline, FlatteningStopsBeforeTheScratchIsFull) {
    std::vector<PathPoint> pts;
    pts.push_back({0, 0, 3});
    // The alternating y makes neighbouring segments change direction, so no point is redundant and
    // the run really reaches the stop limit.
    for (int i = 1; i < 12000; ++i) pts.push_back({i * 3, (i % 2) * 5, 2});
    pts.back().flags = 26;
    PointRunSet set;
    ASSERT_EQ(FlattenPath(pts, set, 0, 0, 0, 1, nullptr), 1);
    EXPECT_EQ(set.runs[0].points.size(), static_cast<size_t>(kFlattenStopPoints));
    // Many curves near the limit never write past the scratch.
    std::vector<PathPoint> curves;
    // One curve can add several points at once, so the run may pass the stop limit. The bound to
    // hold here is the size of the scratch itself.
    curves.push_back({0, 0, 3});
    for (int i = 0; i < 3000; ++i) {
        const int x = i * 300;
        curves.push_back({x + 100, 5000, 4});
        curves.push_back({x + 200, -5000, 4});
        curves.push_back({x + 300, 0, 2});
    }
    curves.back().flags = 26;
    EXPECT_EQ(FlattenPath(curves, set, 0, 0, 0, 1, nullptr), 1);
    EXPECT_LE(set.runs[0].points.size(), static_cast<size_t>(kFlattenScratchPoints));
}

TEST(ObjectOutline, PathGeometryFromItsFlattenedPoints) {
    auto path = Make(6, {});
    auto* data = path->as<docmodel::PathData>();
    // The bounds follow the curve and not its control points: halfway along, y is 3/4 of -100, or
    // -75, which satisfies the check below -50.
    data->points = {{0, 0, 3}, {50, -100, 4}, {150, -100, 4}, {200, 0, 26}};
    UpdateObjectGeometry(*path, false, false);
    EXPECT_EQ(path->rect.left, 0);
    EXPECT_EQ(path->rect.right, 200);
    EXPECT_LT(path->rect.top, -50);
    EXPECT_EQ(data->runCount, 1);
    // A path without points still gets a rectangle, with its right edge at 1.
    data->points.clear();
    UpdateObjectGeometry(*path, false, false);
    EXPECT_EQ(path->rect.right, 1);
}

TEST(ObjectOutline, PointOperations) {
    std::vector<POINT> p = {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {5, 5}};
    EXPECT_EQ(CompactPointArray(p, 5), 3);  // three equal points in a row keep two
    std::vector<POINT> q = {{0, 0}, {1, 1}, {5, 0}, {6, 1}};
    // Of the close pair (5, 0) and (6, 1) the later point survives, so the end of the line stays
    // where it was.
    EXPECT_EQ(DropNearDuplicatePoints(4, q), 2);
    EXPECT_EQ(q[1].x, 6);
    // The first point becomes a start whatever flags it had. Two points marked 4 are curve
    // controls and the third is the curve's end, so it turns into 2. The last point gets 2 | 0x18
    // = 26, the value that ends an open path.
    std::vector<PathPoint> r = {{0, 0, 0}, {1, 1, 4}, {2, 2, 4}, {3, 3, 4}, {4, 4, 4}};
    InitPathRecord(r);
    EXPECT_EQ(r[0].flags, 3);
    EXPECT_EQ(r[3].flags, 2);
    EXPECT_EQ(r[4].flags, 2 | 0x18);
}

TEST(ObjectOutline, ConversionAlwaysGivesTheCallerItsOwnRecord) {
    auto path = Make(6, {0, 0, 100, 100});
    path->as<docmodel::PathData>()->points = {{0, 0, 3}, {100, 100, 26}};
    // A path needs no conversion, yet the result must be a separate record, so that the caller can
    // change or free it without touching the source.
    auto copy = ConvertObjectToPath(*path, false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), path.get());
    auto poly = Make(7, {0, 0, 2000, 2000});
    poly->as<docmodel::PolygonData>()->corners = 5;
    poly->as<docmodel::PolygonData>()->mode = 1;
    auto converted = ConvertObjectToPath(*poly, true, false);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->kind, 6);
    EXPECT_EQ(converted->as<docmodel::PathData>()->fillMode, 1);
    EXPECT_EQ(converted->as<docmodel::PathData>()->points.size(), 6u);
    EXPECT_EQ(ConvertObjectToPath(*Make(8, {}), true, false), nullptr);
    EXPECT_EQ(ConvertObjectToPath(*Make(20, {}), true, false), nullptr);  // no inner object
}

TEST(ObjectOutline, MergedPathsJoinOutlinesOfGroupMembers) {
    auto group = Make(10, {});
    auto& members = group->as<docmodel::GroupData>()->members;
    members.push_back(Make(2, {0, 0, 100, 100}));
    members.push_back(Make(3, {200, 0, 300, 100}));
    // A member without an outline is skipped and does not make the merge fail. The sum below is 5
    // points for the rectangle and 13 for the ellipse.
    members.push_back(Make(8, {}));  // a picture has no outline
    auto merged = CreateMergedPathObject(*group);
    ASSERT_NE(merged, nullptr);
    const auto& pts = merged->as<docmodel::PathData>()->points;
    ASSERT_EQ(pts.size(), 5u + 13u);
    EXPECT_FALSE(pts[4].flags & kPathEnd);  // the first outline no longer ends the path
    PointRunSet set;
    EXPECT_EQ(FlattenPath(pts, set, 0, 0, 0, 1, nullptr), 2);
    // With nothing to merge the result is a path object without points, not null, unlike
    // ConvertObjectToPath for the same kind.
    EXPECT_TRUE(CreateMergedPathObject(*Make(8, {}))->as<docmodel::PathData>()->points.empty());
}

TEST(ObjectOutline, RegularPolygonOutlineInDocumentUnits) {
    PointRunSet set;
    // Six corners in mode 1 are two separate triangles, so two runs come back.
    EXPECT_EQ(GetRegularPolygonOutline(6, 1, {0, 0, 2000, 2000}, set, 10, 0), 2);
    EXPECT_TRUE(set.runs[0].closed);
    EXPECT_EQ(GetRegularPolygonOutline(0, 0, {0, 0, 2000, 2000}, set, 0, 0), 0);
}

}  // namespace
}  // namespace geometry
