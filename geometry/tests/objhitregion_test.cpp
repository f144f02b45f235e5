/*
 * Checks the regions used to hit-test and repaint drawing objects. The fixture owns the drawing
 * context that turns document units into pixels, and RegionOf fills a fresh region from one
 * object, shifted by an optional offset. Tests then probe single points inside, outside and in
 * gaps. At the fixture's resolution a probe uses the same numbers as the object's rectangle.
 */
#include <gtest/gtest.h>

#include "objtest_util.h"

#include "geometry/hitregion.h"
#include "geometry/objectgeometry.h"
#include "geometry/velmardraw.h"

namespace geometry {
namespace {

using docmodel::ObjectPtr;
using docmodel::ObjectRecord;

using testing_objects::Make;

class HitRegion : public ::testing::Test {
  protected:
    HitRegion() { draw.SetResolution(16384); }  // one unit per pixel
    platform::Region RegionOf(const ObjectRecord& obj, int32_t dx = 0, int32_t dy = 0) {
        platform::Region r;
        GetObjectRegion(obj, r, dx, dy, draw);
        return r;
    }
    CVelmarDraw draw;
};

// Builds a square of 100 with a square of 50 centred in it, both listed in the same direction, so
// the direction of the points cannot be what makes the hole. The caller chooses the flags that end
// the first square.
std::vector<PathPoint> TwoSquares(uint16_t firstEnd) {
    return {{0, 0, 3},   {100, 0, 2}, {100, 100, 2}, {0, 100, 2}, {0, 0, firstEnd},
            {25, 25, 3}, {75, 25, 2}, {75, 75, 2},   {25, 75, 2}, {25, 25, 8218}};
}

// The point (50, 50) lies inside both squares, and (10, 10) inside the outer one alone, so just
// the first depends on the fill mode.
TEST_F(HitRegion, PathFillModeOneLeavesAHoleModeTwoUnites) {
    struct Case {
        int16_t fillMode;
        bool centreHit;
    } cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        auto path = Make(6, {0, 0, 100, 100});
        path->as<docmodel::PathData>()->points = TwoSquares(8202);
        path->as<docmodel::PathData>()->fillMode = c.fillMode;
        const platform::Region r = RegionOf(*path);
        EXPECT_TRUE(r.Contains(10, 10)) << c.fillMode;
        EXPECT_EQ(r.Contains(50, 50), c.centreHit) << c.fillMode;
    }
}

TEST_F(HitRegion, OpenRunsBecomeBands) {
    // The line has no height, yet it must be hittable: its region is a band at most 3 units high.
    auto line = Make(1, {0, 50, 200, 50});
    const platform::Region r = RegionOf(*line);
    EXPECT_TRUE(r.Contains(100, 50));
    EXPECT_FALSE(r.Contains(100, 55));
    EXPECT_LE(r.Box().bottom - r.Box().top, 3);
}

TEST_F(HitRegion, RectanglesEllipsesAndRoundings) {
    auto rect = Make(2, {0, 0, 100, 100});
    rect->as<docmodel::RectData>()->roundV = 1000;  // one rounding only: the plain rectangle
    EXPECT_TRUE(RegionOf(*rect).Contains(1, 1));
    rect->as<docmodel::RectData>()->roundH = 1000;
    EXPECT_FALSE(RegionOf(*rect).Contains(1, 1));
    auto ellipse = Make(3, {0, 0, 100, 100});
    EXPECT_FALSE(RegionOf(*ellipse).Contains(2, 2));
    EXPECT_TRUE(RegionOf(*ellipse).Contains(50, 50));
    ellipse->transform.emplace();
    ellipse->transform->rotation = 450;
    EXPECT_TRUE(RegionOf(*ellipse).Contains(50, 50));
    auto picture = Make(8, {10, 10, 20, 20});
    // The offset shifts the region and not the object: 10 to 20 becomes 110 to 120, which holds x
    // 115.
    EXPECT_TRUE(RegionOf(*picture, 100, 0).Contains(115, 15));
    EXPECT_TRUE(RegionOf(*Make(5, {0, 0, 10, 10})).IsEmpty());
}

TEST_F(HitRegion, GroupsAndArraysUniteTheirParts) {
    // The group's own rectangle is empty, so the hits come from the members. The miss at (50, 50)
    // shows that the region is their union and not the box around them.
    auto group = Make(10, {});
    auto& members = group->as<docmodel::GroupData>()->members;
    members.push_back(Make(2, {0, 0, 10, 10}));
    members.push_back(Make(2, {100, 100, 110, 110}));
    const platform::Region g = RegionOf(*group);
    EXPECT_TRUE(g.Contains(5, 5));
    EXPECT_TRUE(g.Contains(105, 105));
    EXPECT_FALSE(g.Contains(50, 50));

    auto array = Make(12, {});
    auto* data = array->as<docmodel::ArrayData>();
    // Cells start at x 0, 20, 40 and y 0, 30. The point (45, 35) falls in the last column and row,
    // while x 15 lies in the gap between 9 and 20.
    data->templ = Make(2, {0, 0, 9, 9});
    data->grid.columns = 3;
    data->grid.rows = 2;
    data->grid.columnStep = 20;
    data->grid.rowStep = 30;
    const platform::Region a = RegionOf(*array);
    EXPECT_TRUE(a.Contains(45, 35));
    EXPECT_FALSE(a.Contains(15, 5));
    data->templ.reset();
    EXPECT_TRUE(RegionOf(*array).IsEmpty());
}

TEST_F(HitRegion, UpdateRectIncludesTheLastPixel) {
    auto rect = Make(2, {0, 0, 100, 100});
    UpdateObjectGeometry(*rect, false, false);
    RECT out;
    // With the offset of 10 the rectangle spans 10 to 110. The result reaches one unit further
    // left, to 9, and two further right, to 112.
    EXPECT_EQ(GetObjectUpdateRect(*rect, out, 10, 0, draw), 102);
    EXPECT_EQ(out.left, 9);
    EXPECT_EQ(out.right, 112);
}

TEST_F(HitRegion, AddUnitesIntoTheCallersRegion) {
    platform::Region r = platform::Region::Rect(500, 500, 510, 510);
    AddObjectRegion(*Make(2, {0, 0, 10, 10}), r, 0, 0, draw);
    EXPECT_TRUE(r.Contains(505, 505));
    EXPECT_TRUE(r.Contains(5, 5));
}

}  // namespace
}  // namespace geometry
