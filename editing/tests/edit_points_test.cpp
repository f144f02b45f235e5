/*
 * Checks the conversion from an object's flat path points to one edit record per anchor and back.
 * GetPolylinePoints fills the records, MapPolylinePoints writes them into the same object, and the
 * tests compare the resulting path or the records in between. The last test is about ownership
 * instead: a shadow record's items on copy and on reset.
 */
#include "editing/edit_points.h"

#include <gtest/gtest.h>

#include "docmodel/records.h"
#include "geometry/objectgeometry.h"
#include "geometry/pathpoint.h"

namespace {

using docmodel::PathPoint;
using editing::EditPoint;

docmodel::ObjectRecord PathObject(std::vector<PathPoint> points) {
    docmodel::ObjectRecord o;
    o.setKind(6);
    o.as<docmodel::PathData>()->points = std::move(points);
    return o;
}

// The capacity of 1000 is far above what these paths need. The optional copy of the records is
// taken after the write-back and replaces whatever the caller's vector held.
std::vector<PathPoint> RoundTrip(const std::vector<PathPoint>& points, std::vector<EditPoint>* records = nullptr) {
    docmodel::ObjectRecord o = PathObject(points);
    std::vector<EditPoint> r;
    editing::GetPolylinePoints(o, r, 1000);
    editing::MapPolylinePoints(o, r);
    if (records) *records = r;
    return o.as<docmodel::PathData>()->points;
}

TEST(EditPoints, PathsSurviveTheRoundTripThroughRecords) {
    struct Case {
        const char* what;
        std::vector<PathPoint> points;
    };
    // A closed path ends by repeating its first point with 0x201A. The two points flagged 4 stand
    // ahead of the anchor their curve runs to, here also ahead of the repeated (0, 0).
    const std::vector<Case> cases = {
        {"open polyline", {{0, 0, 3}, {100, 0, 2}, {100, 50, 0x1A}}},
        {"curve then line", {{0, 0, 3}, {10, -20, 4}, {40, -20, 4}, {50, 0, 2}, {80, 30, 0x1A}}},
        {"closed triangle", {{0, 0, 3}, {100, 0, 2}, {50, 80, 2}, {0, 0, 0x201A}}},
        {"closed with a curved closing segment", {{0, 0, 3}, {100, 0, 2}, {120, 40, 4}, {20, 40, 4}, {0, 0, 0x201A}}},
        {"two subpaths", {{0, 0, 3}, {10, 0, 0x0A}, {50, 50, 3}, {60, 50, 2}, {60, 60, 0x1A}}},
        {"one point", {{7, 9, 0x1B}}},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.points), c.points) << c.what;
}

TEST(EditPoints, RecordsCarryKindsHandlesAndIndices) {
    std::vector<EditPoint> r;
    // Six points make three records: the points flagged 4 become the out handle of record 0 and
    // the in handle of record 1, and the repeated (0, 0) folds into record 0. Indices count flat
    // path points, so record 1 at (50, 0) has index 3.
    RoundTrip({{0, 0, 3}, {10, -20, 4}, {40, -20, 4}, {50, 0, 2}, {80, 30, 2}, {0, 0, 0x201A}}, &r);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kindIn, editing::kEditStart | editing::kEditClosedStart | editing::kEditLine);
    EXPECT_EQ(r[0].kindOut, editing::kEditCurve);
    EXPECT_EQ(r[0].handleOut.x, 10);
    EXPECT_EQ(r[1].kindIn, editing::kEditCurve);
    EXPECT_EQ(r[1].handleIn.x, 40);
    EXPECT_EQ(r[1].index, 3);
    EXPECT_EQ(r[2].index, 4);
    EXPECT_TRUE(r[2].closesSubpath());

    // The flags 0x1B of a lone point are split between its two sides, 1 on the way in and 0x1A on
    // the way out.
    RoundTrip({{5, 6, 0x1B}}, &r);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kindIn, 1);
    EXPECT_EQ(r[0].kindOut, 0x1A);
}

TEST(EditPoints, DamagedPathsAreReadWithoutWalkingPastTheList) {
    struct Case {
        const char* what;
        std::vector<PathPoint> points;
        size_t records;
    };
    const std::vector<Case> cases = {
        {"no end flags at all", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, 3},
        {"a stray close flag mid-way", {{0, 0, 3}, {5, 5, 0x2000}, {9, 9, 0x1A}}, 3},
        {"control points cut short", {{0, 0, 3}, {5, 5, 4}, {9, 9, 4}}, 3},
        {"a lone closing point", {{0, 0, 0x2000}}, 1},
    };
    for (const Case& c : cases) {
        docmodel::ObjectRecord o = PathObject(c.points);
        std::vector<EditPoint> r;
        EXPECT_EQ(editing::GetPolylinePoints(o, r, 1000), static_cast<int>(c.records)) << c.what;
        editing::MapPolylinePoints(o, r);
        EXPECT_EQ(o.as<docmodel::PathData>()->points.size(), editing::CountPathPoints(r)) << c.what;
    }
}

TEST(EditPoints, CapacityStopsTheListWithAnEnd) {
    docmodel::ObjectRecord o = PathObject({{0, 0, 3}, {1, 0, 2}, {2, 0, 2}, {3, 0, 0x1A}});
    std::vector<EditPoint> r;
    // Two of the four points fit, so the second record has to be made an end although its path
    // point is not one.
    EXPECT_EQ(editing::GetPolylinePoints(o, r, 2), 2);
    EXPECT_TRUE(r.back().endsSubpath());
}

TEST(EditPoints, NoRecordsWriteAnEmptyPath) {
    docmodel::ObjectRecord o = PathObject({{0, 0, 3}, {100, 0, 0x1A}});
    editing::MapPolylinePoints(o, {});
    EXPECT_TRUE(o.as<docmodel::PathData>()->points.empty());
}

TEST(EditPoints, TransformedPathsGiveScreenPointsAndTakeThemBack) {
    docmodel::ObjectRecord o = PathObject({{0, 0, 3}, {1000, 0, 2}, {1000, 500, 0x1A}});
    geometry::UpdateObjectGeometry(o, false, false);
    o.transform.emplace();
    o.transform->rotation = 900;
    std::vector<EditPoint> r;
    ASSERT_EQ(editing::GetPolylinePoints(o, r, 100), 3);
    EXPECT_NE(r[1].anchor.x, 1000);  // turned
    editing::MapPolylinePoints(o, r);
    const auto& pts = o.as<docmodel::PathData>()->points;
    ASSERT_EQ(pts.size(), 3u);
    // The point was turned and turned back in whole coordinates, so one unit of rounding is
    // allowed.
    EXPECT_NEAR(pts[1].x, 1000, 1);
    EXPECT_NEAR(pts[1].y, 0, 1);
}

TEST(PointRecord, ResetAndCopyOwnTheirItems) {
    std::optional<docmodel::ShadowRecord> a = docmodel::ShadowRecord{};
    a->items.resize(3);
    a->items[1][0] = 42;
    a->xOffset = 5;
    docmodel::ShadowRecord b;
    // The source is changed after the copy, so b still holding 42 shows that it has items of its
    // own.
    editing::CopyPointRecord(b, *a);
    a->items[1][0] = 1;
    EXPECT_EQ(b.items.size(), 3u);
    EXPECT_EQ(b.items[1][0], 42);
    // With false the record is reset inside the optional; with true the optional itself is
    // emptied.
    editing::FreePointRecord(a, false);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->items.empty());
    EXPECT_EQ(a->xOffset, 0);
    editing::FreePointRecord(a, true);
    EXPECT_FALSE(a.has_value());
}

}  // namespace
